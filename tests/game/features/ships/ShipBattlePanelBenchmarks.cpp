// One frame of the ship battle panel as its builder makes it during a busy battle (both units, both
// displays, eight action buttons, a full pool of hit texts, a hit landing every frame) against an
// empty frame of the same headless loop in the same run, with the heap allocations per frame and
// the script objects the script runtime allocates per frame (the player's taps counted apart).
#include "tests/Shared/game/battle/BusyShipBattle.h"

#include "tests/Shared/CountedAllocations.h"

#include "Platform/ScriptRuntime/ScriptingAllocations.h"

#include <benchmark/benchmark.h>

using korvotest::g_Allocations;
using ScriptRuntime::CountedAllocations;

namespace
{
using GameTests::BusyBattleWorld;
using GameTests::BusyShipBattle;

void BM_EmptyFrame(benchmark::State& state)
{
    BusyBattleWorld();
    ScriptRuntime::SetAllocationCounting(true);
    long allocations = 0, frames = 0;
    for (auto _ : state)
    {
        const long before = g_Allocations.load();
        BusyBattleWorld().Loop().Frame();
        allocations += g_Allocations.load() - before;
        ++frames;
    }
    state.counters["allocations_per_frame"] = double(allocations) / double(frames);
    state.counters["script_objects_per_frame"] = double(CountedAllocations()) / double(frames);
    ScriptRuntime::SetAllocationCounting(false);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// The frame's allocations and, apart, those of the player's taps it makes (a tap's tutorial and
// analytics events, the analytics batch saved to the preferences) and the script objects of the
// colour fades it starts (a fade start's coroutine handle, one each).
void BM_BusyBattleFrame(benchmark::State& state)
{
    static BusyShipBattle s_Battle;
    ScriptRuntime::SetAllocationCounting(true);
    long allocations = 0, frames = 0, tapAllocations = 0, taps = 0;
    uint64_t scriptObjects = 0, tapScriptObjects = 0, tapFadeObjects = 0;
    ScriptingClass* const fadeHandle = ScriptRuntime::ClassOf<ReravUveruv::Coroutine>();
    for (auto _ : state)
    {
        const long before = g_Allocations.load();
        const uint64_t objectsBefore = CountedAllocations();
        s_Battle.Hit();
        const long beforeTap = g_Allocations.load();
        const uint64_t objectsBeforeTap = CountedAllocations();
        const uint64_t fadesBeforeTap = CountedAllocations(fadeHandle);
        taps += s_Battle.Tap() ? 1 : 0;
        const long afterTap = g_Allocations.load();
        const uint64_t objectsAfterTap = CountedAllocations();
        tapFadeObjects += CountedAllocations(fadeHandle) - fadesBeforeTap;
        s_Battle.Step();
        allocations += (g_Allocations.load() - before) - (afterTap - beforeTap);
        tapAllocations += afterTap - beforeTap;
        scriptObjects += (CountedAllocations() - objectsBefore) - (objectsAfterTap - objectsBeforeTap);
        tapScriptObjects += objectsAfterTap - objectsBeforeTap;
        ++frames;
    }
    // The fades the frames started, those of the taps' own calls apart.
    const uint64_t fadeObjects = CountedAllocations(fadeHandle) - tapFadeObjects;
    scriptObjects -= fadeObjects;
    ScriptRuntime::SetAllocationCounting(false);
    if (!s_Battle.panel->IsOngoing())
        state.SkipWithError("the battle ended");
    state.counters["allocations_per_frame"] = double(allocations) / double(frames);
    state.counters["script_objects_per_frame"] = double(scriptObjects) / double(frames);
    state.counters["fade_start_objects_per_frame"] = double(fadeObjects) / double(frames);
    state.counters["taps_per_frame"] = double(taps) / double(frames);
    state.counters["allocations_per_tap"] = taps > 0 ? double(tapAllocations) / double(taps) : 0.0;
    state.counters["script_objects_per_tap"] = taps > 0 ? double(tapScriptObjects) / double(taps) : 0.0;
}
BENCHMARK(BM_BusyBattleFrame)->Unit(benchmark::kMicrosecond);

}
