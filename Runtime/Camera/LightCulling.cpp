#include "Runtime/Camera/LightCulling.h"

#include "Runtime/Camera/IndexList.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Graphics/QualitySettings.h"

void FindShadowCastingLights(ActiveLights& activeLights, dynamic_array<ShadowedLight>& shadowedLights, size_t first,
                             size_t end)
{
    // The lights point into the array: when it must grow, they are pointed at the moved records.
    const size_t needed = shadowedLights.size() + (end - first);
    if (needed > shadowedLights.capacity())
    {
        shadowedLights.reserve(needed);
        for (ShadowedLight& shadowed : shadowedLights)
            activeLights.lights[size_t(shadowed.lightIndex)].shadowedLight = &shadowed;
    }
    for (size_t i = first; i < end; ++i)
    {
        ActiveLight& active = activeLights.lights[i];
        active.shadowedLight = nullptr;
        if (!active.visibleOnScreen || !active.insideShadowRange || active.light->m_Shadows.m_Type == kShadowNone)
            continue;
        ShadowedLight& shadowed = shadowedLights.emplace_back();
        shadowed.lightIndex = int32_t(i);
        active.shadowedLight = &shadowed;
    }
}

void CullLights(const SceneCullingParameters& parameters, CullResults& results)
{
    ActiveLights& active = results.activeLights;
    LightManager* manager = GetLightManagerPtr();
    size_t registered = 0;
    if (manager != nullptr)
        for (ListNode<Light>& node : manager->GetAllLights())
        {
            (void)node;
            ++registered;
        }
    if (registered == 0 || results.shadowCullData == nullptr)
    {
        active.hasMainLight = false;
        active.hasShadowedDirectionalLights = false;
        return;
    }
    const ShadowCullData& cullData = *results.shadowCullData;

    dynamic_array<const Light*> directional(kMemTempAlloc), local(kMemTempAlloc);
    dynamic_array<int> shadowFlags(kMemTempAlloc);
    directional.reserve(registered);
    local.reserve(registered);
    shadowFlags.reserve(registered);
    active.localLightSpheres.reserve(registered);
    FindActiveLights(directional, local, active.localLightSpheres, shadowFlags, cullData);
    active.lights.reserve(directional.size() + local.size());
    AddDirectionalLights(directional.data(), directional.size(), active);

    results.shadowedLights.reserve(directional.size() + local.size());
    FindShadowCastingLights(active, results.shadowedLights, 0, size_t(active.numDirLights));

    const int localCount = int(local.size());
    IndexList visible, nearby;
    InitIndexList(visible, localCount);
    InitIndexList(nearby, localCount);
    dynamic_array<float> nearbyFades(size_t(localCount), kMemTempAlloc);
    dynamic_array<LightScreenInfo> screenInfos(size_t(localCount), kMemTempAlloc);
    JobFence localFence, none;
    CullLocalLights(localFence, none, parameters, active.localLightSpheres, visible, nearby, nearbyFades, screenInfos,
                    local.data(), &cullData);
    // The directional lights' casters are culled while the local light jobs run.
    CullDirectionalShadowCasters(int(results.shadowedLights.size()), parameters, results);
    CompleteFenceInternal(localFence);
    AddActiveLocalLights(cullData, local.data(), active.localLightSpheres.data(), visible, nearbyFades.data(), nearby,
                         active, screenInfos.data());
    DestroyIndexList(visible);
    DestroyIndexList(nearby);

    if (GetCurrentQualityLevel().shadows != 0 && parameters.renderPath != 0)
    {
        const size_t first = size_t(active.numDirLights);
        // The array was reserved for every light above: the directional lights' jobs point into it.
        const int firstShadowed = int(results.shadowedLights.size());
        FindShadowCastingLights(active, results.shadowedLights, first,
                                first + size_t(active.numSpotLights + active.numPointLights));
        CullLocalLightShadowCasters(firstShadowed, int(results.shadowedLights.size()),
                                    parameters.excludeLightmappedShadowCasters, results);
    }
}
