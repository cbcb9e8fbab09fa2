#include "Runtime/arkimo/skeleton/Skeleton.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstring>
#include <new>

namespace arkimo
{
namespace skeleton
{
using math::affineX;
using math::float4;
using math::trsX;

Skeleton* CreateSkeleton(int32_t nodeCount, int32_t axesCount, memory::Allocator& alloc)
{
    Skeleton* skeleton = alloc.Construct<Skeleton>();
    if (skeleton == nullptr)
        return nullptr;
    bool ok = true;
    if (nodeCount > 0)
    {
        Node* nodes = alloc.ConstructArray<Node>(size_t(nodeCount), 4);
        uint32_t* ids = static_cast<uint32_t*>(alloc.Allocate(sizeof(uint32_t) * size_t(nodeCount), 4));
        skeleton->m_Node.Reset(nodes);
        skeleton->m_ID.Reset(ids);
        ok = nodes != nullptr && ids != nullptr;
        if (ids != nullptr)
            std::memset(ids, 0, sizeof(uint32_t) * size_t(nodeCount));
        skeleton->m_Count = uint32_t(nodeCount);
    }
    if (ok && axesCount > 0)
    {
        math::Axes* axes = alloc.ConstructArray<math::Axes>(size_t(axesCount), 16);
        skeleton->m_AxesArray.Reset(axes);
        ok = axes != nullptr;
        skeleton->m_AxesCount = uint32_t(axesCount);
    }
    if (!ok)
    {
        DestroySkeleton(skeleton, alloc);
        return nullptr;
    }
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, memory::Allocator& alloc)
{
    if (skeleton == nullptr)
        return;
    alloc.Deallocate(skeleton->m_AxesArray.Get());
    alloc.Deallocate(skeleton->m_ID.Get());
    alloc.Deallocate(skeleton->m_Node.Get());
    alloc.Deallocate(skeleton);
}

void SkeletonCopy(const Skeleton* source, Skeleton* destination)
{
    destination->m_Count = source->m_Count;
    for (uint32_t i = 0; i < source->m_Count; i++)
    {
        destination->m_Node[i] = source->m_Node[i];
        destination->m_ID[i] = source->m_ID[i];
    }
    destination->m_AxesCount = source->m_AxesCount;
    for (uint32_t i = 0; i < source->m_AxesCount; i++)
        destination->m_AxesArray[i] = source->m_AxesArray[i];
}

int32_t SkeletonFindNode(const Skeleton* skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton->m_Count; i++)
        if (skeleton->m_ID[i] == id)
            return int32_t(i);
    return -1;
}

void SkeletonBuildIndexArray(int32_t* indices, const Skeleton* a, const Skeleton* b)
{
    for (uint32_t i = 0; i < a->m_Count; i++)
        indices[i] = SkeletonFindNode(b, a->m_ID[i]);
}

void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* indicesAtoB, const Skeleton* a, const Skeleton* b)
{
    for (uint32_t i = 0; i < b->m_Count; i++)
        out[i] = -1;
    for (uint32_t i = 0; i < a->m_Count; i++)
        if (indicesAtoB[i] != -1)
            out[indicesAtoB[i]] = int32_t(i);
}

bool ValidateSkeleton(const Skeleton& skeleton, const memory::BlobExtent& extent)
{
    if (!extent.Holds(&skeleton, 1, sizeof(Skeleton), 4) || !extent.HoldsArray(skeleton.m_Node.Get(), skeleton.m_Count, 4) ||
        !extent.HoldsArray(skeleton.m_ID.Get(), skeleton.m_Count, 4) ||
        !extent.HoldsArray(skeleton.m_AxesArray.Get(), skeleton.m_AxesCount, 16))
    {
        ErrorString("Skeleton: an array lies outside the skeleton's data");
        return false;
    }
    for (uint32_t i = 0; i < skeleton.m_Count; i++)
    {
        const Node& node = skeleton.m_Node[i];
        // Node 0 is the root; any other node may start a further root.
        if (node.m_ParentId < -1 || node.m_ParentId >= int32_t(i))
        {
            ErrorString("Skeleton: a node's parent does not come before it");
            return false;
        }
        if (node.m_AxesId < -1 || node.m_AxesId >= int32_t(skeleton.m_AxesCount))
        {
            ErrorString("Skeleton: a node's axes index is out of range");
            return false;
        }
    }
    for (uint32_t i = 0; i < skeleton.m_AxesCount; i++)
        if (skeleton.m_AxesArray[i].m_Type < 0 || skeleton.m_AxesArray[i].m_Type > 3)
        {
            ErrorString("Skeleton: an axes record has a type outside 0 to 3");
            return false;
        }
    return true;
}

template <class T>
bool ValidateSkeletonPose(const SkeletonPoseT<T>& pose, const Skeleton& skeleton, const memory::BlobExtent& extent)
{
    if (!extent.Holds(&pose, 1, sizeof(pose), 4) || pose.m_Count != skeleton.m_Count ||
        !extent.HoldsArray(pose.m_X.Get(), pose.m_Count, 16))
    {
        ErrorString("Skeleton pose: it does not hold one transform a node inside its data");
        return false;
    }
    return true;
}
template bool ValidateSkeletonPose(const SkeletonPose&, const Skeleton&, const memory::BlobExtent&);
template bool ValidateSkeletonPose(const SkeletonPoseAffine&, const Skeleton&, const memory::BlobExtent&);

template <class T>
SkeletonPoseT<T>* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& alloc)
{
    // One block, so that the relative pointer reaches its transforms whatever the allocator.
    const size_t header = (sizeof(SkeletonPoseT<T>) + 15) & ~size_t(15);
    const size_t count = skeleton->m_Count;
    uint8_t* block = static_cast<uint8_t*>(alloc.Allocate(header + count * sizeof(T), 16));
    if (block == nullptr)
        return nullptr;
    SkeletonPoseT<T>* pose = new (block) SkeletonPoseT<T>();
    if (count > 0)
    {
        T* x = reinterpret_cast<T*>(block + header);
        for (size_t i = 0; i < count; i++)
            new (x + i) T();
        pose->m_X.Reset(x);
        pose->m_Count = uint32_t(count);
    }
    return pose;
}
template SkeletonPose* CreateSkeletonPose<trsX>(const Skeleton*, memory::Allocator&);
template SkeletonPoseAffine* CreateSkeletonPose<affineX>(const Skeleton*, memory::Allocator&);

template <class T>
void DestroySkeletonPose(SkeletonPoseT<T>* pose, memory::Allocator& alloc)
{
    alloc.Deallocate(pose);
}
template void DestroySkeletonPose(SkeletonPose*, memory::Allocator&);
template void DestroySkeletonPose(SkeletonPoseAffine*, memory::Allocator&);

void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination)
{
    const uint32_t n = source->m_Count < destination->m_Count ? source->m_Count : destination->m_Count;
    for (uint32_t i = 0; i < n; i++)
        destination->m_X[i] = source->m_X[i];
}

void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPoseAffine* destination)
{
    const uint32_t n = source->m_Count < destination->m_Count ? source->m_Count : destination->m_Count;
    for (uint32_t i = 0; i < n; i++)
        destination->m_X[i] = math::toAffine(source->m_X[i]);
}

void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination, uint32_t count, const int32_t* index)
{
    for (uint32_t i = 0; i < count; i++)
        destination->m_X[index[i]] = source->m_X[i];
}

void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPoseAffine* destination, uint32_t count,
                      const int32_t* index)
{
    for (uint32_t i = 0; i < count; i++)
        destination->m_X[index[i]] = math::toAffine(source->m_X[i]);
}

namespace
{
template <class T>
void ComputeGlobalAll(const Skeleton* skeleton, const SkeletonPoseT<T>* local, SkeletonPoseT<T>* global)
{
    T* g = global->m_X.Get();
    const T* l = local->m_X.Get();
    if (skeleton->m_Count == 0)
        return;
    g[0] = l[0];
    for (uint32_t i = 1; i < skeleton->m_Count; i++)
    {
        const int32_t parent = skeleton->m_Node[i].m_ParentId;
        g[i] = parent == -1 ? l[i] : math::mul(g[parent], l[i]);
    }
}

template <class T>
void ComputeGlobalChain(const Skeleton* skeleton, const T* l, T* g, int32_t node, int32_t stop)
{
    const int32_t parent = skeleton->m_Node[node].m_ParentId;
    if (parent == -1)
    {
        g[node] = l[node];
        return;
    }
    if (node != stop)
        ComputeGlobalChain(skeleton, l, g, parent, stop);
    g[node] = math::mul(g[parent], l[node]);
}

template <class T>
void ComputeLocalChain(const Skeleton* skeleton, const T* g, T* l, int32_t node, int32_t stop)
{
    for (;;)
    {
        const int32_t parent = skeleton->m_Node[node].m_ParentId;
        if (parent == -1)
        {
            l[node] = g[node];
            return;
        }
        l[node] = math::invMul(g[parent], g[node]);
        if (node == stop)
            return;
        node = parent;
    }
}

void ComputeGlobalQChain(const Skeleton* skeleton, const trsX* l, trsX* g, int32_t node, int32_t stop)
{
    const int32_t parent = skeleton->m_Node[node].m_ParentId;
    if (parent == -1)
    {
        g[node].q = l[node].q;
        return;
    }
    if (node != stop)
        ComputeGlobalQChain(skeleton, l, g, parent, stop);
    g[node].q = math::quatNormalize(math::quatMul(g[parent].q, l[node].q));
}
}

void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global)
{
    ComputeGlobalAll(skeleton, local, global);
}

void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPoseAffine* local, SkeletonPoseAffine* global)
{
    ComputeGlobalAll(skeleton, local, global);
}

void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local)
{
    if (skeleton->m_Count == 0)
        return;
    local->m_X[0] = global->m_X[0];
    for (uint32_t i = 1; i < skeleton->m_Count; i++)
    {
        const int32_t parent = skeleton->m_Node[i].m_ParentId;
        local->m_X[i] = parent == -1 ? global->m_X[i] : math::invMul(global->m_X[parent], global->m_X[i]);
    }
}

void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node,
                               int32_t stopNode)
{
    ComputeGlobalChain(skeleton, local->m_X.Get(), global->m_X.Get(), node, stopNode);
}

void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPoseAffine* local, SkeletonPoseAffine* global,
                               int32_t node, int32_t stopNode)
{
    ComputeGlobalChain(skeleton, local->m_X.Get(), global->m_X.Get(), node, stopNode);
}

void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node,
                              int32_t stopNode)
{
    ComputeLocalChain(skeleton, global->m_X.Get(), local->m_X.Get(), node, stopNode);
}

void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPoseAffine* global, SkeletonPoseAffine* local,
                              int32_t node, int32_t stopNode)
{
    ComputeLocalChain(skeleton, global->m_X.Get(), local->m_X.Get(), node, stopNode);
}

void SkeletonPoseComputeGlobalQ(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node,
                                int32_t stopNode)
{
    ComputeGlobalQChain(skeleton, local->m_X.Get(), global->m_X.Get(), node, stopNode);
}

void SkeletonPoseComputeLocalQ(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node,
                               int32_t stopNode)
{
    const trsX* g = global->m_X.Get();
    trsX* l = local->m_X.Get();
    for (;;)
    {
        const int32_t parent = skeleton->m_Node[node].m_ParentId;
        if (parent == -1)
        {
            l[node].q = g[node].q;
            return;
        }
        l[node].q = math::quatNormalize(math::quatMul(math::quatConj(g[parent].q), g[node].q));
        if (node == stopNode)
            return;
        node = parent;
    }
}
}
}
