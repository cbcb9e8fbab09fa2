// The mixer's internal effects over 1024-frame stereo blocks (ns per stereo frame from the items
// counter): Duck Volume, the fader with gain, meters and suspend monitor, and a Send into a Receive,
// each against a bare gain loop over the same buffers.
#include "Runtime/Audio/AudioMixerEffects.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr unsigned kFrames = 1024;
constexpr size_t kSamples = kFrames * 2;

struct Buffers
{
    std::vector<float> in = std::vector<float>(kSamples), out = std::vector<float>(kSamples),
                       sideChain = std::vector<float>(kSamples);
    Buffers()
    {
        for (size_t i = 0; i < kSamples; ++i)
            in[i] = float(i % 97) / 97.0f - 0.5f, sideChain[i] = float(i % 31) / 31.0f;
    }
};

void BM_BareGain(benchmark::State& state)
{
    Buffers b;
    float gain = 0.7f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < kSamples; ++i)
            b.out[i] = b.in[i] * gain;
        benchmark::DoNotOptimize(b.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_BareGain);

void BM_DuckVolume(benchmark::State& state)
{
    Buffers b;
    AudioMixerDuckData data = {};
    KorvoAudioEffectState s = {};
    s.samplerate = 48000;
    s.effectdata = &data;
    s.sidechainbuffer = b.sideChain.data();
    const float parameters[] = {-10, 2, 0.1f, 0.3f, 0, 10, 1};
    for (int i = 0; i < 7; ++i)
        AudioMixerDuckingSetParameterCallback(&s, i, parameters[i]);
    for (auto _ : state)
    {
        AudioMixerDuckingProcessCallback(&s, b.in.data(), b.out.data(), kFrames, 2, 2);
        benchmark::DoNotOptimize(b.out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_DuckVolume);

void BM_Fader(benchmark::State& state)
{
    Buffers b;
    ChannelGroupData data = {};
    SetupChannelGroupData(data, 48000);
    data.flags = ChannelGroupData::kApplyGain | ChannelGroupData::kMetering | ChannelGroupData::kSuspendMonitoring;
    data.currentGain = data.targetGain = 0.7f;
    KorvoAudioEffectState s = {};
    s.effectdata = &data;
    for (auto _ : state)
    {
        AudioMixerFaderProcessCallback(&s, b.in.data(), b.out.data(), kFrames, 2, 2);
        benchmark::DoNotOptimize(b.out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_Fader);

void BM_SendReceive(benchmark::State& state)
{
    Buffers b;
    AudioMixerEffectMemory send = {};
    send.wetGain = 0.7f;
    KorvoAudioEffectState sendState = {}, receiveState = {};
    sendState.effectdata = &send;
    sendState.sidechainbuffer = receiveState.sidechainbuffer = b.sideChain.data();
    std::vector<float> received(kSamples);
    for (auto _ : state)
    {
        AudioMixerSendProcessCallback(&sendState, b.in.data(), b.out.data(), kFrames, 2, 2);
        AudioMixerReceiveProcessCallback(&receiveState, b.in.data(), received.data(), kFrames, 2, 2);
        std::memset(b.sideChain.data(), 0, kSamples * sizeof(float)); // as the wrapper clears it
        benchmark::DoNotOptimize(received.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_SendReceive);
} // namespace
