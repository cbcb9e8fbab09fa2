#include "Runtime/arkimo/animation/AvatarEvaluation.h"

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
const float kFootZeroW = 0.000001f;
const float kLinearStill = 0.1f;
const float kLinearFast = 1.0f;
const float kAngularStill = 0.17453292f;
const float kAngularFast = 1.7453293f;
const float kHalfAngleClamp = 1.5707954f;
const float kFootPi = 3.14159265f;

float WrapAngle(float a)
{
    // Into [−π, π], keeping the sign.
    const float wrapped = std::fmod(std::fabs(a), 2.0f * kFootPi);
    const float folded = wrapped > kFootPi ? wrapped - 2.0f * kFootPi : wrapped;
    return a < 0.0f ? -folded : folded;
}
}

float4 FootRotationVector(const float4& q)
{
    const float w = q.w == 0.0f ? kFootZeroW : q.w;
    return float4(2.0f * std::atan(q.x / w), 2.0f * std::atan(q.y / w), 2.0f * std::atan(q.z / w), 0.0f);
}

float4 FootRotationFromVector(const float4& v)
{
    auto half = [](float a) { return std::clamp(WrapAngle(a) * 0.5f, -kHalfAngleClamp, kHalfAngleClamp); };
    return math::quatNormalize(float4(std::tan(half(v.x)), std::tan(half(v.y)), std::tan(half(v.z)), 1.0f));
}

float FootAllowedSpeed(float speed, float low, float high)
{
    if (speed <= low)
        return 0.0f;
    return speed > high ? 2.0f * speed : speed;
}

void SetIKOnFeet(bool left, const AvatarConstant* constant, const AvatarInput* input, AvatarMemory* memory,
                 const AvatarWorkspace* workspace, AvatarOutput* output)
{
    if (!IsHuman(*constant) || output->m_HumanPose == nullptr)
        return;
    const human::Human& human = *constant->m_Human;
    human::HumanGoal& goal = output->m_HumanPose->m_GoalArray[left ? human::kLeftFootGoal : human::kRightFootGoal];
    const float dt = input->m_DeltaTime;

    // The avatar's own motion this step, in its frame.
    const trsX& a = memory->m_AvatarX;
    const trsX& w = workspace->m_AvatarX;
    const float4 aConj = math::quatConj(a.q);
    // A step of no time moves nothing (and divides by nothing).
    float avatarLinear = 0.0f;
    float avatarAngular = 0.0f;
    if (dt > 0.0f)
    {
        avatarLinear = math::length3(math::quatMulVec(aConj, w.t - a.t)) / dt;
        avatarAngular = math::length3(FootRotationVector(math::quatNormalize(math::quatMul(aConj, w.q)))) / dt;
    }

    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;

    if (input->m_StabilizeFeet && !memory->m_FirstEval)
    {
        trsX& f = left ? memory->m_LeftFootX : memory->m_RightFootX;
        const float4 fConj = math::quatConj(f.q);
        const MotionOutput* motion = output->m_MotionOutput;
        const float clipLinear =
            motion == nullptr ? 0.0f : (left ? motion->m_LeftFootLinearSpeed : motion->m_RightFootLinearSpeed);
        const float clipAngular =
            motion == nullptr ? 0.0f : (left ? motion->m_LeftFootAngularSpeed : motion->m_RightFootAngularSpeed);

        float4 d = math::quatMulVec(fConj, goal.m_X.t - f.t);
        const float dLength = math::length3(d);
        if (dLength > 0.0f)
        {
            // Without time the goal's speed is unbounded and the foot holds.
            const float s = dt > 0.0f ? dLength / dt : 0.0f;
            const float allowed = FootAllowedSpeed(avatarLinear + clipLinear, kLinearStill, kLinearFast);
            d = s > 0.0f ? d * (std::min(allowed, s) / s) : float4(0.0f);
        }

        float4 relative = math::quatNormalize(math::quatMul(fConj, goal.m_X.q));
        float4 r = FootRotationVector(relative);
        const float rLength = math::length3(r);
        if (rLength > 0.0f)
        {
            const float s = dt > 0.0f ? rLength / dt : 0.0f;
            const float allowed = FootAllowedSpeed(avatarAngular + clipAngular, kAngularStill, kAngularFast);
            r = s > 0.0f ? r * (std::min(allowed, s) / s) : float4(0.0f);
            relative = FootRotationFromVector(r);
        }

        const float4 t = f.t + math::quatMulVec(f.q, d);
        const float4 q = math::quatNormalize(math::quatMul(f.q, relative));
        f.t = t;
        f.q = q;
        goal.m_X = trsX(t, q, f.s);
    }

    // Sideways by the feet spacing, in the goal's own frame, never vertically.
    const float sign = left ? -1.0f : 1.0f;
    float4 o = math::quatMulVec(goal.m_X.q, float4(0.0f, 0.0f, sign * human.m_Scale * human.m_FeetSpacing, 0.0f));
    o.y = 0.0f;
    goal.m_X.t += memory->m_AvatarX.s * o;
}
}
}
