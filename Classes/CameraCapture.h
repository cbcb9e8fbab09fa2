#pragma once
// Camera capture in the shell: CameraCaptureController runs one capture session for one camera,
// picks its preset and frame-rate range, and receives each frame on the main queue; CMVideoSampling
// turns a frame into a GPU texture through the texture cache; the C entries are how the web-camera
// texture enumerates cameras and opens, starts, pauses, stops and reads a capture (the controller
// crosses them as an opaque pointer). Each frame is handed to the engine's frame entry
// (KorvoSetCaptureFrameCallback, KorvoDidCaptureVideoFrame) with the owner's record. Main thread.

#include "Platform/AVFoundation/Capture.h"
#include "Platform/Foundation/RefCounted.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The frame-to-texture state, embedded by value in its owner.
struct CMVideoSampling
{
    void* cvTextureCache;        // owned; null when the cache could not be made
    void* cvTextureCacheTexture; // owned; the texture of the newest frame
    void* cvImageBuffer;         // retained; the pixel buffer of the newest frame
};

void CMVideoSampling_Initialize(CMVideoSampling* sampling);
void CMVideoSampling_Uninitialize(CMVideoSampling* sampling);
// The native handle of a new texture of the frame (0 when none could be made); the frame's size.
intptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, CMSampleBuffer* sampleBuffer, size_t* outWidth,
                                      size_t* outHeight);
intptr_t CMVideoSampling_LastSampledTexture(CMVideoSampling* sampling);

class CameraCaptureController : public RefCounted
{
public:
    CameraCaptureController();

    bool initCapture(AVCaptureDevice* device, int width, int height, float fps);
    void captureOutput(CMSampleBuffer* sampleBuffer);
    void start();
    void pause();
    void stop();
    // The preset of the table row nearest the width (ties: the smaller), among those the session
    // accepts; "Cannot pick capture preset" and the high preset when none is.
    std::string pickPresetFromWidth(int width, int height);
    // The first of the active format's ranges nearest fps; false without one.
    bool pickFrameRateRange(float fps, AVFrameRateRange& range);

    AVCaptureDevice* captureDevice() const { return _captureDevice; }
    AVCaptureSession* captureSession() const { return _captureSession; }
    AVCaptureDeviceInput* captureInput() const { return _captureInput; }
    AVCaptureVideoDataOutput* captureOutputObject() const { return _captureOutput; }
    void setCaptureDevice(AVCaptureDevice* device) { Assign(_captureDevice, device); }
    void setCaptureSession(AVCaptureSession* session) { Assign(_captureSession, session); }
    void setCaptureInput(AVCaptureDeviceInput* input) { Assign(_captureInput, input); }
    void setCaptureOutput(AVCaptureVideoDataOutput* output) { Assign(_captureOutput, output); }

    CMVideoSampling _cmVideoSampling{};
    void* _userData = nullptr;
    unsigned _width = 0;
    unsigned _height = 0;

private:
    // What every queued frame checks: cleared when the controller stops or goes, so a frame queued
    // before never reaches a freed owner.
    struct FrameToken
    {
        CameraCaptureController* controller;
    };

    ~CameraCaptureController() override;
    template <class T> static void Assign(T*& field, T* value)
    {
        RetainObject(value);
        ReleaseObject(field);
        field = value;
    }
    void InvalidateFrames();

    AVCaptureDevice* _captureDevice = nullptr;
    AVCaptureSession* _captureSession = nullptr;
    AVCaptureDeviceInput* _captureInput = nullptr;
    AVCaptureVideoDataOutput* _captureOutput = nullptr;
    std::shared_ptr<FrameToken> m_FrameToken;
};

// The engine's entry for each frame (native texture, the owner's record); null: frames are dropped.
typedef void (*KorvoCaptureFrameCallback)(intptr_t nativeTexture, void* userData);
void KorvoSetCaptureFrameCallback(KorvoCaptureFrameCallback callback);
// The interface orientation for the rotation (1-4; null: portrait).
void KorvoSetCaptureOrientationSource(int (*currentOrientation)());

// [SECTION] C entries
typedef void (*KorvoCaptureDeviceCallback)(void* userData, const char* name, int isFrontFacing);
void KorvoEnumVideoCaptureDevices(void* userData, KorvoCaptureDeviceCallback callback);
// A controller (the caller's reference) configured but not running, or null.
void* KorvoInitCameraCapture(int deviceIndex, int width, int height, int fps, void* userData);
void KorvoStartCameraCapture(void* controller);
void KorvoPauseCameraCapture(void* controller);
// Stops and gives up the caller's reference; null does nothing.
void KorvoStopCameraCapture(void* controller);
void KorvoCameraCaptureExtents(void* controller, int* width, int* height);
// width × 4 bytes per row, bottom row first (BGRA); nothing when the size is not the frame's.
void KorvoCameraCaptureReadToMemory(void* controller, void* destination, int width, int height);
int KorvoCameraCaptureVideoRotationDeg(void* controller);
int KorvoCameraCaptureVerticallyMirrored(void* controller);
