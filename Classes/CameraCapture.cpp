#include "Classes/CameraCapture.h"

#include "Classes/Korvo/KorvoDisplaySurface.h"
#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/EAGL/EAGL.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/iPhoneUserAuthorization.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogAssert.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
KorvoCaptureFrameCallback s_FrameCallback = nullptr;
int (*s_CurrentOrientation)() = nullptr;

CVPixelBuffer* PixelBufferOf(void* handle) { return handle ? dynamic_cast<CVPixelBuffer*>(static_cast<RefCounted*>(handle)) : nullptr; }

struct PresetRow
{
    const char* preset;
    int width;
};

const PresetRow* PresetTable()
{
    static const PresetRow s_Table[4] = {{AVCaptureSessionPreset352x288, 352},
                                         {AVCaptureSessionPreset640x480, 640},
                                         {AVCaptureSessionPreset1280x720, 1280},
                                         {AVCaptureSessionPreset1920x1080, 1920}};
    return s_Table;
}

bool IsGLES() { return KorvoSelectedRenderingAPI() == apiOpenGLES2 || KorvoSelectedRenderingAPI() == apiOpenGLES3; }

// With a render thread the device's OpenGL ES context is current there alone: for the GL work of a
// frame's texture the client hands the real device, and its context, to this thread and takes it
// back afterwards. Without one the caller's context is used as it is.
class CaptureContextScope
{
public:
    CaptureContextScope() : m_Device(IsGLES() && KorvoHasRenderThread() ? &GetGfxDevice() : nullptr)
    {
        if (m_Device)
            m_Device->AcquireThreadOwnership();
    }
    ~CaptureContextScope()
    {
        if (m_Device)
            m_Device->ReleaseThreadOwnership();
    }
    CaptureContextScope(const CaptureContextScope&) = delete;
    CaptureContextScope& operator=(const CaptureContextScope&) = delete;

private:
    GfxDevice* m_Device;
};
}

void KorvoSetCaptureFrameCallback(KorvoCaptureFrameCallback callback) { s_FrameCallback = callback; }
void KorvoSetCaptureOrientationSource(int (*currentOrientation)()) { s_CurrentOrientation = currentOrientation; }

// [SECTION] CMVideoSampling
void CMVideoSampling_Initialize(CMVideoSampling* sampling)
{
    sampling->cvTextureCache = sampling->cvTextureCacheTexture = sampling->cvImageBuffer = nullptr;
    sampling->cvTextureCache = CreateCVTextureCache();
}

void CMVideoSampling_Uninitialize(CMVideoSampling* sampling)
{
    CaptureContextScope context;
    ReleaseCVObject(sampling->cvImageBuffer);
    sampling->cvImageBuffer = nullptr;
    ReleaseCVObject(sampling->cvTextureCacheTexture);
    sampling->cvTextureCacheTexture = nullptr;
    ReleaseCVObject(sampling->cvTextureCache);
    sampling->cvTextureCache = nullptr;
}

intptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, CMSampleBuffer* sampleBuffer, size_t* outWidth,
                                      size_t* outHeight)
{
    ReleaseCVObject(sampling->cvImageBuffer);
    CVPixelBuffer* pixels = sampleBuffer ? RetainObject(sampleBuffer->imageBuffer()) : nullptr;
    sampling->cvImageBuffer = pixels ? static_cast<RefCounted*>(pixels) : nullptr;
    const size_t width = pixels ? pixels->width() : 0, height = pixels ? pixels->height() : 0;
    if (outWidth)
        *outWidth = width;
    if (outHeight)
        *outHeight = height;

    CaptureContextScope context;
    if (sampling->cvTextureCacheTexture)
    {
        ReleaseCVObject(sampling->cvTextureCacheTexture);
        sampling->cvTextureCacheTexture = nullptr;
        FlushCVTextureCache(sampling->cvTextureCache);
    }
    if (!pixels)
        return 0;
    sampling->cvTextureCacheTexture =
        CreateTextureFromCVTextureCache(sampling->cvTextureCache, sampling->cvImageBuffer, (unsigned)width, (unsigned)height);
    const intptr_t handle = sampling->cvTextureCacheTexture ? (intptr_t)GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture) : 0;

    if (handle && IsGLES() && KorvoGetCurrentContextEAGL())
    {
        GLint previous = 0;
        GLESCHK(glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous));
        GLESCHK(glBindTexture(GL_TEXTURE_2D, (GLuint)handle));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        GLESCHK(glBindTexture(GL_TEXTURE_2D, (GLuint)previous));
    }
    return handle;
}

intptr_t CMVideoSampling_LastSampledTexture(CMVideoSampling* sampling)
{
    return sampling->cvTextureCacheTexture ? (intptr_t)GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture) : 0;
}

// [SECTION] CameraCaptureController
CameraCaptureController::CameraCaptureController() : m_FrameToken(std::make_shared<FrameToken>(FrameToken{this})) {}

CameraCaptureController::~CameraCaptureController()
{
    InvalidateFrames();
    if (_captureSession)
        _captureSession->stopRunning();
    setCaptureDevice(nullptr);
    setCaptureSession(nullptr);
    setCaptureInput(nullptr);
    setCaptureOutput(nullptr);
    CMVideoSampling_Uninitialize(&_cmVideoSampling);
}

void CameraCaptureController::InvalidateFrames()
{
    if (m_FrameToken)
        m_FrameToken->controller = nullptr;
}

bool CameraCaptureController::initCapture(AVCaptureDevice* device, int width, int height, float fps)
{
    if (KorvoGetAVCapturePermission(1) == 2)
        return false;

    setCaptureDevice(device);
    AVCaptureDeviceInput* input = AVCaptureDeviceInput::deviceInputWithDevice(device);
    setCaptureInput(input);
    ReleaseObject(input);
    AVCaptureVideoDataOutput* output = AVCaptureVideoDataOutput::Create();
    setCaptureOutput(output);
    ReleaseObject(output);
    if (!_captureOutput || !_captureInput)
        return false;

    _captureOutput->setAlwaysDiscardsLateVideoFrames(true);
    if (device->lockForConfiguration())
    {
        AVFrameRateRange range;
        if (pickFrameRateRange(fps, range))
        {
            if (device->answersActiveVideoFrameDurations())
            {
                device->setActiveVideoMinFrameDuration(range.minFrameDuration);
                device->setActiveVideoMaxFrameDuration(range.maxFrameDuration);
            }
        }
        else
        {
            const int rate = std::isfinite(fps) && fps >= 1.0f && fps < 2147483647.0f ? (int)fps : 0;
            _captureOutput->setMinFrameDuration(CMTimeMake(1, rate));
        }
        device->unlockForConfiguration();
    }

    // Frames reach this controller on the main queue only while its token is valid.
    std::shared_ptr<FrameToken> token = m_FrameToken;
    _captureOutput->setSampleBufferDelegate([token](CMSampleBuffer* sampleBuffer) {
        if (CameraCaptureController* controller = token->controller)
            controller->captureOutput(sampleBuffer);
    });
    _captureOutput->setPixelFormat(kCVPixelFormatType_32BGRA);

    AVCaptureSession* session = new AVCaptureSession();
    setCaptureSession(session);
    session->Release();
    _captureSession->addInput(_captureInput);
    _captureSession->addOutput(_captureOutput);
    _captureSession->setSessionPreset(pickPresetFromWidth(width, height));

    CMVideoSampling_Initialize(&_cmVideoSampling);
    _width = _height = 0;
    return true;
}

void CameraCaptureController::captureOutput(CMSampleBuffer* sampleBuffer)
{
    size_t width = 0, height = 0;
    const intptr_t texture = CMVideoSampling_SampleBuffer(&_cmVideoSampling, sampleBuffer, &width, &height);
    _width = (unsigned)width;
    _height = (unsigned)height;
    if (s_FrameCallback)
        s_FrameCallback(texture, _userData);
}

void CameraCaptureController::start()
{
    if (_captureSession)
        _captureSession->startRunning();
}

void CameraCaptureController::pause()
{
    if (_captureSession)
        _captureSession->stopRunning();
}

void CameraCaptureController::stop()
{
    InvalidateFrames();
    if (_captureSession)
    {
        _captureSession->stopRunning();
        _captureSession->removeInput(_captureInput);
        _captureSession->removeOutput(_captureOutput);
    }
    setCaptureOutput(nullptr);
    setCaptureInput(nullptr);
    setCaptureSession(nullptr);
    setCaptureDevice(nullptr);
    CMVideoSampling_Uninitialize(&_cmVideoSampling);
}

std::string CameraCaptureController::pickPresetFromWidth(int width, int)
{
    const PresetRow* best = nullptr;
    int bestWidth = -10000;
    for (int i = 0; i < 4; ++i)
    {
        const PresetRow& row = PresetTable()[i];
        // 64-bit: no request width overflows the distance.
        if (std::llabs((long long)width - row.width) < std::llabs((long long)width - bestWidth) &&
            _captureSession && _captureSession->canSetSessionPreset(row.preset))
        {
            best = &row;
            bestWidth = row.width;
        }
    }
    if (!best)
    {
        printf_console("Cannot pick capture preset\n");
        return AVCaptureSessionPresetHigh;
    }
    return best->preset;
}

bool CameraCaptureController::pickFrameRateRange(float fps, AVFrameRateRange& range)
{
    if (!_captureDevice || !_captureDevice->answersActiveFormat())
        return false;
    const std::vector<AVFrameRateRange>& ranges = _captureDevice->videoSupportedFrameRateRanges();
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    for (const AVFrameRateRange& candidate : ranges)
    {
        const float maxRate = (float)candidate.maxFrameRate, minRate = (float)candidate.minFrameRate;
        const float clamped = fps > maxRate ? maxRate : fps <= minRate ? minRate : fps;
        const float distance = std::fabs(fps - clamped);
        if (distance < best)
        {
            best = distance;
            range = candidate;
            found = true;
        }
    }
    if (ranges.empty())
        printf_console("Cannot pick frame rate range\n");
    return found;
}

// [SECTION] C entries
namespace
{
CameraCaptureController* Controller(void* handle) { return static_cast<CameraCaptureController*>(handle); }
}

void KorvoEnumVideoCaptureDevices(void* userData, KorvoCaptureDeviceCallback callback)
{
    for (AVCaptureDevice* device : AVCaptureDevice::devicesWithMediaType())
        callback(userData, device->localizedName().c_str(), device->position() == AVCaptureDevicePositionFront ? 1 : 0);
}

void* KorvoInitCameraCapture(int deviceIndex, int width, int height, int fps, void* userData)
{
    const std::vector<AVCaptureDevice*> devices = AVCaptureDevice::devicesWithMediaType();
    if (deviceIndex < 0 || (size_t)deviceIndex >= devices.size())
        return nullptr;
    CameraCaptureController* controller = new CameraCaptureController();
    if (!controller->initCapture(devices[(size_t)deviceIndex], width, height, (float)fps))
    {
        controller->Release();
        return nullptr;
    }
    controller->_userData = userData;
    return controller;
}

void KorvoStartCameraCapture(void* controller)
{
    if (controller)
        Controller(controller)->start();
}

void KorvoPauseCameraCapture(void* controller)
{
    if (controller)
        Controller(controller)->pause();
}

void KorvoStopCameraCapture(void* controller)
{
    if (!controller)
        return;
    Controller(controller)->stop();
    Controller(controller)->Release();
}

void KorvoCameraCaptureExtents(void* controller, int* width, int* height)
{
    CameraCaptureController* c = Controller(controller);
    if (width)
        *width = c ? (int)c->_width : 0;
    if (height)
        *height = c ? (int)c->_height : 0;
}

void KorvoCameraCaptureReadToMemory(void* controller, void* destination, int width, int height)
{
    CameraCaptureController* c = Controller(controller);
    CVPixelBuffer* pixels = c ? PixelBufferOf(c->_cmVideoSampling.cvImageBuffer) : nullptr;
    if (!pixels || !destination || width <= 0 || height <= 0 || (unsigned)width != pixels->width() ||
        (unsigned)height != pixels->height())
        return;
    const size_t rowBytes = (size_t)width * 4;
    pixels->LockBaseAddress(true);
    const uint8_t* source = pixels->baseAddress();
    uint8_t* target = static_cast<uint8_t*>(destination);
    for (int i = 0; i < height; ++i)
        memcpy(target + (size_t)i * rowBytes, source + (size_t)(height - 1 - i) * pixels->bytesPerRow(), rowBytes);
    pixels->UnlockBaseAddress(true);
}

int KorvoCameraCaptureVideoRotationDeg(void* controller)
{
    CameraCaptureController* c = Controller(controller);
    const bool front = c && c->captureDevice() && c->captureDevice()->position() == AVCaptureDevicePositionFront;
    const int orientation = s_CurrentOrientation ? s_CurrentOrientation() : 1;
    switch (orientation)
    {
    case 2: return 270;
    case 3: return front ? 180 : 0;
    case 4: return front ? 0 : 180;
    default: return 90; // portrait, and orientations the shell does not report
    }
}

int KorvoCameraCaptureVerticallyMirrored(void* controller)
{
    CameraCaptureController* c = Controller(controller);
    return c && IsCVTextureFlipped(c->_cmVideoSampling.cvTextureCacheTexture) ? 1 : 0;
}
