// The fog chain (the alpha-sorted fog, the lens dirt and the off-screen particles, each with its
// hidden camera and pooled textures) on one 1136 x 640 frame, against one bare blit of the same
// image. On the recording device with its log off: the CPU bookkeeping, with the heap allocations
// per frame after warm-up as a counter. On OpenGL ES over Mesa: the GPU time, each frame ended with
// glFinish and timed by hand (Mesa's threads count).
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/CountedAllocations.h"
#include "tests/Shared/PlayerFrameEnd.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/PlayerCameraPath.h"
#include "tests/game/presentation/effects/EffectBenchmarkKit.h"
#include "tests/game/presentation/effects/EffectTestKit.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/FogAndLensDirt.h"
#include "game/presentation/effects/LowResolutionLayers.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Export/Graphics/CameraInternalCalls.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Graphics.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game;
using ReravUveruv::Camera;
using ReravUveruv::Graphics;
using ReravUveruv::RenderTexture;
using ReravUveruv::Shader;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kWidth = 1136, kHeight = 640, kParticleLayer = 8;

const bool s_ExtraClasses = (UILibraryTests::UIExtraClasses() = [] { EffectTestKit::RegisterEffectClasses(); }, true);

// The harness on the recording device or on OpenGL ES, a camera with the fog chain, and the
// frame's source and destination.
struct FogChain : GameUITests::GameUITest
{
    explicit FogChain(const glestest::GLESLevel* level) : level(level) {}
    void TestBody() override {}
    const glestest::GLESLevel* Level() const override { return level; }

    Ref<Shader> List(const char* name, const std::string& source)
    {
        return EffectTestKit::ListShader(*mapper, made, name, source);
    }
    bool Start()
    {
        (void)s_ExtraClasses;
        static const bool s_World = (ScriptComponentTests::InitializeScriptComponentWorld(), true);
        (void)s_World;
        SetUp();
        if (glesMissing || (level != nullptr && !session))
            return false;
        saved = GetGraphicsCaps();
        if (recorder != nullptr)
        {
            GraphicsCaps& caps = GetGraphicsCaps();
            EffectTestKit::AllowRenderTextures(caps);
            recorder->SetLogging(false);
        }
        mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        namespace Presentation = Protocol::Presentation;
        using EffectTestKit::ShaderSource;
        List(EffectTestKit::kBlitCopy, EffectTestKit::BlitCopySource());
        const Ref<Shader> fogShader = List(Presentation::Fog::kShader, ShaderSource("AlphaSortedFog.shader"));
        List(Presentation::LensDirt::kShader, ShaderSource("LensDirt.shader"));
        const Ref<Shader> downsample =
            List(Presentation::OffScreenParticles::kDownsampleShader, ShaderSource("OffScreenDepthDownsample.shader"));
        const Ref<Shader> composite =
            List(Presentation::OffScreenParticles::kCompositeShader, ShaderSource("OffScreenParticleComposite.shader"));
        if (!fogShader || !downsample || !composite)
            return false;
        // The script Camera.Render as the player installs it: the hidden cameras render.
        EffectTestKit::InstallEffectRenderLoop();
        ScriptCameraServices services;
        services.standaloneRender = &GameUITests::RenderScriptCamera;
        SetScriptCameraServices(services);
        SetScreenSize(kWidth, kHeight);

        eye = ReravUveruv::GameObject::New(String("Eye"));
        camera = eye->AddComponent<Camera>();
        camera->set_enabled(false); // the frame below runs the chain itself
        camera->set_cullingMask(~(1 << kParticleLayer));
        fog = eye->AddComponent<AlphaSortedGlobalFog>();
        fog->shader = fogShader;
        fog->maskColor = ReravUveruv::Color(0.3f, 0.4f, 0.6f, 1);
        dirt = eye->AddComponent<LensDirtiness>();
        particles = eye->AddComponent<OffScreenParticleCamera>();
        particles->downsampleLayers = 1 << kParticleLayer;
        particles->downsampleDepthFastShader = downsample;
        particles->compositeShader = composite;
        capture = eye->AddComponent<StencilCapture>();
        source = Made();
        fogged = Made();
        dirty = Made();
        destination = Made();
        return true;
    }
    Ref<RenderTexture> Made()
    {
        const Ref<RenderTexture> texture = RenderTexture::GetTemporary(kWidth, kHeight, 24);
        static_cast<::RenderTexture*>(texture->GetCachedPtr())->Create();
        return texture;
    }
    void ChainFrame()
    {
        fog->OnRenderImage(source, fogged);
        dirt->OnRenderImage(fogged, dirty);
        particles->OnRenderImage(dirty, destination);
        capture->OnPostRender();
    }
    void BlitFrame() { Graphics::Blit(source, destination); }
    void Stop()
    {
        RenderTexture::set_active(nullptr);
        for (const Ref<RenderTexture>& texture : {source, fogged, dirty, destination})
            if (texture)
                RenderTexture::ReleaseTemporary(texture);
        source = fogged = dirty = destination = nullptr;
        fog = nullptr;
        dirt = nullptr;
        particles = nullptr;
        capture = nullptr;
        camera = nullptr;
        eye = nullptr;
        GameUITests::DropPlayerCameraPath();
        SetManagerPtrInContext(kScriptMapper, nullptr);
        for (int id : made)
            DestroySingleObject(Object::IDToPointer(id));
        made.clear();
        if (mapper != nullptr)
            GetGraphicsCaps() = saved;
        TearDown();
    }

    const glestest::GLESLevel* level;
    GraphicsCaps saved;
    ScriptMapper* mapper = nullptr;
    std::vector<int> made;
    Ref<ReravUveruv::GameObject> eye;
    Ref<Camera> camera;
    Ref<AlphaSortedGlobalFog> fog;
    Ref<LensDirtiness> dirt;
    Ref<OffScreenParticleCamera> particles;
    Ref<StencilCapture> capture;
    Ref<RenderTexture> source, fogged, dirty, destination;
};

template <void (FogChain::*Frame)()>
void CpuFrames(benchmark::State& state)
{
    FogChain chain(nullptr);
    if (!chain.Start())
    {
        state.SkipWithError("the harness or the shaders did not start");
        chain.Stop();
        return;
    }
    for (int i = 0; i < 20; ++i) // the pool's textures made, the materials and cameras made
    {
        (chain.*Frame)();
        korvotest::EndPlayerFrame();
    }
    const long before = korvotest::g_Allocations.load();
    for (auto _ : state)
    {
        (chain.*Frame)();
        korvotest::EndPlayerFrame();
    }
    state.counters["allocs_per_frame"] =
        double(korvotest::g_Allocations.load() - before) / double(std::max<int64_t>(1, state.iterations()));
    chain.Stop();
}

void BM_FogChainBookkeeping(benchmark::State& state) { CpuFrames<&FogChain::ChainFrame>(state); }
void BM_BareBlitBookkeeping(benchmark::State& state) { CpuFrames<&FogChain::BlitFrame>(state); }
BENCHMARK(BM_FogChainBookkeeping);
BENCHMARK(BM_BareBlitBookkeeping);

template <void (FogChain::*Frame)()>
void GpuFrames(benchmark::State& state)
{
    FogChain chain(&glestest::kGLESLevels[1]);
    if (!chain.Start())
    {
        state.SkipWithError("no OpenGL ES over surfaceless EGL");
        chain.Stop();
        return;
    }
    EffectTestKit::TimeGpuFrames(state, 10, [&chain] { (chain.*Frame)(); });
    chain.Stop();
}

void BM_FogChainGpu(benchmark::State& state) { GpuFrames<&FogChain::ChainFrame>(state); }
void BM_FullScreenBlitGpu(benchmark::State& state) { GpuFrames<&FogChain::BlitFrame>(state); }
BENCHMARK(BM_FogChainGpu)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullScreenBlitGpu)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
