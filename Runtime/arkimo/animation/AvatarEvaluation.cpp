#include "Runtime/arkimo/animation/AvatarEvaluation.h"

#include "Runtime/arkimo/human/Retarget.h"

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
template <class T>
void DestroyOne(T* p, memory::Allocator& alloc)
{
    if (p == nullptr)
        return;
    p->~T();
    alloc.Deallocate(p);
}

int32_t* NewIndexArray(OffsetPtr<int32_t>& ptr, uint32_t& count, uint32_t n, memory::Allocator& alloc)
{
    memory::BlobArrayContainer<int32_t> array(ptr, count, &alloc);
    array.resize(n);
    return array.data();
}

// X applied to a point, and inversely.
float4 ApplyX(const trsX& x, const float4& p)
{
    return x.t + math::quatMulVec(x.q, x.s * p);
}
float4 ApplyInverseX(const trsX& x, const float4& p)
{
    return math::quatMulVec(math::quatConj(x.q), p - x.t) / x.s;
}

void ClearGoalWeights(human::HumanPose& pose)
{
    for (human::HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = float4(0.0f);
}

// A matrix as translation, rotation and scale; axes of length 0.000001 or less are degenerate and
// keep a unit axis in the rotation.
trsX FromAffine(const math::affineX& m)
{
    const float4 columns[3] = {m.c0, m.c1, m.c2};
    const float4 units[3] = {float4(1, 0, 0, 0), float4(0, 1, 0, 0), float4(0, 0, 1, 0)};
    float scale[3];
    float4 axes[3];
    for (int i = 0; i < 3; i++)
    {
        scale[i] = math::length3(columns[i]);
        axes[i] = scale[i] > 0.000001f ? columns[i] * (1.0f / scale[i]) : units[i];
    }
    // A mirrored matrix keeps a right-handed rotation with a negative x scale.
    if (math::dot3(math::cross(axes[0], axes[1]), axes[2]) < 0.0f)
    {
        scale[0] = -scale[0];
        axes[0] = -axes[0];
    }
    float4 t = m.t;
    t.w = 0.0f;
    return trsX(t, math::quatNormalize(math::quatFromMatrix(axes[0], axes[1], axes[2])),
                float4(scale[0], scale[1], scale[2], 1.0f));
}
}

// [SECTION] Create and destroy

AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* avatarSkeleton, skeleton::SkeletonPose* avatarSkeletonPose,
                                     skeleton::SkeletonPose* defaultPose, human::Human* human,
                                     skeleton::Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const trsX& rootMotionBoneX, memory::Allocator& alloc)
{
    AvatarConstant* c = alloc.Construct<AvatarConstant>(16);
    if (c == nullptr)
        return nullptr;
    bool ok = c->m_AvatarSkeleton.Reset(avatarSkeleton) && c->m_AvatarSkeletonPose.Reset(avatarSkeletonPose) &&
              c->m_DefaultPose.Reset(defaultPose) && c->m_Human.Reset(human) &&
              c->m_RootMotionSkeleton.Reset(rootMotionSkeleton);
    c->m_RootMotionBoneIndex = rootMotionBoneIndex;
    c->m_RootMotionBoneX = rootMotionBoneX;
    const uint32_t avatarCount = avatarSkeleton != nullptr ? avatarSkeleton->m_Count : 0;
    if (ok && human != nullptr && !human->m_Skeleton.IsNull() && avatarSkeleton != nullptr)
    {
        const skeleton::Skeleton* body = human->m_Skeleton.Get();
        int32_t* index = NewIndexArray(c->m_HumanSkeletonIndexArray, c->m_HumanSkeletonIndexCount, body->m_Count, alloc);
        int32_t* reverse =
            NewIndexArray(c->m_HumanSkeletonReverseIndexArray, c->m_HumanSkeletonReverseIndexCount, avatarCount, alloc);
        ok = (index != nullptr || body->m_Count == 0) && (reverse != nullptr || avatarCount == 0);
        if (ok)
        {
            skeleton::SkeletonBuildIndexArray(index, body, avatarSkeleton);
            skeleton::SkeletonBuildReverseIndexArray(reverse, index, body, avatarSkeleton);
        }
    }
    else if (ok && rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr && avatarSkeleton != nullptr)
    {
        int32_t* index = NewIndexArray(c->m_RootMotionSkeletonIndexArray, c->m_RootMotionSkeletonIndexCount,
                                       rootMotionSkeleton->m_Count, alloc);
        ok = index != nullptr || rootMotionSkeleton->m_Count == 0;
        if (ok)
            skeleton::SkeletonBuildIndexArray(index, rootMotionSkeleton, avatarSkeleton);
    }
    if (!ok)
    {
        DestroyAvatarConstant(c, alloc);
        return nullptr;
    }
    return c;
}

void DestroyAvatarConstant(AvatarConstant* c, memory::Allocator& alloc)
{
    if (c == nullptr)
        return;
    alloc.Deallocate(c->m_HumanSkeletonIndexArray.Get());
    alloc.Deallocate(c->m_HumanSkeletonReverseIndexArray.Get());
    alloc.Deallocate(c->m_RootMotionSkeletonIndexArray.Get());
    alloc.Deallocate(c);
}

AvatarInput* CreateAvatarInput(const AvatarConstant*, memory::Allocator& alloc)
{
    return alloc.Construct<AvatarInput>();
}
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& alloc)
{
    DestroyOne(input, alloc);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant*, memory::Allocator& alloc)
{
    return alloc.Construct<AvatarMemory>(16);
}
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& alloc)
{
    DestroyOne(memory, alloc);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* constant, memory::Allocator& alloc)
{
    AvatarWorkspace* w = alloc.Construct<AvatarWorkspace>(16);
    if (w == nullptr)
        return nullptr;
    if (constant != nullptr && IsHuman(*constant) && !constant->m_AvatarSkeleton.IsNull())
    {
        const skeleton::Skeleton* body = constant->m_Human->m_Skeleton.Get();
        w->m_BodyPoseLocal = skeleton::CreateSkeletonPose<trsX>(body, alloc);
        w->m_BodyPoseGlobal = skeleton::CreateSkeletonPose<trsX>(body, alloc);
        w->m_BodyPoseScratch = skeleton::CreateSkeletonPose<trsX>(body, alloc);
        if (w->m_BodyPoseLocal == nullptr || w->m_BodyPoseGlobal == nullptr || w->m_BodyPoseScratch == nullptr)
        {
            DestroyAvatarWorkspace(w, alloc);
            return nullptr;
        }
    }
    return w;
}
void DestroyAvatarWorkspace(AvatarWorkspace* w, memory::Allocator& alloc)
{
    if (w == nullptr)
        return;
    skeleton::DestroySkeletonPose(w->m_BodyPoseLocal, alloc);
    skeleton::DestroySkeletonPose(w->m_BodyPoseGlobal, alloc);
    skeleton::DestroySkeletonPose(w->m_BodyPoseScratch, alloc);
    DestroyOne(w, alloc);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant* constant, bool allTransforms, bool rootMotion,
                                 memory::Allocator& alloc)
{
    AvatarOutput* out = alloc.Construct<AvatarOutput>();
    if (out == nullptr)
        return nullptr;
    const bool human = constant != nullptr && IsHuman(*constant);
    const skeleton::Skeleton* avatar = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    bool ok = true;
    if (avatar != nullptr && avatar->m_Count > 0)
    {
        if (allTransforms && human)
            ok = (out->m_LocalPose = skeleton::CreateSkeletonPose<trsX>(avatar, alloc)) != nullptr;
        else if (!allTransforms)
            ok = (out->m_LocalPoseMatrices = skeleton::CreateSkeletonPose<math::affineX>(avatar, alloc)) != nullptr;
    }
    if (ok && (human || (constant != nullptr && constant->m_RootMotionBoneIndex != -1) || rootMotion))
        ok = (out->m_MotionOutput = alloc.Construct<MotionOutput>(16)) != nullptr;
    if (ok && human)
    {
        out->m_BaseHumanPose = alloc.Construct<human::HumanPose>(16);
        out->m_HumanPose = alloc.Construct<human::HumanPose>(16);
        ok = out->m_BaseHumanPose != nullptr && out->m_HumanPose != nullptr;
    }
    if (!ok)
    {
        DestroyAvatarOutput(out, alloc);
        return nullptr;
    }
    return out;
}

void DestroyAvatarOutput(AvatarOutput* out, memory::Allocator& alloc)
{
    if (out == nullptr)
        return;
    DestroyValueArray(out->m_OutputValues, alloc);
    DestroyValueArrayMask(out->m_OutputValuesMask, alloc);
    skeleton::DestroySkeletonPose(out->m_LocalPose, alloc);
    skeleton::DestroySkeletonPose(out->m_LocalPoseMatrices, alloc);
    DestroyOne(out->m_MotionOutput, alloc);
    DestroyOne(out->m_BaseHumanPose, alloc);
    DestroyOne(out->m_HumanPose, alloc);
    DestroyOne(out, alloc);
}

// [SECTION] Steps

void EvaluateAvatarDX(const AvatarConstant* constant, const AvatarInput* input, AvatarMemory* memory,
                      AvatarWorkspace* workspace, AvatarOutput* output)
{
    if (!IsHuman(*constant) || output->m_MotionOutput == nullptr || output->m_HumanPose == nullptr)
        return;
    MotionOutput* motion = output->m_MotionOutput;
    const human::HumanPose& pose = *output->m_HumanPose;
    trsX dx = MotionOutputGetDeltaTransform(motion);

    const float4 leftGoal = pose.m_GoalArray[human::kLeftFootGoal].m_X.t;
    const float4 rightGoal = pose.m_GoalArray[human::kRightFootGoal].m_X.t;
    const float4 leftMove = ApplyInverseX(motion->m_PrevLeftFootX, ApplyX(dx, leftGoal));
    const float4 rightMove = ApplyInverseX(motion->m_PrevRightFootX, ApplyX(dx, rightGoal));
    float leftSpeed = 0.0f;
    float rightSpeed = 0.0f;
    if (motion->m_DeltaTime != 0.0f)
    {
        leftSpeed = math::length3(leftMove) / motion->m_DeltaTime;
        rightSpeed = math::length3(rightMove) / motion->m_DeltaTime;
    }
    const float pivotFactor = motion->m_MotionXZWeight;

    if (!memory->m_FirstEval)
    {
        // The root moves so that the foot carrying the weight stays where it was.
        const float4 prevLeft = motion->m_PrevLeftFootX.t;
        const float4 prevRight = motion->m_PrevRightFootX.t;
        const float4 p = prevLeft + memory->m_PivotWeight * (prevRight - prevLeft);
        float4 offset = memory->m_Pivot - p;
        const float k = input->m_FeetPivotActive * pivotFactor;
        offset = float4(offset.x * k, 0.0f, offset.z * k, 0.0f);
        dx.t += math::quatMulVec(dx.q, dx.s * offset);
        MotionOutputSetDeltaPosition(motion, dx.t);
    }

    float weight = 0.5f;
    const float speedSum = leftSpeed + rightSpeed;
    if (speedSum > 0.0f)
        weight = 0.5f + pivotFactor * (std::clamp(leftSpeed / speedSum, 0.0f, 1.0f) - 0.5f);
    memory->m_PivotWeight = weight;
    memory->m_Pivot = leftGoal + weight * (rightGoal - leftGoal);

    const float scale = constant->m_Human->m_Scale;
    workspace->m_AvatarX = math::mul(memory->m_AvatarX, trsX(dx.t * scale, dx.q, dx.s));
}

void EvaluateAvatarX(const AvatarConstant* constant, const AvatarInput*, AvatarOutput* output, AvatarMemory* memory,
                     AvatarWorkspace*)
{
    if (output->m_MotionOutput == nullptr)
        return;
    trsX dx = MotionOutputGetDeltaTransform(output->m_MotionOutput);
    if (IsHuman(*constant))
        dx.t = dx.t * constant->m_Human->m_Scale;
    memory->m_AvatarX = math::mul(memory->m_AvatarX, dx);
}

void EvaluateAvatarRetarget(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output,
                            AvatarMemory* memory, AvatarWorkspace* workspace, bool useOutputAsBase)
{
    if (!IsHuman(*constant) || output->m_HumanPose == nullptr || workspace->m_BodyPoseLocal == nullptr)
        return;
    const human::Human* human = constant->m_Human.Get();
    const trsX avatarX = memory->m_AvatarX;
    human::HumanPose& pose = *output->m_HumanPose;
    if (useOutputAsBase)
    {
        human::HumanPoseCopy(*output->m_BaseHumanPose, pose, false);
        human::RetargetTo(human, output->m_BaseHumanPose, nullptr, avatarX, &pose, workspace->m_BodyPoseLocal,
                          workspace->m_BodyPoseGlobal);
    }
    else
    {
        human::HumanPose muscles;
        human::HumanPoseCopy(muscles, pose, false);
        human::RetargetTo(human, output->m_BaseHumanPose, &muscles, avatarX, &pose, workspace->m_BodyPoseLocal,
                          workspace->m_BodyPoseGlobal);
    }
    ClearGoalWeights(pose);
    if (input->m_IKOnFeet)
    {
        SetIKOnFeet(true, constant, input, memory, workspace, output);
        SetIKOnFeet(false, constant, input, memory, workspace, output);
    }
}

void EvaluateAvatarIK(const AvatarConstant* constant, const AvatarInput*, AvatarOutput* output, AvatarMemory* memory,
                      AvatarWorkspace* workspace, bool computeHints)
{
    if (!IsHuman(*constant) || output->m_HumanPose == nullptr || workspace->m_BodyPoseLocal == nullptr)
        return;
    const human::Human* human = constant->m_Human.Get();
    human::HumanPose& pose = *output->m_HumanPose;
    const float4 lookAt = pose.m_LookAtWeight;
    bool solve = lookAt.x > 0.0f || lookAt.y > 0.0f || lookAt.z > 0.0f || lookAt.w > 0.0f;
    for (const human::HumanGoal& goal : pose.m_GoalArray)
        solve = solve || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;

    workspace->m_BodyPoseLocal->m_X[0] = pose.m_RootX;
    if (solve || computeHints)
    {
        skeleton::SkeletonPoseComputeGlobal(human->m_Skeleton.Get(), workspace->m_BodyPoseLocal,
                                            workspace->m_BodyPoseGlobal);
        if (computeHints)
            for (int32_t g = 0; g < human::kLastGoal; g++)
                pose.m_GoalArray[g].m_HintT =
                    human::HumanGetHintPosition(human, workspace->m_BodyPoseGlobal, human::Goal(g));
        if (solve)
            human::FullBodySolve(human, &pose, workspace->m_BodyPoseLocal, workspace->m_BodyPoseGlobal,
                                 workspace->m_BodyPoseScratch);
    }
    memory->m_LeftFootX = pose.m_GoalArray[human::kLeftFootGoal].m_X;
    memory->m_RightFootX = pose.m_GoalArray[human::kRightFootGoal].m_X;
    ClearGoalWeights(pose);
}

void EvaluateAvatarEnd(const AvatarConstant* constant, const AvatarInput*, AvatarOutput* output, AvatarMemory* memory,
                       AvatarWorkspace* workspace)
{
    if (!IsHuman(*constant) || workspace->m_BodyPoseLocal == nullptr)
        return;
    const human::Human* human = constant->m_Human.Get();
    skeleton::SkeletonPose* body = workspace->m_BodyPoseGlobal;
    skeleton::SkeletonPoseCopy(workspace->m_BodyPoseLocal, body);
    human::TwistSolve(human, body, workspace->m_BodyPoseScratch);

    const skeleton::Skeleton* avatar = constant->m_AvatarSkeleton.Get();
    const int32_t* index = constant->m_HumanSkeletonIndexArray.Get();
    const uint32_t bodyCount = std::min(body->m_Count, constant->m_HumanSkeletonIndexCount);
    const int32_t r = index[0];
    if (r < 0 || body->m_Count < 2)
        return;
    trsX* b = body->m_X.Get();
    if (output->m_LocalPose != nullptr)
    {
        skeleton::SkeletonPose* out = output->m_LocalPose;
        skeleton::SkeletonPoseCopy(constant->m_AvatarSkeletonPose.Get(), out);
        out->m_X[0] = memory->m_AvatarX;
        b[1] = math::mul(b[0], b[1]);
        skeleton::SkeletonPoseComputeGlobal(avatar, out, out, r, 0);
        b[0] = out->m_X[r];
        skeleton::SkeletonPoseComputeLocal(avatar, out, out, r, 0);
        b[1] = math::invMul(b[0], b[1]);
        b[0] = out->m_X[r];
        // Unmapped human nodes have no avatar node to land on.
        for (uint32_t i = 0; i < bodyCount; i++)
            if (index[i] >= 0)
                out->m_X[index[i]] = b[i];
    }
    else if (output->m_LocalPoseMatrices != nullptr)
    {
        skeleton::SkeletonPoseAffine* out = output->m_LocalPoseMatrices;
        skeleton::SkeletonPoseCopy(constant->m_AvatarSkeletonPose.Get(), out);
        out->m_X[0] = math::toAffine(memory->m_AvatarX);
        b[1] = math::mul(b[0], b[1]);
        skeleton::SkeletonPoseComputeGlobal(avatar, out, out, r, 0);
        b[0] = FromAffine(out->m_X[r]);
        skeleton::SkeletonPoseComputeLocal(avatar, out, out, r, 0);
        b[1] = math::invMul(b[0], b[1]);
        b[0] = FromAffine(out->m_X[r]);
        for (uint32_t i = 0; i < bodyCount; i++)
            if (index[i] >= 0)
                out->m_X[index[i]] = math::toAffine(b[i]);
    }
}
}
}
