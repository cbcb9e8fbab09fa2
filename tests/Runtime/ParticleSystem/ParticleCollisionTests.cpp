// The collision module: plane responses, world casts against fake 3D and 2D physics with the
// quality windows and the plane collider cache, the stored form and its clamps, and the end of
// frame "OnParticleCollision" messages.

#include "tests/Runtime/ParticleSystem/ParticleCollisionRecorder.h"
#include "tests/Runtime/ParticleSystem/ParticleCollisionTestSupport.h"
#include "tests/Runtime/ParticleSystem/ParticleStoredForm.h"
#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"

#include "Runtime/GameCode/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace particletest;

namespace
{
const bool s_RecorderRegistered = (ExtraClassRegistration() = &RegisterClass_ParticleCollisionRecorder, true);

const Vector3f kDown(0, -10, 0);

// [SECTION] Planes

struct PlaneCase
{
    const char* name;
    float size;
    Vector3f position, velocity;
    float dampen, bounce;
    Vector3f expectedPosition, expectedVelocity;
};

TEST(ParticleCollisionPlanes, ResponsesMirrorDampAndBounce)
{
    const PlaneCase cases[] = {
        {"mirror", 0.0f, Vector3f(0, -0.1f, 0), kDown, 0, 1, Vector3f(0, 0.1f, 0), Vector3f(0, 10, 0)},
        {"radius 0.25", 0.5f, Vector3f(0, -0.1f, 0), kDown, 0, 1, Vector3f(0, 0.6f, 0), Vector3f(0, 10, 0)},
        {"slide", 0.0f, Vector3f(0, -0.1f, 0), Vector3f(3, -10, 0), 0, 0, Vector3f(0, 0, 0), Vector3f(3, 0, 0)},
        {"dampen", 0.0f, Vector3f(0, -0.1f, 0), Vector3f(3, -10, 0), 0.5f, 1, Vector3f(0, 0.05f, 0),
         Vector3f(1.5f, 5, 0)},
    };
    for (const PlaneCase& c : cases)
    {
        CollisionStep step;
        step.state.collisionPlanes.push_back(Plane(0, 1, 0, 0));
        step.module.GetDampen().SetScalar(c.dampen);
        step.module.GetBounce().SetScalar(c.bounce);
        step.Add(c.position, c.velocity, c.size);
        step.Run();
        ASSERT_EQ(step.particles.array_size(), 1u) << c.name;
        EXPECT_NEAR(step.particles.position[0].y, c.expectedPosition.y, 1e-5f) << c.name;
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(step.particles.velocity[0][a], c.expectedVelocity[a], 1e-5f) << c.name << " axis " << a;
    }
}

TEST(ParticleCollisionPlanes, EnergyLossAgesAndSlowParticlesDie)
{
    CollisionStep step;
    step.state.collisionPlanes.push_back(Plane(0, 1, 0, 0));
    step.module.GetEnergyLossOnCollision().SetScalar(0.25f);
    step.Add(Vector3f(0, -0.1f, 0), kDown, 0.0f, 10.0f);
    step.Add(Vector3f(5, -0.1f, 0), kDown, 0.0f, 80.0f);
    step.Add(Vector3f(9, 1.0f, 0), kDown, 0.0f, 10.0f); // above the plane: untouched
    step.Run();
    ASSERT_EQ(step.particles.array_size(), 2u) << "the one at 80 passes 100";
    EXPECT_FLOAT_EQ(step.particles.agePercent[0], 35.0f);
    EXPECT_FLOAT_EQ(step.particles.agePercent[1], 10.0f);
    EXPECT_EQ(step.particles.position[1].x, 9.0f);

    for (const float minKill : {2.0f, 0.0f})
    {
        CollisionStep kill;
        kill.state.collisionPlanes.push_back(Plane(0, 1, 0, 0));
        kill.module.SetMinKillSpeed(minKill);
        kill.Add(Vector3f(0, -0.01f, 0), Vector3f(0, -1.5f, 0));
        kill.Run();
        EXPECT_EQ(kill.particles.array_size(), minKill > 0.0f ? 0u : 1u) << minKill;
    }
}

TEST(ParticleCollisionPlanes, ResponseTakesThreeDrawsAtTimeZeroAndSendsNoEvents)
{
    CollisionStep step;
    step.state.collisionPlanes.push_back(Plane(0, 1, 0, 0));
    // Bounce over age from 0 to 2: at time 0 it is 0 whatever the particle's age.
    MinMaxCurve& bounce = step.module.GetBounce();
    AnimationCurve::KeyframeContainer keys(kMemParticles);
    keys.push_back(AnimationCurve::Keyframe(0.0f, 0.0f));
    keys.push_back(AnimationCurve::Keyframe(1.0f, 2.0f));
    bounce.GetMax().Assign(keys);
    bounce.SetState(kMMCCurve);
    step.module.SetSendCollisionMessages(true);
    step.module.GetRandom().SetSeed(99);
    Rand expected(99);
    step.Add(Vector3f(0, -0.1f, 0), Vector3f(3, -10, 0), 0.0f, 90.0f);
    step.Run();
    for (int i = 0; i < 3; ++i)
        expected.Get();
    EXPECT_EQ(step.module.GetRandom().x, expected.x);
    EXPECT_EQ(step.module.GetRandom().w, expected.w);
    EXPECT_NEAR(step.particles.velocity[0].y, 0.0f, 1e-5f) << "bounce at time 0, a slide";
    EXPECT_TRUE(step.particles.collisionEvents.Current().empty()) << "plane hits carry collider 0";
}

// [SECTION] World

TEST(ParticleCollisionWorld, HighQualityCastsEveryParticleAlongItsStep)
{
    FakeRaycast raycast;
    ScopedRaycast scoped(&raycast);
    CollisionStep step;
    step.module.SetType(CollisionModule::kWorldCollision);
    step.module.SetCollidesWith(0x5u);
    step.module.SetSendCollisionMessages(true);
    raycast.floor.picker = [](const Vector3f& from) { return std::make_pair(int(from.x) + 10, int(from.x) + 20); };
    step.Add(Vector3f(0, -0.05f, 0), kDown);        // crossed the floor in this step
    step.Add(Vector3f(1, 1.0f, 0), kDown);          // still above
    step.Add(Vector3f(2, -0.05f, 0), Vector3f(0, 0, 0)); // at rest below: never collides
    step.state.rayBudget = 1;                        // ignored at quality 0
    step.Run(0.02f);
    ASSERT_EQ(raycast.floor.calls.size(), 1u);
    ASSERT_EQ(raycast.floor.calls[0].size(), 3u);
    EXPECT_EQ(raycast.lastMask, 0x5u);
    EXPECT_NEAR(raycast.floor.calls[0][0].from.y, 0.15f, 1e-5f);
    EXPECT_NEAR(raycast.floor.calls[0][0].to.y, -0.05f, 1e-5f);
    EXPECT_GT(step.particles.velocity[0].y, 0.0f);
    EXPECT_EQ(step.particles.velocity[1].y, -10.0f);
    EXPECT_EQ(step.particles.velocity[2], Vector3f(0, 0, 0));
    const auto& events = step.particles.collisionEvents.Current();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].colliderInstanceID, 10);
    EXPECT_EQ(events[0].rigidBodyOrColliderInstanceID, 20);
    EXPECT_NEAR(events[0].intersection.y, 0.00001f, 1e-6f);
    EXPECT_EQ(events[0].velocity, kDown);
}

TEST(ParticleCollisionWorld, MediumQualityRotatesItsWindowAndServesTheRestFromTheCache)
{
    FakeRaycast raycast;
    ScopedRaycast scoped(&raycast);
    CollisionStep step;
    step.module.SetType(CollisionModule::kWorldCollision);
    step.module.SetQuality(1);
    for (int i = 0; i < 100; ++i)
        step.Add(Vector3f(float(i) * 10.0f, 5.0f, 0), kDown); // far above: no hits
    std::vector<std::pair<float, float>> windows;
    for (int frame = 0; frame < 5; ++frame)
    {
        step.state.rayBudget = 30;
        raycast.floor.calls.clear();
        step.Run();
        ASSERT_EQ(raycast.floor.calls.size(), 1u);
        windows.emplace_back(raycast.floor.calls[0].front().from.x / 10.0f, raycast.floor.calls[0].back().from.x / 10.0f);
        for (int i = 0; i < 100; ++i)
            step.particles.position[size_t(i)] = Vector3f(float(i) * 10.0f, 5.0f, 0);
    }
    const std::vector<std::pair<float, float>> expected = {{0, 29}, {30, 59}, {60, 89}, {90, 99}, {0, 29}};
    EXPECT_EQ(windows, expected);

    // A surface found by a cast serves the uncast particles of the same cell and direction.
    CollisionStep cached;
    cached.module.SetType(CollisionModule::kWorldCollision);
    cached.module.SetQuality(1);
    for (int i = 0; i < 4; ++i)
        cached.Add(Vector3f(0.1f, -0.05f, 0.1f), kDown);
    cached.state.rayBudget = 1;
    raycast.floor.calls.clear();
    cached.Run();
    ASSERT_EQ(raycast.floor.CastCount(), 1u);
    EXPECT_NEAR(raycast.floor.calls[0][0].to.y, 0.15f - 2.0f, 1e-5f) << "4 x voxelSize along the motion";
    EXPECT_EQ(cached.module.GetPlaneCache().size(), 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(cached.particles.velocity[size_t(i)].y, 0.0f) << i;
}

TEST(ParticleCollisionWorld, TwoDimensionalBatchAndMissingPhysics)
{
    FakePhysics2D physics;
    ScopedPhysics2D scoped2D(&physics);
    ScopedRaycast no3D(nullptr);
    CollisionStep step;
    step.module.SetType(CollisionModule::kWorldCollision);
    step.module.SetCollisionMode(CollisionModule::kCollision2D);
    step.Add(Vector3f(0, -0.05f, 0), kDown, 0.4f);
    step.Run();
    ASSERT_EQ(physics.floor.calls.size(), 1u);
    EXPECT_NEAR(physics.floor.calls[0][0].radius, 0.2f, 1e-6f);
    EXPECT_GT(step.particles.velocity[0].y, 0.0f);

    // The 3D mode without the 3D physics: no casts, nothing found.
    step.module.SetCollisionMode(CollisionModule::kCollision3D);
    step.particles.position[0] = Vector3f(0, -0.05f, 0);
    step.particles.velocity[0] = kDown;
    step.Run();
    EXPECT_EQ(physics.floor.calls.size(), 1u);
    EXPECT_EQ(step.particles.velocity[0], kDown);
}

TEST(ParticleCollisionWorld, CollisionShapeLimitsAndOverreportingBackendsAreBounded)
{
    FakeRaycast raycast;
    ScopedRaycast scoped(&raycast);
    for (const int limit : {0, -1, 256})
    {
        CollisionStep step;
        step.module.SetType(CollisionModule::kWorldCollision);
        step.module.SetMaxCollisionShapes(limit);
        raycast.floor.reportedCount = 1000; // more than the casts
        raycast.floor.calls.clear();
        step.Add(Vector3f(0, -0.05f, 0), kDown);
        step.Add(Vector3f(1, -0.05f, 0), kDown);
        step.Run();
        EXPECT_EQ(raycast.floor.calls.size(), limit > 0 ? 1u : 0u) << limit;
        EXPECT_EQ(step.particles.velocity[0].y > 0.0f, limit > 0) << limit;
    }
}

TEST(ParticleCollisionWorld, LocalSystemsCastInWorldSpace)
{
    FakeRaycast raycast;
    ScopedRaycast scoped(&raycast);
    CollisionStep step;
    step.roState.moveWithTransform = true;
    step.state.localToWorld.SetTranslate(Vector3f(0, 10, 0));
    step.state.worldToLocal.SetTranslate(Vector3f(0, -10, 0));
    step.module.SetType(CollisionModule::kWorldCollision);
    step.module.SetSendCollisionMessages(true);
    step.Add(Vector3f(0, -10.05f, 0), kDown); // world y -0.05
    step.Run();
    ASSERT_EQ(raycast.floor.CastCount(), 1u);
    EXPECT_NEAR(raycast.floor.calls[0][0].from.y, 0.15f, 1e-5f);
    EXPECT_GT(step.particles.velocity[0].y, 0.0f);
    EXPECT_NEAR(step.particles.position[0].y, -10.0f + 0.05f, 1e-4f) << "mirrored in local space";
    ASSERT_EQ(step.particles.collisionEvents.Current().size(), 1u);
    EXPECT_NEAR(step.particles.collisionEvents.Current()[0].intersection.y, 0.0f, 1e-4f) << "events in world space";
}

// [SECTION] Stored form

TEST(ParticleCollisionStoredForm, FieldsDefaultsAndClamps)
{
    CollisionModule module;
    const std::vector<std::string> expected = {
        "enabled", "type", "collisionMode", "plane0", "plane1", "plane2", "plane3", "plane4", "plane5",
        "m_Dampen", "m_Bounce", "m_EnergyLossOnCollision", "minKillSpeed", "radiusScale", "collidesWith",
        "maxCollisionShapes", "quality", "voxelSize", "collisionMessages", "collidesWithDynamic",
        "interiorCollisions"};
    EXPECT_EQ(FieldNames(module), expected);
    EXPECT_EQ(module.GetCollidesWith(), 0xFFFFFFFFu);
    EXPECT_EQ(module.GetMaxCollisionShapes(), 256);
    EXPECT_EQ(module.GetVoxelSize(), 0.5f);
    EXPECT_EQ(module.GetBounce().GetScalar(), 1.0f);
    EXPECT_EQ(module.GetDampen().GetScalar(), 0.0f);
    EXPECT_TRUE(module.GetCollidesWithDynamic());
    EXPECT_TRUE(module.GetInteriorCollisions());
    EXPECT_FALSE(module.GetSendCollisionMessages());

    module.GetBounce().SetScalar(3.0f);
    module.GetDampen().SetScalar(-1.0f);
    module.GetEnergyLossOnCollision().SetScalar(std::nanf(""));
    module.SetRadiusScale(0.0f);
    module.SetQuality(7);
    module.SetCollidesWith(0x12u);
    CollisionModule read;
    Read(read, Write(module));
    read.CheckConsistency();
    EXPECT_EQ(read.GetBounce().GetScalar(), 2.0f);
    EXPECT_EQ(read.GetDampen().GetScalar(), 0.0f);
    EXPECT_EQ(read.GetEnergyLossOnCollision().GetScalar(), 0.0f);
    EXPECT_EQ(read.GetRadiusScale(), 0.01f);
    EXPECT_EQ(read.GetQuality(), 7) << "left as read";
    EXPECT_EQ(read.GetCollidesWith(), 0x12u);
}

// The block as a version-1 writer stored it: plain floats for the three response values.
struct VersionOneCollision
{
    bool enabled = true;
    int type = 0;
    float dampen = 0.25f, bounce = 1.5f, energyLossOnCollision = 0.125f;
    static const char* GetTypeString() { return "CollisionModule"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
    }
};

TEST(ParticleCollisionStoredForm, VersionOneFloatsBecomeTheCurveScalars)
{
    VersionOneCollision old;
    CollisionModule module;
    module.GetBounce().SetState(kMMCTwoConstants);
    particletest::ReadOlderForm(old, [&](SafeBinaryRead& r) { r.Transfer(module, "Base"); });
    EXPECT_TRUE(module.GetEnabled());
    EXPECT_EQ(module.GetDampen().GetScalar(), 0.25f);
    EXPECT_EQ(module.GetBounce().GetScalar(), 1.5f);
    EXPECT_EQ(module.GetBounce().GetState(), kMMCTwoConstants) << "the curve keeps its state";
    EXPECT_EQ(module.GetEnergyLossOnCollision().GetScalar(), 0.125f);
    EXPECT_EQ(module.GetMaxCollisionShapes(), 256) << "missing fields keep their defaults";
}

// [SECTION] Frames and messages

class ParticleCollisionFrame : public ParticleWorld
{
protected:
    ParticleCollisionFrame() { ParticleCollisionRecorder::Log().clear(); }
    ~ParticleCollisionFrame() override { ParticleCollisionRecorder::OnMessage() = nullptr; }

    ParticleCollisionRecorder* Recorder(Korvo::GameObject& go)
    {
        return static_cast<ParticleCollisionRecorder*>(AddComponent(go, ParticleCollisionRecorder::GetClassIDStatic()));
    }
    // A world-collision system with one particle per x, each just above the floor and falling.
    ParticleSystem* Falling(std::initializer_list<float> xs, bool messages = true)
    {
        ParticleSystem* system = MakeSystem("Effect");
        Recorder(system->GetGameObject());
        system->GetInitialModule().GetLifeTimeCurve().SetScalar(1000.0f);
        system->GetEmissionModule().SetEnabled(false);
        CollisionModule& collision = system->GetCollisionModule();
        collision.SetEnabled(true);
        collision.SetType(CollisionModule::kWorldCollision);
        collision.SetSendCollisionMessages(messages);
        system->Emit(int(xs.size()));
        size_t i = 0;
        for (float x : xs)
        {
            system->GetParticles().position[i] = Vector3f(x, 0.1f, 0);
            system->GetParticles().velocity[i++] = kDown;
        }
        return system;
    }
};

TEST_F(ParticleCollisionFrame, EachHitObjectGetsOnePairPerFrameInBodyOrder)
{
    Korvo::GameObject* a = MakeObject("A");
    Korvo::GameObject* body = MakeObject("Body");
    const int aID = Recorder(*a)->GetInstanceID();
    ParticleCollisionRecorder* bodyRecorder = Recorder(*body);
    const int bodyID = bodyRecorder->GetInstanceID();
    FakeRaycast raycast;
    ScopedRaycast scoped(&raycast);
    // x < 0 hits A; x >= 0 hits one of two colliders of the body (ids 7001 and 7002).
    raycast.floor.picker = [&](const Vector3f& from) {
        if (from.x < 0.0f)
            return std::make_pair(aID, aID);
        return std::make_pair(from.x < 1.0f ? 7001 : 7002, bodyID);
    };
    Falling({1.5f, -0.5f, 0.5f, -0.7f});
    loop.Frame();
    std::vector<std::string> expected = {"Effect A", "A Effect", "Effect Body", "Body Effect"};
    if (bodyID < aID)
        std::rotate(expected.begin(), expected.begin() + 2, expected.end());
    EXPECT_EQ(ParticleCollisionRecorder::Log(), expected) << "ascending IDs, one pair per body";
}

TEST_F(ParticleCollisionFrame, MessagesOffSendNothing)
{
    Korvo::GameObject* a = MakeObject("A");
    const int aID = Recorder(*a)->GetInstanceID();
    FakeRaycast raycast;
    ScopedRaycast scoped(&raycast);
    raycast.floor.picker = [&](const Vector3f&) { return std::make_pair(aID, aID); };
    ParticleSystem* system = Falling({0.0f}, false);
    loop.Frame();
    EXPECT_TRUE(ParticleCollisionRecorder::Log().empty());
    EXPECT_GT(system->GetParticles().velocity[0].y, 0.0f) << "it still collided";
}

TEST_F(ParticleCollisionFrame, AReceiverDestroyingTheSystemEndsTheSending)
{
    Korvo::GameObject* a = MakeObject("A");
    Korvo::GameObject* b = MakeObject("B");
    const int aID = Recorder(*a)->GetInstanceID();
    const int bID = Recorder(*b)->GetInstanceID();
    FakeRaycast raycast;
    ScopedRaycast scoped(&raycast);
    raycast.floor.picker = [&](const Vector3f& from) { return from.x < 0 ? std::make_pair(aID, aID) : std::make_pair(bID, bID); };
    ParticleSystem* system = Falling({-1.0f, 1.0f});
    const int effectID = system->GetGameObject().GetInstanceID();
    ParticleCollisionRecorder::OnMessage() = [effectID] {
        if (Object* go = Object::IDToPointer(effectID))
            DestroyObjectHighLevel(go, true);
    };
    loop.Frame();
    EXPECT_EQ(ParticleCollisionRecorder::Log(), (std::vector<std::string>{aID < bID ? "Effect A" : "Effect B"}));
    loop.Frame();
}

TEST_F(ParticleCollisionFrame, EachSystemSendsWhatItFoundAsItStandsAtItsTurn)
{
    Korvo::GameObject* a = MakeObject("A");
    const int aID = Recorder(*a)->GetInstanceID();
    FakeRaycast raycast;
    ScopedRaycast scoped(&raycast);
    raycast.floor.picker = [&](const Vector3f&) { return std::make_pair(aID, aID); };
    ParticleSystem* first = Falling({0.0f});
    ParticleSystem* second = Falling({1.0f});
    second->GetGameObject().SetName("Second");
    // The first system's receiver deactivates the second one: it sends nothing this frame.
    Korvo::GameObject* secondObject = &second->GetGameObject();
    ParticleCollisionRecorder::OnMessage() = [&] {
        if (secondObject->IsActive())
            secondObject->Deactivate(kNormalDeactivate);
    };
    loop.Frame();
    EXPECT_EQ(ParticleCollisionRecorder::Log(), (std::vector<std::string>{"Effect A", "A Effect"}));
    ParticleCollisionRecorder::OnMessage() = nullptr;

    // A module turned off after the update (in LateUpdate, while the jobs run) still sends what
    // the update found.
    ParticleCollisionRecorder::Log().clear();
    for (size_t i = 0; i < first->GetParticles().array_size(); ++i)
    {
        first->GetParticles().position[i] = Vector3f(0, 0.1f, 0);
        first->GetParticles().velocity[i] = kDown;
    }
    loop.clock.Advance(0.02);
    loop.time->Update();
    ParticleSystem::BeginUpdateAll();
    first->GetCollisionModule().SetEnabled(false);
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ(ParticleCollisionRecorder::Log(), (std::vector<std::string>{"Effect A", "A Effect"}));
}

TEST_F(ParticleCollisionFrame, LowQualityCastsOneFrameInFive)
{
    FakeRaycast raycast;
    ScopedRaycast scoped(&raycast);
    ParticleSystem* system = Falling({0.0f, 1.0f});
    system->GetCollisionModule().SetQuality(2);
    for (size_t i = 0; i < 2; ++i)
        system->GetParticles().position[i].y = 1000.0f; // never reaches the floor
    std::vector<int> casting;
    for (int frame = 1; frame <= 10; ++frame)
    {
        const size_t before = raycast.floor.CastCount();
        loop.Frame();
        if (raycast.floor.CastCount() != before)
            casting.push_back(frame);
    }
    EXPECT_EQ(casting, (std::vector<int>{5, 10}));
}

TEST_F(ParticleCollisionFrame, PlanesComeFromLiveTransformsWithoutGaps)
{
    Korvo::GameObject* p0 = MakeObject("Plane0");
    Korvo::GameObject* p1 = MakeObject("Plane1");
    Korvo::GameObject* p2 = MakeObject("Plane2");
    static_cast<Transform*>(p0->QueryComponentTransform())->SetPosition(Vector3f(0, -1, 0));
    static_cast<Transform*>(p2->QueryComponentTransform())->SetPosition(Vector3f(0, -2, 0));
    ParticleSystem* system = MakeSystem();
    CollisionModule& collision = system->GetCollisionModule();
    collision.SetEnabled(true);
    collision.SetPlane(0, PPtr<Transform>(static_cast<Transform*>(p0->QueryComponentTransform())));
    collision.SetPlane(1, PPtr<Transform>(static_cast<Transform*>(p1->QueryComponentTransform())));
    collision.SetPlane(2, PPtr<Transform>(static_cast<Transform*>(p2->QueryComponentTransform())));
    DestroyObjectHighLevel(p1, true);
    collision.Allocate(system->GetReadOnlyState(), system->GetState());
    const auto& planes = system->GetState().collisionPlanes;
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_EQ(planes[0].normal, Vector3f(0, 1, 0));
    EXPECT_FLOAT_EQ(planes[0].distance, 1.0f);
    EXPECT_FLOAT_EQ(planes[1].distance, 2.0f);
    CollisionModule::FreeCache(system->GetState());
    EXPECT_TRUE(system->GetState().collisionPlanes.empty());
}
} // namespace
