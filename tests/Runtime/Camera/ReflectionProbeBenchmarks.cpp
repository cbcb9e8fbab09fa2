// GetSample for 1,000 renderers against 16 probes, against a bare loop over the same boxes that
// only works out the box-overlap volumes (what the choosing, sorting and blending add).

#include "tests/Runtime/Camera/ReflectionProbeWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace probebench
{
struct ProbeBenchWorld
{
    ProbeBenchWorld()
    {
        world = probetest::StartProbeWorld();
        for (int i = 0; i < 16; ++i)
        {
            const Vector3f position(float(i % 4) * 8.0f, 0.0f, float(i / 4) * 8.0f);
            ReflectionProbe* probe = probetest::MakeProbe(position, Vector3f(12, 12, 12));
            probe->m_Importance = 1 + i % 2;
            probe->m_BoxProjection = i % 3 == 0;
        }
        GetReflectionProbes().UpdateSampleData();
        for (int i = 0; i < 1000; ++i)
            renderers.push_back(AABB(Vector3f(float(i % 40) * 0.8f, float(i % 5) - 2.0f, float(i / 40) * 1.2f),
                                     Vector3f(0.5f + float(i % 3), 0.5f, 0.5f + float(i % 2))));
    }
    probetest::ProbeWorld world;
    std::vector<AABB> renderers;
};

ProbeBenchWorld& TheProbeWorld()
{
    static ProbeBenchWorld s_World;
    return s_World;
}

void BM_GetSample1000Renderers16Probes(benchmark::State& state)
{
    ProbeBenchWorld& w = TheProbeWorld();
    ReflectionProbes& manager = GetReflectionProbes();
    ReflectionSample sample;
    for (auto _ : state)
        for (const AABB& bounds : w.renderers)
        {
            manager.GetSample(bounds, PPtr<Transform>(), kReflectionProbesBlendProbesAndSkybox, sample);
            benchmark::DoNotOptimize(sample);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(w.renderers.size()));
}
BENCHMARK(BM_GetSample1000Renderers16Probes);

void BM_BareOverlapVolumes1000Renderers16Probes(benchmark::State& state)
{
    ProbeBenchWorld& w = TheProbeWorld();
    const dynamic_array<AABB>& boxes = GetReflectionProbes().GetLookupData().cubeBoxes;
    for (auto _ : state)
        for (const AABB& bounds : w.renderers)
        {
            float total = 0.0f;
            for (const AABB& box : boxes)
                total += std::max(CalculateProbeInfluence(bounds, box), 0.0f);
            benchmark::DoNotOptimize(total);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(w.renderers.size()));
}
BENCHMARK(BM_BareOverlapVolumes1000Renderers16Probes);
} // namespace probebench
