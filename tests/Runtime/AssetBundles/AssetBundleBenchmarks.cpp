// The preload closure over 10,000 objects of one file spread over three bundles that depend on
// each other, against sorting the same 10,000 records alone; and the bundle's path lookup over a
// 10,000-key container against std::multimap::equal_range on the same keys.

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Word.h"
#include "tests/Shared/TestPaths.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace
{
class BundleBenchAsset : public NamedObject
{
    KORVO_DECLARE_OBJECT(BundleBenchAsset, NamedObject, 322)
    KORVO_DECLARE_SERIALIZE
public:
    BundleBenchAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
KORVO_IMPLEMENT_CLASS(BundleBenchAsset, false)
KORVO_IMPLEMENT_SERIALIZE(BundleBenchAsset)

const int kObjects = 10000;
const int kPreloadRun = 4;

struct ClosureSetup
{
    std::vector<int> ids;              // by object number
    AssetBundle* bundles[3] = {};
    std::vector<int> input;            // the assets of the first bundle
    std::vector<AssetBundleManager::PreloadData> records;
};

ClosureSetup& GetClosureSetup()
{
    static ClosureSetup* s_Setup = [] {
        SetConsoleFile(fopen("/dev/null", "w"));
        Object::StaticInitialize();
        RegisterClass_BundleBenchAsset();
        RegisterClass_AssetBundle();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        InstallPathNamePersistentManager();
        InitPathNamePersistentManager();

        // One file, the objects stored in shuffled path-ID order.
        std::vector<int64_t> pathIDs(kObjects);
        for (int i = 0; i < kObjects; ++i)
            pathIDs[size_t(i)] = int64_t(i) * 7 - 20000;
        std::shuffle(pathIDs.begin(), pathIDs.end(), std::mt19937(7));
        BundleBenchAsset* asset = ProduceObject<BundleBenchAsset>();
        dynamic_array<uint8_t> data;
        WriteObjectToVector(*asset, &data, kSerializedFileTransfer);
        TypeTree tree;
        GenerateTypeTree(*asset, &tree, kSerializedFileTransfer);
        DestroySingleObject(asset);
        SerializedFileWriter writer;
        writer.SetTypeTree(322, tree);
        for (int i = 0; i < kObjects; ++i)
            writer.AddObjectData(pathIDs[size_t(i)], 322, 322, data);
        const std::string path = korvotest::MakeTempDir("bundle-bench") + "/objects.assets";
        writer.WriteToFile(path);

        ClosureSetup* setup = new ClosureSetup();
        for (int i = 0; i < kObjects; ++i)
            setup->ids.push_back(GetSerializedFilePersistentManager()->GetInstanceIDFromPathAndFileID(path, pathIDs[size_t(i)]));

        // Object i is an asset of bundle i % 3 whose run is the next kPreloadRun objects, which
        // belong to the other bundles: the closure of bundle 0's assets reaches every object.
        const char* names[3] = {"a", "b", "c"};
        for (int b = 0; b < 3; ++b)
        {
            AssetBundle* bundle = ProduceObject<AssetBundle>();
            bundle->m_AssetBundleName.assign(names[b], kMemDefault);
            for (int d = 1; d <= 2; ++d)
                bundle->m_Dependencies.push_back(ConstantString(names[(b + d) % 3], kMemDefault));
            setup->bundles[b] = bundle;
        }
        for (int i = 0; i < kObjects; ++i)
        {
            AssetBundle* bundle = setup->bundles[i % 3];
            AssetBundle::AssetInfo info;
            info.preloadIndex = int(bundle->m_PreloadTable.size());
            info.preloadSize = kPreloadRun;
            info.asset.SetInstanceID(setup->ids[size_t(i)]);
            for (int k = 1; k <= kPreloadRun; ++k)
            {
                PPtr<Object> ref;
                ref.SetInstanceID(setup->ids[size_t((i + k) % kObjects)]);
                bundle->m_PreloadTable.push_back(ref);
            }
            bundle->m_Container.emplace(Format("assets/%d.asset", i), info);
            if (i % 3 == 0)
                setup->input.push_back(setup->ids[size_t(i)]);
        }
        for (AssetBundle* bundle : setup->bundles)
        {
            bundle->BuildLookupAndNameContainerFromPathContainer();
            GetAssetBundleManager().RegisterAssetBundle(bundle);
        }
        for (int id : setup->ids)
        {
            AssetBundleManager::PreloadData record;
            record.instanceID = id;
            GetSerializedFilePersistentManager()->InstanceIDToSerializedObjectIdentifier(id, record.identifier);
            setup->records.push_back(record);
        }
        std::shuffle(setup->records.begin(), setup->records.end(), std::mt19937(3));
        return setup;
    }();
    return *s_Setup;
}

void BM_PreloadClosure(benchmark::State& state)
{
    ClosureSetup& setup = GetClosureSetup();
    size_t count = 0;
    for (auto _ : state)
    {
        std::vector<int> list = setup.input;
        GetAssetBundleManager().CollectPreloadDataDependencies(setup.bundles[0], setup.bundles[0]->m_Dependencies,
                                                               false, list);
        count = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    if (count != size_t(kObjects))
        state.SkipWithError("the closure missed objects");
    state.counters["objects"] = double(count);
}
BENCHMARK(BM_PreloadClosure)->Unit(benchmark::kMicrosecond);

void BM_SortPreloadRecordsAlone(benchmark::State& state)
{
    ClosureSetup& setup = GetClosureSetup();
    for (auto _ : state)
    {
        std::vector<AssetBundleManager::PreloadData> records = setup.records;
        std::stable_sort(records.begin(), records.end(), AssetBundleManager::SortPreloadDataByIdentifier);
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["objects"] = double(setup.records.size());
}
BENCHMARK(BM_SortPreloadRecordsAlone)->Unit(benchmark::kMicrosecond);

// [SECTION] Path lookup

struct LookupSetup
{
    AssetBundle* bundle = nullptr;
    std::multimap<std::string, int> plain;
    std::vector<std::string> queries;
};

LookupSetup& GetLookupSetup()
{
    static LookupSetup* s_Setup = [] {
        GetClosureSetup(); // the object model
        LookupSetup* setup = new LookupSetup();
        setup->bundle = ProduceObject<AssetBundle>();
        for (int i = 0; i < 10000; ++i)
        {
            std::string key = Format("assets/folder%02d/item_%05d.png", i % 50, i);
            AssetBundle::AssetInfo info;
            info.asset.SetInstanceID(i + 1);
            setup->bundle->m_Container.emplace(key, info);
            setup->plain.emplace(key, i + 1);
            setup->queries.push_back(key);
        }
        setup->bundle->BuildLookupAndNameContainerFromPathContainer();
        std::shuffle(setup->queries.begin(), setup->queries.end(), std::mt19937(5));
        return setup;
    }();
    return *s_Setup;
}

void BM_GetPathRange(benchmark::State& state)
{
    LookupSetup& setup = GetLookupSetup();
    size_t i = 0;
    for (auto _ : state)
    {
        AssetBundle::range r = setup.bundle->GetPathRange(setup.queries[i++ % setup.queries.size()]);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_GetPathRange);

void BM_MultimapEqualRange(benchmark::State& state)
{
    LookupSetup& setup = GetLookupSetup();
    size_t i = 0;
    for (auto _ : state)
    {
        auto r = setup.plain.equal_range(setup.queries[i++ % setup.queries.size()]);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MultimapEqualRange);
}

