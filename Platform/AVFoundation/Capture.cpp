#include "Platform/AVFoundation/Capture.h"

#include "Platform/AVFoundation/Player.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

const char* const AVCaptureSessionPreset352x288 = "AVCaptureSessionPreset352x288";
const char* const AVCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
const char* const AVCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";
const char* const AVCaptureSessionPreset1920x1080 = "AVCaptureSessionPreset1920x1080";
const char* const AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";

namespace
{
std::atomic<int> s_LiveDevices{0}, s_LiveSessions{0};
bool s_OutputCreationFails = false;

std::vector<AVCaptureDevice*>& Devices()
{
    static std::vector<AVCaptureDevice*> s_Devices;
    return s_Devices;
}

std::vector<AVCaptureSession*>& RunningSessions()
{
    static std::vector<AVCaptureSession*> s_Running;
    return s_Running;
}

std::vector<std::function<void()>>& MainQueue()
{
    static std::vector<std::function<void()>> s_Queue;
    return s_Queue;
}

std::pair<unsigned, unsigned> PresetSize(const std::string& preset)
{
    if (preset == AVCaptureSessionPreset352x288)
        return {352, 288};
    if (preset == AVCaptureSessionPreset640x480)
        return {640, 480};
    if (preset == AVCaptureSessionPreset1920x1080)
        return {1920, 1080};
    return {1280, 720}; // 1280x720 and High
}
}

AVFrameRateRange AVMakeFrameRateRange(double minFrameRate, double maxFrameRate)
{
    AVFrameRateRange range;
    range.minFrameRate = minFrameRate;
    range.maxFrameRate = maxFrameRate;
    range.minFrameDuration = CMTimeMakeWithSeconds(maxFrameRate > 0 ? 1.0 / maxFrameRate : 0.0, 600000);
    range.maxFrameDuration = CMTimeMakeWithSeconds(minFrameRate > 0 ? 1.0 / minFrameRate : 0.0, 600000);
    return range;
}

// [SECTION] Devices
AVCaptureDevice::AVCaptureDevice(const AVCaptureDeviceDescription& description) : m_Description(description)
{
    ++s_LiveDevices;
}
AVCaptureDevice::~AVCaptureDevice() { --s_LiveDevices; }
int AVCaptureDevice::LiveCount() { return s_LiveDevices; }

std::vector<AVCaptureDevice*> AVCaptureDevice::devicesWithMediaType() { return Devices(); }

bool AVCaptureDevice::lockForConfiguration()
{
    if (!m_Description.canLock)
        return false;
    m_Locked = true;
    return true;
}

void AVCaptureDevice::unlockForConfiguration() { m_Locked = false; }

void AVCaptureDevice::setActiveVideoMinFrameDuration(CMTime duration)
{
    if (m_Locked)
        m_MinFrameDuration = duration;
}

void AVCaptureDevice::setActiveVideoMaxFrameDuration(CMTime duration)
{
    if (m_Locked)
        m_MaxFrameDuration = duration;
}

bool AVCaptureDevice::supportsPreset(const std::string& preset) const
{
    return std::find(m_Description.presets.begin(), m_Description.presets.end(), preset) != m_Description.presets.end();
}

void AddAVCaptureDeviceForTests(const AVCaptureDeviceDescription& description)
{
    Devices().push_back(new AVCaptureDevice(description));
}

void RemoveAllAVCaptureDevicesForTests()
{
    for (AVCaptureDevice* device : Devices())
        device->Release();
    Devices().clear();
}

// [SECTION] Inputs and outputs
AVCaptureDeviceInput* AVCaptureDeviceInput::deviceInputWithDevice(AVCaptureDevice* device)
{
    if (!device || device->description().inputFails)
        return nullptr;
    return new AVCaptureDeviceInput(device);
}

AVCaptureDeviceInput::AVCaptureDeviceInput(AVCaptureDevice* device) : m_Device(RetainObject(device)) {}
AVCaptureDeviceInput::~AVCaptureDeviceInput() { ReleaseObject(m_Device); }

AVCaptureVideoDataOutput* AVCaptureVideoDataOutput::Create()
{
    return s_OutputCreationFails ? nullptr : new AVCaptureVideoDataOutput();
}

void AVCaptureVideoDataOutput::SetCreationFailsForTests(bool fails) { s_OutputCreationFails = fails; }

// [SECTION] Sessions
AVCaptureSession::AVCaptureSession() { ++s_LiveSessions; }

AVCaptureSession::~AVCaptureSession()
{
    stopRunning();
    ReleaseObject(m_Input);
    ReleaseObject(m_Output);
    --s_LiveSessions;
}

int AVCaptureSession::LiveCount() { return s_LiveSessions; }

void AVCaptureSession::addInput(AVCaptureDeviceInput* input)
{
    if (canAddInput(input))
        m_Input = RetainObject(input);
}

void AVCaptureSession::removeInput(AVCaptureDeviceInput* input)
{
    if (input && input == m_Input)
        ReleaseObject(m_Input);
}

void AVCaptureSession::addOutput(AVCaptureVideoDataOutput* output)
{
    if (canAddOutput(output))
        m_Output = RetainObject(output);
}

void AVCaptureSession::removeOutput(AVCaptureVideoDataOutput* output)
{
    if (output && output == m_Output)
        ReleaseObject(m_Output);
}

bool AVCaptureSession::canSetSessionPreset(const std::string& preset) const
{
    return !m_Input || m_Input->device()->supportsPreset(preset);
}

void AVCaptureSession::setSessionPreset(const std::string& preset)
{
    if (canSetSessionPreset(preset))
        m_Preset = preset;
}

void AVCaptureSession::startRunning()
{
    if (m_Running)
        return;
    m_Running = true;
    RunningSessions().push_back(this);
}

void AVCaptureSession::stopRunning()
{
    if (!m_Running)
        return;
    m_Running = false;
    auto& running = RunningSessions();
    running.erase(std::remove(running.begin(), running.end(), this), running.end());
}

std::pair<unsigned, unsigned> AVCaptureSession::NextFrameSize() const
{
    if (m_Input && !m_Input->device()->description().frameSizes.empty())
    {
        const auto& sizes = m_Input->device()->description().frameSizes;
        return sizes[m_Frames % sizes.size()];
    }
    return PresetSize(m_Preset);
}

void AVCapturePatternPixel(uint32_t frame, unsigned x, unsigned y, uint8_t bgra[4])
{
    bgra[0] = (uint8_t)frame;
    bgra[1] = (uint8_t)(frame >> 8);
    bgra[2] = (uint8_t)(x + y + frame);
    bgra[3] = 0xFF;
}

void AVCaptureSession::QueueFrame()
{
    if (!m_Output || !m_Output->sampleBufferDelegate() || !m_Input)
        return;
    const std::pair<unsigned, unsigned> size = NextFrameSize();
    const uint32_t frame = m_Frames++;
    CVPixelBufferAttributes attributes;
    attributes.ioSurfaceProperties = true;
    CVPixelBuffer* pixels = CVPixelBuffer::Create(size.first, size.second, attributes, m_Input->device()->description().rowAlignment);
    if (pixels)
    {
        pixels->LockBaseAddress(false);
        uint8_t* base = pixels->baseAddress();
        const size_t rowBytes = (size_t)size.first * 4;
        for (unsigned y = 0; y < size.second; ++y)
        {
            uint8_t* row = base + y * pixels->bytesPerRow();
            for (unsigned x = 0; x < size.first; ++x)
                AVCapturePatternPixel(frame, x, y, row + (size_t)x * 4);
            memset(row + rowBytes, kAVCaptureRowPadding, pixels->bytesPerRow() - rowBytes);
        }
        pixels->UnlockBaseAddress(false);
    }
    CMSampleBuffer* sample = new CMSampleBuffer(pixels, CMTimeMake(frame, 30));
    ReleaseObject(pixels);
    // The delegate as it was when the frame was made, as the platform's queued block holds it.
    AVCaptureVideoDataOutput::SampleBufferDelegate delegate = m_Output->sampleBufferDelegate();
    std::shared_ptr<CMSampleBuffer> held(sample, [](CMSampleBuffer* buffer) { buffer->Release(); });
    AVFoundationDispatchMain([delegate, held] { delegate(held.get()); });
}

// [SECTION] Main queue
void AVFoundationDispatchMain(std::function<void()> task) { MainQueue().push_back(std::move(task)); }

void AVCaptureQueueFrames()
{
    // A copy: a frame may stop a session.
    const std::vector<AVCaptureSession*> running = RunningSessions();
    for (AVCaptureSession* session : running)
        session->QueueFrame();
}

void AVFoundationRunMainQueue()
{
    AVCaptureQueueFrames();
    AVPlayer::AdvanceAll();
    std::vector<std::function<void()>> tasks;
    tasks.swap(MainQueue());
    for (std::function<void()>& task : tasks)
        task();
}

size_t AVFoundationMainQueueSize() { return MainQueue().size(); }

void ResetAVCaptureForTests()
{
    // Queued frames are dropped without running.
    MainQueue().clear();
    RemoveAllAVCaptureDevicesForTests();
    s_OutputCreationFails = false;
}
