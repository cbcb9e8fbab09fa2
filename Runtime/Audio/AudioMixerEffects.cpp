#include "Runtime/Audio/AudioMixerEffects.h"

#include "Runtime/Audio/AudioManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr float kDenormal = 1e-16f;

KorvoAudioParameterDefinition s_DuckParameters[kDuckParameterCount] = {
    {"Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f, -10.0f, 1.0f, 1.0f},
    {"Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f},
    {"Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f, 1.0f, 3.0f},
    {"Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f, 1.0f, 3.0f},
    {"Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f},
    {"Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f},
    {"Sidechain Mix", "%",
     "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 0.0f, 1.0f,
     1.0f, 100.0f, 1.0f},
};

KorvoAudioEffectDefinition MakeDefinition(const char* name, uint64_t flags)
{
    KorvoAudioEffectDefinition d = {};
    d.structsize = sizeof(KorvoAudioEffectDefinition);
    d.paramstructsize = sizeof(KorvoAudioParameterDefinition);
    d.flags = flags;
    std::strncpy(d.name, name, sizeof(d.name) - 1);
    return d;
}

void Copy(const float* in, float* out, size_t count)
{
    if (in != out)
        std::memmove(out, in, count * sizeof(float));
}

// The attack or release coefficient: 1 - 0.01^(1 / (time x rate x channels)), 1 when that is 0.
float DetectorCoefficient(float seconds, float rate, int channels)
{
    const float samples = seconds * rate * float(channels);
    return samples > 0.0f ? 1.0f - std::pow(0.01f, 1.0f / samples) : 1.0f;
}
} // namespace

void SetupChannelGroupData(ChannelGroupData& data, int sampleRate)
{
    const float rate = float(sampleRate);
    data.meterA = AudioMeasurement_GetTimeConstant(0.99f, 0.3f * rate);
    data.meterB = 1.0f - AudioMeasurement_GetTimeConstant(0.9f, 1.7f * rate);
    data.holdDecay = sampleRate > 0 ? AudioMixerFastPow10(-0.5f / rate) : 1.0f;
    data.holdTime = 2 * sampleRate;
}

int AudioMixerFaderProcessCallback(KorvoAudioEffectState* state, float* in, float* out, unsigned frames,
                                   int inChannels, int outChannels)
{
    const int channels = std::max(std::min(inChannels, outChannels), 0);
    const size_t count = size_t(frames) * size_t(channels);
    ChannelGroupData* data = state != nullptr ? static_cast<ChannelGroupData*>(state->effectdata) : nullptr;
    if (data == nullptr)
    {
        Copy(in, out, count);
        return 0;
    }
    const float target = data->targetGain;
    if ((data->flags & ChannelGroupData::kApplyGain) != 0 && std::fabs(target - 1.0f) >= 0.001f)
    {
        const float step = frames > 0 ? (target - data->currentGain) / float(frames) : 0.0f;
        float gain = data->currentGain;
        for (unsigned f = 0; f < frames; ++f, gain += step)
            for (int c = 0; c < channels; ++c)
                out[size_t(f) * channels + c] = in[size_t(f) * channels + c] * gain;
    }
    else
        Copy(in, out, count);
    // The next change ramps from where this block ended.
    data->currentGain = target;

    if ((data->flags & ChannelGroupData::kMetering) != 0)
    {
        const float a = data->meterA, b = data->meterB, decay = data->holdDecay;
        const int metered = std::min(channels, ChannelGroupData::kMaxChannels);
        float maxPeak = 0, maxPeakHold = 0, maxMeanSquare = 0, maxMeanSquareHold = 0;
        for (int c = 0; c < metered; ++c)
        {
            ChannelGroupData::ChannelMeter& m = data->channels[c];
            for (unsigned f = 0; f < frames; ++f)
            {
                const float x = out[size_t(f) * channels + c];
                m.meanSquare += (x * x - m.meanSquare) * a + kDenormal;
                const float magnitude = std::fabs(x);
                m.peak = magnitude >= m.peak ? magnitude : m.peak * b + kDenormal;
                auto hold = [&](float value, float& held, int32_t& counter) {
                    if (value > held)
                        held = value, counter = data->holdTime;
                    else if (counter > 0)
                        --counter;
                    else
                        held = held * decay + kDenormal;
                };
                hold(m.peak, m.peakHold, m.peakHoldCounter);
                hold(m.meanSquare, m.meanSquareHold, m.meanSquareHoldCounter);
            }
            maxPeak = std::max(maxPeak, m.peak);
            maxPeakHold = std::max(maxPeakHold, m.peakHold);
            maxMeanSquare = std::max(maxMeanSquare, m.meanSquare);
            maxMeanSquareHold = std::max(maxMeanSquareHold, m.meanSquareHold);
        }
        data->maxPeak = maxPeak, data->maxPeakHold = maxPeakHold;
        data->maxMeanSquare = maxMeanSquare, data->maxMeanSquareHold = maxMeanSquareHold;
    }

    if ((data->flags & ChannelGroupData::kSuspendMonitoring) != 0)
    {
        float level = data->suspendLevel;
        for (unsigned f = 0; f < frames; ++f)
        {
            float m = 0.0f;
            for (int c = 0; c < channels; ++c)
                m = std::max(m, std::fabs(out[size_t(f) * channels + c]));
            level += (m * m - level) * data->meterA + kDenormal;
        }
        data->suspendLevel = std::isfinite(level) ? level : 0.0f;
        data->suspendCountdown = std::max(data->suspendCountdown - int32_t(frames), 0);
    }
    return 0;
}

int AudioMixerDuckingCreateCallback(KorvoAudioEffectState* state)
{
    auto* data = new AudioMixerDuckData();
    std::memset(data, 0, sizeof(*data));
    state->effectdata = data;
    return 0;
}

int AudioMixerDuckingDestroyCallback(KorvoAudioEffectState* state)
{
    delete static_cast<AudioMixerDuckData*>(state->effectdata);
    state->effectdata = nullptr;
    return 0;
}

int AudioMixerDuckingSetParameterCallback(KorvoAudioEffectState* state, int index, float value)
{
    auto* data = static_cast<AudioMixerDuckData*>(state->effectdata);
    if (data != nullptr && index >= 0 && index < kDuckParameterCount)
        data->parameters[index] = value;
    return 0;
}

int AudioMixerDuckingGetFloatBufferCallback(KorvoAudioEffectState* state, const char*, float* buffer, int count)
{
    const auto* data = static_cast<const AudioMixerDuckData*>(state->effectdata);
    if (data == nullptr || buffer == nullptr)
        return 0;
    const float values[2] = {10.0f * std::log10(data->level), 20.0f * std::log10(data->gain)};
    std::copy(values, values + std::clamp(count, 0, 2), buffer);
    return 0;
}

int AudioMixerDuckingProcessCallback(KorvoAudioEffectState* state, float* in, float* out, unsigned frames,
                                     int inChannels, int outChannels)
{
    const int channels = std::max(std::min(inChannels, outChannels), 0);
    const size_t count = size_t(frames) * size_t(channels);
    auto* data = static_cast<AudioMixerDuckData*>(state->effectdata);
    if (data == nullptr)
    {
        Copy(in, out, count);
        return 0;
    }
    const float* p = data->parameters;
    const float rate = float(state->samplerate);
    const float attack = DetectorCoefficient(p[kDuckAttackTime], rate, channels);
    const float release = DetectorCoefficient(p[kDuckReleaseTime], rate, channels);
    const float makeUp = std::pow(10.0f, p[kDuckMakeUpGain] / 20.0f);
    const float threshold = std::pow(10.0f, -p[kDuckThreshold] / 10.0f);
    const float slope = (1.0f / p[kDuckRatio] - 1.0f) * 0.5f;
    const float knee = p[kDuckKnee] != 0.0f ? p[kDuckKnee] : 1.0f;
    const float kneeCoefficient = slope * 0.025f / knee;
    const float kneeLow = std::pow(10.0f, -p[kDuckKnee] / 10.0f), kneeHigh = std::pow(10.0f, p[kDuckKnee] / 10.0f);
    const float mix = p[kDuckSidechainMix];
    const float* sideChain = state->sidechainbuffer;
    float level = std::isfinite(data->level) ? data->level : 0.0f;
    float gain = data->gain;
    for (size_t i = 0; i < count; ++i)
    {
        const float x = in[i];
        const float c = sideChain != nullptr ? sideChain[i] : 0.0f;
        const float d = x + (c - x) * mix;
        const float power = d * d + 1e-11f;
        level += (power - level) * (power > level ? attack : release) + kDenormal;
        // A non-finite sample must not hold the detector for good.
        if (!std::isfinite(level))
            level = 0.0f;
        const float r = level * threshold;
        if (r < kneeLow)
            gain = makeUp;
        else if (r < kneeHigh)
        {
            const float over = 10.0f * std::log10(r) + p[kDuckKnee];
            gain = makeUp * std::pow(10.0f, kneeCoefficient * over * over);
        }
        else
            gain = makeUp * std::pow(r, slope);
        out[i] = x * gain;
    }
    data->level = level;
    data->gain = gain;
    return 0;
}

int AudioMixerSendProcessCallback(KorvoAudioEffectState* state, float* in, float* out, unsigned frames,
                                  int inChannels, int outChannels)
{
    const int channels = std::max(std::min(inChannels, outChannels), 0);
    const size_t count = size_t(frames) * size_t(channels);
    Copy(in, out, count);
    auto* effect = static_cast<AudioMixerEffectMemory*>(state->effectdata);
    float* sideChain = state->sidechainbuffer;
    if (effect == nullptr || sideChain == nullptr || count == 0)
        return 0;
    const float target = effect->wetGain;
    const float step = (target - effect->sendGain) / float(count);
    float gain = effect->sendGain;
    for (size_t i = 0; i < count; ++i, gain += step)
        sideChain[i] += out[i] * gain;
    effect->sendGain = target;
    return 0;
}

int AudioMixerReceiveProcessCallback(KorvoAudioEffectState* state, float* in, float* out, unsigned frames,
                                     int inChannels, int outChannels)
{
    const int channels = std::max(std::min(inChannels, outChannels), 0);
    const size_t count = size_t(frames) * size_t(channels);
    Copy(in, out, count);
    if (const float* sideChain = state->sidechainbuffer)
        for (size_t i = 0; i < count; ++i)
            out[i] += sideChain[i];
    return 0;
}

const KorvoAudioEffectDefinition& GetAudioMixerVUFaderDefinition()
{
    static const KorvoAudioEffectDefinition s_Definition = [] {
        KorvoAudioEffectDefinition d = MakeDefinition("VUFader", 0);
        d.process = &AudioMixerFaderProcessCallback;
        return d;
    }();
    return s_Definition;
}

const KorvoAudioEffectDefinition& GetAudioMixerEmbeddedFaderDefinition()
{
    static const KorvoAudioEffectDefinition s_Definition = [] {
        KorvoAudioEffectDefinition d = MakeDefinition("EmbeddedFader", 0);
        d.process = &AudioMixerFaderProcessCallback;
        return d;
    }();
    return s_Definition;
}

const KorvoAudioEffectDefinition& GetAudioMixerDuckVolumeDefinition()
{
    static const KorvoAudioEffectDefinition s_Definition = [] {
        KorvoAudioEffectDefinition d = MakeDefinition("Duck Volume", kKorvoAudioEffectFlag_IsSideChainTarget);
        d.numparameters = kDuckParameterCount;
        d.paramdefs = s_DuckParameters;
        d.create = &AudioMixerDuckingCreateCallback;
        d.release = &AudioMixerDuckingDestroyCallback;
        d.process = &AudioMixerDuckingProcessCallback;
        d.setfloatparameter = &AudioMixerDuckingSetParameterCallback;
        d.getfloatbuffer = &AudioMixerDuckingGetFloatBufferCallback;
        return d;
    }();
    return s_Definition;
}

const KorvoAudioEffectDefinition& GetAudioMixerSendDefinition()
{
    static const KorvoAudioEffectDefinition s_Definition = [] {
        KorvoAudioEffectDefinition d = MakeDefinition("Send", 0);
        d.process = &AudioMixerSendProcessCallback;
        return d;
    }();
    return s_Definition;
}

const KorvoAudioEffectDefinition& GetAudioMixerReceiveDefinition()
{
    static const KorvoAudioEffectDefinition s_Definition = [] {
        KorvoAudioEffectDefinition d = MakeDefinition("Receive", kKorvoAudioEffectFlag_IsSideChainTarget);
        d.process = &AudioMixerReceiveProcessCallback;
        return d;
    }();
    return s_Definition;
}
