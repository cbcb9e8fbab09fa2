// The per-frame and per-offer costs of the platform services: the frame-rate watch's window
// accounting and the seven places' offer checks, each against an empty component update in the
// same run; and applying a level over four cameras with all their effects.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/platform/Performance.h"
#include "game/platform/VideoAds.h"
#include "game/presentation/ImageEffects.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

// The baseline: a component whose update does nothing, called through its base as a frame would.
class Updatable : public ReravUveruv::ViroZizuvadez
{
public:
    virtual void Update() = 0;
};
class EmptyUpdate final : public Updatable
{
public:
    void Update() override { benchmark::ClobberMemory(); }
};

Ref<PerformanceManager> Manager()
{
    World();
    static const Ref<PerformanceManager> s_Manager = [] {
        const Ref<PerformanceManager> manager = PerformanceManager::get_instance();
        manager->autoMode = AutoMode::Never; // windows close and count, no level changes
        manager->cooldown = 0;
        return manager;
    }();
    return s_Manager;
}

void BM_PerformanceManagerFrame(benchmark::State& state)
{
    const Ref<PerformanceManager> manager = Manager();
    for (auto _ : state)
    {
        manager->cooldown = 0;
        manager->Update();
    }
}
BENCHMARK(BM_PerformanceManagerFrame);

void BM_EmptyComponentUpdate(benchmark::State& state)
{
    EmptyUpdate component;
    Updatable* target = &component;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(target);
        target->Update();
    }
}
BENCHMARK(BM_EmptyComponentUpdate);

void BM_SevenPlacesCouldReserveAndVideoReady(benchmark::State& state)
{
    World();
    const Ref<AdContext> context = AdContext::get_Default();
    const std::vector<Ref<VideoAds>> places = VideoAds::All();
    for (auto _ : state)
        for (const Ref<VideoAds>& place : places)
        {
            benchmark::DoNotOptimize(context->CouldReserve(place));
            benchmark::DoNotOptimize(place->VideoReady());
        }
}
BENCHMARK(BM_SevenPlacesCouldReserveAndVideoReady);

void BM_ApplyLevelFourCameras(benchmark::State& state)
{
    const Ref<PerformanceManager> manager = Manager();
    static const bool s_Cameras = [] {
        for (int i = 0; i < 4; ++i)
        {
            const Ref<ReravUveruv::GameObject> eye = ReravUveruv::GameObject::New(String("Eye"));
            eye->AddComponent<VignetteAndChromaticAberration>();
            eye->AddComponent<LensDirtiness>();
            eye->AddComponent<Bloom>();
            eye->AddComponent<OffScreenParticleCamera>();
            eye->AddComponent<AlphaSortedGlobalFog>();
            eye->AddComponent<Fisheye>();
            eye->AddComponent<DistortionImageEffect>();
            eye->AddComponent<StencilCapture>();
            eye->AddComponent<LODCamera>();
        }
        AssetBundleManager::set_variantLevel(2);
        return true;
    }();
    (void)s_Cameras;
    const Ref<Level> level = ScriptRuntime::New<Level>();
    level->bundleVariant = BundleVariantLevel::High;
    for (auto _ : state)
    {
        level->bloom = !level->bloom;
        manager->ApplyLevel(level, false, false);
    }
    state.counters["cameras"] = double(manager->cameras.size());
}
BENCHMARK(BM_ApplyLevelFourCameras)->Unit(benchmark::kMicrosecond);
}
