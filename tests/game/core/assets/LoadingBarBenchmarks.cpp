// The per-frame cost of the loading bar and the wait overlay while idle, against a frame with one
// component whose Update does nothing.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/assets/LoadingServerPanel.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <benchmark/benchmark.h>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class EmptyUpdate final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EmptyUpdate, ReravUveruv::ViroZizuvadez)
public:
    void Update() {}
};

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    if (!ScriptRuntime::FindImage("LoadingBarBenchmarks.dll"))
        ScriptRuntime::RegisterImage("LoadingBarBenchmarks.dll",
                                     [](ScriptRuntime::ImageBuilder& image) { image.Class<EmptyUpdate>("", "EmptyUpdate").Messages(); });
    return s_World;
}

void Destroy(const Ref<ReravUveruv::GameObject>& go) { ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(go.Get())); }

void BM_IdleLoadingBarAndOverlayFrame(benchmark::State& state)
{
    GameTests::GameBenchmarkWorld& world = World();
    const Ref<ReravUveruv::GameObject> bar = ReravUveruv::GameObject::New(String("LoadingBar"));
    bar->AddComponent<Game::LoadingBarPanel>();
    const Ref<ReravUveruv::GameObject> wait = ReravUveruv::GameObject::New(String("Wait"));
    const Ref<Game::LoadingServerPrefab> prefab = wait->AddComponent<Game::LoadingServerPrefab>();
    wait->AddComponent<Game::LoadingServerPanel>()->prefab = prefab;
    world.Loop().Frame(); // Start
    for (auto _ : state)
        world.Loop().Frame();
    Destroy(bar);
    Destroy(wait);
    world.Loop().Frame();
}
BENCHMARK(BM_IdleLoadingBarAndOverlayFrame);

void BM_EmptyUpdateFrame(benchmark::State& state)
{
    GameTests::GameBenchmarkWorld& world = World();
    const Ref<ReravUveruv::GameObject> go = ReravUveruv::GameObject::New(String("Empty"));
    go->AddComponent<EmptyUpdate>();
    world.Loop().Frame();
    for (auto _ : state)
        world.Loop().Frame();
    Destroy(go);
    world.Loop().Frame();
}
BENCHMARK(BM_EmptyUpdateFrame);
}
