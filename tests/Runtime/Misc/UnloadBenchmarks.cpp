// A collection over 50,000 loaded objects (scene objects and assets mixed), each phase as the
// console line gives it, against a bare pass over the same instance-ID table that inserts every
// ID into a hash map of the same size.

#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Misc/UnloadTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include <benchmark/benchmark.h>

using namespace unloadtest;

namespace
{
// 5,000 scene objects of three objects each; 10,000 referenced assets (materials and the textures
// they use); 25,000 unreferenced assets, rebuilt before every collection (every fifth one a
// prefab of three objects).
struct UnloadWorld
{
    std::vector<GcComponent*> users;

    void Build()
    {
        InitializeUnloadTestWorld();
        for (int i = 0; i < 5000; ++i)
        {
            GcTexture* texture = ProduceObject<GcTexture>();
            texture->SetIsPersistent(true);
            Korvo::Material* material = ProduceObject<Korvo::Material>();
            material->SetIsPersistent(true);
            material->GetSavedProperties().m_TexEnvs[Vistrel::FastPropertyName("_MainTex")].m_Texture.SetInstanceID(
                texture->GetInstanceID());
            Korvo::GameObject* go = MakeGameObject("scene");
            users.push_back(AddGcComponent(*go, material));
        }
    }
    static void AddGarbage()
    {
        for (int i = 0; i < 5000; ++i)
        {
            GcTexture* texture = ProduceObject<GcTexture>();
            texture->SetIsPersistent(true);
            MakeAsset("unused", true, {texture});
            MakeAsset("unused", false);
            Korvo::GameObject* prefab = MakeGameObject("prefab", true);
            AddGcComponent(*prefab, nullptr);
        }
    }
};

UnloadWorld& World()
{
    static UnloadWorld* s_World = [] {
        UnloadWorld* world = new UnloadWorld();
        world->Build();
        return world;
    }();
    return *s_World;
}

void BM_GarbageCollectSharedAssets(benchmark::State& state)
{
    World();
    ConsoleCapture console;
    GarbageCollectorStats sum;
    for (auto _ : state)
    {
        state.PauseTiming();
        UnloadWorld::AddGarbage();
        console.Clear();
        state.ResumeTiming();
        GarbageCollectSharedAssets(false);
        const GarbageCollectorStats& last = GetLastGarbageCollectorStats();
        sum.findLiveObjectsMs += last.findLiveObjectsMs;
        sum.createObjectMappingMs += last.createObjectMappingMs;
        sum.markObjectsMs += last.markObjectsMs;
        sum.deleteObjectsMs += last.deleteObjectsMs;
        sum.unloadedCount = last.unloadedCount;
        sum.loadedCountAfter = last.loadedCountAfter;
    }
    const double n = double(state.iterations());
    state.counters["FindLiveObjects_ms"] = sum.findLiveObjectsMs / n;
    state.counters["CreateObjectMapping_ms"] = sum.createObjectMappingMs / n;
    state.counters["MarkObjects_ms"] = sum.markObjectsMs / n;
    state.counters["DeleteObjects_ms"] = sum.deleteObjectsMs / n;
    state.counters["objects"] = double(sum.unloadedCount + sum.loadedCountAfter);
    state.counters["unloaded"] = double(sum.unloadedCount);
}
BENCHMARK(BM_GarbageCollectSharedAssets)->Unit(benchmark::kMillisecond);

// The floor: one pass over the same table (with the same garbage in it) into a map of its size.
void BM_InstanceIDTablePassIntoHashMap(benchmark::State& state)
{
    World();
    UnloadWorld::AddGarbage();
    for (auto _ : state)
    {
        dynamic_array<Object*> all;
        all.reserve(Object::GetLoadedObjectCount());
        Object::FindObjectsOfType(0, all, false);
        GarbageCollectorState::IndexMap map(all.size() * 2);
        map.set_empty_key(-1);
        map.set_deleted_key(-2);
        for (size_t i = 0; i < all.size(); ++i)
            map[all[i]->GetInstanceID()] = uint32_t(i);
        benchmark::DoNotOptimize(map.size());
    }
    state.counters["objects"] = double(Object::GetLoadedObjectCount());
    ConsoleCapture console;
    GarbageCollectSharedAssets(false);
}
BENCHMARK(BM_InstanceIDTablePassIntoHashMap)->Unit(benchmark::kMillisecond);
}
