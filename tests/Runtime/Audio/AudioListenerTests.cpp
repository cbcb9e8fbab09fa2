// Listeners and reverb zones: the kit's listener 0 follows the listener's transform (velocity from
// the position change, zero when it joins), the first of two listeners feeds the distances while
// both set the kit's attributes, and the kit side of reverb zones (presets, the user record, and
// the tail a reverb adds to the rendered output).

#include "tests/Runtime/Audio/AudioSceneFixture.h"

#include <cmath>
#include <cstring>

namespace
{
class AudioListenerTest : public AudioSceneWithTimeTest
{
protected:
    struct Attributes
    {
        FMOD_VECTOR position, velocity, forward, up;
    };
    Attributes KitListener()
    {
        Attributes a = {};
        Kit()->get3DListenerAttributes(0, &a.position, &a.velocity, &a.forward, &a.up);
        return a;
    }
    static Transform& TransformOf(Korvo::Component& component)
    {
        return *static_cast<Transform*>(component.GetGameObject().QueryComponentTransform());
    }
};

void ExpectVector(float x, float y, float z, const FMOD_VECTOR& v)
{
    EXPECT_NEAR(x, v.x, 1e-5f);
    EXPECT_NEAR(y, v.y, 1e-5f);
    EXPECT_NEAR(z, v.z, 1e-5f);
}

TEST_F(AudioListenerTest, KitListenerFollowsTheTransform)
{
    AudioListener* listener = MakeListener(Vector3f(1, 2, 3));
    // Joining sets the last position first: no velocity from where the object came from.
    Attributes kit = KitListener();
    ExpectVector(1, 2, 3, kit.position);
    ExpectVector(0, 0, 0, kit.velocity);
    ExpectVector(0, 0, 1, kit.forward);
    ExpectVector(0, 1, 0, kit.up);

    Transform& transform = TransformOf(*listener);
    transform.SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f)); // 90 degrees about y
    transform.SetPosition(Vector3f(1, 2, 4));
    const float inverseDelta = time->GetInvDeltaTime();
    ASSERT_GT(inverseDelta, 0.0f);
    audio->Update();
    kit = KitListener();
    ExpectVector(1, 2, 4, kit.position);
    ExpectVector(0, 0, inverseDelta, kit.velocity);
    ExpectVector(1, 0, 0, kit.forward);
    ExpectVector(0, 1, 0, kit.up);
    const Matrix4x4f worldToLocal = transform.GetWorldToLocalMatrix();
    EXPECT_EQ(0, memcmp(&worldToLocal, &listener->GetWorldToLocalMatrix(), sizeof(Matrix4x4f)));

    listener->SetEnabled(false);
    EXPECT_EQ(nullptr, audio->GetAudioListener());
}

TEST_F(AudioListenerTest, FirstOfTwoListenersFeedsTheDistances)
{
    AudioListener* first = MakeListener(Vector3f(0, 0, 0));
    AudioListener* second = MakeListener(Vector3f(0, 0, 10));
    AudioSource* source = MakeSource(Vector3f(0, 0, 2));
    audio->Update();
    EXPECT_EQ(first, audio->GetAudioListener());
    ExpectVector(0, 0, 10, KitListener().position); // both set the kit's listener, the later one last
    EXPECT_FLOAT_EQ(0.5f, source->CalculateDistanceAttenuation());
    first->SetEnabled(false);
    EXPECT_EQ(second, audio->GetAudioListener());
    EXPECT_FLOAT_EQ(1.0f / 8.0f, source->CalculateDistanceAttenuation());
}

TEST_F(AudioListenerTest, ReverbZoneKitSide)
{
    AudioReverbZoneFMOD zone;
    for (int preset = 0; preset <= 26; ++preset)
    {
        const FMOD_REVERB_PROPERTIES p = zone.GetReverbProperty(preset);
        EXPECT_EQ(preset - 1, p.Environment) << preset;
    }
    zone.room = -250;
    zone.decayTime = 3.5f;
    zone.density = 42.0f;
    const FMOD_REVERB_PROPERTIES user = zone.GetReverbProperty(27);
    FMOD_REVERB_PROPERTIES expected = ReverbPresets[0];
    expected.Room = -250;
    expected.RoomHF = zone.roomHF;
    expected.RoomLF = zone.roomLF;
    expected.DecayTime = 3.5f;
    expected.DecayHFRatio = zone.decayHFRatio;
    expected.Reflections = zone.reflections;
    expected.ReflectionsDelay = zone.reflectionsDelay;
    expected.Reverb = zone.reverb;
    expected.ReverbDelay = zone.reverbDelay;
    expected.HFReference = zone.hfReference;
    expected.LFReference = zone.lfReference;
    expected.Diffusion = zone.diffusion;
    expected.Density = 42.0f;
    EXPECT_EQ(0, memcmp(&expected, &user, sizeof(user)));

    zone.m_ReverbPreset = 9;
    zone.m_Position = Vector3f(1, 2, 3);
    zone.Init();
    ASSERT_NE(nullptr, zone.m_FMODReverb);
    bool active = false;
    zone.m_FMODReverb->getActive(&active);
    EXPECT_TRUE(active);
    FMOD_REVERB_PROPERTIES applied = {};
    zone.m_FMODReverb->getProperties(&applied);
    EXPECT_EQ(0, memcmp(&ReverbPresets[9], &applied, sizeof(applied)));
    zone.Cleanup();
    EXPECT_EQ(nullptr, zone.m_FMODReverb);
}

TEST_F(AudioListenerTest, ReverbZoneAddsATailToTheOutput)
{
    MakeListener(Vector3f(0, 0, 0));
    // A short burst, then silence: what follows the burst is the tail.
    auto render = [this](AudioReverbZoneFMOD* zone) {
        AudioSource* source = MakeSource(Vector3f(0, 0, 0), MakeClip(0.5f, 1024));
        if (zone)
            zone->Init();
        source->Play();
        audio->Update();
        RenderLeft(1024);
        const double tail = RMS(RenderLeft(4096));
        if (zone)
            zone->Cleanup();
        return tail;
    };
    EXPECT_EQ(0.0, render(nullptr));
    AudioReverbZoneFMOD zone;
    zone.m_ReverbPreset = 10; // hangar
    zone.m_MaxDistance = 20.0f;
    EXPECT_GT(render(&zone), 0.01);
    AudioReverbZoneFMOD off;
    off.m_ReverbPreset = 0;
    off.m_MaxDistance = 20.0f;
    EXPECT_LT(render(&off), 1e-4);
}
} // namespace
