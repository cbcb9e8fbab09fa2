#include "Runtime/Camera/ActiveLights.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/IndexList.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

#include <limits>

namespace
{
const float kShadowedLightWeight = 16.0f;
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
            (*data.visible)[range.first + visibleCount++] = i;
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
                     dynamic_array<float>& nearbyFades, dynamic_array<LightScreenInfo>& screenInfos)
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
    data->jobCount = ConfigureBlockRangesWithMinIndicesPerJob(data->ranges, count, kMinLightsPerJob);
    ScheduleJobForEachDependsInternal(out, &CullLocalLightsJob, data, data->jobCount, dependsOn,
                                      &CullLocalLightsCombineJob);
}
