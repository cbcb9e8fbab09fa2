// 10,000 script Physics.Raycast calls (the facade, the call cell, the thunk's direction check and
// the hit's wrapper) against PhysicsManager::Raycast called directly, on one scene of 64 boxes and
// spheres in the same run.

#include "tests/Shared/ScriptObjectApiTestSupport.h"
#include "tests/Shared/ScriptPhysicsWorld.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/ScriptApi/Physics.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
namespace S = ReravUveruv;
using ScriptRuntime::Ref;

constexpr int kRays = 10000;

struct RaycastBenchWorld : ObjectApiTests::ObjectApiTest
{
    void TestBody() override {}

    std::unique_ptr<ScriptPhysicsWorld> physics;
    std::vector<S::Vector3> origins;

    void Build()
    {
        ScriptComponentTests::ScriptComponentExtraClasses() = &RegisterScriptPhysicsClasses;
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        physics = std::make_unique<ScriptPhysicsWorld>();
        for (int i = 0; i < 64; ++i)
        {
            Ref<S::GameObject> go = Make("Target");
            go->get_transform()->set_position(S::Vector3(float(i % 8) * 2, float(i / 8) * 2, 20));
            if (i % 2 == 0)
                ScriptPhysicsWorld::AddBox(go);
            else
                go->AddComponent<S::SphereCollider>()->set_radius(0.6f);
        }
        physics->physics->FixedUpdate();
        for (int i = 0; i < 1024; ++i)
            origins.push_back(S::Vector3(float(i % 17) - 1, float(i % 13) - 1, 0));
    }
};

RaycastBenchWorld& World()
{
    static RaycastBenchWorld* s_World = [] {
        auto* world = new RaycastBenchWorld(); // kept for the run
        world->Build();
        return world;
    }();
    return *s_World;
}

void BM_ScriptPhysicsRaycast10k(benchmark::State& state)
{
    RaycastBenchWorld& world = World();
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < kRays; ++i)
        {
            S::RaycastHit hit;
            hits += S::Physics::Raycast(world.origins[i & 1023], S::Vector3(0, 0, 3), hit) ? 1 : 0;
            benchmark::DoNotOptimize(hit.m_Distance);
        }
    state.SetItemsProcessed(state.iterations() * kRays);
    state.counters["hits"] = double(hits) / double(state.iterations() * kRays);
}
BENCHMARK(BM_ScriptPhysicsRaycast10k)->Unit(benchmark::kMillisecond);

void BM_ManagerRaycast10k(benchmark::State& state)
{
    RaycastBenchWorld& world = World();
    const PhysicsManager& manager = *world.physics->physics;
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < kRays; ++i)
        {
            const S::Vector3& o = world.origins[i & 1023];
            ::RaycastHit hit;
            hits += manager.Raycast(::Ray(Vector3f(o.x, o.y, o.z), Vector3f(0, 0, 1)), S::Physics::kInfinity, hit,
                                    S::kDefaultRaycastLayers, 0)
                        ? 1
                        : 0;
            benchmark::DoNotOptimize(hit.distance);
        }
    state.SetItemsProcessed(state.iterations() * kRays);
    state.counters["hits"] = double(hits) / double(state.iterations() * kRays);
}
BENCHMARK(BM_ManagerRaycast10k)->Unit(benchmark::kMillisecond);
} // namespace
