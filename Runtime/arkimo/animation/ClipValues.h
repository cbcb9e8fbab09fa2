#pragma once
// Between a sampled clip and an animator's values: a clip's curves copied into a value array
// (ValuesFromClip), its start, stop and reference values (DeltasFromClip), the record one playable
// node evaluates into (AnimationNodeState), and the two conversions between a skeleton pose and the
// position, rotation and scale values of a value array.
//
// The value arrays have the layout of the animator's values, which is the animation set's or its
// first part; a clip's curve maps were checked against the clip when the set was built. The sampled
// output holds every curve the maps name (sample all curves unless constant ones were dropped).

#include "Runtime/arkimo/animation/BlendTree.h"
#include "Runtime/arkimo/animation/ClipMuscleConstant.h"
#include "Runtime/arkimo/animation/MotionOutput.h"
#include "Runtime/arkimo/generic/ValueArray.h"
#include "Runtime/arkimo/human/HumanPose.h"
#include "Runtime/arkimo/skeleton/Skeleton.h"

#include <cstdint>

namespace arkimo
{
namespace animation
{
// A clip's curve index for every value of each kind (-1: not driven) and its object list.
typedef AnimationSet::Clip ClipBindings;

// Per skeleton node, its position, rotation and scale value indices; -1 where the node has none.
struct SkeletonTQSMap
{
    int32_t m_TIndex = -1;
    int32_t m_QIndex = -1;
    int32_t m_SIndex = -1;
};

struct AnimationNodeState
{
    ValueArray* m_Values = nullptr;
    ValueArrayMask* m_Mask = nullptr;
    MotionOutput* m_MotionOutput = nullptr;  // with root motion or a human avatar
    human::HumanPose* m_HumanPose = nullptr; // a human avatar
    human::HumanPose* m_BaseHumanPose = nullptr; // a human avatar, unless noBasePose
};

AnimationNodeState* CreateAnimationNodeState(const ValueArrayConstant* valueArrayConstant, bool hasRootMotion,
                                             bool isHuman, bool noBasePose, memory::Allocator& alloc);
void DestroyAnimationNodeState(AnimationNodeState* state, memory::Allocator& alloc);
void CopyAnimationNodeState(const AnimationNodeState* source, AnimationNodeState* destination, bool motionFlag,
                            bool isHuman, const human::HumanPoseMask& humanMask);

// Every int, float, position, rotation and scale value: the clip's sample where it drives the value
// (mask true), else the default (mask missingFlag). Euler curves are degrees. An object curve's
// sample selects an entry of the object list; one outside the list gives the default. Bools stay.
void ValuesFromClip(const ValueArray& defaults, const ClipMuscleConstant& clipConstant, const ClipOutput& clipOutput,
                    const ClipBindings& clipBindings, int32_t objectListStride, ValueArray& values,
                    ValueArrayMask& mask, bool missingFlag);
// The start, stop and reference values of every masked float, position, rotation and scale value
// from the clip's delta and reference tables (the start values when it has no reference table).
void DeltasFromClip(const ClipMuscleConstant& clipConstant, const ClipBindings& clipBindings,
                    const ValueArrayMask& mask, ValueArray& startValues, ValueArray& stopValues,
                    ValueArray& referenceValues);

// pose[index] and its ancestors up to (without) stopIndex, each part from the value tqsMap names
// for nodeMap[index], or node nodeMap[index] of defaultPose where there is none.
void SkeletonPoseFromValue(const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* defaultPose,
                           const ValueArray& values, const SkeletonTQSMap* tqsMap, const int32_t* nodeMap,
                           skeleton::SkeletonPose* pose, int32_t index, int32_t stopIndex);
void ValueFromSkeletonPose(const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* pose,
                           const SkeletonTQSMap* tqsMap, ValueArray& values);
void ValueFromSkeletonPose(const skeleton::Skeleton* skeleton, const skeleton::SkeletonPose* pose,
                           const SkeletonTQSMap* tqsMap, const int32_t* nodeMap, ValueArray& values, int32_t index,
                           int32_t stopIndex);
}
}
