#pragma once
// The caster tests of shadow culling: whether a scene node can throw a shadow for a light (casts
// shadows, not lightmapped when those are excluded, on a layer the light lights, within its layer's
// shadow distance), and the filters that keep the casters of a directional, point or spot light.
// Each filter rewrites an IndexList in place (survivors keep their order at the front, size drops)
// and allocates nothing; any job thread may run them.

#include "Runtime/Camera/IndexList.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

struct ShadowCullContext
{
    const ShadowCullData* shadowCullData = nullptr;
    bool excludeLightmappedShadowCasters = false;
    uint32_t cullingMask = 0xFFFFFFFFu; // the light's layers
};

struct DirectionalCullContext : ShadowCullContext
{
};

struct PointCullContext : ShadowCullContext
{
    Sphere lightSphere;
};

struct SpotCullContext : ShadowCullContext
{
    Matrix4x4f worldToLightMatrix;
    Matrix4x4f projectionMatrix;
    Plane spotLightFrustum[6]; // world space
};

// Casts shadows, not lightmapped when those are excluded, on one of the mask's layers and within
// the layer's shadow distance of the shadow cull data.
bool CullCastersCommon(const ShadowCullContext& context, const SceneNode& node, const AABB& bounds);
void CullDirectionalShadows(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                            const DirectionalCullContext& context);
// Also keeps only the boxes that reach the light's sphere.
void CullPointShadows(IndexList& list, const SceneNode* nodes, const AABB* bounds, const PointCullContext& context);
// Also keeps only the boxes inside the spot frustum, in world space and then exactly in the
// renderer's own space.
void CullSpotShadows(IndexList& list, const SceneNode* nodes, const AABB* bounds, const SpotCullContext& context);
