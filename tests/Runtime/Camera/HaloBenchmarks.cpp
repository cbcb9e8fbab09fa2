// Halo vertex generation for 1,000 visible halos: the manager's geometry jobs (64 halos each, their
// job records made on the main thread as the draw makes them) on three worker threads, against a
// bare single-threaded loop writing the same 21 vertices per halo into the same buffer. Both
// measure real time, since the jobs run on other threads; "halos_per_second" for each.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Jobs/Jobs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <new>
#include <vector>

namespace
{
const int kHalos = 1000;
const int kJobs = (kHalos + HaloManager::kHalosPerJob - 1) / HaloManager::kHalosPerJob;

std::vector<HaloManager::Halo> MakeHalos()
{
    std::vector<HaloManager::Halo> halos(kHalos);
    for (int i = 0; i < kHalos; ++i)
    {
        HaloManager::Halo& h = halos[size_t(i)];
        h.size = 1.0f + float(i % 7) * 0.25f;
        h.viewPosition = Vector3f(float(i % 40) - 20.0f, float(i / 40) - 12.0f, -1.2f * h.size - float(i % 5));
        h.color = ColorRGBA32(uint8_t(i), uint8_t(i * 3), uint8_t(i * 7), 255);
        h.handle = i + 1;
        h.layerMask = 1;
    }
    return halos;
}

struct JobBatch
{
    HaloManager::GeometryJob* jobs[kJobs];
};

void RunJob(void* user, unsigned index)
{
    HaloManager::RenderGeometryJob(&static_cast<JobBatch*>(user)->jobs[index]->geometry);
}

void BM_HaloVerticesOnJobs(benchmark::State& state)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 3);
    const std::vector<HaloManager::Halo> halos = MakeHalos();
    std::vector<HaloManager::Vertex> out(size_t(kHalos) * HaloManager::kVerticesPerHalo);
    for (auto _ : state)
    {
        JobBatch batch;
        for (int j = 0; j < kJobs; ++j)
        {
            void* block = malloc_internal(sizeof(HaloManager::GeometryJob), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
            HaloManager::GeometryJob* job = new (block) HaloManager::GeometryJob();
            const int first = j * HaloManager::kHalosPerJob;
            const int count = std::min(int(HaloManager::kHalosPerJob), kHalos - first);
            for (int i = 0; i < count; ++i)
                job->halos[i] = halos[size_t(first + i)];
            job->count = count;
            job->geometry.vertexData = out.data() + size_t(first) * HaloManager::kVerticesPerHalo;
            batch.jobs[j] = job;
        }
        JobFence fence;
        ScheduleJobForEachInternal(fence, &RunJob, &batch, kJobs, nullptr);
        CompleteFenceInternal(fence);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["halos_per_second"] =
        benchmark::Counter(double(kHalos) * double(state.iterations()), benchmark::Counter::kIsRate);
    DestroyJobQueue();
}
BENCHMARK(BM_HaloVerticesOnJobs)->UseRealTime();

void BM_HaloVerticesBareLoop(benchmark::State& state)
{
    const std::vector<HaloManager::Halo> halos = MakeHalos();
    std::vector<HaloManager::Vertex> out(size_t(kHalos) * HaloManager::kVerticesPerHalo);
    for (auto _ : state)
    {
        for (int i = 0; i < kHalos; ++i)
            HaloManager::WriteVertices(halos[size_t(i)], false, out.data() + size_t(i) * HaloManager::kVerticesPerHalo);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["halos_per_second"] =
        benchmark::Counter(double(kHalos) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HaloVerticesBareLoop)->UseRealTime();
} // namespace
