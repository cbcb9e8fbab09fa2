#include "Runtime/Camera/LightShaderSetup.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RendererLightProbes.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

Vistrel::FastPropertyName kSLPropLightTexture0("_LightTexture0");

namespace
{
int VectorIndex(const char* name)
{
    int index = -1;
    return IsVectorBuiltinParam(name, &index) ? index : -1;
}

int MatrixIndex(const char* name)
{
    int index = -1;
    return IsMatrixBuiltinParam(name, &index) ? index : -1;
}

// The built-in values this unit writes, looked up once.
struct LightBuiltins
{
    int lightColor0, worldSpaceLightPos0, lightMatrix0, vertexLightParams;
    int fourLightPos[3], fourLightAtten;
    int lightColor[8], lightPosition[8], spotDirection[8], lightAtten[8];
};

const LightBuiltins& Builtins()
{
    static const LightBuiltins s_Builtins = [] {
        InitializeBuiltinShaderParamNames();
        LightBuiltins b{};
        b.lightColor0 = VectorIndex("_LightColor0");
        b.worldSpaceLightPos0 = VectorIndex("_WorldSpaceLightPos0");
        b.lightMatrix0 = MatrixIndex("_LightMatrix0");
        b.vertexLightParams = VectorIndex("korvo_VertexLightParams");
        b.fourLightPos[0] = VectorIndex("korvo_4LightPosX0");
        b.fourLightPos[1] = VectorIndex("korvo_4LightPosY0");
        b.fourLightPos[2] = VectorIndex("korvo_4LightPosZ0");
        b.fourLightAtten = VectorIndex("korvo_4LightAtten0");
        char name[32];
        for (int i = 0; i < 8; ++i)
        {
            std::snprintf(name, sizeof(name), "korvo_LightColor%d", i);
            b.lightColor[i] = VectorIndex(name);
            std::snprintf(name, sizeof(name), "korvo_LightPosition%d", i);
            b.lightPosition[i] = VectorIndex(name);
            std::snprintf(name, sizeof(name), "korvo_SpotDirection%d", i);
            b.spotDirection[i] = VectorIndex(name);
            std::snprintf(name, sizeof(name), "korvo_LightAtten%d", i);
            b.lightAtten[i] = VectorIndex(name);
        }
        return b;
    }();
    return s_Builtins;
}

void SetVector(int index, const Vector4f& value)
{
    if (index >= 0)
        GetGfxDevice().m_BuiltinParamValues.vectors[index] = value;
}

Vector4f ColorVector(const ColorRGBAf& c, float scale)
{
    return Vector4f(c.r * scale, c.g * scale, c.b * scale, c.a * scale);
}

ColorRGBAf Scaled(const ColorRGBAf& c, float scale)
{
    return ColorRGBAf(c.r * scale, c.g * scale, c.b * scale, c.a * scale);
}

void ClearLightKeywords(ShaderPassContext& context)
{
    for (int k = 0; k < kLightKeywordCount; ++k)
        context.keywords.Disable(k);
}

Vector3f LightPosition(const SharedLightData& light)
{
    return light.m_LocalToWorld.GetPosition();
}

Vector3f LightForward(const SharedLightData& light)
{
    return light.m_LocalToWorld.GetAxisZ();
}

// The render settings' cookie of spot lights without one (the built-in "Soft.psd"); none without
// settings.
Texture* DefaultSpotCookie()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetDefaultSpotCookie() : nullptr;
}

float Importance(const CulledLight* lights, int i)
{
    return lights[i].importance;
}

// clamp((c - x) / (p - x + 0.001), 0, 1) of the importances around position i, or -1 when the
// neighbours lie in different render-mode groups.
float FadeAt(const CulledLight* lights, int i)
{
    const float p = Importance(lights, i - 1), c = Importance(lights, i), x = Importance(lights, i + 1);
    if (p - x >= 1000.0f)
        return -1.0f;
    return std::clamp((c - x) / (p - x + 0.001f), 0.0f, 1.0f);
}
} // namespace

// [SECTION] Pixel lights

void SetupLightShaderProperties(const SharedLightData& light, float fade, ShaderPassContext& context)
{
    SetVector(Builtins().lightColor0, ColorVector(light.m_VertexLight.color, fade));
    Texture* cookie = light.m_HasCookie ? static_cast<Texture*>(light.m_Cookie) : nullptr;
    Texture* texture = nullptr;
    switch (light.m_Type)
    {
    case kLightPoint:
        texture = cookie != nullptr ? cookie : builtintex::GetAttenuationTexture();
        break;
    case kLightDirectional:
        texture = cookie;
        break;
    case kLightSpot:
        texture = cookie != nullptr ? cookie : DefaultSpotCookie();
        break;
    default:
        break;
    }
    if (texture != nullptr)
        context.properties.SetTexture(kSLPropLightTexture0, texture);
}

void SetupLightShaderKeyword(const SharedLightData& light, ShaderPassContext& context)
{
    ClearLightKeywords(context);
    switch (light.m_Type)
    {
    case kLightSpot:
        context.keywords.Enable(kLightKeywordSpot);
        break;
    case kLightDirectional:
        context.keywords.Enable(light.m_HasCookie ? kLightKeywordDirectionalCookie : kLightKeywordDirectional);
        break;
    case kLightPoint:
        context.keywords.Enable(light.m_HasCookie ? kLightKeywordPointCookie : kLightKeywordPoint);
        break;
    default:
        break;
    }
}

void CalculateLightMatrix(const SharedLightData& light, Matrix4x4f* out)
{
    const Matrix4x4f& worldToLight = light.m_WorldToLocal;
    Matrix4x4f scale;
    switch (light.m_Type)
    {
    case kLightPoint:
    {
        const float s = 1.0f / light.m_Range;
        scale.SetScale(Vector3f(s, s, s));
        MultiplyMatrices4x4(&scale, &worldToLight, out);
        break;
    }
    case kLightSpot:
    {
        Matrix4x4f projection;
        projection.Get(3, 2) = 2.0f / light.m_CotanHalfSpotAngle;
        projection.Get(3, 3) = 0.0f;
        const float s = 1.0f / light.m_Range;
        scale.SetScale(Vector3f(s, s, s));
        Matrix4x4f scaled;
        MultiplyMatrices4x4(&scale, &worldToLight, &scaled);
        MultiplyMatrices4x4(&projection, &scaled, out);
        break;
    }
    case kLightDirectional:
    {
        if (!light.m_HasCookie)
            break;
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        const float s = 1.0f / light.m_CookieSize;
        scale.SetScale(Vector3f(s, s, 0.0f));
        Matrix4x4f scaled;
        MultiplyMatrices4x4(&scale, &worldToLight, &scaled);
        MultiplyMatrices4x4(&translate, &scaled, out);
        break;
    }
    default:
        break;
    }
}

void SetupForwardAddLight(const SharedLightData& light, float fade, ShaderPassContext& context)
{
    const LightBuiltins& b = Builtins();
    if (light.m_Type == kLightDirectional)
    {
        const Vector3f f = LightForward(light);
        SetVector(b.worldSpaceLightPos0, Vector4f(-f.x, -f.y, -f.z, 0.0f));
    }
    else
    {
        const Vector3f p = LightPosition(light);
        SetVector(b.worldSpaceLightPos0, Vector4f(p.x, p.y, p.z, 1.0f));
    }
    if (b.lightMatrix0 >= 0)
        CalculateLightMatrix(light, &GetGfxDevice().m_BuiltinParamValues.matrices[b.lightMatrix0]);
    SetupLightShaderKeyword(light, context);
    SetupLightShaderProperties(light, fade, context);
}

void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context)
{
    const LightBuiltins& b = Builtins();
    const int count = std::min(block.vertexLightCount, 4);
    Vector4f position[3] = {Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0)};
    Vector4f attenuation(1.0f, 1.0f, 1.0f, 1.0f);
    Vector4f colors[4] = {Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0)};
    const ActiveLight* const* vertexLights = block.GetVertexLights();
    for (int j = 0; j < count; ++j)
    {
        const SharedLightData& light = *vertexLights[j]->light;
        float f = 1.0f;
        if (j == 0 && block.lastAddLightFade != 1.0f)
            f = 1.0f - block.lastAddLightFade;
        else if (j == count - 1)
            f = block.lastVertexLightFade;
        const Vector3f p = LightPosition(light);
        position[0][j] = p.x;
        position[1][j] = p.y;
        position[2][j] = p.z;
        attenuation[j] = kVertexLightAttenuationScale / (light.m_Range * light.m_Range);
        colors[j] = ColorVector(light.m_VertexLight.color, f);
    }
    if (count > 0)
    {
        for (int axis = 0; axis < 3; ++axis)
            SetVector(b.fourLightPos[axis], position[axis]);
        SetVector(b.fourLightAtten, attenuation);
        for (int j = 0; j < 4; ++j)
            SetVector(b.lightColor[j], colors[j]);
        context.keywords.Enable(kVertexLightKeyword);
    }
    else
        context.keywords.Disable(kVertexLightKeyword);

    if (block.mainLight != nullptr)
    {
        const SharedLightData& light = *block.mainLight->light;
        const Vector3f f = LightForward(light);
        SetVector(b.worldSpaceLightPos0, Vector4f(-f.x, -f.y, -f.z, 0.0f));
        if (b.lightMatrix0 >= 0)
            CalculateLightMatrix(light, &GetGfxDevice().m_BuiltinParamValues.matrices[b.lightMatrix0]);
        SetupLightShaderKeyword(light, context);
        SetupLightShaderProperties(light, 1.0f, context);
    }
    else
        SetVector(b.lightColor0, Vector4f(0, 0, 0, 0));
}

// [SECTION] Forward light selection

void AddLightToSH(const VisibleNode& node, const SharedLightData& light, ForwardLightsBlock* block, float scale)
{
    Vector3f direction;
    ColorRGBAf color;
    if (light.m_Type == kLightDirectional)
    {
        direction = -LightForward(light);
        color = Scaled(light.m_LinearColor, scale);
    }
    else
    {
        const Vector3f center = node.transformInfo.worldAABB.GetCenter();
        const Vector3f toLight = LightPosition(light) - center;
        const float length = Magnitude(toLight);
        direction = length > Vector3f::epsilon ? toLight / length : Vector3f(0.0f, 0.0f, 0.0f);
        const float extentSquared = SqrMagnitude(node.transformInfo.localAABB.GetExtent());
        const float rangeSquared = light.m_Range * light.m_Range;
        float attenuation = LightAttenuateApprox(std::max(SqrMagnitude(toLight), extentSquared), light.m_Range);
        if (extentSquared > rangeSquared)
            attenuation *= rangeSquared / extentSquared;
        color = Scaled(light.m_LinearColor, attenuation * scale);
    }
    block->sh.AddDirectionalLight(direction, color);
}

void FindForwardLightsForObject(dynamic_array<unsigned char>& out, const CulledLight* lights, unsigned count,
                                const ActiveLights& activeLights, const VisibleNode& node,
                                const FindForwardLightsParams& params)
{
    BaseRenderer* renderer = node.renderer;
    const int layer = renderer != nullptr ? renderer->GetLayer() : 0;
    const bool useProbes = IsUsingLightProbesForRendering(renderer, (params.flags & kForwardLightsProbeTetrahedra) != 0,
                                                          (params.flags & kForwardLightsProbesBaked) != 0);
    const bool vertexLit = (params.flags & kForwardLightsVertexLit) != 0;
    const bool lightmapped = (params.flags & kForwardLightsLightmapped) != 0;
    const bool noAddPass = (params.flags & kForwardLightsNoAddPass) != 0;
    const size_t activeCount = activeLights.lights.size();

    // The lights used: without the off-screen ones unless the object is vertex-lit, and without
    // indices past the active lights. Only a list that loses some is copied.
    const bool dropOffscreen = !vertexLit && node.hasOffscreenLights;
    auto keep = [&](const CulledLight& l) {
        return l.lightIndex < activeCount && !(dropOffscreen && activeLights.lights[l.lightIndex].isOffscreen);
    };
    bool filter = false;
    for (unsigned i = 0; i < count && !filter; ++i)
        filter = !keep(lights[i]);
    dynamic_array<CulledLight> filtered(kMemTempAlloc);
    if (filter)
    {
        filtered.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            if (keep(lights[i]))
                filtered.push_back(lights[i]);
    }
    const CulledLight* used = filter ? filtered.data() : lights;
    const int n = filter ? int(filtered.size()) : int(count);

    // Room for every light and the per-pixel light that also fades in per vertex.
    const size_t offset = out.size();
    out.resize_uninitialized(offset + sizeof(ForwardLightsBlock) + size_t(n + 1) * sizeof(const ActiveLight*));
    ForwardLightsBlock* block = new (out.data() + offset) ForwardLightsBlock();
    const ActiveLight** list = const_cast<const ActiveLight**>(block->GetLights());
    auto lightAt = [&](int i) { return &activeLights.lights[used[i].lightIndex]; };

    if (vertexLit)
    {
        block->sh.SetZero();
        const int k = std::min(n, 8);
        for (int i = 0; i < k; ++i)
            list[i] = lightAt(i);
        block->vertexLightCount = k;
        out.resize_uninitialized(offset + sizeof(ForwardLightsBlock) + size_t(k) * sizeof(const ActiveLight*));
        return;
    }

    const ActiveLight* first = activeCount > 0 ? &activeLights.lights[0] : nullptr;
    if (activeLights.hasMainLight && first != nullptr && (first->cullingMask & (1u << (layer & 31))) != 0 &&
        !first->hasCookie && !(useProbes && first->lightmappedType == 1))
        block->mainLight = first;
    if (useProbes)
        block->sh.SetZero();
    else
        block->sh = params.ambientSH;

    const ActiveLight* vertexLights[5] = {};
    int vertexCount = 0;
    int lastAutoPixel = -1;
    for (int j = 0; j < n; ++j)
    {
        const ActiveLight* L = lightAt(j);
        const bool realtimeOnLightmap = lightmapped && L->lightmappedType == 0;
        if (!realtimeOnLightmap && used[j].lightIndex == 0 && block->mainLight != nullptr)
            continue;
        if (block->mainLight == nullptr && L->lightRenderMode != kLightRenderModeNotImportant &&
            L->lightType == kLightDirectional && !realtimeOnLightmap && !L->hasCookie)
        {
            block->mainLight = L;
            continue;
        }
        const bool automatic = L->lightRenderMode == kLightRenderModeAuto;
        const bool perPixel = !noAddPass && (L->lightRenderMode == kLightRenderModeImportant ||
                                             (automatic && block->addLightCount < params.pixelLightCount));
        if (perPixel)
        {
            list[block->addLightCount++] = L;
            if (automatic && block->addLightCount == params.pixelLightCount)
                lastAutoPixel = j;
            continue;
        }
        if (lightmapped)
            continue;
        if (L->lightType == kLightDirectional || vertexCount == 4)
            AddLightToSH(node, *L->light, block, 1.0f);
        else
            vertexLights[vertexCount++] = L;
    }

    // The last automatic pixel light fades out per pixel while it fades in per vertex (or in SH).
    const int vertexCountBeforeInsertion = vertexCount;
    bool insertionDropped = false;
    if (lastAutoPixel >= 1 && lastAutoPixel <= n - 2)
    {
        const float fade = FadeAt(used, lastAutoPixel);
        if (fade >= 0.0f)
        {
            block->lastAddLightFade = fade;
            const ActiveLight* L = lightAt(lastAutoPixel);
            if (!lightmapped)
            {
                if (L->lightType == kLightDirectional)
                    AddLightToSH(node, *L->light, block, 1.0f - fade);
                else
                {
                    insertionDropped = vertexCount == 4;
                    for (int k = std::min(vertexCount, 3); k > 0; --k)
                        vertexLights[k] = vertexLights[k - 1];
                    vertexLights[0] = L;
                    vertexCount = std::min(vertexCount + 1, 4);
                }
            }
        }
    }

    if (vertexCount >= 1)
    {
        block->lastVertexLightFade = 1.0f;
        const int v = block->addLightCount + vertexCountBeforeInsertion - 1 - (insertionDropped ? 1 : 0);
        if (v >= 1 && v <= n - 2)
        {
            const float fade = FadeAt(used, v);
            if (fade >= 0.0f)
                block->lastVertexLightFade = fade;
        }
    }

    for (int k = 0; k < vertexCount; ++k)
        list[block->addLightCount + k] = vertexLights[k];
    block->vertexLightCount = vertexCount;

    if (useProbes)
    {
        SphericalHarmonicsL2 probe;
        if (GetLightProbeCoefficients(renderer, node.transformInfo.worldAABB, probe))
            block->sh += probe;
    }
    out.resize_uninitialized(offset + sizeof(ForwardLightsBlock) +
                             size_t(block->addLightCount + vertexCount) * sizeof(const ActiveLight*));
}

// [SECTION] Vertex lights

void SetupVertexLights(int count, const ActiveLight* const* lights, ShaderPassContext& context)
{
    GfxVertexLight vertex[8];
    const int k = std::clamp(count, 0, 8);
    for (int i = 0; i < k; ++i)
    {
        vertex[i] = lights[i]->light->m_VertexLight;
        const ColorRGBAf& c = lights[i]->light->m_VertexLight.color;
        const float fade = lights[i]->visibilityFade;
        vertex[i].color = ColorRGBAf(c.r * fade, c.g * fade, c.b * fade, 1.0f);
    }
    SetupVertexLightShaderParams(k, vertex, context);
}

void SetupVertexLightShaderParams(int count, const GfxVertexLight* lights, ShaderPassContext& context)
{
    const LightBuiltins& b = Builtins();
    const Matrix4x4f& view = GetGfxDevice().m_BuiltinParamValues.matrices[kShaderMatView];
    count = std::clamp(count, 0, 8);
    bool anySpot = false, anyLocal = false;
    for (int i = 0; i < count; ++i)
    {
        const GfxVertexLight& light = lights[i];
        SetVector(b.lightColor[i], Vector4f(light.color.r, light.color.g, light.color.b, light.color.a));
        const Vector3f position(light.position.x, light.position.y, light.position.z);
        if (light.type == kLightDirectional)
        {
            const Vector3f d = view.MultiplyVector3(position);
            SetVector(b.lightPosition[i], Vector4f(-d.x, -d.y, -d.z, 0.0f));
        }
        else
        {
            const Vector3f p = view.MultiplyPoint3(position);
            SetVector(b.lightPosition[i], Vector4f(p.x, p.y, p.z, 1.0f));
            anyLocal = true;
        }
        const float rangeSquared = light.range * light.range;
        if (light.spotAngle > 0.0f)
        {
            anySpot = true;
            const float a = light.spotAngle * 3.14159265358979f / 180.0f;
            const Vector3f d = view.MultiplyVector3(
                Vector3f(light.spotDirection.x, light.spotDirection.y, light.spotDirection.z));
            SetVector(b.spotDirection[i], Vector4f(-d.x, -d.y, -d.z, 0.0f));
            const float cosHalf = std::cos(a * 0.5f);
            const float difference = std::cos(a * 0.25f) - cosHalf;
            SetVector(b.lightAtten[i],
                      Vector4f(cosHalf, difference != 0.0f ? 1.0f / difference : 1.0f, light.quadAtten, rangeSquared));
        }
        else
        {
            SetVector(b.spotDirection[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
            SetVector(b.lightAtten[i], Vector4f(-1.0f, 1.0f, light.quadAtten, rangeSquared));
        }
    }
    for (int i = count; i < 8; ++i)
    {
        SetVector(b.lightColor[i], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        SetVector(b.lightPosition[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    }
    SetVector(b.vertexLightParams, Vector4f(float(count), 0.0f, 1.0f, 0.0f));
    ClearLightKeywords(context);
    if (anySpot)
        context.keywords.Enable(kLightKeywordSpot);
    else if (anyLocal)
        context.keywords.Enable(kLightKeywordPoint);
}

// [SECTION] Scissor

void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool originApplied, GfxDevice& device)
{
    Rectf r(lightRect.x * viewport.width, lightRect.y * viewport.height, lightRect.width * viewport.width,
            lightRect.height * viewport.height);
    if (!originApplied)
    {
        r.x += viewport.x;
        r.y += viewport.y;
    }
    RectInt pixels = RectfToRectInt(r);
    ApplyViewportOffsetIfNeeded(device, pixels);
    device.SetScissorRect(pixels);
}

void ClearScissorRect(bool restore, const RectInt& previous, GfxDevice& device)
{
    if (restore)
        device.SetScissorRect(previous);
    else
        device.DisableScissor();
}
