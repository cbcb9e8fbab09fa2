#pragma once
// Shadow-caster culling: for each shadowed light of a camera's cull, the caster volume (the view
// within the shadow distance, extended towards the light: at most ten planes), and the caster lists
// of every renderer list, filtered on jobs of at least 4096 renderers (at most 16 blocks of a list)
// into the shadowed light's output, each list compacted by one combine job. Also the per-cascade
// caster masks the shadow map preparation uses, and the wait that ends a light's caster culling.
// Scheduling runs on the main thread; the jobs read the shadow cull data and the shadowed light's
// parameters, which stay unchanged until the light's fence is completed. No occlusion module exists:
// the plain path is always taken.

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

struct ActiveLight;
struct CullResults;
struct ShadowedLight;

enum
{
    kShadowCasterCullMaxPlanes = 10,
    kShadowCasterCullingMinIndicesPerJob = 4096,
    kMaxShadowCascades = 4,
};

struct ShadowCasterCull
{
    Plane planes[kShadowCasterCullMaxPlanes];
    int planeCount = 0;
};

// The caster volume of a view (its six planes and clip-to-world matrix) for a light: the planes
// facing the light, and the silhouette edges between planes facing it and planes facing away. A
// perspective view's corners are pulled along their rays by nearScale and farScale. lightVector is
// the light's forward direction for a directional light, its position otherwise. Planes whose skip
// flag is set are neither appended nor used as silhouette edges. A light vector that is not finite
// gives no planes.
void CalculateShadowCasterCull(bool orthographic, const Plane* frustumPlanes, const Matrix4x4f& clipToWorld,
                               const Vector3f& eyePos, float nearScale, float farScale, LightType lightType,
                               const Vector3f& lightVector, ShadowCasterCull& out, const bool* skipPlane);

// The caster output lists of the parameters' renderer lists, the caster volume installed as the
// parameters' culling planes.
void PrepareParametersCullShadowCasters(const ActiveLight& light, const ShadowCullData& cullData,
                                        SceneCullingParameters& params, ShadowedLight& shadowed);

// Schedules the caster jobs of shadowed lights 0 .. count - 1 (the directional ones) into each
// light's fence. Nothing without lights or shadow cull data.
void CullDirectionalShadowCasters(int shadowedDirectionalCount, const SceneCullingParameters& parameters,
                                  CullResults& results);
// The same for the shadowed spot and point lights first .. end - 1, after the scene culling.
void CullLocalLightShadowCasters(int first, int end, bool unused, CullResults& results);

// Waits for the light's caster culling and tells the "shadow caster culling finished" callbacks its
// caster lists and the camera's renderer lists. The map preparation calls it once per map.
void FinishShadowCasterCulling(ShadowedLight& shadowed, const CullResults& results);

// One cascade of a directional shadow map, as the map preparation fills it.
struct ShadowCascadeInfo
{
    bool enabled = false;
    Matrix4x4f lightToWorld;
    Matrix4x4f worldToView;
    Matrix4x4f projection;
    Matrix4x4f viewProjection;
    Matrix4x4f shadowMatrix;
    Vector3f sphereCenter;
    float sphereRadius = -1e9f;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
};

// One shadow caster of a map.
struct ShadowCasterData
{
    const AABB* worldAABB = nullptr;
    float lodFade = 0.0f;
    int nodeIndex = 0;
    uint32_t visibleCascades = 0; // bit c: the caster reaches cascade c
    int partsBegin = 0;
    int partsEnd = 0;
};

// Sets each caster's cascade bits: with stable fit against the cascades' spheres seen along the
// light, and with several cascades against each cascade's own caster volume. One cascade with close
// fit leaves every mask as it is. lightMatrix's first two columns are the light's right and up axes.
void CullDirectionalCascades(std::vector<ShadowCasterData>& casters, const ShadowCascadeInfo* cascades,
                             int cascadeCount, const Matrix4x4f& lightMatrix, const Vector3f& lightDir,
                             const ShadowCullData& cullData);
