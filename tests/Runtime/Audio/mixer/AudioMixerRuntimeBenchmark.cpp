// The mixer runtime: UpdateAudioMixerMemory of a 32-group, 64-effect mixer in a transition that
// changes every parameter each frame (µs per frame), against a bare loop that interpolates and
// copies the same snapshot values; and 1024-frame blocks rendered through a mixer's graph
// (frames per second from the items counter) against the kit's render of the same channel
// without a mixer.
#include "tests/Runtime/Audio/sound/SoundTestSupport.h"
#include "tests/Shared/AudioMixerConstantBuilder.h"

#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace audio::mixer;
using korvotest::MixerDescription;

constexpr uint32_t kGroups = 32, kEffects = 64;

// Each group: a volume; two low-pass effects with wet levels and their cutoffs.
MixerDescription LargeMixer()
{
    MixerDescription d;
    std::vector<float> a, b;
    for (uint32_t g = 0; g < kGroups; ++g)
    {
        d.groups.push_back({"Group " + std::to_string(g), g == 0 ? -1 : int32_t((g - 1) / 4), uint32_t(a.size())});
        a.push_back(0.0f), b.push_back(-12.0f);
    }
    for (uint32_t e = 0; e < kEffects; ++e)
    {
        MixerDescription::Effect effect;
        effect.type = 4;
        effect.group = e / 2;
        effect.previous = e % 2 == 1 ? e - 1 : kNoIndex;
        effect.wetLevel = uint32_t(a.size());
        a.push_back(-3.0f), b.push_back(0.0f);
        effect.parameters = {uint32_t(a.size())};
        a.push_back(5000.0f), b.push_back(8000.0f);
        d.effects.push_back(effect);
    }
    d.snapshots = {{"A", a}, {"B", b}};
    return d;
}

struct Mixer
{
    AudioManagerFixture fixture;
    korvotest::StoredMixerConstant stored;
    arkimo::memory::ArkimoAllocator allocator{kMemAudio};
    AudioMixerMemory* memory = nullptr;

    explicit Mixer(const MixerDescription& d)
    {
        fixture.Start();
        arkimo::memory::ChainedAllocator scratch;
        korvotest::ReadMixerConstant(stored, korvotest::WriteMixerConstant(*korvotest::BuildMixerConstant(d, scratch)));
        memory = CreateAudioMixerMemory(*stored.constant, fixture.Kit(), allocator, 0, false);
        AssignOutputGroup(*stored.constant, *memory, fixture.audio->GetChannelGroup_FX_UseVolume());
    }
    ~Mixer() { DestroyAudioMixerMemory(memory, *stored.constant, fixture.Kit(), allocator); }
};

void BM_UpdateAudioMixerMemory(benchmark::State& state)
{
    Mixer mixer(LargeMixer());
    TransitionToSnapshot(*mixer.memory, 1, 1e9f);
    for (auto _ : state)
        UpdateAudioMixerMemory(*mixer.stored.constant, *mixer.memory, 1.0f / 60, mixer.fixture.Kit(), 0.0f);
    state.counters["parameters"] = float(mixer.memory->parameterCount);
}
BENCHMARK(BM_UpdateAudioMixerMemory)->Unit(benchmark::kMicrosecond);

void BM_BareSnapshotCopy(benchmark::State& state)
{
    const MixerDescription d = LargeMixer();
    const std::vector<float>& s = d.snapshots[0].values;
    const std::vector<float>& e = d.snapshots[1].values;
    std::vector<float> current(s.size()), previous(s.size(), -1.0f);
    float t = 0.0f;
    for (auto _ : state)
    {
        t = std::min(1.0f, t + 1e-9f);
        for (size_t p = 0; p < s.size(); ++p)
            current[p] = s[p] + (e[p] - s[p]) * t;
        std::copy(current.begin(), current.end(), previous.begin());
        benchmark::DoNotOptimize(previous.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareSnapshotCopy)->Unit(benchmark::kMicrosecond);

// A channel of a constant level, into `group` (the kit's master without one).
FMOD::Channel* PlayLevel(FMOD::System* kit, FMOD::ChannelGroup* group, float& level)
{
    FMOD_DSP_DESCRIPTION description = {};
    description.read = [](FMOD_DSP_STATE* s, float*, float* out, unsigned frames, int, int channels) {
        void* data = nullptr;
        s->instance->getUserData(&data);
        std::fill(out, out + size_t(frames) * size_t(channels), *static_cast<float*>(data));
        return FMOD_OK;
    };
    FMOD::DSP* dsp = nullptr;
    kit->createDSP(&description, &dsp);
    dsp->setUserData(&level);
    FMOD::Channel* channel = nullptr;
    kit->playDSP(FMOD_CHANNEL_FREE, dsp, false, &channel);
    if (group != nullptr)
        channel->setChannelGroup(group);
    return channel;
}

// Master, A and B; A sends into B's Receive; a pass-through with a wet level on the master.
MixerDescription RenderMixer()
{
    MixerDescription d;
    d.groups = {{"Master", -1, 0}, {"A", 0, 1}, {"B", 0, 2}};
    MixerDescription::Effect send, receive, wet;
    send.type = kEffectSend, send.group = 1, send.sendTarget = 1, send.wetLevel = 3;
    receive.type = kEffectReceive, receive.group = 2;
    wet.type = -1, wet.group = 0, wet.wetLevel = 4;
    d.effects = {send, receive, wet};
    d.sideChainBuffers = 2;
    d.snapshots = {{"Snapshot", {0, -3, -3, 0, -6}}};
    return d;
}

void BM_RenderThroughMixer(benchmark::State& state)
{
    Mixer mixer(RenderMixer());
    float level = 0.25f;
    FMOD::Channel* channel = PlayLevel(mixer.fixture.Kit(), mixer.memory->channelGroups[1], level);
    std::vector<float> out(2048);
    for (auto _ : state)
    {
        mixer.fixture.Kit()->render(1024, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    channel->stop();
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_RenderThroughMixer);

void BM_RenderWithoutMixer(benchmark::State& state)
{
    AudioManagerFixture fixture;
    fixture.Start();
    float level = 0.25f;
    FMOD::Channel* channel = PlayLevel(fixture.Kit(), fixture.audio->GetChannelGroup_FX_UseVolume(), level);
    std::vector<float> out(2048);
    for (auto _ : state)
    {
        fixture.Kit()->render(1024, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    channel->stop();
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_RenderWithoutMixer);
} // namespace
