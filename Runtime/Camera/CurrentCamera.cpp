#include "Runtime/Camera/CurrentCamera.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureCameraHooks.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"

namespace
{
Camera* s_CurrentCamera = nullptr;

// [SECTION] What grab passes see of the current camera
unsigned RoundToUnsigned(float v)
{
    const float r = v + 0.5f;
    if (!(r >= 0.0f))
        return 0;
    if (r >= 4294967040.0f)
        return 0xFFFFFF00u;
    return unsigned(r);
}

bool GrabSize(unsigned& width, unsigned& height)
{
    const Camera* camera = s_CurrentCamera;
    if (!camera)
        return false;
    if (RenderTexture* active = RenderTexture::GetActive(0))
    {
        width = unsigned(active->GetWidth());
        height = unsigned(active->GetHeight());
    }
    else
    {
        const Rectf rect = camera->GetCameraRect(true);
        width = RoundToUnsigned(rect.width);
        height = RoundToUnsigned(rect.height);
    }
    return true;
}

RenderTexture* TakeGrabTexture(unsigned width, unsigned height)
{
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(
        int(width), int(height), kDepthFormat24, s_CurrentCamera->GetUsingHDR() ? 9 : 7, 0, 0, 1);
    if (texture)
        texture->SetName("GrabPass Temp");
    return texture;
}

void ReleaseGrabTexture(RenderTexture* texture) { GetRenderBufferManager().ReleaseTempBuffer(texture); }

void ReleaseGrabFrameTextures(const Vistrel::GrabPassState& state)
{
    RenderBufferManager& manager = GetRenderBufferManager();
    if (state.unnamedTexture)
        manager.ReleaseTempBuffer(state.unnamedTexture);
    for (const Vistrel::GrabPassState::NamedTexture& entry : state.namedTextures)
        if (entry.texture)
            manager.ReleaseTempBuffer(entry.texture);
}

void CaptureGrab(RenderTexture* texture)
{
    RectInt rect = RectfToRectInt(s_CurrentCamera->GetRenderRectangle());
    ApplyViewportOffsetIfNeeded(GetGfxDevice(), rect);
    texture->GrabPixels(rect.x, rect.y, rect.width, rect.height);
    texture->CorrectVerticalTexelSize(false);
}

void PublishGrab(RenderTexture* texture, const Vistrel::FastPropertyName& name, ShaderPassContext& context)
{
    texture->SetFilterMode(1);
    texture->SetGlobalProperty(name, context);
}

// [SECTION] What render textures and the temporary buffers see of it
bool CurrentViewport(RectInt& viewport)
{
    if (!s_CurrentCamera)
        return false;
    viewport = s_CurrentCamera->GetScreenViewportRectInt();
    return true;
}

bool CurrentRect(RectInt& rect)
{
    if (!s_CurrentCamera)
        return false;
    rect = RectfToRectInt(s_CurrentCamera->GetCameraRect(false));
    return true;
}

// Linking the current camera gives grab passes, render textures and the temporary buffers their
// camera (pointer stores, no construction).
struct CurrentCameraHooksInstaller
{
    CurrentCameraHooksInstaller()
    {
        Vistrel::GrabPassServices& services = Vistrel::GetGrabPassServices();
        services.grabSize = &GrabSize;
        services.takeTexture = &TakeGrabTexture;
        services.releaseTexture = &ReleaseGrabTexture;
        services.releaseFrameTextures = &ReleaseGrabFrameTextures;
        services.capture = &CaptureGrab;
        services.publish = &PublishGrab;
        RenderTextureCameraHooks& hooks = GetRenderTextureCameraHooks();
        hooks.currentCameraViewport = &CurrentViewport;
        hooks.currentCameraRect = &CurrentRect;
    }
} s_CurrentCameraHooksInstaller;
} // namespace

Camera* GetCurrentCamera() { return s_CurrentCamera; }
void SetCurrentCamera(Camera* camera) { s_CurrentCamera = camera; }
