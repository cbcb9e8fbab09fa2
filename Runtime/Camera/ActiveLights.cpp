#include "Runtime/Camera/ActiveLights.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/IndexList.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Geometry/BoundingUtils.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const int kMinLightsPerJob = 16;
const int kMaxLightJobs = 16;

struct LocalLightCullJobData
{
    Plane planes[kMaxCullingPlanes];
    int planeCount;
    const Vector4f* spheres;
    int lightCount;
    IndexList* visible;
    IndexList* nearby;
    float* nearbyFades;
    LightScreenInfo* screenInfos;
    const Light* const* local;
    const ShadowCullData* cullData;
    BlockRange ranges[kMaxLightJobs];
    int nearbyCounts[kMaxLightJobs];
    int jobCount;
};

void CullLocalLightsJob(void* userData, unsigned jobIndex)
{
    LocalLightCullJobData& data = *static_cast<LocalLightCullJobData*>(userData);
    BlockRange& range = data.ranges[jobIndex];
    int visibleCount = 0;
    int nearbyCount = 0;
    for (int i = range.first; i < range.first + range.size; ++i)
    {
        data.screenInfos[i].valid = false;
        const Vector4f& sphere = data.spheres[i];
        const float d = PointDistanceToFrustum(sphere, data.planes, data.planeCount);
        const float r = sphere.w;
        if (d < r)
        {
            (*data.visible)[range.first + visibleCount++] = i;
            if (data.local != nullptr && data.cullData != nullptr)
            {
                const Light& light = *data.local[i];
                LightScreenInfo& info = data.screenInfos[i];
                info.valid = CalculateLightScreenBounds(*data.cullData, light, light.GetLightData().m_LocalToWorld,
                                                        info.screenRect);
            }
        }
        else if (d < 2.0f * r)
        {
            (*data.nearby)[range.first + nearbyCount] = i;
            data.nearbyFades[range.first + nearbyCount] = 1.0f - (d - r) / r;
            ++nearbyCount;
        }
    }
    range.total = visibleCount;
    data.nearbyCounts[jobIndex] = nearbyCount;
}

void CullLocalLightsCombineJob(void* userData)
{
    LocalLightCullJobData* data = static_cast<LocalLightCullJobData*>(userData);
    int visibleSize = 0;
    int nearbySize = 0;
    for (int j = 0; j < data->jobCount; ++j)
    {
        const int first = data->ranges[j].first;
        for (int k = 0; k < data->ranges[j].total; ++k)
            (*data->visible)[visibleSize++] = (*data->visible)[first + k];
        for (int k = 0; k < data->nearbyCounts[j]; ++k)
        {
            data->nearbyFades[nearbySize] = data->nearbyFades[first + k];
            (*data->nearby)[nearbySize++] = (*data->nearby)[first + k];
        }
    }
    data->visible->size = visibleSize;
    data->nearby->size = nearbySize;
    data->~LocalLightCullJobData();
    KORVO_FREE(kMemTempJobAlloc, data);
}

int32_t LightmappedType(const SharedLightData& d)
{
    if (d.m_Type == kLightArea)
        return 2;
    if (d.m_ActuallyLightmapped)
        return d.m_Lightmapping == kLightmappingRealtimeAndBaked ? 1 : 2;
    return 0;
}
} // namespace

ActiveLights::~ActiveLights()
{
    for (ActiveLight& active : lights)
        if (active.light != nullptr)
            active.light->Release(SharedLightData::kMemLabel);
}

bool IsLightValidToRender(const SharedLightData& light)
{
    if (light.m_Type == kLightPoint)
        return light.m_Range >= 1e-8f;
    if (light.m_Type == kLightSpot)
        return light.m_Range >= 0.001f && light.m_SpotAngle >= 0.001f;
    return true;
}

bool IsValidRenderingLight(const Light& light, uint32_t cullingMask)
{
    const SharedLightData& d = light.GetLightData();
    if (d.m_Type == kLightArea)
        return false;
    if (d.m_ActuallyLightmapped && d.m_Lightmapping != kLightmappingRealtimeAndBaked)
        return false;
    if ((d.m_CullingMask & cullingMask) == 0)
        return false;
    if (!(d.m_Intensity >= 0.001f))
        return false;
    return IsLightValidToRender(d);
}

float GetLightLuminance(const SharedLightData& d)
{
    return d.m_Intensity * (0.3f * d.m_Color.r + 0.59f * d.m_Color.g + 0.11f * d.m_Color.b);
}

int GetBrightestDirectionalLightIndex(const Light* const* lights, size_t count)
{
    int best = -1;
    float bestValue = -1.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const SharedLightData& d = lights[i]->GetLightData();
        if (d.m_RenderMode == kLightRenderModeNotImportant)
            continue;
        float value = GetLightLuminance(d);
        if (d.m_Shadows.m_Type != kShadowNone)
            value *= kShadowedLightWeight;
        if (value > bestValue)
        {
            bestValue = value;
            best = int(i);
        }
    }
    return best;
}

void SetupActiveDirectionalLight(const Light& light, ActiveLight& out)
{
    SharedLightData* d = light.AcquireLightData();
    out.light = d;
    out.insideShadowRange = true;
    out.visibleOnScreen = true;
    out.lightmappedType = LightmappedType(*d);
    out.cullingMask = d->m_CullingMask;
    const float inf = std::numeric_limits<float>::infinity();
    out.boundingBox = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(inf, inf, inf));
    out.screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    out.hasCookie = d->m_HasCookie;
    out.lightRenderMode = LightRenderMode(d->m_RenderMode);
    out.lightType = LightType(d->m_Type);
    out.luminance = GetLightLuminance(*d);
    out.isOffscreen = false;
    out.visibilityFade = 1.0f;
}

void AddDirectionalLights(const Light* const* lights, size_t count, ActiveLights& out)
{
    out.hasShadowedDirectionalLights = false;
    const int brightest = GetBrightestDirectionalLightIndex(lights, count);
    out.hasMainLight = brightest != -1;
    if (brightest != -1)
        SetupActiveDirectionalLight(*lights[brightest], out.lights.emplace_back());
    for (size_t i = 0; i < count; ++i)
    {
        if (lights[i]->GetLightData().m_Shadows.m_Type != kShadowNone)
            out.hasShadowedDirectionalLights = true;
        if (int(i) != brightest)
            SetupActiveDirectionalLight(*lights[i], out.lights.emplace_back());
    }
    out.numDirLights = int32_t(out.lights.size());
}

const Light* FindBrightestDirectionalLight(bool onlyRenderable)
{
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return nullptr;
    dynamic_array<const Light*> directional(kMemTempAlloc);
    directional.reserve(8);
    for (ListNode<Light>& node : manager->GetAllLights())
    {
        const Light& light = *node.GetData();
        if (light.GetLightData().m_Type != kLightDirectional)
            continue;
        if (onlyRenderable && !IsValidRenderingLight(light, 0xFFFFFFFFu))
            continue;
        directional.push_back(&light);
    }
    const int index = GetBrightestDirectionalLightIndex(directional.data(), directional.size());
    return index == -1 ? nullptr : directional[size_t(index)];
}

void FindActiveLights(dynamic_array<const Light*>& directional, dynamic_array<const Light*>& local,
                      dynamic_array<Vector4f>& spheres, dynamic_array<int>& shadowFlags,
                      const ShadowCullData& cullData)
{
    FindActiveLights(directional, local, spheres, shadowFlags, MakeLocalLightCullingParameters(cullData).cullingMask);
}

void FindActiveLights(dynamic_array<const Light*>& directional, dynamic_array<const Light*>& local,
                      dynamic_array<Vector4f>& spheres, dynamic_array<int>& shadowFlags, uint32_t cameraCullingMask)
{
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return;
    for (ListNode<Light>& node : manager->GetAllLights())
    {
        const Light& light = *node.GetData();
        if (!IsValidRenderingLight(light, cameraCullingMask))
            continue;
        const SharedLightData& d = light.GetLightData();
        switch (d.m_Type)
        {
        case kLightDirectional:
            directional.push_back(&light);
            break;
        case kLightSpot:
        case kLightPoint:
        {
            const float radius = d.m_Type == kLightSpot ? d.m_Range * d.m_InvCosHalfSpotAngle : d.m_Range;
            spheres.push_back(Vector4f(d.m_LocalToWorld.GetPosition(), radius));
            local.push_back(&light);
            shadowFlags.push_back(d.m_Shadows.m_Type != kShadowNone ? 1 : 0);
            break;
        }
        default:
            ErrorStringObjectID("Unsupported light type", light.GetInstanceID());
            break;
        }
    }
}

void CullLocalLights(JobFence& out, const JobFence& dependsOn, const CullingParameters& params,
                     const dynamic_array<Vector4f>& spheres, IndexList& visible, IndexList& nearby,
                     dynamic_array<float>& nearbyFades, dynamic_array<LightScreenInfo>& screenInfos,
                     const Light* const* local, const ShadowCullData* cullData)
{
    const int count = int(spheres.size());
    if (count == 0)
        return;
    void* memory = KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(LocalLightCullJobData), 16);
    LocalLightCullJobData* data = new (memory) LocalLightCullJobData();
    data->planeCount = std::min(params.cullingPlaneCount, int(kMaxCullingPlanes));
    for (int i = 0; i < data->planeCount; ++i)
        data->planes[i] = params.cullingPlanes[i];
    data->spheres = spheres.data();
    data->lightCount = count;
    data->visible = &visible;
    data->nearby = &nearby;
    data->nearbyFades = nearbyFades.data();
    data->screenInfos = screenInfos.data();
    data->local = local;
    data->cullData = cullData;
    data->jobCount = ConfigureBlockRangesWithMinIndicesPerJob(data->ranges, count, kMinLightsPerJob);
    ScheduleJobForEachDependsInternal(out, &CullLocalLightsJob, data, data->jobCount, dependsOn,
                                      &CullLocalLightsCombineJob);
}

// [SECTION] Local lights

namespace
{
// The camera's clip distances, or the projection's without a camera.
float NearClipOf(const ShadowCullData& cullData)
{
    return cullData.camera != nullptr ? cullData.camera->GetNear() : cullData.projectionNear;
}
float FarClipOf(const ShadowCullData& cullData)
{
    return cullData.camera != nullptr ? cullData.camera->GetFar() : cullData.projectionFar;
}

// A visible light whose volume the camera sees nothing of keeps only its off-screen role.
void HideFromScreen(ActiveLight& out)
{
    out.visibleOnScreen = false;
    out.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace

LocalLightCullingParameters MakeLocalLightCullingParameters(const ShadowCullData& cullData)
{
    LocalLightCullingParameters params;
    params.eyePlane = Plane(cullData.viewDir, -Dot(cullData.viewDir, cullData.eyePos));
    params.farClip = FarClipOf(cullData);
    params.shadowsBeyondNear = cullData.shadowDistance > NearClipOf(cullData);
    params.cullingMask = cullData.camera != nullptr ? cullData.camera->GetCullingMask() : 0xFFFFFFFFu;
    return params;
}

bool CalculateLightScreenBounds(const ShadowCullData& cullData, const Light& light, const Matrix4x4f& lightMatrix,
                                Rectf& out)
{
    const SharedLightData& d = light.GetLightData();
    // Up to six quadrilaterals, their vertices one after another.
    Vector3f vertices[24];
    uint8_t counts[6];
    int faceCount = 0;
    if (d.m_Type == kLightSpot)
    {
        SpotLightBounds spot;
        CalculateSpotLightBounds(d.m_Range, d.m_CotanHalfSpotAngle, lightMatrix, spot);
        const Vector3f* p = spot.points;
        const Vector3f hull[16] = {p[4], p[3], p[2], p[1], p[0], p[1], p[2], p[0],
                                   p[2], p[3], p[0], p[3], p[4], p[0], p[4], p[1]};
        std::copy(hull, hull + 16, vertices);
        const uint8_t faces[5] = {4, 3, 3, 3, 3};
        std::copy(faces, faces + 5, counts);
        faceCount = 5;
    }
    else if (d.m_Type == kLightPoint)
    {
        const Vector3f c = lightMatrix.GetPosition();
        const float r = d.m_Range;
        Vector3f corner[8];
        for (int i = 0; i < 8; ++i)
            corner[i] = c + Vector3f(i & 1 ? r : -r, i & 2 ? r : -r, i & 4 ? r : -r);
        static const int kCubeFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (int f = 0; f < 6; ++f)
        {
            for (int k = 0; k < 4; ++k)
                vertices[f * 4 + k] = corner[kCubeFaces[f][k]];
            counts[f] = 4;
        }
        faceCount = 6;
    }

    const Vector3f nearPoint = cullData.eyePos + cullData.viewDir * cullData.projectionNear;
    const float nearDistance = Dot(cullData.viewDir, nearPoint);
    const Plane clipPlane(cullData.viewDir, -nearDistance - (d.m_Range + std::fabs(nearDistance)) * 1e-4f);
    MinMaxAABB bounds;
    if (!CalcHullBounds(vertices, counts, faceCount, clipPlane, cullData.actualWorldToClip, bounds))
        return false;
    const Vector3f& mn = bounds.GetMin();
    const Vector3f& mx = bounds.GetMax();
    out = Rectf((mn.x + 1.0f) * 0.5f, (mn.y + 1.0f) * 0.5f, (mx.x - mn.x) * 0.5f, (mx.y - mn.y) * 0.5f);
    // A volume too large to project leaves non-finite bounds: the light is treated as off-screen.
    if (!std::isfinite(mn.x) || !std::isfinite(mn.y) || !std::isfinite(mx.x) || !std::isfinite(mx.y))
        return false;
    return mx.x > mn.x || mx.y > mn.y;
}

void SetupActiveLocalLight(const LocalLightCullingParameters& params, const ShadowCullData& cullData, const Light& light,
                           const Matrix4x4f& lightMatrix, const Vector4f& sphere, const Rectf& screenRect,
                           bool visibleOnScreen, float fade, int lightIndex, ActiveLight& out)
{
    SharedLightData* d = light.AcquireLightData();
    out.light = d;
    out.shadowedLight = nullptr;
    out.visibleOnScreen = visibleOnScreen;
    out.screenRect = screenRect;
    out.visibilityFade = fade;
    out.lightIndex = lightIndex;
    out.isOffscreen = !visibleOnScreen;
    out.position = lightMatrix.GetPosition();
    out.range = d->m_Range;
    out.luminance = GetLightLuminance(*d);
    out.lightmappedType = LightmappedType(*d);
    out.cullingMask = d->m_CullingMask;
    out.hasCookie = d->m_HasCookie;
    out.lightRenderMode = LightRenderMode(d->m_RenderMode);
    out.lightType = LightType(d->m_Type);

    const Vector3f center(sphere.x, sphere.y, sphere.z);
    const float r = sphere.w;
    const float c = params.eyePlane.GetDistanceToPoint(center);
    const float nearClip = NearClipOf(cullData) * 1.001f;
    const float farClip = FarClipOf(cullData) * 0.999f;
    float minDepth;
    if (d->m_Type == kLightSpot)
    {
        SpotLightBounds spot;
        CalculateSpotLightBounds(d->m_Range, d->m_CotanHalfSpotAngle, lightMatrix, spot);
        float lo = std::numeric_limits<float>::infinity();
        float hi = -lo;
        MinMaxAABB box;
        for (const Vector3f& p : spot.points)
        {
            const float depth = params.eyePlane.GetDistanceToPoint(p);
            lo = std::min(lo, depth);
            hi = std::max(hi, depth);
            box.Encapsulate(p);
        }
        out.intersectsNear = lo <= nearClip;
        out.intersectsFar = hi >= farClip;
        minDepth = std::max(lo, c - r);
        if (minDepth > params.farClip)
            HideFromScreen(out);
        out.boundingBox = AABB(box.GetCenter(), box.GetExtent());
    }
    else
    {
        out.boundingBox = AABB(center, Vector3f(r, r, r));
        out.intersectsNear = c - 1.27f * r <= nearClip;
        out.intersectsFar = c + 1.27f * r >= farClip;
        minDepth = c - r;
    }

    out.insideShadowRange = false;
    if (minDepth < cullData.shadowDistance)
    {
        out.insideShadowRange = params.shadowsBeyondNear;
        if (out.insideShadowRange && cullData.useSphereCulling)
        {
            const float reach = r + cullData.shadowCullRadius;
            out.insideShadowRange = SqrMagnitude(center - cullData.shadowCullCenter) <= reach * reach &&
                                    IsObjectWithinShadowRange(cullData, out.boundingBox);
        }
    }
    // Such a light is needed in real time only for its shadows.
    if (out.lightmappedType == 1 && !out.insideShadowRange)
        HideFromScreen(out);
}

void AddActiveLocalLights(const ShadowCullData& cullData, const Light* const* local, const Vector4f* spheres,
                          const IndexList& visible, float* nearbyFades, IndexList& nearby, ActiveLights& out,
                          const LightScreenInfo* screenInfos)
{
    AddActiveLocalLights(MakeLocalLightCullingParameters(cullData), cullData, local, spheres, visible, nearbyFades,
                         nearby, out, screenInfos);
}

void AddActiveLocalLights(const LocalLightCullingParameters& params, const ShadowCullData& cullData,
                          const Light* const* local, const Vector4f* spheres, const IndexList& visible,
                          float* nearbyFades, IndexList& nearby, ActiveLights& out,
                          const LightScreenInfo* screenInfos)
{
    const LightType kOrder[2] = {kLightSpot, kLightPoint};
    const Rectf kNoRect(0.0f, 0.0f, 0.0f, 0.0f);
    int32_t* visibleCounts[2] = {&out.numSpotLights, &out.numPointLights};
    for (int t = 0; t < 2; ++t)
    {
        int added = 0;
        for (int k = 0; k < visible.size; ++k)
        {
            const int i = visible[k];
            const Light& light = *local[i];
            if (light.GetLightData().m_Type != kOrder[t])
                continue;
            const LightScreenInfo& info = screenInfos[i];
            if (!info.valid)
            {
                nearby[nearby.size] = i;
                nearbyFades[nearby.size] = 1.0f;
                ++nearby.size;
                continue;
            }
            if (info.screenRect.width <= 1e-5f || info.screenRect.height <= 1e-5f)
                continue;
            SetupActiveLocalLight(params, cullData, light, light.GetLightData().m_LocalToWorld, spheres[i],
                                  info.screenRect, true, 1.0f, i, out.lights.emplace_back());
            ++added;
        }
        *visibleCounts[t] = added;
    }
    int32_t* offscreenCounts[2] = {&out.numOffScreenSpotLights, &out.numOffScreenPointLights};
    for (int t = 0; t < 2; ++t)
    {
        int added = 0;
        for (int k = 0; k < nearby.size; ++k)
        {
            const int i = nearby[k];
            const Light& light = *local[i];
            if (light.GetLightData().m_Type != kOrder[t])
                continue;
            SetupActiveLocalLight(params, cullData, light, light.GetLightData().m_LocalToWorld, spheres[i], kNoRect,
                                  false, nearbyFades[k], i, out.lights.emplace_back());
            ++added;
        }
        *offscreenCounts[t] = added;
    }
}
