// The forward loop's shadows: receivers recorded per light while the passes are built, maps taken
// from the camera's cache or prepared and rendered, directional maps collected into screen space
// when the project asks for it, and the shadow values of a receiver's pass.

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/ScreenSpaceShadows.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
const char* const kShadowMapTextureName = "_ShadowMapTexture";

struct ForwardShadowBuiltins
{
    int world2Shadow, lightPositionRange, lightmapFade, lightShadowData, offsets[4];
};

const ForwardShadowBuiltins& ForwardShadowBuiltinValues()
{
    static const ForwardShadowBuiltins s_Builtins = [] {
        InitializeBuiltinShaderParamNames();
        auto vec = [](const char* name) {
            int index = -1;
            return IsVectorBuiltinParam(name, &index) ? index : -1;
        };
        ForwardShadowBuiltins b{};
        if (!IsMatrixBuiltinParam("_World2Shadow", &b.world2Shadow))
            b.world2Shadow = -1;
        b.lightPositionRange = vec("_LightPositionRange");
        b.lightmapFade = vec("korvo_LightmapFade");
        b.lightShadowData = vec("_LightShadowData");
        b.offsets[0] = vec("_ShadowOffsets0");
        b.offsets[1] = vec("_ShadowOffsets1");
        b.offsets[2] = vec("_ShadowOffsets2");
        b.offsets[3] = vec("_ShadowOffsets3");
        return b;
    }();
    return s_Builtins;
}

int LightOwnerID(const ActiveLight& light) { return light.light != nullptr ? light.light->m_OwnerInstanceID : 0; }

void GrowReceiverBox(MinMaxAABB& box, const AABB& with)
{
    box.Encapsulate(with.GetMin());
    box.Encapsulate(with.GetMax());
}
} // namespace

void PutAdditionalShadowLight(const AABB& receiverBounds, const ActiveLight& light, const Matrix4x4f& worldToCamera,
                              float shadowDistance, dynamic_array<ForwardShadowMap>& maps)
{
    for (ForwardShadowMap& map : maps)
        if (map.light == &light)
        {
            GrowReceiverBox(map.receiverBounds, receiverBounds);
            return;
        }
    if (light.lightType != kLightDirectional)
    {
        const Vector3f& p = light.position;
        const float depth = -(worldToCamera.Get(2, 0) * p.x + worldToCamera.Get(2, 1) * p.y +
                              worldToCamera.Get(2, 2) * p.z + worldToCamera.Get(2, 3));
        if (depth - light.range > shadowDistance)
            return;
    }
    ForwardShadowMap& map = maps.emplace_back();
    map.light = &light;
    GrowReceiverBox(map.receiverBounds, receiverBounds);
}

void SetupLightContext(ForwardShadowMap& map, const ActiveLight& light, const CullResults& cullResults,
                       ShadowMapCache* cache)
{
    map.cachedData = FindShadowMapInCache(cache, LightOwnerID(light));
    map.light = &light;
    if (map.cachedData != nullptr)
        return;
    const Vector3f grow(0.01f, 0.01f, 0.01f);
    if (map.receiverBounds.IsValid())
        map.receiverBounds = MinMaxAABB(map.receiverBounds.GetMin() - grow, map.receiverBounds.GetMax() + grow);
    map.jobHeader = ::PrepareShadowMaps(cullResults, light, map.receiverBounds);
}

const ActiveLight* ForwardShaderRenderLoop::PrepareShadowMaps(const ActiveLight* mainShadowLight,
                                                              const CullResults& cullResults)
{
    ShadowMapCache* cache = m_Context->camera != nullptr ? m_Context->camera->GetShadowMapCache() : nullptr;
    if (mainShadowLight != nullptr)
    {
        SetupLightContext(m_MainShadowMap, *mainShadowLight, cullResults, cache);
        if (m_MainShadowMap.cachedData != nullptr)
            m_MainShadowMap.texture = m_MainShadowMap.cachedData->shadowMap;
        else if (m_MainShadowMap.jobHeader == nullptr)
            mainShadowLight = nullptr;
    }
    for (ForwardShadowMap& map : m_ShadowMaps)
    {
        SetupLightContext(map, *map.light, cullResults, cache);
        if (map.cachedData != nullptr)
        {
            map.texture = map.cachedData->shadowMap;
            map.shadowMatrix = map.cachedData->shadowMatrices[0];
        }
    }
    return mainShadowLight;
}

void ForwardShaderRenderLoop::RenderLightShadowMaps(ForwardShadowMap& map, bool softShadows, bool,
                                                    ShaderPassContext& passContext)
{
    if (map.light == nullptr || map.light->light == nullptr)
        return;
    const ActiveLight& light = *map.light;
    const SharedLightData& data = *light.light;
    const int shadowType = data.m_Shadows.m_Type;
    GfxDevice& device = GetGfxDevice();
    SetShadowsKeywords(passContext, light.lightType, shadowType, false, softShadows);
    device.SetViewMatrix(m_Context->worldToCameraMatrix);

    ShadowCachingData local;
    if (map.cachedData != nullptr)
        local = *map.cachedData;
    else
    {
        local.shadowMap = RenderShadowMaps(map.jobHeader, passContext);
        if (const ShadowMapJobHeader* header = map.jobHeader)
        {
            local.cascadeCount = header->cascadeSetting;
            for (int i = 0; i < 4; ++i)
            {
                local.shadowMatrices[i] = header->shadowMatrices[i];
                local.splitSpheres[i] = header->splitSpheres[i];
            }
            for (int i = 0; i < 5; ++i)
                local.splitDistances[i] = header->splitDistances[i];
        }
    }
    map.texture = local.shadowMap;
    map.shadowMatrix = local.shadowMatrices[0];

    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    const bool screenSpace = settings != nullptr && settings->GetShaderSettings().useScreenSpaceShadows;
    if (screenSpace && local.shadowMap != nullptr && light.lightType == kLightDirectional)
    {
        if (map.cachedData == nullptr)
        {
            SetShadowsKeywords(passContext, kLightDirectional, shadowType, false, softShadows);
            local.shadowMap = CollectShadows(local, data, false, false, passContext);
            map.texture = local.shadowMap;
        }
    }
    else
        SetNoShadowsKeywords(passContext);
    if (map.cachedData == nullptr && local.shadowMap != nullptr)
        StoreShadowMapInCache(m_Context->camera != nullptr ? m_Context->camera->GetShadowMapCache() : nullptr, local,
                              LightOwnerID(light));
}

RenderTexture* ForwardShaderRenderLoop::CollectShadows(ShadowCachingData& data, const SharedLightData& light, bool,
                                                       bool, ShaderPassContext& passContext)
{
    Camera& camera = *m_Context->camera;
    camera.SetupRender(passContext, 0);
    SetLightShadowProps(light, data.shadowMap, data.shadowMatrices[0], passContext);
    const Vector2f size(data.shadowMap != nullptr ? float(data.shadowMap->GetWidth()) : 0.0f,
                        data.shadowMap != nullptr ? float(data.shadowMap->GetHeight()) : 0.0f);
    SetCascadedShadowShaderParams(data.shadowMatrices, data.cascadeCount, data.splitDistances, data.splitSpheres, size,
                                  passContext);
    SetupLightShaderProperties(light, 1.0f, passContext);
    return ComputeScreenSpaceShadowMap(camera, light, data.shadowMap, light.m_Shadows.m_Type, passContext);
}

void ForwardShaderRenderLoop::SetLightShadowProps(const SharedLightData& light, Texture* shadowMap,
                                                  const Matrix4x4f& shadowMatrix, ShaderPassContext& passContext) const
{
    const ForwardShadowBuiltins& b = ForwardShadowBuiltinValues();
    BuiltinShaderParamValues& values = GetGfxDevice().m_BuiltinParamValues;
    if (b.world2Shadow >= 0)
        values.matrices[b.world2Shadow] = shadowMatrix;
    // Looked up here rather than kept: the name registry may have been started again since.
    passContext.properties.SetTexture(Vistrel::FastPropertyName(kShadowMapTextureName), shadowMap);
    if (light.m_Type == kLightPoint && b.lightPositionRange >= 0)
    {
        const Vector3f p = light.m_LocalToWorld.GetPosition();
        values.vectors[b.lightPositionRange] = Vector4f(p.x, p.y, p.z, light.m_Range > 0.0f ? 1.0f / light.m_Range : 0.0f);
    }
    Vector4f fade;
    CalculateLightShadowFade(*m_Context->camera, light.m_Shadows.m_Strength, m_ShadowDistance, m_ShadowSphereRadius,
                             fade);
    if (b.lightmapFade >= 0)
        values.vectors[b.lightmapFade] = fade;
    if (b.lightShadowData >= 0)
        values.vectors[b.lightShadowData] = fade;
    const float w = shadowMap != nullptr ? float(shadowMap->GetDataWidth()) : 0.0f;
    const float h = shadowMap != nullptr ? float(shadowMap->GetDataHeight()) : 0.0f;
    const float x = w > 0.0f ? 0.5f / w : 0.0f, y = h > 0.0f ? 0.5f / h : 0.0f;
    const Vector4f offsets[4] = {Vector4f(-x, -y, 0, 0), Vector4f(x, -y, 0, 0), Vector4f(-x, y, 0, 0),
                                 Vector4f(x, y, 0, 0)};
    for (int i = 0; i < 4; ++i)
        if (b.offsets[i] >= 0)
            values.vectors[b.offsets[i]] = offsets[i];
}

void ForwardShaderRenderLoop::CleanupShadowJobHeaders()
{
    ReleaseShadowMapJobHeader(m_MainShadowMap.jobHeader);
    m_MainShadowMap.jobHeader = nullptr;
    for (ForwardShadowMap& map : m_ShadowMaps)
    {
        ReleaseShadowMapJobHeader(map.jobHeader);
        map.jobHeader = nullptr;
    }
}

const ForwardShadowMap* ForwardShaderRenderLoop::FindShadowMap(const ActiveLight* light,
                                                               const ActiveLight* mainShadowLight) const
{
    if (light == nullptr)
        return nullptr;
    if (light == mainShadowLight)
        return &m_MainShadowMap;
    for (const ForwardShadowMap& map : m_ShadowMaps)
        if (map.light == light)
            return &map;
    return nullptr;
}
