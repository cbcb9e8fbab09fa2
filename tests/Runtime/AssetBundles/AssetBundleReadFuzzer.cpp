// Arbitrary bytes read as a bundle object (against the current layout or either older one, in
// either byte order) and as a manifest, through the tolerant reader; then every lookup, the
// preload data, the registry and the preload closure run on whatever was read.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tests/Runtime/AssetBundles/StoredBundleLayouts.h"

#include <cstdio>

namespace
{
struct Trees
{
    TypeTree current, v2, v1, manifest;
};

template <class T>
void GenerateStoredTree(T& value, TypeTree& tree)
{
    ProxyTransfer proxy(tree, 0, &value, int(sizeof(T)));
    proxy.Transfer(value, "Base");
}

Trees& InitializeOnce()
{
    static Trees* s_Trees = nullptr;
    if (s_Trees != nullptr)
        return *s_Trees;
    SetConsoleFile(fopen("/dev/null", "w"));
    InitializeGlobalNameConversion();
    Object::StaticInitialize();
    RegisterClass_AssetBundle();
    RegisterClass_AssetBundleManifest();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    s_Trees = new Trees();
    AssetBundle* bundle = ProduceObject<AssetBundle>();
    GenerateTypeTree(*bundle, &s_Trees->current);
    DestroySingleObject(bundle);
    AssetBundleManifest* manifest = ProduceObject<AssetBundleManifest>();
    GenerateTypeTree(*manifest, &s_Trees->manifest);
    DestroySingleObject(manifest);
    bundletest::StoredBundleV2 v2;
    GenerateStoredTree(v2, s_Trees->v2);
    bundletest::StoredBundleV1 v1;
    GenerateStoredTree(v1, s_Trees->v1);
    return *s_Trees;
}

void ReadTolerant(Object& object, const TypeTree& tree, const dynamic_array<uint8_t>& bytes, bool swap)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), swap ? uint32_t(kSwapByteOrderTransfer) : 0u)
        .InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

void ExerciseBundle(AssetBundle& bundle, bool scriptsOnly)
{
    std::vector<int> ids;
    int checked = 0;
    for (const auto& entry : bundle.m_Container)
    {
        if (++checked > 64)
            break;
        bundle.GetPathRange(entry.first);
        bundle.GetPathRange(GetLastPathNameComponent(entry.first));
        bundle.GetPreloadData(entry.second.asset.GetInstanceID(), ids);
        ids.push_back(entry.second.asset.GetInstanceID());
    }
    bundle.GetPathRange("a");
    bundle.GetPathRange("a.png");
    bundle.GetPathRange("A\\B");
    bundle.GetPreloadData(bundle.m_MainAsset.asset.GetInstanceID(), ids);
    std::vector<std::string> scenes;
    GetAllSceneNamesFromAssetBundle(&bundle, scenes);
    std::string error;
    TestAssetBundleCompatibility(bundle, "fuzz", error);

    AssetBundleManager& manager = GetAssetBundleManager();
    manager.RegisterAssetBundle(&bundle);
    manager.CollectPreloadDataDependencies(&bundle, bundle.m_Dependencies, scriptsOnly, ids);
    for (const auto& entry : bundle.m_Container)
        manager.GetAssetBundleScenePath(entry.first);
    manager.UnloadAssetBundle(&bundle);
}

void ExerciseManifest(const AssetBundleManifest& manifest)
{
    std::vector<std::string> names, out;
    manifest.GetAllAssetBundles(names);
    manifest.GetAllAssetBundlesWithVariant(out);
    if (names.size() > 64)
        names.resize(64);
    names.push_back("missing");
    for (const std::string& name : names)
    {
        manifest.GetAssetBundleHash(name);
        manifest.CollectAllDependencies(name, out);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Trees& trees = InitializeOnce();
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    dynamic_array<uint8_t> bytes;
    bytes.assign(data + 1, data + size);
    const bool swap = (mode & 0x4) != 0;

    const TypeTree& tree = (mode & 0x3) == 1 ? trees.v2 : (mode & 0x3) == 2 ? trees.v1 : trees.current;
    AssetBundle* bundle = ProduceObject<AssetBundle>();
    ReadTolerant(*bundle, tree, bytes, swap);
    ExerciseBundle(*bundle, (mode & 0x8) != 0);
    DestroySingleObject(bundle);

    AssetBundleManifest* manifest = ProduceObject<AssetBundleManifest>();
    ReadTolerant(*manifest, trees.manifest, bytes, swap);
    ExerciseManifest(*manifest);
    DestroySingleObject(manifest);
    return 0;
}
