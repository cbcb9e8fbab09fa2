#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderNodeUtility.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>

namespace
{
RenderLoopPaths s_Paths;

enum
{
    kCameraEventBeforeImageEffectsOpaque = 12,
    kCameraEventAfterImageEffectsOpaque = 13,
    kCameraEventBeforeImageEffects = 18,
    kCameraEventAfterImageEffects = 19,
    kShadowCastingShadowsOnly = 3,
};

void ReleaseCameraRenderLoop(RenderLoop* loop) { DeleteRenderLoop(loop); }

// Appends the records of one visible node.
void AddVisibleNode(RenderLoop& loop, VisibleNode& node, const ShaderReplaceData& replacement,
                    Shader* replacementShader)
{
    BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || renderer->GetCastShadows() == kShadowCastingShadowsOnly)
        return;
    const RenderLoopContext& context = loop.m_Context;
    const Vector3f center = node.transformInfo.worldAABB.GetCenter();
    const float viewZ = context.worldToCameraMatrix.MultiplyPoint3(center).z;
    const Vector3f offset = center - context.cameraPosition;
    const float sortDistance =
        context.sortOrthographic ? viewZ : -SqrMagnitude(offset);
    const float fudge = renderer->GetSortingFudge();
    const int count = renderer->GetMaterialCount();
    if (count <= 0)
        return;
    const int staticBatch = renderer->GetStaticBatchIndex();
    LightmapIndices lightmaps;
    lightmaps.baked = renderer->GetLightmapIndexRaw(kStaticLightmap);
    lightmaps.realtime = renderer->GetLightmapIndexRaw(kDynamicLightmap);
    const bool mirrored = (node.transformInfo.transformType & kTransformOddNegativeScale) != 0;
    const int16_t priority = int16_t(renderer->GetDistanceSortPriority());
    const uint32_t sortingKey = renderer->GetSortingKey();

    for (int i = 0; i < count; ++i)
    {
        Korvo::Material* material = renderer->GetMaterial(i).Resolve();
        if (material == nullptr)
            material = Korvo::Material::GetDefault();
        if (material == nullptr)
            continue;
        Shader* shader = material->GetShader();
        int subShader = -1;
        if (replacementShader != nullptr)
        {
            if (shader == nullptr)
                continue;
            subShader = CalculateSubShaderIndexToUse(*shader, replacementShader, replacement.tag,
                                                     material->GetOverrideTag(replacement.tag));
            if (subShader < 0)
                continue;
        }
        int queue;
        if (material->GetCustomRenderQueue() > -1)
            queue = material->GetCustomRenderQueue();
        else if (replacementShader != nullptr && replacementShader->GetParsedShader() != nullptr)
            queue = replacementShader->GetParsedShader()->GetRenderQueue(subShader);
        else
            queue = material->GetActualRenderQueue();

        RenderObjectDataContainer& list = loop.m_Objects[queue > kRenderQueueOpaqueLast ? 1 : 0];
        RenderObjectData& record = list.push_back();
        record.material = material;
        record.queueIndex = int16_t(queue);
        record.subsetIndex = int16_t(renderer->GetSubsetIndex(i));
        record.subShaderIndex = subShader < 0 ? uint16_t(kSubShaderIndexNone) : uint16_t(subShader & 0x7FFF);
        record.mirrored = mirrored ? 1 : 0;
        record.sourceMaterialIndex = int16_t(i);
        record.lightmapIndex = lightmaps;
        record.staticBatchIndex = staticBatch;
        record.distance = sortDistance - fudge;
        record.distanceAlongView = -viewZ;
        record.visibleNode = &node;
        record.shader = replacementShader != nullptr ? replacementShader : shader;
        record.distanceSortPriority = priority;
        record.sortingKey = sortingKey;
    }
}

void RunDeferredPath(RenderLoopPaths::DeferredPath path, RenderingPath pathIndex, RenderLoop& loop,
                     CullResults& results, RenderTexture*& depthRT, RenderTexture*& depthNormalsRT,
                     bool& depthWasCopied)
{
    RenderObjectDataContainer remaining(kMemDynamicArray);
    path(loop.m_Context, loop.m_Objects[0], remaining, depthRT, depthNormalsRT, results.activeLights, depthWasCopied);
    RenderRemainingObjectsThatCantHandleDeferred(pathIndex, loop, results, depthWasCopied, depthRT, depthNormalsRT,
                                                 remaining);
}

// [SECTION] Camera hooks

bool RenderPathLacksLoopHook(int path)
{
    return (path == kRenderPathDeferred && s_Paths.deferred == nullptr) ||
           (path == kRenderPathPrePass && s_Paths.prePass == nullptr);
}

void RenderLoopHook(Camera& camera, int path, CullResults& results)
{
    DoRenderLoop(GetCameraRenderLoop(camera), RenderingPath(path), results, camera.GetShadowMapCachePtr(), false);
}

void CleanupAfterRenderLoopHook(Camera& camera)
{
    if (RenderLoop* loop = camera.GetRenderLoopPtr())
        CleanupAfterRenderLoop(*loop);
}

void RenderImageFiltersHook(Camera& camera, RenderTexture* target, bool afterOpaque)
{
    RenderImageFilters(GetCameraRenderLoop(camera), target, afterOpaque);
}

void PrepareImageFiltersHook(Camera& camera, bool needsIntoRT, bool hdr, int antiAliasing)
{
    GetCameraRenderLoop(camera).m_ImageFilters.Prepare(needsIntoRT, hdr, antiAliasing);
}

RenderTexture* ImageFiltersFinalTargetHook(Camera& camera)
{
    return GetCameraRenderLoop(camera).m_ImageFilters.GetTargetFinal();
}

RenderTexture* ImageFiltersBeforeOpaqueTargetHook(Camera& camera)
{
    return GetCameraRenderLoop(camera).m_ImageFilters.GetTargetBeforeOpaque();
}

bool HasOpaqueImageFiltersHook(Camera& camera)
{
    const RenderLoop* loop = camera.GetRenderLoopPtr();
    return loop != nullptr && !loop->m_ImageFilters.GetOpaqueFilters().empty();
}

void ChangeImageFilterHook(Camera& camera, const ImageFilter& filter, bool add)
{
    ImageFilters& filters = GetCameraRenderLoop(camera).m_ImageFilters;
    if (add)
        filters.AddImageFilter(filter);
    else
        filters.RemoveImageFilter(filter);
}

void BlitHook(RenderTexture* source, RenderTexture* destination) { ImageFilters::Blit(source, destination); }

void ClearCameraIntermediateRenderersHook(Camera& camera, int startIndex)
{
    if (IntermediateRenderers* list = camera.GetIntermediateRenderersPtr())
        list->Clear(startIndex, -1);
}

void ClearSceneIntermediateRenderersHook() { Korvo::GetRendererScene().ClearIntermediateRenderers(); }

// The temporaries of each shadowed light's command buffers, then the camera's.
void ReleaseCommandBufferTargetsHook(Camera* camera, CullResults* results)
{
    if (results != nullptr)
        for (const ShadowedLight& shadowed : results->shadowedLights)
        {
            const size_t index = size_t(shadowed.lightIndex);
            if (shadowed.lightIndex < 0 || index >= results->activeLights.lights.size())
                continue;
            if (SharedLightData* light = results->activeLights.lights[index].light)
                light->GetRenderEventsContext().ReleaseTempRTs();
        }
    if (camera != nullptr)
        camera->GetRenderEventsContext().ReleaseTempRTs();
}
} // namespace

// [SECTION] Render loop

RenderLoop::RenderLoop(Camera& camera)
{
    m_Context.camera = &camera;
    m_Context.renderLoop = this;
    m_Objects[0] = RenderObjectDataContainer(kMemDynamicArray);
    m_Objects[1] = RenderObjectDataContainer(kMemDynamicArray);
}

void RenderLoop::PrepareFrame(bool dontRenderRenderables, bool renderingShaderReplace)
{
    Camera& camera = *m_Context.camera;
    m_Context.worldToCameraMatrix = camera.GetWorldToCameraMatrix();
    m_Context.cameraPosition = camera.GetPosition();
    m_Context.renderRect = camera.GetRenderRectangle();
    switch (camera.GetTransparencySortMode())
    {
    case 1:
        m_Context.sortOrthographic = false;
        break;
    case 2:
        m_Context.sortOrthographic = true;
        break;
    default:
        m_Context.sortOrthographic = camera.GetOrthographic();
        break;
    }
    m_Context.dontRenderRenderables = dontRenderRenderables;
    m_Context.renderingShaderReplace = renderingShaderReplace;
    m_Objects[0].resize_uninitialized(0);
    m_Objects[1].resize_uninitialized(0);
    std::fill(std::begin(m_TempBuffers), std::end(m_TempBuffers), nullptr);
}

RenderLoop* CreateRenderLoop(Camera& camera) { return KORVO_NEW(RenderLoop, kMemRenderer)(camera); }

void DeleteRenderLoop(RenderLoop* loop) { KORVO_DELETE(loop, kMemRenderer); }

RenderLoop& GetCameraRenderLoop(Camera& camera)
{
    if (RenderLoop* loop = camera.GetRenderLoopPtr())
        return *loop;
    Camera::SetRenderLoopRelease(&ReleaseCameraRenderLoop);
    RenderLoop* loop = CreateRenderLoop(camera);
    camera.SetRenderLoop(loop);
    return *loop;
}

void DoRenderLoop(RenderLoop& loop, RenderingPath path, CullResults& results, ShadowMapCache* shadowMapCache,
                  bool dontRenderRenderables)
{
    RenderLoopContext& context = loop.m_Context;
    Camera& camera = *context.camera;
    // The stages run game code (command buffers' plug-in events, image effects) that may destroy the
    // camera, and this loop with it: after each the camera is looked up again and, when it is gone,
    // neither is touched any more. Renderers it destroyed leave the results before the next stage.
    const int cameraID = camera.GetInstanceID();
    const auto survived = [cameraID, &results] {
        if (!Camera::IsAlive(cameraID))
            return false;
        ForgetRemovedRenderers(results);
        return true;
    };
    context.cullResults = &results;
    context.shadowCullData = results.shadowCullData;
    context.shadowMapCache = shadowMapCache;
    SetAndRestoreWireframeMode wireframe;

    const ShaderReplaceData& replacement = results.shaderReplaceData;
    Shader* replacementShader = replacement.shader.Resolve();
    loop.PrepareFrame(dontRenderRenderables, replacementShader != nullptr);

    for (VisibleNode& node : results.nodes)
        AddVisibleNode(loop, node, replacement, replacementShader);

    GfxDevice& device = GetGfxDevice();
    device.SetSRGBWrite(GetActiveColorSpace() == kLinearColorSpace);

    context.renderQueueBegin = 0;
    context.renderQueueEnd = kRenderQueueTransparentFirst;
    RenderTexture* depthRT = nullptr;
    RenderTexture* depthNormalsRT = nullptr;
    bool depthWasCopied = false;
    // A deferred path whose loop this build lacks draws its opaque objects forward.
    if (path == kRenderPathDeferred && s_Paths.deferred != nullptr)
        RunDeferredPath(s_Paths.deferred, path, loop, results, depthRT, depthNormalsRT, depthWasCopied);
    else if (path == kRenderPathPrePass && s_Paths.prePass != nullptr)
        RunDeferredPath(s_Paths.prePass, path, loop, results, depthRT, depthNormalsRT, depthWasCopied);
    else if (s_Paths.forward != nullptr)
        s_Paths.forward(context, loop.m_Objects[0], true, false, results.activeLights, true, 0);
    if (!survived())
        return;

    camera.RenderSkybox();
    if (!survived())
        return;
    RenderImageFilters(loop, camera.GetTargetTexture(), true);
    if (!survived())
        return;

    context.renderQueueBegin = kRenderQueueTransparentFirst;
    context.renderQueueEnd = kRenderQueueLast;
    if (s_Paths.forward != nullptr)
        s_Paths.forward(context, loop.m_Objects[1], false, false, results.activeLights, false, 0);
    if (!survived())
        return;

    UpdateCameraDepthTextures(camera, depthRT, depthNormalsRT, loop.m_Objects[1], replacement, depthWasCopied, false,
                              false, g_SharedPassContext);

    context.cullResults = nullptr;
    context.shadowCullData = nullptr;
    context.shadowMapCache = nullptr;
}

void RenderRemainingObjectsThatCantHandleDeferred(RenderingPath path, RenderLoop& loop, CullResults& results,
                                                  bool depthWasCopied, RenderTexture* depthRT,
                                                  RenderTexture* depthNormalsRT, RenderObjectDataContainer& remaining)
{
    if (remaining.empty())
        return;
    const bool switchFog = path == kRenderPathDeferred && s_Paths.setUseFogNoDirty != nullptr;
    const bool fog = switchFog && s_Paths.getUseFog != nullptr && s_Paths.getUseFog();
    if (switchFog)
        s_Paths.setUseFogNoDirty(false);
    if (s_Paths.forward != nullptr)
        s_Paths.forward(loop.m_Context, remaining, true, true, results.activeLights, false,
                        kRenderFlagDontCopyTargetTexture);
    UpdateCameraDepthTextures(*loop.m_Context.camera, depthRT, depthNormalsRT, remaining, results.shaderReplaceData,
                              depthWasCopied, true, true, g_SharedPassContext);
    if (switchFog)
        s_Paths.setUseFogNoDirty(fog);
}

void UpdateCameraDepthTextures(Camera& camera, RenderTexture* depthRT, RenderTexture* depthNormalsRT,
                               RenderObjectDataContainer& objects, const ShaderReplaceData& replacement,
                               bool depthWasCopied, bool skipDepth, bool beforeOpaqueImageFilters,
                               ShaderPassContext& passContext)
{
    if (depthRT == nullptr || objects.empty())
        return;
    const int restoreFlags =
        kRenderFlagSetRenderTarget | (beforeOpaqueImageFilters ? 0 : int(kRenderFlagSetRenderTargetFinal));
    GfxDevice& device = GetGfxDevice();
    RenderTexture* current = camera.GetCurrentTargetTexture();
    const RenderSurfaceHandle targetDepth =
        current != nullptr ? current->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();

    if (!skipDepth && GetGraphicsCaps().hasStencilInDepthTexture &&
        (camera.GetDepthTextureMode() & kDepthTexDepthBit) != 0)
    {
        if (depthWasCopied)
            RenderTexture::SetActive(depthRT);
        else
        {
            const RenderSurfaceHandle color = depthRT->GetColorSurfaceHandle();
            RenderTexture* textures[1] = {depthRT};
            RenderTexture::SetActive(1, &color, targetDepth, textures, 0, kCubeFaceUnknown, 0);
        }
        if (s_Paths.sceneDepthPass != nullptr)
            s_Paths.sceneDepthPass(objects, replacement, false, passContext);
        camera.SetupRender(passContext, restoreFlags);
    }
    if (depthNormalsRT != nullptr && (camera.GetDepthTextureMode() & kDepthTexDepthNormalsBit) != 0)
    {
        Shader* shader = Camera::GetCameraDepthNormalsTextureShader();
        if (shader == nullptr)
            return;
        const RenderSurfaceHandle color = depthNormalsRT->GetColorSurfaceHandle();
        RenderTexture* textures[1] = {depthNormalsRT};
        RenderTexture::SetActive(1, &color, targetDepth, textures, 0, kCubeFaceUnknown, 0);
        if (s_Paths.sceneShaderReplacement != nullptr)
            s_Paths.sceneShaderReplacement(objects, shader, "RenderType", passContext);
        camera.SetupRender(passContext, restoreFlags);
    }
}

void RenderImageFilters(RenderLoop& loop, RenderTexture* targetTexture, bool afterOpaque)
{
    Camera& camera = *loop.m_Context.camera;
    ImageFilters& filters = loop.m_ImageFilters;
    if (!camera.ExecuteCameraEvent(afterOpaque ? kCameraEventBeforeImageEffectsOpaque : kCameraEventBeforeImageEffects))
        return;
    const bool needsRT = camera.CalculateNeedsToRenderIntoRT();
    const bool usesScreen = filters.HasFilters() && camera.GetUsesScreenForCompositing(needsRT);
    if (usesScreen)
    {
        RenderTexture* grabInto = nullptr;
        if (afterOpaque)
        {
            if (!filters.GetOpaqueFilters().empty())
                grabInto = filters.GetTargetBeforeOpaque();
        }
        else
            grabInto = filters.GetTargetAfterOpaque(needsRT, true);
        if (grabInto != nullptr)
        {
            GfxDevice& device = GetGfxDevice();
            device.IgnoreNextUnresolveOnCurrentRenderTarget();
            RectInt rect = RectfToRectInt(camera.GetCameraRect());
            ApplyViewportOffsetIfNeeded(device, rect);
            grabInto->GrabPixels(rect.x, rect.y, std::min(rect.width, grabInto->GetWidth()),
                                 std::min(rect.height, grabInto->GetHeight()));
            grabInto->CorrectVerticalTexelSize(false);
        }
    }
    const int cameraID = camera.GetInstanceID();
    filters.DoRender(targetTexture, needsRT, afterOpaque, usesScreen, camera.GetUsingHDR());
    // An effect may have destroyed the camera, and the chain with it.
    if (!Camera::IsAlive(cameraID))
        return;
    if (afterOpaque && !usesScreen)
        camera.SetCurrentTargetTexture(filters.GetTargetAfterOpaque(needsRT, false));
    camera.ExecuteCameraEvent(afterOpaque ? kCameraEventAfterImageEffectsOpaque : kCameraEventAfterImageEffects);
}

void CleanupAfterRenderLoop(RenderLoop& loop)
{
    loop.m_ImageFilters.ReleaseTargets();
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (RenderTexture*& texture : loop.m_TempBuffers)
    {
        if (texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    Vistrel::ClearGrabPassFrameState();
}

void AddRenderLoopTempBuffer(RenderLoop& loop, int type, RenderTexture* texture)
{
    if (type >= 0 && type < kRenderLoopTempBufferCount)
        loop.m_TempBuffers[type] = texture;
}

RenderTexture* GetRenderLoopTempBuffer(RenderLoop& loop, int type)
{
    if (type == kRenderLoopTempBufferActive)
        return RenderTexture::GetActive();
    return type >= 0 && type < kRenderLoopTempBufferCount ? loop.m_TempBuffers[type] : nullptr;
}

SetAndRestoreWireframeMode::SetAndRestoreWireframeMode() : m_Wireframe(GetGfxDevice().GetWireframe()) {}

SetAndRestoreWireframeMode::~SetAndRestoreWireframeMode() { GetGfxDevice().SetWireframe(m_Wireframe); }

// [SECTION] Installation

RenderLoopPaths& GetRenderLoopPaths() { return s_Paths; }

void ResetRenderLoopPaths() { s_Paths = RenderLoopPaths(); }

void InstallRenderLoopHooks()
{
    CameraRenderHooks& hooks = GetCameraRenderHooks();
    hooks.renderLoop = &RenderLoopHook;
    hooks.renderPathLacksLoop = &RenderPathLacksLoopHook;
    hooks.cleanupAfterRenderLoop = &CleanupAfterRenderLoopHook;
    hooks.renderImageFilters = &RenderImageFiltersHook;
    hooks.prepareImageFilters = &PrepareImageFiltersHook;
    hooks.imageFiltersFinalTarget = &ImageFiltersFinalTargetHook;
    hooks.imageFiltersBeforeOpaqueTarget = &ImageFiltersBeforeOpaqueTargetHook;
    hooks.hasOpaqueImageFilters = &HasOpaqueImageFiltersHook;
    hooks.changeImageFilter = &ChangeImageFilterHook;
    hooks.blit = &BlitHook;
    hooks.clearCameraIntermediateRenderers = &ClearCameraIntermediateRenderersHook;
    hooks.clearSceneIntermediateRenderers = &ClearSceneIntermediateRenderersHook;
    hooks.releaseCommandBufferTargets = &ReleaseCommandBufferTargetsHook;
    Camera::SetRenderLoopRelease(&ReleaseCameraRenderLoop);
}
