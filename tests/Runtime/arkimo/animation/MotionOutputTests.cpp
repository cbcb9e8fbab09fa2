#include "Runtime/arkimo/animation/MotionOutput.h"
#include "Runtime/arkimo/human/Human.h"

#include "tests/Shared/ArkimoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace arkimo;
using namespace arkimo::animation;
using korvotest::AxisAngle;
using korvotest::ExpectVec;
using math::float4;
using math::trsX;

namespace
{
MotionOutput Filled(float base, const float4& q)
{
    MotionOutput m;
    MotionOutputClear(&m);
    m.m_DeltaTime = 0.1f;
    m.m_Velocity = float4(base, 2 * base, 3 * base, 0);
    m.m_AngularVelocity = float4(0, base, 0, 0);
    m.m_GravityWeight = base;
    m.m_MotionXZWeight = base;
    for (trsX* x : {&m.m_MotionX, &m.m_MotionStartX, &m.m_MotionStopX, &m.m_PrevRootX, &m.m_PrevLeftFootX,
                    &m.m_PrevRightFootX, &m.m_TargetX})
        *x = trsX(float4(base, 0, 0, 0), q, float4(1.0f));
    m.m_LeftFootLinearSpeed = base;
    m.m_LeftFootAngularSpeed = 2 * base;
    m.m_RightFootLinearSpeed = 3 * base;
    m.m_RightFootAngularSpeed = 4 * base;
    return m;
}

float4 Normalized(const float4& q)
{
    const float n = std::sqrt(math::dot(q, q));
    return q * (1.0f / n);
}
}

TEST(ArkimoMotionOutput, BlendOfTwoNodesBelowOne)
{
    const float4 qa = AxisAngle(0, 1, 0, 0.6f), qb = AxisAngle(1, 0, 0, 0.4f);
    const MotionOutput a = Filled(1.0f, qa), b = Filled(2.0f, qb);
    const human::HumanPoseMask mask = human::FullBodyMask();
    MotionOutput out = Filled(9.0f, qa);
    out.m_PrevMotionX.t = float4(5, 0, 0, 0);
    out.m_DeltaTime = 0.7f;
    MotionOutputBlendBegin(&out, true, true);
    MotionOutputBlendNode(&out, &a, 0.3f, true, true, mask);
    MotionOutputBlendNode(&out, &b, 0.5f, true, true, mask);
    const float sum = 0.8f;
    MotionOutputBlendEnd(&out, true, true, mask, sum);

    ExpectVec(out.m_Velocity, float4(1.3f, 2.6f, 3.9f, 0), 1e-5f, "velocity undivided");
    EXPECT_NEAR(out.m_GravityWeight, 1.3f / 0.8f, 1e-5f);
    EXPECT_NEAR(out.m_MotionXZWeight, 1.3f / 0.8f, 1e-5f);
    const float4 expected = Normalized(qa * 0.3f + qb * 0.5f + float4(0, 0, 0, 0.2f));
    for (const trsX* x : {&out.m_MotionX, &out.m_MotionStopX, &out.m_PrevRootX, &out.m_PrevLeftFootX, &out.m_TargetX})
    {
        ExpectVec(x->q, expected, 1e-5f, "rotation");
        ExpectVec(x->t, float4(1.3f, 0, 0, 0), 1e-5f, "translation");
        ExpectVec(x->s, float4(1.0f), 0.0f, "scale");
    }
    EXPECT_EQ(out.m_LeftFootLinearSpeed, 2.0f);
    EXPECT_EQ(out.m_RightFootAngularSpeed, 8.0f);
    EXPECT_EQ(out.m_DeltaTime, 0.7f);
    EXPECT_EQ(out.m_PrevMotionX.t.x, 5.0f);
}

TEST(ArkimoMotionOutput, OppositeQuaternionsBlendToOne)
{
    const float4 q = AxisAngle(0, 0, 1, 1.0f);
    const MotionOutput a = Filled(1.0f, q), b = Filled(1.0f, -q);
    const human::HumanPoseMask mask = human::FullBodyMask();
    MotionOutput out;
    MotionOutputBlendBegin(&out, true, true);
    MotionOutputBlendNode(&out, &a, 0.5f, true, true, mask);
    MotionOutputBlendNode(&out, &b, 0.5f, true, true, mask);
    MotionOutputBlendEnd(&out, true, true, mask, 1.0f);
    ExpectVec(out.m_MotionX.q, q, 1e-5f);
    ExpectVec(out.m_TargetX.q, q, 1e-5f);
}

TEST(ArkimoMotionOutput, GroupsFollowFlagsAndMask)
{
    const MotionOutput in = Filled(1.0f, AxisAngle(0, 1, 0, 0.5f));
    human::HumanPoseMask mask; // empty: no root bit, no feet
    MotionOutput out = Filled(7.0f, math::quatIdentity());
    MotionOutputCopy(&out, &in, false, true, mask);
    EXPECT_EQ(out.m_Velocity.x, 7.0f);
    EXPECT_EQ(out.m_PrevRootX.t.x, 7.0f);
    EXPECT_EQ(out.m_PrevLeftFootX.t.x, 7.0f);
    EXPECT_EQ(out.m_MotionXZWeight, 1.0f);
    EXPECT_EQ(out.m_LeftFootLinearSpeed, 1.0f);

    mask.set(human::kMaskRootIndex);
    MotionOutputCopy(&out, &in, false, true, mask);
    EXPECT_EQ(out.m_Velocity.x, 1.0f);
    EXPECT_EQ(out.m_PrevRootX.t.x, 1.0f);
    EXPECT_EQ(out.m_MotionX.t.x, 7.0f); // motion transforms need root
    MotionOutputCopy(&out, &in, true, false, mask);
    EXPECT_EQ(out.m_MotionX.t.x, 1.0f);
}

TEST(ArkimoMotionOutput, OverrideLayer)
{
    const human::HumanPoseMask mask = human::FullBodyMask();
    const MotionOutput in = Filled(2.0f, AxisAngle(0, 1, 0, 0.5f));
    for (float weight : {1.0f, 1.5f, std::numeric_limits<float>::quiet_NaN()})
    {
        MotionOutput copied = Filled(5.0f, math::quatIdentity()), layered = copied;
        MotionOutputCopy(&copied, &in, true, true, mask);
        MotionAddOverrideLayer(&layered, &in, weight, true, true, mask);
        EXPECT_EQ(0, std::memcmp(&copied, &layered, sizeof(MotionOutput))) << weight;
    }
    MotionOutput out = Filled(1.0f, math::quatIdentity()), before = out;
    MotionAddOverrideLayer(&out, &in, 0.0f, true, true, mask);
    EXPECT_EQ(out.m_Velocity.x, before.m_Velocity.x);
    ExpectVec(out.m_MotionX.q, before.m_MotionX.q, 1e-6f);
    EXPECT_EQ(out.m_LeftFootLinearSpeed, 2.0f);
    EXPECT_EQ(out.m_RightFootAngularSpeed, 8.0f);

    out = before;
    MotionAddOverrideLayer(&out, &in, 0.25f, true, true, mask);
    EXPECT_NEAR(out.m_Velocity.x, 1.25f, 1e-6f);
    EXPECT_NEAR(out.m_GravityWeight, 1.25f, 1e-6f);
}

TEST(ArkimoMotionOutput, DeltaGettersAndSetters)
{
    MotionOutput m;
    MotionOutputClear(&m);
    m.m_DeltaTime = 0.5f;
    m.m_PrevMotionX.t = float4(3, 0, 0, 0);
    MotionOutputSetDeltaRotation(&m, math::quatIdentity());
    ExpectVec(m.m_AngularVelocity, float4(0.0f), 0.0f, "identity");
    MotionOutputSetDeltaRotation(&m, float4(0, 1, 0, 0));
    ExpectVec(m.m_AngularVelocity, float4(0, 2 * 3.14159265f, 0, 0), 1e-5f, "half turn");
    ExpectVec(MotionOutputGetDeltaRotation(&m), float4(0, 1, 0, 0), 1e-5f, "half turn back");
    // A negative w keeps the vector's sign: the short way round the other side.
    MotionOutputSetDeltaRotation(&m, -AxisAngle(0, 0, 1, 0.4f));
    ExpectVec(m.m_AngularVelocity, float4(0, 0, -0.8f, 0), 1e-5f, "negated");

    const float4 p(0.3f, -0.2f, 0.1f, 0);
    MotionOutputSetDeltaPosition(&m, p);
    ExpectVec(MotionOutputGetDeltaPosition(&m), p, 1e-6f, "position");
    const trsX x(p, AxisAngle(1, 0, 0, 0.7f), float4(1.0f));
    MotionOutputSetDeltaTransform(&m, x);
    const trsX back = MotionOutputGetDeltaTransform(&m);
    ExpectVec(back.t, x.t, 1e-6f);
    ExpectVec(back.q, x.q, 1e-5f);

    m.m_DeltaTime = 0.0f;
    MotionOutputSetDeltaTransform(&m, x);
    ExpectVec(m.m_Velocity, float4(0.0f), 0.0f, "zero step");
    ExpectVec(m.m_AngularVelocity, float4(0.0f), 0.0f, "zero step");
    ExpectVec(MotionOutputGetDeltaRotation(&m), math::quatIdentity(), 0.0f, "zero step");

    MotionOutput other = Filled(4.0f, math::quatIdentity());
    MotionOutputCopy(&other, &m, true, true, human::FullBodyMask());
    EXPECT_EQ(other.m_DeltaTime, 0.1f);
    EXPECT_EQ(other.m_PrevMotionX.t.x, 0.0f);
}
