// Resources look-ups by path and class in a 10,000-entry container, against equal_range on the
// same multimap followed by the same class check.

#include "tests/Runtime/Misc/ResourcesClassWorld.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
const int kResourceEntries = 10000;

struct ResourcesBenchWorld
{
    ResourceManager* manager = nullptr;
    std::vector<std::string> askedPaths; // mixed case, some with backslashes, as scripts ask
    std::vector<std::string> storedPaths;

    ResourcesBenchWorld()
    {
        InitializeResourcesClassWorld();
        manager = ProduceObject<ResourceManager>();
        for (int i = 0; i < kResourceEntries; ++i)
        {
            PreloadData* asset = ProduceObject<PreloadData>();
            const std::string group = std::to_string(i % 100), item = std::to_string(i);
            storedPaths.push_back("ui/group" + group + "/item" + item);
            askedPaths.push_back(i % 2 ? "UI\\Group" + group + "\\Item" + item : "ui/Group" + group + "/item" + item);
            manager->GetContainer().emplace(storedPaths.back(), PPtr<Object>(asset));
        }
    }
};

ResourcesBenchWorld& BenchWorld()
{
    static ResourcesBenchWorld s_World;
    return s_World;
}

void BM_ResourcesLoad(benchmark::State& state)
{
    ResourcesBenchWorld& world = BenchWorld();
    size_t i = 0;
    for (auto _ : state)
    {
        Object* found = world.manager->Load(world.askedPaths[i], ClassIDType(150));
        benchmark::DoNotOptimize(found);
        i = (i + 7919) % world.askedPaths.size();
    }
}
BENCHMARK(BM_ResourcesLoad);

void BM_MultimapEqualRange(benchmark::State& state)
{
    ResourcesBenchWorld& world = BenchWorld();
    const ResourceManager::Container& container = world.manager->GetContainer();
    size_t i = 0;
    for (auto _ : state)
    {
        Object* found = nullptr;
        auto range = container.equal_range(world.storedPaths[i]);
        for (auto it = range.first; it != range.second && found == nullptr; ++it)
        {
            Object* object = Object::IDToPointer(it->second.GetInstanceID());
            if (object != nullptr && object->GetClassID() == ClassIDType(150))
                found = object;
        }
        benchmark::DoNotOptimize(found);
        i = (i + 7919) % world.storedPaths.size();
    }
}
BENCHMARK(BM_MultimapEqualRange);
}
