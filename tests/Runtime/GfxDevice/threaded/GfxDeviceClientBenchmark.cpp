// The scenario set run through the forwarding client against the same runs directly on the
// recording device, both with logging off; items are the device calls of one run, so the ratio of
// the two times per item is the client's overhead per call.
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Jobs/Jobs.h"
#include "tests/Shared/GfxDeviceScenarios.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

namespace
{
// Device calls of one run of the scenario set, as the client counts them.
int64_t CallsPerScenarioRun()
{
    RecordingGfxDevice real;
    real.SetLogging(false);
    GfxDeviceClient client(false, kGfxCreateDontSetCurrent);
    client.SetRealGfxDevice(&real);
    client.ResetOperationCallCounts();
    for (const GfxDeviceScenario& scenario : GetGfxDeviceScenarios())
        scenario.run(client);
    int64_t calls = 0;
    for (int op = 0; op < kGfxClientOpCount; ++op)
        calls += client.GetOperationCallCount(GfxClientOp(op));
    return calls;
}

void BM_ScenariosDirect(benchmark::State& state)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 2);
    const int64_t calls = CallsPerScenarioRun();
    RecordingGfxDevice device;
    device.SetLogging(false);
    for (auto _ : state)
        for (const GfxDeviceScenario& scenario : GetGfxDeviceScenarios())
            scenario.run(device);
    state.SetItemsProcessed(state.iterations() * calls);
    DestroyJobQueue();
}
BENCHMARK(BM_ScenariosDirect)->Iterations(1000)->UseRealTime();

void BM_ScenariosThroughClient(benchmark::State& state)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 2);
    const int64_t calls = CallsPerScenarioRun();
    RecordingGfxDevice real;
    real.SetLogging(false);
    GfxDeviceClient client(false, kGfxCreateDontSetCurrent);
    client.SetRealGfxDevice(&real);
    for (auto _ : state)
        for (const GfxDeviceScenario& scenario : GetGfxDeviceScenarios())
            scenario.run(client);
    state.SetItemsProcessed(state.iterations() * calls);
    DestroyJobQueue();
}
BENCHMARK(BM_ScenariosThroughClient)->Iterations(1000)->UseRealTime();
} // namespace
