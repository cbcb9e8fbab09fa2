#pragma once
// The device's camera texture (class 158): opens a capture session of the shell for its device on
// the first Play, and shows each captured frame by binding the frame's native GPU texture to its
// texture ID; the CPU copy of a frame is made only on request. The device list names cameras that
// share a name "Name", "Name 1", "Name 2". Main thread only.

#include "Runtime/Video/BaseVideoTexture.h"

#include <string>
#include <vector>

// The record a texture shares with its capture session; every field zero at creation.
struct WebCamCaptureState
{
    void* controller;       // the capture controller (one reference, the texture's), or null
    intptr_t nativeTexture; // the newest frame's native texture
    TextureID textureID;    // the texture's device texture ID
    bool newFrame;          // a frame arrived since the last Update
    bool imageRead;         // the CPU copy holds the newest frame
};

// The shell's per-frame entry: the frame's native texture into the record and its texture ID.
void KorvoDidCaptureVideoFrame(intptr_t nativeTexture, void* userData);

// One device of the list: name and flags (bit 0: faces the user).
struct WebCamDeviceEntry
{
    std::string name;
    int flags;
    bool operator==(const WebCamDeviceEntry& other) const { return name == other.name; }
};

class WebCamTexture : public BaseWebCamTexture
{
    KORVO_DECLARE_OBJECT(WebCamTexture, BaseWebCamTexture, 158)
public:
    WebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~WebCamTexture() override;

    void Update() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    uint32_t* GetImageBuffer() override;
    int GetVideoRotationAngle() const override;
    bool IsVideoVerticallyMirrored() const override;
    TextureFormat GetBufferTextureFormat() const override { return kTexFormatBGRA32; }
    bool IsRunning() const override { return m_IsRunning; }
    void GetDeviceNameList(std::vector<std::string>& names) const override;

    virtual bool CaptureNextFrame(void*) { return false; }
    virtual void HandleCaptureRequests() {}

    // Empties the list, then appends each capture device in the platform's order.
    static void GetDeviceNames(std::vector<WebCamDeviceEntry>& list);
    // The device to open, or -1 (with the error).
    int GetDeviceIdFromDeviceList(const std::string& name) const;

    const WebCamCaptureState* GetCaptureState() const { return m_Capture; }

private:
    void Create();
    void ReleaseCapture();
    void FreeCPUCopy();

    bool m_IsRunning = false;
    WebCamCaptureState* m_Capture = nullptr;
    uint32_t* m_CPUCopy = nullptr; // the buffer GetImageBuffer made (m_ImageBuffer points at it)
};

void RegisterClass_WebCamTexture();

// Registered web-cam devices: named devices whose textures a factory makes (plug-in cameras).
typedef WebCamTexture* (*WebCamTextureFactory)();
void RegisterWebCamDevice(const std::string& name, int flags, WebCamTextureFactory factory);
bool IsWebCamDeviceRegistered(const std::string& name);
// The texture the entry of that name makes; null without one.
WebCamTexture* CreateWebCamTexture(const std::string& name);
// Appends each registered device whose name the list does not hold yet.
void GetRegisteredWebCamDevices(std::vector<WebCamDeviceEntry>& list);
void ClearRegisteredWebCamDevicesForTests();
