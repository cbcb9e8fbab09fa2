// World positions of a 10k-node hierarchy after its root moved, and the cost of announcing the move.

#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include <benchmark/benchmark.h>

void RegisterGameCodeClassesForTests() {}

namespace
{
// 10 levels of fan-out: root, then chains of 10 under 1000 first-level children.
struct Hierarchy
{
    std::vector<Korvo::GameObject*> objects;
    Hierarchy()
    {
        static bool s_Initialized = false;
        if (!s_Initialized)
        {
            InitializeSceneTestWorld();
            s_Initialized = true;
        }
        objects.push_back(MakeObject("root", true));
        for (int i = 0; i < 1000; ++i)
        {
            Korvo::GameObject* father = objects.front();
            for (int level = 0; level < 10; ++level)
            {
                Korvo::GameObject* go = MakeObject("n", level == 0);
                Attach(*go, *father);
                TransformOf(*go).SetLocalTRS(Vector3f(1, 0, 0), Quaternionf(0, 0.1f, 0, 0.995f), Vector3f(1, 1, 1));
                objects.push_back(go);
                father = go;
            }
        }
    }
    ~Hierarchy() { DestroyHierarchyNow(objects.front()); }
};

void BM_WorldPositionAfterRootMove(benchmark::State& state)
{
    Hierarchy h;
    Transform& root = TransformOf(*h.objects.front());
    float x = 0.0f;
    for (auto _ : state)
    {
        root.SetLocalPosition(Vector3f(x += 1.0f, 0, 0));
        for (Korvo::GameObject* go : h.objects)
            benchmark::DoNotOptimize(TransformOf(*go).GetLocalToWorldMatrix().GetPosition());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(h.objects.size()));
}
BENCHMARK(BM_WorldPositionAfterRootMove)->Unit(benchmark::kMicrosecond);

void BM_SendTransformChanged(benchmark::State& state)
{
    Hierarchy h;
    Transform& root = TransformOf(*h.objects.front());
    SceneEvents().reserve(1 << 20);
    for (auto _ : state)
    {
        root.SendTransformChanged(kChangedPosition);
        SceneEvents().clear();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(h.objects.size()));
}
BENCHMARK(BM_SendTransformChanged)->Unit(benchmark::kMicrosecond);
}
