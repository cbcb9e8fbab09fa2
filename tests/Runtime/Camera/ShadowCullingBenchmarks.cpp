// Shadow-caster culling of a directional light over 50k renderers with 0 and 7 job workers, and the
// culling groups over 100k spheres with four distance bands with 0 and 7 workers, in real time.
// "casters_per_ms" is the whole caster cull of one light (parameters, jobs, compaction, the wait);
// "spheres_per_ms" one CullAndSendEvents. "ratio_to_bare_loop" is that throughput over a bare
// single-threaded loop of the same test (ten-plane box test, six-plane sphere test) over the same
// arrays, measured in the same run.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/Jobs.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
float NextUnit(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
}

// Seconds per pass of body, repeated until about two million items were processed.
template <class Body>
double SecondsPerPass(int items, Body body)
{
    const int passes = std::max(1, 2000000 / std::max(1, items));
    const auto start = std::chrono::steady_clock::now();
    for (int p = 0; p < passes; ++p)
        body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / passes;
}

Camera* MakeBenchCamera()
{
    cameratest::StartCameraTestWorldOnce();
    Camera* camera = cameratest::MakeCamera("Bench camera");
    camera->SetFov(60.0f);
    camera->SetAspect(1.5f);
    camera->SetNear(0.3f);
    camera->SetFar(200.0f);
    return camera;
}

void DirectionalCasterThroughput(benchmark::State& state)
{
    const int count = 50000;
    CreateJobQueue("Korvo Job System", "Worker Thread", int(state.range(0)));
    Camera* camera = MakeBenchCamera();
    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
    std::vector<SceneNode> nodes(static_cast<size_t>(count));
    std::vector<AABB> bounds(static_cast<size_t>(count));
    uint32_t seed = 2024;
    for (int i = 0; i < count; ++i)
    {
        renderers.push_back(std::make_unique<SceneTestRenderer>());
        nodes[size_t(i)].renderer = renderers.back().get();
        nodes[size_t(i)].layer = uint32_t(i & 3);
        const Vector3f center(NextUnit(seed) * 120 - 60, NextUnit(seed) * 60 - 30, NextUnit(seed) * 80 - 20);
        bounds[size_t(i)] = AABB(center, Vector3f(NextUnit(seed) + 0.2f, NextUnit(seed) + 0.2f, 0.5f));
    }
    SharedLightData* sun = KORVO_NEW(SharedLightData, SharedLightData::kMemLabel)();
    sun->m_Type = kLightDirectional;
    Matrix4x4f rotation;
    rotation.SetIdentity();
    // Forward (0, -0.8, 0.6): from above and behind the camera.
    rotation.Get(1, 1) = 0.6f;
    rotation.Get(2, 1) = 0.8f;
    rotation.Get(1, 2) = -0.8f;
    rotation.Get(2, 2) = 0.6f;
    sun->m_LocalToWorld = rotation;

    auto prepare = [&](CullResults& results) {
        SceneCullingParameters& parameters = results.sceneCullParameters;
        camera->CalculateCullingParameters(parameters);
        parameters.cullLights = true;
        parameters.renderers[kDynamicRenderers] = RendererCullData{bounds.data(), nodes.data(), uint32_t(count)};
        results.shadowCullData = CreateShadowCullData();
        SetupShadowCullData(*camera, camera->GetPosition(), ShaderReplaceData(), &parameters, *results.shadowCullData);
        sun->AddRef();
        ActiveLight& active = results.activeLights.lights.emplace_back();
        active.light = sun;
        active.lightType = kLightDirectional;
        results.shadowedLights.reserve(1);
        results.shadowedLights.emplace_back().lightIndex = 0;
    };

    // The bare loop: the light's caster planes made up to ten.
    Vector4f planes[kOptimizedCullingPlaneVectors];
    int preparedCount = 0;
    {
        CullResults results;
        prepare(results);
        ShadowedLight& shadowed = results.shadowedLights[0];
        PrepareParametersCullShadowCasters(results.activeLights.lights[0], *results.shadowCullData,
                                           shadowed.cullingParameters = results.sceneCullParameters, shadowed);
        Plane ten[10];
        const int n = std::max(1, shadowed.cullingParameters.cullingPlaneCount);
        for (int i = 0; i < 10; ++i)
            ten[i] = shadowed.cullingParameters.cullingPlanes[i % n];
        preparedCount = PrepareOptimizedPlanes(ten, 10, planes);
    }
    std::vector<int> out(static_cast<size_t>(count));
    const double bare = SecondsPerPass(count, [&] {
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (IntersectAABBPlaneBoundsOptimized(bounds[size_t(i)], planes, preparedCount))
                out[size_t(kept++)] = i;
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(kept);
    });

    int casters = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        CullResults results;
        prepare(results);
        CullDirectionalShadowCasters(1, results.sceneCullParameters, results);
        FinishShadowCasterCulling(results.shadowedLights[0], results);
        casters = results.shadowedLights[0].visibleShadowCasters.visible[kDynamicRenderers].size;
    }
    const double perCull = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["casters_per_ms"] = count / perCull / 1000.0;
    state.counters["bare_per_ms"] = count / bare / 1000.0;
    state.counters["caster_fraction"] = double(casters) / count;
    state.counters["ratio_to_bare_loop"] = bare / perCull;
    sun->Release(SharedLightData::kMemLabel);
    cameratest::DestroyCamera(camera);
    DestroyJobQueue();
}

void CullingGroupThroughput(benchmark::State& state)
{
    const int count = 100000;
    CreateJobQueue("Korvo Job System", "Worker Thread", int(state.range(0)));
    Camera* camera = MakeBenchCamera();
    CullingGroupManager::InitializeClass();
    std::vector<Vector4f> spheres(static_cast<size_t>(count));
    uint32_t seed = 77;
    for (Vector4f& s : spheres)
        s = Vector4f(NextUnit(seed) * 200 - 100, NextUnit(seed) * 100 - 50, NextUnit(seed) * 220 - 20,
                     NextUnit(seed) * 3);
    CullingGroup group;
    group.SetBoundingSpheres(spheres.data(), count);
    group.SetBoundingSphereCount(count);
    const float bands[4] = {10.0f, 30.0f, 60.0f, 120.0f};
    group.SetBoundingDistances(bands, 4);
    group.SetTargetCamera(camera);
    CullingGroupManager::Get()->AddCullingGroup(group);
    SceneCullingParameters parameters;
    camera->CalculateCullingParameters(parameters);
    CullingOutput output;

    std::vector<uint8_t> flags(static_cast<size_t>(count));
    const double bare = SecondsPerPass(count, [&] {
        for (int i = 0; i < count; ++i)
            flags[size_t(i)] = IntersectSpherePlaneBoundsOptimized(spheres[size_t(i)], parameters.optimizedCullingPlanes,
                                                                   parameters.optimizedPlaneCount)
                                   ? 0x80
                                   : 0;
        benchmark::DoNotOptimize(flags.data());
    });

    const JobFence none;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        CullingGroupManager::Get()->CullAndSendEvents(parameters, *camera, output, none);
    const double perCull = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["spheres_per_ms"] = count / perCull / 1000.0;
    state.counters["bare_per_ms"] = count / bare / 1000.0;
    state.counters["ratio_to_bare_loop"] = bare / perCull;
    CullingGroupManager::Get()->RemoveCullingGroup(group);
    CullingGroupManager::CleanupClass();
    cameratest::DestroyCamera(camera);
    DestroyJobQueue();
}
} // namespace

BENCHMARK(DirectionalCasterThroughput)->ArgNames({"workers"})->Arg(0)->Arg(7)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(CullingGroupThroughput)->ArgNames({"workers"})->Arg(0)->Arg(7)->UseRealTime()->Unit(benchmark::kMicrosecond);
