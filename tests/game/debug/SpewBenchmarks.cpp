// A switched-off channel call in a loop against an empty loop (the call is compiled out), and a
// switched-on call through a filter it passes against Debug::Log directly. Built with SPEW_UI.
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/debug/Spew.h"

#include "Runtime/ScriptApi/Logging.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
using ScriptRuntime::String;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

[[maybe_unused]] int Expensive(int& counter) { return ++counter; } // only in the switched-off call

void BM_SpewSwitchedOff(benchmark::State& state)
{
    int counter = 0;
    int64_t ticks = 0;
    for (auto _ : state)
    {
        SPEW_LOG_VOYAGES(String("voyage " + std::to_string(Expensive(counter))));
        benchmark::DoNotOptimize(++ticks);
    }
    if (counter != 0)
        state.SkipWithError("a switched-off call ran");
}
BENCHMARK(BM_SpewSwitchedOff);

void BM_EmptyLoop(benchmark::State& state)
{
    int64_t ticks = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(++ticks);
}
BENCHMARK(BM_EmptyLoop);

void BM_SpewSwitchedOnFiltered(benchmark::State& state)
{
    World();
    ConsoleCapture console;
    Game::Spew::filter = String("panel");
    const String message("the store panel opened");
    int64_t n = 0;
    for (auto _ : state)
    {
        SPEW_LOG_UI(message);
        if (++n % 4096 == 0)
            console.Clear();
    }
    Game::Spew::filter = nullptr;
}
BENCHMARK(BM_SpewSwitchedOnFiltered);

void BM_DebugLogDirect(benchmark::State& state)
{
    World();
    ConsoleCapture console;
    const String message("the store panel opened");
    int64_t n = 0;
    for (auto _ : state)
    {
        ReravUveruv::Debug::Log(ScriptRuntime::Ref<::ScriptingObject>(message.Get()));
        if (++n % 4096 == 0)
            console.Clear();
    }
}
BENCHMARK(BM_DebugLogDirect);
}
