// Camera frames at 1280 x 720 through the capture (the test pattern is made per frame), the texture
// cache's upload into an OpenGL ES texture of the current context (on Mesa) and the camera
// texture's per-frame update, against a memcpy of the same frames; and the CPU read of a padded
// 1920 x 1080 frame against a memcpy of its unpadded bytes.

#include "Classes/CameraCapture.h"

#include "Classes/Korvo/KorvoRendering.h"
#include "Platform/AVFoundation/CaptureAuthorization.h"
#include "Platform/EAGL/EAGL.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
int s_Frames = 0;
void CountFrame(intptr_t, void*) { ++s_Frames; }

struct Capture
{
    explicit Capture(unsigned width, unsigned height)
    {
        ResetAVCaptureForTests();
        ResetAVCaptureAuthorizationForTests();
        _renderingAPI = apiOpenGLES3;
        if (EAGLIsAvailable(nullptr))
        {
            context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
            EAGLContext::SetCurrentContext(context);
        }
        AVCaptureDeviceDescription camera;
        camera.name = "Back Camera";
        camera.frameSizes = {{width, height}};
        AddAVCaptureDeviceForTests(camera);
        KorvoSetCaptureFrameCallback(&CountFrame);
        controller = KorvoInitCameraCapture(0, (int)width, (int)height, 30, nullptr);
        KorvoStartCameraCapture(controller);
    }
    ~Capture()
    {
        KorvoStopCameraCapture(controller);
        KorvoSetCaptureFrameCallback(nullptr);
        ResetAVCaptureForTests();
        if (context)
        {
            EAGLContext::SetCurrentContext(nullptr);
            context->Release();
        }
    }
    EAGLContext* context = nullptr;
    void* controller = nullptr;
};

void FramesThroughCaptureAndTextureCache(benchmark::State& state)
{
    Capture capture(1280, 720);
    if (!capture.context)
    {
        state.SkipWithError("no OpenGL ES here");
        return;
    }
    for (auto _ : state)
        AVFoundationRunMainQueue();
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * 1280 * 720 * 4);
}
BENCHMARK(FramesThroughCaptureAndTextureCache)->Unit(benchmark::kMillisecond);

void MemcpyOfTheSameFrames(benchmark::State& state)
{
    std::vector<uint8_t> source(1280 * 720 * 4, 0x5A), target(source.size());
    for (auto _ : state)
    {
        memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)source.size());
}
BENCHMARK(MemcpyOfTheSameFrames)->Unit(benchmark::kMillisecond);

void ReadToMemoryOfAPaddedFrame(benchmark::State& state)
{
    Capture capture(1920, 1080);
    AVFoundationRunMainQueue();
    std::vector<uint8_t> target(1920 * 1080 * 4);
    for (auto _ : state)
    {
        KorvoCameraCaptureReadToMemory(capture.controller, target.data(), 1920, 1080);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)target.size());
}
BENCHMARK(ReadToMemoryOfAPaddedFrame)->Unit(benchmark::kMicrosecond);

void MemcpyOfTheUnpaddedBytes(benchmark::State& state)
{
    std::vector<uint8_t> source(1920 * 1080 * 4, 0x5A), target(source.size());
    for (auto _ : state)
    {
        memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)source.size());
}
BENCHMARK(MemcpyOfTheUnpaddedBytes)->Unit(benchmark::kMicrosecond);
}

