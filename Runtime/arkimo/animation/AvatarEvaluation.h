#pragma once
// An animator's per-instance avatar records (input, memory, workspace, output), made from the shared
// AvatarConstant with an explicit allocator, and the five steps of one evaluation:
//
//   EvaluateAvatarDX        feet pivot and the predicted avatar transform
//   EvaluateAvatarX         the avatar transform moved by the root motion (any avatar)
//   EvaluateAvatarRetarget  the human pose onto the body, ending with foot IK (SetIKOnFeet)
//   EvaluateAvatarIK        full-body IK towards the pose's goals
//   EvaluateAvatarEnd       the solved body written into the avatar's local pose
//
// All but EvaluateAvatarX do nothing for an avatar that is not human. The steps run on job threads
// and touch only the records they are given; they trust a constant that CheckConsistency passed.

#include "Runtime/arkimo/animation/AvatarConstant.h"
#include "Runtime/arkimo/animation/MotionOutput.h"

namespace arkimo
{
namespace animation
{
struct AvatarInput
{
    float m_DeltaTime = 0.0f;
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1.0f;
    float m_FeetPivotActive = 1.0f;
    bool m_StabilizeFeet = false;
    bool m_LayersAffectMassCenter = false;
    bool m_LinearVelocityBlending = false;
    bool m_IKOnFeet = false; // written by the animator every evaluation
};

struct AvatarWorkspace
{
    // Poses of the human's skeleton; null unless the avatar is human with an avatar skeleton.
    skeleton::SkeletonPose* m_BodyPoseLocal = nullptr;
    skeleton::SkeletonPose* m_BodyPoseGlobal = nullptr;
    skeleton::SkeletonPose* m_BodyPoseScratch = nullptr;
    math::trsX m_AvatarX; // predicted by EvaluateAvatarDX
    bool m_BaseIK = false;
    bool m_DoIK = false;
    bool m_DoWrite = false;
};

struct AvatarOutput
{
    ValueArray* m_OutputValues = nullptr;         // made by the animator
    ValueArrayMask* m_OutputValuesMask = nullptr; // made by the animator
    skeleton::SkeletonPose* m_LocalPose = nullptr;
    skeleton::SkeletonPoseAffine* m_LocalPoseMatrices = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    human::HumanPose* m_BaseHumanPose = nullptr;
    human::HumanPose* m_HumanPose = nullptr;
};

// Any pointer may be null. The skeletons, poses and human stay the caller's; the constant owns only
// its index arrays, which it builds from the node ids. Its relative pointers must reach them, so
// alloc is the chained allocator they came from; null when a pointer cannot.
AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* avatarSkeleton, skeleton::SkeletonPose* avatarSkeletonPose,
                                     skeleton::SkeletonPose* defaultPose, human::Human* human,
                                     skeleton::Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const math::trsX& rootMotionBoneX, memory::Allocator& alloc);
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& alloc);

AvatarInput* CreateAvatarInput(const AvatarConstant* constant, memory::Allocator& alloc);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& alloc);
AvatarMemory* CreateAvatarMemory(const AvatarConstant* constant, memory::Allocator& alloc);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& alloc);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* constant, memory::Allocator& alloc);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& alloc);
AvatarOutput* CreateAvatarOutput(const AvatarConstant* constant, bool allTransforms, bool rootMotion,
                                 memory::Allocator& alloc);
// Frees the value array and mask too.
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& alloc);

void EvaluateAvatarDX(const AvatarConstant* constant, const AvatarInput* input, AvatarMemory* memory,
                      AvatarWorkspace* workspace, AvatarOutput* output);
void EvaluateAvatarX(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output,
                     AvatarMemory* memory, AvatarWorkspace* workspace);
void EvaluateAvatarRetarget(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output,
                            AvatarMemory* memory, AvatarWorkspace* workspace, bool useOutputAsBase);
void EvaluateAvatarIK(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output,
                      AvatarMemory* memory, AvatarWorkspace* workspace, bool computeHints);
void EvaluateAvatarEnd(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output,
                       AvatarMemory* memory, AvatarWorkspace* workspace);

// [SECTION] Foot IK

// Makes a foot goal of the output's human pose an active IK goal: full weights, optionally held to
// the speeds the avatar and the clips allow from where the foot was solved last, then moved sideways
// by the feet spacing. left: goal 0, else goal 1.
void SetIKOnFeet(bool left, const AvatarConstant* constant, const AvatarInput* input, AvatarMemory* memory,
                 const AvatarWorkspace* workspace, AvatarOutput* output);

// The rotation vector of q, 2·atan(q.xyz / w) (w 0 taken as 0.000001), and the rotation rebuilt from
// one (each half-angle wrapped into [−π, π], halved and clamped to ±1.5707954).
math::float4 FootRotationVector(const math::float4& q);
math::float4 FootRotationFromVector(const math::float4& v);
// The allowed speed of a foot: 0 at or below low, doubled above high.
float FootAllowedSpeed(float speed, float low, float high);
}
}
