#include "Runtime/ParticleSystem/ParticleSystemCurves.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace
{
std::atomic<uint32_t> s_GlobalRandomSeed{4919};

Vector2f Join(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(std::min(a.x, b.x), std::max(a.y, b.y));
}

bool UsesMinCurve(short state)
{
    return state == kMMCTwoCurves || state == kMMCTwoConstants;
}

// The range of one curve; an empty curve is 0 everywhere.
Vector2f CurveRange(const AnimationCurve& curve)
{
    Vector2f range(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    if (curve.GetKeyCount() == 0)
        CalculateMinMax(range, 0.0f);
    CalculateCurveRangesValue(range, curve);
    return range;
}

Vector2f Scaled(const Vector2f& range, float scalar)
{
    const float a = range.x * scalar, b = range.y * scalar;
    return Vector2f(std::min(a, b), std::max(a, b));
}
} // namespace

uint32_t GetGlobalRandomSeed()
{
    return s_GlobalRandomSeed.fetch_add(1) + 1;
}

void ResetGlobalRandomSeedForTests()
{
    s_GlobalRandomSeed = 4919;
}

Vector2f MinMaxOptimizedPolyCurves::FindMinMaxIntegrated() const
{
    return Join(max.FindMinMaxIntegrated(), min.FindMinMaxIntegrated());
}
Vector2f MinMaxOptimizedPolyCurves::FindMinMaxDoubleIntegrated() const
{
    return Join(max.FindMinMaxDoubleIntegrated(), min.FindMinMaxDoubleIntegrated());
}
Vector2f MinMaxPolyCurves::FindMinMaxIntegrated() const
{
    return Join(max.FindMinMaxIntegrated(), min.FindMinMaxIntegrated());
}
Vector2f MinMaxPolyCurves::FindMinMaxDoubleIntegrated() const
{
    return Join(max.FindMinMaxDoubleIntegrated(), min.FindMinMaxDoubleIntegrated());
}

bool BuildCurves(MinMaxOptimizedPolyCurves& polyCurves, const MinMaxAnimationCurves& curves, float scalar, short state)
{
    if (!polyCurves.max.BuildOptimizedCurve(curves.max, scalar))
        return false;
    return polyCurves.min.BuildOptimizedCurve(UsesMinCurve(state) ? curves.min : curves.max, scalar);
}

bool BuildCurves(MinMaxPolyCurves& polyCurves, const MinMaxAnimationCurves& curves, float scalar, short state)
{
    polyCurves.max.BuildCurve(curves.max, scalar);
    polyCurves.min.BuildCurve(UsesMinCurve(state) ? curves.min : curves.max, scalar);
    return true;
}

bool CurvesSupportProcedural(const MinMaxAnimationCurves& curves, short state)
{
    if (!PolynomialCurve::IsValidCurve(curves.max))
        return false;
    return !UsesMinCurve(state) || PolynomialCurve::IsValidCurve(curves.min);
}

void SetPolynomialCurveToValue(AnimationCurve& curve, OptimizedPolynomialCurve& optimized, float v)
{
    AnimationCurve::KeyframeContainer keys(kMemParticles);
    keys.reserve(2); // one block, not a second grown from the first
    keys.push_back(AnimationCurve::Keyframe(0.0f, v));
    keys.push_back(AnimationCurve::Keyframe(1.0f, v));
    curve.Assign(std::move(keys));
    curve.StripInvalidKeys();
    curve.InvalidateCache();
    optimized.BuildOptimizedCurve(curve, 1.0f);
}

Vector2f CalculateInverseLerpOffsetScale(const Vector2f& range)
{
    const float scale = 1.0f / (range.y - range.x);
    return Vector2f(scale, -range.x * scale);
}

MinMaxCurve::MinMaxCurve() : scalar(1.0f), minMaxState(kMMCScalar), isOptimized(false)
{
    SetPolynomialCurveToValue(editorCurves.max, polyCurves.max, 1.0f);
    SetPolynomialCurveToValue(editorCurves.min, polyCurves.min, 0.0f);
    RebuildOptimized();
}

Vector2f MinMaxCurve::FindMinMax() const
{
    // A constant takes only its own value, whatever the stored curves hold.
    if (minMaxState == kMMCScalar)
        return Vector2f(scalar, scalar);
    Vector2f range = CurveRange(editorCurves.max);
    if (UsesMinCurve(minMaxState))
        range = Join(range, CurveRange(editorCurves.min));
    return Scaled(range, scalar);
}

Vector2f MinMaxCurve::FindMinMaxIntegrated() const
{
    if (isOptimized)
    {
        MinMaxOptimizedPolyCurves integrated = polyCurves;
        integrated.Integrate();
        return integrated.FindMinMaxIntegrated();
    }
    MinMaxPolyCurves integrated;
    BuildCurves(integrated, editorCurves, scalar, minMaxState);
    integrated.Integrate();
    return integrated.FindMinMaxIntegrated();
}

Vector2f MinMaxCurve::FindMinMaxDoubleIntegrated() const
{
    if (isOptimized)
    {
        MinMaxOptimizedPolyCurves integrated = polyCurves;
        integrated.DoubleIntegrate();
        return integrated.FindMinMaxDoubleIntegrated();
    }
    MinMaxPolyCurves integrated;
    BuildCurves(integrated, editorCurves, scalar, minMaxState);
    integrated.DoubleIntegrate();
    return integrated.FindMinMaxDoubleIntegrated();
}

float Evaluate(const MinMaxCurve& curve, float t, float r)
{
    switch (curve.GetEvalMode())
    {
        case kEMScalar: return Evaluate<kEMScalar>(curve, t, r);
        case kEMOptimized: return Evaluate<kEMOptimized>(curve, t, r);
        case kEMOptimizedMinMax: return Evaluate<kEMOptimizedMinMax>(curve, t, r);
        default: return Evaluate<kEMSlow>(curve, t, r);
    }
}
