// 10k behaviours' update pass through the manager against a bare virtual-call loop over the same
// objects.

#include "tests/Runtime/GameCode/GameCodeTestClasses.h"
#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
struct World
{
    std::vector<Korvo::GameObject*> objects;
    std::vector<Behaviour*> behaviours;
    World()
    {
        static bool s_Initialized = false;
        if (!s_Initialized)
        {
            InitializeSceneTestWorld();
            s_Initialized = true;
        }
        for (int i = 0; i < 10000; ++i)
        {
            Korvo::GameObject* go = MakeObject("b");
            go->Activate();
            Light* light = ProduceObject<Light>();
            light->m_ExecutionOrder = i % 3;
            light->m_CountOnly = true;
            go->AddComponentInternal(light);
            objects.push_back(go);
            behaviours.push_back(light);
        }
    }
    ~World()
    {
        for (Korvo::GameObject* go : objects)
            DestroyHierarchyNow(go);
    }
};

void BM_BehaviourManagerUpdate(benchmark::State& state)
{
    World world;
    for (auto _ : state)
    {
        GetLateBehaviourManager().Update();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(BM_BehaviourManagerUpdate)->Unit(benchmark::kMicrosecond);

void BM_BareVirtualLoop(benchmark::State& state)
{
    World world;
    for (auto _ : state)
    {
        for (Behaviour* b : world.behaviours)
            b->LateUpdate();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(BM_BareVirtualLoop)->Unit(benchmark::kMicrosecond);
}
