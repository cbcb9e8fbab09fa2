// ObjectPool::Spawn of a pooled instance (and its recycle), against Instantiate of the same prefab
// (and its destruction).
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class PoolWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}

    PoolWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        // An effect: a parent with three children.
        prefab = Make("Effect");
        for (const char* child : {"Flash", "Smoke", "Sparks"})
            Make(child, prefab);
        group = String("battle");
        ObjectPool::PreSpawn(prefab, 8, group);
    }

    Ref<GameObject> prefab;
    String group;
};

PoolWorld& Shared()
{
    static PoolWorld* s_World = new PoolWorld(); // kept to the end of the process
    return *s_World;
}

void BM_PoolSpawn(benchmark::State& state)
{
    PoolWorld& world = Shared();
    for (auto _ : state)
    {
        const Ref<GameObject> instance = ObjectPool::Spawn(world.prefab, world.group);
        benchmark::DoNotOptimize(instance.Get());
        ObjectPool::RecycleInstance(instance);
    }
    state.counters["owned"] = double(ObjectPool::Find(world.prefab)->get_Instances().size());
}
BENCHMARK(BM_PoolSpawn)->Unit(benchmark::kMicrosecond);

void BM_InstantiatePrefab(benchmark::State& state)
{
    PoolWorld& world = Shared();
    for (auto _ : state)
    {
        const Ref<GameObject> instance = ReravUveruv::Object::Instantiate<GameObject>(world.prefab);
        benchmark::DoNotOptimize(instance.Get());
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(instance.Get()));
    }
}
BENCHMARK(BM_InstantiatePrefab)->Unit(benchmark::kMicrosecond);
}
