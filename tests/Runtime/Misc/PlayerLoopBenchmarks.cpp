// An empty frame (every module slot empty, null services, no time manager, no device) against a
// bare loop calling as many empty functions through pointers as the frame has calls: the frame
// should cost little more than its calls. Reported per frame; compare the two medians (ratio).

#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"

#include <benchmark/benchmark.h>

namespace
{
// What the frame would call with every slot filled: its 44 slots and the 36 service, screen and
// input steps an empty frame makes (no device, no time manager, no hook).
constexpr int kCallsPerFrame = 44 + 36;

void __attribute__((noinline)) EmptyStep() { benchmark::ClobberMemory(); }
void (*volatile s_Steps[kCallsPerFrame])();

void BM_EmptyPlayerLoopFrame(benchmark::State& state)
{
    ClearPlayerLoopCallbacks();
    ResetPlayerLoopForTests();
    for (auto _ : state)
        PlayerLoop(false, true, nullptr);
    ResetPlayerLoopForTests();
}

void BM_BareFunctionPointerLoop(benchmark::State& state)
{
    for (auto& step : s_Steps)
        step = &EmptyStep;
    for (auto _ : state)
        for (int i = 0; i < kCallsPerFrame; ++i)
            s_Steps[i]();
}
}

BENCHMARK(BM_EmptyPlayerLoopFrame)->Iterations(10000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFunctionPointerLoop)->Iterations(10000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
