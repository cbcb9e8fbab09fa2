#pragma once
// Retargeting of a human pose onto one avatar's skeleton, the full-body IK and look-at solve that
// bends it toward the pose's targets, and the twist solve that runs last. Poses belong to the
// human's skeleton and to the calling job; the human is shared read-only.

#include "Runtime/arkimo/human/Human.h"

namespace arkimo
{
namespace human
{
// Writes out (root and goals placed by x and scaled to the avatar), localPose and globalPose. The
// hips place the avatar's centre of mass and orientation on out's root; musclePose, when given,
// supplies the goals and limb shapes. globalPose keeps the default-root pose of the body muscles.
void RetargetTo(const Human* human, const HumanPose* bodyPose, const HumanPose* musclePose, const math::trsX& x,
                HumanPose* out, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose);
void RetargetToTDoF(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* localPose,
                    skeleton::SkeletonPose* globalPose);

// Keeps share of a segment's twist on it and hands the rest to its child, the child's global
// rotation unchanged.
void HumanFixTwist(const Human* human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose,
                   int32_t bone, int32_t childBone, float share);
// The eight segments, each limb's lower one first.
void TwistSolve(const Human* human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose);

// The rotation turning a chain about pivot so that its look direction (−axis in frame, from eye)
// points at target, weighted; the identity when the arc is degenerate (target opposite or at the eye).
math::float4 GetLookAtDeltaQ(const math::float4& pivot, const math::float4& eye, const math::float4& frame,
                             const math::float4& axis, const math::float4& target, float weight);
void HumanFixEndDoF(const Human* human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose,
                    int32_t middleBone, int32_t endBone, float tolerance, int32_t passes);
void ReachGoalRotation(const Human* human, const math::float4& rotation, Goal goal, skeleton::SkeletonPose* localPose,
                       skeleton::SkeletonPose* globalPose, skeleton::SkeletonPose* workPose);
// Look-at, position goals with hints, then rotation goals. globalPose must match localPose on entry.
void FullBodySolve(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* localPose,
                   skeleton::SkeletonPose* globalPose, skeleton::SkeletonPose* workPose);
}
}
