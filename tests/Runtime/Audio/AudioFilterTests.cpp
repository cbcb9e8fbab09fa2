// Filter components and script filters, checked on the rendered output: the low-pass cutoff from
// its level curve, kit-type filters bypassed while disabled, "OnAudioFilterRead" scaling the
// listener's mix, the shared and fresh script arrays, and the input passed through unchanged when
// the script is disabled, missing or throws.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/AudioManagerTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Interfaces/IAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace ScriptComponentTests;

namespace
{
using FloatArray = Ref<ScriptRuntime::Array<float>>;

// Halves each sample; notes the array it was given. Throws while s_Throw is set.
class Halver : public VZ
{
    KORVO_SCRIPT_CLASS(Halver, VZ)
public:
    static inline bool s_Throw = false;
    static inline std::vector<ScriptRuntime::Array<float>*> s_Arrays;
    static inline std::vector<int32_t> s_Channels;
    void OnAudioFilterRead(FloatArray data, int32_t channels)
    {
        s_Arrays.push_back(data.Get());
        s_Channels.push_back(channels);
        for (float& sample : *data)
            sample *= 0.5f;
        if (s_Throw)
            ScriptRuntime::ThrowCorlibException("InvalidOperationException", "the filter breaks");
    }
};

// Writes 0.3 into every sample: a source without a clip plays it.
class Tone : public VZ
{
    KORVO_SCRIPT_CLASS(Tone, VZ)
public:
    void OnAudioFilterRead(FloatArray data, int32_t)
    {
        for (float& sample : *data)
            sample = 0.3f;
    }
};

void RegisterFilterGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Halver>("Game", "Halver").Messages();
    image.Class<Tone>("Game", "Tone").Messages();
}

const bool s_Classes = [] {
    ScriptComponentExtraClasses() = +[] {
        RegisterAudioEngineClasses();
    };
    return true;
}();

class AudioFilterTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        if (!ScriptRuntime::FindImage("AudioFilterGame.dll"))
            ScriptRuntime::RegisterImage("AudioFilterGame.dll", &RegisterFilterGameClasses);
        Halver::s_Throw = false;
        Halver::s_Arrays.clear();
        Halver::s_Channels.clear();
        FMOD_SetDefaultManualMixing(true);
        m_SavedDrivers = FMOD_GetTestDrivers();
        FMOD_SetTestDrivers({{"Speakers", {0x11, 1, 1, {1}}, FMOD_SPEAKERMODE_STEREO, false}});
        audio = ProduceObject<AudioManager>();
        SetManagerPtrInContext(kAudioManager, audio);
        audio->AwakeFromLoad(kDefaultAwakeFromLoad);
        InitializeAudioModule();
    }
    void TearDown() override
    {
        for (int id : objectIDs)
            if (Object* go = Object::IDToPointer(id))
                DestroyObjectHighLevel(go);
        objectIDs.clear();
        if (m_Feed != nullptr)
            m_Feed->release();
        m_Feed = nullptr;
        CleanupAudioModule();
        SetManagerPtrInContext(kAudioManager, nullptr);
        DestroySingleObject(audio);
        FMOD_SetTestDrivers(m_SavedDrivers);
        ScriptComponentTest::TearDown();
    }

    // A constant 0.25 on both channels into the listener filters' group (FX_IgnoreVol).
    void FeedListenerGroup()
    {
        FMOD_DSP_DESCRIPTION description = {};
        description.read = [](FMOD_DSP_STATE*, float*, float* out, unsigned frames, int, int outChannels) {
            for (size_t i = 0; i < size_t(frames) * size_t(outChannels); ++i)
                out[i] = 0.25f;
            return FMOD_OK;
        };
        ASSERT_EQ(FMOD_OK, audio->GetFMODSystem()->createDSP(&description, &m_Feed));
        FMOD::DSP* head = nullptr;
        ASSERT_EQ(FMOD_OK, audio->GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&head));
        ASSERT_EQ(FMOD_OK, head->addInput(m_Feed, nullptr));
    }
    // The listener's game object with a Halver on it.
    ::ViroZizuvadez* ListenerWithHalver()
    {
        Korvo::GameObject* go = MakeGameObject("Ears");
        AudioListener* listener = ProduceObject<AudioListener>();
        go->AddComponentInternal(listener);
        listener->AwakeFromLoad(kDefaultAwakeFromLoad);
        return AddScript<Halver>(*go);
    }
    // The mean of the left channel over one block.
    float RenderedLevel(unsigned frames = 1024)
    {
        std::vector<float> out(size_t(frames) * 2);
        audio->GetFMODSystem()->render(frames, out.data());
        double sum = 0;
        for (unsigned i = 0; i < frames; ++i)
            sum += out[size_t(i) * 2];
        return float(sum / frames);
    }
    // The frames of a stereo block that fills the shared DSP-filter array exactly (the kit's buffer
    // length times the larger of its output and maximum input channel counts).
    unsigned SharedArrayFrames()
    {
        unsigned length = 0;
        int buffers = 0, rate = 0, outputs = 0, inputs = 0, bits = 0;
        FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
        FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
        audio->GetFMODSystem()->getDSPBufferSize(&length, &buffers);
        audio->GetFMODSystem()->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler, &bits);
        return length * unsigned(std::max(outputs, inputs)) / 2;
    }

    AudioManager* audio = nullptr;
    FMOD::DSP* m_Feed = nullptr;
    std::vector<FMODTestDriver> m_SavedDrivers;
};

TEST_F(AudioFilterTest, TheLowPassCutoffComesFromTheFirstKeyOfItsLevelCurve)
{
    const struct
    {
        float key;
        float hz;
    } cases[] = {{0.5f, 11005.0f}, {-1.0f, 10.0f}, {2.0f, 22000.0f}, {0.0f, 10.0f}, {1.0f, 22000.0f}, {NAN, 10.0f}};
    for (const auto& c : cases)
    {
        AudioLowPassFilter filter;
        filter.GetCustomLowpassLevelCurve().AddKey(AnimationCurve::Keyframe(0.0f, c.key));
        filter.GetCustomLowpassLevelCurve().AddKey(AnimationCurve::Keyframe(1.0f, 0.9f));
        EXPECT_FLOAT_EQ(c.hz, filter.GetCutoffFrequency()) << c.key;
    }
    // The cutoff reaches the kit DSP as parameter 0.
    AudioLowPassFilter filter;
    filter.SetCutoffFrequencyInternal(500.0f); // no DSP yet: nothing happens
    ASSERT_NE(nullptr, filter.GetDSP());
    filter.SetCutoffFrequencyInternal(filter.GetCutoffFrequency());
    float value = 0;
    ASSERT_EQ(FMOD_OK, filter.GetDSP()->getParameter(0, &value, nullptr, 0));
    EXPECT_FLOAT_EQ(10.0f, value);
}

TEST_F(AudioFilterTest, AKitFilterIsBypassedExactlyWhileDisabledAndTypeNoneMakesNoDSP)
{
    ::AudioFilter none(::AudioFilter::kNoKitDSP);
    EXPECT_EQ(nullptr, none.GetDSP());

    AudioLowPassFilter filter;
    filter.SetEnabled(false);
    FMOD::DSP* dsp = filter.GetDSP();
    ASSERT_NE(nullptr, dsp);
    FMOD_DSP_TYPE type = FMOD_DSP_TYPE_UNKNOWN;
    dsp->getType(&type);
    EXPECT_EQ(FMOD_DSP_TYPE_LOWPASS, type);
    bool bypass = false;
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    filter.SetEnabled(true);
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);
}

TEST_F(AudioFilterTest, ADisabledAudioManagerMakesNoFilterDSPs)
{
    audio->SetDisableAudio(true);
    AudioLowPassFilter filter;
    EXPECT_EQ(nullptr, filter.GetDSP());
    Korvo::GameObject* go = MakeGameObject("Quiet");
    ::ViroZizuvadez* behaviour = AddScript<Halver>(*go);
    EXPECT_EQ(nullptr, behaviour->GetDSP());
    audio->SetDisableAudio(false);
}

TEST_F(AudioFilterTest, AScriptThatHalvesEachSampleRendersAtHalfAmplitude)
{
    FeedListenerGroup();
    const float dry = RenderedLevel();
    ASSERT_GT(dry, 0.1f);
    ::ViroZizuvadez* behaviour = ListenerWithHalver();
    FMOD::DSP* dsp = static_cast<FMOD::DSP*>(behaviour->GetDSP());
    ASSERT_NE(nullptr, dsp);
    bool bypass = true;
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass) << "enabled component";

    const unsigned length = SharedArrayFrames();
    EXPECT_NEAR(dry * 0.5f, RenderedLevel(length), 1e-4f);
    EXPECT_NEAR(dry * 0.5f, RenderedLevel(length), 1e-4f);
    ASSERT_EQ(2u, Halver::s_Arrays.size());
    EXPECT_EQ(Halver::s_Arrays[0], Halver::s_Arrays[1]) << "the shared array, reused";
    EXPECT_EQ(length * 2, Halver::s_Arrays[0]->GetLength());
    EXPECT_EQ(2, Halver::s_Channels[0]);

    // Disabling bypasses the DSP: the script is not called and the mix is dry again.
    behaviour->SetEnabled(false);
    EXPECT_NEAR(dry, RenderedLevel(length), 1e-4f);
    EXPECT_EQ(2u, Halver::s_Arrays.size());
}

TEST_F(AudioFilterTest, ABlockOfAnotherLengthGetsAFreshArrayOfExactlyThatLength)
{
    FeedListenerGroup();
    ListenerWithHalver();
    const unsigned length = SharedArrayFrames();
    RenderedLevel(length);
    const unsigned other = length / 2;
    RenderedLevel(other);
    ASSERT_EQ(2u, Halver::s_Arrays.size());
    EXPECT_NE(Halver::s_Arrays[0], Halver::s_Arrays[1]);
    EXPECT_EQ(other * 2, Halver::s_Arrays[1]->GetLength());
}

// After a block the script halved, a block it does not deliver plays the input, not the old block.
TEST_F(AudioFilterTest, ADisabledMissingOrThrowingScriptPassesItsInputThrough)
{
    FeedListenerGroup();
    const float dry = RenderedLevel();
    ::ViroZizuvadez* behaviour = ListenerWithHalver();
    FMOD::DSP* dsp = static_cast<FMOD::DSP*>(behaviour->GetDSP());
    ASSERT_NE(nullptr, dsp);
    ASSERT_NEAR(dry * 0.5f, RenderedLevel(), 1e-4f);

    {
        ConsoleCapture console;
        Halver::s_Throw = true;
        EXPECT_NEAR(dry, RenderedLevel(), 1e-4f) << "throwing";
        Halver::s_Throw = false;
        EXPECT_TRUE(console.Contains("the filter breaks")) << console.Text();
    }

    ASSERT_NEAR(dry * 0.5f, RenderedLevel(), 1e-4f);
    // Disabled while the DSP still runs (between the flag and the bypass).
    behaviour->SetEnabled(false);
    dsp->setBypass(false);
    const size_t calls = Halver::s_Arrays.size();
    EXPECT_NEAR(dry, RenderedLevel(), 1e-4f) << "disabled";
    EXPECT_EQ(calls, Halver::s_Arrays.size()) << "no script call";
    dsp->setBypass(true);

    // A filter over a component without the method.
    ::ViroZizuvadez* plain = AddScript<LifeCycle>(*MakeGameObject("Plain"));
    AudioCustomFilter filter(plain);
    ASSERT_NE(nullptr, filter.GetDSP());
    filter.GetDSP()->setBypass(false);
    ASSERT_EQ(FMOD_OK, audio->GetChannelGroup_FX_IgnoreVolume()->addDSP(filter.GetDSP(), nullptr));
    EXPECT_NEAR(dry, RenderedLevel(), 1e-4f) << "missing";
}

TEST_F(AudioFilterTest, TheScriptFilterDSPIsCreatedBypassedAndReleasedWithItsComponent)
{
    ::ViroZizuvadez* plain = AddScript<LifeCycle>(*MakeGameObject("Plain"));
    {
        AudioCustomFilter filter(plain);
        ASSERT_NE(nullptr, filter.GetDSP());
        bool bypass = false;
        filter.GetDSP()->getBypass(&bypass);
        EXPECT_TRUE(bypass);
        EXPECT_EQ(&filter, static_cast<AudioCustomFilter*>(AudioFilterOwner::FromDSP(filter.GetDSP())));
        filter.Cleanup();
        EXPECT_EQ(nullptr, filter.GetDSP());
    }
    ::ViroZizuvadez* behaviour = ListenerWithHalver();
    ASSERT_NE(nullptr, behaviour->GetDSP());
    DestroyObjectHighLevel(behaviour);
    FeedListenerGroup();
    EXPECT_GT(RenderedLevel(), 0.1f) << "the deleted filter left the mix";
}
TEST_F(AudioFilterTest, ASourceWithoutAClipPlaysItsScriptFilterWhichTheListenerThenLeavesAlone)
{
    Korvo::GameObject* ears = MakeGameObject("Ears");
    AudioListener* hearing = ProduceObject<AudioListener>();
    ears->AddComponentInternal(hearing);
    hearing->AwakeFromLoad(kDefaultAwakeFromLoad);
    Korvo::GameObject* go = MakeGameObject("Speaker");
    AudioSource* source = ProduceObject<AudioSource>();
    source->Reset();
    source->SetPlayOnAwake(false);
    go->AddComponentInternal(source);
    source->AwakeFromLoad(kDefaultAwakeFromLoad);
    ::ViroZizuvadez* tone = AddScript<Tone>(*go);
    ASSERT_NE(nullptr, tone->GetDSP());
    EXPECT_NEAR(0.0f, RenderedLevel(), 1e-6f);
    source->Play();
    audio->Update();
    EXPECT_GT(RenderedLevel(), 0.05f) << "the script's tone through the source";
    EXPECT_EQ(source, AudioFilterOwner::FromDSP(static_cast<FMOD::DSP*>(tone->GetDSP()))->source);

    // A listener added to the same object keeps off the filter the source plays.
    ConsoleCapture console;
    AudioListener* listener = ProduceObject<AudioListener>();
    go->AddComponentInternal(listener);
    listener->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(console.Contains("may only be used by either the AudioSource or AudioListener")) << console.Text();
    EXPECT_EQ(nullptr, AudioFilterOwner::FromDSP(static_cast<FMOD::DSP*>(tone->GetDSP()))->listener);
    source->Stop(true);
    audio->Update(); // the kit delivers the channel's end, which frees its instance
}
} // namespace
