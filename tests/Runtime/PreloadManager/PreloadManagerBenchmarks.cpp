// The main thread's integration time per frame while many small operations flow through the
// queue, against the 4 ms budget, and the queue's throughput.

#include "PreloadTestSupport.h"

#include "Runtime/Interfaces/IClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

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

// The calling thread's processor time: unlike the wall clock it leaves out preemption by other
// processes, which a shared machine adds to any frame.
double ThreadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void BM_LargestFrameIntegrationWhileOperationsFlow(benchmark::State& state)
{
    RegisterAssetClasses();
    FakeServices services;
    services.onIntegrate = [](int) { SpinFor(50e-6); };
    const int count = int(state.range(0));
    double largestMs = 0.0, largestCpuMs = 0.0;
    std::vector<double> frameMs;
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
            const double cpuStart = ThreadCpuMs();
            manager.UpdatePreloading();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            largestMs = std::max(largestMs, ms);
            largestCpuMs = std::max(largestCpuMs, ThreadCpuMs() - cpuStart);
            frameMs.push_back(ms);
        }
        for (LoadOperation* op : ops)
            op->Release();
        ReleasePreloadManager();
    }
    // The same measurement of a bare 4 ms spin shows what the machine itself adds to a frame.
    double spinLargestMs = 0.0;
    for (int i = 0; i < 200; ++i)
    {
        const double cpuStart = ThreadCpuMs();
        SpinFor(4e-3);
        spinLargestMs = std::max(spinLargestMs, ThreadCpuMs() - cpuStart);
    }
    state.counters["bare_4ms_spin_largest_cpu_ms"] = spinLargestMs;
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["largest_frame_ms"] = largestMs;
    state.counters["largest_frame_cpu_ms"] = largestCpuMs;
    state.counters["p99_frame_ms"] = frameMs.empty() ? 0.0 : frameMs[frameMs.size() * 99 / 100];
    state.counters["budget_plus_one_object_ms"] = 4.0 + 0.05;
    state.counters["frames"] = double(frameMs.size());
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
