#pragma once
// The curve of each evaluation mode the particle benchmarks run: three keys (optimized; two curves
// for mode 2) or four (general); the scalar state for mode 0.

#include "Runtime/ParticleSystem/ParticleSystemCurves.h"

inline MinMaxCurve CurveForMode(int mode)
{
    MinMaxCurve c;
    AnimationCurve::KeyframeContainer keys;
    keys.push_back(AnimationCurve::Keyframe(0.0f, 1.0f));
    keys.push_back(AnimationCurve::Keyframe(0.5f, 3.0f));
    keys.push_back(AnimationCurve::Keyframe(1.0f, 2.0f));
    if (mode == kEMSlow)
        keys.insert(keys.begin() + 2, 1, AnimationCurve::Keyframe(0.75f, 2.5f));
    c.GetMax().Assign(keys);
    c.SetState(mode == kEMScalar ? kMMCScalar : mode == kEMOptimizedMinMax ? kMMCTwoCurves : kMMCCurve);
    return c;
}
