#pragma once
// The human model: the fixed tables of 24 bones, 52 muscles, goals and fingers; the Human and Hand
// constants that map them onto an avatar's skeleton; the pose algebra (clear, copy, add, subtract,
// weight, mirror, blend, override and additive layers, optionally by mask); and the helpers that
// read a global skeleton pose (mass centres, body orientation, root, foot height, IK hints) or
// write a local one from muscles.
//
// The functions trust their human: ValidateHuman checks a loaded one once (required bones mapped,
// mapped bones naming nodes with joint axes).

#include "Runtime/arkimo/human/HumanPose.h"
#include "Runtime/arkimo/memory/BlobExtent.h"
#include "Runtime/arkimo/skeleton/Skeleton.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

namespace arkimo
{
namespace hand
{
struct Hand
{
    int32_t m_HandBoneIndex[s_BoneCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

const char* FingerName(int32_t finger);
const char* PhalangeName(int32_t phalange);
const char* FingerDoFName(int32_t fingerDoF);
// The hand muscle (0 to 19) of a finger bone and axis (0 x, 1 y, 2 z), -1 for none.
int32_t MuscleFromBone(int32_t bone, int32_t axis);
int32_t BoneFromMuscle(int32_t muscle);
void HandPoseCopy(const HandPose& source, HandPose& destination);
void Hand2SkeletonPose(const Hand& hand, const skeleton::Skeleton* skeleton, const HandPose& pose,
                       skeleton::SkeletonPose* local);
}

namespace human
{
enum Bones
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
};

struct Handle
{
    math::trsX m_X;
    uint32_t m_ParentHumanIndex = 0;
    uint32_t m_ID = 0;
};

struct Collider
{
    math::trsX m_X;
    int32_t m_Type = 0;
    int32_t m_XMotionType = 0;
    int32_t m_YMotionType = 0;
    int32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;
};

struct Human
{
    Human();

    math::trsX m_RootX;
    OffsetPtr<skeleton::Skeleton> m_Skeleton;
    OffsetPtr<skeleton::SkeletonPose> m_SkeletonPose;
    OffsetPtr<hand::Hand> m_LeftHand;
    OffsetPtr<hand::Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    int32_t m_HumanBoneIndex[kLastBone];
    float m_HumanBoneMass[kLastBone];
    int32_t m_ColliderIndex[kLastBone];
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;
};

// A loaded human's check: its skeleton (valid) and pose inside extent, every bone index naming a
// node or -1, the required bones mapped, every mapped bone's node with joint axes, flagged hands
// present with node indices in range. Logs the reason and returns false otherwise.
bool ValidateHuman(const Human& human, const memory::BlobExtent& extent);

const char* BoneName(int32_t bone);
const char* MuscleName(int32_t muscle);
float HumanBoneDefaultMass(int32_t bone);
// The muscle of a bone on an axis (0 x, 1 y, 2 z); -1 for none or out of range.
int32_t MuscleFromBone(int32_t bone, int32_t axis);
int32_t BoneFromMuscle(int32_t muscle);
int32_t BoneFromTDoF(int32_t tdof);
int32_t BoneParentFromTDoF(int32_t tdof);
HumanPoseMask FullBodyMask();
bool MaskHasLeftFootGoal(const HumanPoseMask& mask);
bool MaskHasRightFootGoal(const HumanPoseMask& mask);
// The fixed rotation between a goal and its end bone's frame.
math::float4 HumanGetGoalOrientationOffset(Goal goal);
// The end, top, middle and end bones of a goal's limb.
struct HumanGoalInfo
{
    int32_t m_EndIndex;
    int32_t m_TopIndex;
    int32_t m_MidIndex;
    int32_t m_EndIndex2;
};
extern const HumanGoalInfo s_HumanGoalInfo[kLastGoal];
extern const float BodyDoFMirror[6];
extern const float HeadDoFMirror[12];

void HumanPoseClear(HumanPose& pose);
void HumanPoseClear(HumanPose& pose, const HumanPoseMask& mask);
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly);
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseWeight(HumanPose& out, const HumanPose& source, float weight);
void HumanPoseMirror(HumanPose& pose, const HumanPose& other);
void HumanPoseBlendBegin(HumanPose& accumulator);
void HumanPoseBlendNode(HumanPose& accumulator, const HumanPose& pose, float weight);
void HumanPoseBlendEnd(HumanPose& accumulator, const float& weightSum);
void HumanPoseAddOverrideLayer(HumanPose& pose, const HumanPose& layer, float weight, const HumanPoseMask& mask);
void HumanPoseAddAdditiveLayer(HumanPose& pose, const HumanPose& layer, float weight, const HumanPoseMask& mask);

math::float4 HumanComputeBoneMassCenter(const Human* human, const skeleton::SkeletonPose* global, int32_t bone);
math::float4 HumanComputeOrientation(const Human* human, const skeleton::SkeletonPose* global);
math::trsX HumanComputeRootXform(const Human* human, const skeleton::SkeletonPose* global);
float HumanGetFootHeight(const Human* human, bool left);
math::float4 HumanGetHintPosition(const Human* human, const skeleton::SkeletonPose* global, Goal goal);
void HumanPoseAdjustForMissingBones(const Human* human, HumanPose& pose);
void Human2SkeletonPose(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* local, int32_t bone);
void Human2SkeletonPose(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* local);
}
}
