#pragma once
// Video textures: engine textures whose pixels come from a live source instead of an asset.
// BaseVideoTexture keeps the size, an optional CPU copy of the frame and its upload, the play state,
// and the process-wide list through which every video texture is updated each frame, paused,
// stopped, suspended and resumed. BaseWebCamTexture adds what a camera texture is asked for (size,
// frame rate, device name). Main thread only.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include <cstdint>
#include <string>

class BaseVideoTexture : public Texture
{
    KORVO_DECLARE_OBJECT(BaseVideoTexture, Texture, 237)
public:
    BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    void MainThreadCleanup() override;
    // Enters the list of video textures (once).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int GetRuntimeMemorySize() const override { return m_VideoWidth * m_VideoHeight * 4; }

    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_VideoWidth; }
    int GetDataHeight() const override { return m_VideoHeight; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    // The CPU copy, blitted; false without one.
    bool ExtractImageImpl(ImageReference* image, int blitMode, bool scaled, int imageIndex) const override;

    // Sets the size (warning on a device without non-power-of-two textures); with CPU frames, a
    // copy of width × height opaque black pixels (one spare row ahead) uploaded as a new texture.
    virtual void InitVideoMemory(int width, int height);
    virtual void ReleaseVideoMemory();
    virtual uint32_t* GetImageBuffer() { return m_ImageBuffer; }
    // The CPU copy into the existing device texture.
    virtual void UploadTextureData();
    virtual void Update() = 0;
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual void Suspend() {}
    virtual void Resume() {}
    virtual int GetVideoRotationAngle() const { return 0; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    virtual TextureFormat GetBufferTextureFormat() const { return kTexFormatARGB32; }

    bool DidUpdateThisFrame() const { return m_DidUpdateThisFrame; }
    bool UsesImageBuffer() const { return m_UsesImageBuffer; }

    // Over the list, in its order.
    static void UpdateVideoTextures();
    static void PauseVideoTextures();
    static void StopVideoTextures();
    static void SuspendVideoTextures();
    static void ResumeVideoTextures();
    static size_t GetVideoTextureCount();

protected:
    void SetVideoTexelSize(int width, int height);
    // The device texture's sampling: 2D, bilinear, clamped, no mip maps.
    void SetVideoTextureParams(TextureColorSpace colorSpace);
    void CreateGfxTextureAndUploadData();
    void UploadGfxTextureBuffer(const uint32_t* buffer);

    uint32_t* m_ImageBuffer = nullptr;
    int m_VideoWidth = 16;
    int m_VideoHeight = 16;
    bool m_IsPlaying = false;
    bool m_DidUpdateThisFrame = false;
    bool m_UsesImageBuffer = true;

private:
    uint32_t* m_ImageAllocation = nullptr; // one row ahead of m_ImageBuffer
};

class BaseWebCamTexture : public BaseVideoTexture
{
public:
    BaseWebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}

    virtual bool IsRunning() const = 0;
    // The device name when set; else the first device's; else "no camera available.".
    std::string GetDevice() const;
    // The names of the devices, in the platform's order.
    virtual void GetDeviceNameList(std::vector<std::string>& names) const = 0;

    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    void SetDevice(const std::string& name) { m_DeviceName = name; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    float GetRequestedFPS() const { return m_RequestedFPS; }
    const std::string& GetDeviceName() const { return m_DeviceName; }

protected:
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0f;
    std::string m_DeviceName;
};
