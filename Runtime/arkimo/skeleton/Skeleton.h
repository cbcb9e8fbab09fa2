#pragma once
// Skeletons and skeleton poses. A skeleton is a flat array of nodes, parents before children (node
// 0 the root), each with its parent's index, an optional joint axes record and a 32-bit id (the
// CRC-32 of the node's path). A pose is one math::trsX or math::affineX a node, local (relative to
// the parent) or global (relative to the skeleton's root).
//
// The functions trust their skeleton: ValidateSkeleton checks a loaded one once.

#include "Runtime/arkimo/math/Xform.h"
#include "Runtime/arkimo/memory/Allocator.h"
#include "Runtime/arkimo/memory/BlobExtent.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

#include <cstdint>

namespace arkimo
{
namespace skeleton
{
struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;
};

struct Skeleton
{
    uint32_t m_Count = 0; // nodes, and ids
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<math::Axes> m_AxesArray;
};

template <class T>
struct SkeletonPoseT
{
    uint32_t m_Count = 0;
    OffsetPtr<T> m_X;
};
typedef SkeletonPoseT<math::trsX> SkeletonPose;
typedef SkeletonPoseT<math::affineX> SkeletonPoseAffine;

Skeleton* CreateSkeleton(int32_t nodeCount, int32_t axesCount, memory::Allocator& alloc);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& alloc);
// The destination holds arrays at least as large as the source's.
void SkeletonCopy(const Skeleton* source, Skeleton* destination);
int32_t SkeletonFindNode(const Skeleton* skeleton, uint32_t id);
void SkeletonBuildIndexArray(int32_t* indices, const Skeleton* a, const Skeleton* b);
void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* indicesAtoB, const Skeleton* a, const Skeleton* b);

// A loaded skeleton's check: arrays inside extent, parents before children, node axes indices in
// range and axes types 0 to 3. Logs the reason and returns false otherwise.
bool ValidateSkeleton(const Skeleton& skeleton, const memory::BlobExtent& extent);
// A pose of one element a node of the skeleton, inside extent.
template <class T>
bool ValidateSkeletonPose(const SkeletonPoseT<T>& pose, const Skeleton& skeleton, const memory::BlobExtent& extent);

template <class T>
SkeletonPoseT<T>* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& alloc);
template <class T>
void DestroySkeletonPose(SkeletonPoseT<T>* pose, memory::Allocator& alloc);

void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination);
void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPoseAffine* destination);
// destination[index[i]] = source[i] for i below count.
void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination, uint32_t count, const int32_t* index);
void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPoseAffine* destination, uint32_t count,
                      const int32_t* index);

// Whole poses, in node order.
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global);
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPoseAffine* local, SkeletonPoseAffine* global);
void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local);
// Chains from node up to stopNode (to the root when stopNode is not an ancestor); local to global
// reads the global transform of stopNode's parent.
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node,
                               int32_t stopNode);
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPoseAffine* local, SkeletonPoseAffine* global,
                               int32_t node, int32_t stopNode);
void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node,
                              int32_t stopNode);
void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPoseAffine* global, SkeletonPoseAffine* local,
                              int32_t node, int32_t stopNode);
// Rotations only; translations and scales are left as they are.
void SkeletonPoseComputeGlobalQ(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node,
                                int32_t stopNode);
void SkeletonPoseComputeLocalQ(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node,
                               int32_t stopNode);

// [SECTION] Degrees of freedom and two-bone chains

// The node's three degrees of freedom (w 0) from its local rotation.
math::float4 SkeletonGetDoF(const Skeleton* skeleton, const SkeletonPose* local, int32_t node);
// The node's local rotation from three degrees of freedom; translation and scale untouched.
void SkeletonSetDoF(const Skeleton* skeleton, SkeletonPose* local, const math::float4& dof, int32_t node);
// Turns q by the smallest rotation that points the node's bone as it points under reference.
void SkeletonAlign(const Skeleton* skeleton, const math::float4& reference, math::float4& q, int32_t node);
void Skeleton2BoneAdjustLength(const Skeleton* skeleton, int32_t start, int32_t middle, int32_t end,
                               const math::float4& goal, float stretch, SkeletonPose* local, SkeletonPose* global);
void Skeleton2BoneIK(const Skeleton* skeleton, int32_t start, int32_t middle, int32_t end, const math::float4& goal,
                     float weight, SkeletonPose* local, SkeletonPose* global);
void Skeleton2BoneAdjustHint(const Skeleton* skeleton, int32_t start, int32_t middle, int32_t end,
                             const math::float4& hint, float weight, SkeletonPose* local, SkeletonPose* global,
                             float minimumBend);
}
}

namespace math
{
// The joint-axes conversion without limits: a local rotation to three angles in radians, and back.
float4 ToAxes(const Axes& axes, const float4& q);
float4 FromAxes(const Axes& axes, const float4& angles);
// Angles onto the muscle range by the limits, and back.
float4 LimitProject(const Limit& limit, const float4& angles);
float4 LimitUnproject(const Limit& limit, const float4& values);
}
