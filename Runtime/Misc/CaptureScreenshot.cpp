#include "Runtime/Misc/CaptureScreenshot.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/File/ApplicationDataLocations.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoopServices.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Threads/Thread.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The queued request (main thread): a path means a screenshot is queued.
std::unique_ptr<std::string> gCaptureScreenshotPath;
int s_CaptureSuperSize = 0;
Thread gCaptureScreenshotThread;

struct SavedCameraData
{
    Camera* camera;
    Rectf viewport;
};
struct SavedTextureData
{
    int instanceID;
    float mipBias;
};

// The writer's job owns its path and picture.
struct WriteImageJob
{
    std::string path;
    std::unique_ptr<Image> image;
};

void* WriteImageAsyncThread(void* data)
{
    std::unique_ptr<WriteImageJob> job(static_cast<WriteImageJob*>(data));
    job->image->ReformatImage(job->image->GetWidth(), job->image->GetHeight(), kTexFormatRGB24, 0);
    if (!ConvertImageToPNGFile(*job->image, job->path.c_str()))
        ErrorString("Failed to store screen shot");
    return nullptr;
}

// A name must stay under the persistent data folder: not absolute, no ".." component.
bool IsNameInsideFolder(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// The picture is null when the buffer cannot be had (sizes are checked in 64 bits).
std::unique_ptr<Image> CreateRGBAImage(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX ||
        width * height > (int64_t(INT32_MAX) - 64) / 4)
        return nullptr;
    std::unique_ptr<Image> image(new Image(int(width), int(height), kTexFormatRGBA32));
    if (image->GetImageData() == nullptr)
        return nullptr;
    return image;
}

void CallIfSet(PlayerLoopCallbacks::Callback callback)
{
    if (callback)
        callback();
}

std::unique_ptr<Image> CaptureSuperSize(GfxDevice& device, const RectInt& rect, int s)
{
    std::unique_ptr<Image> result = CreateRGBAImage(int64_t(rect.width) * s, int64_t(rect.height) * s);
    std::unique_ptr<Image> tile = CreateRGBAImage(rect.width, rect.height);
    if (!result || !tile)
        return nullptr;

    const bool savedSRGBWrite = device.GetSRGBWrite();

    RenderManager& renderManager = GetRenderManager();
    std::vector<SavedCameraData> cameras;
    for (Camera* camera : renderManager.GetOnscreenCameras())
        cameras.push_back({camera, camera->GetNormalizedViewportRect()});

    dynamic_array<Object*> textureObjects;
    Object::FindObjectsOfType(Texture::GetClassIDStatic(), textureObjects, false);
    std::vector<SavedTextureData> textures;
    textures.reserve(textureObjects.size());
    int savedMinAniso = 0, savedMaxAniso = 0;
    TextureSettings::GetAnisoLimits(savedMinAniso, savedMaxAniso);
    TextureSettings::SetAnisoLimits(16, 16);
    const float biasChange = -1.0f - std::log2(float(s));
    for (Object* object : textureObjects)
    {
        Texture& texture = static_cast<Texture&>(*object);
        textures.push_back({texture.GetInstanceID(), texture.GetSettings().m_MipBias});
        if (texture.HasMipMap() && texture.GetDimension() == kTexDim2D)
            texture.GetSettings().m_MipBias += biasChange;
        texture.ApplySettings();
    }

    const int tileWidth = tile->GetWidth();
    const int tileHeight = tile->GetHeight();
    for (int ty = 0; ty < s; ++ty)
    {
        for (int tx = 0; tx < s; ++tx)
        {
            for (const SavedCameraData& saved : cameras)
            {
                if (!renderManager.HasCamera(saved.camera))
                    continue;
                Camera& camera = *saved.camera;
                camera.ResetProjectionMatrix();
                const Rectf cameraRect = camera.GetCameraRect(true);
                Matrix4x4f projection = camera.GetProjectionMatrix();
                const float dx = (float(tx) / float(s) - 0.5f) / (cameraRect.width / 2.0f);
                const float dy = (float(ty) / float(s) - 0.5f) / (cameraRect.height / 2.0f);
                if (!camera.GetOrthographic())
                {
                    projection.Get(0, 2) += dx;
                    projection.Get(1, 2) += dy;
                }
                else
                {
                    projection.Get(0, 3) -= dx;
                    projection.Get(1, 3) -= dy;
                }
                camera.SetProjectionMatrix(projection);
            }

            CallIfSet(gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera);
            CallIfSet(gPlayerLoopCallbacks.WillRenderCanvases);
            CallIfSet(gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry);
            GetPlayerLoopServices().RenderCameras(0);
            const bool srgbWrite = device.GetSRGBWrite();
            device.SetSRGBWrite(false);
            if (gPlayerLoopCallbacks.IMGUIRenderOverlays)
                gPlayerLoopCallbacks.IMGUIRenderOverlays(0);
            device.SetSRGBWrite(srgbWrite);
            if (gPlayerLoopCallbacks.CanvasManagerRenderOverlays)
                gPlayerLoopCallbacks.CanvasManagerRenderOverlays(0);

            device.CaptureScreenshot(rect.x, rect.y, rect.width, rect.height, tile->GetImageData());

            const uint32_t* source = reinterpret_cast<const uint32_t*>(tile->GetImageData());
            uint8_t* target = result->GetImageData();
            const size_t resultRowBytes = size_t(result->GetRowBytes());
            for (int r = 0; r < tileHeight; ++r)
            {
                uint8_t* row = target + size_t(r * s + ty) * resultRowBytes;
                for (int c = 0; c < tileWidth; ++c)
                    std::memcpy(row + (size_t(c) * s + tx) * 4, &source[size_t(r) * tileWidth + c], 4);
            }
        }
    }

    TextureSettings::SetAnisoLimits(savedMinAniso, savedMaxAniso);
    for (const SavedTextureData& saved : textures)
    {
        Texture* texture = dynamic_cast<Texture*>(Object::IDToPointer(saved.instanceID));
        if (texture == nullptr)
            continue;
        texture->GetSettings().m_MipBias = saved.mipBias;
        texture->ApplySettings();
    }
    for (const SavedCameraData& saved : cameras)
    {
        if (!renderManager.HasCamera(saved.camera))
            continue;
        saved.camera->SetNormalizedViewportRect(saved.viewport);
        saved.camera->ResetProjectionMatrix();
    }
    device.SetSRGBWrite(savedSRGBWrite);
    return result;
}
} // namespace

void QueueScreenshot(const std::string& name, int superSize)
{
    if (!IsNameInsideFolder(name))
    {
        ErrorString("Screen shot name '" + name + "' is refused: it must be a relative path inside the persistent data folder");
        return;
    }
    const std::string folder = GetPersistentDataPathApplicationSpecific();
    // Without the folder the joined path would name the file system's root.
    if (folder.empty())
    {
        ErrorString("Screen shot '" + name + "' cannot be stored: there is no persistent data folder");
        return;
    }
    gCaptureScreenshotPath.reset(new std::string(folder + "/" + name));
    s_CaptureSuperSize = superSize < 0 ? 0 : (superSize > 16 ? 16 : superSize);
}

bool IsScreenshotQueued() { return gCaptureScreenshotPath != nullptr; }

std::string GetQueuedScreenshotPath() { return gCaptureScreenshotPath ? *gCaptureScreenshotPath : std::string(); }
int GetQueuedScreenshotSuperSize() { return s_CaptureSuperSize; }

void UpdateCaptureScreenshot()
{
    if (!gCaptureScreenshotPath)
        return;
    std::unique_ptr<std::string> path = std::move(gCaptureScreenshotPath);
    GfxDevice* device = GetUncheckedGfxDevice();

    std::unique_ptr<Image> picture;
    if (device != nullptr)
    {
        const ScreenManager& screen = GetScreenManager();
        RectInt rect = RectfToRectInt(Rectf(0.0f, 0.0f, float(screen.GetWidth()), float(screen.GetHeight())));
        ApplyViewportOffsetIfNeeded(*device, rect);
        const int s = s_CaptureSuperSize;
        if (s < 2)
        {
            picture = CreateRGBAImage(rect.width, rect.height);
            if (picture && !device->CaptureScreenshot(rect.x, rect.y, rect.width, rect.height, picture->GetImageData()))
                picture.reset();
        }
        else
        {
            picture = CaptureSuperSize(*device, rect, s);
        }
    }

    if (!picture)
    {
        ErrorString("Failed to capture screen shot");
        return;
    }
    WriteImageJob* job = new WriteImageJob{*path, std::move(picture)};
    gCaptureScreenshotThread.WaitForExit();
    gCaptureScreenshotThread.Run(WriteImageAsyncThread, job);
}

void FinishAllCaptureScreenshot() { gCaptureScreenshotThread.WaitForExit(); }
