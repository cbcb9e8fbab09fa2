// A screen-size screenshot's main-thread cost (the read-back and handing the picture to the
// writer thread) against a bare read of the same rectangle through the device, in one run. The
// writer's PNG encoding runs on its own thread; each iteration waits for it outside the timing.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "tests/Shared/TestScreenManager.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestPaths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int kWidth = 1136, kHeight = 640;

uint32_t Gradient(int, int x, int y) { return uint32_t(x & 0xFF) | (uint32_t(y & 0xFF) << 8) | 0xFF000000u; }

struct CaptureSetup
{
    CaptureSetup()
    {
        const std::string folder = korvotest::MakeTempDir("shotbench");
        const std::string home = folder.empty() ? "/tmp" : folder;
        SetKorvoDirectoryRoots(nullptr, home.c_str());
        screen.SetResolutionImmediate(kWidth, kHeight, true, 0);
        SetScreenManager(&screen);
        device.SetLogging(false);
        device.SetCapturePattern(&Gradient);
        SetGfxDevice(&device);
    }
    ~CaptureSetup()
    {
        FinishAllCaptureScreenshot();
        SetGfxDevice(nullptr);
        SetScreenManager(nullptr);
        SetKorvoDirectoryRoots(nullptr, nullptr);
    }
    TestScreenManager screen;
    RecordingGfxDevice device;
};

void BM_BareBackBufferRead(benchmark::State& state)
{
    CaptureSetup setup;
    std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 4);
    for (auto _ : state)
    {
        setup.device.CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_BareBackBufferRead)->Unit(benchmark::kMicrosecond);

void BM_ScreenshotMainThread(benchmark::State& state)
{
    CaptureSetup setup;
    for (auto _ : state)
    {
        QueueScreenshot("bench.png", 1);
        UpdateCaptureScreenshot();
        state.PauseTiming();
        FinishAllCaptureScreenshot();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScreenshotMainThread)->Unit(benchmark::kMicrosecond);

// The whole cost with the writer's encoding and file write, for comparison (real time).
void BM_ScreenshotWithWrite(benchmark::State& state)
{
    CaptureSetup setup;
    for (auto _ : state)
    {
        QueueScreenshot("bench.png", 1);
        UpdateCaptureScreenshot();
        FinishAllCaptureScreenshot();
    }
}
BENCHMARK(BM_ScreenshotWithWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
