// Audio sources: stored fields, defaults and clamps, the distance curves and what they give the
// channel, the rendered distance gain with a listener, playing twice, playing while the clip loads,
// one-shots and Stop, changing the clip, a scheduled start across a pause, the routing through the
// source's groups, the pinned warnings, and a spatializer plug-in taking over the pan and the
// distance gain.

#include "tests/Runtime/Audio/AudioSceneFixture.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TypeTreeNames.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Interfaces/IClock.h"

#include "PlatformDependent/CommonApple/PlayerServices.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

namespace
{
using AudioSourceTest = AudioSceneTest;

TEST_F(AudioSourceTest, StoredFieldsDefaultsAndClamps)
{
    AudioSource* source = MakeSource();
    TypeTree tree;
    GenerateTypeTree(*source, &tree);
    std::vector<std::string> names = korvotest::ChildNames(tree.Root());
    auto first = std::find(names.begin(), names.end(), "OutputAudioMixerGroup");
    ASSERT_NE(first, names.end());
    EXPECT_EQ(std::vector<std::string>(first, names.end()),
              (std::vector<std::string>{"OutputAudioMixerGroup", "m_audioClip", "m_PlayOnAwake", "m_Volume", "m_Pitch",
                                        "Loop", "Mute", "Spatialize", "Priority", "DopplerLevel", "MinDistance",
                                        "MaxDistance", "Pan2D", "rolloffMode", "BypassEffects", "BypassListenerEffects",
                                        "BypassReverbZones", "rolloffCustomCurve", "panLevelCustomCurve",
                                        "spreadCustomCurve", "reverbZoneMixCustomCurve"}));
    EXPECT_EQ(4, tree.Root().GetNode().m_Version);
    EXPECT_STREQ("PPtr<AudioMixerGroup>",
                 FindAttributeInTypeTreeNoArrays(tree.Root(), "OutputAudioMixerGroup").Type().c_str());

    EXPECT_EQ(128, source->GetPriority());
    EXPECT_EQ(1.0f, source->GetMinDistance());
    EXPECT_EQ(500.0f, source->GetMaxDistance());
    EXPECT_EQ(int(AudioSource::kRolloffLogarithmic), source->GetRolloffMode());
    ASSERT_EQ(1, source->GetSpatialBlendCurve().GetKeyCount());
    EXPECT_EQ(0.0f, source->GetSpatialBlendCurve().GetKey(0).value);
    EXPECT_EQ(0.0f, source->GetSpreadCurve().GetKey(0).value);
    EXPECT_EQ(1.0f, source->GetReverbZoneMixCurve().GetKey(0).value);
    EXPECT_EQ(2, source->GetCustomRolloffCurve().GetKeyCount());

    source->SetPriority(300);
    EXPECT_EQ(256, source->GetPriority());
    source->SetPriority(-4);
    EXPECT_EQ(0, source->GetPriority());
    source->SetPitch(5.0f);
    source->CheckConsistency();
    EXPECT_EQ(3.0f, source->GetPitch());
    source->SetPitch(-7.0f);
    source->CheckConsistency();
    EXPECT_EQ(-3.0f, source->GetPitch());
    source->SetMaxDistance(0.5f);
    EXPECT_EQ(1.0f, source->GetMaxDistance());
    source->CheckConsistency();
    EXPECT_EQ(1.0f + 0.000001f, source->GetMaxDistance());
    source->SetSpatialBlendMix(1.5f);
    EXPECT_EQ(1.0f, source->GetSpatialBlendCurve().GetKey(0).value);
    source->SetSpatialBlendMix(-1.0f);
    EXPECT_EQ(0.0f, source->GetSpatialBlendCurve().GetKey(0).value);
}

// A source as the first stored version had it.
struct Version1Source
{
    uint8_t m_Enabled = 1;
    PPtr<AudioClip> m_audioClip;
    bool m_PlayOnAwake = false;
    float m_Volume = 1.0f, m_Pitch = 1.0f, m_MinVolume = 0.0f, m_MaxVolume = 1.0f, m_RolloffFactor = 1.0f;
    bool Loop = true;
    static const char* GetTypeString() { return "AudioSource"; }
    template <class T>
    void Transfer(T& t)
    {
        t.SetVersion(1);
        t.Transfer(m_Enabled, "m_Enabled");
        t.Align();
        t.Transfer(m_audioClip, "m_audioClip");
        t.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
        t.Transfer(m_Volume, "m_Volume");
        t.Transfer(m_Pitch, "m_Pitch");
        t.Transfer(m_MinVolume, "m_MinVolume");
        t.Transfer(m_MaxVolume, "m_MaxVolume");
        t.Transfer(m_RolloffFactor, "m_RolloffFactor");
        t.Transfer(Loop, "Loop");
    }
};

TEST_F(AudioSourceTest, OldDataBuildsItsRolloffCurveAndTurns2DForA2DClip)
{
    AudioClip* clip = MakeClip();
    Version1Source old;
    old.m_audioClip = clip;
    AudioSource* source = MakeSource();
    source->SetSpatialBlendMix(1.0f);
    ASSERT_TRUE(ReadStoredInto(old, *source));
    EXPECT_TRUE(source->GetLoop());
    EXPECT_EQ(int(AudioSource::kRolloffCustom), source->GetRolloffMode());
    EXPECT_TRUE(source->IsLegacy());
    const AnimationCurve& curve = source->GetCustomRolloffCurve();
    ASSERT_GT(curve.GetKeyCount(), 2);
    EXPECT_EQ(1.0f, curve.GetKey(1).value); // the key at 0.1, capped by the maximum volume
    EXPECT_FLOAT_EQ(500.0f, curve.GetKeys().back().time);
    EXPECT_FLOAT_EQ(1.0f / 500.0f, curve.GetKeys().back().value);
    source->CheckConsistency();
    EXPECT_FALSE(source->IsLegacy());
    EXPECT_EQ(0.0f, source->GetSpatialBlendCurve().GetKey(0).value);
    EXPECT_EQ(0.0f, source->GetReverbZoneMixCurve().GetKey(0).value);
}

TEST_F(AudioSourceTest, DistanceCurves)
{
    AudioSource* source = MakeSource();
    // Volume rolloff.
    EXPECT_FLOAT_EQ(0.5f, source->EvaluateAttenuationCurve(2.0f));
    EXPECT_FLOAT_EQ(1.0f, source->EvaluateAttenuationCurve(0.5f));
    audio->SetRolloffScale(2.0f);
    EXPECT_FLOAT_EQ(1.0f / 3.0f, source->EvaluateAttenuationCurve(2.0f));
    audio->SetRolloffScale(1.0f);
    source->SetRolloffMode(AudioSource::kRolloffLinear);
    source->SetMaxDistance(5.0f);
    source->SetMinDistance(5.0f);
    for (float d : {0.0f, 5.0f, 10.0f})
        EXPECT_EQ(1.0f, source->EvaluateAttenuationCurve(d)) << d;

    // What the curves give the channel: reverb room level, spread.
    source->SetAudioClip(MakeClip());
    source->Play();
    ASSERT_TRUE(source->GetMainChannel().IsValid());
    struct Case
    {
        float mix;
        int room;
    } mixes[] = {{1.1f, 1000}, {1.0f, 0}, {0.5f, -602}, {0.0f, -10000}};
    for (const Case& c : mixes)
    {
        source->GetReverbZoneMixCurve().Assign({AnimationCurve::Keyframe(0.0f, c.mix)});
        source->UpdateParameters();
        EXPECT_EQ(c.room, source->GetMainChannel()->GetBuffer().reverb.Room) << c.mix;
    }
    struct Spread
    {
        float value, degrees;
    } spreads[] = {{0.5f, 180.0f}, {2.0f, 360.0f}, {-1.0f, 0.0f}};
    for (const Spread& c : spreads)
    {
        source->GetSpreadCurve().Assign({AnimationCurve::Keyframe(0.0f, c.value)});
        source->UpdateParameters();
        EXPECT_EQ(c.degrees, source->GetMainChannel()->GetBuffer().spread) << c.value;
    }

    // Old data's rolloff: factor 1, volume 1, range 0..1.
    source->SetMinDistance(1.0f);
    source->SetMaxDistance(500.0f);
    source->CreateOpenALRolloff(1.0f, 0.0f, 1.0f);
    const AnimationCurve& curve = source->GetCustomRolloffCurve();
    auto valueAt = [&curve](float time) {
        for (const auto& key : curve.GetKeys())
            if (std::fabs(key.time - time) < 1e-6f)
                return key.value;
        return -1.0f;
    };
    EXPECT_EQ(1.0f, valueAt(0.1f));
    EXPECT_FLOAT_EQ(1.0f / 500.0f, valueAt(500.0f));
}

TEST_F(AudioSourceTest, RenderedGainFollowsTheDistanceToTheListener)
{
    AudioClip* clip = MakeClip(0.25f);
    MakeListener(Vector3f(0, 0, 0));
    AudioSource* near = MakeSource(Vector3f(0, 0, 0), clip);
    near->SetSpatialBlendMix(1.0f);
    near->Play();
    Frame();
    const double direct = RMS(Frame(), 256);
    ASSERT_GT(direct, 0.1);
    near->Stop(true);

    AudioSource* far = MakeSource(Vector3f(0, 0, 2), clip);
    far->SetSpatialBlendMix(1.0f);
    far->Play();
    Frame();
    EXPECT_NEAR(0.5 * direct, RMS(Frame(), 256), 1e-3);
}

TEST_F(AudioSourceTest, PlayTwiceInOneFrameResumes)
{
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), MakeClip());
    source->Play();
    SoundChannelInstance* first = source->GetMainChannel().Get();
    ASSERT_NE(nullptr, first);
    source->Play();
    EXPECT_EQ(first, source->GetMainChannel().Get());
    EXPECT_TRUE(source->IsPlaying());
    Frame();
    EXPECT_EQ(1, KitChannelsPlaying());
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayWhileTheClipLoadsStartsWithTheBufferedSettings)
{
    HeldFiles::Install(Kit());
    AudioClip* clip = MakeClip(0.5f, 48000, true);
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), clip);
    source->SetVolume(0.5f);
    source->Play();
    ASSERT_TRUE(source->GetMainChannel().IsValid());
    EXPECT_EQ(nullptr, source->GetMainChannel()->GetFMODChannel());
    EXPECT_TRUE(source->IsPlaying());
    Frame();
    Frame();
    EXPECT_TRUE(source->IsPlaying());
    HeldFiles::Get().ready = true;
    for (int i = 0; i < 4 && source->GetMainChannel().IsValid() && !source->GetMainChannel()->GetFMODChannel(); ++i)
        Frame();
    ASSERT_TRUE(source->GetMainChannel().IsValid());
    ASSERT_NE(nullptr, source->GetMainChannel()->GetFMODChannel());
    Frame();
    EXPECT_NEAR(0.25, RMS(Frame(), 256), 0.01);
}

TEST_F(AudioSourceTest, OneShotsStopAndClipChanges)
{
    AudioClip* clip = MakeClip();
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), clip);
    source->Play();
    source->PlayOneShot(*MakeClip(0.1f), 0.5f);
    Frame();
    EXPECT_EQ(2, KitChannelsPlaying());
    source->Stop(false);
    Frame();
    EXPECT_EQ(1, KitChannelsPlaying());
    EXPECT_EQ(1, source->GetOneShots().Size());
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->m_SourceNode.IsLinked());
    source->Stop(true);
    Frame();
    EXPECT_EQ(0, KitChannelsPlaying());
    EXPECT_EQ(0, source->GetOneShots().Size());
    EXPECT_FALSE(source->IsPlaying());

    source->Play();
    Frame();
    source->SetAudioClip(clip);
    Frame();
    EXPECT_TRUE(source->IsPlaying());
    source->SetAudioClip(MakeClip(0.1f));
    Frame();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(0, KitChannelsPlaying());
}

TEST_F(AudioSourceTest, ScheduledStartMovesByTheTimePaused)
{
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), MakeClip());
    RenderLeft(512);
    source->Play(-1.0);
    const uint64_t now = audio->GetRealDSPTime();
    audio->Update();
    ASSERT_TRUE(source->HasScheduledStart());
    uint32_t high = 0, low = 0;
    source->GetMainChannel()->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &high, &low);
    EXPECT_EQ(now + 48000, uint64_t(high) << 32 | low);

    audio->SetApplicationPause(true);
    RenderLeft(4800);
    audio->SetApplicationPause(false);
    source->GetMainChannel()->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &high, &low);
    EXPECT_EQ(now + 48000 + 4800, uint64_t(high) << 32 | low);
}

TEST_F(AudioSourceTest, RoutingThroughTheSourceGroups)
{
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), MakeClip());
    source->Play();
    FMOD::ChannelGroup* group = nullptr;
    Frame();
    ASSERT_NE(nullptr, source->GetMainChannel()->GetFMODChannel());
    source->GetMainChannel()->GetFMODChannel()->getChannelGroup(&group);
    EXPECT_EQ("ASrcDryGroup", GroupName(group));
    EXPECT_EQ("ASrcWetGroup", GroupName(Parent(group)));
    EXPECT_EQ("FX_UseVol", GroupName(Parent(Parent(group))));

    source->SetBypassEffects(true);
    EXPECT_EQ("FX_UseVol", GroupName(Parent(source->GetDryGroup())));
    source->SetBypassListenerEffects(true);
    EXPECT_EQ("NoFX_UseVol", GroupName(Parent(source->GetDryGroup())));
    source->SetIgnoreListenerVolume(true);
    EXPECT_EQ("NoFX_IgnoreVol", GroupName(Parent(source->GetDryGroup())));
    source->SetBypassEffects(false);
    EXPECT_EQ("ASrcWetGroup", GroupName(Parent(source->GetDryGroup())));
    EXPECT_EQ("NoFX_IgnoreVol", GroupName(Parent(source->GetWetGroup())));
}

TEST_F(AudioSourceTest, PinnedWarnings)
{
    AudioClip* clip = MakeClip(0.25f, 48000, false, 2);
    clip->m_LoadType = SampleClip::kCompressedInMemory;
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), clip);
    ConsoleCapture console;
    source->SetPitch(std::numeric_limits<float>::infinity());
    source->SetPitch(std::numeric_limits<float>::quiet_NaN());
    source->SetPitch(-1.0f);
    EXPECT_EQ(1.0f, source->GetPitch());
    EXPECT_TRUE(console.Contains("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"));
    EXPECT_TRUE(console.Contains("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"));
    EXPECT_TRUE(console.Contains("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is "
                                 "only supported for AudioClips which are stored in an uncompressed format or will be "
                                 "decompressed at load time."));

    audio->SetSpatializerPlugin("Missing Spatializer");
    source->SetSpatialize(true);
    EXPECT_TRUE(console.Contains("Audio source failed to initialize audio spatializer. An audio spatializer is "
                                 "specified in the audio project settings, but the associated plugin was not found"));
    audio->SetSpatializerPlugin("");

    source->SetEnabled(false);
    source->Play();
    EXPECT_TRUE(console.Contains("Can not play a disabled audio source"));
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ClipWithoutSoundStaysSilent)
{
    AudioClip* missing = ProduceObject<AudioClip>();
    m_Clips.push_back(missing);
    missing->m_Resource.m_Source = "/nonexistent/clip.bank";
    missing->m_Resource.m_Size = 100;
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), missing);
    ConsoleCapture console;
    source->Play();
    Frame();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(0.0, RMS(Frame()));
}

TEST_F(AudioSourceTest, SourceDestroyedWhileItsChannelsEnd)
{
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), MakeClip(0.25f, 480));
    source->PlayOneShot(*MakeClip(0.1f, 480), 1.0f);
    source->Play();
    Frame();
    DestroyObjectHighLevel(source);
    Frame();
    Frame();
    EXPECT_EQ(0, KitChannelsPlaying());
}
// A spatializer plug-in that halves its input and keeps the data the source gave it last, and one
// whose effect cannot be made.
KorvoAudioSpatializerData s_Heard = {};
int HalveAndListen(KorvoAudioEffectState* state, float* in, float* out, unsigned frames, int, int outChannels)
{
    if (state->spatializerdata != nullptr)
        s_Heard = *state->spatializerdata;
    for (size_t i = 0; i < size_t(frames) * size_t(outChannels); ++i)
        out[i] = in[i] * 0.5f;
    return 0;
}
int RefuseToCreate(KorvoAudioEffectState*) { return 1; }
// A third one sets a distance-attenuation callback that answers a quarter with the chosen result.
struct AttenuationCall
{
    KorvoAudioEffectState* state = nullptr;
    float distance = -1.0f, gain = -1.0f;
    int result = 0;
};
AttenuationCall s_Attenuation;
int QuarterGain(KorvoAudioEffectState* state, float distance, float gain, float* out)
{
    s_Attenuation.state = state;
    s_Attenuation.distance = distance;
    s_Attenuation.gain = gain;
    *out = 0.25f;
    return s_Attenuation.result;
}
int SetAttenuationCallback(KorvoAudioEffectState* state)
{
    state->spatializerdata->distanceattenuationcallback = &QuarterGain;
    return 0;
}
KorvoAudioEffectDefinition s_Spatializers[3] = {};
KorvoAudioEffectDefinition* s_SpatializerList[] = {&s_Spatializers[0], &s_Spatializers[1], &s_Spatializers[2]};
int ListSpatializers(KorvoAudioEffectDefinition*** out)
{
    *out = s_SpatializerList;
    return 3;
}
void RegisterSpatializers()
{
    const char* const names[] = {"Halver", "Refuser", "Attenuator"};
    for (int i = 0; i < 3; ++i)
    {
        KorvoAudioEffectDefinition& d = s_Spatializers[i];
        d = {};
        d.structsize = sizeof(KorvoAudioEffectDefinition);
        d.paramstructsize = sizeof(KorvoAudioParameterDefinition);
        d.flags = kKorvoAudioEffectFlag_IsSpatializer;
        std::strncpy(d.name, names[i], sizeof(d.name) - 1);
        d.process = &HalveAndListen;
    }
    s_Spatializers[1].create = &RefuseToCreate;
    s_Spatializers[2].create = &SetAttenuationCallback;
    ClearPluginRecordsForTests();
    PluginRecord record;
    record.getAudioEffectDefinitions = &ListSpatializers;
    AddPluginRecordForTests(record);
}

TEST_F(AudioSourceTest, ASpatializerPluginTakesOverThePanAndTheDistanceGain)
{
    RegisterSpatializers();
    MakeListener(Vector3f(0, 0, 0));
    AudioSource* source = MakeSource(Vector3f(0, 0, 2), MakeClip(0.25f));
    source->SetSpatialBlendMix(1.0f);
    source->Play();
    Frame();
    const double plain = RMS(Frame(), 256);
    ASSERT_GT(plain, 0.05);

    audio->SetSpatializerPlugin("Halver");
    source->SetSpatialize(true);
    ASSERT_NE(nullptr, source->GetSpatializerDSP());
    ASSERT_NE(nullptr, source->GetSpatializerData());
    Frame();
    // The source volume carries the distance gain (0.5 at twice the minimum distance) and the
    // effect halves: half of what the kit's rolloff gave.
    EXPECT_NEAR(0.5 * plain, RMS(Frame(), 256), 1e-3);
    EXPECT_EQ(1.0f, s_Heard.spatialblend);
    EXPECT_FLOAT_EQ(2.0f, s_Heard.sourcematrix[14]) << "the source's position";
    EXPECT_FLOAT_EQ(1.0f, s_Heard.listenermatrix[0]);

    source->SetSpatialize(false);
    EXPECT_EQ(nullptr, source->GetSpatializerDSP());
    Frame();
    EXPECT_NEAR(plain, RMS(Frame(), 256), 1e-3) << "back to the kit's rolloff";

    ConsoleCapture console;
    audio->SetSpatializerPlugin("Refuser");
    source->SetSpatialize(true);
    EXPECT_TRUE(console.Contains("Audio source failed to initialize audio spatializer. Please check that the project "
                                 "audio settings and make sure that the selected spatializer is compatible with the "
                                 "target."));
    EXPECT_EQ(nullptr, source->GetSpatializerDSP());
    audio->SetSpatializerPlugin("");
    source->SetSpatialize(false);
    ClearPluginRecordsForTests();
}

TEST_F(AudioSourceTest, ASpatializersAttenuationCallbackReplacesTheDistanceGainOnlyWhenItSucceeds)
{
    RegisterSpatializers();
    MakeListener(Vector3f(0, 0, 0));
    AudioSource* source = MakeSource(Vector3f(0, 0, 2), MakeClip(0.25f));
    source->SetSpatialBlendMix(1.0f);
    source->Play();
    Frame();
    const double plain = RMS(Frame(), 256); // the curve's 0.5 at twice the minimum distance
    ASSERT_GT(plain, 0.05);

    audio->SetSpatializerPlugin("Attenuator");
    source->SetSpatialize(true);
    ASSERT_NE(nullptr, source->GetSpatializerData());
    ASSERT_EQ(&QuarterGain, source->GetSpatializerData()->distanceattenuationcallback);
    s_Attenuation = {};
    EXPECT_FLOAT_EQ(0.25f, source->CalculateDistanceAttenuation());
    EXPECT_FLOAT_EQ(2.0f, s_Attenuation.distance);
    EXPECT_FLOAT_EQ(0.5f, s_Attenuation.gain) << "the curve's gain goes in";
    ASSERT_NE(nullptr, s_Attenuation.state);
    EXPECT_EQ(source->GetSpatializerData(), s_Attenuation.state->spatializerdata) << "the effect's own state";
    Frame();
    // A quarter instead of the curve's half, and the effect halves.
    EXPECT_NEAR(0.25 * plain, RMS(Frame(), 256), 1e-3);

    s_Attenuation.result = 1;
    EXPECT_FLOAT_EQ(0.5f, source->CalculateDistanceAttenuation()) << "a failed call keeps the curve";
    Frame();
    EXPECT_NEAR(0.5 * plain, RMS(Frame(), 256), 1e-3);

    audio->SetSpatializerPlugin("");
    source->SetSpatialize(false);
    ClearPluginRecordsForTests();
}

// On a virtual clock the manager mixes by the clock: a sound lasts its length of game time, however
// much real time passes between frames (a loaded machine ends it no sooner).
class AudioSourceOnVirtualClockTest : public AudioSourceTest
{
protected:
    void SetUp() override
    {
        SetClock(&clock);
        FMOD_SetDefaultManualMixing(false);
        AudioSourceTest::SetUp();
    }
    void TearDown() override
    {
        AudioSourceTest::TearDown();
        SetClock(nullptr);
    }
    void Update()
    {
        audio->Update();
        Sounds().Update();
    }
    VirtualClock clock{100.0};
};

TEST_F(AudioSourceOnVirtualClockTest, ASoundLastsItsLengthOfGameTime)
{
    AudioSource* source = MakeSource(Vector3f(0, 0, 0), MakeClip(0.25f, 4800)); // 0.1 s
    source->Play();
    Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Update();
    EXPECT_TRUE(source->IsPlaying()) << "real time alone mixes nothing";
    int frame = 0;
    for (; frame < 30 && source->IsPlaying(); ++frame)
    {
        clock.Advance(1.0 / 60.0);
        Update();
    }
    EXPECT_GE(frame, 6) << "not before 0.1 s of game time";
    EXPECT_LE(frame, 7) << "within a frame of it";
}
} // namespace
