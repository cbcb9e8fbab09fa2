#pragma once
// Curve evaluation of the motion modules' loops: one mode per loop, and the general form that
// looks at the curve's state for each value.

#include "Runtime/ParticleSystem/ParticleSystemCurves.h"

inline bool UsesMinCurveState(short state)
{
    return state == kMMCTwoCurves || state == kMMCTwoConstants;
}

// Mode 3 blends with the minimum curve only in the two-curves state; a two-constants curve
// evaluated there yields scalar x its maximum curve.
template <ParticleSystemCurveEvalMode Mode>
inline float EvaluateInMode(const MinMaxCurve& curve, float t, float r)
{
    if constexpr (Mode == kEMScalar)
        return curve.scalar;
    else if constexpr (Mode == kEMOptimized)
        return curve.polyCurves.max.Evaluate(t);
    else if constexpr (Mode == kEMOptimizedMinMax)
        return (1.0f - r) * curve.polyCurves.min.Evaluate(t) + r * curve.polyCurves.max.Evaluate(t);
    else
    {
        const float hi = curve.scalar * curve.editorCurves.max.Evaluate(t);
        if (curve.minMaxState != kMMCTwoCurves)
            return hi;
        return r * hi + (1.0f - r) * curve.scalar * curve.editorCurves.min.Evaluate(t);
    }
}

inline float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

// The per-value evaluation by state.
inline float EvaluateGeneral(const MinMaxCurve& curve, float t, float r)
{
    if (curve.minMaxState == kMMCTwoConstants)
        return (1.0f - r) * curve.scalar * FirstKeyValue(curve.editorCurves.min) +
               r * curve.scalar * FirstKeyValue(curve.editorCurves.max);
    if (curve.minMaxState == kMMCScalar)
        return curve.scalar;
    if (curve.isOptimized)
        return (1.0f - r) * curve.polyCurves.min.Evaluate(t) + r * curve.polyCurves.max.Evaluate(t);
    return EvaluateInMode<kEMSlow>(curve, t, r);
}

