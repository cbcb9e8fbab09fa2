#include "Runtime/Camera/ShadowCulling.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culling/CullingUtility.h"
#include "Runtime/Camera/Culling/ShadowCasterCullingUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Jobs/Jobs.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

namespace
{
// The side planes in ring order: neighbours share a frustum edge.
const int camera4Sides[4] = {kPlaneFrustumLeft, kPlaneFrustumBottom, kPlaneFrustumRight, kPlaneFrustumTop};
const int cameraNearFar[2] = {kPlaneFrustumNear, kPlaneFrustumFar};
const Vector3f sideOffsets[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0),  Vector3f(0, -1, 0),
                                 Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
const bool s_AlreadyTestedNone[6] = {false, false, false, false, false, false};


// The plane through the edge of planes p and q (between the sides of r) that contains the light:
// its normal faces the frustum. Returns 1 when it wrote the plane.
int AddShadowCasterCullPlane(bool orthographic, const Plane* frustumPlanes, const Matrix4x4f& clipToWorld,
                             const Vector3f& eyePos, float nearScale, float farScale, LightType lightType,
                             const Vector3f& lightVector, int p, int q, int r, Plane& out)
{
    const Vector3f clipA = sideOffsets[p] + sideOffsets[q] - sideOffsets[r];
    const Vector3f clipB = sideOffsets[p] + sideOffsets[q] + sideOffsets[r];
    // A corner whose w is about zero lands on the origin.
    Vector3f a, b;
    clipToWorld.PerspectiveMultiplyPoint3(clipA, a);
    clipToWorld.PerspectiveMultiplyPoint3(clipB, b);
    if (!orthographic)
    {
        a = eyePos + (a - eyePos) * (clipA.z < 0.0f ? nearScale : farScale);
        b = eyePos + (b - eyePos) * (clipB.z < 0.0f ? nearScale : farScale);
    }
    const Vector3f edge = b - a;
    const Vector3f reference = frustumPlanes[p].normal + frustumPlanes[q].normal;
    Vector3f n;
    if (lightType == kLightDirectional)
    {
        n = Cross(NormalizeSafe(edge), lightVector);
        if (Magnitude(n) < 0.001f)
            return 0;
    }
    else
        n = Cross(edge, lightVector - a);
    n = NormalizeSafe(n);
    if (!IsFinite(n) || SqrMagnitude(n) == 0.0f)
        return 0;
    if (Dot(n, reference) < 0.0f)
        n = -n;
    out = Plane(n, -Dot(n, a));
    return std::isfinite(out.distance) ? 1 : 0;
}

Vector3f LightForward(const SharedLightData& light) { return NormalizeSafe(light.m_LocalToWorld.GetAxisZ()); }

// The light's forward direction (directional) or position; false when it is not finite.
bool LightCullVector(const SharedLightData& light, Vector3f& out)
{
    out = light.m_Type == kLightDirectional ? LightForward(light) : light.m_LocalToWorld.GetPosition();
    return IsFinite(out) && (light.m_Type != kLightDirectional || SqrMagnitude(out) > 0.0f);
}

bool ExcludesLightmappedCasters(const SceneCullingParameters& parameters, const SharedLightData& light)
{
    return parameters.excludeLightmappedShadowCasters && light.m_Type != kLightArea && light.m_ActuallyLightmapped &&
           light.m_Lightmapping == kLightmappingRealtimeAndBaked;
}

struct alignas(16) ShadowCullingJobData
{
    const SceneCullingParameters* parameters = nullptr; // the shadowed light's
    const ShadowCullData* shadowCullData = nullptr;
    const void* umbraShadowCuller = nullptr; // no occlusion module: always null
    const SharedLightData* light = nullptr;
    uint32_t cullingMask = 0;
    bool excludeLightmapped = false;
    int rendererListIndex = 0;
    IndexList* output = nullptr;
    BlockRange ranges[kSceneCullingMaxBlocks];
    int jobCount = 0;
};

struct alignas(16) LocalShadowCullingJobData : ShadowCullingJobData
{
    Vector4f lightSphere; // centre and radius
};

// One block: the renderers of the block inside the caster planes and passing the node test, written
// from the block's start. Returns the block's view of the list.
IndexList CullShadowCastersWithoutUmbraThreaded(ShadowCullingJobData& data, unsigned blockIndex)
{
    const BlockRange& range = data.ranges[blockIndex];
    const SceneCullingParameters& parameters = *data.parameters;
    const RendererCullData& renderers = parameters.renderers[data.rendererListIndex];
    IndexList list;
    list.indices = data.output->indices + range.first;
    list.size = range.size;
    list.reservedSize = range.size;
    CullShadowCastersWithoutUmbra(list, parameters, renderers.bounds, range.first, range.first + range.size);
    ProcessIndexListIsNodeVisibleInOut(parameters, renderers.nodes, renderers.bounds, list);
    return list;
}

void FinishBlock(ShadowCullingJobData& data, unsigned blockIndex, IndexList& list)
{
    const SceneCullingParameters& parameters = *data.parameters;
    const RendererCullData& renderers = parameters.renderers[data.rendererListIndex];
    if (parameters.cullFilter)
        parameters.cullFilter(renderers.nodes, renderers.bounds, list, parameters.cullFilterUserData);
    data.ranges[blockIndex].size = list.size;
}

void CullDirectionalShadowCastersJob(void* userData, unsigned blockIndex)
{
    ShadowCullingJobData& data = *static_cast<ShadowCullingJobData*>(userData);
    IndexList list = CullShadowCastersWithoutUmbraThreaded(data, blockIndex);
    const RendererCullData& renderers = data.parameters->renderers[data.rendererListIndex];
    DirectionalCullContext context;
    context.shadowCullData = data.shadowCullData;
    context.excludeLightmappedShadowCasters = data.excludeLightmapped;
    context.cullingMask = data.cullingMask;
    CullDirectionalShadows(list, renderers.nodes, renderers.bounds, context);
    FinishBlock(data, blockIndex, list);
}

void CullLocalShadowCastersJob(void* userData, unsigned blockIndex)
{
    LocalShadowCullingJobData& data = *static_cast<LocalShadowCullingJobData*>(userData);
    IndexList list = CullShadowCastersWithoutUmbraThreaded(data, blockIndex);
    const RendererCullData& renderers = data.parameters->renderers[data.rendererListIndex];
    const SharedLightData& light = *data.light;
    if (light.m_Type == kLightSpot)
    {
        SpotCullContext context;
        context.shadowCullData = data.shadowCullData;
        context.excludeLightmappedShadowCasters = data.excludeLightmapped;
        context.cullingMask = data.cullingMask;
        context.worldToLightMatrix = light.m_WorldToLocal;
        Matrix4x4f perspective, flip;
        perspective.SetPerspectiveCotan(light.m_CotanHalfSpotAngle, 0.0001f, light.m_Range);
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        MultiplyMatrices4x4(&perspective, &flip, &context.projectionMatrix);
        Matrix4x4f worldToClip;
        MultiplyMatrices4x4(&context.projectionMatrix, &context.worldToLightMatrix, &worldToClip);
        ExtractProjectionPlanes(worldToClip, context.spotLightFrustum);
        CullSpotShadows(list, renderers.nodes, renderers.bounds, context);
    }
    else if (light.m_Type == kLightPoint)
    {
        PointCullContext context;
        context.shadowCullData = data.shadowCullData;
        context.excludeLightmappedShadowCasters = data.excludeLightmapped;
        context.cullingMask = data.cullingMask;
        context.lightSphere = Sphere(Vector3f(data.lightSphere.x, data.lightSphere.y, data.lightSphere.z),
                                     data.lightSphere.w);
        CullPointShadows(list, renderers.nodes, renderers.bounds, context);
    }
    FinishBlock(data, blockIndex, list);
}

// Each block's count is its survivors' (FinishBlock).
void CombineBlocks(ShadowCullingJobData& data)
{
    CombineBlockSurvivors(*data.output, data.ranges, nullptr, data.jobCount);
}

void CombineDirectionalShadowCasterCullignIndexListsAndDestroyJob(void* userData)
{
    ShadowCullingJobData* data = static_cast<ShadowCullingJobData*>(userData);
    CombineBlocks(*data);
    data->~ShadowCullingJobData();
    KORVO_FREE(kMemTempJobAlloc, data);
}

void CombineLocalShadowCasterCullignIndexListsAndDestroyJob(void* userData)
{
    LocalShadowCullingJobData* data = static_cast<LocalShadowCullingJobData*>(userData);
    CombineBlocks(*data);
    data->~LocalShadowCullingJobData();
    KORVO_FREE(kMemTempJobAlloc, data);
}

// Schedules the blocks of every non-empty renderer list of the light into its fence.
template <class JobData>
void ScheduleShadowCasterJobs(ShadowedLight& shadowed, const ShadowCullData& cullData, const SharedLightData& light,
                              const Vector4f& sphere, const JobFence& dependency, JobForEachFunc* job,
                              JobFunc* combine)
{
    const SceneCullingParameters& parameters = shadowed.cullingParameters;
    const int listCount = CountListsWithValidRendererCount(parameters.renderers);
    if (listCount == 0)
        return;
    BeginJobSet(shadowed.cullingFence, listCount);
    for (int k = 0; k < kVisibleListCount; ++k)
    {
        const RendererCullData& renderers = parameters.renderers[k];
        IndexList& output = shadowed.visibleShadowCasters.visible[k];
        if (renderers.rendererCount == 0)
            continue;
        // Never more entries than the output has room for.
        const int count = std::min(int(renderers.rendererCount), output.reservedSize);
        void* memory = KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(JobData), alignof(JobData));
        JobData* data = new (memory) JobData();
        data->parameters = &parameters;
        data->shadowCullData = &cullData;
        data->light = &light;
        data->cullingMask = light.m_CullingMask & parameters.cullingMask;
        data->excludeLightmapped = ExcludesLightmappedCasters(parameters, light);
        data->rendererListIndex = k;
        data->output = &output;
        if constexpr (std::is_same_v<JobData, LocalShadowCullingJobData>)
            data->lightSphere = sphere;
        data->jobCount = ConfigureBlockRangesWithMinIndicesPerJob(data->ranges, count,
                                                                  kShadowCasterCullingMinIndicesPerJob);
        if (data->jobCount == 0)
        {
            output.size = 0;
            data->~JobData();
            KORVO_FREE(kMemTempJobAlloc, data);
            continue;
        }
        ScheduleJobForEachJobSetInternal(shadowed.cullingFence, job, data, data->jobCount, dependency, combine);
    }
    EndJobSet(shadowed.cullingFence);
}

// The shadowed light's active light, or null for an index outside the results.
const ActiveLight* ActiveLightOf(const ShadowedLight& shadowed, const CullResults& results)
{
    const size_t index = size_t(shadowed.lightIndex);
    if (shadowed.lightIndex < 0 || index >= results.activeLights.lights.size())
        return nullptr;
    const ActiveLight& active = results.activeLights.lights[index];
    return active.light != nullptr ? &active : nullptr;
}
} // namespace

void CalculateShadowCasterCull(bool orthographic, const Plane* frustumPlanes, const Matrix4x4f& clipToWorld,
                               const Vector3f& eyePos, float nearScale, float farScale, LightType lightType,
                               const Vector3f& lightVector, ShadowCasterCull& out, const bool* skipPlane)
{
    out.planeCount = 0;
    if (!IsFinite(lightVector))
        return;
    const bool directional = lightType == kLightDirectional;
    bool facing[6];
    bool usable[6];
    for (int i = 0; i < 6; ++i)
    {
        const Plane& plane = frustumPlanes[i];
        if (directional)
        {
            const float t = Dot(plane.normal, lightVector);
            facing[i] = t < 0.0f;
            usable[i] = true;
            if (t < 0.0f && !skipPlane[i])
                out.planes[out.planeCount++] = plane;
        }
        else
        {
            const float t = plane.GetDistanceToPoint(lightVector);
            if (t <= -0.01f)
            {
                facing[i] = false;
                usable[i] = true;
                continue;
            }
            facing[i] = true;
            usable[i] = t >= 0.01f;
            Plane moved = plane;
            // Just outside: moved to pass through the light.
            if (t < 0.0f)
                moved.distance = -Dot(plane.normal, lightVector);
            if (!skipPlane[i])
                out.planes[out.planeCount++] = moved;
        }
        if (out.planeCount == kShadowCasterCullMaxPlanes)
            return;
    }

    auto addEdge = [&](int p, int q, int r) {
        if (facing[p] == facing[q] || !usable[p] || !usable[q])
            return false;
        out.planeCount += AddShadowCasterCullPlane(orthographic, frustumPlanes, clipToWorld, eyePos, nearScale,
                                                   farScale, lightType, lightVector, p, q, r,
                                                   out.planes[out.planeCount]);
        return out.planeCount == kShadowCasterCullMaxPlanes;
    };
    for (int j = 0; j < 4; ++j)
    {
        const int p = camera4Sides[j];
        if (!skipPlane[p] && addEdge(p, camera4Sides[(j + 1) % 4], kPlaneFrustumFar))
            return;
    }
    for (int p : cameraNearFar)
    {
        if (skipPlane[p])
            continue;
        for (int l = 0; l < 4; ++l)
            if (addEdge(p, camera4Sides[l], camera4Sides[(l + 1) % 4]))
                return;
    }
}

void PrepareParametersCullShadowCasters(const ActiveLight& light, const ShadowCullData& cullData,
                                        SceneCullingParameters& params, ShadowedLight& shadowed)
{
    CreateCullingOutput(params.renderers, shadowed.visibleShadowCasters);
    const SharedLightData& d = *light.light;
    const Camera& camera = *cullData.camera;
    ShadowCasterCull cull;
    Vector3f lightVector;
    LightCullVector(d, lightVector);
    CalculateShadowCasterCull(camera.GetOrthographic(), cullData.shadowCullPlanes, cullData.cameraClipToWorld,
                              cullData.eyePos, 1.0f, cullData.shadowFarRatio, LightType(d.m_Type), lightVector, cull,
                              s_AlreadyTestedNone);
    params.worldToClipMatrix = camera.GetWorldToClipMatrix();
    params.position = camera.GetPosition();
    camera.CalculateCustomCullingParameters(params, cull.planes, cull.planeCount);
}

void CullDirectionalShadowCasters(int shadowedDirectionalCount, const SceneCullingParameters& parameters,
                                  CullResults& results)
{
    if (shadowedDirectionalCount <= 0 || !parameters.cullLights || results.shadowCullData == nullptr ||
        results.shadowCullData->camera == nullptr)
        return;
    const ShadowCullData& cullData = *results.shadowCullData;
    const int count = std::min(shadowedDirectionalCount, int(results.shadowedLights.size()));
    const JobFence noDependency;
    for (int i = 0; i < count; ++i)
    {
        ShadowedLight& shadowed = results.shadowedLights[size_t(i)];
        const ActiveLight* active = ActiveLightOf(shadowed, results);
        if (active == nullptr)
            continue;
        shadowed.cullingParameters = parameters;
        PrepareParametersCullShadowCasters(*active, cullData, shadowed.cullingParameters, shadowed);
        // A light without a usable direction casts nothing: its lists stay empty.
        Vector3f lightVector;
        if (!LightCullVector(*active->light, lightVector))
            continue;
        ScheduleShadowCasterJobs<ShadowCullingJobData>(shadowed, cullData, *active->light, Vector4f(0, 0, 0, 0),
                                                       noDependency, &CullDirectionalShadowCastersJob,
                                                       &CombineDirectionalShadowCasterCullignIndexListsAndDestroyJob);
    }
}

void CullLocalLightShadowCasters(int first, int end, bool unused, CullResults& results)
{
    (void)unused;
    if (results.shadowCullData == nullptr || results.shadowCullData->camera == nullptr)
        return;
    const ShadowCullData& cullData = *results.shadowCullData;
    first = std::max(first, 0);
    end = std::min(end, int(results.shadowedLights.size()));
    const dynamic_array<Vector4f>& spheres = results.activeLights.localLightSpheres;
    for (int i = first; i < end; ++i)
    {
        ShadowedLight& shadowed = results.shadowedLights[size_t(i)];
        const ActiveLight* active = ActiveLightOf(shadowed, results);
        if (active == nullptr)
            continue;
        shadowed.cullingParameters = results.sceneCullParameters;
        PrepareParametersCullShadowCasters(*active, cullData, shadowed.cullingParameters, shadowed);
        Vector3f lightVector;
        if (!LightCullVector(*active->light, lightVector))
            continue;
        const size_t sphereIndex = size_t(active->lightIndex);
        const Vector4f sphere = active->lightIndex >= 0 && sphereIndex < spheres.size()
                                    ? spheres[sphereIndex]
                                    : Vector4f(lightVector.x, lightVector.y, lightVector.z, active->range);
        ScheduleShadowCasterJobs<LocalShadowCullingJobData>(shadowed, cullData, *active->light, sphere,
                                                            results.sceneCullingFence, &CullLocalShadowCastersJob,
                                                            &CombineLocalShadowCasterCullignIndexListsAndDestroyJob);
    }
}

void FinishShadowCasterCulling(ShadowedLight& shadowed, const CullResults& results)
{
    CompleteFenceInternal(shadowed.cullingFence);
    GlobalCallbacks::Get().shadowCasterCullingFinished.Invoke(
        static_cast<const IndexList*>(shadowed.visibleShadowCasters.visible),
        static_cast<const RendererCullData*>(results.sceneCullParameters.renderers));
}

void CullDirectionalCascades(std::vector<ShadowCasterData>& casters, const ShadowCascadeInfo* cascades,
                             int cascadeCount, const Matrix4x4f& lightMatrix, const Vector3f& lightDir,
                             const ShadowCullData& cullData)
{
    cascadeCount = std::clamp(cascadeCount, 0, int(kMaxShadowCascades));
    const bool stableFit = GetCurrentQualityLevel().shadowProjection != 0;
    if (cascadeCount == 1 && !stableFit)
        return;
    const Vector3f right = lightMatrix.GetAxisX();
    const Vector3f up = lightMatrix.GetAxisY();
    const bool orthographic = cullData.camera != nullptr && cullData.camera->GetOrthographic();
    const float cameraNear = cullData.camera != nullptr ? cullData.camera->GetNear() : cullData.projectionNear;

    Vector3f sphere2D[kMaxShadowCascades];
    ShadowCasterCull cull[kMaxShadowCascades];
    for (int c = 0; c < cascadeCount; ++c)
    {
        const ShadowCascadeInfo& cascade = cascades[c];
        if (!cascade.enabled)
            continue;
        if (stableFit)
            sphere2D[c] = Vector3f(Dot(cascade.sphereCenter, right), Dot(cascade.sphereCenter, up),
                                   cascade.sphereRadius);
        if (cascadeCount == 1)
            continue;
        Plane planes[6];
        std::copy(cullData.shadowCullPlanes, cullData.shadowCullPlanes + 6, planes);
        planes[kPlaneFrustumNear].distance += cascade.nearDistance - cameraNear;
        planes[kPlaneFrustumFar].distance += cascade.farDistance - cullData.shadowDistance;
        // The sides, cascade 0's near plane and the last cascade's far plane are those the casters
        // were culled with already.
        const bool skip[6] = {true, true, true, true, c == 0, c == cascadeCount - 1};
        CalculateShadowCasterCull(orthographic, planes, cullData.cameraClipToWorld, cullData.eyePos,
                                  cascade.nearDistance / cullData.projectionNear,
                                  cascade.farDistance / cullData.projectionFar, kLightDirectional, lightDir, cull[c],
                                  skip);
    }

    const uint32_t allCascades = (1u << cascadeCount) - 1u;
    for (ShadowCasterData& caster : casters)
    {
        caster.visibleCascades = allCascades;
        if (caster.worldAABB == nullptr)
            continue;
        const AABB& box = *caster.worldAABB;
        // The caster's bounding sphere on the light's right and up axes (stable fit only).
        float casterX = 0.0f, casterY = 0.0f, casterRadius = 0.0f;
        if (stableFit)
        {
            const Vector3f center = box.GetCenter();
            casterRadius = Magnitude(box.GetExtent());
            casterX = Dot(center, right);
            casterY = Dot(center, up);
        }
        for (int j = 0; j < cascadeCount; ++j)
        {
            if (!cascades[j].enabled)
                continue;
            if (stableFit)
            {
                const float radius = casterRadius;
                const float dx = casterX - sphere2D[j].x;
                const float dy = casterY - sphere2D[j].y;
                if (std::sqrt(dx * dx + dy * dy) > radius + sphere2D[j].z)
                    caster.visibleCascades &= ~(1u << j);
            }
            if (cascadeCount >= 2 && (caster.visibleCascades & (1u << j)) != 0 &&
                !IntersectAABBPlaneBounds(box, cull[j].planes, cull[j].planeCount))
                caster.visibleCascades &= ~(1u << j);
        }
    }
}
