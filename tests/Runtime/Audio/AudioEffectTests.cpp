// Plug-in effects through the plug-in registry: the records' layout on this target, the definition
// list's refresh (one per name, gone with its plug-in, kit types kept, damaged records refused),
// the wrapper callbacks' results and state, the side-chain buffer across a clock gap, and a fake
// gain plug-in heard in the render.
#include "tests/Runtime/Audio/sound/SoundTestFixture.h"

#include "Runtime/Audio/AudioEffect.h"

#include "PlatformDependent/CommonApple/PlayerServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace Layout = KorvoAudioEffectLayout;

KorvoAudioParameterDefinition s_Gain = {"Gain", "x", "output gain", 0.0f, 1.0f, 0.5f, 1.0f, 1.0f};

struct Seen
{
    uint32_t size = 0, rate = 0, bufferLength = 0, flags = 0, hostVersion = 0;
    uint64_t tick = 0;
    void* effectData = nullptr;
    void* internal = nullptr;
    bool spatializerIdentity = false;
    std::vector<float> sideChainAtProcess;
    int processReturns = 0;
    float gain = 0.5f;
};
Seen s_Seen;

int Create(KorvoAudioEffectState* state)
{
    s_Seen.size = state->structsize;
    s_Seen.rate = state->samplerate;
    s_Seen.bufferLength = state->dspbuffersize;
    s_Seen.flags = state->flags;
    s_Seen.hostVersion = state->hostapiversion;
    s_Seen.tick = state->currdsptick;
    s_Seen.effectData = state->effectdata;
    s_Seen.internal = state->internal;
    s_Seen.spatializerIdentity = state->spatializerdata != nullptr && state->spatializerdata->listenermatrix[0] == 1 &&
                                 state->spatializerdata->sourcematrix[15] == 1 &&
                                 state->spatializerdata->sourcematrix[1] == 0;
    return 0;
}
int Process(KorvoAudioEffectState* state, float* in, float* out, unsigned frames, int inChannels, int outChannels)
{
    if (state->sidechainbuffer != nullptr)
        s_Seen.sideChainAtProcess.assign(state->sidechainbuffer, state->sidechainbuffer + frames * unsigned(inChannels));
    for (size_t i = 0; i < size_t(frames) * size_t(outChannels); ++i)
        out[i] = in[i] * s_Seen.gain;
    return s_Seen.processReturns;
}
int SetFloat(KorvoAudioEffectState*, int index, float value)
{
    if (index != 0)
        return 1;
    s_Seen.gain = value;
    return 0;
}

KorvoAudioEffectDefinition Definition(const char* name, uint64_t flags = 0)
{
    KorvoAudioEffectDefinition d = {};
    d.structsize = sizeof(KorvoAudioEffectDefinition);
    d.paramstructsize = sizeof(KorvoAudioParameterDefinition);
    d.numparameters = 1;
    d.paramdefs = &s_Gain;
    d.flags = flags;
    std::strncpy(d.name, name, sizeof(d.name) - 1);
    d.create = &Create;
    d.process = &Process;
    d.setfloatparameter = &SetFloat;
    return d;
}

// Two plug-ins' lists, editable by the tests.
std::vector<KorvoAudioEffectDefinition*> s_ListA, s_ListB;
int ListA(KorvoAudioEffectDefinition*** out) { return *out = s_ListA.data(), int(s_ListA.size()); }
int ListB(KorvoAudioEffectDefinition*** out) { return *out = s_ListB.data(), int(s_ListB.size()); }

class AudioEffectTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        s_Seen = Seen();
        s_ListA.clear();
        s_ListB.clear();
        ClearPluginRecordsForTests();
    }
    void TearDown() override { ClearPluginRecordsForTests(); }
    static void AddPlugin(int (*list)(KorvoAudioEffectDefinition***))
    {
        PluginRecord record;
        record.getAudioEffectDefinitions = list;
        AddPluginRecordForTests(record);
    }
    static std::vector<std::string> Names()
    {
        unsigned count = 0;
        AudioEffectInternalDefinition** list = GetAudioEffectDefinitions(count);
        std::vector<std::string> names;
        for (unsigned i = 0; i < count; ++i)
            names.push_back(list[i]->GetKitType() != 0 ? "kit " + std::to_string(list[i]->GetKitType()) : list[i]->GetName());
        std::sort(names.begin(), names.end());
        return names;
    }
    AudioEffectInternalDefinition* Find(const char* name)
    {
        unsigned count = 0;
        AudioEffectInternalDefinition** list = GetAudioEffectDefinitions(count);
        for (unsigned i = 0; i < count; ++i)
            if (std::strcmp(list[i]->GetName(), name) == 0)
                return list[i];
        return nullptr;
    }
    static FMOD_DSP_STATE StateOf(FMOD::DSP* dsp)
    {
        FMOD_DSP_STATE state = {};
        state.instance = dsp;
        return state;
    }
};

TEST_F(AudioEffectTest, TheRecordsKeepTheirFieldOrderWithPointersWidened)
{
    EXPECT_EQ(24u, offsetof(KorvoAudioEffectDefinition, flags));
    EXPECT_EQ(32u, offsetof(KorvoAudioEffectDefinition, name));
    EXPECT_EQ(Layout::kDefinitionCallbacks, offsetof(KorvoAudioEffectDefinition, create));
    EXPECT_EQ(Layout::kDefinitionCallbacks + 5 * sizeof(void*), offsetof(KorvoAudioEffectDefinition, paramdefs));
    EXPECT_EQ(Layout::kDefinitionSize, sizeof(KorvoAudioEffectDefinition));
    EXPECT_EQ(Layout::kParameterSize, sizeof(KorvoAudioParameterDefinition));
    EXPECT_EQ(Layout::kStateHostVersion, offsetof(KorvoAudioEffectState, hostapiversion));
    // Four settings floats after the matrices, then the effect's attenuation callback.
    EXPECT_EQ(36 * sizeof(float), offsetof(KorvoAudioSpatializerData, distanceattenuationcallback));
    EXPECT_EQ(152u, sizeof(KorvoAudioSpatializerData));
    // With 4-byte pointers the same formulas give the 32-bit layout.
    EXPECT_EQ(148u, Layout::kSpatializerCallback + 4);
    EXPECT_EQ(100u, Layout::kDefinitionCallbacks + 9 * 4);
    EXPECT_EQ(48u, Layout::kStateSideChain + 3 * 4 + 2 * 4 + 4);
}

TEST_F(AudioEffectTest, TheListFollowsThePluginsAndKeepsKitTypes)
{
    KorvoAudioEffectDefinition echo = Definition("Echo"), echoAgain = Definition("Echo"),
                               space = Definition("Space", kKorvoAudioEffectFlag_IsSpatializer);
    s_ListA = {&echo, &space};
    s_ListB = {&echoAgain};
    AddPlugin(&ListA);
    AddPlugin(&ListB);
    audio->GetEffectDefinitionList().push_back(new AudioEffectInternalDefinition(FMOD_DSP_TYPE_LOWPASS));
    EXPECT_EQ((std::vector<std::string>{"Echo", "Space", "kit 4"}), Names()) << "one Echo for two plug-ins";
    std::vector<AudioEffectInternalDefinition*> spatializers;
    GetAudioSpatializerDefinitions(spatializers);
    ASSERT_EQ(1u, spatializers.size());
    EXPECT_STREQ("Space", spatializers[0]->GetName());

    // Plug-in A is no longer exported: Space goes, Echo stays through B, the kit type stays.
    ClearPluginRecordsForTests();
    AddPlugin(&ListB);
    EXPECT_EQ((std::vector<std::string>{"Echo", "kit 4"}), Names());

    audio->SetDisableAudio(true);
    unsigned count = 7;
    GetAudioEffectDefinitions(count);
    EXPECT_EQ(0u, count);
    audio->SetDisableAudio(false);
}

TEST_F(AudioEffectTest, DamagedDefinitionsAreRefusedAndTheRestStillPlay)
{
    KorvoAudioEffectDefinition good = Definition("Good"), unterminated = Definition("x"), noArray = Definition("NoArray"),
                               wrongSize = Definition("WrongSize"), tooMany = Definition("TooMany");
    std::memset(unterminated.name, 'A', sizeof(unterminated.name));
    noArray.paramdefs = nullptr;
    wrongSize.paramstructsize = 56;
    tooMany.numparameters = 100000;
    s_ListA = {&unterminated, &noArray, &good, &wrongSize, &tooMany, nullptr};
    AddPlugin(&ListA);
    EXPECT_EQ((std::vector<std::string>{"Good"}), Names());
    FMOD::DSP* dsp = Find("Good")->CreateDSP(Kit(), nullptr, nullptr);
    ASSERT_NE(nullptr, dsp);
    dsp->release();
}

TEST_F(AudioEffectTest, CreateHandsThePluginTheHostsStateAndTheWrappersMapResults)
{
    KorvoAudioEffectDefinition spatial = Definition("Spatial", kKorvoAudioEffectFlag_IsSpatializer);
    s_ListA = {&spatial};
    AddPlugin(&ListA);
    int effectData = 0;
    KorvoAudioSpatializerData* spatializer = nullptr;
    FMOD::DSP* dsp = Find("Spatial")->CreateDSP(Kit(), &effectData, nullptr, &spatializer);
    ASSERT_NE(nullptr, dsp);
    EXPECT_EQ(sizeof(KorvoAudioEffectState), s_Seen.size);
    EXPECT_EQ(kKorvoAudioEffectHostVersion, s_Seen.hostVersion);
    EXPECT_EQ(g_AudioMasterDSPInternal.sampleRate.load(), s_Seen.rate);
    EXPECT_EQ(g_AudioMasterDSPInternal.dspBufferSize.load(), s_Seen.bufferLength);
    EXPECT_EQ(g_AudioMasterDSPInternal.sampleCounter.load(), s_Seen.tick);
    EXPECT_EQ(&effectData, s_Seen.effectData);
    EXPECT_EQ(static_cast<void*>(&g_AudioMasterDSPInternal), s_Seen.internal);
    EXPECT_TRUE(s_Seen.spatializerIdentity);
    EXPECT_NE(nullptr, spatializer);

    FMOD_DSP_STATE state = StateOf(dsp);
    float in[4] = {1, 1, 1, 1}, out[4] = {};
    EXPECT_EQ(FMOD_OK, KorvoAudioEffect_InternalSetFloatParameterCallback(&state, 0, 0.25f));
    EXPECT_EQ(FMOD_ERR_PLUGIN, KorvoAudioEffect_InternalSetFloatParameterCallback(&state, 3, 1.0f));
    EXPECT_EQ(FMOD_OK, KorvoAudioEffect_InternalReadCallback(&state, in, out, 2, 2, 2));
    EXPECT_FLOAT_EQ(0.25f, out[0]);
    s_Seen.processReturns = 5;
    EXPECT_EQ(FMOD_ERR_PLUGIN, KorvoAudioEffect_InternalReadCallback(&state, in, out, 2, 2, 2));
    EXPECT_EQ(FMOD_OK, KorvoAudioEffect_InternalResetCallback(&state)) << "no reset callback: success";
    EXPECT_EQ(FMOD_OK, dsp->release());

    // A DSP without a state.
    FMOD_DSP_DESCRIPTION plain = {};
    FMOD::DSP* bare = nullptr;
    ASSERT_EQ(FMOD_OK, Kit()->createDSP(&plain, &bare));
    FMOD_DSP_STATE bareState = StateOf(bare);
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, KorvoAudioEffect_InternalReadCallback(&bareState, in, out, 2, 2, 2));
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, KorvoAudioEffect_InternalSetPositionCallback(&bareState, 0));
    bare->release();
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, KorvoAudioEffect_InternalReadCallback(&bareState, in, out, 2, 2, 2))
        << "released: the kit's code as it is";
}

TEST_F(AudioEffectTest, ASideChainTargetSeesAClearedBufferAfterAClockGap)
{
    KorvoAudioEffectDefinition target = Definition("Target", kKorvoAudioEffectFlag_IsSideChainTarget);
    s_ListA = {&target};
    AddPlugin(&ListA);
    std::vector<float> sideChain(8, 0.0f);
    FMOD::DSP* dsp = Find("Target")->CreateDSP(Kit(), nullptr, sideChain.data());
    ASSERT_NE(nullptr, dsp);
    EXPECT_NE(0u, s_Seen.flags & kKorvoAudioEffectStateFlag_IsSideChainTarget);
    FMOD_DSP_STATE state = StateOf(dsp);
    float in[8] = {}, out[8] = {};
    const uint64_t start = g_AudioMasterDSPInternal.sampleCounter.load();

    KorvoAudioEffect_InternalReadCallback(&state, in, out, 4, 2, 2); // first block: the clock starts
    std::fill(sideChain.begin(), sideChain.end(), 0.5f);             // a sender writes
    g_AudioMasterDSPInternal.sampleCounter = start + 4;              // the next block, in step
    KorvoAudioEffect_InternalReadCallback(&state, in, out, 4, 2, 2);
    EXPECT_EQ(std::vector<float>(8, 0.5f), s_Seen.sideChainAtProcess);
    EXPECT_EQ(std::vector<float>(8, 0.0f), sideChain) << "cleared for the next block's senders";

    std::fill(sideChain.begin(), sideChain.end(), 0.5f);
    g_AudioMasterDSPInternal.sampleCounter = start + 4 + 4 + 4; // a block missed
    KorvoAudioEffect_InternalReadCallback(&state, in, out, 4, 2, 2);
    EXPECT_EQ(std::vector<float>(8, 0.0f), s_Seen.sideChainAtProcess);
    g_AudioMasterDSPInternal.sampleCounter = start;
    dsp->release();
}

TEST_F(AudioEffectTest, AFakeGainPluginIsHeardInTheRender)
{
    KorvoAudioEffectDefinition gain = Definition("Gain");
    s_ListA = {&gain};
    AddPlugin(&ListA);
    FMOD_DSP_DESCRIPTION feed = {};
    feed.read = [](FMOD_DSP_STATE*, float*, float* out, unsigned frames, int, int channels) {
        std::fill(out, out + size_t(frames) * size_t(channels), 0.4f);
        return FMOD_OK;
    };
    FMOD::DSP* source = nullptr;
    ASSERT_EQ(FMOD_OK, Kit()->createDSP(&feed, &source));
    FMOD::DSP* effect = Find("Gain")->CreateDSP(Kit(), nullptr, nullptr);
    ASSERT_NE(nullptr, effect);
    ASSERT_EQ(FMOD_OK, audio->GetChannelGroup_FX_IgnoreVolume()->addDSP(effect, nullptr));
    ASSERT_EQ(FMOD_OK, effect->addInput(source, nullptr));
    ASSERT_EQ(FMOD_OK, effect->setParameter(0, 0.25f));
    const std::vector<float> left = RenderLeft(256);
    EXPECT_NEAR(0.1f, left[100], 1e-5f);
    effect->remove();
    effect->release();
    source->release();
}
} // namespace
