// What a camera does each time it is culled and rendered: the culling parameters and the scene cull
// into one CullResults, the decisions of the render (path, HDR, intermediate target, anti-aliasing),
// the device set-up with the built-in camera values, the depth textures, the script callbacks, the
// clears and the clean-up. The stages after this one are reached through CameraRenderHooks.

#include "Runtime/Camera/Camera.h"

#include "Platform/Mach/MachTime.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>

extern ShaderKeyword kKeywordHDRDeferredOn;
extern ShaderKeyword kKeywordGammaColorspace;
extern ShaderKeyword kKeywordSoftParticles;

namespace
{
Vistrel::FastPropertyName kSLPropCameraDepthTexture("_CameraDepthTexture");
Vistrel::FastPropertyName kSLPropLastCameraDepthTexture("_LastCameraDepthTexture");
Vistrel::FastPropertyName kSLPropCameraDepthNormalsTexture("_CameraDepthNormalsTexture");
Vistrel::FastPropertyName kSLPropLastCameraDepthNormalsTexture("_LastCameraDepthNormalsTexture");
Vistrel::FastPropertyName kSLPropReflection("_Reflection");

const char* const kDepthNormalsShaderName = "Hidden/Camera-DepthNormalTexture";

// Built-in values by name, looked up once.
int BuiltinVector(const char* name)
{
    int index = -1;
    return IsVectorBuiltinParam(name, &index) ? index : -1;
}
int BuiltinMatrix(const char* name)
{
    int index = -1;
    return IsMatrixBuiltinParam(name, &index) ? index : -1;
}

struct CameraBuiltins
{
    int worldSpaceCameraPos, projectionParams, screenParams, zBufferParams, orthoParams;
    int worldToCamera, cameraToWorld, cameraProjection, cameraInvProjection;
};

const CameraBuiltins& Builtins()
{
    static const CameraBuiltins s_Builtins = [] {
        InitializeBuiltinShaderParamNames();
        return CameraBuiltins{BuiltinVector("_WorldSpaceCameraPos"), BuiltinVector("_ProjectionParams"),
                              BuiltinVector("_ScreenParams"),        BuiltinVector("_ZBufferParams"),
                              BuiltinVector("korvo_OrthoParams"),    BuiltinMatrix("_WorldToCamera"),
                              BuiltinMatrix("_CameraToWorld"),       BuiltinMatrix("korvo_CameraProjection"),
                              BuiltinMatrix("korvo_CameraInvProjection")};
    }();
    return s_Builtins;
}

void SetVector(BuiltinShaderParamValues& values, int index, const Vector4f& value)
{
    if (index >= 0 && index < kBuiltinVectorParamCount)
        values.vectors[index] = value;
}
void SetMatrix(BuiltinShaderParamValues& values, int index, const Matrix4x4f& value)
{
    if (index >= 0 && index < kBuiltinMatrixParamCount)
        values.matrices[index] = value;
}

void SendCameraMessage(Camera& camera, const MessageIdentifier& message)
{
    MessageData data;
    camera.SendMessageAny(message, data);
}

void FireScriptCameraEvent(Camera& camera, const ScriptingMethod& method)
{
    if (method.IsNull())
        return;
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(&camera);
    if (wrapper == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(wrapper);
    invocation.Invoke();
}

// The end of a render whose camera a script destroyed: the camera's own clean-up gave back what it
// held; the jobs still writing the results finish and the shadowed lights' buffers give back their
// temporaries.
void EndRenderOfDestroyedCamera(CullResults& results)
{
    SyncFenceCullResults(results);
    if (const auto release = GetCameraRenderHooks().releaseCommandBufferTargets)
        release(nullptr, &results);
}

bool IsDeferred(int path) { return path == kRenderPathPrePass || path == kRenderPathDeferred; }

bool ProjectionHasNoObliqueTerms(const Matrix4x4f& projection)
{
    return projection.Get(2, 0) == 0.0f && projection.Get(2, 1) == 0.0f;
}

bool CameraIsEnabled(const Camera& camera)
{
    const Korvo::GameObject* go = camera.GetGameObjectPtr();
    return camera.GetEnabled() && go != nullptr && go->IsActive();
}
} // namespace

// [SECTION] Culling

void Camera::Cull(CullResults& results)
{
    CullingRequest request;
    request.cullingCamera = this;
    request.cullFlag = kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    CustomCull(request, results);
}

void Camera::StandaloneCull(Shader* replacementShader, const std::string& replacementTag, CullResults& results)
{
    CullingRequest request;
    request.cullingCamera = this;
    request.cullFlag = kCullFlagNeedsLighting | kCullFlagForceEvenIfCameraIsNotActive |
                       (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    if (replacementShader != nullptr)
    {
        request.explicitShader = PPtr<Shader>(replacementShader);
        request.explicitTag = replacementTag.empty() ? -1 : shadertag::GetShaderTagID(replacementTag);
    }
    CustomCull(request, results);
}

void Camera::CalculateCullingParameters(CullingParameters& parameters) const
{
    parameters.worldToClipMatrix = GetWorldToClipMatrix();
    parameters.position = GetPosition();
    Plane planes[kPlaneFrustumNum];
    float baseFar = 0.0f;
    CalculateFrustumPlanes(planes, parameters.worldToClipMatrix, m_FarClip, baseFar, false);
    CalculateCustomCullingParameters(parameters, planes, kPlaneFrustumNum);
    if (m_LayerCullSpherical)
    {
        std::copy(m_LayerCullDistances, m_LayerCullDistances + kNumLayers, parameters.layerCullDistances);
        parameters.layerCull = kLayerCullSpherical;
        return;
    }
    for (int i = 0; i < kNumLayers; ++i)
        parameters.layerCullDistances[i] =
            baseFar + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip);
    parameters.layerCull = kLayerCullPlanar;
}

void Camera::CustomCull(const CullingRequest& request, CullResults& results)
{
    if (m_IsCulling)
    {
        ErrorStringObjectID("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;

    const int selfID = GetInstanceID();
    SendCameraMessage(*this, kPreCull);
    if (!IsAlive(selfID))
        return;
    FireScriptCameraEvent(*this, GetCoreScriptingClasses().fireOnPreCull);
    if (!IsAlive(selfID))
        return;
    if (!CameraIsEnabled(*this) && (request.cullFlag & kCullFlagForceEvenIfCameraIsNotActive) == 0)
        return;

    m_IsCulling = true;
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    RendererScene& scene = Korvo::GetRendererScene();

    // The parameters: no occlusion module is installed, so no camera has occlusion data.
    const int renderPath = CalculateRenderingPath();
    SceneCullingParameters& parameters = results.sceneCullParameters;
    // A filter the caller put on fresh results (the cube-map render's) survives the reset.
    const SceneCullFilter cullFilter = parameters.cullFilter;
    void* const cullFilterUserData = parameters.cullFilterUserData;
    parameters = SceneCullingParameters();
    results.Init(nullptr);
    parameters.cullFilter = cullFilter;
    parameters.cullFilterUserData = cullFilterUserData;
    CalculateCullingParameters(parameters);
    parameters.sceneCullingOutput = &results.sceneCullingOutput;
    parameters.umbraSingleJob = request.umbraSingleJob;
    parameters.umbraQueryFlags = request.umbraQueryFlags;
    parameters.umbraTome = nullptr;
    parameters.umbraQuery = nullptr;
    parameters.cullLights = (request.cullFlag & kCullFlagNeedsLighting) != 0;
    parameters.excludeLightmappedShadowCasters = renderPath == kRenderPathForward;
    parameters.renderPath = renderPath;
    results.sceneCullingOutput.useUmbraOcclusionCulling = false;

    if (hooks.cullingGroupsCullAndSendEvents)
    {
        // Culling groups send their events to scripts.
        hooks.cullingGroupsCullAndSendEvents(parameters, *this, results);
        if (!IsAlive(selfID))
            return;
    }
    Renderer::UpdateAllRenderersInternal(false);
    scene.RecalculateDirtyBounds();

    // The five renderer lists: the scene's static and dynamic halves, the scene's and the camera's
    // intermediate renderers; terrain trees have no list.
    FillSceneRendererLists(scene, parameters.renderers);
    if (m_IntermediateRenderers != nullptr)
        m_IntermediateRenderers->FillCullData(parameters.renderers[kCameraIntermediateRenderers]);
    results.InitDynamic(parameters.renderers);

    dynamic_array<LODGroupManager*> managers(kMemTempAlloc);
    LODGroupManager::CollectAllLODGroupManagers(this, managers, false);
    results.lodDataArrays.resize_initialized(managers.size(), LODDataArray());
    const TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (size_t i = 0; i < managers.size(); ++i)
    {
        if (managers[i] == nullptr)
            continue;
        results.lodDataArrays[i] = managers[i]->CalculateLODDataArray(parameters, this, deltaTime);
        managers[i]->GarbageCollectCameraLODData();
    }
    parameters.lodDataArrays = results.lodDataArrays.empty() ? nullptr : results.lodDataArrays.data();
    parameters.lodDataArrayCount = int(results.lodDataArrays.size());

    if (!request.explicitShader.IsNull())
    {
        results.shaderReplaceData.shader = request.explicitShader;
        results.shaderReplaceData.tag = request.explicitTag;
    }
    else
    {
        results.shaderReplaceData = ShaderReplaceData();
        if (!m_ReplacementShader.IsNull())
        {
            results.shaderReplaceData.shader = m_ReplacementShader;
            results.shaderReplaceData.tag = m_ReplacementTag.empty() ? -1 : shadertag::GetShaderTagID(m_ReplacementTag);
        }
    }

    // The view and shadow range the light step of CullScene culls against.
    if (parameters.cullLights)
    {
        if (results.shadowCullData == nullptr)
            results.shadowCullData = CreateShadowCullData();
        SetupShadowCullData(*this, GetPosition(), results.shaderReplaceData, &results.sceneCullParameters,
                            *results.shadowCullData);
    }

    // CullScene copies the parameters into the results: cull from a copy.
    SceneCullingParameters sceneParameters = parameters;
    CullScene(sceneParameters, this, results);
    // OnWillRenderObject may have destroyed this camera.
    if (!IsAlive(selfID))
    {
        results.isValid = false;
        return;
    }
    results.isValid = true;
    m_IsCulling = false;
}

// [SECTION] Decisions

RenderingPath Camera::CalculateRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        path = settings != nullptr ? settings->GetRenderingPathRuntime() : kRenderPathForward;
    }
    if (!IsDeferred(path))
        return RenderingPath(path);
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool deviceHasPath = path == kRenderPathPrePass ? caps.hasPrePassRenderLoop : caps.hasDeferredRenderLoop;
    const auto lacksLoop = GetCameraRenderHooks().renderPathLacksLoop;
    if (deviceHasPath && (lacksLoop == nullptr || !lacksLoop(path)) && !m_Orthographic && caps.hasRenderToTexture &&
        ProjectionHasNoObliqueTerms(GetProjectionMatrix()))
        return RenderingPath(path);
    return kRenderPathForward;
}

bool Camera::CalculateUsingHDR() const
{
    if (!m_HDR || !IsGfxDevice())
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const RenderTextureFormat hdrFormat = GetGfxDevice().GetDefaultHDRRTFormat();
    if (hdrFormat < 0 || hdrFormat >= kRenderTextureFormatCount || !caps.supportsRenderTextureFormat[hdrFormat])
        return false;
    const int path = CalculateRenderingPath();
    if (path == kRenderPathDeferred && !caps.hasDeferredShadingHDR)
        return false;
    return IsDeferred(path) || GetCurrentQualityLevel().antiAliasing == 0;
}

bool Camera::CalculateNeedsToRenderIntoRT() const
{
    if (IsDeferred(CalculateRenderingPath()))
        return true;
    if (GetGraphicsCaps().hasMultiSample && GetCurrentQualityLevel().antiAliasing >= 2)
        return false;
    const auto hasOpaque = GetCameraRenderHooks().hasOpaqueImageFilters;
    return hasOpaque != nullptr && hasOpaque(const_cast<Camera&>(*this));
}

int Camera::CalculateAntiAliasingForRT() const
{
    RenderTexture* target = GetTargetTexture();
    if (target != nullptr && GetGraphicsCaps().hasMultiSample && !IsDeferred(CalculateRenderingPath()))
        return std::max(1, target->GetAntiAliasing());
    return 1;
}

bool Camera::GetUsesScreenForCompositing(bool forceIntoRT) const
{
    if (forceIntoRT || GetTargetTexture() != nullptr)
        return false;
    const RenderSurfaceBase* color = m_TargetColorBuffers[0].object;
    if (color != nullptr && !color->backBuffer)
        return false;
    if (GetCurrentQualityLevel().antiAliasing >= 2 && GetGraphicsCaps().hasMultiSample)
        return true;
    return m_ClearFlags != kSkybox && m_ClearFlags != kSolidColor;
}

bool Camera::CalculateCanDoShadows() const
{
    const auto shadows = GetCameraRenderHooks().shouldUseShadows;
    return shadows != nullptr && shadows() && ProjectionHasNoObliqueTerms(GetProjectionMatrix());
}

float Camera::CalculateShadowDistance() const
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const float distance =
        quality != nullptr ? quality->GetShadowDistanceForRendering() : GetCurrentQualityLevel().shadowDistance;
    return std::min(distance, m_FarClip);
}

Korvo::Material* Camera::GetSkyboxMaterial() const
{
    const auto material = GetCameraRenderHooks().skyboxMaterial;
    return (material != nullptr ? material : &GetCameraSkyboxMaterial)(const_cast<Camera&>(*this));
}

// [SECTION] Rendering

CameraRenderingParams Camera::ExtractCameraRenderingParams() const
{
    CameraRenderingParams params;
    params.matView = GetWorldToCameraMatrix();
    params.matProj = GetProjectionMatrix();
    params.worldPosition = GetPosition();
    return params;
}

void Camera::Render(CullResults& results, ShaderPassContext& passContext, int flags)
{
    Render(results, passContext, nullptr, flags);
}

void Camera::Render(CullResults& results, ShaderPassContext& passContext, const CameraRenderingParams* params,
                    int flags)
{
    if (!IsValidToRender() || !results.isValid || !IsGfxDevice())
        return;
    if (m_IsRendering)
    {
        WarningStringObjectID("Attempting to render from a camera that is currently rendering. Create a copy of the "
                              "camera (Camera.CopyFrom) if you wish to do this.",
                              GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();

    const int selfID = GetInstanceID();
    m_IsRendering = true;
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;
    GetRenderManager().SetCurrentCamera(this);

    // Each step below that runs game code may destroy this camera: it is looked up again after each,
    // and a destroyed camera's render ends there. Renderers game code destroys leave the results
    // before the next step reads them; the per-object light jobs that read them finish first.
    if (!results.perObjectLightCullingFence.IsNull())
        CompleteFenceInternal(results.perObjectLightCullingFence);
    const auto survived = [selfID, &results] {
        if (!IsAlive(selfID))
        {
            EndRenderOfDestroyedCamera(results);
            return false;
        }
        ForgetRemovedRenderers(results);
        return true;
    };
    GlobalCallbacks::Get().cameraRender.Invoke(this);
    if (!survived())
        return;
    if ((flags & kRenderFlagExplicitShaderReplace) == 0)
    {
        SendCameraMessage(*this, kPreRender);
        if (!survived())
            return;
        FireScriptCameraEvent(*this, GetCoreScriptingClasses().fireOnPreRender);
        if (!survived())
            return;
    }

    const CameraRenderingParams extracted = params != nullptr ? *params : ExtractCameraRenderingParams();
    UpdateDepthTextures(results);
    if (!survived())
        return;
    SetupRender(passContext, extracted, flags | kRenderFlagPrepareImageFilters);
    DoRender(results, nullptr, flags);
    if (!survived())
        return;

    // The post layers with the final image filters, and the GUI layer with the last command
    // buffers, each ask at their own time whether the camera is enabled: the first may disable it.
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    const bool standalone = (flags & kRenderFlagStandalone) != 0;
    if (standalone || CameraIsEnabled(*this))
    {
        if (results.shaderReplaceData.shader.IsNull())
        {
            DoRenderPostLayers();
            if (!survived())
                return;
        }
        if (hooks.renderImageFilters)
        {
            hooks.renderImageFilters(*this, GetTargetTexture(), false);
            if (!survived())
                return;
        }
    }
    m_CurrentTargetTexture = GetTargetTexture();
    m_IsRendering = false;
    if (standalone || CameraIsEnabled(*this))
    {
        if ((flags & kRenderFlagExplicitShaderReplace) == 0)
        {
            DoRenderGUILayer();
            if (!survived())
                return;
        }
        ExecuteCameraEvent(kCameraEventAfterEverything);
        if (!survived())
            return;
    }
    SyncFenceCullResults(results);
    if ((flags & kRenderFlagKeepIntermediateRenderers) == 0)
        ClearIntermediateRenderers(0);
    CleanupAfterRendering(&results);
}

void Camera::SetupRender(ShaderPassContext& passContext, int flags)
{
    SetupRender(passContext, ExtractCameraRenderingParams(), flags);
}

void Camera::SetupRender(ShaderPassContext& passContext, const CameraRenderingParams& params, int flags)
{
    GfxDevice& device = GetGfxDevice();
    const CameraRenderHooks& hooks = GetCameraRenderHooks();

    m_UsingHDR = CalculateUsingHDR();
    if (m_UsingHDR)
        passContext.keywords.Enable(kKeywordHDRDeferredOn);
    else
        passContext.keywords.Disable(kKeywordHDRDeferredOn);
    if (GetActiveColorSpace() != kLinearColorSpace)
        passContext.keywords.Enable(kKeywordGammaColorspace);
    else
        passContext.keywords.Disable(kKeywordGammaColorspace);

    const bool needsRT = CalculateNeedsToRenderIntoRT();
    const int antiAliasing = CalculateAntiAliasingForRT();
    if ((flags & kRenderFlagPrepareImageFilters) != 0 && hooks.prepareImageFilters)
        hooks.prepareImageFilters(*this, needsRT, m_UsingHDR, antiAliasing);

    m_CurrentTargetTexture = nullptr;
    RenderTexture* target = GetTargetTexture();
    if (!GetUsesScreenForCompositing(needsRT))
    {
        if ((flags & kRenderFlagSetRenderTargetFinal) != 0)
            m_CurrentTargetTexture = hooks.imageFiltersFinalTarget ? hooks.imageFiltersFinalTarget(*this) : nullptr;
        else
        {
            m_CurrentTargetTexture =
                hooks.imageFiltersBeforeOpaqueTarget ? hooks.imageFiltersBeforeOpaqueTarget(*this) : nullptr;
            if (m_CurrentTargetTexture != nullptr && target != nullptr &&
                (m_ClearFlags == kDepthOnly || m_ClearFlags == kDontClear) &&
                (flags & kRenderFlagDontCopyTargetTexture) == 0 && hooks.blit)
                hooks.blit(target, m_CurrentTargetTexture);
        }
    }
    if (m_CurrentTargetTexture == nullptr)
        m_CurrentTargetTexture = target;

    if ((flags & kRenderFlagSetRenderTarget) != 0)
    {
        m_CurrentTargetTexture = EnsureRenderTextureIsCreated(m_CurrentTargetTexture);
        const bool backBuffer = ApplyRenderTexture();
        RectInt viewport = RectfToRectInt(backBuffer ? GetCameraRect() : GetRenderRectangle());
        ApplyViewportOffsetIfNeeded(device, viewport);
        device.SetViewport(viewport);
    }
    device.SetProjectionMatrix(params.matProj);
    device.SetViewMatrix(params.matView);
    SetCameraShaderProps(passContext, params);
    const QualitySettings* quality = GetQualitySettingsPtr();
    BillboardBatchManager::SetBillboardShaderProps(passContext.keywords, device.m_BuiltinParamValues,
                                                   quality != nullptr &&
                                                       quality->GetCurrent().billboardsFaceCameraPosition,
                                                   params.matView, params.worldPosition);
}

bool Camera::ApplyRenderTexture()
{
    GfxDevice& device = GetGfxDevice();
    if (m_CurrentTargetTexture != nullptr)
    {
        const RenderSurfaceHandle color = m_CurrentTargetTexture->GetColorSurfaceHandle();
        RenderTexture* textures[1] = {m_CurrentTargetTexture};
        RenderTexture::SetActive(1, &color, m_CurrentTargetTexture->GetDepthSurfaceHandle(), textures, 0,
                                 kCubeFaceUnknown, kRTFlagDontSetViewport);
    }
    else
    {
        const int count = std::clamp(m_TargetColorBufferCount, 1, int(kMaxCameraTargetBuffers));
        RenderSurfaceHandle colors[kMaxCameraTargetBuffers];
        RenderTexture* textures[kMaxCameraTargetBuffers] = {};
        for (int i = 0; i < count; ++i)
        {
            colors[i] = m_TargetColorBuffers[i];
            textures[i] = m_TargetBuffersOriginalRT[i];
        }
        if (!colors[0].IsValid())
            colors[0] = device.GetBackBufferColorSurface();
        RenderSurfaceHandle depth = m_TargetDepthBuffer;
        if (!depth.IsValid())
            depth = device.GetBackBufferDepthSurface();
        RenderTexture::SetActive(count, colors, depth, textures, 0, kCubeFaceUnknown, kRTFlagDontSetViewport);
        m_CurrentTargetTexture = textures[0];
    }
    const RenderSurfaceBase* active = device.GetActiveRenderColorSurface(0).object;
    return active == nullptr || active->backBuffer;
}

void Camera::SetCameraShaderProps(ShaderPassContext& passContext, const CameraRenderingParams& params)
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.m_BuiltinParamValues;
    const CameraBuiltins& names = Builtins();

    Vistrel::UpdateGlobalShaderProperties(-1.0f);
    SetVector(values, names.worldSpaceCameraPos,
              Vector4f(params.worldPosition.x, params.worldPosition.y, params.worldPosition.z, 0.0f));

    Matrix4x4f worldToCamera;
    worldToCamera.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    worldToCamera *= params.matView;
    Matrix4x4f cameraToWorld;
    InvertMatrix4x4_General3D(worldToCamera.GetPtr(), cameraToWorld.GetPtr());
    SetMatrix(values, names.worldToCamera, worldToCamera);
    SetMatrix(values, names.cameraToWorld, cameraToWorld);
    Matrix4x4f flipY;
    flipY.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
    Matrix4x4f reflection;
    MultiplyMatrices4x4(&worldToCamera, &flipY, &reflection);
    passContext.properties.SetMatrix(kSLPropReflection, reflection);

    SetClippingPlaneShaderProps(device);

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    const float invNear = nearPlane == 0.0f ? 1.0f : 1.0f / nearPlane;
    const float invFar = farPlane == 0.0f ? 1.0f : 1.0f / farPlane;
    SetVector(values, names.projectionParams,
              Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearPlane, farPlane, invFar));
    const Rectf rect = GetCameraRect();
    const float w = rect.width, h = rect.height;
    SetVector(values, names.screenParams,
              Vector4f(w, h, w != 0.0f ? 1.0f + 1.0f / w : 1.0f, h != 0.0f ? 1.0f + 1.0f / h : 1.0f));
    const float ratio = farPlane * invNear;
    SetVector(values, names.zBufferParams, Vector4f(1.0f - ratio, ratio, (1.0f - ratio) * invFar, ratio * invFar));
    const Matrix4x4f& p = params.matProj;
    const bool orthographic =
        p.Get(3, 0) == 0.0f && p.Get(3, 1) == 0.0f && p.Get(3, 2) == 0.0f && p.Get(3, 3) == 1.0f;
    SetVector(values, names.orthoParams,
              Vector4f(m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0f, orthographic ? 1.0f : 0.0f));
    SetMatrix(values, names.cameraProjection, p);
    Matrix4x4f inverseProjection;
    InvertMatrix4x4_Full(p.GetPtr(), inverseProjection.GetPtr());
    SetMatrix(values, names.cameraInvProjection, inverseProjection);
}

void Camera::DoRender(CullResults& results, RenderFunction renderFunction, int flags)
{
    if (!IsValidToRender())
        return;
    const int selfID = GetInstanceID();
    if (renderFunction != nullptr)
        renderFunction(*this, results);
    else if (const auto loop = GetCameraRenderHooks().renderLoop)
        loop(*this, results.sceneCullParameters.renderPath, results); // the path decided at cull time
    if (!IsAlive(selfID))
        return;
    if ((flags & kRenderFlagExplicitShaderReplace) == 0)
    {
        SendCameraMessage(*this, kPostRender);
        if (!IsAlive(selfID))
            return;
        FireScriptCameraEvent(*this, GetCoreScriptingClasses().fireOnPostRender);
        if (!IsAlive(selfID))
            return;
    }
    if (const auto overlays = GetCameraRenderHooks().renderGIOverlays)
    {
        overlays(*this);
        if (!IsAlive(selfID))
            return;
    }
    GetGfxDevice().SetBackfaceMode(false);
    Shader::HandleShadersWithErrors();
}

void Camera::DoRenderPostLayers()
{
    if (const auto flares = GetCameraRenderHooks().renderFlareLayer)
        flares(*this);
    GetRenderManager().InvokeOnRenderObjectCallbacks();
}

void Camera::DoRenderGUILayer()
{
    if (const auto gui = GetCameraRenderHooks().renderGUILayer)
        gui(*this);
}

void Camera::ClearIntermediateRenderers(int startIndex)
{
    if (const auto clear = GetCameraRenderHooks().clearCameraIntermediateRenderers)
        clear(*this, startIndex);
    else if (m_IntermediateRenderers != nullptr)
        m_IntermediateRenderers->Clear(startIndex, -1);
}

void Camera::CleanupAfterRendering(CullResults* results)
{
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    if (hooks.releaseCommandBufferTargets)
        hooks.releaseCommandBufferTargets(this, results);
    else
        m_RenderEvents.ReleaseTempRTs();
    if (hooks.cleanupAfterRenderLoop)
        hooks.cleanupAfterRenderLoop(*this);
    CleanupDepthTextures();
    // No camera renders in stereo here, so every render ends with an empty cache.
    ClearShadowMapCache(m_ShadowCache);
}

bool Camera::ExecuteCameraEvent(int event)
{
    const int selfID = GetInstanceID();
    if (const auto run = GetCameraRenderHooks().executeCameraEvent)
    {
        run(*this, event);
        return IsAlive(selfID);
    }
    const dynamic_array<RenderingCommandBuffer*>& listed = m_RenderEvents.GetCommandBuffers(event);
    if (listed.empty())
        return true;
    // A plug-in event may destroy the camera and its lists with it: run a copy of the list that
    // holds each buffer, and stop at the first buffer after which the camera is gone.
    dynamic_array<RenderingCommandBuffer*> buffers(kMemTempAlloc);
    buffers.assign(listed.begin(), listed.end());
    for (RenderingCommandBuffer* buffer : buffers)
        if (buffer != nullptr)
            buffer->AddRef();
    bool alive = true;
    for (RenderingCommandBuffer* buffer : buffers)
        if (buffer != nullptr && alive)
        {
            buffer->ExecuteCommandBuffer(g_SharedPassContext);
            alive = IsAlive(selfID);
        }
    for (RenderingCommandBuffer* buffer : buffers)
        if (buffer != nullptr)
        {
            // What a buffer took after its camera's clean-up ran has no render to end with.
            if (!alive)
                buffer->ReleaseTempRTs();
            buffer->Release(kMemRenderer);
        }
    return alive;
}

// [SECTION] Clearing

unsigned Camera::ClearMaskOf(unsigned clearFlags)
{
    switch (clearFlags)
    {
    case kDepthOnly:
        return kCameraClearDepth | kCameraClearStencil;
    case kDontClear:
        return 0;
    default:
        return kCameraClearAll;
    }
}

ColorRGBAf Camera::GetClearColor() const
{
    ColorRGBAf color = m_BackGroundColor;
    if (GetActiveColorSpace() == kLinearColorSpace)
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    return color;
}

void Camera::ClearNoSkybox(bool colorOnly)
{
    unsigned mask = ClearMaskOf(m_ClearFlags);
    if (colorOnly)
        mask &= kCameraClearColor;
    if (mask == 0)
        return;
    ClearFramebuffer(mask, GetRenderRectangle(), GetClearColor());
}

void Camera::ClearFramebuffer(unsigned mask, const Rectf& rect, const ColorRGBAf& color)
{
    GfxDevice& device = GetGfxDevice();
    RectInt scissor = RectfToRectInt(rect);
    ApplyViewportOffsetIfNeeded(device, scissor);
    device.SetScissorRect(scissor);
    const uint64_t start = mach_absolute_time();
    GraphicsHelper::Clear(mask, color, 1.0f, 0, g_SharedPassContext);
    device.GetFrameStats().AddClearTime(mach_absolute_time() - start);
    device.DisableScissor();
}

void Camera::ClearWithSkybox(bool clearDepth, Camera* camera)
{
    if (camera == nullptr)
        return;
    Korvo::Material* material = camera->GetSkyboxMaterial();
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection;
    camera->GetSkyboxProjectionMatrix(camera->GetNear(), projection);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    SetClippingPlaneShaderProps(device);
    if (clearDepth)
        GraphicsHelper::Clear(kCameraClearDepth | kCameraClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0,
                              g_SharedPassContext);
    const auto sky = GetCameraRenderHooks().renderSkybox;
    (sky != nullptr ? sky : &RenderCameraSkybox)(material, *camera);
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kSkybox)
        return;
    Korvo::Material* material = GetSkyboxMaterial();
    if (material == nullptr)
        return;
    if (!ExecuteCameraEvent(kCameraEventBeforeSkybox))
        return;
    const auto sky = GetCameraRenderHooks().renderSkybox;
    (sky != nullptr ? sky : &RenderCameraSkybox)(material, *this);
    ExecuteCameraEvent(kCameraEventAfterSkybox);
}

// [SECTION] Depth textures

void Camera::UpdateDepthTextures(CullResults& results)
{
    ShaderPassContext& context = g_SharedPassContext;
    const ShaderKeyword softParticles = kKeywordSoftParticles;
    context.keywords.Disable(softParticles);
    const bool noSoftParticles = m_Orthographic || !GetCurrentQualityLevel().softParticles;

    int mode = m_DepthTextureMode;
    const bool deferred = IsDeferred(CalculateRenderingPath());
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Deferred rendering can hand out its own depth when the device samples depth with stencil.
    const bool deferredSuppliesDepth = caps.hasStencilInDepthTexture;
    if (deferred && !noSoftParticles)
        context.keywords.Enable(softParticles);
    if (deferred && !deferredSuppliesDepth)
        mode |= kDepthTexDepthBit;
    if (!deferred)
    {
        const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
        if (graphics != nullptr && graphics->GetShaderSettings().useScreenSpaceShadows &&
            results.activeLights.hasShadowedDirectionalLights && CalculateCanDoShadows() &&
            results.shaderReplaceData.shader.IsNull())
            mode |= kDepthTexDepthBit;
    }
    if (deferred)
    {
        if (deferredSuppliesDepth)
            mode &= ~kDepthTexDepthBit;
        mode &= ~kDepthTexDepthNormalsBit;
    }
    if (mode == 0 || !caps.hasRenderToTexture || !caps.supportsRenderTextureFormat[kRTFormatDepth] ||
        !IsValidToRender())
        return;

    // The textures' camera events may destroy the camera.
    const int selfID = GetInstanceID();
    bool rendered = false;
    if ((mode & kDepthTexDepthBit) != 0)
    {
        if (!noSoftParticles)
            context.keywords.Enable(softParticles);
        RenderDepthTexture(results, context);
        if (!IsAlive(selfID))
            return;
        rendered = true;
    }
    if ((mode & kDepthTexDepthNormalsBit) != 0)
    {
        RenderDepthNormalsTexture(results, context);
        if (!IsAlive(selfID))
            return;
        rendered = true;
    }
    const GfxDeviceRenderer renderer = GetGfxDevice().GetRenderer();
    if (rendered && (renderer == kGfxRendererGLES2 || renderer == kGfxRendererGLES3 || renderer == kGfxRendererGLCore))
        RenderTexture::SetActive(m_CurrentTargetTexture, 0, kCubeFaceUnknown);
}

void Camera::RenderDepthTexture(CullResults& results, ShaderPassContext& passContext)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    pool.ReleaseTempBuffer(m_DepthTexture);
    m_DepthTexture = pool.GetTempBuffer(-1, -1, kDepthFormat24, kRTFormatDepth, 0, kRTReadWriteLinear, 1);
    if (m_DepthTexture == nullptr)
        return;
    m_DepthTexture->SetName("Camera DepthTexture");
    m_DepthTexture->SetFilterMode(kTexFilterNearest);
    RenderTexture::SetActive(m_DepthTexture);
    GetGfxDevice().Clear(kCameraClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    SetupRender(passContext, ExtractCameraRenderingParams(), 0);
    if (!ExecuteCameraEvent(kCameraEventBeforeDepthTexture))
        return;
    ForgetRemovedRenderers(results);
    if (const auto pass = GetCameraRenderHooks().renderSceneDepthPass)
        pass(results, passContext);
    GetGfxDevice().SetBackfaceMode(false);
    passContext.properties.SetTexture(kSLPropCameraDepthTexture, m_DepthTexture);
    passContext.properties.SetTexture(kSLPropLastCameraDepthTexture, m_DepthTexture);
    ExecuteCameraEvent(kCameraEventAfterDepthTexture);
}

Shader* Camera::GetCameraDepthNormalsTextureShader()
{
    if (const auto find = GetCameraRenderHooks().depthNormalsShader)
        return find();
    if (GetScriptMapper() == nullptr)
        return nullptr;
    Shader* shader = ScriptMapper::FindShader(kDepthNormalsShaderName);
    return shader != nullptr && shader->IsSupported() ? shader : nullptr;
}

void Camera::RenderDepthNormalsTexture(CullResults& results, ShaderPassContext& passContext)
{
    Shader* shader = GetCameraDepthNormalsTextureShader();
    if (shader == nullptr)
        return;
    RenderBufferManager& pool = GetRenderBufferManager();
    pool.ReleaseTempBuffer(m_DepthNormalsTexture);
    m_DepthNormalsTexture = pool.GetTempBuffer(-1, -1, kDepthFormat16, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    if (m_DepthNormalsTexture == nullptr)
        return;
    m_DepthNormalsTexture->SetName("Camera DepthNormalsTexture");
    m_DepthNormalsTexture->SetFilterMode(kTexFilterNearest);
    RenderTexture::SetActive(m_DepthNormalsTexture);
    GraphicsHelper::Clear(kCameraClearAll, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0, passContext);
    SetupRender(passContext, ExtractCameraRenderingParams(), 0);
    if (!ExecuteCameraEvent(kCameraEventBeforeDepthNormalsTexture))
        return;
    ForgetRemovedRenderers(results);
    if (const auto pass = GetCameraRenderHooks().renderSceneShaderReplacement)
        pass(results, shader, "RenderType", passContext);
    GetGfxDevice().SetBackfaceMode(false);
    passContext.properties.SetTexture(kSLPropCameraDepthNormalsTexture, m_DepthNormalsTexture);
    passContext.properties.SetTexture(kSLPropLastCameraDepthNormalsTexture, m_DepthNormalsTexture);
    ExecuteCameraEvent(kCameraEventAfterDepthNormalsTexture);
}
