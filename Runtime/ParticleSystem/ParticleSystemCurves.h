#pragma once
// MinMaxCurve: a module setting that is a constant, a curve over normalised age, or a random pick
// between two curves or two constants; its four evaluation modes and the per-particle random pick.

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"

#include <cstdint>

enum MinMaxCurveState
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3,
};

enum ParticleSystemCurveEvalMode
{
    kEMScalar = 0,
    kEMOptimized = 1,
    kEMOptimizedMinMax = 2,
    kEMSlow = 3,
};

// The pick of xorshift128 seeded with seed + offset, taken in one step: 23 bits.
inline uint32_t RandomBits23(uint32_t seed, uint32_t offset)
{
    const uint32_t s = seed + offset;
    const uint32_t w = s * 1790253981u + 1900727103u;
    const uint32_t t = s ^ (s << 11);
    return (w ^ (w >> 19) ^ t ^ (t >> 8)) & 0x7FFFFFu;
}
inline float GenerateRandom(uint32_t seed, uint32_t offset)
{
    return float(RandomBits23(seed, offset)) * (1.0f / 8388607.0f);
}
inline uint8_t GenerateRandomByte(uint32_t seed, uint32_t offset)
{
    return uint8_t(RandomBits23(seed, offset) >> 15);
}

// A process-wide counter from 4919: each call returns the next value (4920 first).
uint32_t GetGlobalRandomSeed();
// Tests only: the next call returns 4920 again.
void ResetGlobalRandomSeedForTests();

struct MinMaxOptimizedPolyCurves
{
    OptimizedPolynomialCurve max;
    OptimizedPolynomialCurve min;

    void Integrate() { max.Integrate(); min.Integrate(); }
    void DoubleIntegrate() { max.DoubleIntegrate(); min.DoubleIntegrate(); }
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
};

struct MinMaxPolyCurves
{
    PolynomialCurve max;
    PolynomialCurve min;

    void Integrate() { max.Integrate(); min.Integrate(); }
    void DoubleIntegrate() { max.DoubleIntegrate(); min.DoubleIntegrate(); }
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
};

struct MinMaxAnimationCurves
{
    AnimationCurve max;
    AnimationCurve min;
};

bool BuildCurves(MinMaxOptimizedPolyCurves& polyCurves, const MinMaxAnimationCurves& curves, float scalar, short state);
bool BuildCurves(MinMaxPolyCurves& polyCurves, const MinMaxAnimationCurves& curves, float scalar, short state);
bool CurvesSupportProcedural(const MinMaxAnimationCurves& curves, short state);

// Two keys (0, v) and (1, v); the optimized curve is built from them with scale 1.
void SetPolynomialCurveToValue(AnimationCurve& curve, OptimizedPolynomialCurve& optimized, float v);

// (scale, offset) mapping range.x to 0 and range.y to 1.
Vector2f CalculateInverseLerpOffsetScale(const Vector2f& range);

class MinMaxCurve
{
public:
    MinMaxCurve();

    // Rebuilds the optimized curves from the animation curves, the scalar and the state.
    void RebuildOptimized() { isOptimized = BuildCurves(polyCurves, editorCurves, scalar, minMaxState); }

    float GetScalar() const { return scalar; }
    void SetScalar(float value) { scalar = value; RebuildOptimized(); }
    short GetState() const { return minMaxState; }
    void SetState(short state) { minMaxState = state; RebuildOptimized(); }
    bool IsOptimized() const { return isOptimized; }
    AnimationCurve& GetMax() { return editorCurves.max; }
    AnimationCurve& GetMin() { return editorCurves.min; }
    const AnimationCurve& GetMax() const { return editorCurves.max; }
    const AnimationCurve& GetMin() const { return editorCurves.min; }
    const MinMaxAnimationCurves& GetCurves() const { return editorCurves; }
    const MinMaxOptimizedPolyCurves& GetPolyCurves() const { return polyCurves; }

    ParticleSystemCurveEvalMode GetEvalMode() const
    {
        if (minMaxState == kMMCScalar)
            return kEMScalar;
        if (!isOptimized)
            return kEMSlow;
        return minMaxState == kMMCCurve ? kEMOptimized : kEMOptimizedMinMax;
    }

    Vector2f FindMinMax() const;
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;

    static const char* GetTypeString() { return "MinMaxCurve"; }
    static constexpr bool kMightContainPPtr = false;
    // "scalar", "maxCurve", "minCurve", "minMaxState", then alignment; reading rebuilds the
    // optimized curves.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxOptimizedPolyCurves polyCurves;
    float scalar;
    int16_t minMaxState;
    bool isOptimized;
    MinMaxAnimationCurves editorCurves;
};

template <class TransferFunction>
void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar, "scalar");
    transfer.Transfer(editorCurves.max, "maxCurve");
    transfer.Transfer(editorCurves.min, "minCurve");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        RebuildOptimized();
}

// The value of one particle at normalised age t with random pick r, specialised per mode.
template <ParticleSystemCurveEvalMode Mode>
inline float Evaluate(const MinMaxCurve& curve, float t, float r)
{
    if constexpr (Mode == kEMScalar)
        return curve.scalar;
    else if constexpr (Mode == kEMOptimized)
        return curve.polyCurves.max.Evaluate(t);
    else if constexpr (Mode == kEMOptimizedMinMax)
    {
        const float lo = curve.polyCurves.min.Evaluate(t);
        const float hi = curve.polyCurves.max.Evaluate(t);
        return lo + (hi - lo) * r;
    }
    else
    {
        const float hi = curve.editorCurves.max.Evaluate(t) * curve.scalar;
        if (curve.minMaxState != kMMCTwoCurves && curve.minMaxState != kMMCTwoConstants)
            return hi;
        const float lo = curve.editorCurves.min.Evaluate(t) * curve.scalar;
        return lo + (hi - lo) * r;
    }
}

// Chooses the mode, for callers outside a per-particle loop.
float Evaluate(const MinMaxCurve& curve, float t, float r = 1.0f);
