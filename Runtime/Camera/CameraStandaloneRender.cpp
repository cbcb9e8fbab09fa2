// Renders of a camera on demand: the standalone render of scripts and probes, and the render into
// the six faces of a cube map or cube render texture, each face a 90-degree square view drawn into
// a temporary texture and then read back or blitted into the target.

#include "Runtime/Camera/CameraStandaloneRender.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"

const Vector3f kCubemapOrthoBases[6][3] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},
    {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},
    {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
};

namespace
{
Vistrel::FastPropertyName kSLPropStandaloneDepthTexture("_CameraDepthTexture");
Vistrel::FastPropertyName kSLPropStandaloneDepthNormalsTexture("_CameraDepthNormalsTexture");

const int kTextureFormatRGB24 = 3;
const int kTextureFormatARGB32 = 5;

ShaderPropertySheet::TextureProperty DefaultDepthTextureProperty()
{
    ShaderPropertySheet::TextureProperty property;
    property.texEnv.dimension = kTexDimAny;
    return property;
}

ShaderPropertySheet::TextureProperty ReadTextureProperty(const ShaderPropertySheet& sheet,
                                                         const Vistrel::FastPropertyName& name)
{
    const int offset = sheet.FindPropertyOffset(name, ShaderPropertySheet::kTexture);
    if (offset >= 0)
        if (const ShaderPropertySheet::TextureProperty* property = sheet.GetTexturePropertyAt(offset))
            return *property;
    return DefaultDepthTextureProperty();
}

} // namespace

bool BeginFrameIfNeeded(bool& begun)
{
    GfxDevice& device = GetGfxDevice();
    begun = false;
    if (device.IsInsideFrame())
        return true;
    device.BeginFrame();
    begun = true;
    if (device.IsValidState())
        return true;
    device.EndFrame();
    begun = false;
    return false;
}

// [SECTION] Device state

void StoreRenderState(CameraRenderOldState& state, ShaderPassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    state.viewport = device.GetViewport();
    state.camera = PPtr<Camera>(GetRenderManager().GetCurrentCamera());
    state.activeRT = PPtr<RenderTexture>(RenderTexture::GetActive());
    state.srgbWrite = device.GetSRGBWrite();
    state.matWorld = device.GetWorldMatrix();
    state.matView = device.GetViewMatrix();
    state.matProj = device.GetProjectionMatrix();
    state.depthTexture = ReadTextureProperty(passContext.properties, kSLPropStandaloneDepthTexture);
    state.depthNormalsTexture = ReadTextureProperty(passContext.properties, kSLPropStandaloneDepthNormalsTexture);
}

void RestoreRenderState(const CameraRenderOldState& state, ShaderPassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    if (Camera* camera = state.camera.Resolve())
    {
        GetRenderManager().SetCurrentCamera(camera);
        camera->SetupRender(passContext, camera->ExtractCameraRenderingParams(), 0);
    }
    else
        GetRenderManager().SetCurrentCamera(nullptr);
    RenderTexture::SetActive(state.activeRT.Resolve(), 0, kCubeFaceUnknown);
    device.SetSRGBWrite(state.srgbWrite);
    device.SetViewport(state.viewport);
    device.SetProjectionMatrix(state.matProj);
    device.SetViewMatrix(state.matView);
    device.SetWorldMatrix(state.matWorld);
    SetClippingPlaneShaderProps(device);
    passContext.properties.SetTextureProperty(kSLPropStandaloneDepthTexture, state.depthTexture);
    passContext.properties.SetTextureProperty(kSLPropStandaloneDepthNormalsTexture, state.depthNormalsTexture);
}

// [SECTION] Standalone render

void Camera::StandaloneRender(int flags, Shader* replacementShader, const std::string& replacementTag)
{
    // The canvases' callbacks and the camera's OnPreCull run game code that may destroy the camera.
    const int selfID = GetInstanceID();
    RenderManager::UpdateAllRenderers();
    if (gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera != nullptr)
        gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera();
    if (gPlayerLoopCallbacks.WillRenderCanvases != nullptr)
        gPlayerLoopCallbacks.WillRenderCanvases();
    if (!IsAlive(selfID))
        return;
    GlobalCallbacks::Get().cameraStandaloneRender.Invoke(this);
    if (!IsAlive(selfID))
        return;

    ShaderPassContext& passContext = g_SharedPassContext;
    const bool restore = (flags & kRenderFlagDontRestoreRenderState) == 0;
    CameraRenderOldState state;
    if (restore)
        StoreRenderState(state, passContext);

    GetRenderManager().SetCurrentCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();

    CullResults results;
    StandaloneCull(replacementShader, replacementTag, results);

    bool begun = false;
    if (!IsAlive(selfID) || !BeginFrameIfNeeded(begun))
    {
        if (restore)
            RestoreRenderState(state, passContext);
        SyncFenceCullResults(results);
        return;
    }
    Render(results, passContext, nullptr,
           flags | kRenderFlagStandalone | (replacementShader != nullptr ? kRenderFlagExplicitShaderReplace : 0));
    if (restore)
        RestoreRenderState(state, passContext);
    SyncFenceCullResults(results);
    if (begun)
        GetGfxDevice().EndFrame();
}

// [SECTION] Cube-map render

bool Camera::StandaloneRenderToCubemap(Texture* texture, int faceMask,
                                       void (*cullFilter)(const SceneNode*, const AABB*, IndexList&, void*),
                                       void* userData)
{
    Cubemap* cubemap = dynamic_cast<Cubemap*>(texture);
    RenderTexture* cubeRT = dynamic_cast<RenderTexture*>(texture);
    if (cubemap != nullptr)
    {
        if (!cubemap->GetIsReadable())
        {
            ErrorStringObjectID("Unable to render to cubemap, make sure it's marked as'Readable'", GetInstanceID());
            return false;
        }
        const int format = cubemap->GetDataFormat();
        if (format != kTextureFormatARGB32 && format != kTextureFormatRGB24 && format != -1)
        {
            ErrorStringObjectID("Unsupported cubemap format - needs to be ARGB32 or RGB24", GetInstanceID());
            return false;
        }
    }
    else if (cubeRT != nullptr)
    {
        if (cubeRT->GetDimension() != kTexDimCUBE)
        {
            ErrorStringObjectID("Render texture must be a cubemap", GetInstanceID());
            return false;
        }
    }
    else
    {
        ErrorStringObjectID("A valid Cubemap texture or render texture must be provided", GetInstanceID());
        return false;
    }

    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture || !caps.hasRenderToCubemap)
        return false;

    bool begun = false;
    if (!BeginFrameIfNeeded(begun))
        return false;
    GfxDevice& device = GetGfxDevice();

    RenderManager::UpdateAllRenderers();
    const int size = texture->GetDataWidth();
    const RenderTextureFormat colorFormat = cubemap != nullptr ? device.GetDefaultRTFormat() : cubeRT->GetColorFormat();
    const int antiAliasing = cubemap != nullptr ? 1 : cubeRT->GetAntiAliasing();
    // A texture without a size would get a temporary texture of the camera's viewport instead.
    RenderTexture* temporary =
        size > 0 ? GetRenderBufferManager().GetTempBuffer(size, size, kDepthFormat24, colorFormat, 0, 0, antiAliasing)
                 : nullptr;
    if (temporary == nullptr)
    {
        ErrorStringObjectID("Error while rendering to cubemap - failed to get temporary render texture",
                            GetInstanceID());
        if (begun)
            device.EndFrame();
        return false;
    }

    ShaderPassContext& passContext = g_SharedPassContext;
    CameraRenderOldState state;
    StoreRenderState(state, passContext);
    GetRenderManager().SetCurrentCamera(this);

    const PPtr<RenderTexture> oldTarget(GetTargetTexture());
    const float oldFov = m_FieldOfView;
    const float oldAspect = m_Aspect;
    const bool oldImplicitAspect = m_ImplicitAspect;
    const bool oldUseVRFieldOfView = m_UseVRFieldOfView;
    const int oldRenderingPath = m_RenderingPath;
    SetTargetTexture(temporary);
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    m_ImplicitAspect = false;
    m_UseVRFieldOfView = false;
    SetDirtyProjection();
    const int path = CalculateRenderingPath();
    if (path == kRenderPathPrePass || path == kRenderPathDeferred)
        m_RenderingPath = kRenderPathForward;
    device.SetUserBackfaceMode(true);

    // Each face's render runs game code that may destroy the camera or the texture: the faces stop
    // there and only what does not belong to them is put back.
    const int selfID = GetInstanceID();
    const int textureID = texture->GetInstanceID();
    const Vector3f position = GetPosition();
    Matrix4x4f translate;
    translate.SetTranslate(-position);
    bool interrupted = false;
    for (int face = 0; face < 6; ++face)
    {
        if ((faceMask & (1 << face)) == 0)
            continue;
        RenderTexture::SetActive(temporary);
        Matrix4x4f view;
        view.SetBasisTransposed(kCubemapOrthoBases[face][0], kCubemapOrthoBases[face][1], kCubemapOrthoBases[face][2]);
        view *= translate;
        SetWorldToCameraMatrix(view);

        CullResults results;
        results.sceneCullParameters.cullFilter = cullFilter;
        results.sceneCullParameters.cullFilterUserData = userData;
        StandaloneCull(nullptr, std::string(), results);
        if (IsAlive(selfID))
            Render(results, passContext, nullptr, kRenderFlagStandalone | kRenderFlagSetRenderTarget);
        if (!IsAlive(selfID) || Object::IDToPointer(textureID) == nullptr)
        {
            SyncFenceCullResults(results);
            interrupted = true;
            break;
        }
        if (cubemap != nullptr)
            cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, false, false);
        else
        {
            RenderTexture::SetActive(cubeRT, 0, CubemapFace(face));
            device.IgnoreNextUnresolveOnCurrentRenderTarget();
            ImageFilters::Blit(temporary, cubeRT, ImageFilters::GetBlitCopyMaterial(), 0, false, CubemapFace(face),
                               Vector2f(1, 1), Vector2f(0, 0));
        }
        SyncFenceCullResults(results);
    }

    if (IsAlive(selfID))
    {
        ResetWorldToCameraMatrix();
        m_RenderingPath = oldRenderingPath;
        m_FieldOfView = oldFov;
        m_Aspect = oldAspect;
        m_ImplicitAspect = oldImplicitAspect;
        m_UseVRFieldOfView = oldUseVRFieldOfView;
        SetDirtyProjection();
        SetTargetTexture(oldTarget.Resolve());
    }
    RestoreRenderState(state, passContext);
    device.SetUserBackfaceMode(false);
    GetRenderBufferManager().ReleaseTempBuffer(temporary);
    if (interrupted)
    {
        if (begun)
            device.EndFrame();
        return false;
    }
    if (cubemap != nullptr)
    {
        cubemap->SetStoredColorSpaceNoDirtyNoApply(TextureColorSpace(1));
        cubemap->UpdateImageDataDontTouchMipmap();
    }
    if (begun)
        device.EndFrame();
    return true;
}
