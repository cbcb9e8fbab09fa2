// Object creation, instance-ID lookup, hierarchy activation and message dispatch.

#include "tests/Runtime/BaseClasses/TestClasses.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void EnsureObjectModel()
{
    static const bool s_Initialized = (InitializeObjectModelForTests(), true);
    (void)s_Initialized;
}

void BM_CreateAndDestroyObject(benchmark::State& state)
{
    EnsureObjectModel();
    for (auto _ : state)
    {
        Object* o = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
        DestroySingleObject(o);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateAndDestroyObject)->Iterations(100000);

struct PopulatedTable
{
    std::vector<Object*> objects;
    PopulatedTable()
    {
        for (int i = 0; i < 100000; ++i)
            objects.push_back(Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault));
    }
    ~PopulatedTable()
    {
        for (Object* o : objects)
            DestroySingleObject(o);
    }
};

void BM_InstanceIDLookupHit(benchmark::State& state)
{
    EnsureObjectModel();
    PopulatedTable table;
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Object::IDToPointer(table.objects[i]->GetInstanceID()));
        i = (i + 7919) % table.objects.size();
    }
}
BENCHMARK(BM_InstanceIDLookupHit);

void BM_InstanceIDLookupMiss(benchmark::State& state)
{
    EnsureObjectModel();
    PopulatedTable table;
    int id = 1000001;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Object::IDToPointer(id));
        id += 2;
    }
}
BENCHMARK(BM_InstanceIDLookupMiss);

void BM_ActivateHierarchy10k(benchmark::State& state)
{
    EnsureObjectModel();
    // A root with 100 children of 99 grandchildren each: 10,000 game objects.
    std::vector<Korvo::GameObject*> all;
    Korvo::GameObject* root = MakeGameObject("root");
    all.push_back(root);
    for (int c = 0; c < 100; ++c)
    {
        Korvo::GameObject* child = MakeGameObject("child");
        TransformOf(*child)->SetParent(TransformOf(*root));
        child->Activate();
        all.push_back(child);
        for (int g = 0; g < 99; ++g)
        {
            Korvo::GameObject* grandchild = MakeGameObject("grandchild");
            TransformOf(*grandchild)->SetParent(TransformOf(*child));
            grandchild->Activate();
            all.push_back(grandchild);
        }
    }
    for (auto _ : state)
    {
        root->Activate();
        state.PauseTiming();
        root->Deactivate(kNormalDeactivate);
        state.ResumeTiming();
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        DestroyGameObjectForTest(*it);
}
BENCHMARK(BM_ActivateHierarchy10k)->Unit(benchmark::kMicrosecond);

// Dispatch through the class-by-message matrix against a direct virtual call on the same object.
void BM_MessageDispatchThroughMatrix(benchmark::State& state)
{
    EnsureObjectModel();
    Rigidbody* body = ProduceObject<Rigidbody>();
    MessageData data;
    for (auto _ : state)
    {
        Korvo::SendMessageDirect(*body, kJointBreak, data);
        benchmark::ClobberMemory();
    }
    DestroySingleObject(body);
}
BENCHMARK(BM_MessageDispatchThroughMatrix);

void BM_MessageDirectVirtualCall(benchmark::State& state)
{
    EnsureObjectModel();
    Rigidbody* body = ProduceObject<Rigidbody>();
    RecordingComponent* component = body;
    benchmark::DoNotOptimize(component);
    for (auto _ : state)
    {
        component->Bump();
        benchmark::ClobberMemory();
    }
    DestroySingleObject(body);
}
BENCHMARK(BM_MessageDirectVirtualCall);
}
