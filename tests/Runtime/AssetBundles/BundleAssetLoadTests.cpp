// Asynchronous asset loads from a bundle loaded off an archive: which container entries a request
// selects and preloads, the dependency closure added on the loading thread, and what is handed
// out once the load is done.

#include "tests/Runtime/AssetBundles/BundleLoadTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <algorithm>
#include <atomic>
#include <unistd.h>

using namespace bundleload;

namespace
{
// Textures front as Texture, the prefab-like assets as GameObject, script hosts as ViroZizuvadez.
ScriptingClass* AssetLoadFrontClass(int classID)
{
    switch (classID)
    {
        case 28: return ScriptRuntime::ClassOf<ReravUveruv::Texture>();
        case 320: return ScriptRuntime::ClassOf<ReravUveruv::GameObject>();
        case 114: return ScriptRuntime::ClassOf<ReravUveruv::ViroZizuvadez>();
        default: return nullptr;
    }
}

// Holds the loading thread before its next operation until opened, so a main-thread step taken
// meanwhile has nothing performed to integrate.
class LoadingThreadGate
{
public:
    LoadingThreadGate()
    {
        s_Open = false;
        GlobalCallbacks::Get().loadingThreadTick.Register(&Hold);
    }
    ~LoadingThreadGate()
    {
        Open();
        GlobalCallbacks::Get().loadingThreadTick.Unregister(&Hold);
    }
    void Open() { s_Open = true; }

private:
    static void Hold()
    {
        while (!s_Open)
            usleep(100);
    }
    static inline std::atomic<bool> s_Open{true};
};

template <class T>
ScriptingObject* TypeOf()
{
    return scripting_class_get_object(ScriptRuntime::ClassOf<T>());
}

class BundleAssetLoadTest : public BundleLoadTest
{
protected:
    void SetUp() override
    {
        BundleLoadTest::SetUp();
        ReravUveruv::RegisterScriptApiClasses();
        ScriptRuntime::ResetForTests();
        Scripting::SetClassIDToScriptingClassLookup(&AssetLoadFrontClass);
        LoadFixtureBundle();
    }
    void LoadFixtureBundle()
    {
        const std::string path = WriteArchive("hero" + std::to_string(++m_Loads) + ".bundle", MakeBundleArchive(m_Recipe));
        auto* op = new AssetBundleLoadFromAsyncOperation(path);
        ASSERT_EQ(op->InitializeAssetBundleStorage(path, 0), 0);
        op->IntegrateImmediately();
        m_Bundle = static_cast<AssetBundle*>(Object::IDToPointer(op->GetAssetBundleInstanceID()));
        op->Release();
        ASSERT_NE(m_Bundle, nullptr);
    }
    void TearDown() override
    {
        BundleLoadTest::TearDown();
        Scripting::SetClassIDToScriptingClassLookup(nullptr);
        ScriptRuntime::ResetForTests();
    }
    int ID(int fileID) const
    {
        return GetSerializedFilePersistentManager()->GetInstanceIDFromPathAndFileID(BundleFilePath(m_Recipe), fileID);
    }
    std::vector<int> IDs(std::vector<int> fileIDs) const
    {
        std::vector<int> out;
        for (int fileID : fileIDs)
            out.push_back(ID(fileID));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<int> LoadedFileIDs(const std::vector<Object*>& objects) const
    {
        std::vector<int> out;
        for (Object* object : objects)
            for (int fileID = 1; fileID <= kDeepFileID; ++fileID)
                if (object->GetInstanceID() == ID(fileID))
                    out.push_back(fileID);
        return out;
    }
    // A load of the hero texture, left queued or, when `performed`, performed by the loading
    // thread and not yet integrated: the gate keeps the step that starts the thread (running
    // already after an earlier load) from integrating what the thread would otherwise perform at once.
    AssetBundleLoadAssetOperation* LoadHero(LoadingThreadGate& gate, bool performed)
    {
        AssetBundleLoadAssetOperation* op =
            AssetBundleLoadAssetOperation::LoadAsset(*m_Bundle, "hero", TypeOf<ReravUveruv::Texture>(), true);
        EXPECT_FALSE(op->IsDone());
        if (performed)
        {
            GetPreloadManager().UpdatePreloading();
            EXPECT_EQ(PreloadManagerOperation::kQueued, op->GetStatus());
            gate.Open();
            for (int i = 0; i < 5000 && op->GetStatus() == PreloadManagerOperation::kQueued; ++i)
                usleep(1000);
            EXPECT_EQ(PreloadManagerOperation::kPerformed, op->GetStatus()) << "no main-thread step since";
        }
        return op;
    }
    static std::vector<std::string> SelectedKeys(const AssetBundleLoadAssetOperation& op)
    {
        std::vector<std::string> keys;
        for (const auto& entry : op.GetSelectedAssets())
            keys.push_back(entry.first);
        return keys;
    }

    BundleRecipe m_Recipe;
    AssetBundle* m_Bundle = nullptr;
    int m_Loads = 0;
};
}

TEST_F(BundleAssetLoadTest, RequestsSelectPreloadAndHandOutByScriptClass)
{
    const struct
    {
        const char* name;
        ScriptingObject* type;
        bool withSubAssets;
        std::vector<std::string> selected;
        std::vector<int> preloaded; // file IDs
        std::vector<int> returned;  // file IDs, in key order
    } kCases[] = {
        // The script host before the match is selected and preloaded, but not a texture.
        {"hero", TypeOf<ReravUveruv::Texture>(), false, {"hero", "hero"}, {kBehaviourFileID, kHeroTextureFileID},
         {kHeroTextureFileID}},
        // A script host matches by its class ID; without a script instance it has no class to give.
        {"hero", TypeOf<ReravUveruv::ViroZizuvadez>(), false, {"hero"}, {kBehaviourFileID}, {}},
        {"hero", TypeOf<ReravUveruv::Texture>(), true, {"hero", "hero", "hero"},
         {kBehaviourFileID, kHeroTextureFileID, kOtherHeroFileID}, {kHeroTextureFileID, kOtherHeroFileID}},
        // An empty name with sub-assets: every entry of the class, under its full key.
        {"", TypeOf<ReravUveruv::Texture>(), true, {"assets/scripts/hero.asset", kHeroTexture, kOtherHero},
         {kBehaviourFileID, kHeroTextureFileID, kOtherHeroFileID}, {kHeroTextureFileID, kOtherHeroFileID}},
        // Overlapping ranges ([3, 2, 6] and [2]) preload each object once.
        {"hero", TypeOf<ReravUveruv::Object>(), true, {"hero", "hero", "hero", "hero"},
         {kHeroTextureFileID, kHeroPrefabFileID, kOtherHeroFileID, kBehaviourFileID, kExtraFileID},
         {kHeroPrefabFileID, kHeroTextureFileID, kOtherHeroFileID}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "'" << c.name << "' " << scripting_class_get_name(
                                                                      scripting_class_from_systemtypeinstance(c.type))
                                        << (c.withSubAssets ? " with sub-assets" : ""));
        AssetBundleLoadAssetOperation* op = AssetBundleLoadAssetOperation::LoadAsset(*m_Bundle, c.name, c.type,
                                                                                      c.withSubAssets);
        EXPECT_EQ(SelectedKeys(*op), c.selected);
        EXPECT_FALSE(op->IsDone());
        EXPECT_EQ(op->GetLoadedAsset(), nullptr) << "nothing before it is done";
        std::vector<Object*> all{nullptr};
        op->GetAllLoadedAssets(all);
        EXPECT_TRUE(all.empty());

        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        ASSERT_TRUE(op->IsDone());
        // Read once done: the loading thread replaces the list with its closure, in file order.
        std::vector<int> preloaded = op->GetPreloadAssets();
        std::sort(preloaded.begin(), preloaded.end());
        EXPECT_EQ(preloaded, IDs(c.preloaded)) << "each object once";
        for (int fileID : c.preloaded)
            EXPECT_NE(Object::IDToPointer(ID(fileID)), nullptr) << fileID;
        op->GetAllLoadedAssets(all);
        EXPECT_EQ(LoadedFileIDs(all), c.returned);
        Object* first = op->GetLoadedAsset();
        EXPECT_EQ(first != nullptr ? first->GetInstanceID() : 0, c.returned.empty() ? 0 : ID(c.returned.front()));
        op->Release();
        UnloadAssetBundle(*m_Bundle, true); // loaded again for the next case
        LoadFixtureBundle();
    }
}

TEST_F(BundleAssetLoadTest, LoadedAssetsOrNoMatchCompleteAtOnce)
{
    // The texture and the script host it selects, loaded already.
    InstanceIDToObject(ID(kHeroTextureFileID));
    InstanceIDToObject(ID(kBehaviourFileID));
    AssetBundleLoadAssetOperation* loaded =
        AssetBundleLoadAssetOperation::LoadAsset(*m_Bundle, "hero", TypeOf<ReravUveruv::Texture>(), false);
    EXPECT_TRUE(loaded->GetPreloadAssets().empty());
    EXPECT_TRUE(loaded->IsDone()) << "no work, not queued";
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    ASSERT_NE(loaded->GetLoadedAsset(), nullptr);
    EXPECT_EQ(loaded->GetLoadedAsset()->GetInstanceID(), ID(kHeroTextureFileID));
    loaded->Release();

    for (const char* name : {"nothing", "assets/textures/none.png"})
    {
        AssetBundleLoadAssetOperation* none =
            AssetBundleLoadAssetOperation::LoadAsset(*m_Bundle, name, TypeOf<ReravUveruv::Texture>(), true);
        EXPECT_TRUE(none->IsDone());
        EXPECT_TRUE(none->GetSelectedAssets().empty());
        EXPECT_EQ(none->GetLoadedAsset(), nullptr);
        std::vector<Object*> all;
        none->GetAllLoadedAssets(all);
        EXPECT_TRUE(all.empty());
        none->Release();
    }
}

TEST_F(BundleAssetLoadTest, TheDependencyClosureIsAddedOnTheLoadingThread)
{
    // A loaded bundle the fixture names among its dependencies: the extra object's range takes
    // the deep one along.
    AssetBundle* shared = ProduceObject<AssetBundle>();
    shared->m_PreloadTable.resize(2);
    shared->m_PreloadTable[0].SetInstanceID(ID(kExtraFileID));
    shared->m_PreloadTable[1].SetInstanceID(ID(kDeepFileID));
    AssetBundle::AssetInfo info;
    info.preloadIndex = 0;
    info.preloadSize = 2;
    info.asset.SetInstanceID(ID(kExtraFileID));
    shared->m_Container.emplace("extra", info);
    shared->BuildLookupAndNameContainerFromPathContainer();
    shared->m_AssetBundleName.assign("shared", kMemDefault);
    GetAssetBundleManager().RegisterAssetBundle(shared);

    AssetBundleLoadAssetOperation* op =
        AssetBundleLoadAssetOperation::LoadAsset(*m_Bundle, kHeroPrefab, TypeOf<ReravUveruv::GameObject>(), false);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    ASSERT_TRUE(op->IsDone());
    const std::vector<int>& closure = op->GetPreloadAssets();
    std::vector<int> sorted = closure;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, IDs({kHeroTextureFileID, kHeroPrefabFileID, kExtraFileID, kDeepFileID}))
        << "the prefab's range and what the dependency adds";
    EXPECT_NE(Object::IDToPointer(ID(kDeepFileID)), nullptr) << "loaded with the closure";
    EXPECT_EQ(op->GetLoadedAsset()->GetInstanceID(), ID(kHeroPrefabFileID));

    // The collection of unused assets sees the finished load's list.
    std::vector<int> running;
    GetAssetBundleManager().CollectPreloadObjectsFromAssetBundleLoadAssetOperations(running);
    EXPECT_EQ(running, closure);
    op->Release();
    GetAssetBundleManager().UnloadAssetBundle(shared);
    DestroySingleObject(shared);
}

// AssetBundle.Unload(true) while a load is in flight: before the loading thread takes it up, and
// after it loaded but before the main thread integrated. The load still ends, with nothing handed
// out and no read of the destroyed bundle (the sanitizer build checks the latter).
TEST_F(BundleAssetLoadTest, UnloadingTheBundleMidLoadEndsTheLoadWithNothing)
{
    for (bool afterPerform : {false, true})
    {
        SCOPED_TRACE(afterPerform ? "unloaded once performed" : "unloaded while queued");
        LoadingThreadGate gate;
        AssetBundleLoadAssetOperation* op = LoadHero(gate, afterPerform);
        ASSERT_FALSE(HasFailure());
        UnloadAssetBundle(*m_Bundle, true); // the body of the script's AssetBundle.Unload(true)
        m_Bundle = nullptr;
        gate.Open();
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        ASSERT_TRUE(op->IsDone());
        EXPECT_EQ(op->GetLoadedAsset(), nullptr);
        std::vector<Object*> all;
        op->GetAllLoadedAssets(all);
        EXPECT_TRUE(all.empty());
        op->Release();
        LoadFixtureBundle();
    }
}

// The engine's shut-down stops and releases the loading queue, then deletes every object: an
// asset load still queued is dropped, one already performed is integrated, and either way the
// queue lets go of it, so the script's handle holds the last reference. Nothing is left for the
// leak checker.
TEST_F(BundleAssetLoadTest, AShutdownDuringAnAssetLoadLetsGoOfTheLoadAndTheBundle)
{
    for (bool afterPerform : {false, true})
    {
        SCOPED_TRACE(afterPerform ? "performed, not yet integrated" : "still queued");
        LoadingThreadGate gate;
        AssetBundleLoadAssetOperation* op = LoadHero(gate, afterPerform);
        ASSERT_FALSE(HasFailure());
        StopPreloadManager();
        ReleasePreloadManager();
        EXPECT_EQ(afterPerform, op->IsDone());
        EXPECT_EQ(1, op->GetRetainCount()) << "only the script's handle holds the load";
        UnloadObject(m_Bundle); // as the shut-down deletes every object
        op->Release();
        GetPreloadManager();
        // The deleted bundle's files stay with the persistent manager until it goes.
        m_Recipe.cab = "CAB-after-shutdown-" + std::to_string(m_Loads);
        LoadFixtureBundle();
    }
}
