#include "Runtime/Camera/Culling/CullingUtility.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Jobs/Jobs.h"

#include <cstring>

bool IsNodeVisibleFast(const SceneNode& node, const SceneCullingParameters& parameters)
{
    if (node.layer >= uint32_t(kNumLayers) || (parameters.cullingMask & (1u << node.layer)) == 0)
        return false;
    if (node.renderer == nullptr || node.disable)
        return false;
    if (node.lodIndexMask == 0)
        return true;
    if (node.lodGroupCollection >= parameters.lodDataArrayCount || parameters.lodDataArrays == nullptr)
        return false;
    const LODDataArray& lod = parameters.lodDataArrays[node.lodGroupCollection];
    if (int(node.lodGroupIndex) >= lod.count || lod.masks == nullptr)
        return false;
    return (lod.masks[node.lodGroupIndex] & node.lodIndexMask) != 0;
}

bool IsNodeVisibleSlow(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters)
{
    if (parameters.layerCull == kLayerCullNone || node.layer >= uint32_t(kNumLayers))
        return true;
    const float distance = parameters.layerCullDistances[node.layer];
    if (parameters.layerCull == kLayerCullSpherical)
    {
        if (distance == 0.0f)
            return true;
        return SqrMagnitude(bounds.GetCenter() - parameters.position) <= distance * distance;
    }
    if (parameters.layerCull == kLayerCullPlanar && parameters.cullingPlaneCount > 5)
    {
        const Plane farPlane(parameters.cullingPlanes[5].normal, distance);
        return IntersectAABBPlaneBounds(bounds, &farPlane, 1);
    }
    return true;
}

bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    return IsNodeVisibleFast(node, parameters) && IsNodeVisibleSlow(node, bounds, parameters);
}

void ProcessIndexListIsNodeVisibleStep1(const SceneCullingParameters& parameters, const SceneNode* nodes, int first,
                                        int end, IndexList& list)
{
    int write = 0;
    for (int i = first; i < end; ++i)
        if (IsNodeVisibleFast(nodes[i], parameters))
            list.indices[write++] = i;
    list.size = write;
}

void ProcessIndexListIsNodeVisibleStep2(const CullingParameters& parameters, const SceneNode* nodes,
                                        const AABB* bounds, IndexList& list)
{
    KeepListedIndices(list, [&](int index) { return IsNodeVisibleSlow(nodes[index], bounds[index], parameters); });
}

void ProcessIndexListIsNodeVisibleInOut(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                        const AABB* bounds, IndexList& list)
{
    KeepListedIndices(list, [&](int index) { return IsNodeVisible(nodes[index], bounds[index], parameters); });
}

void CullObjectsWithoutUmbra(const CullingParameters& parameters, const AABB* bounds, IndexList& list)
{
    const Vector4f* planes = parameters.optimizedCullingPlanes;
    const int planeCount = parameters.optimizedPlaneCount;
    KeepListedIndices(list,
                      [&](int index) { return IntersectAABBPlaneBoundsOptimized(bounds[index], planes, planeCount); });
}

void CullShadowCastersWithoutUmbra(IndexList& list, const CullingParameters& parameters, const AABB* bounds,
                                   int first, int end)
{
    const Vector4f* planes = parameters.optimizedCullingPlanes;
    const int planeCount = parameters.optimizedPlaneCount;
    int write = 0;
    for (int i = first; i < end; ++i)
        if (IntersectAABBPlaneBoundsOptimized(bounds[i], planes, planeCount))
            list.indices[write++] = i;
    list.size = write;
}

void CullBoundingSpheresWithoutUmbra(const CullingParameters& parameters, const Vector4f* spheres, int first, int end,
                                     uint8_t* flags, uint8_t bit, bool clearOutside)
{
    for (int i = first; i < end; ++i)
    {
        if (IntersectSpherePlaneBoundsOptimized(spheres[i], parameters.optimizedCullingPlanes,
                                                parameters.optimizedPlaneCount))
            flags[i] = uint8_t(flags[i] | bit);
        else if (clearOutside)
            flags[i] = uint8_t(flags[i] & ~bit);
    }
}

void CombineBlockSurvivors(IndexList& list, const BlockRange* ranges, const int* survivors, int blockCount)
{
    auto survivorsOf = [&](int b) { return survivors ? survivors[b] : ranges[b].size; };
    int size = blockCount > 0 ? survivorsOf(0) : 0;
    for (int b = 1; b < blockCount; ++b)
    {
        std::memmove(list.indices + size, list.indices + ranges[b].first, sizeof(int32_t) * size_t(survivorsOf(b)));
        size += survivorsOf(b);
    }
    list.size = size;
}
