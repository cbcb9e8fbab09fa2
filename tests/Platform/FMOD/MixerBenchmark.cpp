// The software mixer: 32 real voices, 48 kHz stereo, 1024-frame blocks, three DSP units on each of
// the four groups the voices play in, rendered on the benchmark's thread (the manual mixer thread),
// reported as times real time; against a bare loop that sums 32 buffers of the same length into
// one.

#include "tests/Shared/AudioKitTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr unsigned kBlock = 1024;

FMOD_RESULT Gain(FMOD_DSP_STATE*, float* in, float* out, unsigned length, int inChannels, int)
{
    for (unsigned i = 0; i < length * unsigned(inChannels); ++i)
        out[i] = in[i] * 0.9f;
    return FMOD_OK;
}

void BM_Mixer32Voices(benchmark::State& state)
{
    ManualKit kit(32, 512);
    FMOD::Sound* tone = kit.Bank({MakeTone(440.0f, 0.25f, 48000)}, 0, FMOD_LOOP_NORMAL);
    std::vector<FMOD::ChannelGroup*> groups(4);
    for (FMOD::ChannelGroup*& group : groups)
    {
        kit.system->createChannelGroup("G", &group);
        for (int d = 0; d < 3; ++d)
        {
            FMOD_DSP_DESCRIPTION description = {};
            description.read = &Gain;
            FMOD::DSP* dsp = nullptr;
            kit.system->createDSP(&description, &dsp);
            group->addDSP(dsp, nullptr);
        }
    }
    for (int v = 0; v < 32; ++v)
    {
        FMOD::Channel* channel = nullptr;
        kit.system->playSound(FMOD_CHANNEL_FREE, tone, false, &channel);
        channel->setChannelGroup(groups[size_t(v % 4)]);
        channel->setFrequency(48000.0f * (1.0f + 0.01f * float(v))); // resampled
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        kit.system->render(kBlock, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(kBlock) / 48000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mixer32Voices);

void BM_Sum32Buffers(benchmark::State& state)
{
    std::vector<std::vector<float>> buffers(32, MakeTone(440.0f, 0.25f, int(kBlock) * 2).samples);
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const std::vector<float>& buffer : buffers)
            for (size_t i = 0; i < out.size(); ++i)
                out[i] += buffer[i];
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Sum32Buffers);
}

