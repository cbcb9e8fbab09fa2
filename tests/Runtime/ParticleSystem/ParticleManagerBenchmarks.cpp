// The manager's own cost per frame: BeginUpdateAll + EndUpdateAll over 1,000 playing systems that
// hold no particles, with 0 and 4 workers, against scheduling and completing 1,000 empty jobs
// directly on the same job system in the same run ("ratio": manager time over the bare jobs').

#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
const int kSystems = 1000;

void EmptyJob(void* userData)
{
    benchmark::DoNotOptimize(userData);
}

void BM_ManagerFrame(benchmark::State& state)
{
    SetConsoleFile(std::fopen("/dev/null", "w"));
    particletest::StartObjectsOnce();
    CreateJobQueue("Korvo Job System", "Worker Thread", int(state.range(0)));
    InitializeParticleSystemModule();
    {
        HeadlessFrameLoop loop;
        SetIsWorldPlaying(true);
        std::vector<Korvo::GameObject*> objects;
        for (int i = 0; i < kSystems; ++i)
        {
            Korvo::GameObject* go = CreateGameObject("Effect", "Transform", nullptr);
            objects.push_back(go);
            static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::GetClassIDStatic()))->Play();
        }
        loop.Frame(); // a delta time for the manager's frames
        std::vector<Job> jobs(kSystems);
        int token = 0;
        for (Job& job : jobs)
            job = Job{&EmptyJob, &token};
        double manager = 0.0, bare = 0.0;
        for (auto _ : state)
        {
            auto t0 = std::chrono::steady_clock::now();
            ParticleSystem::BeginUpdateAll();
            ParticleSystem::EndUpdateAll();
            auto t1 = std::chrono::steady_clock::now();
            JobFence fence;
            ScheduleDifferentJobsConcurrent(fence, jobs.data(), kSystems);
            CompleteFenceInternal(fence);
            auto t2 = std::chrono::steady_clock::now();
            manager += std::chrono::duration<double>(t1 - t0).count();
            bare += std::chrono::duration<double>(t2 - t1).count();
        }
        state.counters["ratio"] = manager / bare;
        for (Korvo::GameObject* go : objects)
            DestroyObjectHighLevel(go, true);
        SetIsWorldPlaying(false);
    }
    CleanupParticleSystemModule();
    DestroyJobQueue();
}
BENCHMARK(BM_ManagerFrame)->Arg(0)->Arg(4)->UseRealTime()->Unit(benchmark::kMicrosecond);
} // namespace
