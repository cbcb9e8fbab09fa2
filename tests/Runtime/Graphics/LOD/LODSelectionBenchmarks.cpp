// LOD selection for 10,000 groups of three cross-fading LODs seen by two cameras, against the bare
// work it wraps:
//  - CalculateLODDataArray for each camera every frame (the clock moves 20 ms a frame, so every
//    call computes); "per_camera" is the time per camera and frame;
//  - a bare loop over the same records computing one camera distance per group into an array;
//    "per_camera" likewise. The ratio of the two is the selection's cost over the distances alone.

#include "tests/Runtime/Graphics/LOD/LODWorld.h"

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Logging/LogAssert.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
const int kGroupCount = 10000;
const int kCameraCount = 2;

VirtualClock s_BenchClock;
int s_BenchCameraKeys[kCameraCount] = {};

LODGroupManager& Populated()
{
    static LODGroupManager* s_Manager = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        lodtest::StartWorld();
        SetClock(&s_BenchClock);
        LODGroupManager* manager = new LODGroupManager();
        std::vector<LODGroup::LOD> lods = {lodtest::MakeLOD(0.5f, 0.2f), lodtest::MakeLOD(0.2f, 0.2f),
                                           lodtest::MakeLOD(0.05f, 0.2f)};
        uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1 << 24);
        };
        for (int i = 0; i < kGroupCount; ++i)
        {
            LODGroup* group = ProduceObject<LODGroup>();
            group->SetLODs(lods);
            group->SetFadeMode(1);
            manager->AddLODGroup(*group, Vector3f(next() * 400 - 200, next() * 20, next() * 400 - 200), 1 + next() * 4);
        }
        return manager;
    }();
    return *s_Manager;
}

CullingParameters BenchCameraParameters(int index)
{
    CullingParameters p;
    p.lodPosition = Vector3f(float(index) * 30.0f, 2.0f, 0.0f);
    p.lodFieldOfView = 60.0f;
    return p;
}

void BM_CalculateLODDataArray(benchmark::State& state)
{
    LODGroupManager& manager = Populated();
    const CullingParameters cameras[kCameraCount] = {BenchCameraParameters(0), BenchCameraParameters(1)};
    for (auto _ : state)
    {
        s_BenchClock.Advance(0.02);
        for (int c = 0; c < kCameraCount; ++c)
        {
            LODDataArray a = manager.CalculateLODDataArray(
                cameras[c], reinterpret_cast<const Camera*>(&s_BenchCameraKeys[c]), 0.02f);
            benchmark::DoNotOptimize(a.masks);
        }
        benchmark::ClobberMemory();
    }
    state.counters["per_camera"] =
        benchmark::Counter(double(state.iterations()) * kCameraCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CalculateLODDataArray)->Unit(benchmark::kMicrosecond);

void BM_BareDistanceLoop(benchmark::State& state)
{
    LODGroupManager& manager = Populated();
    const CullingParameters cameras[kCameraCount] = {BenchCameraParameters(0), BenchCameraParameters(1)};
    const int count = manager.GetSelectionDataCount();
    std::vector<float> distances[kCameraCount] = {std::vector<float>(size_t(count)), std::vector<float>(size_t(count))};
    for (auto _ : state)
    {
        for (int c = 0; c < kCameraCount; ++c)
        {
            float* out = distances[c].data();
            for (int slot = 1; slot < count; ++slot)
                out[slot] = Magnitude(cameras[c].lodPosition - manager.GetSelectionData(slot).worldReferencePoint);
            benchmark::DoNotOptimize(out);
        }
        benchmark::ClobberMemory();
    }
    state.counters["per_camera"] =
        benchmark::Counter(double(state.iterations()) * kCameraCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareDistanceLoop)->Unit(benchmark::kMicrosecond);
} // namespace
