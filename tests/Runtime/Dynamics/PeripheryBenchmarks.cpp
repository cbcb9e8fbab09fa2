// The dead periphery of the fixed step and the frame: the vehicle update and the cloth update with
// nothing registered, against an empty fixed step (which runs on a job worker, so real time).

#include "Runtime/Dynamics/PhysicsVehicles.h"
#include "tests/Runtime/Dynamics/MeshColliderTestSupport.h"
#include "tests/Runtime/Input/TimeTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
struct World : MeshColliderWorld, VirtualTimeFixture
{
    World() : VirtualTimeFixture(false) { Frame(0.02); }
};

World& TheWorld()
{
    static World* s_World = new World();
    return *s_World;
}

void BM_UpdateVehiclesEmpty(benchmark::State& state)
{
    TheWorld();
    physx::PxScene& scene = *PhysicsManager::GetDynamicsScene();
    for (auto _ : state)
        UpdateVehicles(scene, 0.02f, physx::PxVec3(0, -9.81f, 0));
}
BENCHMARK(BM_UpdateVehiclesEmpty);

void BM_UpdateClothsEmpty(benchmark::State& state)
{
    PhysicsManager& physics = *TheWorld().physics;
    for (auto _ : state)
        physics.UpdateCloths();
}
BENCHMARK(BM_UpdateClothsEmpty);

void BM_EmptyFixedStep(benchmark::State& state)
{
    PhysicsManager& physics = *TheWorld().physics;
    for (auto _ : state)
        physics.FixedUpdate();
}
BENCHMARK(BM_EmptyFixedStep)->UseRealTime();
} // namespace
