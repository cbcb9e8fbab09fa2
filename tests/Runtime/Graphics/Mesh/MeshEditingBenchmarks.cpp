// SetVertices plus RecalculateBounds of 65,000 positions against a memcpy of the same positions
// plus a bare min/max loop over them, in the same run.

#include "tests/Runtime/Graphics/Mesh/MeshProcessSetup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const unsigned kEditVertices = 65000;

const std::vector<Vector3f>& EditPositions()
{
    static const std::vector<Vector3f> s_Positions = [] {
        std::vector<Vector3f> p(kEditVertices);
        for (unsigned i = 0; i < kEditVertices; ++i)
            p[i] = Vector3f(float(i % 251), float(i % 241) * 0.5f, float(i % 239) * 2.0f);
        return p;
    }();
    return s_Positions;
}

void BM_SetVerticesAndRecalculateBounds(benchmark::State& state)
{
    meshsetup::StartUp();
    Mesh* mesh = ProduceObject<Mesh>();
    const std::vector<Vector3f>& positions = EditPositions();
    for (auto _ : state)
    {
        mesh->SetVertices(positions.data(), positions.size());
        mesh->RecalculateBounds();
        benchmark::DoNotOptimize(mesh->GetLocalAABB());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEditVertices);
    DestroySingleObject(mesh);
}
BENCHMARK(BM_SetVerticesAndRecalculateBounds)->Unit(benchmark::kMicrosecond);

void BM_MemcpyAndMinMaxOfPositions(benchmark::State& state)
{
    const std::vector<Vector3f>& positions = EditPositions();
    std::vector<Vector3f> copy(kEditVertices);
    for (auto _ : state)
    {
        std::memcpy(copy.data(), positions.data(), kEditVertices * sizeof(Vector3f));
        Vector3f low = copy[0], high = copy[0];
        for (const Vector3f& p : copy)
        {
            low = Min(low, p);
            high = Max(high, p);
        }
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEditVertices);
}
BENCHMARK(BM_MemcpyAndMinMaxOfPositions)->Unit(benchmark::kMicrosecond);
} // namespace
