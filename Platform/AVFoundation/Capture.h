#pragma once
// Camera capture, a layer of our own. Linux has no camera here: the devices are synthetic, named
// and placed by the device profile or by tests, each with its session presets, the frame-rate
// ranges of its active format and whether it can be locked for configuration. A running session
// with a video data output makes one frame per turn of the main queue: a BGRA pixel buffer with
// padded rows holding a moving test pattern whose every pixel carries the frame number (blue: bits
// 0-7, green: bits 8-15; red moves with x + y + frame), queued on the main queue as a sample
// buffer for the output's delegate. The shell turns the main queue once per frame
// (AVFoundationRunMainQueue). Objects are reference counted (RefCounted); main thread only.

#include "Platform/AVFoundation/CoreMedia.h"
#include "Platform/CoreVideo/CoreVideo.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

extern const char* const AVCaptureSessionPreset352x288;
extern const char* const AVCaptureSessionPreset640x480;
extern const char* const AVCaptureSessionPreset1280x720;
extern const char* const AVCaptureSessionPreset1920x1080;
extern const char* const AVCaptureSessionPresetHigh;

enum AVCaptureDevicePosition : int
{
    AVCaptureDevicePositionUnspecified = 0,
    AVCaptureDevicePositionBack = 1,
    AVCaptureDevicePositionFront = 2,
};

struct AVFrameRateRange
{
    double minFrameRate;
    double maxFrameRate;
    CMTime minFrameDuration; // 1 / maxFrameRate
    CMTime maxFrameDuration; // 1 / minFrameRate
};
AVFrameRateRange AVMakeFrameRateRange(double minFrameRate, double maxFrameRate);

// What a synthetic device is made of.
struct AVCaptureDeviceDescription
{
    std::string name;
    AVCaptureDevicePosition position = AVCaptureDevicePositionBack;
    // The presets a session with this camera accepts.
    std::vector<std::string> presets = {AVCaptureSessionPreset352x288, AVCaptureSessionPreset640x480,
                                        AVCaptureSessionPreset1280x720, AVCaptureSessionPreset1920x1080,
                                        AVCaptureSessionPresetHigh};
    std::vector<AVFrameRateRange> frameRateRanges = {AVMakeFrameRateRange(2, 30)};
    bool hasActiveFormat = true;         // false: the device does not answer activeFormat
    bool canLock = true;                 // lockForConfiguration succeeds
    bool answersFrameDurations = true;   // answers activeVideoMin/MaxFrameDuration
    bool inputFails = false;             // deviceInputWithDevice gives nil
    unsigned rowAlignment = 64;          // of the frames' rows
    // When not empty, frame n has size frameSizes[n % count] instead of the preset's (0 × 0: a
    // frame without pixels).
    std::vector<std::pair<unsigned, unsigned>> frameSizes;
};

class AVCaptureDevice : public RefCounted
{
public:
    // The video devices, in the platform's order (borrowed; valid until the device list changes).
    static std::vector<AVCaptureDevice*> devicesWithMediaType();

    const std::string& localizedName() const { return m_Description.name; }
    AVCaptureDevicePosition position() const { return m_Description.position; }
    const AVCaptureDeviceDescription& description() const { return m_Description; }

    bool answersActiveFormat() const { return m_Description.hasActiveFormat; }
    // The frame-rate ranges of the active format.
    const std::vector<AVFrameRateRange>& videoSupportedFrameRateRanges() const { return m_Description.frameRateRanges; }

    bool lockForConfiguration();
    void unlockForConfiguration();
    bool isLockedForConfiguration() const { return m_Locked; }
    bool answersActiveVideoFrameDurations() const { return m_Description.answersFrameDurations; }
    // Set only while locked.
    void setActiveVideoMinFrameDuration(CMTime duration);
    void setActiveVideoMaxFrameDuration(CMTime duration);
    CMTime activeVideoMinFrameDuration() const { return m_MinFrameDuration; }
    CMTime activeVideoMaxFrameDuration() const { return m_MaxFrameDuration; }

    bool supportsPreset(const std::string& preset) const;
    static int LiveCount();

private:
    friend void AddAVCaptureDeviceForTests(const AVCaptureDeviceDescription& description);
    explicit AVCaptureDevice(const AVCaptureDeviceDescription& description);
    ~AVCaptureDevice() override;
    AVCaptureDeviceDescription m_Description;
    bool m_Locked = false;
    CMTime m_MinFrameDuration = kCMTimeInvalid;
    CMTime m_MaxFrameDuration = kCMTimeInvalid;
};

class AVCaptureDeviceInput : public RefCounted
{
public:
    // A new input (the caller's reference), or null when the device gives none.
    static AVCaptureDeviceInput* deviceInputWithDevice(AVCaptureDevice* device);
    AVCaptureDevice* device() const { return m_Device; }

private:
    explicit AVCaptureDeviceInput(AVCaptureDevice* device);
    ~AVCaptureDeviceInput() override;
    AVCaptureDevice* m_Device; // retained
};

class AVCaptureVideoDataOutput : public RefCounted
{
public:
    // Called on the main queue with each frame (the sample buffer is valid for the call).
    using SampleBufferDelegate = std::function<void(CMSampleBuffer* sampleBuffer)>;

    // A new output (the caller's reference), or null while creation is made to fail.
    static AVCaptureVideoDataOutput* Create();

    void setAlwaysDiscardsLateVideoFrames(bool discard) { m_DiscardsLate = discard; }
    bool alwaysDiscardsLateVideoFrames() const { return m_DiscardsLate; }
    void setPixelFormat(uint32_t format) { m_PixelFormat = format; }
    uint32_t pixelFormat() const { return m_PixelFormat; }
    void setMinFrameDuration(CMTime duration) { m_MinFrameDuration = duration; }
    CMTime minFrameDuration() const { return m_MinFrameDuration; }
    void setSampleBufferDelegate(SampleBufferDelegate delegate) { m_Delegate = std::move(delegate); }
    const SampleBufferDelegate& sampleBufferDelegate() const { return m_Delegate; }

    static void SetCreationFailsForTests(bool fails);

private:
    AVCaptureVideoDataOutput() = default;
    ~AVCaptureVideoDataOutput() override = default;
    bool m_DiscardsLate = false;
    uint32_t m_PixelFormat = kCVPixelFormatType_32BGRA;
    CMTime m_MinFrameDuration = kCMTimeInvalid;
    SampleBufferDelegate m_Delegate;
};

class AVCaptureSession : public RefCounted
{
public:
    AVCaptureSession();

    bool canAddInput(AVCaptureDeviceInput* input) const { return input && !m_Input; }
    void addInput(AVCaptureDeviceInput* input);
    void removeInput(AVCaptureDeviceInput* input);
    bool canAddOutput(AVCaptureVideoDataOutput* output) const { return output && !m_Output; }
    void addOutput(AVCaptureVideoDataOutput* output);
    void removeOutput(AVCaptureVideoDataOutput* output);

    // Accepted when the session's camera supports the preset (any preset without a camera).
    bool canSetSessionPreset(const std::string& preset) const;
    void setSessionPreset(const std::string& preset);
    const std::string& sessionPreset() const { return m_Preset; }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_Running; }
    // Frames this session has made.
    uint32_t framesMade() const { return m_Frames; }
    // The size of the next frame.
    std::pair<unsigned, unsigned> NextFrameSize() const;
    static int LiveCount();

private:
    friend void AVCaptureQueueFrames();
    ~AVCaptureSession() override;
    void QueueFrame();

    AVCaptureDeviceInput* m_Input = nullptr;       // retained
    AVCaptureVideoDataOutput* m_Output = nullptr;  // retained
    std::string m_Preset = AVCaptureSessionPresetHigh;
    bool m_Running = false;
    uint32_t m_Frames = 0;
};

// The frame number a pattern pixel carries (BGRA bytes).
inline uint32_t AVCapturePatternFrameNumber(const uint8_t* bgra) { return bgra[0] | (uint32_t)bgra[1] << 8; }
// The pattern pixel of frame n at (x, y), in BGRA order.
void AVCapturePatternPixel(uint32_t frame, unsigned x, unsigned y, uint8_t bgra[4]);
// The padding bytes of every row past its pixels.
inline constexpr uint8_t kAVCaptureRowPadding = 0xCD;

// The main queue: tasks run in order on the next turn.
void AVFoundationDispatchMain(std::function<void()> task);
// Every running session with an output queues its next frame.
void AVCaptureQueueFrames();
// One turn: the running sessions queue their frames, the players advance, then the tasks queued
// before the turn run.
void AVFoundationRunMainQueue();
size_t AVFoundationMainQueueSize();

// The synthetic devices (none at start): added in order; all removed.
void AddAVCaptureDeviceForTests(const AVCaptureDeviceDescription& description);
void RemoveAllAVCaptureDevicesForTests();
// Devices, queued tasks and switches back to the start (no device).
void ResetAVCaptureForTests();
