// The light pre-pass lighting: every light into the light buffer (made with the first light drawn)
// with the pre-pass light material, pass 0 into an LDR buffer cleared to white, pass 1 into an HDR
// one cleared to black; a camera without lights gets a 16 x 16 stand-in.

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
ColorRGBAf LightBufferClear(bool hdr) { return hdr ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(1, 1, 1, 1); }

// False when the light buffer was needed and the pool gave none, or when the camera did not
// survive the light's shadow map (its command buffers run game code).
bool RenderLight(const RenderLoopContext& context, const LightingContext& lighting, int shadowQuality,
                 RenderTexture*& lightBuffer, RenderTexture* target, const DeviceStencilState* stencilOff,
                 const DeviceMVPMatricesState& savedMatrices, const Vector4f& fade, const LightingLayers& layers,
                 bool hasForwardShadowReceivers, Korvo::Material& material, ShaderPassContext& passContext)
{
    const ActiveLight& light = *lighting.light;
    if (light.light == nullptr)
        return true;
    const SharedLightData& d = *light.light;
    GfxDevice& device = GetGfxDevice();
    const int lightmappedType = CalculateLightmappedType(d);
    const Vector3f position = d.m_LocalToWorld.GetPosition();
    const bool hdr = context.camera != nullptr && context.camera->GetUsingHDR();

    // 3.
    if (lightBuffer == nullptr)
    {
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        lightBuffer = pool != nullptr ? pool->GetTempBuffer(-1, -1, kDepthFormatNone,
                                                            hdr ? kRTFormatDefaultHDR : kRTFormatARGB32, 0,
                                                            kRTReadWriteLinear, 1)
                                      : nullptr;
        if (!CheckDeferredTarget(lightBuffer, "Light Buffer"))
            return false;
        lightBuffer->SetName("Light Buffer");
        lightBuffer->Create();
        lightBuffer->SetFilterMode(kTexFilterNearest);
        const RenderSurfaceHandle color = lightBuffer->GetColorSurfaceHandle();
        RenderTexture* textures[1] = {lightBuffer};
        RenderTexture::SetActive(1, &color, target->GetDepthSurfaceHandle(), textures, 0, kCubeFaceUnknown,
                                 kRTFlagDontRestoreColor);
        GraphicsHelper::Clear(1, LightBufferClear(hdr), 1.0f, 0, passContext);
    }

    // 4-8.
    const LightPassPlan plan = PlanLightPasses(light, lightmappedType, layers);
    SetupLightPassValues(light, plan.renderAsQuad, &material, passContext);
    const int cameraID = context.camera->GetInstanceID();
    RenderTexture* release = SetupLightShadows(context, lighting, shadowQuality, hasForwardShadowReceivers, &material,
                                               stencilOff, passContext);
    if (!Camera::IsAlive(cameraID))
    {
        if (release != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(release);
        return false;
    }
    if (device.GetActiveRenderColorSurface(0) != lightBuffer->GetColorSurfaceHandle() ||
        device.GetActiveRenderDepthSurface() != target->GetDepthSurfaceHandle())
    {
        const RenderSurfaceHandle color = lightBuffer->GetColorSurfaceHandle();
        RenderTexture* textures[1] = {lightBuffer};
        RenderTexture::SetActive(1, &color, target->GetDepthSurfaceHandle(), textures, 0, kCubeFaceUnknown, 0);
    }
    savedMatrices.RestoreViewProjection();
    device.SetBackfaceMode(false);

    // 9-11.
    if (plan.mark)
    {
        const ChannelAssigns* channels = SetRenderStateForStencilMarking(device, passContext, plan.lightMask, 0xC0);
        RenderLightGeom(context, light, position, d.m_LocalToWorld, plan.renderAsQuad, channels);
        RestoreOpaqueBlendState(device);
    }
    for (int p = 0; p < plan.passCount; ++p)
    {
        SetLightPassFades(fade, d.m_Shadows.m_Strength, lightmappedType, p);
        const ChannelAssigns* channels = material.SetPassSlow(hdr ? 1 : 0, passContext, 0, true);
        SetLightPassStates(device, plan, p);
        RenderLightGeom(context, light, position, d.m_LocalToWorld, plan.renderAsQuad, channels);
    }

    // 12.
    if (release != nullptr)
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->ReleaseTempBuffer(release);
    return true;
}
} // namespace

bool PrePassRenderLoop::RenderLighting(ActiveLightingContext& lighting, RenderTexture* target, TextureID depthTexture,
                                       RenderTexture* normals, RenderTexture*& lightBuffer, const Vector4f& fade,
                                       const LightingLayers& layers, bool hasForwardShadowReceivers)
{
    // 1-4.
    const int shadowQuality = GetCurrentQualityLevel().shadows;
    Korvo::Material* material = GetPrePassLightMaterial();
    if (material == nullptr)
        return true; // no light and no buffer: the final pass samples the stand-in colour
    InitLightMeshes();
    ShaderPassContext& passContext = g_SharedPassContext;
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *m_Context->camera;
    const bool hdr = camera.GetUsingHDR();
    if (GetGraphicsCaps().hasStencilInDepthTexture)
        SetCameraDepthTextures(depthTexture, normals->GetWidth(), normals->GetHeight(), target->GetTexelSizeX(),
                               target->GetTexelSizeY(), passContext);
    SetCameraNormalsTextures(normals, passContext);

    // 5-7.
    SetAndRestoreWireframeMode wireframe;
    device.SetWireframe(false);
    device.SetBackfaceMode(false);
    const DeviceStencilState* stencilOff = CreateStencilOffState(device);
    DeviceMVPMatricesState saved(device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    if (!camera.ExecuteCameraEvent(kRenderCameraEventBeforeLighting) || !Survived())
        return true;

    // 8.
    bool ok = true;
    ForEachLightingContext(lighting, [&](const LightingContext& light) {
        ok = RenderLight(*m_Context, light, shadowQuality, lightBuffer, target, stencilOff, saved, fade, layers,
                         hasForwardShadowReceivers, *material, passContext);
        return ok;
    });
    if (!Survived())
    {
        // The caller sees the camera gone; the buffer was not registered yet.
        if (lightBuffer != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(lightBuffer);
        lightBuffer = nullptr;
        return true;
    }

    // 9.
    static const int lightmapFade = FindBuiltinVector("korvo_LightmapFade");
    SetNoShadowsKeywords(passContext);
    SetBuiltinVector(lightmapFade, Vector4f(fade.x, fade.y, 1.0f, 1.0f));
    device.SetStencilState(stencilOff, 0);
    if (!ok)
    {
        if (lightBuffer != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(lightBuffer);
        lightBuffer = nullptr;
        return false;
    }

    // 10-12.
    if (lightBuffer == nullptr)
    {
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        RenderTexture* fake = pool != nullptr ? pool->GetTempBuffer(16, 16, kDepthFormatNone, kRTFormatARGB32, 0,
                                                                    kRTReadWriteLinear, 1)
                                              : nullptr;
        if (!CheckDeferredTarget(fake, "Fake Light Buffer"))
            return false;
        fake->SetName("Fake Light Buffer");
        RenderTexture::SetActive(fake, 0, kCubeFaceUnknown, 0);
        GraphicsHelper::Clear(1, LightBufferClear(hdr), 1.0f, 0, passContext);
        device.IgnoreNextUnresolveOnRS(target->GetDepthSurfaceHandle());
        lightBuffer = fake;
    }
    AddRenderLoopTempBuffer(*m_Context->renderLoop, kBuiltinRTLightBuffer, lightBuffer);
    camera.ExecuteCameraEvent(kRenderCameraEventAfterLighting);
    return true;
}
