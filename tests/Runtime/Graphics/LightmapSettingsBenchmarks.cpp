// The lightmap index shift of an additive scene load over 10k loaded renderers (every third one
// without lightmaps), alternately by (+5, +3) and (-5, -3), against a bare loop that adds the same
// offsets to two plain 16-bit arrays with the same marker test, measured in the same run.
// "ns_per_renderer" is the merge's pass (object look-up by instance ID, class test, both indices);
// "ratio_to_bare_loop" is its time over the bare loop's.

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "tests/Runtime/Graphics/RendererWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace
{
void RegisterLightmapBenchmarkClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_LightProbes();
    RegisterClass_LightmapSettings();
}

uint16_t InitialIndex(int i) { return i % 3 == 0 ? 0xFFFF : uint16_t(i % 100); }

// Seconds per pass of the bare loop.
double BareShiftSeconds(int count)
{
    std::vector<uint16_t> baked(static_cast<size_t>(count)), realtime(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        baked[size_t(i)] = realtime[size_t(i)] = InitialIndex(i);
    const int passes = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int p = 0; p < passes; ++p)
    {
        const int sign = (p & 1) != 0 ? -1 : 1;
        const int bakedOffset = 5 * sign, realtimeOffset = 3 * sign;
        for (size_t i = 0; i < baked.size(); ++i)
        {
            if (baked[i] < 0xFFFE)
                baked[i] = uint16_t(baked[i] + bakedOffset);
            if (realtime[i] < 0xFFFE)
                realtime[i] = uint16_t(realtime[i] + realtimeOffset);
        }
        benchmark::DoNotOptimize(baked.data());
        benchmark::DoNotOptimize(realtime.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / passes;
}

void AdditiveLoadIndexShift(benchmark::State& state)
{
    renderertest::StartWorld(&RegisterLightmapBenchmarkClasses);
    const int count = int(state.range(0));
    std::vector<MeshRenderer*> renderers;
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(unsigned(count));
    for (int i = 0; i < count; ++i)
    {
        MeshRenderer* r = ProduceObject<MeshRenderer>();
        r->SetLightmapIndex(InitialIndex(i));
        r->SetLightmapIndexDynamic(InitialIndex(i));
        renderers.push_back(r);
        queue.Add(*r);
    }
    const double bare = BareShiftSeconds(count);
    int sign = 1;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ShiftLoadedRendererLightmapIndices(queue, 5 * sign, 3 * sign));
        sign = -sign;
    }
    const double perPass = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["ns_per_renderer"] = perPass * 1e9 / count;
    state.counters["bare_ns_per_renderer"] = bare * 1e9 / count;
    state.counters["ratio_to_bare_loop"] = perPass / bare;
    for (MeshRenderer* r : renderers)
        DestroySingleObject(r);
}
} // namespace

BENCHMARK(AdditiveLoadIndexShift)->ArgName("renderers")->Arg(10000)->Unit(benchmark::kMicrosecond);
