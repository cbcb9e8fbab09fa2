// An audio source's velocity: the rigid body's on its object (through the physics module), else its
// position change over the frame; and the pitch shift the kit gives a source moving along the line
// to the listener.

#include "tests/Runtime/Audio/AudioSceneFixture.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/Rigidbody.h"

namespace
{
void RegisterBodyClasses()
{
    RegisterClass_PhysicsManager();
    RegisterClass_Rigidbody();
}

class AudioSourceVelocityTest : public AudioSceneWithTimeTest
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelWithAudio(&RegisterBodyClasses); }
    void SetUp() override
    {
        AudioSceneWithTimeTest::SetUp();
        physics = ProduceObject<PhysicsManager>();
        physics->Reset();
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kPhysicsManager, physics);
        InitializePhysicsModule();
    }
    void TearDown() override
    {
        AudioSceneWithTimeTest::TearDown(); // the bodies go while their manager lives
        CleanupPhysicsModule();
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        DestroySingleObject(physics);
    }
    // A playing fully 3D source whose object carries a gravity-free body moving at `velocity`.
    AudioSource* SourceOnBody(const Vector3f& position, const Vector3f& velocity)
    {
        Korvo::GameObject* go = MakeObject(position);
        Rigidbody* body = ProduceObject<Rigidbody>();
        go->AddComponentInternal(body);
        body->AwakeFromLoad(kDefaultAwakeFromLoad);
        body->SetUseGravity(false);
        body->SetVelocity(velocity);
        return PlayingSource(AddSource(*go, MakeClip(0.25f, 480000)));
    }
    AudioSource* PlayingSource(AudioSource* source)
    {
        source->SetSpatialBlendMix(1.0f);
        source->Play();
        Frame();
        return source;
    }
    static FMOD_VECTOR KitVelocity(AudioSource& source)
    {
        FMOD_VECTOR position = {}, velocity = {};
        source.GetMainChannel().Get()->GetFMODChannel()->get3DAttributes(&position, &velocity);
        return velocity;
    }
    static unsigned KitPosition(AudioSource& source)
    {
        unsigned position = 0;
        source.GetMainChannel().Get()->GetFMODChannel()->getPosition(&position, FMOD_TIMEUNIT_PCM);
        return position;
    }
    static Transform& TransformOf(AudioSource& source)
    {
        return *static_cast<Transform*>(source.GetGameObject().QueryComponentTransform());
    }
    PhysicsManager* physics = nullptr;
};

TEST_F(AudioSourceVelocityTest, TheKitGetsTheBodysVelocityElseThePositionChange)
{
    MakeListener(Vector3f(0, 0, 0));
    AudioSource* onBody = SourceOnBody(Vector3f(0, 0, 2), Vector3f(3, 0, 4));
    AudioSource* plain = PlayingSource(MakeSource(Vector3f(0, 0, 2), MakeClip()));
    const float inverseDelta = time->GetInvDeltaTime();
    ASSERT_GT(inverseDelta, 0.0f);

    // The body's object moves too: its velocity is still the body's, not the position change.
    TransformOf(*onBody).SetPosition(Vector3f(0, 0, 3));
    TransformOf(*plain).SetPosition(Vector3f(0, 0, 3));
    onBody->UpdateParameters();
    plain->UpdateParameters();
    const FMOD_VECTOR body = KitVelocity(*onBody), moved = KitVelocity(*plain);
    EXPECT_EQ((std::vector<float>{3, 0, 4}), (std::vector<float>{body.x, body.y, body.z}));
    EXPECT_EQ((std::vector<float>{0, 0, inverseDelta}), (std::vector<float>{moved.x, moved.y, moved.z}));

    // Standing still after the move gives no velocity.
    plain->UpdateParameters();
    EXPECT_EQ(0.0f, KitVelocity(*plain).z);
}

TEST_F(AudioSourceVelocityTest, ASourceMovingAwayFromTheListenerPlaysLowerAndOneComingCloserHigher)
{
    MakeListener(Vector3f(0, 0, 0));
    // 34 units/s along the line at 340 units/s of sound: 340/374 away, 340/306 towards.
    AudioSource* still = SourceOnBody(Vector3f(0, 0, 2), Vector3f(0, 0, 0));
    AudioSource* away = SourceOnBody(Vector3f(0, 0, 2), Vector3f(0, 0, 34));
    AudioSource* towards = SourceOnBody(Vector3f(0, 0, 2), Vector3f(0, 0, -34));
    AudioSource* across = SourceOnBody(Vector3f(0, 0, 2), Vector3f(34, 0, 0));
    for (AudioSource* source : {still, away, towards, across})
        source->UpdateParameters();
    const unsigned start[] = {KitPosition(*still), KitPosition(*away), KitPosition(*towards), KitPosition(*across)};
    for (int i = 0; i < 4; ++i)
        Frame();
    const double advanced = KitPosition(*still) - start[0];
    ASSERT_GT(advanced, 1000.0);
    EXPECT_NEAR((KitPosition(*away) - start[1]) / advanced, 340.0 / 374.0, 0.01);
    EXPECT_NEAR((KitPosition(*towards) - start[2]) / advanced, 340.0 / 306.0, 0.01);
    EXPECT_NEAR((KitPosition(*across) - start[3]) / advanced, 1.0, 0.01);

    // Doppler level 0, or a source turned 2D, has no shift.
    away->SetDopplerLevel(0.0f);
    towards->SetSpatialBlendMix(0.0f);
    for (AudioSource* source : {away, towards})
        source->UpdateParameters();
    const unsigned from[] = {KitPosition(*still), KitPosition(*away), KitPosition(*towards)};
    for (int i = 0; i < 4; ++i)
        Frame();
    const double again = KitPosition(*still) - from[0];
    EXPECT_NEAR((KitPosition(*away) - from[1]) / again, 1.0, 0.01);
    EXPECT_NEAR((KitPosition(*towards) - from[2]) / again, 1.0, 0.01);
}
} // namespace
