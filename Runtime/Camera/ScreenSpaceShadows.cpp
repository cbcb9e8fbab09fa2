#include "Runtime/Camera/ScreenSpaceShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cmath>

namespace
{
constexpr int kCollectHideFlags = 61;
constexpr int kLightEventBeforeScreenspaceMask = 2;
constexpr int kLightEventAfterScreenspaceMask = 3;
const char* const kCollectShaderName = "Hidden/Internal-PrePassCollectShadows";

// Kept by reference: a material destroyed with the scene's objects is made again.
PPtr<Korvo::Material> s_CollectMaterial;

struct CascadeBuiltins
{
    int world2Shadow[4];
    int splitsNear, splitsFar, splitSpheres[4], splitSqRadii, cascadeScales;
};

const CascadeBuiltins& CascadeShadowBuiltins()
{
    static const CascadeBuiltins s_Builtins = [] {
        InitializeBuiltinShaderParamNames();
        CascadeBuiltins b{};
        const char* const matrices[4] = {"_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3"};
        for (int i = 0; i < 4; ++i)
            if (!IsMatrixBuiltinParam(matrices[i], &b.world2Shadow[i]))
                b.world2Shadow[i] = -1;
        const char* const spheres[4] = {"korvo_ShadowSplitSpheres0", "korvo_ShadowSplitSpheres1",
                                        "korvo_ShadowSplitSpheres2", "korvo_ShadowSplitSpheres3"};
        auto vec = [](const char* name) {
            int index = -1;
            return IsVectorBuiltinParam(name, &index) ? index : -1;
        };
        for (int i = 0; i < 4; ++i)
            b.splitSpheres[i] = vec(spheres[i]);
        b.splitsNear = vec("_LightSplitsNear");
        b.splitsFar = vec("_LightSplitsFar");
        b.splitSqRadii = vec("korvo_ShadowSplitSqRadii");
        b.cascadeScales = vec("korvo_ShadowCascadeScales");
        return b;
    }();
    return s_Builtins;
}

void SetCascadeVector(BuiltinShaderParamValues& values, int index, const Vector4f& v)
{
    if (index >= 0)
        values.vectors[index] = v;
}

float FirstColumnLength(const Matrix4x4f& m)
{
    return std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0)) + 1e-6f;
}

Korvo::Material* GetCollectMaterial()
{
    if (Korvo::Material* made = s_CollectMaterial)
        return made;
    if (GetScriptMapper() == nullptr)
        return nullptr;
    Shader* shader = ScriptMapper::FindShader(kCollectShaderName);
    if (shader != nullptr)
        s_CollectMaterial = Korvo::Material::CreateMaterial(*shader, kCollectHideFlags);
    else
        return nullptr;
    return s_CollectMaterial;
}
} // namespace

void SetCascadedShadowShaderParams(const Matrix4x4f* matrices, int cascadeCount, const float* splitDistances,
                                   const Vector4f* splitSpheres, const Vector2f&, ShaderPassContext& context)
{
    const CascadeBuiltins& b = CascadeShadowBuiltins();
    BuiltinShaderParamValues& values = GetGfxDevice().m_BuiltinParamValues;
    for (int i = 1; i < 4; ++i)
        if (b.world2Shadow[i] >= 0)
            values.matrices[b.world2Shadow[i]] = matrices[i];
    SetCascadeVector(values, b.splitsNear, Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    SetCascadeVector(values, b.splitsFar, Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    for (int i = 0; i < 4; ++i)
        SetCascadeVector(values, b.splitSpheres[i], splitSpheres[i]);
    SetCascadeVector(values, b.splitSqRadii, Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    const float s0 = FirstColumnLength(matrices[0]);
    SetCascadeVector(values, b.cascadeScales,
              Vector4f(1.0f, s0 / FirstColumnLength(matrices[1]), s0 / FirstColumnLength(matrices[2]),
                       s0 / FirstColumnLength(matrices[3])));
    if (cascadeCount <= 1)
        context.keywords.Enable(kKeywordShadowsSingleCascade);
    else
        context.keywords.Disable(kKeywordShadowsSingleCascade);
}

RenderTexture* ComputeScreenSpaceShadowMap(const Camera& camera, const SharedLightData& light, RenderTexture* shadowMap,
                                           int shadowType, ShaderPassContext& context)
{
    Korvo::Material* material = GetCollectMaterial();
    const ShaderKeywordSet savedKeywords = context.keywords;
    SetShadowsKeywords(context, kLightDirectional, shadowType, false, false);
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    RenderTexture* screen =
        pool != nullptr ? pool->GetTempBuffer(0, 0, kDepthFormatNone, RenderTextureFormat(kRTFormatARGB32), 0,
                                              kRTReadWriteLinear, 1)
                        : nullptr;
    if (screen == nullptr || material == nullptr)
    {
        // Nothing to draw into (or with): the picture stays as it is and receivers go unshadowed.
        if (pool != nullptr)
        {
            pool->ReleaseTempBuffer(screen);
            pool->ReleaseTempBuffer(shadowMap);
        }
        context.keywords = savedKeywords;
        return nullptr;
    }
    screen->SetName("Screenspace ShadowMap");
    RenderTexture::SetActive(screen);
    GfxDevice& device = GetGfxDevice();
    GraphicsHelper::Clear(1, ColorRGBAf(1, 0, 1, 0), 1.0f, 0, context);
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
    // Looked up here rather than kept: the name registry may have been started again since.
    material->SetTexture(Vistrel::FastPropertyName("_ShadowMapTexture"), shadowMap);
    light.GetRenderEventsContext().ExecuteCommandBuffers(kLightEventBeforeScreenspaceMask, context);

    int subShader = 0;
    Shader* shader = material->GetShader();
    if (shader != nullptr && shadowType == kShadowSoft && GetSoftShadowsEnabled() && GetGraphicsCaps().shaderLevel >= 30)
    {
        static const int tag = shadertag::GetShaderTagID("ShadowmapFilter");
        static const int value = shadertag::GetShaderTagID("PCF_5x5");
        const int found = shader->GetSubShaderWithTagValue(tag, value);
        if (found > 0)
            subShader = found;
    }
    const ChannelAssigns* channels = material->SetPassSlow(0, context, subShader);
    if (channels != nullptr)
    {
        const float far = camera.GetProjectionFar();
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        Matrix4x4f toCamera;
        MultiplyMatrices4x4(&flip, &camera.GetWorldToCameraMatrix(), &toCamera);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        device.ImmediateBegin(kPrimitiveQuads, channels);
        for (const auto& c : corners)
        {
            const Vector3f ray = toCamera.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(c[0], c[1], far)));
            device.ImmediateTexCoord(0, c[0], c[1], 0.0f);
            device.ImmediateNormal(ray.x, ray.y, ray.z);
            device.ImmediateVertex(c[0], c[1], 0.1f);
        }
        device.ImmediateEnd();
    }
    pool->ReleaseTempBuffer(shadowMap);
    SetShadowsKeywords(context, kLightDirectional, shadowType, true, true);
    light.GetRenderEventsContext().ExecuteCommandBuffers(kLightEventAfterScreenspaceMask, context);
    return screen;
}
