// The whole validation run (the demonstration suites launched through the server link's trusted
// entry, both framework checks included) on the virtual clock: wall time per run, with the virtual
// seconds it waits and their ratio as counters. It has to stay seconds, not minutes, to run on
// every change.
#include "tests/Shared/game/automation/PlayMode.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/FrameworkConfig.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/Protocol.h"

#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    // Not playing: console lines stay in the console; no server listens for the link's posts.
    static const GameTests::PlayMode s_NotPlaying(false);
    return s_World;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ServeScreenshots()
{
    for (;;)
    {
        AutomationState().AwaitingScreenshot = false;
        co_yield nullptr;
    }
}

// The runner on its host object with the null game hooks, made once.
Ref<AutomationMaster> Runner()
{
    GameTests::GameBenchmarkWorld& world = World();
    static Ref<AutomationMaster> s_Runner;
    if (s_Runner)
        return s_Runner;
    world.AddTextResource(Protocol::ConfigResource::kDefault, R"({"automation_enabled":"true","environment":"qa"})");
    world.AddTextResource(FrameworkConfigNames::kResource, FrameworkConfigNames::kShipped);
    Config::Init();
    AutomationMaster::Initialize();
    world.Loop().Frame();
    if (const Ref<ReravUveruv::Component> adapter = AutomationMaster::get_GameMaster())
        ReravUveruv::Object::DestroyImmediate(adapter);
    s_Runner = AutomationMaster::get_StaticSelfComponent();
    s_Runner->StartCoroutine(ServeScreenshots());
    return s_Runner;
}

void BM_WholeValidationRun(benchmark::State& state)
{
    Ref<AutomationMaster> runner = Runner();
    Ref<Arbiter> arbiter = Arbiter::Instance();
    HeadlessFrameLoop& loop = World().Loop();
    double virtualSeconds = 0, wallSeconds = 0;
    bool passed = true;
    int runs = 0;
    for (auto _ : state)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const float start = ReravUveruv::Time::get_realtimeSinceStartup();
        arbiter->set_LastMessage(AutomationUtcNow());
        // A repeated message is dropped: each run's carries its number.
        arbiter->ReceiveMessage("{\"launch\":\"run pellacor/validation\",\"bench_run\":\"" + std::to_string(++runs) + "\"}", true);
        for (int frame = 0; frame < 100000 && !AutomationState().Validated_Phase2.has_value(); ++frame)
            loop.Frame();
        virtualSeconds += double(ReravUveruv::Time::get_realtimeSinceStartup() - start);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        passed = passed && AutomationState().Validated_Phase2.value_or(false);

        state.PauseTiming();
        // Let the launch end, then make the next run a first one again.
        for (int frame = 0; frame < 10; ++frame)
            loop.Frame();
        AutomationState().AlreadyValidated = false;
        AutomationState().Validated_Phase2.reset();
        AutomationState().ValidationRunContext = nullptr;
        runner->ValidationLaunchedMethods.clear();
        state.ResumeTiming();
    }
    if (!passed)
        state.SkipWithError("the validation run did not pass both framework checks");
    state.counters["virtual_s"] = benchmark::Counter(virtualSeconds, benchmark::Counter::kAvgIterations);
    state.counters["wall_per_virtual"] = benchmark::Counter(virtualSeconds > 0 ? wallSeconds / virtualSeconds : 0);
}
BENCHMARK(BM_WholeValidationRun)->Unit(benchmark::kMillisecond)->Iterations(3);
}
