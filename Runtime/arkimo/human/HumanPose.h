#pragma once
// The humanoid pose value: a body transform, four limb goals, a look-at target, 52 body muscles,
// 20 finger muscles a hand and 7 translation offsets; and the 66-bit human mask over its parts.
// Small on purpose: the clip asset includes it for the identity pose.

#include "Runtime/arkimo/generic/Bitset.h"
#include "Runtime/arkimo/math/Xform.h"

namespace arkimo
{
namespace hand
{
enum
{
    kLastFinger = 5,
    kLastPhalange = 3,
    kLastFingerDoF = 4,
    s_BoneCount = kLastFinger * kLastPhalange, // 15
    s_DoFCount = kLastFinger * kLastFingerDoF, // 20
};

struct HandPose
{
    math::trsX m_GrabX;
    float m_DoFArray[s_DoFCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;
};
}

namespace human
{
enum Goal
{
    kLeftFootGoal = 0,
    kRightFootGoal,
    kLeftHandGoal,
    kRightHandGoal,
    kLastGoal,
};

enum
{
    kLastBone = 24,
    kLastDoF = 52,
    kLastTDoF = 7,
};

// Bits of the human mask: 0 the root, 1 + i body muscle i, then the goals, each hand's fingers and
// the translation offsets.
enum MaskBits
{
    kMaskRootIndex = 0,
    kMaskDoFStartIndex = 1,
    kMaskGoalStartIndex = kMaskDoFStartIndex + kLastDoF,   // 53
    kMaskLeftHand = kMaskGoalStartIndex + kLastGoal,       // 57
    kMaskRightHand = kMaskLeftHand + 1,                    // 58
    kMaskTDoFStartIndex = kMaskRightHand + 1,              // 59
    kLastMaskIndex = kMaskTDoFStartIndex + kLastTDoF,      // 66
};
typedef bitset<kLastMaskIndex> HumanPoseMask;

struct HumanGoal
{
    math::trsX m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    math::float4 m_HintT = math::float4(0.0f);
    float m_HintWeightT = 0.0f;
};

struct HumanPose
{
    math::trsX m_RootX;
    math::float4 m_LookAtPosition = math::float4(0.0f);
    math::float4 m_LookAtWeight = math::float4(0.0f);
    HumanGoal m_GoalArray[kLastGoal];
    hand::HandPose m_LeftHandPose;
    hand::HandPose m_RightHandPose;
    float m_DoFArray[kLastDoF] = {};
    math::float4 m_TDoFArray[kLastTDoF] = {math::float4(0.0f), math::float4(0.0f), math::float4(0.0f),
                                           math::float4(0.0f), math::float4(0.0f), math::float4(0.0f),
                                           math::float4(0.0f)};
};
}
}
