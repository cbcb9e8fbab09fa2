// One 1136x640 frame of clear and present through the OpenGL ES device (BeginFrame, Clear of
// colour and depth, EndFrame, PresentFrame through the shell's hook) against the same clear and
// present made with bare GL calls on the same surfaces. DeviceOverBare runs both alternately in one
// run and reports the time ratio. Each frame ends with glFinish, so the GPU work (Mesa's rasteriser
// threads) is counted: real time.

#include "tests/Shared/GfxDeviceGLESFixture.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
const float kWidthPoints = 568, kHeightPoints = 320; // 1136x640 pixels at scale 2

void DeviceFrame(GfxDeviceGLES& device)
{
    device.BeginFrame();
    device.Clear(1 | 2, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    device.EndFrame();
    device.PresentFrame();
    device.FinishRendering();
}

void BareFrame(glestest::GLESDeviceSession& session)
{
    KorvoDisplaySurfaceGLES* s = session.Surface();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, session.BackBufferFBO());
    glViewport(0, 0, session.Width(), session.Height());
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClearDepthf(1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, s->systemColorRenderbuffer);
    s->context->PresentRenderbuffer(GL_RENDERBUFFER);
    glFinish();
}

void GLESDeviceClearAndPresent(benchmark::State& state)
{
    glestest::GLESDeviceSession session(apiOpenGLES3, kGfxRendererGLES3, kWidthPoints, kHeightPoints);
    if (!session.Valid())
        return state.SkipWithError("no OpenGL ES on this machine");
    for (auto _ : state)
        DeviceFrame(*session.device);
}
BENCHMARK(GLESDeviceClearAndPresent)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BareGLClearAndPresent(benchmark::State& state)
{
    glestest::GLESDeviceSession session(apiOpenGLES3, kGfxRendererGLES3, kWidthPoints, kHeightPoints);
    if (!session.Valid())
        return state.SkipWithError("no OpenGL ES on this machine");
    for (auto _ : state)
        BareFrame(session);
}
BENCHMARK(BareGLClearAndPresent)->Unit(benchmark::kMicrosecond)->UseRealTime();

void DeviceOverBare(benchmark::State& state)
{
    glestest::GLESDeviceSession session(apiOpenGLES3, kGfxRendererGLES3, kWidthPoints, kHeightPoints);
    if (!session.Valid())
        return state.SkipWithError("no OpenGL ES on this machine");
    using Clock = std::chrono::steady_clock;
    Clock::duration deviceTime{}, bareTime{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        DeviceFrame(*session.device);
        const auto t1 = Clock::now();
        BareFrame(session);
        // The bare calls went around the device's cache.
        session.device->InvalidateState();
        deviceTime += t1 - t0;
        bareTime += Clock::now() - t1;
    }
    state.counters["ratio"] = bareTime.count() ? (double)deviceTime.count() / (double)bareTime.count() : 0.0;
}
BENCHMARK(DeviceOverBare)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
