// The main thread's integration time per frame while many small operations flow through the
// queue, against the 4 ms budget, and the queue's throughput.

#include "PreloadTestSupport.h"

#include "Runtime/Interfaces/IClock.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace preloadtest;

namespace
{
// Integrates one small object per operation, for about 50 microseconds.
class SmallOperation : public LoadOperation
{
};

void SpinFor(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
    }
}

void BM_LargestFrameIntegrationWhileOperationsFlow(benchmark::State& state)
{
    RegisterAssetClasses();
    FakeServices services;
    services.onIntegrate = [](int) { SpinFor(50e-6); };
    const int count = int(state.range(0));
    double largestMs = 0.0;
    int frames = 0;
    for (auto _ : state)
    {
        PreloadManager& manager = GetPreloadManager();
        std::vector<LoadOperation*> ops;
        for (int i = 0; i < count; ++i)
        {
            LoadOperation* op = new SmallOperation();
            op->GetInstanceIDs().push_back(i + 1);
            manager.AddToQueue(op);
            ops.push_back(op);
        }
        while (manager.IsLoadingOrQueued())
        {
            const auto start = std::chrono::steady_clock::now();
            manager.UpdatePreloading();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            largestMs = std::max(largestMs, ms);
            ++frames;
        }
        for (LoadOperation* op : ops)
            op->Release();
        ReleasePreloadManager();
    }
    state.counters["largest_frame_ms"] = largestMs;
    state.counters["budget_plus_one_object_ms"] = 4.0 + 0.05;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_LargestFrameIntegrationWhileOperationsFlow)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OperationsPerSecondThroughTheQueue(benchmark::State& state)
{
    RegisterAssetClasses();
    FakeServices services;
    const int count = int(state.range(0));
    for (auto _ : state)
    {
        PreloadManager& manager = GetPreloadManager();
        std::vector<LoadOperation*> ops;
        for (int i = 0; i < count; ++i)
        {
            LoadOperation* op = new SmallOperation();
            op->GetInstanceIDs().push_back(i + 1);
            manager.AddToQueue(op);
            ops.push_back(op);
        }
        while (manager.IsLoadingOrQueued())
            manager.UpdatePreloadingSingleStep(kUpdatePreloadingNormal, 4);
        for (LoadOperation* op : ops)
            op->Release();
        ReleasePreloadManager();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OperationsPerSecondThroughTheQueue)->Arg(10000)->Unit(benchmark::kMillisecond);
}
