// Copy blits on Mesa: ImageFilters::Blit of a 128 x 128 and a 1024 x 1024 render texture into a
// render texture of its size with the built-in "Hidden/BlitCopy" material, against the device's
// bare full-screen framebuffer blit of the same texture into the same target, in the same process.
// Each side runs 25 rounds of 10 blits ended with glFinish, alternately; the medians are reported
// in megapixels per second with their ratio.

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/opengles/BlitGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace blitbench
{
const int kRounds = 25;
const int kBlitsPerRound = 10;

double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void RegisterBlitClasses()
{
    RegisterClass_Texture();
    RegisterClass_RenderTexture();
}

RenderTexture* MakeTarget(int size)
{
    RenderTexture* rt = ProduceObject<RenderTexture>();
    rt->SetWidth(size);
    rt->SetHeight(size);
    rt->SetDepthFormat(kDepthFormatNone);
    rt->Create();
    return rt;
}

struct Setup
{
    std::unique_ptr<glestest::GLESDeviceSession> session;
    Korvo::Material* material = nullptr;
    RenderTexture* source = nullptr;
    RenderTexture* dest = nullptr;
    gles::BlitFramebufferDrawQuad quad;

    bool Start(int size)
    {
        renderertest::StartWorld(&RegisterBlitClasses);
        shadertest::StartShaderGlobalsWithRecordingDevice();
        session.reset(new glestest::GLESDeviceSession(apiOpenGLES3, kGfxRendererGLES3, 64, 64));
        if (!session->Valid())
            return false;
        shadertest::SelectGLES3ShaderTarget();
        std::ifstream in(KORVO_BLIT_COPY_SHADER, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Shader* shader = korvotest::MakeBakedShader("Hidden/BlitCopy", text);
        if (shader == nullptr)
            return false;
        material = Korvo::Material::CreateMaterial(*shader, 0);
        source = MakeTarget(size);
        dest = MakeTarget(size);
        // The source holds a picture: a clear of its own.
        RenderTexture::SetActive(source);
        session->device->Clear(1, ColorRGBAf(0.25f, 0.5f, 0.75f, 1), 1.0f, 0);
        return gles::InitializeBlitFramebuffer(quad, gles::kBlitFramebufferAlphaOpaque,
                                               gles::kBlitFramebufferNoConversion);
    }

    double EngineRound()
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlitsPerRound; ++i)
            ImageFilters::Blit(source, dest, material, -1, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double BareRound()
    {
        GfxDevice& device = *session->device;
        RenderTexture::SetActive(dest);
        device.SetViewport(RectInt(0, 0, dest->GetWidth(), dest->GetHeight()));
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlitsPerRound; ++i)
            gles::BlitFramebuffer(quad, device, source->GetTextureID());
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void BM_CopyBlit(benchmark::State& state)
{
    const int size = int(state.range(0));
    Setup setup;
    if (!setup.Start(size))
    {
        state.SkipWithError("OpenGL ES 3 or the copy shader is not available");
        return;
    }
    const double pixels = double(size) * double(size) * kBlitsPerRound;
    double engine = 0, bare = 0;
    for (auto _ : state)
    {
        std::vector<double> engineTimes, bareTimes;
        for (int r = 0; r < kRounds; ++r)
        {
            engineTimes.push_back(setup.EngineRound());
            bareTimes.push_back(setup.BareRound());
        }
        engine = MedianOf(engineTimes);
        bare = MedianOf(bareTimes);
        state.SetIterationTime(engine);
    }
    state.counters["engine_MPix_per_s"] = pixels / engine / 1e6;
    state.counters["bare_MPix_per_s"] = pixels / bare / 1e6;
    state.counters["engine_over_bare_time"] = engine / bare;
    gles::UninitializeBlitFramebuffer(setup.quad);
}
BENCHMARK(BM_CopyBlit)->Arg(128)->Arg(1024)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace blitbench
