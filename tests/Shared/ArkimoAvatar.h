#pragma once
// Avatar constants for the evaluator's tests, fuzzer and benchmarks. The avatar skeleton is the
// T-posed humanoid's (ArkimoHumanoid.h) under one extra root node: avatar node 0 is the root and
// human node i is avatar node i + 1. A human avatar carries the humanoid and both node maps; a
// generic one has the same skeleton and no human. Everything comes from the one allocator.

#include "Runtime/arkimo/animation/AvatarConstant.h"
#include "tests/Shared/ArkimoHumanoid.h"

namespace korvotest
{
template <class T>
T* FillBlobArray(OffsetPtr<T>& ptr, uint32_t& count, uint32_t n, arkimo::memory::Allocator& alloc)
{
    arkimo::memory::BlobArrayContainer<T> array(ptr, count, &alloc);
    array.resize(n);
    return array.data();
}

inline arkimo::animation::AvatarConstant* BuildAvatar(arkimo::memory::Allocator& alloc, bool human = true,
                                                      int32_t rootMotionBone = -1, int extraNodes = 0)
{
    using namespace arkimo;
    const HumanoidBlob humanoid = BuildHumanoid(alloc, true, true, extraNodes);
    if (humanoid.human == nullptr)
        return nullptr;
    const skeleton::Skeleton* body = humanoid.human->m_Skeleton.Get();
    const skeleton::SkeletonPose* bodyPose = humanoid.human->m_SkeletonPose.Get();
    const uint32_t count = body->m_Count + 1;

    animation::AvatarConstant* c = alloc.Construct<animation::AvatarConstant>(16);
    skeleton::Skeleton* s = skeleton::CreateSkeleton(int32_t(count), int32_t(body->m_AxesCount), alloc);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose<math::trsX>(s, alloc);
    skeleton::SkeletonPose* defaultPose = skeleton::CreateSkeletonPose<math::trsX>(s, alloc);
    if (c == nullptr || s == nullptr || pose == nullptr || defaultPose == nullptr)
        return nullptr;
    s->m_ID[0] = 0u;
    for (uint32_t i = 0; i < body->m_Count; i++)
    {
        const skeleton::Node& n = body->m_Node[i];
        s->m_Node[i + 1].m_ParentId = n.m_ParentId + 1;
        s->m_Node[i + 1].m_AxesId = n.m_AxesId;
        s->m_ID[i + 1] = body->m_ID[i];
        pose->m_X[i + 1] = bodyPose->m_X[i];
        defaultPose->m_X[i + 1] = bodyPose->m_X[i];
    }
    for (uint32_t a = 0; a < body->m_AxesCount; a++)
        s->m_AxesArray[a] = body->m_AxesArray[a];
    c->m_AvatarSkeleton.Reset(s);
    c->m_AvatarSkeletonPose.Reset(pose);
    c->m_DefaultPose.Reset(defaultPose);
    uint32_t* names = FillBlobArray(c->m_SkeletonNameIDArray, c->m_SkeletonNameIDCount, count, alloc);
    for (uint32_t i = 0; i < count; i++)
        names[i] = 0x5000u + i;
    c->m_RootMotionBoneIndex = rootMotionBone;
    if (human)
    {
        c->m_Human.Reset(humanoid.human);
        int32_t* index = FillBlobArray(c->m_HumanSkeletonIndexArray, c->m_HumanSkeletonIndexCount, body->m_Count, alloc);
        skeleton::SkeletonBuildIndexArray(index, body, s);
        int32_t* reverse =
            FillBlobArray(c->m_HumanSkeletonReverseIndexArray, c->m_HumanSkeletonReverseIndexCount, count, alloc);
        skeleton::SkeletonBuildReverseIndexArray(reverse, index, body, s);
    }
    else if (rootMotionBone != -1)
    {
        // The chain from the root down to the root-motion node.
        skeleton::Skeleton* chain = skeleton::CreateSkeleton(2, 0, alloc);
        chain->m_ID[0] = s->m_ID[0];
        chain->m_ID[1] = s->m_ID[rootMotionBone];
        chain->m_Node[1].m_ParentId = 0;
        c->m_RootMotionSkeleton.Reset(chain);
        c->m_RootMotionSkeletonPose.Reset(skeleton::CreateSkeletonPose<math::trsX>(chain, alloc));
        int32_t* index =
            FillBlobArray(c->m_RootMotionSkeletonIndexArray, c->m_RootMotionSkeletonIndexCount, 2, alloc);
        skeleton::SkeletonBuildIndexArray(index, chain, s);
    }
    return c;
}
}
