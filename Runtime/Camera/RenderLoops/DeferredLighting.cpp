// The deferred light and reflection passes: every light into G-buffer target 3 with the light
// material, and the reflection probes into their own target, which is then added to the emission.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
void SetLightBufferBlend(Korvo::Material& material, bool hdr)
{
    material.SetFloat(Vistrel::FastPropertyName("_SrcBlend"), hdr ? 1.0f : 2.0f);
    material.SetFloat(Vistrel::FastPropertyName("_DstBlend"), hdr ? 1.0f : 0.0f);
}

float ProbeImportance(const ReflectionProbe* probe) { return probe != nullptr ? float(probe->GetImportance()) : 1.0f; }

float ProbeExtentsSq(const ReflectionProbe* probe)
{
    if (probe == nullptr)
        return 0.0f;
    const Vector3f e = probe->GetGlobalExtents();
    return e.x * e.x + e.y * e.y + e.z * e.z;
}

Vector3f ProbePosition(const ReflectionProbe& probe)
{
    const Korvo::GameObject* go = probe.GetGameObjectPtr();
    const Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}
} // namespace

bool ReflProbeSorter::operator()(const ReflectionProbe* a, const ReflectionProbe* b) const
{
    const float ia = ProbeImportance(a), ib = ProbeImportance(b);
    if (ia != ib)
        return ia < ib;
    return ProbeExtentsSq(a) > ProbeExtentsSq(b);
}

// [SECTION] Lights

namespace
{
// False when the camera did not survive the light's shadow map (its command buffers run game code).
bool RenderLightDeferred(const RenderLoopContext& context, const LightingContext& lighting, int shadowQuality,
                         RenderTexture* lightBuffer, RenderTexture* target, const DeviceStencilState* stencilOff,
                         const DeviceMVPMatricesState& savedMatrices, const Vector4f& fade, const LightingLayers& layers, bool hasForwardShadowReceivers,
                         Korvo::Material& material, ShaderPassContext& passContext)
{
    const ActiveLight& light = *lighting.light;
    if (light.light == nullptr)
        return true;
    const SharedLightData& d = *light.light;
    GfxDevice& device = GetGfxDevice();
    const int cameraID = context.camera->GetInstanceID();
    const int lightmappedType = CalculateLightmappedType(d);
    const LightPassPlan plan = PlanLightPasses(light, lightmappedType, layers);
    SetupLightPassValues(light, plan.renderAsQuad, &material, passContext);
    RenderTexture* release = SetupLightShadows(context, lighting, shadowQuality, hasForwardShadowReceivers, &material,
                                               stencilOff, passContext);
    if (!Camera::IsAlive(cameraID))
    {
        if (release != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(release);
        return false;
    }

    // 7.
    savedMatrices.RestoreViewProjection();
    device.SetBackfaceMode(false);
    if (lightBuffer != nullptr && target != nullptr &&
        (device.GetActiveRenderColorSurface(0) != lightBuffer->GetColorSurfaceHandle() ||
         device.GetActiveRenderDepthSurface() != target->GetDepthSurfaceHandle()))
    {
        const RenderSurfaceHandle color = lightBuffer->GetColorSurfaceHandle();
        RenderTexture* textures[1] = {lightBuffer};
        RenderTexture::SetActive(1, &color, target->GetDepthSurfaceHandle(), textures, 0, kCubeFaceUnknown, 0);
    }

    // 8-10.
    const Vector3f position = d.m_LocalToWorld.GetPosition();
    if (plan.mark)
    {
        const ChannelAssigns* channels = SetRenderStateForStencilMarking(device, passContext, plan.lightMask, 0xC0);
        RenderLightGeom(context, light, position, d.m_LocalToWorld, plan.renderAsQuad, channels);
        RestoreOpaqueBlendState(device);
    }
    const bool hdr = context.camera != nullptr && context.camera->GetUsingHDR();
    for (int p = 0; p < plan.passCount; ++p)
    {
        SetLightPassFades(fade, d.m_Shadows.m_Strength, lightmappedType, p);
        SetLightBufferBlend(material, hdr);
        const ChannelAssigns* channels = material.SetPassSlow(0, passContext, 0, true);
        SetLightPassStates(device, plan, p);
        RenderLightGeom(context, light, position, d.m_LocalToWorld, plan.renderAsQuad, channels);
    }

    // 11.
    if (release != nullptr)
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->ReleaseTempBuffer(release);
    return true;
}
} // namespace

void DeferredRenderLoop::RenderLighting(ActiveLightingContext& lighting, RenderTexture* target,
                                        RenderTexture** gbuffer, const Vector4f& fade, const LightingLayers& layers,
                                        MinMaxAABB&, bool hasForwardShadowReceivers)
{
    Korvo::Material* material = GetDeferredLightMaterial();
    if (material == nullptr)
        return;
    ShaderPassContext& passContext = g_SharedPassContext;
    GfxDevice& device = GetGfxDevice();
    const int shadowQuality = GetCurrentQualityLevel().shadows;
    InitLightMeshes();
    if (gbuffer[2] != nullptr)
        SetCameraNormalsTextures(gbuffer[2], passContext);
    SetAndRestoreWireframeMode wireframe;
    device.SetWireframe(false);
    device.SetBackfaceMode(false);
    const DeviceStencilState* stencilOff = CreateStencilOffState(device);
    {
        DeviceMVPMatricesState saved(device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        if (!context->camera->ExecuteCameraEvent(kRenderCameraEventBeforeLighting) || !Survived())
            return;
        bool alive = true;
        ForEachLightingContext(lighting, [&](const LightingContext& light) {
            alive = RenderLightDeferred(*context, light, shadowQuality, gbuffer[3], target, stencilOff, saved, fade,
                                        layers, hasForwardShadowReceivers, *material, passContext) &&
                    Survived();
            return alive;
        });
        SetNoShadowsKeywords(passContext);
        if (!alive)
            return;
        device.SetStencilState(stencilOff, 0);
        if (!context->camera->ExecuteCameraEvent(kRenderCameraEventAfterLighting))
            return;
    }
}

// [SECTION] Reflections

void DeferredRenderLoop::RenderReflections(RenderTexture* target, RenderTexture** reflections)
{
    *reflections = nullptr;
    Korvo::Material* material = GetDeferredReflectionsMaterial();
    if (material == nullptr)
        return;
    Camera& camera = *context->camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = g_SharedPassContext;
    const GraphicsCaps& caps = GetGraphicsCaps();

    // 1-2.
    const RenderTextureFormat format =
        camera.GetUsingHDR() && caps.supportsRenderTextureFormat[2] ? 2 : (caps.supportsRenderTextureFormat[8] ? 8 : 0);
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    RenderTexture* rt =
        pool != nullptr ? pool->GetTempBuffer(-1, -1, kDepthFormatNone, format, 0, kRTReadWriteDefault, 1) : nullptr;
    if (rt == nullptr)
    {
        WarningString(Format("Failed to create RenderTexture with format %d", format));
        return;
    }
    rt->SetName("Deferred Reflections");
    rt->SetFilterMode(kTexFilterNearest);
    rt->Create();
    *reflections = rt;
    AddRenderLoopTempBuffer(*context->renderLoop, kBuiltinRTReflections, rt);

    // 3.
    const RenderSurfaceHandle color = rt->GetColorSurfaceHandle();
    RenderTexture* textures[1] = {rt};
    RenderTexture::SetActive(1, &color, target->GetDepthSurfaceHandle(), textures, 0, kCubeFaceUnknown, 0);
    GraphicsHelper::Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, passContext);
    device.SetBackfaceMode(false);
    if (!camera.ExecuteCameraEvent(kRenderCameraEventBeforeReflections) || !Survived())
        return;

    // 4-5.
    const float nearZ = camera.GetProjectionNear(), farZ = camera.GetProjectionFar();
    Vector3f viewDir = -camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = std::sqrt(viewDir.x * viewDir.x + viewDir.y * viewDir.y + viewDir.z * viewDir.z);
    viewDir = length < 1e-5f ? Vector3f(0, 0, 0) : Vector3f(viewDir.x / length, viewDir.y / length, viewDir.z / length);
    auto viewDepth = [&](const Vector3f& p) {
        const Vector3f& c = context->cameraPosition;
        return (viewDir.x * p.x + viewDir.y * p.y + viewDir.z * p.z) - (viewDir.x * c.x + viewDir.y * c.y + viewDir.z * c.z);
    };
    GfxRasterState cullFrontDesc{};
    cullFrontDesc.cullMode = kCullFront;
    const DeviceRasterState* cullFront = device.CreateRasterState(cullFrontDesc);
    const DeviceDepthState* depthGreater = device.CreateDepthState(GfxDepthState{false, 5});
    const DeviceDepthState* depthAlways = device.CreateDepthState(GfxDepthState{false, 8});
    const DeviceStencilState* stencilOff = CreateStencilOffState(device);
    device.SetStencilState(stencilOff, 0);

    // 6-7.
    Object* cubeObject = GetBuiltinResourceManager().GetResource(43, "Cube.fbx");
    Mesh* cube = cubeObject != nullptr ? dynamic_cast<Mesh*>(cubeObject) : nullptr;
    ApplyBuiltinInstanceProperty probeProps;
    probeProps.Init(device);
    const float inf = std::numeric_limits<float>::infinity();
    ReflectionProbes* manager = GetReflectionProbesPtr();
    Texture* defaultTexture = manager != nullptr ? manager->GetDefaultTexture() : nullptr;
    probeProps.SetBuiltinTexture(kShaderTexEnvSpecCube0, defaultTexture != nullptr ? defaultTexture->GetTextureID() : 0,
                                 kTexDimCUBE);
    probeProps.SetBuiltinVector(kShaderVecSpecCube0HDR, manager != nullptr
                                                            ? manager->CalculateHDRDecodeValuesForDefaultTexture()
                                                            : Vector4f(1, 1, 0, 0));
    probeProps.SetBuiltinVector(kShaderVecSpecCube0HDR + 1, Vector4f(inf, inf, inf, 1));
    probeProps.SetBuiltinVector(kShaderVecSpecCube0HDR + 2, Vector4f(-inf, -inf, -inf, 1));
    probeProps.SetBuiltinVector(kShaderVecSpecCube0HDR + 3, Vector4f(0, 0, 0, 0));
    probeProps.SetBuiltinVector(kShaderVecSpecCube1HDR + 3, Vector4f(0, 0, 0, 1));
    probeProps.FlushPropertiesIfAny();
    const Vistrel::FastPropertyName asQuad("_LightAsQuad");
    passContext.properties.SetFloat(asQuad, 1.0f, false);
    material->SetFloat(Vistrel::FastPropertyName("_SrcBlend"), 1.0f);
    material->SetFloat(Vistrel::FastPropertyName("_DstBlend"), 0.0f);
    device.SetDepthState(depthAlways);
    const ChannelAssigns* channels = material->SetPassSlow(0, passContext, 0, true);
    RenderFullScreenQuad(*context, channels, 0, 1, 0, 1, nearZ * 1.001f);

    // 8-9.
    dynamic_array<ReflectionProbe*> probes(kMemTempAlloc);
    if (manager != nullptr)
        probes = manager->GetRegisteredProbes();
    std::sort(probes.begin(), probes.end(), ReflProbeSorter());
    material->SetFloat(Vistrel::FastPropertyName("_SrcBlend"), 5.0f);
    material->SetFloat(Vistrel::FastPropertyName("_DstBlend"), 10.0f);
    for (ReflectionProbe* probe : probes)
    {
        // A probe without a cubemap (it warns once) has nothing to draw: its pixels keep the sky's.
        if (probe == nullptr || probe->GetTexture() == nullptr)
            continue;
        const AABB bounds = probe->GetGlobalAABB();
        const Vector3f c = bounds.GetCenter(), e = bounds.GetExtent();
        const float b = probe->m_BlendDistance;
        const Vector3f grown(e.x + b, e.y + b, e.z + b);
        Matrix4x4f matrix;
        matrix.SetTranslate(c);
        matrix.Scale(Vector3f(2.0f * grown.x, 2.0f * grown.y, 2.0f * grown.z));
        Texture* texture = probe->GetTexture();
        const Vector3f position = ProbePosition(*probe);
        probeProps.SetBuiltinTexture(kShaderTexEnvSpecCube0, texture != nullptr ? texture->GetTextureID() : 0,
                                     kTexDimCUBE);
        probeProps.SetBuiltinVector(kShaderVecSpecCube0HDR, probe->CalculateHDRDecodeValues());
        probeProps.SetBuiltinVector(kShaderVecSpecCube0HDR + 1, Vector4f(c.x + e.x, c.y + e.y, c.z + e.z, 1));
        probeProps.SetBuiltinVector(kShaderVecSpecCube0HDR + 2, Vector4f(c.x - e.x, c.y - e.y, c.z - e.z, 1));
        probeProps.SetBuiltinVector(kShaderVecSpecCube0HDR + 3,
                                    Vector4f(position.x, position.y, position.z, probe->m_BoxProjection ? 1.0f : 0.0f));
        probeProps.SetBuiltinVector(kShaderVecSpecCube1HDR + 3, Vector4f(0, 0, 0, std::max(b, 0.001f)));
        probeProps.FlushPropertiesIfAny();
        const float r = std::sqrt(grown.x * grown.x + grown.y * grown.y + grown.z * grown.z);
        const float depth = viewDepth(c);
        const float nearDepth = depth - r, farDepth = depth + r;
        const bool quad = nearDepth <= nearZ * 1.001f && farDepth >= farZ * 0.999f;
        passContext.properties.SetFloat(asQuad, quad ? 1.0f : 0.0f, false);
        const bool mark = nearDepth > nearZ * 1.001f && farDepth < farZ * 0.999f;
        if (mark && cube != nullptr)
        {
            const ChannelAssigns* markChannels = SetRenderStateForStencilMarking(device, passContext, 0, 0x80);
            if (markChannels != nullptr)
                DrawUtil::DrawMesh(*markChannels, *cube, matrix, -1);
            RestoreOpaqueBlendState(device);
        }
        channels = material->SetPassSlow(0, passContext, 0, true);
        if (quad)
        {
            RenderFullScreenQuad(*context, channels, 0, 1, 0, 1, nearZ * 1.001f);
            continue;
        }
        if (nearDepth <= nearZ * 1.001f)
        {
            device.SetRasterState(cullFront);
            device.SetDepthState(depthGreater);
        }
        GfxStencilState stencil{};
        stencil.enabled = true;
        const bool marked = mark && cube != nullptr;
        stencil.readMask = marked ? 0x90 : 0x80;
        stencil.writeMask = marked ? 0x10 : 0xFF;
        const uint8_t op = marked ? 1 : 0;
        stencil.front = GfxStencilFace{3, op, op, op};
        stencil.back = stencil.front;
        device.SetStencilState(device.CreateStencilState(stencil), marked ? 0x90 : 0x80);
        if (cube != nullptr && channels != nullptr)
            DrawUtil::DrawMesh(*channels, *cube, matrix, -1);
    }

    // 10.
    device.SetStencilState(stencilOff, 0);
    camera.ExecuteCameraEvent(kRenderCameraEventAfterReflections);
}

void DeferredRenderLoop::AddReflectionsToEmission(RenderTexture* reflections, RenderTexture* emission)
{
    Korvo::Material* material = GetDeferredReflectionsMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    Vistrel::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr || parsed->subShaders.empty() || parsed->subShaders[0]->passes.size() < 2 ||
        reflections == nullptr || emission == nullptr)
        return;
    ShaderPassContext& passContext = g_SharedPassContext;
    SetLightBufferBlend(*material, context->camera->GetUsingHDR());
    reflections->SetGlobalProperty(Vistrel::FastPropertyName("_CameraReflectionsTexture"), passContext);
    passContext.properties.SetFloat(Vistrel::FastPropertyName("_LightAsQuad"), 1.0f, false);
    RenderTexture::SetActive(emission, 0, kCubeFaceUnknown, 0);
    const ChannelAssigns* channels = material->SetPassSlow(1, passContext, 0, true);
    RenderFullScreenQuad(*context, channels, 0, 1, 0, 1, context->camera->GetProjectionNear() * 1.001f);
}
