// The mixer's internal effects on the rendered output: the fader's set-up, pass-through and ramp,
// its suspend monitor; Duck Volume's parameter table and its settled gain, detection from its own
// input or the side-chain, a NaN side-chain; Send and Receive moving a tone between two groups.
#include "tests/Runtime/Audio/sound/SoundTestFixture.h"

#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Audio/AudioMixerEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
class AudioMixerEffectsTest : public SoundTest
{
protected:
    void TearDown() override
    {
        for (FMOD::DSP* dsp : m_DSPs)
        {
            dsp->remove();
            dsp->release();
        }
    }
    // A unit writing `value` on every channel, into the group's head.
    FMOD::DSP* Feed(FMOD::ChannelGroup* group, float value)
    {
        FMOD_DSP_DESCRIPTION description = {};
        description.userdata = nullptr;
        description.read = [](FMOD_DSP_STATE* state, float*, float* out, unsigned frames, int, int channels) {
            void* data = nullptr;
            state->instance->getUserData(&data);
            std::fill(out, out + size_t(frames) * size_t(channels), *static_cast<float*>(data));
            return FMOD_OK;
        };
        m_Values.push_back(std::make_unique<float>(value));
        FMOD::DSP* dsp = nullptr;
        EXPECT_EQ(FMOD_OK, Kit()->createDSP(&description, &dsp));
        dsp->setUserData(m_Values.back().get());
        FMOD::DSP* head = nullptr;
        group->getDSPHead(&head);
        head->addInput(dsp, nullptr);
        m_DSPs.push_back(dsp);
        return dsp;
    }
    // The effect at the group's chain head.
    FMOD::DSP* Effect(const KorvoAudioEffectDefinition& definition, FMOD::ChannelGroup* group, void* data,
                      float* sideChain = nullptr)
    {
        m_Definitions.push_back(std::make_unique<AudioEffectInternalDefinition>(definition, true));
        FMOD::DSP* dsp = m_Definitions.back()->CreateDSP(Kit(), data, sideChain);
        EXPECT_NE(nullptr, dsp);
        if (dsp != nullptr && group != nullptr)
            EXPECT_EQ(FMOD_OK, group->addDSP(dsp, nullptr));
        m_DSPs.insert(m_DSPs.begin(), dsp);
        return dsp;
    }
    FMOD::ChannelGroup* Group(const char* name)
    {
        FMOD::ChannelGroup* group = nullptr;
        Kit()->createChannelGroup(name, &group);
        return group;
    }
    static KorvoAudioEffectState DuckState(AudioMixerDuckData& data, float* sideChain, const float (&p)[7])
    {
        KorvoAudioEffectState state = {};
        state.samplerate = 48000;
        state.effectdata = &data;
        state.sidechainbuffer = sideChain;
        std::memset(&data, 0, sizeof(data));
        for (int i = 0; i < 7; ++i)
            AudioMixerDuckingSetParameterCallback(&state, i, p[i]);
        return state;
    }
    static float Db(float gain) { return 20.0f * std::log10(gain); }

    std::vector<FMOD::DSP*> m_DSPs;
    std::vector<std::unique_ptr<float>> m_Values;
    std::vector<std::unique_ptr<AudioEffectInternalDefinition>> m_Definitions;
};

TEST_F(AudioMixerEffectsTest, TheFaderSetUpAndTheFastPowerFollowTheirFormulas)
{
    ChannelGroupData data = {};
    SetupChannelGroupData(data, 48000);
    EXPECT_FLOAT_EQ(AudioMeasurement_GetTimeConstant(0.99f, 0.3f * 48000), data.meterA);
    EXPECT_FLOAT_EQ(1.0f - AudioMeasurement_GetTimeConstant(0.9f, 1.7f * 48000), data.meterB);
    EXPECT_EQ(96000, data.holdTime);
    EXPECT_NEAR(std::pow(10.0f, -0.5f / 48000), data.holdDecay, 1e-5);
    // The quadratic's largest relative error over one octave is 0.55 %.
    constexpr float kError = 5.6e-3f;
    for (float dB : {-79.0f, -40.0f, -6.0f, -0.5f, 0.0f, 3.0f, 12.0f})
    {
        EXPECT_NEAR(std::pow(10.0f, dB / 20), AudioMixerDBToGain(dB), std::pow(10.0f, dB / 20) * kError) << dB;
        EXPECT_NEAR(std::pow(10.0f, dB / 10), AudioMixerDBToPower(dB), std::pow(10.0f, dB / 10) * kError) << dB;
    }
    EXPECT_EQ(0.0f, AudioMixerDBToGain(-80.0f));
    EXPECT_EQ(0.0f, AudioMixerDBToGain(-200.0f));
    EXPECT_GT(AudioMixerFastPow10(-1000.0f), 0.0f) << "clamped at 2^-127, not flushed";
    EXPECT_TRUE(std::isfinite(AudioMixerFastPow10(1e37f))) << "clamped at 2^126";
    // Bit for bit the quadratic scaled by ldexp, over the whole clamped range.
    for (float v = -40.0f; v <= 40.0f; v += 0.013f)
    {
        const float x = std::clamp(v * 3.32192809f, -127.0f, 126.0f), i = std::floor(x), f = x - i;
        const float expected = std::ldexp(1.0f + 0.6822701f * f + 0.3177299f * f * f, int(i));
        ASSERT_EQ(std::bit_cast<uint32_t>(expected), std::bit_cast<uint32_t>(AudioMixerFastPow10(v))) << v;
    }
}

TEST_F(AudioMixerEffectsTest, TheFaderPassesATargetOfOneAndRampsAChangeOverOneBlock)
{
    FMOD::ChannelGroup* group = Group("Faded");
    Feed(group, 0.5f);
    ChannelGroupData data = {};
    SetupChannelGroupData(data, 48000);
    data.flags = ChannelGroupData::kApplyGain | ChannelGroupData::kMetering | ChannelGroupData::kSuspendMonitoring;
    data.targetGain = data.currentGain = 1.0f;
    data.suspendCountdown = 1500;
    Effect(GetAudioMixerVUFaderDefinition(), group, &data);
    for (float v : RenderLeft(1024))
        ASSERT_EQ(0.5f, v);
    EXPECT_EQ(476, data.suspendCountdown);
    EXPECT_GT(data.suspendLevel, 0.0f);
    EXPECT_GT(data.maxPeak, 0.49f);

    data.targetGain = 0.5f;
    const std::vector<float> ramp = RenderLeft(1024);
    const float step = (0.5f - 1.0f) / 1024;
    for (unsigned i = 0; i < 1024; i += 97)
        EXPECT_NEAR(0.5f * (1.0f + step * float(i)), ramp[i], 1e-5f) << i;
    for (float v : RenderLeft(256))
        ASSERT_NEAR(0.25f, v, 1e-6f);
    EXPECT_EQ(0, data.suspendCountdown) << "not below 0";

    // The suspend level smooths the frame's largest magnitude squared.
    float expected = data.suspendLevel;
    RenderLeft(64);
    for (int i = 0; i < 64; ++i)
        expected += (0.25f * 0.25f - expected) * data.meterA + 1e-16f;
    EXPECT_NEAR(expected, data.suspendLevel, 1e-7f);
}

TEST_F(AudioMixerEffectsTest, DuckVolumePublishesItsParameterTable)
{
    const KorvoAudioEffectDefinition& duck = GetAudioMixerDuckVolumeDefinition();
    EXPECT_STREQ("Duck Volume", duck.name);
    EXPECT_NE(0u, duck.flags & kKorvoAudioEffectFlag_IsSideChainTarget);
    ASSERT_EQ(7u, duck.numparameters);
    const struct
    {
        const char* name;
        const char* unit;
        float min, max, def, scale, exponent;
    } table[] = {
        {"Threshold", "dB", -80, 0, -10, 1, 1},   {"Ratio", "%", 0.2f, 10, 2, 1, 1},
        {"Attack Time", "s", 0, 10, 0.1f, 1, 3},  {"Release Time", "s", 0, 10, 0.3f, 1, 3},
        {"Make-up Gain", "dB", -80, 40, 0, 1, 1}, {"Knee", "dB", 0, 50, 10, 1, 1},
        {"Sidechain Mix", "%", 0, 1, 1, 100, 1},
    };
    for (int i = 0; i < 7; ++i)
    {
        const KorvoAudioParameterDefinition& p = duck.paramdefs[i];
        EXPECT_STREQ(table[i].name, p.name);
        EXPECT_STREQ(table[i].unit, p.unit);
        EXPECT_EQ(table[i].min, p.min) << p.name;
        EXPECT_EQ(table[i].max, p.max) << p.name;
        EXPECT_EQ(table[i].def, p.defaultval) << p.name;
        EXPECT_EQ(table[i].scale, p.displayscale) << p.name;
        EXPECT_EQ(table[i].exponent, p.displayexponent) << p.name;
    }
    EXPECT_STREQ("Ducking ratio", duck.paramdefs[1].description);
    EXPECT_STREQ("Receive", GetAudioMixerReceiveDefinition().name);
    EXPECT_NE(0u, GetAudioMixerReceiveDefinition().flags & kKorvoAudioEffectFlag_IsSideChainTarget);
    EXPECT_EQ(0u, GetAudioMixerSendDefinition().flags);
}

TEST_F(AudioMixerEffectsTest, DuckVolumeSettlesAtTheRatiosGainAndDetectsAsItsMixSays)
{
    // Make-up 0, threshold -10 dB, ratio 2, knee 0; the side-chain steady 10 dB over the threshold.
    AudioMixerDuckData data;
    std::vector<float> in(2048, 0.1f), out(2048), sideChain(2048, 1.0f);
    KorvoAudioEffectState state = DuckState(data, sideChain.data(), {-10, 2, 0.01f, 0.01f, 0, 0, 1});
    for (int block = 0; block < 50; ++block)
        AudioMixerDuckingProcessCallback(&state, in.data(), out.data(), 1024, 2, 2);
    EXPECT_NEAR(-5.0f, Db(data.gain), 0.05f);
    EXPECT_NEAR(0.1f * data.gain, out[2000], 1e-6f);
    float meters[2] = {};
    AudioMixerDuckingGetFloatBufferCallback(&state, "anything", meters, 2);
    EXPECT_NEAR(0.0f, meters[0], 0.05f);
    EXPECT_NEAR(-5.0f, meters[1], 0.05f);

    // Mix 0: its own quiet input is under the threshold, whatever the side-chain does.
    state = DuckState(data, sideChain.data(), {-10, 2, 0.01f, 0.01f, 0, 0, 0});
    for (int block = 0; block < 20; ++block)
        AudioMixerDuckingProcessCallback(&state, in.data(), out.data(), 1024, 2, 2);
    EXPECT_NEAR(0.0f, Db(data.gain), 1e-3f);
    // Mix 1 with a silent side-chain: a loud input is not ducked.
    std::vector<float> loud(2048, 1.0f), silent(2048, 0.0f);
    state = DuckState(data, silent.data(), {-10, 2, 0.01f, 0.01f, 0, 0, 1});
    for (int block = 0; block < 20; ++block)
        AudioMixerDuckingProcessCallback(&state, loud.data(), out.data(), 1024, 2, 2);
    EXPECT_NEAR(0.0f, Db(data.gain), 1e-3f);

    // An index above 6 is ignored.
    AudioMixerDuckingSetParameterCallback(&state, 7, 99.0f);
    AudioMixerDuckingSetParameterCallback(&state, -1, 99.0f);
    for (uint32_t word : data.reserved)
        EXPECT_EQ(0u, word);
}

TEST_F(AudioMixerEffectsTest, ANaNSideChainSampleDoesNotHoldTheDetector)
{
    AudioMixerDuckData data;
    std::vector<float> in(2048, 0.1f), out(2048), sideChain(2048, 1.0f);
    KorvoAudioEffectState state = DuckState(data, sideChain.data(), {-10, 2, 0.01f, 0.01f, 0, 0, 1});
    sideChain[10] = NAN;
    AudioMixerDuckingProcessCallback(&state, in.data(), out.data(), 1024, 2, 2);
    EXPECT_TRUE(std::isfinite(data.level));
    sideChain[10] = 1.0f;
    for (int block = 0; block < 50; ++block)
        AudioMixerDuckingProcessCallback(&state, in.data(), out.data(), 1024, 2, 2);
    EXPECT_NEAR(-5.0f, Db(data.gain), 0.05f);
}

TEST_F(AudioMixerEffectsTest, ASendRampsInAndAReceiveCarriesTheToneIntoItsGroup)
{
    // Group A (tone 0.5) -> Send; group B (silent) -> Receive, sharing the receive's buffer. The
    // output is A's own tone plus what B receives.
    FMOD::ChannelGroup* a = Group("A");
    FMOD::ChannelGroup* b = Group("B");
    Feed(a, 0.5f);
    unsigned length = 0;
    int buffers = 0;
    Kit()->getDSPBufferSize(&length, &buffers);
    std::vector<float> sideChain(size_t(length) * 8, 0.0f);
    AudioMixerEffectMemory send = {}, receive = {};
    send.wetGain = 1.0f;
    Effect(GetAudioMixerReceiveDefinition(), b, &receive, sideChain.data());
    Effect(GetAudioMixerSendDefinition(), a, &send, sideChain.data());

    // The block the send starts in ramps from A alone to A and B; after it both play.
    std::vector<float> block = RenderLeft(length);
    if (block[length - 1] < 0.75f) // B pulled before A: the received block comes one block later
        block = RenderLeft(length);
    EXPECT_NEAR(0.5f, block[0], 1e-3f) << "the send starts at 0";
    EXPECT_NEAR(1.0f, block[length - 1], 1e-2f);
    EXPECT_NEAR(0.75f, block[length / 2], 1e-2f) << "linear";
    const std::vector<float> next = RenderLeft(length);
    for (unsigned i = 0; i < length; i += 64)
        EXPECT_NEAR(1.0f, next[i], 1e-5f) << i;
    EXPECT_EQ(1.0f, send.sendGain);
}
} // namespace
