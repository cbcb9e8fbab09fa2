// The mixer runtime over the kit's silent output: a hand-built constant through its stored form and
// the validator, the kit graph it makes, exposed parameters and snapshots heard in the render, only
// changed values pushed, bypass and the chained dry gain, suspension of a quiet mixer, missing
// plug-ins and kit errors.
#include "tests/Runtime/Audio/sound/SoundTestFixture.h"
#include "tests/Shared/AudioMixerConstantBuilder.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TestPaths.h"

#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include "PlatformDependent/CommonApple/PlayerServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace audio::mixer;
using korvotest::MixerDescription;

// Parameters of the standard mixer.
enum : uint32_t
{
    kMasterVolume,
    kVolumeA,
    kVolumeB,
    kPitchA,
    kSendLevel,
    kParameterCount
};

// Master, A and B under it; a Send in A into a Receive in B; "vol" is A's volume.
MixerDescription StandardMixer()
{
    MixerDescription d;
    d.groups = {{"Master", -1, kMasterVolume}, {"A", 0, kVolumeA, kPitchA}, {"B", 0, kVolumeB}};
    MixerDescription::Effect send;
    send.type = kEffectSend, send.group = 1, send.sendTarget = 1, send.wetLevel = kSendLevel;
    MixerDescription::Effect receive;
    receive.type = kEffectReceive, receive.group = 2;
    d.effects = {send, receive};
    d.sideChainBuffers = 2;
    d.snapshots = {{"Snapshot", {0, 0, 0, 1, -80}}, {"Loud", {0, -6, 0, 1, 0}}};
    d.exposed = {{"vol", kVolumeA}};
    return d;
}

// A counting gain plug-in: parameter 0 is its gain.
int s_ParameterCalls = 0;
float s_PluginGain = 1.0f;
KorvoAudioParameterDefinition s_GainParameter = {"Gain", "x", "gain", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
int PluginProcess(KorvoAudioEffectState*, float* in, float* out, unsigned frames, int, int channels)
{
    for (size_t i = 0; i < size_t(frames) * size_t(channels); ++i)
        out[i] = in[i] * s_PluginGain;
    return 0;
}
int PluginSetFloat(KorvoAudioEffectState*, int, float value)
{
    ++s_ParameterCalls;
    s_PluginGain = value;
    return 0;
}
KorvoAudioEffectDefinition s_Plugin = [] {
    KorvoAudioEffectDefinition d = {};
    d.structsize = sizeof(d);
    d.paramstructsize = sizeof(KorvoAudioParameterDefinition);
    d.numparameters = 1;
    d.paramdefs = &s_GainParameter;
    std::strcpy(d.name, "Counting Gain");
    d.process = &PluginProcess;
    d.setfloatparameter = &PluginSetFloat;
    return d;
}();
KorvoAudioEffectDefinition* s_PluginList[] = {&s_Plugin};
int ListPlugins(KorvoAudioEffectDefinition*** out) { return *out = s_PluginList, 1; }

class AudioMixerRuntimeTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        ClearPluginRecordsForTests();
        s_ParameterCalls = 0;
        s_PluginGain = 1.0f;
    }
    void TearDown() override
    {
        for (FMOD::Channel* channel : m_Channels)
            channel->stop();
        if (m_Memory != nullptr)
            DestroyAudioMixerMemory(m_Memory, *m_Stored.constant, Kit(), m_Allocator);
        for (FMOD::DSP* dsp : m_Levels)
            dsp->release();
        ClearPluginRecordsForTests();
    }
    // Built, written and read back: what a mixer asset holds.
    AudioMixerConstant& Load(const MixerDescription& d)
    {
        arkimo::memory::ChainedAllocator scratch;
        const dynamic_array<uint8_t> bytes = korvotest::WriteMixerConstant(*korvotest::BuildMixerConstant(d, scratch));
        EXPECT_TRUE(korvotest::ReadMixerConstant(m_Stored, bytes));
        EXPECT_TRUE(ValidateAudioMixerConstant(*m_Stored.constant));
        return *m_Stored.constant;
    }
    AudioMixerMemory& Create(const MixerDescription& d, bool suspend = false, int snapshot = 0)
    {
        const AudioMixerConstant& constant = Load(d);
        m_Memory = CreateAudioMixerMemory(constant, Kit(), m_Allocator, snapshot, suspend);
        EXPECT_NE(nullptr, m_Memory);
        AssignOutputGroup(constant, *m_Memory, audio->GetChannelGroup_FX_UseVolume());
        return *m_Memory;
    }
    void Update(float dt = 1.0f / 60, float threshold = 0.0f)
    {
        UpdateAudioMixerMemory(*m_Stored.constant, *m_Memory, dt, Kit(), threshold);
    }
    // A channel playing `value` on every sample into group g.
    FMOD::Channel* Play(uint32_t g, float value)
    {
        FMOD_DSP_DESCRIPTION description = {};
        description.read = [](FMOD_DSP_STATE* state, float*, float* out, unsigned frames, int, int channels) {
            void* data = nullptr;
            state->instance->getUserData(&data);
            std::fill(out, out + size_t(frames) * size_t(channels), *static_cast<float*>(data));
            return FMOD_OK;
        };
        m_Values.push_back(std::make_unique<float>(value));
        FMOD::DSP* dsp = nullptr;
        Kit()->createDSP(&description, &dsp);
        dsp->setUserData(m_Values.back().get());
        FMOD::Channel* channel = nullptr;
        EXPECT_EQ(FMOD_OK, Kit()->playDSP(FMOD_CHANNEL_FREE, dsp, true, &channel));
        channel->setChannelGroup(m_Memory->channelGroups[g]);
        channel->setPaused(false);
        m_Levels.push_back(dsp);
        m_Channels.push_back(channel);
        return channel;
    }
    // The left channel's level over a block, after one block for the faders' ramps.
    float Level()
    {
        RenderLeft(1024);
        return float(RMS(RenderLeft(1024)));
    }
    static std::string Name(FMOD::DSP* dsp)
    {
        char name[32] = {};
        dsp->getInfo(name, nullptr, nullptr, nullptr, nullptr);
        return name;
    }
    // The chain of group g from its head towards its fader.
    std::vector<std::string> Chain(uint32_t g)
    {
        std::vector<std::string> names;
        FMOD::DSP* dsp = nullptr;
        m_Memory->channelGroups[g]->getDSPHead(&dsp);
        for (int guard = 0; dsp != nullptr && guard < 16; ++guard)
        {
            FMOD_DSP_TYPE type = FMOD_DSP_TYPE_UNKNOWN;
            dsp->getType(&type);
            if (type == FMOD_DSP_TYPE_UNKNOWN && Name(dsp).empty())
                break; // the group's own unit
            names.push_back(type == FMOD_DSP_TYPE_UNKNOWN ? Name(dsp) : "kit " + std::to_string(int(type)));
            FMOD::DSP* next = nullptr;
            if (dsp->getInput(0, &next, nullptr) != FMOD_OK)
                break;
            dsp = next;
        }
        return names;
    }

    korvotest::StoredMixerConstant m_Stored;
    arkimo::memory::ArkimoAllocator m_Allocator{kMemAudio};
    AudioMixerMemory* m_Memory = nullptr;
    std::vector<std::unique_ptr<float>> m_Values;
    std::vector<FMOD::DSP*> m_Levels;
    std::vector<FMOD::Channel*> m_Channels;
};

TEST_F(AudioMixerRuntimeTest, TheConstantIsStoredInItsFieldOrderAndBuildsTheKitGraph)
{
    arkimo::memory::ChainedAllocator scratch;
    const dynamic_array<uint8_t> bytes =
        korvotest::WriteMixerConstant(*korvotest::BuildMixerConstant(StandardMixer(), scratch));
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    // "groups": 3 of 16 bytes (parent, volume, pitch, three flags and the alignment).
    EXPECT_EQ(3u, words[0]);
    EXPECT_EQ(0xFFFFFFFFu, words[1]);
    EXPECT_EQ(kVolumeA, words[6]);
    EXPECT_EQ(kPitchA, words[7]);
    // "groupGUIDs" as "data[0]".."data[3]".
    EXPECT_EQ(3u, words[13]);
    EXPECT_EQ(0x100u, words[14]);
    EXPECT_EQ(3u, words[17]);
    // "effects": type, group, send target, wet level, previous, bypass + alignment, "parameterIndices".
    size_t at = 14 + 12;
    EXPECT_EQ(2u, words[at]);
    EXPECT_EQ(uint32_t(kEffectSend), words[at + 1]);
    EXPECT_EQ(1u, words[at + 2]);
    EXPECT_EQ(1u, words[at + 3]);
    EXPECT_EQ(kSendLevel, words[at + 4]);
    EXPECT_EQ(0xFFFFFFFFu, words[at + 5]);
    EXPECT_EQ(0u, words[at + 7]);
    at += 1 + 2 * 7;
    EXPECT_EQ(2u, words[at]) << "effectGUIDs";
    EXPECT_EQ(0x200u, words[at + 1]);
    at += 1 + 8;
    EXPECT_EQ(2u, words[at]) << "numSideChainBuffers";
    EXPECT_EQ(2u, words[at + 1]) << "snapshots";
    EXPECT_EQ(HashName("Snapshot"), words[at + 2]);
    EXPECT_EQ(5u, words[at + 3]) << "values";

    AudioMixerMemory& memory = Create(StandardMixer());
    char name[32] = {};
    memory.muteGroup->getName(name, sizeof(name));
    EXPECT_STREQ("MuteGroup", name);
    for (uint32_t g = 0; g < 3; ++g)
    {
        memory.channelGroups[g]->getName(name, sizeof(name));
        const char* expected[] = {"Master", "A", "B"};
        EXPECT_STREQ(expected[g], name);
    }
    FMOD::ChannelGroup* parent = nullptr;
    memory.channelGroups[1]->getParentGroup(&parent);
    EXPECT_EQ(memory.channelGroups[0], parent);
    EXPECT_EQ((std::vector<std::string>{"VUFader", "Send"}), Chain(1));
    EXPECT_EQ((std::vector<std::string>{"VUFader", "Receive"}), Chain(2));
    EXPECT_EQ(memory.effects[1].sideChainBuffer, memory.effects[0].sideChainBuffer) << "the send writes its target's";
    EXPECT_EQ(memory.channelGroups[1], FindChannelGroup(*m_Stored.constant, memory, MixerDescription::GroupGUID(1)));
    EXPECT_EQ(nullptr, FindChannelGroup(*m_Stored.constant, memory, KorvoGUID(9, 9, 9, 9)));
}

TEST_F(AudioMixerRuntimeTest, EffectTypeCodesAndTheEmbeddedFaderPlaceTheirUnits)
{
    MixerDescription d;
    d.groups = {{"Master", -1, 0}};
    MixerDescription::Effect duck, attenuation, passThrough, lowPass;
    duck.type = kEffectDuckVolume;
    attenuation.type = kEffectAttenuation;
    passThrough.type = -7;
    lowPass.type = 4;
    d.effects = {duck, attenuation, passThrough, lowPass};
    d.sideChainBuffers = 1;
    d.snapshots = {{"Snapshot", {-6}}};
    AudioMixerMemory& memory = Create(d);
    EXPECT_EQ((std::vector<std::string>{"VUFader", "kit 4", "kit 1", "EmbeddedFader", "Duck Volume"}), Chain(0));
    EXPECT_NE(nullptr, memory.effects[0].sideChainBuffer);
    // The group volume moved to the embedded fader; the head one only meters.
    EXPECT_EQ(0u, memory.headFaders[0].flags & ChannelGroupData::kApplyGain);
    EXPECT_NEAR(AudioMixerDBToGain(-6), memory.embeddedFaders[0].targetGain, 1e-6);
}

TEST_F(AudioMixerRuntimeTest, ASendMovesItsGroupIntoTheReceiverAndTheExposedVolumeSilencesAGroup)
{
    AudioMixerMemory& memory = Create(StandardMixer(), false, 1);
    Play(1, 0.25f);
    Update();
    // A at -6 dB, and the send (ahead of A's fader) into B at 0 dB.
    EXPECT_NEAR(0.25f * AudioMixerDBToGain(-6) + 0.25f, Level(), 1e-4);
    TransitionToSnapshot(memory, 0, 0.0f);
    Update();
    EXPECT_NEAR(0.25f, Level(), 1e-5) << "the send at -80 dB is off";

    ASSERT_EQ(0, GetExposedPropertyIndex(*m_Stored.constant, "vol"));
    EXPECT_EQ(-1, GetExposedPropertyIndex(*m_Stored.constant, "volume"));
    SetExposedProperty(memory, 0, -80.0f);
    Update();
    EXPECT_EQ(0.0f, Level());
    EXPECT_EQ(-80.0f, memory.currentValues[kVolumeA]);
    ClearExposedProperty(memory, 0);
    Update();
    EXPECT_NEAR(0.25f, Level(), 1e-5) << "back to the snapshot's value";
}

TEST_F(AudioMixerRuntimeTest, OnlyChangedParametersReachTheKit)
{
    AddPluginRecordForTests([] {
        PluginRecord record;
        record.getAudioEffectDefinitions = &ListPlugins;
        return record;
    }());
    MixerDescription d;
    d.groups = {{"Master", -1, 0}};
    MixerDescription::Effect plugin;
    plugin.type = kEffectPluginBase;
    plugin.parameters = {1};
    d.effects = {plugin};
    d.plugins = {"Counting Gain"};
    d.snapshots = {{"Snapshot", {0, 0.5f}}, {"Other", {0, 0.25f}}};
    d.exposed = {{"gain", 1}};
    AudioMixerMemory& memory = Create(d);
    Play(0, 0.5f);
    EXPECT_EQ(1, s_ParameterCalls) << "the first update pushes everything";
    for (int i = 0; i < 10; ++i)
        Update();
    EXPECT_EQ(1, s_ParameterCalls);
    EXPECT_NEAR(0.25f, Level(), 1e-5);
    SetExposedProperty(memory, 0, 0.75f);
    Update();
    Update();
    EXPECT_EQ(2, s_ParameterCalls);
    EXPECT_NEAR(0.375f, Level(), 1e-5);
}

TEST_F(AudioMixerRuntimeTest, SnapshotTransitionsArriveOnTimeAndFollowTheirCurves)
{
    AudioMixerMemory& memory = Create(StandardMixer());
    EXPECT_EQ(1, GetSnapshotIndex(*m_Stored.constant, "Loud"));
    EXPECT_EQ(-1, GetSnapshotIndex(*m_Stored.constant, "Nothing"));
    TransitionToSnapshot(memory, 1, 2.0f);
    for (int i = 0; i < 60; ++i)
        Update();
    EXPECT_NEAR(-3.0f, memory.currentValues[kVolumeA], 1e-3) << "halfway, linear";
    // Again to the same target: only the duration changes (one more second from here).
    TransitionToSnapshot(memory, 1, 4.0f);
    EXPECT_NEAR(0.5f, memory.transitionProgress, 1e-5);
    TransitionToSnapshot(memory, 1, 2.0f);
    for (int i = 0; i < 59; ++i)
        Update();
    EXPECT_LT(memory.transitionProgress, 1.0f);
    EXPECT_GT(memory.currentValues[kVolumeA], -6.0f);
    Update();
    EXPECT_EQ(-6.0f, memory.currentValues[kVolumeA]) << "after 120 updates";
    EXPECT_EQ(0.0f, memory.currentValues[kSendLevel]);

    TransitionToSnapshot(memory, 0, 0.0f);
    Update();
    EXPECT_EQ(0.0f, memory.currentValues[kVolumeA]) << "0 s applies at the next update";

    const struct
    {
        uint32_t type;
        float t, expected;
    } curves[] = {
        {0, 0.25f, 2.5f},       {1, 0.25f, 10 * (3 * 0.0625f - 2 * 0.015625f)}, {2, 0.25f, 0.625f},
        {3, 0.25f, 5.0f},       {4, 0.0f, 0.0f},  {4, 1e-6f, 10.0f}, {5, 0.99f, 0.0f}, {5, 1.0f, 10.0f},
        {6, 0.5f, 0.0f},        {0, 2.0f, 10.0f} /* clamped */,
    };
    for (const auto& c : curves)
        EXPECT_NEAR(c.expected, TransitionValue(c.type, 0.0f, 10.0f, c.t), 1e-5) << c.type << " at " << c.t;
}

TEST_F(AudioMixerRuntimeTest, QuietEffectsAreBypassedAndChainedDryPathsKeepTheirGain)
{
    MixerDescription d;
    d.groups = {{"Master", -1, 0}};
    MixerDescription::Effect first, second, send, receive, duck;
    first.type = 4, first.wetLevel = 1;
    second.type = -1, second.wetLevel = 2, second.previous = 0;
    send.type = kEffectSend, send.sendTarget = 3, send.wetLevel = 3;
    receive.type = kEffectReceive, receive.wetLevel = 3;
    duck.type = kEffectDuckVolume, duck.wetLevel = 3;
    d.effects = {first, second, send, receive, duck};
    d.sideChainBuffers = 3;
    d.snapshots = {{"Snapshot", {0, -80, -80, -80}}, {"Wet", {0, -6, -3, 0}}};
    AudioMixerMemory& memory = Create(d);
    auto bypassed = [&](int e) {
        bool b = false;
        memory.effects[e].dsp->getBypass(&b);
        return b;
    };
    for (int e : {0, 1, 2})
        EXPECT_TRUE(bypassed(e)) << e << " at -80 dB";
    EXPECT_FALSE(bypassed(3)) << "Receive";
    EXPECT_FALSE(bypassed(4)) << "Duck Volume";

    TransitionToSnapshot(memory, 1, 0.0f);
    Update();
    for (int e : {0, 1, 2})
        EXPECT_FALSE(bypassed(e)) << e;
    float wet = 0, dry = 0;
    const float wet0 = AudioMixerDBToGain(-6), wet1 = AudioMixerDBToGain(-3);
    memory.effects[0].wetConnection->getMix(&wet);
    memory.effects[0].dryConnection->getMix(&dry);
    EXPECT_FLOAT_EQ(wet0, wet);
    EXPECT_FLOAT_EQ(1 - wet0, dry);
    // Behind an effect with a dry path: (1 - wet) x dB-to-linear of that effect's linear wet gain.
    memory.effects[1].dryConnection->getMix(&dry);
    EXPECT_FLOAT_EQ((1 - wet1) * AudioMixerDBToGain(wet0), dry);
    EXPECT_GT(AudioMixerDBToGain(wet0), 1.0f);
    EXPECT_EQ(nullptr, memory.effects[2].dryConnection) << "sends get no dry path";
}

TEST_F(AudioMixerRuntimeTest, AQuietMixerSuspendsASecondAfterItsLastChannelAndResumesOnPlay)
{
    AudioMixerMemory& memory = Create(StandardMixer(), true);
    EXPECT_TRUE(IsSuspended(memory)) << "nothing plays at creation";
    const float threshold = AudioMixerDBToPower(-80.0f);
    FMOD::Channel* channel = Play(2, 0.5f);
    Update(1.0f / 60, threshold);
    EXPECT_FALSE(IsSuspended(memory));
    EXPECT_GT(Level(), 0.4f);
    Update(1.0f / 60, threshold);
    EXPECT_EQ(48000, memory.headFaders[0].suspendCountdown) << "a second while channels play";
    channel->stop();
    int frames = 0;
    while (!IsSuspended(memory) && frames < 3 * 48000)
    {
        RenderLeft(1024);
        frames += 1024;
        Update(1024.0f / 48000, threshold);
    }
    EXPECT_TRUE(IsSuspended(memory));
    EXPECT_GE(frames, 48000);
    EXPECT_LT(frames, 2 * 48000);
    EXPECT_LT(memory.headFaders[0].suspendLevel, threshold);
    Play(1, 0.5f);
    Update(1.0f / 60, threshold);
    EXPECT_FALSE(IsSuspended(memory));
    EXPECT_GT(Level(), 0.1f);
}

TEST_F(AudioMixerRuntimeTest, AMixerWithoutMonitoringStaysAwakeAndResumesOnPlayAfterASuspend)
{
    AudioMixerMemory& memory = Create(StandardMixer(), false);
    Update();
    EXPECT_FALSE(IsSuspended(memory)) << "silence alone never suspends it";
    SetSuspended(memory, true);
    Update();
    EXPECT_TRUE(IsSuspended(memory)) << "nothing plays";
    Play(2, 0.5f);
    Update();
    EXPECT_FALSE(IsSuspended(memory));
    EXPECT_GT(Level(), 0.4f);
}

TEST_F(AudioMixerRuntimeTest, AMissingPluginAndKitErrorsAreReportedAndTheMixerPlays)
{
    ConsoleCapture console;
    MixerDescription d;
    d.groups = {{"Master", -1, 0, 1}};
    MixerDescription::Effect missing;
    missing.type = kEffectPluginBase + 0;
    MixerDescription::Effect lonelySend;
    lonelySend.type = kEffectSend;
    d.effects = {missing, lonelySend};
    d.plugins = {"Gone"};
    d.snapshots = {{"Snapshot", {0, 50.0f}}};
    Create(d);
    EXPECT_TRUE(console.Contains("Audio effect Gone could not be found. Check that the project contains the correct "
                                 "native audio plugin libraries and that the importer settings are set up correctly."));
    EXPECT_TRUE(console.Contains("AudioMixer: Instantiation of DSP effect of type 1000 failed."));
    EXPECT_FALSE(console.Contains("type -3")) << "a send without a target says nothing";
    // A pitch of 50 is refused by the kit.
    EXPECT_TRUE(console.Contains("FMOD error in Runtime/Audio/mixer/audiomixerruntime line "));
    EXPECT_TRUE(console.Contains(": code=")) << console.Text();
    Play(0, 0.5f);
    Update();
    EXPECT_NEAR(0.5f, Level(), 1e-5);
}

TEST(AudioMixerConstant, DamagedConstantsAreRefused)
{
    const std::vector<std::pair<const char*, std::function<void(MixerDescription&)>>> damage = {
        {"no snapshot", [](MixerDescription& d) { d.snapshots.clear(); }},
        {"no group", [](MixerDescription& d) { d.groups.clear(); }},
        {"parent out of range", [](MixerDescription& d) { d.groups[1].parent = 3; }},
        {"master with a parent", [](MixerDescription& d) { d.groups[0].parent = 1; }},
        {"a loop of parents", [](MixerDescription& d) { d.groups[1].parent = 2, d.groups[2].parent = 1; }},
        {"volume out of range", [](MixerDescription& d) { d.groups[2].volume = kParameterCount; }},
        {"pitch out of range", [](MixerDescription& d) { d.groups[1].pitch = 99; }},
        {"effect group", [](MixerDescription& d) { d.effects[0].group = 3; }},
        {"send target", [](MixerDescription& d) { d.effects[0].sendTarget = 2; }},
        {"wet level", [](MixerDescription& d) { d.effects[0].wetLevel = kParameterCount; }},
        {"previous later", [](MixerDescription& d) { d.effects[0].previous = 1; }},
        {"previous elsewhere", [](MixerDescription& d) { d.effects[1].previous = 0; }},
        {"parameter index", [](MixerDescription& d) { d.effects[1].parameters = {0, kParameterCount}; }},
        {"snapshot values", [](MixerDescription& d) { d.snapshots[1].values.pop_back(); }},
        {"transition index", [](MixerDescription& d) { d.snapshots[1].types = {1}, d.snapshots[1].indices = {7}; }},
        {"transition pairs", [](MixerDescription& d) { d.snapshots[1].types = {1, 2}, d.snapshots[1].indices = {0}; }},
        {"exposed index", [](MixerDescription& d) { d.exposed[0].second = kParameterCount; }},
        {"group names", [](MixerDescription& d) { d.groups[2].name = "B\0"; }},
    };
    for (const auto& [what, change] : damage)
    {
        MixerDescription d = StandardMixer();
        change(d);
        arkimo::memory::ChainedAllocator scratch;
        AudioMixerConstant* built = korvotest::BuildMixerConstant(d, scratch);
        if (std::string(what) == "group names")
            built->groupNameBufferSize -= 2; // "B" loses its NUL
        korvotest::StoredMixerConstant stored;
        const bool read = korvotest::ReadMixerConstant(stored, korvotest::WriteMixerConstant(*built));
        EXPECT_FALSE(read && ValidateAudioMixerConstant(*stored.constant)) << what;
    }
    // GUID arrays of another length than their objects'.
    arkimo::memory::ChainedAllocator scratch;
    AudioMixerConstant* built = korvotest::BuildMixerConstant(StandardMixer(), scratch);
    EXPECT_TRUE(ValidateAudioMixerConstant(*built));
    built->effectGUIDCount = 1;
    korvotest::StoredMixerConstant stored;
    ASSERT_TRUE(korvotest::ReadMixerConstant(stored, korvotest::WriteMixerConstant(*built)));
    EXPECT_FALSE(ValidateAudioMixerConstant(*stored.constant));

    // The fuzzer's seeds are mixers the reader and the validator accept; the first is this one.
    const std::string corpus = korvotest::SourceDir() + "/tests/Runtime/Audio/mixer/AudioMixerConstantCorpus/";
    for (const char* seed : {"send-receive", "wet-dry-chain", "duck-plugin"})
    {
        std::ifstream file(corpus + seed, std::ios::binary);
        const std::vector<uint8_t> content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        dynamic_array<uint8_t> seedBytes;
        seedBytes.assign(content.data(), content.data() + content.size());
        korvotest::StoredMixerConstant read;
        EXPECT_TRUE(korvotest::ReadMixerConstant(read, seedBytes) && ValidateAudioMixerConstant(*read.constant)) << seed;
        if (std::string(seed) == "send-receive")
        {
            built->effectGUIDCount = 2;
            const dynamic_array<uint8_t> standard = korvotest::WriteMixerConstant(*built);
            EXPECT_TRUE(std::equal(standard.begin(), standard.end(), content.begin(), content.end())) << "stored order";
        }
    }

    // Truncated at every word: refused by the reader or the validator, never read past the end.
    built->effectGUIDCount = 2;
    const dynamic_array<uint8_t> bytes = korvotest::WriteMixerConstant(*built);
    for (size_t size = 0; size < bytes.size(); size += 4)
    {
        dynamic_array<uint8_t> part;
        part.assign(bytes.begin(), bytes.begin() + size);
        korvotest::StoredMixerConstant cut;
        EXPECT_FALSE(korvotest::ReadMixerConstant(cut, part) && ValidateAudioMixerConstant(*cut.constant)) << size;
    }
}
} // namespace
