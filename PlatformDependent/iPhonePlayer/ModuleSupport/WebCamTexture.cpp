#include "PlatformDependent/iPhonePlayer/ModuleSupport/WebCamTexture.h"

#include "Classes/CameraCapture.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/MetalBackEnd.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
void DeviceCallback(void* userData, const char* name, int isFrontFacing)
{
    std::vector<WebCamDeviceEntry>& list = *static_cast<std::vector<WebCamDeviceEntry>*>(userData);
    const std::string own = name ? name : "";
    auto taken = [&list](const std::string& candidate) {
        for (const WebCamDeviceEntry& entry : list)
            if (entry.name == candidate)
                return true;
        return false;
    };
    std::string candidate = own;
    for (int counter = 1; taken(candidate); ++counter)
        candidate = own + " " + std::to_string(counter);
    list.push_back(WebCamDeviceEntry{candidate, isFrontFacing != 0 ? 1 : 0});
}

int TruncatedFPS(float fps)
{
    if (!std::isfinite(fps) || fps <= (float)std::numeric_limits<int>::min() || fps >= (float)std::numeric_limits<int>::max())
        return 0;
    return (int)fps;
}

bool IsMetal() { return KorvoSelectedRenderingAPI() == apiMetal; }
}

void KorvoDidCaptureVideoFrame(intptr_t nativeTexture, void* userData)
{
    WebCamCaptureState* record = static_cast<WebCamCaptureState*>(userData);
    if (!record)
        return;
    record->nativeTexture = nativeTexture;
    record->newFrame = true;
    record->imageRead = false;
    if (IsGfxDevice())
        GetGfxDevice().RegisterNativeTexture(record->textureID, nativeTexture, kTexDim2D);
}

Object* WebCamTexture::PRODUCE(MemLabelIdentifier label, ObjectCreationMode mode)
{
    void* memory = ObjectMemoryAllocate(sizeof(WebCamTexture), label, alignof(WebCamTexture));
    return memory ? new (memory) WebCamTexture(label, mode) : nullptr;
}

// Registered under Texture: the video bases are not classes of the registry.
void WebCamTexture::RegisterClass()
{
    if (Object::ClassIDToRTTI(Texture::GetClassIDStatic()) == nullptr)
        Texture::RegisterClass();
    Object::RegisterClass(kClassID, Texture::GetClassIDStatic(), "WebCamTexture", sizeof(WebCamTexture),
                          &WebCamTexture::PRODUCE, false);
    KorvoSetCaptureFrameCallback(&KorvoDidCaptureVideoFrame);
}

void RegisterClass_WebCamTexture()
{
    RegisterInitializeClassCallback(WebCamTexture::kClassID, &WebCamTexture::RegisterClass, nullptr, nullptr, nullptr);
}

WebCamTexture::WebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode) : BaseWebCamTexture(label, mode) {}

WebCamTexture::~WebCamTexture()
{
    ReleaseCapture();
    FreeCPUCopy();
}

void WebCamTexture::ReleaseCapture()
{
    if (!m_Capture)
        return;
    KorvoStopCameraCapture(m_Capture->controller);
    delete m_Capture;
    m_Capture = nullptr;
}

void WebCamTexture::FreeCPUCopy()
{
    if (m_CPUCopy)
        KORVO_FREE(kMemTexture, m_CPUCopy);
    m_CPUCopy = nullptr;
    m_ImageBuffer = nullptr;
}

void WebCamTexture::GetDeviceNames(std::vector<WebCamDeviceEntry>& list)
{
    list.clear();
    KorvoEnumVideoCaptureDevices(&list, &DeviceCallback);
}

void WebCamTexture::GetDeviceNameList(std::vector<std::string>& names) const
{
    std::vector<WebCamDeviceEntry> list;
    GetDeviceNames(list);
    names.clear();
    for (const WebCamDeviceEntry& entry : list)
        names.push_back(entry.name);
}

int WebCamTexture::GetDeviceIdFromDeviceList(const std::string& name) const
{
    std::vector<WebCamDeviceEntry> list;
    GetDeviceNames(list);
    if (!name.empty())
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name)
                return (int)i;
        ErrorString("Cannot find webcam device " + name + ".");
        return -1;
    }
    if (!list.empty())
        return 0;
    ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by other "
                "applications (like Skype).");
    return -1;
}

void WebCamTexture::Create()
{
    m_UsesImageBuffer = false;
    const int index = GetDeviceIdFromDeviceList(m_DeviceName);
    if (index != -1)
    {
        ReleaseCapture();
        m_Capture = new WebCamCaptureState{};
        void* controller =
            KorvoInitCameraCapture(index, m_RequestedWidth, m_RequestedHeight, TruncatedFPS(m_RequestedFPS), m_Capture);
        m_Capture->controller = controller;
        m_Capture->textureID = m_TexID;
        m_IsRunning = controller != nullptr;
        if (!controller)
            Stop();
    }
    // Metal: the ID is a valid 2D texture (the back end's placeholder) before the first frame arrives.
    if (m_IsRunning && IsMetal())
        Metal_RegisterDummyTexture2D(m_TexID);
}

void WebCamTexture::Play()
{
    if (!m_IsRunning)
        Create();
    if (m_IsRunning)
        KorvoStartCameraCapture(m_Capture->controller);
    m_IsPlaying = true;
}

void WebCamTexture::Pause()
{
    if (m_IsRunning)
        KorvoPauseCameraCapture(m_Capture->controller);
    m_IsPlaying = false;
}

void WebCamTexture::Stop()
{
    if (m_IsRunning)
    {
        ReleaseCapture();
        m_IsRunning = false;
        FreeCPUCopy();
    }
    m_IsPlaying = false;
}

void WebCamTexture::Update()
{
    if (!m_IsRunning || !m_Capture || !m_Capture->newFrame)
        return;
    int width = 0, height = 0;
    KorvoCameraCaptureExtents(m_Capture->controller, &width, &height);
    if (width != m_VideoWidth || height != m_VideoHeight)
    {
        FreeCPUCopy();
        m_VideoWidth = width;
        m_VideoHeight = height;
        if (width == 0 || height == 0)
            m_TexelSizeX = m_TexelSizeY = 1.0f;
        else
            SetVideoTexelSize(width, height);
    }
    if (!IsMetal() && IsGfxDevice())
    {
        const GfxTextureParam param{0, 0, m_TexID};
        GetGfxDevice().SetTextures(kShaderFragment, 1, &param);
        SetVideoTextureParams(0);
    }
    m_DidUpdateThisFrame = true;
    m_Capture->newFrame = false;
}

uint32_t* WebCamTexture::GetImageBuffer()
{
    if (!m_Capture || m_Capture->imageRead)
        return m_ImageBuffer;
    int width = 0, height = 0;
    KorvoCameraCaptureExtents(m_Capture->controller, &width, &height);
    if (width == m_VideoWidth && height == m_VideoHeight && width > 0 && height > 0)
    {
        if (!m_CPUCopy)
        {
            m_CPUCopy = static_cast<uint32_t*>(malloc_internal((size_t)width * (size_t)height * 4, 16, kMemTexture,
                                                                kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
            m_ImageBuffer = m_CPUCopy;
        }
        if (m_CPUCopy)
        {
            KorvoCameraCaptureReadToMemory(m_Capture->controller, m_CPUCopy, width, height);
            m_Capture->imageRead = true;
        }
    }
    return m_ImageBuffer;
}

int WebCamTexture::GetVideoRotationAngle() const
{
    if (!m_Capture)
    {
        ErrorStringObjectID("Accesing WebCamTexture.videoRotationAngle before it is fully inited. Returning 0",
                            GetInstanceID());
        return 0;
    }
    return KorvoCameraCaptureVideoRotationDeg(m_Capture->controller);
}

bool WebCamTexture::IsVideoVerticallyMirrored() const
{
    if (!m_Capture)
    {
        ErrorStringObjectID("Accesing WebCamTexture.videoVerticallyMirrored before it is fully inited. Returning false",
                            GetInstanceID());
        return false;
    }
    return m_Capture->controller && KorvoCameraCaptureVerticallyMirrored(m_Capture->controller) != 0;
}

// [SECTION] Registered devices
namespace
{
struct RegisteredWebCamDevice
{
    std::string name;
    int flags;
    WebCamTextureFactory factory;
};

std::vector<RegisteredWebCamDevice>& RegisteredDevices()
{
    static std::vector<RegisteredWebCamDevice> s_Devices;
    return s_Devices;
}

const RegisteredWebCamDevice* FindRegistered(const std::string& name)
{
    for (const RegisteredWebCamDevice& device : RegisteredDevices())
        if (device.name == name)
            return &device;
    return nullptr;
}
}

void RegisterWebCamDevice(const std::string& name, int flags, WebCamTextureFactory factory)
{
    RegisteredDevices().push_back(RegisteredWebCamDevice{name, flags, factory});
}

bool IsWebCamDeviceRegistered(const std::string& name) { return FindRegistered(name) != nullptr; }

WebCamTexture* CreateWebCamTexture(const std::string& name)
{
    const RegisteredWebCamDevice* device = FindRegistered(name);
    return device && device->factory ? device->factory() : nullptr;
}

void GetRegisteredWebCamDevices(std::vector<WebCamDeviceEntry>& list)
{
    for (const RegisteredWebCamDevice& device : RegisteredDevices())
        if (std::find(list.begin(), list.end(), WebCamDeviceEntry{device.name, 0}) == list.end())
            list.push_back(WebCamDeviceEntry{device.name, device.flags});
}

void ClearRegisteredWebCamDevicesForTests() { RegisteredDevices().clear(); }
