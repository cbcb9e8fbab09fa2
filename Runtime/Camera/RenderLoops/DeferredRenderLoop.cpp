#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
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
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kSlotDeferred = 4;

PPtr<Korvo::Material> s_LightMaterial;
PPtr<Korvo::Material> s_ReflectionsMaterial;

uint32_t DistanceBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

uint32_t LightmapWord(LightmapIndices indices) { return uint32_t(indices.baked) | (uint32_t(indices.realtime) << 16); }

int InstanceIDOf(const Object* object) { return object != nullptr ? object->GetInstanceID() : 0; }

bool IsLightmapped(const RenderObjectData& object) { return object.lightmapIndex.baked < 0xFFFE; }
} // namespace

// [SECTION] Materials


Korvo::Material* GetDeferredLightMaterial() { return GetBuiltinLoopMaterial(s_LightMaterial, kBuiltinShaderDeferred, 2); }
Korvo::Material* GetDeferredReflectionsMaterial()
{
    return GetBuiltinLoopMaterial(s_ReflectionsMaterial, kBuiltinShaderDeferredReflections, 1);
}

// [SECTION] Sort and stencil

bool RenderDeferredObjectSorter::operator()(const RenderObjectData& a, const RenderObjectData& b) const
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.queueIndex != b.queueIndex)
        return a.queueIndex < b.queueIndex;
    if (sortByDistance)
    {
        const uint32_t da = DistanceBits(a.distance) >> 24, db = DistanceBits(b.distance) >> 24;
        if (da != db)
            return da < db;
    }
    const uint32_t la = LightmapWord(a.lightmapIndex), lb = LightmapWord(b.lightmapIndex);
    if (la != lb)
        return la < lb;
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    if (a.material != b.material)
        return InstanceIDOf(a.material) < InstanceIDOf(b.material);
    return a.distance > b.distance;
}

// [SECTION] The loop

DeferredRenderLoop::DeferredRenderLoop(RenderLoopContext& c, RenderObjectDataContainer& o)
    : context(&c), objects(&o), order(kMemDynamicArray), cameraID(c.camera != nullptr ? c.camera->GetInstanceID() : 0)
{
    order.resize_uninitialized(o.size());
    for (size_t i = 0; i < o.size(); ++i)
        order[i] = uint32_t(i);
}

bool DeferredRenderLoop::Survived() const
{
    if (!Camera::IsAlive(cameraID))
        return false;
    if (context->cullResults != nullptr)
        ForgetRemovedRenderers(*context->cullResults);
    return true;
}

bool DeferredRenderLoop::RenderGBuffer(RenderTexture* target, const LightingLayers& layers,
                                       RenderObjectDataContainer& remaining, bool& hasForwardShadowReceivers,
                                       MinMaxAABB& receiverBounds, RenderTexture** gbuffer, bool hdr,
                                       bool useReflections)
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = g_SharedPassContext;
    Camera& camera = *context->camera;
    device.SetBackfaceMode(false);
    GfxStencilState stencilDesc{};
    stencilDesc.enabled = true;
    stencilDesc.readMask = 0xFF;
    stencilDesc.writeMask = kStencilBaseWriteMask;
    stencilDesc.front = GfxStencilFace{8, 2, 0, 0};
    stencilDesc.back = stencilDesc.front;
    const DeviceStencilState* stencil = device.CreateStencilState(stencilDesc);

    // 2. The targets; one the pool cannot give fails the path.
    const GraphicsCaps& caps = GetGraphicsCaps();
    const RenderTextureFormat packed = caps.supportsRenderTextureFormat[8] ? 8 : kRTFormatARGB32;
    const RenderTextureFormat formats[4] = {kRTFormatARGB32, kRTFormatARGB32, packed, packed};
    const int readWrite[4] = {kRTReadWriteDefault, kRTReadWriteDefault, kRTReadWriteLinear, kRTReadWriteLinear};
    const int pooled = hdr ? 3 : 4;
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (int i = 0; i < 4; ++i)
        gbuffer[i] = nullptr;
    for (int i = 0; i < pooled; ++i)
    {
        gbuffer[i] = pool != nullptr
                         ? pool->GetTempBuffer(-1, -1, kDepthFormatNone, formats[i], 0, readWrite[i], 1)
                         : nullptr;
        if (!CheckDeferredTarget(gbuffer[i], "Deferred GBuffer"))
        {
            for (int k = 0; k < i; ++k)
            {
                pool->ReleaseTempBuffer(gbuffer[k]);
                gbuffer[k] = nullptr;
            }
            return false;
        }
        gbuffer[i]->SetName("Deferred GBuffer");
        gbuffer[i]->SetFilterMode(kTexFilterNearest);
        gbuffer[i]->Create();
    }
    for (int i = 0; i < pooled; ++i)
        AddRenderLoopTempBuffer(*context->renderLoop, kBuiltinRTGBuffer0 + i, gbuffer[i]);
    if (hdr)
    {
        gbuffer[3] = target;
        RenderTexture::SetActive(target, 0, kCubeFaceUnknown, kRTFlagDontSetViewport);
        camera.ClearNoSkybox(true);
    }

    // 4. Activate and clear.
    const bool clearNothing = camera.GetClearFlags() == 4;
    const unsigned flags = (clearNothing ? kRTFlagDontRestoreColor : kRTFlagDontRestoreColor | kRTFlagDontRestoreDepth) |
                           (hdr ? kRTFlagDontSetViewport : 0u);
    RenderSurfaceHandle colors[4];
    for (int i = 0; i < 4; ++i)
        colors[i] = gbuffer[i] != nullptr ? gbuffer[i]->GetColorSurfaceHandle() : RenderSurfaceHandle();
    const RenderSurfaceHandle depth = target->GetDepthSurfaceHandle();
    RenderTexture::SetActive(pooled, colors, depth, gbuffer, 0, kCubeFaceUnknown, flags);
    GraphicsHelper::Clear(clearNothing ? 1 : 7, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, passContext);
    if (hdr)
        RenderTexture::SetActive(4, colors, depth, gbuffer, 0, kCubeFaceUnknown, flags);

    // 5.
    device.SetViewMatrix(context->worldToCameraMatrix);
    if (!camera.ExecuteCameraEvent(kRenderCameraEventBeforeGBuffer) || !Survived())
        return true;

    // 6.
    SetupLightmaps(GetLightmapTables(), passContext);
    RenderLoopStats stats;
    BatchRenderer batch(stats);
    SHConstantCache shCache(batch, stats);
    LightmapSTCache lightmapSTCache(batch, stats);
    ReflectionProbeCache reflectionCache(stats, batch);
    ReflectionSample initialSample = GetDefaultReflectionSample();
    if (useReflections)
    {
        // The probes come with the reflections pass: the objects reflect black.
        initialSample = ReflectionSample();
        for (ReflectionProbeSampleEntry& entry : initialSample.probes)
        {
            entry.textureID = builtintex::GetBlackCubeTextureID();
            entry.hdrDecode = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
        }
    }
    reflectionCache.Apply(initialSample);

    // 7-8.
    remaining.reserve(objects->size() / 16);
    hasForwardShadowReceivers = false;
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    const bool baked = lightmapSettings != nullptr && lightmapSettings->AreLightProbesBaked();
    const bool tetrahedra = lightmapSettings != nullptr && lightmapSettings->HasLightProbeTetrahedra();
    const float shadowDistance = context->shadowCullData != nullptr ? context->shadowCullData->shadowDistance : 0.0f;
    const RenderSettings* renderSettings = GetRenderSettingsPtr();
    const SphericalHarmonicsL2 ambient =
        renderSettings != nullptr ? renderSettings->GetFinalAmbientProbe() : SphericalHarmonicsL2();
    BasicShaderRenderState previous;
    int lastPass = -1;
    uint32_t lastRef = 0xFFFFFFFFu;
    const ChannelAssigns* channels = nullptr;
    for (uint32_t index : order)
    {
        RenderObjectData& object = (*objects)[index];
        VisibleNode* node = object.visibleNode;
        BaseRenderer* renderer = node != nullptr ? node->renderer : nullptr;
        if (renderer == nullptr || object.material == nullptr)
            continue;
        Vistrel::IntShader* parsed = object.shader != nullptr ? object.shader->GetParsedShader() : nullptr;
        const int subIndex = object.subShaderIndex != kSubShaderIndexNone
                                 ? int(object.subShaderIndex)
                                 : (parsed != nullptr ? parsed->subShaderIndexForRenderPath[kSlotDeferred] : -1);
        Vistrel::SubShader* sub = SubShaderAt(object.shader, subIndex);
        const bool inShadowRange = IsWithinShadowDistance(object, context->worldToCameraMatrix, shadowDistance);
        const bool receives = inShadowRange && renderer->GetReceiveShadows();
        const AABB& bounds = node->transformInfo.worldAABB;
        if (sub == nullptr || (object.subShaderIndex == kSubShaderIndexNone && subIndex < 0))
        {
            if (receives)
            {
                AddReceiverBounds(receiverBounds, bounds);
                hasForwardShadowReceivers = true;
            }
            remaining.push_back(object);
            continue;
        }
        const bool usesProbes = IsUsingLightProbesForRendering(renderer, tetrahedra, baked);
        BasicShaderRenderState state;
        state.Init(object);
        bool forcePass = TakeRenderStateIfDifferent(previous, state, object.mirrored != 0, batch, passContext);
        if (!forcePass && ShaderDisablesBatching(object.shader, state.lodFade))
            batch.Flush();
        lightmapSTCache.Apply(*renderer, object.staticBatchIndex);
        SphericalHarmonicsL2 sh;
        GetAmbientAndLightProbeSHConstants(*node, ambient, usesProbes, sh);
        shCache.Apply(sh);
        if (!useReflections)
        {
            ReflectionSample sample;
            GetReflectionSample(renderer, bounds, GetDefaultReflectionSample(), &sample);
            reflectionCache.Apply(sample);
        }
        const int layer = renderer->GetLayer();
        const int layerBit = layer >= 0 && layer < 32 ? layers.layerToStencilBit[layer] : -1;
        const uint32_t ref = CalculateGBufferStencilRef(usesProbes, IsLightmapped(object), inShadowRange, layerBit);
        for (size_t p = 0; p < sub->passes.size(); ++p)
        {
            Vistrel::Pass* pass = sub->passes[p];
            if (pass->lightMode != Vistrel::kPassDeferred)
                continue;
            if (int(p) != lastPass || ref != lastRef || forcePass)
            {
                if (int(p) != lastPass || ref != lastRef)
                    batch.Flush();
                SetupObjectLightmaps(GetLightmapTables(), object.lightmapIndex, passContext);
                channels = object.material->SetPassFast(pass, passContext, object.shader, int(p), true);
                device.SetStencilState(stencil, int(ref | uint32_t(device.GetStencilRefWhenSkipped())));
                lastPass = int(p);
                lastRef = ref;
                forcePass = false;
            }
            if (receives)
            {
                AddReceiverBounds(receiverBounds, bounds);
            }
            if (channels != nullptr)
                batch.Add(renderer, node->transformInfo, object.subsetIndex, channels);
        }
    }
    batch.Flush();
    camera.ExecuteCameraEvent(kRenderCameraEventAfterGBuffer);
    return true;
}

void DeferredRenderLoop::RenderFinalPass(RenderTexture* target, RenderTexture* lightBuffer)
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = g_SharedPassContext;
    Camera& camera = *context->camera;
    device.SetBackfaceMode(false);
    RenderTexture::SetActive(target, 0, kCubeFaceUnknown, 0);
    SetAndRestoreWireframeMode wireframe;
    device.SetWireframe(false);
    passContext.properties.SetFloat(Vistrel::FastPropertyName("_StencilNonBackground"), 128.0f, false);
    camera.ClearNoSkybox(true);
    const Vistrel::FastPropertyName lightBufferName("_LightBuffer");
    if (lightBuffer != nullptr)
        lightBuffer->SetGlobalProperty(lightBufferName, passContext);
    else
        passContext.properties.SetTextureWithPlacement(lightBufferName, builtintex::GetWhiteTexture(), Vector2f(1, 1),
                                                       Vector2f(0, 0));
    if (!camera.ExecuteCameraEvent(kRenderCameraEventBeforeFinalPass) || !Survived())
        return;
    // Pass 0 is the light pass; the second pass every light material must have is the final one.
    if (Korvo::Material* material = GetDeferredLightMaterial())
        ImageFilters::Blit(nullptr, target, material, 1, false, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
    camera.ExecuteCameraEvent(kRenderCameraEventAfterFinalPass);
}

void DoDeferredRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects,
                          RenderObjectDataContainer& remaining, RenderTexture*& depthRT,
                          RenderTexture*& depthNormalsRT, const ActiveLights& activeLights, bool& depthWasCopied)
{
    // 1.
    depthRT = nullptr;
    depthNormalsRT = nullptr;
    depthWasCopied = false;
    if (context.camera == nullptr || context.renderLoop == nullptr || GetDeferredLightMaterial() == nullptr)
        return;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = g_SharedPassContext;
    const GraphicsCaps& caps = GetGraphicsCaps();

    // 2-3.
    DeferredRenderLoop loop(context, objects);
    ObjectSortJob<RenderDeferredObjectSorter> sortJob{
        &objects, RenderDeferredObjectSorter{SortsOpaqueByDistance(camera.GetOpaqueSortMode(),
                                                                   caps.opaqueSortDefaultIsMode2)}};
    JobFence sortFence;
    SortObjectsOnJob(sortFence, sortJob);

    // 4-10 while the sort runs.
    static const int lightmapFade = FindBuiltinVector("korvo_LightmapFade");
    const Vector4f fade = SetupDeferredShadowFadeAndAmbient(camera);
    RenderTexture* target = camera.GetCurrentTargetTexture();
    if (target != nullptr)
        target->Create();
    const LightingLayers layers(CalculateLightingLayers());
    GraphicsSettings* graphicsSettings = GetGraphicsSettingsPtr();
    Korvo::Material* reflectionsMaterial = GetDeferredReflectionsMaterial();
    const bool useReflections =
        reflectionsMaterial != nullptr && graphicsSettings != nullptr &&
        graphicsSettings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Mode != 0;
    passContext.applyStencil = false;
    SetBuiltinVector(lightmapFade, Vector4f(fade.x, fade.y, 1.0f, 1.0f));
    CompleteFenceInternal(sortFence);

    // 12. Without a target to draw into, or a G-buffer, every object goes forward.
    MinMaxAABB receiverBounds;
    bool hasForwardShadowReceivers = false;
    RenderTexture* gbuffer[4] = {};
    const bool hdr = camera.GetUsingHDR();
    if (target == nullptr || !target->IsCreated() ||
        !loop.RenderGBuffer(target, layers, remaining, hasForwardShadowReceivers, receiverBounds, gbuffer, hdr,
                            useReflections))
    {
        passContext.applyStencil = true;
        remaining.clear();
        remaining.reserve(objects.size());
        for (const RenderObjectData& object : objects)
            remaining.push_back(object);
        return;
    }
    if (!loop.Survived())
    {
        passContext.applyStencil = true;
        remaining.clear();
        return;
    }
    depthRT = gbuffer[0];

    // 13.
    PadReceiverBounds(receiverBounds);
    ActiveLightingContext lighting;
    if (context.cullResults != nullptr)
        SetupActiveLightsContext(lighting, activeLights, *context.cullResults, context.shadowMapCache, receiverBounds);

    // 14-16.
    const bool suppliesDepth = caps.hasStencilInDepthTexture;
    const int depthMode = camera.GetDepthTextureMode();
    if (suppliesDepth)
    {
        if ((depthMode & kDepthTexDepthBit) != 0 || HasShadowedDirectionalMainLight(activeLights))
        {
            RenderForwardObjectsIntoDepth(context, target, &remaining, gbuffer[0]->GetColorSurfaceHandle(),
                                          target->GetDepthSurfaceHandle(), (depthMode & kDepthTexDepthBit) != 0);
            if (hdr)
                RenderTexture::SetActive(target, 0, kCubeFaceUnknown, 0);
        }
    }
    TextureID depthTextureID = target->GetSecondaryTextureID();
    ResolveDepthIntoTextureIfNeeded(device, *context.renderLoop, target->GetDepthFormat(), depthRT, &depthTextureID,
                                    &depthWasCopied);
    if (suppliesDepth)
        SetCameraDepthTextures(depthTextureID, target->GetWidth(), target->GetHeight(), target->GetTexelSizeX(),
                               target->GetTexelSizeY(), passContext);

    // 17.
    const char* const gbufferNames[4] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1", "_CameraGBufferTexture2",
                                         "_CameraGBufferTexture3"};
    for (int i = 0; i < 4; ++i)
        if (gbuffer[i] != nullptr)
            gbuffer[i]->SetGlobalProperty(Vistrel::FastPropertyName(gbufferNames[i]), passContext);

    // 18-21.
    bool alive = true;
    if (useReflections)
    {
        RenderTexture* reflections = nullptr;
        loop.RenderReflections(target, &reflections);
        alive = loop.Survived();
        if (alive)
            loop.AddReflectionsToEmission(reflections, gbuffer[3]);
    }
    if (alive)
    {
        SetBuiltinVector(lightmapFade, Vector4f(fade.x, fade.y, 1.0f, 1.0f));
        loop.RenderLighting(lighting, target, gbuffer, fade, layers, receiverBounds, hasForwardShadowReceivers);
        alive = loop.Survived();
    }
    passContext.applyStencil = true;
    if (alive)
    {
        if (hdr)
            alive = camera.ExecuteCameraEvent(kRenderCameraEventBeforeFinalPass) &&
                    camera.ExecuteCameraEvent(kRenderCameraEventAfterFinalPass) && loop.Survived();
        else
        {
            loop.RenderFinalPass(target, gbuffer[3]);
            alive = loop.Survived();
        }
    }
    if (!alive)
    {
        CleanupActiveLightsContext(lighting);
        remaining.clear();
        return;
    }

    // 22-23.
    if ((depthMode & kDepthTexDepthNormalsBit) != 0)
        depthNormalsRT = CombineDepthNormalsTexture(context);
    RenderTexture::SetActive(target, 0, kCubeFaceUnknown, 0);
    device.SetViewMatrix(context.worldToCameraMatrix);
    device.SetBackfaceMode(false);
    SetupOddNegativeScale(device, false);
    CleanupActiveLightsContext(lighting);
}

void InstallDeferredRenderLoop() { GetRenderLoopPaths().deferred = &DoDeferredRenderLoop; }
