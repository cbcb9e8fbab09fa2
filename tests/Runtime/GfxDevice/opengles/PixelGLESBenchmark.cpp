// The OpenGL ES device's pixel paths against bare GL on Mesa: a 1024x1024 RGBA32 texture with its
// 11 levels uploaded through the device against glTexImage2D of the same levels, the ARGB32
// conversion path against the direct RGBA32 one, and ReadbackImage of a 1024x1024 target against
// glReadPixels into the same buffer. Each pair runs alternately in one benchmark that reports the
// time ratio. Every iteration ends with glFinish: real time.

#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/Graphics/Image.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr int kSize = 1024, kLevels = 11;
using Clock = std::chrono::steady_clock;

GfxRenderTargetSetup SetupOfBackBuffer(GfxDeviceGLES& device)
{
    GfxRenderTargetSetup setup;
    gles::FillRenderTargetSetup(setup, device.GetBackBufferColorSurface().object,
                                device.GetBackBufferDepthSurface().object);
    return setup;
}

std::vector<uint8_t> MipChain()
{
    size_t bytes = 0;
    for (int j = 0; j < kLevels; ++j)
        bytes += (size_t)CalculateImageSize(std::max(kSize >> j, 1), std::max(kSize >> j, 1), kTexFormatRGBA32);
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = (uint8_t)(i * 31);
    return data;
}

void DeviceUpload(GfxDeviceGLES& device, const std::vector<uint8_t>& data, TextureFormat format)
{
    const TextureID id = device.CreateTextureID();
    device.UploadTexture2D(id, kTexDim2D, data.data(), (int)data.size(), kSize, kSize, format, kLevels, 0, 0, 0);
    device.FinishRendering();
    device.DeleteTexture(id);
}

void BareUpload(const std::vector<uint8_t>& data)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const uint8_t* p = data.data();
    for (int j = 0; j < kLevels; ++j)
    {
        const int s = std::max(kSize >> j, 1);
        glTexImage2D(GL_TEXTURE_2D, j, GL_RGBA8, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, p);
        p += (size_t)s * s * 4;
    }
    glFinish();
    glDeleteTextures(1, &texture);
}

void UploadDeviceOverBare(benchmark::State& state)
{
    glestest::GLESDeviceSession session;
    if (!session.Valid())
        return state.SkipWithError("no OpenGL ES on this machine");
    const std::vector<uint8_t> data = MipChain();
    Clock::duration deviceTime{}, bareTime{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        DeviceUpload(*session.device, data, kTexFormatRGBA32);
        const auto t1 = Clock::now();
        BareUpload(data);
        session.device->InvalidateState();
        deviceTime += t1 - t0;
        bareTime += Clock::now() - t1;
    }
    state.counters["ratio"] = bareTime.count() ? (double)deviceTime.count() / (double)bareTime.count() : 0.0;
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size() * 2);
}
BENCHMARK(UploadDeviceOverBare)->Unit(benchmark::kMillisecond)->UseRealTime();

void UploadARGB32OverRGBA32(benchmark::State& state)
{
    glestest::GLESDeviceSession session;
    if (!session.Valid())
        return state.SkipWithError("no OpenGL ES on this machine");
    const std::vector<uint8_t> data = MipChain();
    Clock::duration convertTime{}, directTime{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        DeviceUpload(*session.device, data, kTexFormatARGB32);
        const auto t1 = Clock::now();
        DeviceUpload(*session.device, data, kTexFormatRGBA32);
        convertTime += t1 - t0;
        directTime += Clock::now() - t1;
    }
    state.counters["ratio"] = directTime.count() ? (double)convertTime.count() / (double)directTime.count() : 0.0;
}
BENCHMARK(UploadARGB32OverRGBA32)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadbackDeviceOverBare(benchmark::State& state)
{
    glestest::GLESDeviceSession session;
    if (!session.Valid())
        return state.SkipWithError("no OpenGL ES on this machine");
    GfxDeviceGLES& device = *session.device;
    RenderSurfaceBase* target =
        device.CreateRenderColorSurface(device.CreateTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0);
    GfxRenderTargetSetup setup;
    gles::FillRenderTargetSetup(setup, target, nullptr);
    device.SetRenderTargets(setup);
    device.Clear(1, ColorRGBAf(0.1f, 0.2f, 0.3f, 1), 1, 0);
    device.BeforeDrawCall();
    const GLuint fbo = device.GetFramebuffer().GetFramebufferName(setup);
    Image image(kSize, kSize, kTexFormatRGBA32);
    Clock::duration deviceTime{}, bareTime{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        device.ReadbackImage(image, 0, 0, kSize, kSize, 0, 0);
        const auto t1 = Clock::now();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, image.GetImageData());
        device.InvalidateState();
        deviceTime += t1 - t0;
        bareTime += Clock::now() - t1;
    }
    state.counters["ratio"] = bareTime.count() ? (double)deviceTime.count() / (double)bareTime.count() : 0.0;
    device.SetRenderTargets(SetupOfBackBuffer(device));
    RenderSurfaceHandle handle(target);
    device.DestroyRenderSurface(handle);
}
BENCHMARK(ReadbackDeviceOverBare)->Unit(benchmark::kMillisecond)->UseRealTime();
}
