// One frame of the ship battle panel as its builder makes it during a busy battle (both units, both
// displays, eight action buttons, a full pool of hit texts, a hit landing every frame) against an
// empty frame of the same headless loop in the same run, with the heap allocations per frame.
#include "tests/Shared/game/battle/BusyShipBattle.h"

#include "tests/Shared/CountedAllocations.h"

#include <benchmark/benchmark.h>

using korvotest::g_Allocations;

namespace
{
using GameTests::BusyBattleWorld;
using GameTests::BusyShipBattle;

void BM_EmptyFrame(benchmark::State& state)
{
    BusyBattleWorld();
    long allocations = 0, frames = 0;
    for (auto _ : state)
    {
        const long before = g_Allocations.load();
        BusyBattleWorld().Loop().Frame();
        allocations += g_Allocations.load() - before;
        ++frames;
    }
    state.counters["allocations_per_frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_BusyBattleFrame(benchmark::State& state)
{
    static BusyShipBattle s_Battle;
    long allocations = 0, frames = 0;
    for (auto _ : state)
    {
        const long before = g_Allocations.load();
        s_Battle.Frame();
        allocations += g_Allocations.load() - before;
        ++frames;
    }
    if (!s_Battle.panel->IsOngoing())
        state.SkipWithError("the battle ended");
    state.counters["allocations_per_frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_BusyBattleFrame)->Unit(benchmark::kMicrosecond);

}
