// The bookkeeping of one frame of temporal antialiasing (the jitter before the render and the
// blend after it) and of the sun shafts on the recording device with its log off, each against one
// bare blit of the same 1136 x 640 image, with the heap allocations and the script objects per
// frame counted after warm-up; and on Mesa the sun shafts' chain at 1136 x 640 against one
// full-screen blit, each frame bounded by glFinish (manual time: Mesa draws on its own threads).
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/CountedAllocations.h"
#include "tests/Shared/PlayerFrameEnd.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/presentation/effects/EffectBenchmarkKit.h"
#include "tests/game/presentation/effects/EffectTestKit.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/SunShaftsAndBlurs.h"
#include "game/presentation/effects/TemporalAntialiasing.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Graphics.h"

#include "Platform/ScriptRuntime/ScriptingAllocations.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <string>
#include <vector>

using korvotest::g_Allocations;

namespace
{
using namespace Game;
using ReravUveruv::Camera;
using ReravUveruv::GameObject;
using ReravUveruv::Graphics;
using ReravUveruv::RenderTexture;
using ReravUveruv::Shader;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kWidth = 1136, kHeight = 640;
constexpr int kWarmUpFrames = 20;

const bool s_Classes = (UILibraryTests::UIExtraClasses() = [] { EffectTestKit::RegisterEffectClasses(); }, true);

// The game UI harness with the effects on one camera, on the recording device or on Mesa.
class EffectWorld final : public GameUITests::GameUITest
{
public:
    explicit EffectWorld(bool gles) : m_Gles(gles)
    {
        static const bool s_World = (ScriptComponentTests::InitializeScriptComponentWorld(), true);
        (void)s_World;
        SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        saved = caps;
        if (!m_Gles)
        {
            EffectTestKit::AllowRenderTextures(caps);
            recorder->SetLogging(false);
        }
        ScriptMapper* mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        const auto list = [&](const char* name, const std::string& source) {
            return EffectTestKit::ListShader(*mapper, made, name, source);
        };
        using EffectTestKit::ShaderSource;
        namespace Texts = Protocol::Presentation;
        list(EffectTestKit::kBlitCopy, EffectTestKit::BlitCopySource());
        const Ref<Shader> temporal = list(Texts::TemporalAA::kShader, ShaderSource("TemporalAA.shader"));
        const Ref<Shader> shafts = list(Texts::SunShafts::kShader, ShaderSource("SunShafts.shader"));
        const Ref<Shader> clear = list(Texts::SunShafts::kSimpleClearShader, ShaderSource("SimpleClear.shader"));
        ready = temporal && shafts && clear;
        EffectTestKit::InstallEffectRenderLoop();
        SetScreenSize(kWidth, kHeight);
        eye = GameObject::New(String("Eye"));
        camera = eye->AddComponent<Camera>();
        taa = eye->AddComponent<TemporalAA>();
        taa->shader = temporal;
        taa->set_enabled(false);
        sunShafts = eye->AddComponent<SunShafts>();
        sunShafts->sunShaftsShader = shafts;
        sunShafts->simpleClearShader = clear;
        sunShafts->set_enabled(false);
        source = RenderTexture::GetTemporary(kWidth, kHeight, 0);
        destination = RenderTexture::GetTemporary(kWidth, kHeight, 0);
        for (const Ref<RenderTexture>& texture : {source, destination})
            static_cast<::RenderTexture*>(texture->GetCachedPtr())->Create();
    }
    ~EffectWorld() override
    {
        RenderTexture::set_active(nullptr);
        RenderTexture::ReleaseTemporary(source);
        RenderTexture::ReleaseTemporary(destination);
        source = destination = nullptr;
        taa = nullptr;
        sunShafts = nullptr;
        camera = nullptr;
        eye = nullptr;
        EffectTestKit::DropEffectRenderLoop(made);
        GetGraphicsCaps() = saved;
        UILibraryTests::RecordingLogHandler::Entries().clear();
        TearDown();
    }
    void TestBody() override {}
    const glestest::GLESLevel* Level() const override { return m_Gles ? &glestest::kGLESLevels[1] : nullptr; }
    bool Usable() const { return ready && !glesMissing && (m_Gles ? session != nullptr : recorder != nullptr); }
    bool IsGles() const { return m_Gles; }

    void TemporalFrame()
    {
        taa->OnPreRender();
        taa->OnRenderImage(source, destination);
    }
    void ShaftsFrame() { sunShafts->OnRenderImage(source, destination); }
    void BlitFrame() { Graphics::Blit(source, destination); }

    GraphicsCaps saved;
    std::vector<int> made;
    bool ready = false;
    Ref<GameObject> eye;
    Ref<Camera> camera;
    Ref<TemporalAA> taa;
    Ref<SunShafts> sunShafts;
    Ref<RenderTexture> source, destination;

private:
    bool m_Gles;
};

// One world at a time: the recording device's first, then Mesa's. The last is left to the
// process's end (its statics go in no order the world's teardown could follow).
EffectWorld* World(bool gles)
{
    static EffectWorld* s_World = nullptr;
    if (s_World != nullptr && s_World->IsGles() != gles)
    {
        delete s_World;
        s_World = nullptr;
    }
    if (s_World == nullptr)
        s_World = new EffectWorld(gles);
    return s_World->Usable() ? s_World : nullptr;
}

template <void (EffectWorld::*Frame)()>
void CpuFrame(benchmark::State& state)
{
    EffectWorld* world = World(false);
    if (world == nullptr)
    {
        state.SkipWithError("the effect shaders do not bake");
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        (world->*Frame)();
        korvotest::EndPlayerFrame();
    }
    ScriptRuntime::SetAllocationCounting(true);
    const uint64_t objectsBefore = ScriptRuntime::CountedAllocations();
    long allocations = 0, frames = 0;
    for (auto _ : state)
    {
        const long before = g_Allocations.load();
        (world->*Frame)();
        korvotest::EndPlayerFrame();
        allocations += g_Allocations.load() - before;
        ++frames;
    }
    state.counters["allocations_per_frame"] = double(allocations) / double(frames);
    state.counters["script_objects_per_frame"] = double(ScriptRuntime::CountedAllocations() - objectsBefore) / double(frames);
    ScriptRuntime::SetAllocationCounting(false);
    if (GetRenderBufferManager().GetTakenCount() != 2)
        state.SkipWithError("a pooled texture was kept");
}

void BM_BareBlit(benchmark::State& state) { CpuFrame<&EffectWorld::BlitFrame>(state); }
void BM_TemporalAAFrame(benchmark::State& state) { CpuFrame<&EffectWorld::TemporalFrame>(state); }
void BM_SunShaftsFrame(benchmark::State& state) { CpuFrame<&EffectWorld::ShaftsFrame>(state); }
BENCHMARK(BM_BareBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TemporalAAFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SunShaftsFrame)->Unit(benchmark::kMicrosecond);

template <void (EffectWorld::*Frame)()>
void GpuFrame(benchmark::State& state)
{
    EffectWorld* world = World(true);
    if (world == nullptr)
    {
        state.SkipWithError("no OpenGL ES over Mesa");
        return;
    }
    EffectTestKit::TimeGpuFrames(state, kWarmUpFrames, [world] { (world->*Frame)(); });
}

void BM_MesaFullScreenBlit(benchmark::State& state) { GpuFrame<&EffectWorld::BlitFrame>(state); }
void BM_MesaSunShafts(benchmark::State& state) { GpuFrame<&EffectWorld::ShaftsFrame>(state); }
BENCHMARK(BM_MesaFullScreenBlit)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MesaSunShafts)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
