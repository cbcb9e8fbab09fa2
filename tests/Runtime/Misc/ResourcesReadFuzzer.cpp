// Arbitrary bytes read through the tolerant reader as the preload list of a scene's shared assets
// and as the resources container; then the container's look-ups and its dependency walk run on
// whatever was read, and the preload list hands out its instance IDs.
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/Runtime/Misc/ResourcesClassWorld.h"

namespace
{
struct ResourcesFuzzTrees
{
    TypeTree preload, resources;
};

ResourcesFuzzTrees& InitializeResourcesFuzzOnce()
{
    static ResourcesFuzzTrees* s_Trees = nullptr;
    if (s_Trees != nullptr)
        return *s_Trees;
    InitializeResourcesClassWorld();
    s_Trees = new ResourcesFuzzTrees();
    PreloadData* preload = ProduceObject<PreloadData>();
    GenerateTypeTree(*preload, &s_Trees->preload);
    DestroySingleObject(preload);
    ResourceManager* resources = ProduceObject<ResourceManager>();
    GenerateTypeTree(*resources, &s_Trees->resources);
    DestroySingleObject(resources);
    return *s_Trees;
}

void ReadResourcesTolerant(Object& object, const TypeTree& tree, const dynamic_array<uint8_t>& bytes, bool swap)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), swap ? uint32_t(kSwapByteOrderTransfer) : 0u)
        .InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ResourcesFuzzTrees& trees = InitializeResourcesFuzzOnce();
    if (size < 1)
        return 0;
    const bool swap = (data[0] & 1) != 0;
    dynamic_array<uint8_t> bytes;
    bytes.assign(data + 1, data + size);

    PreloadData* preload = ProduceObject<PreloadData>();
    ReadResourcesTolerant(*preload, trees.preload, bytes, swap);
    dynamic_array<int> ids;
    preload->GetInstanceIDArray(ids);
    DestroySingleObject(preload);

    ResourceManager* resources = ProduceObject<ResourceManager>();
    ReadResourcesTolerant(*resources, trees.resources, bytes, swap);
    const auto& records = resources->GetDependentAssets();
    for (size_t i = 1; i < records.size(); ++i)
        if (ResourceManager::Dependency::Sorter()(records[i], records[i - 1]))
            __builtin_trap(); // sorted after every read
    int checked = 0;
    for (const auto& entry : resources->GetContainer())
    {
        if (++checked > 64)
            break;
        resources->Load(entry.first, ClassIDType(0));
        resources->Load(entry.first, ClassIDType(115));
        resources->PreloadDependencies(entry.second.GetInstanceID());
    }
    checked = 0;
    for (const auto& record : records)
    {
        if (++checked > 64)
            break;
        resources->PreloadDependencies(record.object.GetInstanceID());
    }
    for (int id : ids)
        resources->PreloadDependencies(id);
    resources->Load("A\\B", ClassIDType(1));
    DestroySingleObject(resources);
    return 0;
}
