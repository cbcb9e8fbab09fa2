// Scene records and the scene manager: handles, loading and unloading, the active scene and its
// callbacks, merging, persistent objects, per-scene managers, build information and names.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "tests/Runtime/Misc/UnloadTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace unloadtest;

namespace
{
// The operation a load is queued with here: it only records what it was made with.
struct FakeLoad
{
    int handle;
    std::string filePath;
    int mode;
    bool mustCompleteNextFrame;
};
std::vector<FakeLoad> s_FakeLoads;

class FakeLoadSceneOperation : public PreloadManagerOperation
{
public:
    void Perform() override {}
};

PreloadManagerOperation* MakeFakeLoad(KorvoScene& scene, const std::string& filePath, int mode, bool mustComplete)
{
    s_FakeLoads.push_back({scene.GetHandle(), filePath, mode, mustComplete});
    return new FakeLoadSceneOperation();
}

std::vector<std::pair<int, int>> s_ActiveChanges; // (previous, next) handles, 0 for none
void RecordActiveChange(KorvoScene* previous, KorvoScene* next)
{
    s_ActiveChanges.push_back({previous ? previous->GetHandle() : 0, next ? next->GetHandle() : 0});
}
std::vector<int> s_Unloaded;
void RecordUnload(int handle)
{
    s_Unloaded.push_back(handle);
}

class SceneRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeUnloadTestWorld();
        s_FakeLoads.clear();
        s_ActiveChanges.clear();
        s_Unloaded.clear();
        SetLoadSceneOperationFactory(&MakeFakeLoad);
        GlobalCallbacks::Get().activeSceneChanged.Register(&RecordActiveChange);
        GlobalCallbacks::Get().didUnloadScene.Register(&RecordUnload);
    }
    void TearDown() override
    {
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        StopPreloadManager();
        GlobalCallbacks::Get().activeSceneChanged.Unregister(&RecordActiveChange);
        GlobalCallbacks::Get().didUnloadScene.Unregister(&RecordUnload);
        SetLoadSceneOperationFactory(nullptr);
        RuntimeSceneManager& manager = GetSceneManager();
        manager.UnloadAllScenesWithoutDestroyingGameObjects();
        while (manager.GetSceneCount() > 0)
            manager.RemoveScene(manager.GetSceneAt(0));
        manager.ClearDontDestroyOnLoadObjects();
        for (int slot = KorvoScene::kFirstLevelManagerSlot; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        DestroyAllObjects();
    }
    RuntimeSceneManager& Scenes() { return GetSceneManager(); }
    // A loaded scene (as a finished integration leaves it), not active unless none was.
    KorvoScene* LoadedScene(const std::string& path, int buildIndex = -1)
    {
        KorvoScene* scene = Scenes().CreateLoadingScene(path, "", KorvoGUID(), buildIndex);
        Scenes().BeginIntegrateMainThread(scene);
        Scenes().EndIntegrateMainThread();
        return scene;
    }
    ConsoleCapture m_Console;
};
}

TEST_F(SceneRecordTest, HandlesAreNegativeAndUnique)
{
    KorvoScene* a = Scenes().CreateScene();
    KorvoScene* b = Scenes().CreateScene();
    EXPECT_LT(a->GetHandle(), 0);
    EXPECT_LT(b->GetHandle(), a->GetHandle()) << "from the instance-ID allocator";
    EXPECT_EQ(a, Scenes().GetScene(a->GetHandle()));
    EXPECT_EQ(nullptr, Scenes().GetScene(0));
    EXPECT_EQ(KorvoScene::kLoaded, a->GetLoadingState());
    EXPECT_EQ(-1, a->GetBuildIndex());
    EXPECT_FALSE(a->GetGUID().IsValid());
    EXPECT_EQ("", a->GetPath());
}

TEST_F(SceneRecordTest, AsyncLoadQueuesTheSceneAndASingleModeUnloading)
{
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = Scenes().LoadSceneAsync("Assets/Scenes/Main.korvo", "level0",
                                                                 "sharedassets0.assets", KorvoGUID(), 0,
                                                                 RuntimeSceneManager::kLoadSingle, false, &scene);
    ASSERT_NE(nullptr, operation);
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(KorvoScene::kLoading, scene->GetLoadingState());
    EXPECT_EQ("Main", scene->GetName());
    EXPECT_EQ("sharedassets0.assets", scene->GetAssetPath());
    EXPECT_EQ(0, scene->GetBuildIndex());
    ASSERT_EQ(1u, s_FakeLoads.size());
    EXPECT_EQ(scene->GetHandle(), s_FakeLoads[0].handle);
    EXPECT_EQ("level0", s_FakeLoads[0].filePath);
    EXPECT_EQ(0, s_FakeLoads[0].mode);
    EXPECT_EQ(2, operation->GetRetainCount()) << "the caller's and the queue's";
    // The queued unloading runs the collection: its console line shows.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(m_Console.Contains("Unloading ")) << "single mode also unloads unused assets";
    operation->Release();

    m_Console.Clear();
    KorvoScene* additive = nullptr;
    operation = Scenes().LoadSceneAsync("Assets/Extra.korvo", "level1", "sharedassets1.assets", KorvoGUID(), 1,
                                        RuntimeSceneManager::kLoadAdditive, false, &additive);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_FALSE(m_Console.Contains("Unloading ")) << "an additive load does not";
    operation->Release();
}

TEST_F(SceneRecordTest, SynchronousLoadWaitsForItsOperation)
{
    // Without a scene-loading module the placeholder integrates an empty loaded scene.
    SetLoadSceneOperationFactory(nullptr);
    KorvoScene* scene = Scenes().LoadScene("Assets/Scenes/Main.korvo", "level0", "sharedassets0.assets", KorvoGUID(),
                                           0, RuntimeSceneManager::kLoadAdditive);
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(KorvoScene::kLoaded, scene->GetLoadingState());
    EXPECT_EQ(scene, Scenes().GetActiveScene()) << "the first integrated scene becomes active";
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

TEST_F(SceneRecordTest, BootstrapSceneIsLoadedAndActive)
{
    KorvoScene* scene = Scenes().PrepareNewBootstrapScene();
    EXPECT_EQ(scene, Scenes().GetActiveScene());
    EXPECT_TRUE(scene->IsLoaded());
    ASSERT_EQ(1u, s_ActiveChanges.size());
    EXPECT_EQ(std::make_pair(0, scene->GetHandle()), s_ActiveChanges[0]);
    EXPECT_FALSE(Scenes().SetActiveScene(scene)) << "already active";
}

TEST_F(SceneRecordTest, RootTransformsJoinTheirScene)
{
    KorvoScene* scene = Scenes().PrepareNewBootstrapScene();
    Korvo::GameObject* root = MakeGameObject("root");
    Korvo::GameObject* child = MakeGameObject("child");
    EXPECT_EQ(2, scene->GetRootCount());
    EXPECT_EQ(scene, TransformOf(*root).GetScene());
    TransformOf(*child).SetParent(&TransformOf(*root));
    EXPECT_EQ(1, scene->GetRootCount()) << "a child is no root";
    TransformOf(*child).SetParent(nullptr);
    EXPECT_EQ(2, scene->GetRootCount());
    MakeGameObject("prefab", true);
    EXPECT_EQ(2, scene->GetRootCount()) << "persistent transforms join no scene";
}

TEST_F(SceneRecordTest, UnloadingRules)
{
    KorvoScene* first = LoadedScene("Assets/A.korvo", 0);
    ASSERT_EQ(first, Scenes().GetActiveScene());
    // The only loaded scene stays.
    EXPECT_FALSE(Scenes().UnloadScene(first));
    EXPECT_TRUE(m_Console.Contains("Unloading the last scene Assets/A.korvo(build index: 0), is not supported. Please "
                                   "use SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another "
                                   "scene."));
    EXPECT_TRUE(first->IsLoaded());

    KorvoScene* loading = Scenes().CreateLoadingScene("Assets/B.korvo", "", KorvoGUID(), 1);
    EXPECT_FALSE(Scenes().UnloadScene(loading)) << "still loading";
    KorvoScene* second = LoadedScene("Assets/C.korvo", 2);
    Korvo::GameObject* inFirst = MakeGameObject("inFirst"); // joins the last scene of the list
    KorvoScene::RemoveRootFromScene(TransformOf(*inFirst));
    KorvoScene::AddRootToScene(*first, TransformOf(*inFirst));
    const int inFirstID = inFirst->GetInstanceID();

    s_ActiveChanges.clear();
    EXPECT_TRUE(Scenes().UnloadScene(first));
    EXPECT_EQ(second, Scenes().GetActiveScene()) << "the first other loaded scene";
    ASSERT_EQ(1u, s_ActiveChanges.size());
    EXPECT_EQ(std::make_pair(first->GetHandle(), second->GetHandle()), s_ActiveChanges[0]);
    EXPECT_EQ(std::vector<int>{first->GetHandle()}, s_Unloaded);
    EXPECT_FALSE(IsAlive(inFirstID)) << "its objects are destroyed";
    EXPECT_EQ(KorvoScene::kNotLoaded, first->GetLoadingState());
    EXPECT_EQ(first, Scenes().GetScene(first->GetHandle())) << "the record stays";
    EXPECT_TRUE(Scenes().UnloadScene(first)) << "already unloaded";

    const int firstHandle = first->GetHandle();
    EXPECT_TRUE(Scenes().UnloadAndRemoveScene(first));
    EXPECT_EQ(nullptr, Scenes().GetScene(firstHandle));
}

TEST_F(SceneRecordTest, DroppingAllScenesKeepsLoadingRecordsOnly)
{
    KorvoScene* a = LoadedScene("Assets/A.korvo");
    Korvo::GameObject* survivor = MakeGameObject("survivor");
    KorvoScene* loading = Scenes().CreateLoadingScene("Assets/B.korvo", "", KorvoGUID(), -1);
    const int aHandle = a->GetHandle();
    Scenes().UnloadAllScenesWithoutDestroyingGameObjects();
    EXPECT_EQ(std::vector<int>{aHandle}, s_Unloaded);
    ASSERT_EQ(1, Scenes().GetSceneCount());
    EXPECT_EQ(loading, Scenes().GetSceneAt(0));
    EXPECT_EQ(nullptr, Scenes().GetActiveScene());
    EXPECT_TRUE(IsAlive(survivor->GetInstanceID())) << "game objects are left alive";
    EXPECT_EQ(nullptr, TransformOf(*survivor).GetScene());
}

TEST_F(SceneRecordTest, MergeMovesTheRootsAndRemovesTheSource)
{
    KorvoScene* destination = LoadedScene("Assets/A.korvo");
    KorvoScene* source = LoadedScene("Assets/B.korvo");
    Korvo::GameObject* moved = MakeGameObject("moved");
    ASSERT_EQ(source, TransformOf(*moved).GetScene());
    const int sourceHandle = source->GetHandle();
    Scenes().MergeScenes(source, destination);
    EXPECT_EQ(nullptr, Scenes().GetScene(sourceHandle));
    EXPECT_EQ(destination, TransformOf(*moved).GetScene());
    EXPECT_EQ(1, destination->GetRootCount());
    EXPECT_TRUE(IsAlive(moved->GetInstanceID()));
}

TEST_F(SceneRecordTest, DontDestroyOnLoad)
{
    KorvoScene* scene = Scenes().PrepareNewBootstrapScene();
    Korvo::GameObject* root = MakeGameObject("root");
    Korvo::GameObject* child = MakeGameObject("child");
    TransformOf(*child).SetParent(&TransformOf(*root));
    GcAsset* asset = MakeAsset("held", false);
    GcComponent* component = AddGcComponent(*root, asset);

    EXPECT_FALSE(Scenes().DontDestroyOnLoad(*child));
    EXPECT_TRUE(m_Console.Contains("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects."));
    EXPECT_TRUE(Scenes().GetDontDestroyOnLoadObjects().empty());

    EXPECT_TRUE(Scenes().DontDestroyOnLoad(*component));
    EXPECT_EQ(std::vector<int>{root->GetInstanceID()}, Scenes().GetDontDestroyOnLoadObjects());
    EXPECT_EQ(nullptr, TransformOf(*root).GetScene()) << "it leaves its scene";
    EXPECT_EQ(0, scene->GetRootCount());

    std::set<int> reached;
    Scenes().CollectDontDestroyOnLoadObjects(reached);
    EXPECT_TRUE(reached.count(root->GetInstanceID()));
    EXPECT_TRUE(reached.count(component->GetInstanceID()));

    Korvo::GameObject* other = MakeGameObject("other");
    ASSERT_TRUE(Scenes().DontDestroyOnLoad(*other));
    delete_object_internal(component);
    delete_object_internal(&TransformOf(*child));
    delete_object_internal(child);
    delete_object_internal(&TransformOf(*root));
    delete_object_internal(root);
    Scenes().CollectDontDestroyOnLoadObjects(reached);
    EXPECT_EQ(std::vector<int>{other->GetInstanceID()}, Scenes().GetDontDestroyOnLoadObjects())
        << "destroyed entries drop out";
}

TEST_F(SceneRecordTest, PerSceneManagers)
{
    // Slot 24 (RenderSettings) has a class here; the other three have none that can be made.
    KorvoScene* created = Scenes().CreateScene();
    Object* settings = created->GetLevelGameManager(24);
    ASSERT_NE(nullptr, settings);
    EXPECT_STREQ("RenderSettings", settings->GetName());
    EXPECT_EQ(nullptr, created->GetLevelGameManager(23));
    EXPECT_EQ(nullptr, created->GetLevelGameManager(27));

    // From an awake queue: the first of a class is taken, a second is an error.
    RenderSettings* loaded = ProduceObject<RenderSettings>();
    RenderSettings* extra = ProduceObject<RenderSettings>();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    queue.Add(*extra);
    KorvoScene* scene = LoadedScene("Assets/Loaded.korvo");
    scene->ExtractLevelGameManagers(queue);
    EXPECT_EQ(loaded, scene->GetLevelGameManager(24));
    EXPECT_TRUE(m_Console.Contains("Multiple managers are loaded of type: RenderSettings"));

    // Activation puts them in the context; the collector keeps them through the extra roots.
    Scenes().SetActiveScene(created);
    EXPECT_TRUE(Scenes().SetActiveScene(scene));
    EXPECT_EQ(loaded, GetManagerPtrFromContext(24));
    const int settingsID = settings->GetInstanceID(), extraID = extra->GetInstanceID();
    GarbageCollectSharedAssets(false);
    EXPECT_TRUE(IsAlive(settingsID)) << "managers of every scene are roots";
    EXPECT_TRUE(IsAlive(loaded->GetInstanceID()));
    EXPECT_FALSE(IsAlive(extraID)) << "the refused one is an unused object";

    EXPECT_TRUE(Scenes().UnloadScene(created));
    EXPECT_FALSE(IsAlive(settingsID)) << "unloading destroys them";
}

namespace
{
void NoOpRoot(GarbageCollectorThreadState&) {}
}

TEST_F(SceneRecordTest, TheExtraRootsListHoldsSixtyFour)
{
    Scenes(); // registered its own entry
    auto& list = GlobalCallbacks::Get().extraGarbageCollectionRoots;
    const unsigned before = list.Count();
    unsigned added = 0;
    while (list.Count() < kMaxCallback)
        added += list.Register(&NoOpRoot) ? 1 : 0;
    EXPECT_FALSE(list.Register(&NoOpRoot));
    EXPECT_TRUE(m_Console.Contains("Callback registration failed. Increase kMaxCallback."));
    for (unsigned i = 0; i < added; ++i)
        list.Unregister(&NoOpRoot);
    EXPECT_EQ(before, list.Count());
}

// [SECTION] Build information and names

namespace
{
class SceneBuildInfoTest : public SceneRecordTest
{
protected:
    void SetUp() override
    {
        SceneRecordTest::SetUp();
        m_Settings = ProduceObject<BuildSettings>();
        m_Settings->scenes = {"Assets/Scenes/Main.korvo", "Assets/Menu/Main.korvo", "Assets/Other.korvo"};
        m_Settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kBuildSettings, m_Settings);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kBuildSettings, nullptr);
        SceneRecordTest::TearDown();
    }
    BuildSettings* m_Settings = nullptr;
};
}

TEST_F(SceneBuildInfoTest, ByNameAndIndex)
{
    struct Row
    {
        const char* name;
        int index;
        bool found;
        int buildIndex;
        const char* scenePath;
        const char* filePath;
        const char* assetPath;
    } rows[] = {
        {"Main", -1, true, 0, "Assets/Scenes/Main.korvo", "level0", "sharedassets0.assets"},
        {"Menu/Main", -1, true, 1, "Assets/Menu/Main.korvo", "level1", "sharedassets1.assets"},
        {"MAIN", -1, true, 0, "Assets/Scenes/Main.korvo", "level0", "sharedassets0.assets"},
        {"", 2, true, 2, "Assets/Other.korvo", "level2", "sharedassets2.assets"},
        {"", 5, false, -1, "", "", ""},
        {"", -3, false, -1, "", "", ""},
        {"Missing", -1, false, -1, "", "", ""},
    };
    for (const Row& row : rows)
    {
        m_Console.Clear();
        SceneBuildInfo info;
        EXPECT_EQ(row.found, GetSceneBuildInfo(row.name, row.index, info)) << row.name << row.index;
        EXPECT_EQ(row.buildIndex, info.buildIndex) << row.name << row.index;
        EXPECT_EQ(row.scenePath, info.scenePath) << row.name << row.index;
        EXPECT_EQ(row.filePath, info.filePath) << row.name << row.index;
        EXPECT_EQ(row.assetPath, info.assetPath) << row.name << row.index;
        const bool logged = m_Console.Contains("couldn't be loaded");
        EXPECT_EQ(std::string(row.name) == "Missing", logged) << row.name << row.index << ": only a missing name logs";
    }
    m_Console.Clear();
    SceneBuildInfo info;
    GetSceneBuildInfo("Missing", -1, info);
    EXPECT_TRUE(m_Console.Contains("Scene 'Missing' (-1) couldn't be loaded because it has not been added to the build "
                                   "settings or the AssetBundle has not been loaded.\nTo add a scene to the build "
                                   "settings use the menu File->Build Settings..."));
    // Arbitrary script text is only ever an argument.
    const std::string huge(100000, '%');
    EXPECT_FALSE(GetSceneBuildInfo(huge, -1, info));
    EXPECT_TRUE(m_Console.Contains(huge));
}

TEST_F(SceneRecordTest, FindSceneByName)
{
    KorvoScene* main = LoadedScene("Assets/Scenes/Main.korvo");
    EXPECT_EQ(main, Scenes().FindSceneByName("Main"));
    EXPECT_EQ(main, Scenes().FindSceneByName("main"));
    EXPECT_EQ(nullptr, Scenes().FindSceneByName("Scenes/Main"));
    KorvoScene* byPath = LoadedScene("Assets/Menu/Main.korvo");
    byPath->SetName("Menu/Main"); // a load by path names the scene after the asked text
    EXPECT_EQ(byPath, Scenes().FindSceneByName("Menu/Main"));
    EXPECT_EQ(byPath, Scenes().FindSceneByName("menu/MAIN"));
    EXPECT_EQ(main, Scenes().FindSceneByName("Main")) << "the first in list order";
    EXPECT_EQ(nullptr, Scenes().FindSceneByName(std::string(5000, '/')));
}
