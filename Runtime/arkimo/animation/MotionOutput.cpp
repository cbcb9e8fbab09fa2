#include "Runtime/arkimo/animation/MotionOutput.h"

#include "Runtime/arkimo/human/Human.h"

#include <algorithm>
#include <cmath>

namespace arkimo
{
namespace animation
{
using math::float4;
using math::trsX;

namespace
{
struct Groups
{
    bool motion, motionX, body, leftFoot, rightFoot, humanScalars;
};

Groups Select(bool root, bool human, const human::HumanPoseMask& mask)
{
    const bool rootBit = mask.test(human::kMaskRootIndex);
    return Groups{root || (human && rootBit),
                  root,
                  human && rootBit,
                  human && human::MaskHasLeftFootGoal(mask),
                  human && human::MaskHasRightFootGoal(mask),
                  human};
}

void MaxFootSpeeds(MotionOutput* out, const MotionOutput* in)
{
    out->m_LeftFootLinearSpeed = std::max(out->m_LeftFootLinearSpeed, in->m_LeftFootLinearSpeed);
    out->m_LeftFootAngularSpeed = std::max(out->m_LeftFootAngularSpeed, in->m_LeftFootAngularSpeed);
    out->m_RightFootLinearSpeed = std::max(out->m_RightFootLinearSpeed, in->m_RightFootLinearSpeed);
    out->m_RightFootAngularSpeed = std::max(out->m_RightFootAngularSpeed, in->m_RightFootAngularSpeed);
}

void ZeroX(trsX& x)
{
    x = trsX(float4(0.0f), float4(0.0f), float4(1.0f));
}

void BlendX(trsX& out, const trsX& in, float weight)
{
    out.t += in.t * weight;
    out.q += math::quatAlign(out.q, in.q) * weight;
}

void IdentityRest(trsX& x, float missing)
{
    x.q = math::quatNormalize(x.q + float4(0.0f, 0.0f, 0.0f, missing));
}

void LayerX(trsX& out, const trsX& in, float weight)
{
    out.t = out.t + (in.t - out.t) * weight;
    out.q = math::quatNormalize(out.q + (math::quatAlign(out.q, in.q) - out.q) * weight);
    out.s = out.s + (in.s - out.s) * weight;
}

float Lerp(float a, float b, float w)
{
    return a + (b - a) * w;
}
}

void MotionOutputClear(MotionOutput* out)
{
    out->m_DeltaTime = 0.0f;
    out->m_Velocity = float4(0.0f);
    out->m_AngularVelocity = float4(0.0f);
    out->m_MotionX = trsX::identity();
    out->m_MotionStartX = trsX::identity();
    out->m_MotionStopX = trsX::identity();
    out->m_PrevRootX = trsX::identity();
    out->m_PrevLeftFootX = trsX::identity();
    out->m_PrevRightFootX = trsX::identity();
    out->m_TargetX = trsX::identity();
    out->m_GravityWeight = 0.0f;
    out->m_MotionXZWeight = 0.0f;
}

void MotionOutputCopy(MotionOutput* out, const MotionOutput* in, bool root, bool human, const human::HumanPoseMask& mask)
{
    const Groups g = Select(root, human, mask);
    if (g.motion)
    {
        out->m_Velocity = in->m_Velocity;
        out->m_AngularVelocity = in->m_AngularVelocity;
        out->m_GravityWeight = in->m_GravityWeight;
    }
    if (g.motionX)
    {
        out->m_MotionX = in->m_MotionX;
        out->m_MotionStartX = in->m_MotionStartX;
        out->m_MotionStopX = in->m_MotionStopX;
    }
    if (g.body)
    {
        out->m_PrevRootX = in->m_PrevRootX;
        out->m_TargetX = in->m_TargetX;
    }
    if (g.leftFoot)
        out->m_PrevLeftFootX = in->m_PrevLeftFootX;
    if (g.rightFoot)
        out->m_PrevRightFootX = in->m_PrevRightFootX;
    if (g.humanScalars)
    {
        out->m_MotionXZWeight = in->m_MotionXZWeight;
        out->m_LeftFootLinearSpeed = in->m_LeftFootLinearSpeed;
        out->m_LeftFootAngularSpeed = in->m_LeftFootAngularSpeed;
        out->m_RightFootLinearSpeed = in->m_RightFootLinearSpeed;
        out->m_RightFootAngularSpeed = in->m_RightFootAngularSpeed;
    }
}

void MotionOutputBlendBegin(MotionOutput* out, bool, bool)
{
    out->m_Velocity = float4(0.0f);
    out->m_AngularVelocity = float4(0.0f);
    ZeroX(out->m_MotionX);
    ZeroX(out->m_MotionStartX);
    ZeroX(out->m_MotionStopX);
    ZeroX(out->m_PrevRootX);
    ZeroX(out->m_PrevLeftFootX);
    ZeroX(out->m_PrevRightFootX);
    ZeroX(out->m_TargetX);
    out->m_GravityWeight = 0.0f;
    out->m_MotionXZWeight = 0.0f;
    out->m_LeftFootLinearSpeed = 0.0f;
    out->m_LeftFootAngularSpeed = 0.0f;
    out->m_RightFootLinearSpeed = 0.0f;
    out->m_RightFootAngularSpeed = 0.0f;
}

void MotionOutputBlendNode(MotionOutput* out, const MotionOutput* in, float weight, bool root, bool human,
                           const human::HumanPoseMask& mask)
{
    const Groups g = Select(root, human, mask);
    if (g.motion)
    {
        out->m_Velocity += in->m_Velocity * weight;
        out->m_AngularVelocity += in->m_AngularVelocity * weight;
        out->m_GravityWeight += in->m_GravityWeight * weight;
    }
    if (g.motionX)
    {
        BlendX(out->m_MotionX, in->m_MotionX, weight);
        BlendX(out->m_MotionStartX, in->m_MotionStartX, weight);
        BlendX(out->m_MotionStopX, in->m_MotionStopX, weight);
    }
    if (g.body)
    {
        BlendX(out->m_PrevRootX, in->m_PrevRootX, weight);
        BlendX(out->m_TargetX, in->m_TargetX, weight);
    }
    if (g.leftFoot)
        BlendX(out->m_PrevLeftFootX, in->m_PrevLeftFootX, weight);
    if (g.rightFoot)
        BlendX(out->m_PrevRightFootX, in->m_PrevRightFootX, weight);
    if (g.humanScalars)
    {
        out->m_MotionXZWeight += in->m_MotionXZWeight * weight;
        MaxFootSpeeds(out, in);
    }
}

void MotionOutputBlendEnd(MotionOutput* out, bool root, bool human, const human::HumanPoseMask& mask,
                          const float& weightSum)
{
    const Groups g = Select(root, human, mask);
    if (g.motion && weightSum > 0.0f)
        out->m_GravityWeight /= weightSum;
    const float missing = std::clamp(1.0f - weightSum, 0.0f, 1.0f);
    if (g.motionX)
    {
        IdentityRest(out->m_MotionX, missing);
        IdentityRest(out->m_MotionStartX, missing);
        IdentityRest(out->m_MotionStopX, missing);
    }
    if (g.body)
    {
        IdentityRest(out->m_PrevRootX, missing);
        IdentityRest(out->m_TargetX, missing);
    }
    if (g.leftFoot)
        IdentityRest(out->m_PrevLeftFootX, missing);
    if (g.rightFoot)
        IdentityRest(out->m_PrevRightFootX, missing);
    if (g.humanScalars && weightSum > 0.0f)
        out->m_MotionXZWeight /= weightSum;
}

void MotionAddOverrideLayer(MotionOutput* out, const MotionOutput* in, float weight, bool root, bool human,
                            const human::HumanPoseMask& mask)
{
    if (!(weight < 1.0f))
    {
        MotionOutputCopy(out, in, root, human, mask);
        return;
    }
    const Groups g = Select(root, human, mask);
    if (g.motion)
    {
        out->m_Velocity = out->m_Velocity + (in->m_Velocity - out->m_Velocity) * weight;
        out->m_AngularVelocity = out->m_AngularVelocity + (in->m_AngularVelocity - out->m_AngularVelocity) * weight;
        out->m_GravityWeight = Lerp(out->m_GravityWeight, in->m_GravityWeight, weight);
    }
    if (g.motionX)
    {
        LayerX(out->m_MotionX, in->m_MotionX, weight);
        LayerX(out->m_MotionStartX, in->m_MotionStartX, weight);
        LayerX(out->m_MotionStopX, in->m_MotionStopX, weight);
    }
    if (g.body)
    {
        LayerX(out->m_PrevRootX, in->m_PrevRootX, weight);
        LayerX(out->m_TargetX, in->m_TargetX, weight);
    }
    if (g.leftFoot)
        LayerX(out->m_PrevLeftFootX, in->m_PrevLeftFootX, weight);
    if (g.rightFoot)
        LayerX(out->m_PrevRightFootX, in->m_PrevRightFootX, weight);
    if (g.humanScalars)
    {
        out->m_MotionXZWeight = Lerp(out->m_MotionXZWeight, in->m_MotionXZWeight, weight);
        MaxFootSpeeds(out, in);
    }
}

float4 MotionOutputGetDeltaPosition(const MotionOutput* out)
{
    return out->m_Velocity * out->m_DeltaTime;
}

float4 MotionOutputGetDeltaRotation(const MotionOutput* out)
{
    const float4 v = out->m_AngularVelocity * out->m_DeltaTime;
    const float angle = math::length3(v);
    if (!(angle > 0.0f))
        return math::quatIdentity();
    const float s = std::sin(0.5f * angle) / angle;
    return float4(v.x * s, v.y * s, v.z * s, std::cos(0.5f * angle));
}

trsX MotionOutputGetDeltaTransform(const MotionOutput* out)
{
    return trsX(MotionOutputGetDeltaPosition(out), MotionOutputGetDeltaRotation(out), float4(1.0f));
}

void MotionOutputSetDeltaPosition(MotionOutput* out, const float4& p)
{
    out->m_Velocity = out->m_DeltaTime != 0.0f ? p / float4(out->m_DeltaTime) : float4(0.0f);
}

void MotionOutputSetDeltaRotation(MotionOutput* out, const float4& q)
{
    const float4 axis(q.x, q.y, q.z, 0.0f);
    float4 v(0.0f);
    if (math::dot3(axis, axis) > 0.0f)
    {
        const float w = std::min(std::fabs(q.w), 1.0f);
        v = math::normalize3(axis) * (2.0f * std::acos(w));
        v.w = 0.0f;
    }
    out->m_AngularVelocity = out->m_DeltaTime != 0.0f ? v / float4(out->m_DeltaTime) : float4(0.0f);
}

void MotionOutputSetDeltaTransform(MotionOutput* out, const trsX& x)
{
    MotionOutputSetDeltaPosition(out, x.t);
    MotionOutputSetDeltaRotation(out, x.q);
}
}
}
