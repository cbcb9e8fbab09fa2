#pragma once
// Filter components: each wraps one kit DSP of a built-in kit type, bypassed while the component is
// disabled. Kit type 0x10000 makes none. The low-pass keeps what the source and listener call: the
// cutoff from the first key of its level curve, and the cutoff pushed to the DSP.

#include "Runtime/Math/AnimationCurve.h"

#include "Platform/FMOD/fmod.hpp"

#include <cstdint>

class AudioFilter
{
public:
    static constexpr int32_t kNoKitDSP = 0x10000;

    explicit AudioFilter(int32_t kitType) : m_Type(kitType) {}
    virtual ~AudioFilter() { Cleanup(); }
    AudioFilter(const AudioFilter&) = delete;
    AudioFilter& operator=(const AudioFilter&) = delete;

    // Creates the DSP unless audio is disabled, it exists or the type is none.
    void Init();
    // Creates it on first use.
    FMOD::DSP* GetDSP();
    void Cleanup();

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    int32_t GetKitType() const { return m_Type; }

protected:
    FMOD::DSP* m_DSP = nullptr;

private:
    int32_t m_Type;
    bool m_Enabled = true;
};

class AudioLowPassFilter : public AudioFilter
{
public:
    AudioLowPassFilter() : AudioFilter(FMOD_DSP_TYPE_LOWPASS) {}

    // Kit parameter 0 (the cutoff), when the DSP exists.
    void SetCutoffFrequencyInternal(float hz);
    // From the first key v of the level curve: 10 Hz below 0, 22000 Hz above 1, else 10 + 21990 v.
    float GetCutoffFrequency() const;
    AnimationCurve& GetCustomLowpassLevelCurve() { return m_LowpassLevelCustomCurve; }

private:
    AnimationCurve m_LowpassLevelCustomCurve;
};
