// Scene culling of 1k, 10k and 100k renderers with random boxes (about half inside a box-shaped
// frustum of six planes) with 0, 1, 3 and 7 job workers, in real time. "renderers_per_ms" is the
// whole CullScene (jobs, compaction, node preparation, transform copies); "ratio_to_bare_loop" is
// that throughput over a bare single-threaded loop of the same six-plane box test over the same
// bounds array, measured in the same run. PrepareSceneNodes: "ns_per_renderer" per visible renderer.

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/Jobs.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
struct CullBenchScene
{
    explicit CullBenchScene(int count)
    {
        Korvo::GetRendererScene().Clear();
        uint32_t seed = 99;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        renderers.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            renderers.push_back(std::make_unique<SceneTestRenderer>());
            SceneTestRenderer& r = *renderers.back();
            r.layer = i & 3;
            r.SetBounds(AABB(Vector3f(next() * 40 - 20, next() * 20 - 10, next() * 20 - 10),
                             Vector3f(next(), next(), next())));
            r.handle = Korvo::GetRendererScene().AddRenderer(r);
        }
        const Plane planes[6] = {Plane(1, 0, 0, 10), Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
                                 Plane(0, -1, 0, 10), Plane(0, 0, 1, 10), Plane(0, 0, -1, 10)};
        SetCullingPlanes(parameters, planes, 6);
        FillSceneRendererLists(Korvo::GetRendererScene(), parameters.renderers);
    }
    ~CullBenchScene() { Korvo::GetRendererScene().Clear(); }

    // Seconds per pass of the bare loop over the scene's bounds.
    double BareLoopSeconds() const
    {
        const RendererCullData& list = parameters.renderers[kDynamicRenderers];
        std::vector<int> out(list.rendererCount);
        const int passes = std::max(1, int(2000000 / std::max(1u, list.rendererCount)));
        int kept = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int p = 0; p < passes; ++p)
        {
            kept = 0;
            for (uint32_t i = 0; i < list.rendererCount; ++i)
                if (IntersectAABBPlaneBoundsOptimized(list.bounds[i], parameters.optimizedCullingPlanes,
                                                      parameters.optimizedPlaneCount))
                    out[size_t(kept++)] = int(i);
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::DoNotOptimize(kept);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / passes;
    }

    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
    SceneCullingParameters parameters;
};

void CullSceneThroughput(benchmark::State& state)
{
    const int count = int(state.range(0));
    CreateJobQueue("Korvo Job System", "Worker Thread", int(state.range(1)));
    CullBenchScene scene(count);
    const double bare = scene.BareLoopSeconds();
    int visible = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        CullResults results;
        results.Init(nullptr);
        results.InitDynamic(scene.parameters.renderers);
        CullScene(scene.parameters, nullptr, results);
        visible = results.sceneCullingOutput.visible[kDynamicRenderers].size;
        benchmark::DoNotOptimize(results.nodes.data());
    }
    const double perCull = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["renderers_per_ms"] = count / perCull / 1000.0;
    state.counters["bare_renderers_per_ms"] = count / bare / 1000.0;
    state.counters["visible_fraction"] = double(visible) / count;
    state.counters["ratio_to_bare_loop"] = bare / perCull;
    DestroyJobQueue();
}

void PrepareSceneNodesCost(benchmark::State& state)
{
    const int count = int(state.range(0));
    CreateJobQueue("Korvo Job System", "Worker Thread", int(state.range(1)));
    CullBenchScene scene(count);
    double nsPerRenderer = 0;
    for (auto _ : state)
    {
        CullResults results;
        results.Init(nullptr);
        results.InitDynamic(scene.parameters.renderers);
        results.sceneCullParameters = scene.parameters;
        CullDynamicScene(results.sceneCullingFence, results.occlusionCullingFence, results.sceneCullParameters,
                         results.sceneCullingOutput);
        CompleteFenceInternal(results.sceneCullingFence);
        const auto start = std::chrono::steady_clock::now();
        PrepareSceneNodes(results);
        CompleteFenceInternal(results.prepareSceneNodesFence);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        nsPerRenderer = seconds * 1e9 / std::max(1, int(results.nodes.size()));
    }
    state.counters["ns_per_renderer"] = nsPerRenderer;
    DestroyJobQueue();
}
} // namespace

BENCHMARK(CullSceneThroughput)
    ->ArgNames({"renderers", "workers"})
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 3, 7}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(PrepareSceneNodesCost)
    ->ArgNames({"renderers", "workers"})
    ->ArgsProduct({{10000, 100000}, {0, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
