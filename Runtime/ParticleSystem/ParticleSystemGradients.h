#pragma once
// MinMaxGradient: a colour that is a constant, a gradient, or a random pick between two colours or
// two gradients; its evaluation modes.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"

#include <cstdint>

enum MinMaxGradientState
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGRandomBetweenTwoColors = 2,
    kMMGRandomBetweenTwoGradients = 3,
};

enum MinMaxGradientEvalMode
{
    kGEMGradient = 0,
    kGEMGradientMinMax = 1,
    kGEMSlow = 2,
};

// min + ((max - min) * w) / 256 per channel, rounded down.
inline ColorRGBA32 LerpColorByte(const ColorRGBA32& lo, const ColorRGBA32& hi, uint8_t w)
{
    ColorRGBA32 c;
    for (int i = 0; i < 4; ++i)
        c[i] = uint8_t(int(lo[i]) + ((int(hi[i]) - int(lo[i])) * int(w) >> 8));
    return c;
}

struct MinMaxGradient;

struct OptimizedMinMaxGradient
{
    OptimizedGradient max;
    OptimizedGradient min;
};

struct MinMaxGradient
{
    MinMaxGradient() : minColor(255, 255, 255, 255), maxColor(255, 255, 255, 255), minMaxState(kMMGColor) {}

    MinMaxGradientEvalMode GetEvalMode() const
    {
        if (minMaxState == kMMGGradient)
            return kGEMGradient;
        if (minMaxState == kMMGRandomBetweenTwoGradients)
            return kGEMGradientMinMax;
        return kGEMSlow;
    }
    // The maximum gradient, and in mode 3 the minimum one.
    void InitializeOptimized(OptimizedMinMaxGradient& optimized) const
    {
        maxGradient.InitializeOptimized(optimized.max);
        if (minMaxState == kMMGRandomBetweenTwoGradients)
            minGradient.InitializeOptimized(optimized.min);
    }

    static const char* GetTypeString() { return "MinMaxGradient"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }

    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    int16_t minMaxState;
};

// General evaluation at normalised time t with random byte w. An unknown state gives maxColor.
inline ColorRGBA32 Evaluate(const MinMaxGradient& gradient, float t, uint8_t w)
{
    switch (gradient.minMaxState)
    {
        case kMMGGradient: return gradient.maxGradient.Evaluate(GradientTime(t));
        case kMMGRandomBetweenTwoColors: return LerpColorByte(gradient.minColor, gradient.maxColor, w);
        case kMMGRandomBetweenTwoGradients:
        {
            const uint16_t time = GradientTime(t);
            return LerpColorByte(gradient.minGradient.Evaluate(time), gradient.maxGradient.Evaluate(time), w);
        }
        default: return gradient.maxColor;
    }
}

// Per-particle evaluation, specialised per mode.
template <MinMaxGradientEvalMode Mode>
inline ColorRGBA32 Evaluate(const MinMaxGradient& gradient, const OptimizedMinMaxGradient& optimized, float t,
                            uint8_t w)
{
    if constexpr (Mode == kGEMGradient)
        return optimized.max.Evaluate(GradientTime(t));
    else if constexpr (Mode == kGEMGradientMinMax)
    {
        const uint16_t time = GradientTime(t);
        return LerpColorByte(optimized.min.Evaluate(time), optimized.max.Evaluate(time), w);
    }
    else
        return Evaluate(gradient, t, w);
}
