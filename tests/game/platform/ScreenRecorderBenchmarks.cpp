// The opt-in frame recorder's cost per presented frame at 1136x640 pixels: the presented frame
// read back from the display's layer and appended to the recording file (what the present does
// while recording), against a bare glReadPixels of the same size, in milliseconds per frame. The
// recording is started for the timed loop and discarded after it. Real time (GL and the file).
#include "tests/Shared/GfxDeviceGLESFixture.h"

#include "Platform/ReplayKit/ScreenRecorder.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// 568x320 points at scale 2: the 1136x640 pixels of the benchmark.
glestest::GLESDeviceSession& Session()
{
    static glestest::GLESDeviceSession* s_Session = new glestest::GLESDeviceSession(apiOpenGLES3, kGfxRendererGLES3, 568, 320);
    return *s_Session;
}

void BM_RecordOnePresentedFrame(benchmark::State& state)
{
    glestest::GLESDeviceSession& session = Session();
    if (!session.Valid() || !session.Surface()->layer)
    {
        state.SkipWithError("no surfaceless EGL");
        return;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("korvo-record-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ScreenRecorder::EnableRecorder(folder.string());
    ScreenRecorder::StartRecording(false);
    ScreenRecorder::WaitForCompletions();
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    EAGLContextSetCurrentAutoRestore current(session.Surface()->context);
    for (auto _ : state)
    {
        if (ScreenRecorder::WantsFrames() && session.Surface()->layer->ReadPixels(pixels, width, height))
            ScreenRecorder::AddFrame(pixels.data(), width, height);
    }
    state.counters["width"] = width;
    state.counters["height"] = height;
    ScreenRecorder::StopRecording();
    ScreenRecorder::WaitForCompletions();
    ScreenRecorder::DiscardRecording();
    ScreenRecorder::Reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordOnePresentedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareReadPixels(benchmark::State& state)
{
    glestest::GLESDeviceSession& session = Session();
    if (!session.Valid())
    {
        state.SkipWithError("no surfaceless EGL");
        return;
    }
    EAGLContextSetCurrentAutoRestore current(session.Surface()->context);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, session.Surface()->systemFramebuffer); // the presented pixels
    std::vector<uint8_t> pixels(size_t(1136) * 640 * 4);
    for (auto _ : state)
    {
        glReadPixels(0, 0, 1136, 640, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}
BENCHMARK(BM_BareReadPixels)->Unit(benchmark::kMillisecond)->UseRealTime();
}
