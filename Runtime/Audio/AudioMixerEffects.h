#pragma once
// The mixer's internal effects, built as effects of the plug-in interface: the group fader with its
// meters and suspend monitor ("VUFader", "EmbeddedFader"), the ducking compressor "Duck Volume",
// and "Send" / "Receive", which move audio between groups through side-chain buffers. Callbacks run
// on the kit's mixer thread; the main thread writes targets, wet gains and parameters as whole words.

#include "Runtime/Audio/AudioEffectPlugin.h"

#include "Platform/FMOD/fmod.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

// 10^v by the mixer's fast base-2 power: x = v log2(10), clamped below at -127, and
// 2^x ~ 2^i (1 + 0.6822701 f + 0.3177299 f^2) with i = floor(x), f = x - i. Above, x stops at 126,
// where the result is still a finite float (stored levels far past any mix reach it).
inline float AudioMixerFastPow10(float v)
{
    float x = v * 3.32192809f;
    if (!(x >= -127.0f))
        x = -127.0f;
    else if (x > 126.0f)
        x = 126.0f;
    const float i = std::floor(x);
    const float f = x - i;
    const float m = 1.0f + 0.6822701f * f + 0.3177299f * f * f;
    // m 2^i as ldexp gives it: 2^i from its bits, exact in the normal range; at i = -127 the one
    // rounding into the subnormals is that of the last multiplication.
    const int e = int(i);
    if (e >= -126)
        return m * std::bit_cast<float>(uint32_t(e + 127) << 23);
    return m * 0x1p-126f * 0.5f;
}
// Amplitude of a level in dB; 0 at or below -80 dB.
inline float AudioMixerDBToGain(float dB) { return dB <= -80.0f ? 0.0f : AudioMixerFastPow10(dB * 0.05f); }
// Power of a level in dB.
inline float AudioMixerDBToPower(float dB) { return AudioMixerFastPow10(dB * 0.1f); }

// The effect data of a fader DSP.
struct ChannelGroupData
{
    enum : uint32_t
    {
        kApplyGain = 1u << 0,
        kMetering = 1u << 1,
        kSuspendMonitoring = 1u << 2,
    };
    static constexpr int kMaxChannels = 8;
    struct ChannelMeter
    {
        float peak, peakHold, meanSquare, meanSquareHold;
        int32_t peakHoldCounter, meanSquareHoldCounter;
    };

    float targetGain;
    float currentGain;
    float meterA;
    float meterB;
    float holdDecay;
    float suspendLevel; // smoothed power
    int32_t holdTime;   // samples
    uint32_t flags;
    int32_t suspendCountdown; // samples
    ChannelMeter channels[kMaxChannels];
    float maxPeak, maxPeakHold, maxMeanSquare, maxMeanSquareHold;
    uint32_t reserved[3];
};
static_assert(sizeof(ChannelGroupData) == 256, "the fader's data");

// The mixer's record of one effect (its DSP, the wet and dry connections, the wet gain the send
// ramps to and its current send gain, the side-chain buffer). Pointers widen it from 32 bytes.
struct AudioMixerEffectMemory
{
    FMOD::DSP* dsp;
    FMOD::DSPConnection* wetConnection;
    FMOD::DSPConnection* dryConnection;
    float wetGain;
    float sendGain;
    float* sideChainBuffer;
    uint32_t reserved[2];
};

// Duck Volume's parameters in table order.
enum AudioMixerDuckParameter
{
    kDuckThreshold,
    kDuckRatio,
    kDuckAttackTime,
    kDuckReleaseTime,
    kDuckMakeUpGain,
    kDuckKnee,
    kDuckSidechainMix,
    kDuckParameterCount
};
// Duck Volume's data (zeroed at creation).
struct AudioMixerDuckData
{
    float level; // detector, power
    float gain;  // current, linear
    float parameters[kDuckParameterCount];
    uint32_t reserved[7];
};
static_assert(sizeof(AudioMixerDuckData) == 64, "Duck Volume's data");

void SetupChannelGroupData(ChannelGroupData& data, int sampleRate);

int AudioMixerFaderProcessCallback(KorvoAudioEffectState* state, float* in, float* out, unsigned frames,
                                   int inChannels, int outChannels);
int AudioMixerDuckingCreateCallback(KorvoAudioEffectState* state);
int AudioMixerDuckingDestroyCallback(KorvoAudioEffectState* state);
int AudioMixerDuckingSetParameterCallback(KorvoAudioEffectState* state, int index, float value);
int AudioMixerDuckingGetFloatBufferCallback(KorvoAudioEffectState* state, const char* name, float* buffer, int count);
int AudioMixerDuckingProcessCallback(KorvoAudioEffectState* state, float* in, float* out, unsigned frames,
                                     int inChannels, int outChannels);
int AudioMixerSendProcessCallback(KorvoAudioEffectState* state, float* in, float* out, unsigned frames,
                                  int inChannels, int outChannels);
int AudioMixerReceiveProcessCallback(KorvoAudioEffectState* state, float* in, float* out, unsigned frames,
                                     int inChannels, int outChannels);

// The internal definitions: "VUFader", "EmbeddedFader", "Duck Volume" (side-chain target, the seven
// parameters), "Send" and "Receive" (side-chain target).
const KorvoAudioEffectDefinition& GetAudioMixerVUFaderDefinition();
const KorvoAudioEffectDefinition& GetAudioMixerEmbeddedFaderDefinition();
const KorvoAudioEffectDefinition& GetAudioMixerDuckVolumeDefinition();
const KorvoAudioEffectDefinition& GetAudioMixerSendDefinition();
const KorvoAudioEffectDefinition& GetAudioMixerReceiveDefinition();
