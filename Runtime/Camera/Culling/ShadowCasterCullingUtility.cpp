#include "Runtime/Camera/Culling/ShadowCasterCullingUtility.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culling/CullingUtility.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Geometry/Intersection.h"

bool CullCastersCommon(const ShadowCullContext& context, const SceneNode& node, const AABB& bounds)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || renderer->GetCastShadows() == 0)
        return false;
    if (context.excludeLightmappedShadowCasters && renderer->GetLightmapIndexRaw(kStaticLightmap) != 0xFFFF)
        return false;
    if (node.layer >= 32u || (context.cullingMask & (1u << node.layer)) == 0)
        return false;

    const ShadowCullData& cullData = *context.shadowCullData;
    const float distance = cullData.layerCullDistances[node.layer];
    if (distance == 0.0f)
        return true;
    if (cullData.layerCullSpherical)
        return SqrMagnitude(bounds.GetCenter() - cullData.eyePos) <= distance * distance;
    const Plane layerPlane(cullData.shadowCullPlanes[kPlaneFrustumFar].normal, distance + cullData.baseFarDistance);
    return IntersectAABBPlaneBounds(bounds, &layerPlane, 1);
}

void CullDirectionalShadows(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                            const DirectionalCullContext& context)
{
    KeepListedIndices(list, [&](int i) { return CullCastersCommon(context, nodes[i], bounds[i]); });
}

void CullPointShadows(IndexList& list, const SceneNode* nodes, const AABB* bounds, const PointCullContext& context)
{
    KeepListedIndices(list, [&](int i) {
        return CullCastersCommon(context, nodes[i], bounds[i]) && IntersectAABBSphere(bounds[i], context.lightSphere);
    });
}

void CullSpotShadows(IndexList& list, const SceneNode* nodes, const AABB* bounds, const SpotCullContext& context)
{
    Matrix4x4f projectionToLight;
    MultiplyMatrices4x4(&context.projectionMatrix, &context.worldToLightMatrix, &projectionToLight);
    KeepListedIndices(list, [&](int i) {
        if (!CullCastersCommon(context, nodes[i], bounds[i]) ||
            !IntersectAABBFrustumFull(bounds[i], context.spotLightFrustum))
            return false;
        // The world box is loose for a rotated renderer: test its own box in its own space.
        const BaseRenderer::TransformInfo& info = nodes[i].renderer->GetTransformInfo();
        Matrix4x4f objectToClip;
        MultiplyMatrices4x4(&projectionToLight, &info.worldMatrix, &objectToClip);
        Plane localPlanes[6];
        ExtractProjectionPlanes(objectToClip, localPlanes);
        return IntersectAABBFrustumFull(info.localAABB, localPlanes);
    });
}
