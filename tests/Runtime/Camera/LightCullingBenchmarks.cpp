// Light culling of 256 local lights (spot and point lights scattered around a perspective camera's
// view, about a third reaching it) with 0 and 3 job workers, in real time. "FindAndFrustumJobs" is
// FindActiveLights with the frustum jobs (screen rectangles of the visible lights included);
// "WholeLightStep" adds the directional records and the placing of the active lights (CullLights).
// "ratio_to_bare_loop" is the throughput over a bare single-threaded loop of the sphere against the
// six planes over the same spheres, measured in the same run.

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IndexList.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace lightbench
{
const int kLightCount = 256;

struct World
{
    World()
    {
        cameratest::StartCameraTestWorldOnce();
        SetGfxDevice(new RecordingGfxDevice());
        screen.SetResolutionImmediate(1920, 1080, true, 60);
        SetScreenManager(&screen);
        camera = cameratest::MakeCamera("Light bench", true);
        camera->SetFar(200.0f);
        uint32_t seed = 7;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < kLightCount; ++i)
        {
            Light* light = cameratest::MakeLight("Bench light");
            Transform& t = *static_cast<Transform*>(light->GetGameObject().QueryComponentTransform());
            t.SetPosition(Vector3f(next() * 600.0f - 300.0f, next() * 300.0f - 150.0f, next() * 220.0f - 20.0f));
            light->GetWritableLightData().m_Range = 2.0f + next() * 8.0f;
            light->GetWritableLightData().m_SpotAngle = 20.0f + next() * 100.0f;
            light->SetType(i % 3 == 0 ? kLightSpot : kLightPoint);
        }
        SetupShadowCullData(*camera, camera->GetPosition(), &parameters, cullData);
        SetCullingPlanes(parameters, cullData.cameraCullPlanes, 6);
        parameters.cullLights = true;
        parameters.renderPath = 1;
    }
    TestScreenManager screen;
    Camera* camera = nullptr;
    SceneCullingParameters parameters;
    ShadowCullData cullData;
};

World& TheWorld()
{
    static World* world = new World();
    return *world;
}

// Seconds per pass of the bare loop, and the spheres it ran over.
double BareLoopSeconds(const dynamic_array<Vector4f>& spheres, const Plane* planes, int& kept)
{
    std::vector<int> out(spheres.size());
    const int passes = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int p = 0; p < passes; ++p)
    {
        kept = 0;
        for (size_t i = 0; i < spheres.size(); ++i)
            if (PointDistanceToFrustum(spheres[i], planes, 6) < spheres[i].w)
                out[size_t(kept++)] = int(i);
        benchmark::DoNotOptimize(out.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / passes;
}

void Report(benchmark::State& state, double bare, const std::chrono::steady_clock::time_point& start, int visible)
{
    const double perCull = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["lights_per_ms"] = kLightCount / perCull / 1000.0;
    state.counters["bare_lights_per_ms"] = kLightCount / bare / 1000.0;
    state.counters["visible_fraction"] = double(visible) / kLightCount;
    state.counters["ratio_to_bare_loop"] = bare / perCull;
}

// The registry's lights found once, and the bare loop's time and count over their spheres, with a
// job queue of the benchmark's worker count.
struct FoundLights
{
    dynamic_array<const Light*> directional{kMemTempAlloc}, local{kMemTempAlloc};
    dynamic_array<Vector4f> spheres{kMemTempAlloc};
    dynamic_array<int> shadowFlags{kMemTempAlloc};
    int kept = 0;
    double bare = 0.0;

    explicit FoundLights(benchmark::State& state, const World& world)
    {
        CreateJobQueue("Korvo Job System", "Worker Thread", int(state.range(0)));
        FindActiveLights(directional, local, spheres, shadowFlags, world.cullData);
        bare = BareLoopSeconds(spheres, world.parameters.cullingPlanes, kept);
    }
};

void FindAndFrustumJobs(benchmark::State& state)
{
    World& world = TheWorld();
    FoundLights found(state, world);
    dynamic_array<const Light*>& directional = found.directional;
    dynamic_array<const Light*>& local = found.local;
    dynamic_array<Vector4f>& spheres = found.spheres;
    dynamic_array<int>& shadowFlags = found.shadowFlags;
    const int kept = found.kept;
    const double bare = found.bare;

    int visibleCount = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        directional.resize_uninitialized(0);
        local.resize_uninitialized(0);
        spheres.resize_uninitialized(0);
        shadowFlags.resize_uninitialized(0);
        FindActiveLights(directional, local, spheres, shadowFlags, world.cullData);
        IndexList visible, nearby;
        InitIndexList(visible, int(local.size()));
        InitIndexList(nearby, int(local.size()));
        dynamic_array<float> fades(local.size(), kMemTempAlloc);
        dynamic_array<LightScreenInfo> screens(local.size(), kMemTempAlloc);
        JobFence fence, none;
        CullLocalLights(fence, none, world.parameters, spheres, visible, nearby, fades, screens, local.data(),
                        &world.cullData);
        CompleteFenceInternal(fence);
        visibleCount = visible.size;
        benchmark::DoNotOptimize(screens.data());
        DestroyIndexList(visible);
        DestroyIndexList(nearby);
    }
    Report(state, bare, start, visibleCount);
    if (visibleCount != kept)
        state.SkipWithError("the jobs and the bare loop disagree");
    DestroyJobQueue();
}

void WholeLightStep(benchmark::State& state)
{
    World& world = TheWorld();
    const FoundLights found(state, world);
    const int kept = found.kept;
    const double bare = found.bare;

    int active = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        CullResults results;
        results.Init(nullptr);
        results.shadowCullData = CreateShadowCullData();
        *results.shadowCullData = world.cullData;
        CullLights(world.parameters, results);
        active = int(results.activeLights.lights.size());
        benchmark::DoNotOptimize(results.activeLights.lights.data());
    }
    Report(state, bare, start, kept);
    state.counters["active_lights"] = active;
    DestroyJobQueue();
}
} // namespace lightbench

BENCHMARK(lightbench::FindAndFrustumJobs)->ArgName("workers")->Arg(0)->Arg(3)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(lightbench::WholeLightStep)->ArgName("workers")->Arg(0)->Arg(3)->UseRealTime()->Unit(benchmark::kMicrosecond);
