#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderNodeUtility.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RendererLightProbes.h"
#include "Runtime/Camera/RendererLookups.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cstring>

namespace
{
PPtr<Korvo::Material> s_PrePassLightMaterial;

bool IsLightmapped(const BaseRenderer& renderer) { return renderer.GetLightmapIndexRaw(kStaticLightmap) < 0xFFFE; }

// The object's pre-pass subshader: its own choice, else the shader's for the path (none: -1).
int PrePassSubShader(const RenderObjectData& object)
{
    if (object.subShaderIndex != kSubShaderIndexNone)
        return int(object.subShaderIndex);
    Vistrel::IntShader* parsed = object.shader != nullptr ? object.shader->GetParsedShader() : nullptr;
    return parsed != nullptr ? parsed->subShaderIndexForRenderPath[kPrePassRenderPathSlot] : -1;
}

void ResetPreviousState(BasicShaderRenderState& previous)
{
    previous = BasicShaderRenderState();
    previous.customPropsHash = 0xFFFFFFFFu;
    previous.subShaderWord = 0xFFFF;
    previous.lightmapIndex = LightmapIndices{0xFFFF, 0xFFFF};
    previous.lodFade = -1.0f;
}

} // namespace

Korvo::Material* GetPrePassLightMaterial()
{
    return GetBuiltinLoopMaterial(s_PrePassLightMaterial, kBuiltinShaderLegacyDeferred, 2);
}

void CleanupPrepassRenderLoop(void*) { s_PrePassLightMaterial = PPtr<Korvo::Material>(); }

static RegisterRuntimeInitializeAndCleanup s_PrePassCleanup(nullptr, &CleanupPrepassRenderLoop);

bool RenderPrePassObjectSorter::operator()(const RenderObjectData& a, const RenderObjectData& b) const
{
    const RenderDeferredObjectSorter keys{sortByDistance};
    if (keys(a, b))
        return true;
    if (keys(b, a))
        return false;
    return uint16_t(a.distanceSortPriority) > uint16_t(b.distanceSortPriority);
}

PrePassRenderLoop::PrePassRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects)
    : m_Context(&context), m_Objects(&objects), m_RenderData(kMemDynamicArray),
      m_CameraID(context.camera != nullptr ? context.camera->GetInstanceID() : 0)
{
    m_RenderData.resize_uninitialized(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        m_RenderData[i].roIndex = uint32_t(i);
}

bool PrePassRenderLoop::Survived() const
{
    if (!Camera::IsAlive(m_CameraID))
        return false;
    if (m_Context->cullResults != nullptr)
        ForgetRemovedRenderers(*m_Context->cullResults);
    return true;
}

RenderTexture* PrePassRenderLoop::RenderBasePass(RenderTexture* target, const LightingLayers& layers,
                                                 RenderObjectDataContainer& remaining, bool& hasForwardShadowReceivers,
                                                 MinMaxAABB& receiverBounds)
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = g_SharedPassContext;
    Camera& camera = *m_Context->camera;

    // 1-2.
    const float shadowDistance = m_Context->shadowCullData != nullptr ? m_Context->shadowCullData->shadowDistance : 0.0f;
    device.SetBackfaceMode(false);
    GfxStencilState stencilDesc{};
    stencilDesc.enabled = true;
    stencilDesc.readMask = 0xFF;
    stencilDesc.writeMask = kStencilBaseWriteMask;
    stencilDesc.front = GfxStencilFace{8, 2, 0, 0};
    stencilDesc.back = stencilDesc.front;
    const DeviceStencilState* stencil = device.CreateStencilState(stencilDesc);
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    RenderTexture* normals =
        pool != nullptr ? pool->GetTempBuffer(-1, -1, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteLinear, 1)
                        : nullptr;
    if (!CheckDeferredTarget(normals, "Deferred NormalsSpec"))
        return nullptr;
    normals->SetName("Deferred NormalsSpec");
    normals->SetFilterMode(kTexFilterNearest);
    normals->Create();
    const bool clearNothing = camera.GetClearFlags() == 4;
    const RenderSurfaceHandle color = normals->GetColorSurfaceHandle();
    RenderTexture* textures[1] = {normals};
    RenderTexture::SetActive(1, &color, target->GetDepthSurfaceHandle(), textures, 0, kCubeFaceUnknown,
                             clearNothing ? kRTFlagDontRestoreColor
                                          : kRTFlagDontRestoreColor | kRTFlagDontRestoreDepth);
    AddRenderLoopTempBuffer(*m_Context->renderLoop, kBuiltinRTNormalsSpec, normals);

    // 3.
    GraphicsHelper::Clear(clearNothing ? 1 : 7, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, passContext);
    device.SetViewMatrix(m_Context->worldToCameraMatrix);
    if (!camera.ExecuteCameraEvent(kRenderCameraEventBeforeGBuffer) || !Survived())
        return normals;

    // 4-6.
    BasicShaderRenderState previous;
    ResetPreviousState(previous);
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    const bool baked = lightmapSettings != nullptr && lightmapSettings->AreLightProbesBaked();
    const bool tetrahedra = lightmapSettings != nullptr && lightmapSettings->HasLightProbeTetrahedra();
    remaining.reserve(m_Objects->size() / 16);
    hasForwardShadowReceivers = false;
    RenderLoopStats stats;
    BatchRenderer batch(stats);
    batch.SetDynamicBatching(false);
    ReflectionProbeCache reflectionCache(stats, batch);
    reflectionCache.Apply(GetDefaultReflectionSample());

    // 7.
    int lastPass = -1;
    uint32_t lastRef = 0xFFFFFFFFu;
    const ChannelAssigns* channels = nullptr;
    for (const PrePassRenderData& entry : m_RenderData)
    {
        RenderObjectData& object = (*m_Objects)[entry.roIndex];
        VisibleNode* node = object.visibleNode;
        BaseRenderer* renderer = node != nullptr ? node->renderer : nullptr;
        if (renderer == nullptr || object.material == nullptr)
            continue;
        const bool inShadowRange = IsWithinShadowDistance(object, m_Context->worldToCameraMatrix, shadowDistance);
        BasicShaderRenderState state;
        state.Init(object);
        const int subIndex = PrePassSubShader(object);
        Vistrel::SubShader* sub = SubShaderAt(object.shader, subIndex);
        const bool receives = inShadowRange && renderer->GetReceiveShadows();
        const AABB& bounds = node->transformInfo.worldAABB;
        if (sub == nullptr)
        {
            if (receives)
            {
                AddReceiverBounds(receiverBounds, bounds);
                hasForwardShadowReceivers = true;
            }
            remaining.push_back(object);
            continue;
        }
        state.subShaderWord = uint16_t((subIndex & 0x7FFF) | (object.mirrored ? 0x8000 : 0));
        const bool changed = TakeRenderStateIfDifferent(previous, state, object.mirrored != 0, batch, passContext);
        ReflectionSample sample;
        GetReflectionSample(renderer, bounds, GetDefaultReflectionSample(), &sample);
        reflectionCache.Apply(sample);
        const bool usesProbes = IsUsingLightProbesForRendering(renderer, tetrahedra, baked);
        const int layer = renderer->GetLayer();
        const int layerBit = layer >= 0 && layer < 32 ? layers.layerToStencilBit[layer] : -1;
        const uint32_t ref = CalculateGBufferStencilRef(usesProbes, IsLightmapped(*renderer), inShadowRange, layerBit);
        for (size_t p = 0; p < sub->passes.size(); ++p)
        {
            Vistrel::Pass* pass = sub->passes[p];
            if (pass->lightMode != Vistrel::kPassPrepassBase)
                continue;
            const bool differs = int(p) != lastPass || ref != lastRef;
            if (differs || changed)
            {
                if (differs)
                    batch.Flush();
                channels = object.material->SetPassFast(pass, passContext, object.shader, int(p), true);
                device.SetStencilState(stencil, int(ref | uint32_t(device.GetStencilRefWhenSkipped())));
                lastRef = ref;
            }
            if (receives)
            {
                AddReceiverBounds(receiverBounds, bounds);
            }
            if (channels != nullptr)
                batch.Add(renderer, node->transformInfo, object.subsetIndex, channels);
            lastPass = int(p);
        }
    }

    // 8.
    batch.Flush();
    camera.ExecuteCameraEvent(kRenderCameraEventAfterGBuffer);
    return normals;
}

void PrePassRenderLoop::RenderFinalPass(RenderTexture* target, RenderTexture* lightBuffer, bool hdr)
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = g_SharedPassContext;
    Camera& camera = *m_Context->camera;

    // 1-3.
    device.SetBackfaceMode(false);
    RenderTexture::SetActive(target, 0, kCubeFaceUnknown, 0);
    camera.ClearNoSkybox(true);
    const Vistrel::FastPropertyName lightBufferName("_LightBuffer");
    if (lightBuffer != nullptr)
        lightBuffer->SetGlobalProperty(lightBufferName, passContext);
    else
        passContext.properties.SetTextureWithPlacement(
            lightBufferName, hdr ? builtintex::GetBlackTexture() : builtintex::GetWhiteTexture(), Vector2f(1, 1),
            Vector2f(0, 0));
    if (!camera.ExecuteCameraEvent(kRenderCameraEventBeforeFinalPass) || !Survived())
        return;
    const LightmapTables& lightmaps = GetLightmapTables();
    SetupLightmaps(lightmaps, passContext);

    // 4.
    BasicShaderRenderState previous;
    ResetPreviousState(previous);
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    const bool baked = lightmapSettings != nullptr && lightmapSettings->AreLightProbesBaked();
    const bool tetrahedra = lightmapSettings != nullptr && lightmapSettings->HasLightProbeTetrahedra();
    const RenderSettings* renderSettings = GetRenderSettingsPtr();
    const SphericalHarmonicsL2 ambient =
        renderSettings != nullptr ? renderSettings->GetFinalAmbientProbe() : SphericalHarmonicsL2();
    RenderLoopStats stats;
    BatchRenderer batch(stats);
    batch.SetDynamicBatching(false);
    SHConstantCache shCache(batch, stats);
    LightmapSTCache lightmapSTCache(batch, stats);

    // 5.
    int lastPass = -1;
    const ChannelAssigns* channels = nullptr;
    for (const PrePassRenderData& entry : m_RenderData)
    {
        const RenderObjectData& object = (*m_Objects)[entry.roIndex];
        VisibleNode* node = object.visibleNode;
        BaseRenderer* renderer = node != nullptr ? node->renderer : nullptr;
        if (renderer == nullptr || object.material == nullptr)
            continue;
        const bool usesProbes = IsUsingLightProbesForRendering(renderer, tetrahedra, baked);
        const int subIndex = PrePassSubShader(object);
        Vistrel::SubShader* sub = SubShaderAt(object.shader, subIndex);
        if (sub == nullptr)
            continue;
        BasicShaderRenderState state;
        state.Init(object);
        state.subShaderWord = uint16_t((subIndex & 0x7FFF) | (object.mirrored ? 0x8000 : 0));
        const bool changed = TakeRenderStateIfDifferent(previous, state, object.mirrored != 0, batch, passContext);
        lightmapSTCache.Apply(*renderer, object.staticBatchIndex);
        SphericalHarmonicsL2 sh;
        GetAmbientAndLightProbeSHConstants(*node, ambient, usesProbes, sh);
        shCache.Apply(sh);
        for (size_t p = 0; p < sub->passes.size(); ++p)
        {
            Vistrel::Pass* pass = sub->passes[p];
            if (pass->lightMode != Vistrel::kPassPrepassFinal)
                continue;
            if (int(p) != lastPass || changed)
            {
                if (int(p) != lastPass)
                    batch.Flush();
                SetupObjectLightmaps(lightmaps, object.lightmapIndex, passContext);
                channels = object.material->SetPassFast(pass, passContext, object.shader, int(p), true);
                lastPass = int(p);
            }
            if (channels != nullptr)
                batch.Add(renderer, node->transformInfo, object.subsetIndex, channels);
        }
    }

    // 6.
    batch.Flush();
    camera.ExecuteCameraEvent(kRenderCameraEventAfterFinalPass);
}

namespace
{
void HandEverythingBack(RenderObjectDataContainer& objects, RenderObjectDataContainer& remaining)
{
    remaining.clear();
    remaining.reserve(objects.size());
    for (const RenderObjectData& object : objects)
        remaining.push_back(object);
}
} // namespace

void DoPrePassRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects,
                         RenderObjectDataContainer& remaining, RenderTexture*& depthRT, RenderTexture*& depthNormalsRT,
                         const ActiveLights& activeLights, bool& depthWasCopied)
{
    // 1-3.
    depthRT = nullptr;
    depthNormalsRT = nullptr;
    depthWasCopied = false;
    if (context.camera == nullptr || context.renderLoop == nullptr)
        return;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = g_SharedPassContext;
    const GraphicsCaps& caps = GetGraphicsCaps();
    PrePassRenderLoop loop(context, objects);
    ObjectSortJob<RenderPrePassObjectSorter> sortJob{
        &objects,
        RenderPrePassObjectSorter{SortsOpaqueByDistance(camera.GetOpaqueSortMode(), caps.opaqueSortDefaultIsMode2)}};
    JobFence sortFence;
    SortObjectsOnJob(sortFence, sortJob);

    // 4-8 while the sort runs.
    static const int lightmapFade = FindBuiltinVector("korvo_LightmapFade");
    const Vector4f fade = SetupDeferredShadowFadeAndAmbient(camera);
    SetBuiltinVector(lightmapFade, fade);
    RenderTexture* target = camera.GetCurrentTargetTexture();
    if (target != nullptr)
        target->Create();
    const LightingLayers layers(CalculateLightingLayers());
    passContext.applyStencil = false;
    CompleteFenceInternal(sortFence);

    // 10. Without a target to draw into, or a normals target, every object goes forward.
    MinMaxAABB receiverBounds;
    bool hasForwardShadowReceivers = false;
    RenderTexture* normals = target != nullptr && target->IsCreated()
                                 ? loop.RenderBasePass(target, layers, remaining, hasForwardShadowReceivers,
                                                       receiverBounds)
                                 : nullptr;
    if (normals == nullptr)
    {
        passContext.applyStencil = true;
        HandEverythingBack(objects, remaining);
        return;
    }
    if (!loop.Survived())
    {
        passContext.applyStencil = true;
        remaining.clear();
        return;
    }
    depthRT = normals;

    // 11.
    PadReceiverBounds(receiverBounds);
    ActiveLightingContext lighting;
    if (context.cullResults != nullptr)
        SetupActiveLightsContext(lighting, activeLights, *context.cullResults, context.shadowMapCache, receiverBounds);

    // 12-14.
    TextureID depthTexture = target->GetSecondaryTextureID();
    RenderSurfaceHandle colourSurface = normals->GetColorSurfaceHandle();
    RenderSurfaceHandle depthSurface = target->GetDepthSurfaceHandle();
    const bool es2 = device.GetRenderer() == kGfxRendererGLES2;
    if (es2)
    {
        RenderTexture* depth = RenderBasePassDepth(context, objects, nullptr, passContext);
        if (depth != nullptr)
        {
            depthRT = depth;
            depthTexture = depth->GetTextureID();
            colourSurface = depth->GetColorSurfaceHandle();
            depthSurface = depth->GetDepthSurfaceHandle();
            depthWasCopied = true;
        }
    }
    const int depthMode = camera.GetDepthTextureMode();
    if (caps.hasStencilInDepthTexture)
    {
        if ((depthMode & kDepthTexDepthBit) != 0 || HasShadowedDirectionalMainLight(activeLights))
            RenderForwardObjectsIntoDepth(context, target, &remaining, colourSurface, depthSurface,
                                          (depthMode & kDepthTexDepthBit) != 0);
    }
    if (!es2)
        ResolveDepthIntoTextureIfNeeded(device, *context.renderLoop, target->GetDepthFormat(), depthRT, &depthTexture,
                                        &depthWasCopied);

    // 15-16.
    RenderTexture* lightBuffer = nullptr;
    const bool lit = loop.RenderLighting(lighting, target, depthTexture, normals, lightBuffer, fade, layers,
                                         hasForwardShadowReceivers);
    passContext.applyStencil = true;
    if (!loop.Survived())
    {
        CleanupActiveLightsContext(lighting);
        remaining.clear();
        return;
    }
    if (!lit)
    {
        // No light buffer to read: nothing of this path reaches the target; forward draws it all.
        CleanupActiveLightsContext(lighting);
        RenderTexture::SetActive(target, 0, kCubeFaceUnknown, 0);
        HandEverythingBack(objects, remaining);
        return;
    }

    // 17-20.
    loop.RenderFinalPass(target, lightBuffer, camera.GetUsingHDR());
    if (!loop.Survived())
    {
        CleanupActiveLightsContext(lighting);
        remaining.clear();
        return;
    }
    if (lightBuffer != nullptr)
    {
        device.SetSurfaceFlags(lightBuffer->GetColorSurfaceHandle(), 0, ~3u);
        device.SetSurfaceFlags(lightBuffer->GetDepthSurfaceHandle(), 0, ~3u);
    }
    if ((depthMode & kDepthTexDepthNormalsBit) != 0)
    {
        depthNormalsRT = CombineDepthNormalsTexture(context);
        RenderTexture::SetActive(target, 0, kCubeFaceUnknown, 0);
    }
    device.SetViewMatrix(context.worldToCameraMatrix);
    device.SetBackfaceMode(false);
    CleanupActiveLightsContext(lighting);
}

void InstallPrePassRenderLoop()
{
    GetRenderLoopPaths().prePass = &DoPrePassRenderLoop;
}
