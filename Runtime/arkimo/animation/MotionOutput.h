#pragma once
// The root motion of one evaluation step and the whole-body values that travel with it, with their
// blend, copy and layer rules. Groups of fields are selected by the root and human flags and the
// human mask; m_DeltaTime and m_PrevMotionX belong to no group and are never blended or copied.

#include "Runtime/arkimo/human/HumanPose.h"
#include "Runtime/arkimo/math/Xform.h"

namespace arkimo
{
namespace animation
{
struct MotionOutput
{
    float m_DeltaTime = 0.0f;
    math::float4 m_Velocity = math::float4(0.0f);
    math::float4 m_AngularVelocity = math::float4(0.0f);
    math::trsX m_PrevMotionX;
    math::trsX m_MotionX;
    math::trsX m_MotionStartX;
    math::trsX m_MotionStopX;
    math::trsX m_PrevRootX;
    math::trsX m_PrevLeftFootX;
    math::trsX m_PrevRightFootX;
    math::trsX m_TargetX;
    float m_GravityWeight = 0.0f;
    float m_MotionXZWeight = 0.0f;
    float m_LeftFootLinearSpeed = 0.0f;
    float m_LeftFootAngularSpeed = 0.0f;
    float m_RightFootLinearSpeed = 0.0f;
    float m_RightFootAngularSpeed = 0.0f;
};

void MotionOutputClear(MotionOutput* out);
void MotionOutputCopy(MotionOutput* out, const MotionOutput* in, bool root, bool human, const human::HumanPoseMask& mask);
// Accumulation: Begin, one Node per weighted input, End with the sum of the weights. Velocities and
// translations are not divided by the sum; the missing weight (1 − sum, clamped) is added as the
// identity to every selected rotation.
void MotionOutputBlendBegin(MotionOutput* out, bool root, bool human);
void MotionOutputBlendNode(MotionOutput* out, const MotionOutput* in, float weight, bool root, bool human,
                           const human::HumanPoseMask& mask);
void MotionOutputBlendEnd(MotionOutput* out, bool root, bool human, const human::HumanPoseMask& mask,
                          const float& weightSum);
// Lays in over out: a copy at weight ≥ 1 (or NaN), else a weighted blend; foot speeds take the maximum.
void MotionAddOverrideLayer(MotionOutput* out, const MotionOutput* in, float weight, bool root, bool human,
                            const human::HumanPoseMask& mask);

// The delta of the whole step. The setters need m_DeltaTime set first.
math::float4 MotionOutputGetDeltaPosition(const MotionOutput* out);
math::float4 MotionOutputGetDeltaRotation(const MotionOutput* out);
math::trsX MotionOutputGetDeltaTransform(const MotionOutput* out);
void MotionOutputSetDeltaPosition(MotionOutput* out, const math::float4& p);
void MotionOutputSetDeltaRotation(MotionOutput* out, const math::float4& q);
void MotionOutputSetDeltaTransform(MotionOutput* out, const math::trsX& x);
}
}
