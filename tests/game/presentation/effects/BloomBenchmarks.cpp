// The bloom chain on OpenGL ES over Mesa at 1136 x 640 (high quality, two blur iterations,
// anamorphic flares): its CPU bookkeeping per frame (no wait for the GPU; the device is drained
// outside the timing) against one bare blit of the same image, with the heap allocations per frame
// after warm-up as a counter; and its GPU time, each frame ended with glFinish (manual time),
// against one full-screen blit ended the same way.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/CountedAllocations.h"
#include "tests/Shared/PlayerFrameEnd.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/presentation/effects/EffectBenchmarkKit.h"
#include "tests/game/presentation/effects/EffectTestKit.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/Bloom.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/Texture.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using ReravUveruv::RenderTexture;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Presentation::Bloom;

constexpr int kWidth = 1136, kHeight = 640;

const bool s_Classes = (UILibraryTests::UIExtraClasses() = [] { EffectTestKit::RegisterEffectClasses(); }, true);

struct BloomWorld : GameUITests::GameUITest
{
    void TestBody() override {}
    const glestest::GLESLevel* Level() const override { return &glestest::kGLESLevels[1]; }

    std::vector<int> made;
    Ref<ReravUveruv::GameObject> eye;
    Ref<Bloom> bloom;
    Ref<RenderTexture> source, destination;

    bool Build()
    {
        if (!s_Classes)
            return false;
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        if (glesMissing || !session)
            return false;
        ScriptMapper* mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        const auto list = [&](const char* name, const std::string& source) {
            return EffectTestKit::BakeAndList(*mapper, made, name, source) != nullptr;
        };
        using EffectTestKit::ShaderSource;
        if (!list(EffectTestKit::kBlitCopy, EffectTestKit::BlitCopySource()) ||
            !list(Texts::kScreenBlendShader, ShaderSource("BloomScreenBlend.shader")) ||
            !list(Texts::kBrightPassShader, ShaderSource("BloomBrightPass.shader")) ||
            !list(Texts::kBlurAndFlaresShader, ShaderSource("BloomBlurAndFlares.shader")) ||
            !list(Texts::kLensFlareShader, ShaderSource("BloomLensFlare.shader")))
            return false;
        eye = ReravUveruv::GameObject::New(String("Eye"));
        eye->AddComponent<ReravUveruv::Camera>()->set_enabled(false);
        bloom = eye->AddComponent<Bloom>();
        bloom->flareIntensity = 1.0f;
        source = RenderTexture::New(kWidth, kHeight, 0);
        destination = RenderTexture::New(kWidth, kHeight, 0);
        ReravUveruv::Graphics::Blit(ReravUveruv::Texture2D::get_whiteTexture(), source);
        return bloom->CheckResources();
    }
    void BloomFrame() { bloom->OnRenderImage(source, destination); }
    void BlitFrame() { ReravUveruv::Graphics::Blit(source, destination); }
};

BloomWorld* World()
{
    static BloomWorld* s_World = [] {
        auto* world = new BloomWorld();
        return world->Build() ? world : nullptr;
    }();
    return s_World;
}

// CPU side: frames are issued back to back; every 16 the device is drained outside the timing.
template <void (BloomWorld::*Frame)()>
void CpuFrames(benchmark::State& state)
{
    BloomWorld* world = World();
    if (!world)
    {
        state.SkipWithError("surfaceless EGL with OpenGL ES is not available");
        return;
    }
    for (int i = 0; i < 8; ++i)
    {
        (world->*Frame)();
        korvotest::EndPlayerFrame();
    }
    glFinish();
    const long before = korvotest::g_Allocations.load();
    int64_t frames = 0;
    for (auto _ : state)
    {
        (world->*Frame)();
        korvotest::EndPlayerFrame();
        if (++frames % 16 == 0)
        {
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    glFinish();
    state.counters["allocations_per_frame"] = double(korvotest::g_Allocations.load() - before) / double(std::max<int64_t>(1, frames));
}

void BM_BloomChainCpu(benchmark::State& state) { CpuFrames<&BloomWorld::BloomFrame>(state); }
BENCHMARK(BM_BloomChainCpu);
void BM_BareBlitCpu(benchmark::State& state) { CpuFrames<&BloomWorld::BlitFrame>(state); }
BENCHMARK(BM_BareBlitCpu);

// GPU side: each frame waits for Mesa to finish it.
template <void (BloomWorld::*Frame)()>
void GpuFrames(benchmark::State& state)
{
    BloomWorld* world = World();
    if (!world)
    {
        state.SkipWithError("surfaceless EGL with OpenGL ES is not available");
        return;
    }
    EffectTestKit::TimeGpuFrames(state, 4, [world] { (world->*Frame)(); });
}

void BM_BloomChainGpu(benchmark::State& state) { GpuFrames<&BloomWorld::BloomFrame>(state); }
BENCHMARK(BM_BloomChainGpu)->UseManualTime();
void BM_FullScreenBlitGpu(benchmark::State& state) { GpuFrames<&BloomWorld::BlitFrame>(state); }
BENCHMARK(BM_FullScreenBlitGpu)->UseManualTime();
}
