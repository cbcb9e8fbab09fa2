#pragma once
// A T-posed humanoid for the evaluator's tests, fuzzer and benchmarks: 24 nodes, node i the human
// bone i, facing +z with its right side at +x and up at +y, laid out in one block with its skeleton,
// default pose and hands. With withRoot, node 0 is the avatar's root and bone i is node i + 1;
// extraNodes more nodes follow as chains of five under the two hands.

#include "Runtime/arkimo/human/Human.h"
#include "Runtime/arkimo/memory/BlobBuilder.h"

namespace korvotest
{
struct HumanoidBlob
{
    arkimo::human::Human* human = nullptr;
    size_t size = 0;
};

inline HumanoidBlob BuildHumanoid(arkimo::memory::Allocator& alloc, bool withHands = true, bool withRoot = false,
                                  int extraNodes = 0)
{
    using namespace arkimo;
    using math::float4;
    const int kBones = human::kLastBone;
    const int off = withRoot ? 1 : 0;
    const int kNodes = kBones + off + extraNodes;
    // Parent and local translation of each node.
    struct NodeDef
    {
        int parent;
        float x, y, z;
    };
    const NodeDef nodes[kBones] = {
        {-1, 0, 1, 0},          {0, -0.1f, 0, 0},      {0, 0.1f, 0, 0},        {1, 0, -0.45f, 0},
        {2, 0, -0.45f, 0},      {3, 0, -0.45f, 0},     {4, 0, -0.45f, 0},      {0, 0, 0.1f, 0},
        {7, 0, 0.15f, 0},       {8, 0, 0.2f, 0},       {9, 0, 0.1f, 0},        {8, -0.05f, 0.15f, 0},
        {8, 0.05f, 0.15f, 0},   {11, -0.1f, 0, 0},     {12, 0.1f, 0, 0},       {13, -0.25f, 0, 0},
        {14, 0.25f, 0, 0},      {15, -0.25f, 0, 0},    {16, 0.25f, 0, 0},      {5, 0, -0.05f, 0.1f},
        {6, 0, -0.05f, 0.1f},   {10, -0.03f, 0.05f, 0.08f}, {10, 0.03f, 0.05f, 0.08f}, {10, 0, -0.05f, 0.05f},
    };
    memory::BlobSizer size;
    size.Add<human::Human>();
    size.Add<skeleton::Skeleton>();
    size.Add<skeleton::Node>(kNodes);
    size.Add<uint32_t>(kNodes);
    size.Add<math::Axes>(kNodes);
    size.Add<skeleton::SkeletonPose>();
    size.Add<math::trsX>(kNodes);
    size.Add<hand::Hand>(2);
    memory::BlobBuilder blob(alloc, size.Size());
    human::Human* h = blob.New<human::Human>();
    skeleton::Skeleton* s = blob.New<skeleton::Skeleton>();
    skeleton::Node* n = blob.NewArray<skeleton::Node>(kNodes);
    uint32_t* ids = blob.NewArray<uint32_t>(kNodes);
    math::Axes* axes = blob.NewArray<math::Axes>(kNodes, 16);
    skeleton::SkeletonPose* pose = blob.New<skeleton::SkeletonPose>();
    math::trsX* x = blob.NewArray<math::trsX>(kNodes, 16);
    hand::Hand* hands = blob.NewArray<hand::Hand>(2);
    if (blob.Failed())
        return {};
    s->m_Count = kNodes;
    s->m_AxesCount = kNodes;
    blob.Link(s->m_Node, n);
    blob.Link(s->m_ID, ids);
    blob.Link(s->m_AxesArray, axes);
    pose->m_Count = kNodes;
    blob.Link(pose->m_X, x);
    for (int i = 0; i < kNodes; i++)
    {
        n[i].m_AxesId = i;
        ids[i] = 0x1000u + uint32_t(i);
        axes[i].m_Limit.m_Min = float4(-1.0f);
        axes[i].m_Limit.m_Max = float4(1.0f);
        axes[i].m_Type = 2;
    }
    for (int b = 0; b < kBones; b++)
    {
        const int i = b + off;
        n[i].m_ParentId = nodes[b].parent < 0 ? (withRoot ? 0 : -1) : nodes[b].parent + off;
        x[i].t = float4(nodes[b].x, nodes[b].y, nodes[b].z, 0.0f);
        h->m_HumanBoneIndex[b] = i;
    }
    for (int e = 0; e < extraNodes; e++)
    {
        const int i = kBones + off + e;
        const int hand = (e / 5) % 2 == 0 ? human::kLeftHand + off : human::kRightHand + off;
        n[i].m_ParentId = e % 5 == 0 ? hand : i - 1;
        x[i].t = float4((e / 5) % 2 == 0 ? -0.02f : 0.02f, 0.0f, 0.01f * (e % 5), 0.0f);
    }
    axes[human::kLeftFoot + off].m_Length = 0.08f;
    axes[human::kRightFoot + off].m_Length = 0.09f;
    blob.Link(h->m_Skeleton, s);
    blob.Link(h->m_SkeletonPose, pose);
    if (withHands)
    {
        // The index finger's three phalanges on the hand node itself.
        for (int p = 0; p < 3; p++)
        {
            hands[0].m_HandBoneIndex[3 + p] = human::kLeftHand + off;
            hands[1].m_HandBoneIndex[3 + p] = human::kRightHand + off;
        }
        blob.Link(h->m_LeftHand, &hands[0]);
        blob.Link(h->m_RightHand, &hands[1]);
        h->m_HasLeftHand = true;
        h->m_HasRightHand = true;
    }
    if (blob.Failed())
        return {};
    return {h, blob.Size()};
}
}
