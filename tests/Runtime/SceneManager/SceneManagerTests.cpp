// The engine core on the bundled default data: the start-up wiring, the global managers and the
// first scene's objects, queried through the engine's own lookups.

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/SceneManager/StartupManagers.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "ReravUveruv.UI/UILibrary.h"
#include "Samples/DefaultSceneScripts.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
// bin/Data beside the test executable.
std::string DataFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string self(buf, n > 0 ? size_t(n) : 0);
    return self.substr(0, self.rfind('/') + 1) + "Data";
}

std::map<std::string, Korvo::GameObject*> GameObjectsByName()
{
    std::map<std::string, Korvo::GameObject*> out;
    dynamic_array<Object*> objects;
    Object::FindObjectsOfType(Korvo::GameObject::GetClassIDStatic(), objects, true);
    for (Object* object : objects)
        if ((object->GetHideFlags() & 4) == 0) // not the engine's own hidden objects (kDontSave)
            out[object->GetName()] = static_cast<Korvo::GameObject*>(object);
    return out;
}

// What the scene-awake callbacks saw of the first scene load: the loading mode, how many of the
// scene's game objects were in place, and how many game objects the awake queue held.
struct SceneAwakeRecord
{
    int calls = 0;
    int loadMode = -1;
    int objects = 0;
    int queued = 0;
};
SceneAwakeRecord s_BeforeAwake, s_AfterAwake;

void Record(SceneAwakeRecord& record, AwakeFromLoadQueue& queue, int loadMode)
{
    ++record.calls;
    record.loadMode = loadMode;
    record.objects = record.queued = 0;
    for (const auto& entry : GameObjectsByName())
        record.objects += entry.second->IsPersistent() ? 0 : 1;
    for (int q = 0; q < AwakeFromLoadQueue::kMaxQueues; ++q)
        for (const AwakeFromLoadQueue::Item& item : queue.GetQueue(q))
            record.queued += item.classID == Korvo::GameObject::GetClassIDStatic() ? 1 : 0;
}
void RecordBeforeAwake(int, AwakeFromLoadQueue& queue, int loadMode) { Record(s_BeforeAwake, queue, loadMode); }
void RecordAfterAwake(int, AwakeFromLoadQueue& queue, int loadMode) { Record(s_AfterAwake, queue, loadMode); }

// The game's script image of the tests, bound with the engine's before the engine starts.
void RegisterSceneLoadGameClasses(ScriptRuntime::ImageBuilder& image);

// The engine started on the bundled data once for the suite, as the player starts it (its
// graphics steps without a device), then the global managers and the first scene.
class DefaultDataScene : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RuntimeInitialize();
        // Textures too, for the time-sliced scene loads.
        RegisterClass_Texture();
        RegisterClass_Texture2D();
        ReravUveruv::RegisterScriptApiClasses();
        // The images the bundled scene's components come from, as the player has them.
        ReravUveruv::UI::RegisterUILibraryClasses();
        KorvoSamples::RegisterSampleClasses();
        if (!ScriptRuntime::FindImage("SceneLoadGame.dll"))
            ScriptRuntime::RegisterImage("SceneLoadGame.dll", &RegisterSceneLoadGameClasses);
        Scripting::InstallObjectScriptingHooks();
        s_Core = &InstallEngineCore();
        InitPathNamePersistentManager();
        File::SetCurrentDirectory(DataFolder());
        s_Started = s_Core->InitializeEngineNoGraphics();
        s_SettingsError = PlayerLoadSettingsAndInput(kGlobalGameManagersPath);
        // The message handlers and the job system come with the graphics steps, as in the player.
        s_Core->InitializeEngineGraphics(false);
        s_ManagersError = PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, ~0u);
        GlobalCallbacks::Get().beforeSceneAwake.Register(&RecordBeforeAwake);
        GlobalCallbacks::Get().afterSceneAwake.Register(&RecordAfterAwake);
        PlayerStartFirstScene(false);
        GlobalCallbacks::Get().beforeSceneAwake.Unregister(&RecordBeforeAwake);
        GlobalCallbacks::Get().afterSceneAwake.Unregister(&RecordAfterAwake);
    }
    static void TearDownTestSuite()
    {
        s_Core->CleanupEngine();
        CleanupPersistentManager();
        SetEngineCore(nullptr);
        SetPersistentManagerFactory(nullptr);
        RuntimeCleanup();
    }

    static EngineCore* s_Core;
    static bool s_Started;
    static std::string s_SettingsError;
    static std::string s_ManagersError;
};
EngineCore* DefaultDataScene::s_Core = nullptr;
bool DefaultDataScene::s_Started = false;
std::string DefaultDataScene::s_SettingsError;
std::string DefaultDataScene::s_ManagersError;
}

TEST_F(DefaultDataScene, GlobalManagersLoadIntoTheirSlots)
{
    ASSERT_TRUE(s_Started);
    EXPECT_EQ(s_SettingsError, "");
    EXPECT_EQ(s_ManagersError, "");
    // Every manager of the file sits in its slot as its own class.
    const struct
    {
        int slot;
        int classID;
    } kSlots[] = {{kPlayerSettings, 129}, {kInputManager, 13},    {kTagManager, 78},      {kGraphicsSettings, 30},
                  {kTimeManager, 5},      {kBuildSettings, 141}, {kQualitySettings, 47}, {kRuntimeInitializeOnLoadManager, 300},
                  {kDelayedCallManager, 98}};
    for (const auto& entry : kSlots)
    {
        Object* manager = GetManagerFromContext(entry.slot);
        ASSERT_NE(manager, nullptr) << ManagerContext::GetSlotClassName(entry.slot);
        EXPECT_EQ(manager->GetClassID(), entry.classID) << ManagerContext::GetSlotClassName(entry.slot);
    }
    EXPECT_EQ(GetGameManagers().GetBuildSettingsScenes(), std::vector<std::string>{"level0"});
    EXPECT_TRUE(GetGameManagers().BuildSettingsExist());
    EXPECT_NE(GetTimeManagerPtr(), nullptr);
    EXPECT_EQ(GetTagManager().TagToString(TagManager::kFirstUserTag), "Pickup");
    EXPECT_EQ(GetTagManager().LayerToString(TagManager::kFirstUserLayer), "Props");
}

TEST_F(DefaultDataScene, FirstSceneObjectsAreLiveWithHierarchyTagsAndLayers)
{
    ASSERT_TRUE(s_Core->LastSceneLoadSucceeded());
    // The level: 8 script assets, the render settings, 11 game objects and their 30 components;
    // the shared assets: the preload data, the sky's shader and 7 listed assets.
    EXPECT_EQ(s_Core->GetLoadedSceneObjectCount(), 59);

    std::map<std::string, Korvo::GameObject*> objects = GameObjectsByName();
    ASSERT_EQ(objects.size(), 11u);
    const struct
    {
        const char* name;
        const char* parent; // null: a root
        const char* tag;
        const char* layer;
    } kExpected[] = {
        {"World", nullptr, "Untagged", "Default"},    {"Main Camera", "World", "MainCamera", "Default"},
        {"Sun", "World", "Untagged", "Default"},      {"Ground", "World", "Untagged", "Props"},
        {"Player", "World", "Player", "Default"},     {"Pickup", "Player", "Pickup", "Props"},
        {"Canvas", "World", "Untagged", "UI"},        {"Title", "Canvas", "Untagged", "UI"},
        {"Button", "Canvas", "Untagged", "UI"},       {"Label", "Button", "Untagged", "UI"},
        {"EventSystem", "World", "Untagged", "Default"},
    };
    TagManager& tags = GetTagManager();
    for (const auto& expected : kExpected)
    {
        SCOPED_TRACE(expected.name);
        ASSERT_EQ(objects.count(expected.name), 1u);
        Korvo::GameObject& go = *objects[expected.name];
        EXPECT_FALSE(go.IsPersistent());
        EXPECT_TRUE(go.IsActive());
        Transform* transform = go.QueryComponent<Transform>();
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(&transform->GetGameObject(), &go);
        Transform* parent = transform->GetParent();
        if (expected.parent == nullptr)
            EXPECT_EQ(parent, nullptr);
        else
        {
            ASSERT_NE(parent, nullptr);
            EXPECT_STREQ(parent->GetGameObject().GetName(), expected.parent);
            // The parent lists the child back.
            bool listed = false;
            for (int i = 0; i < parent->GetChildrenCount(); ++i)
                listed = listed || &parent->GetChild(i) == transform;
            EXPECT_TRUE(listed);
        }
        EXPECT_EQ(tags.TagToString(go.GetTag()), expected.tag);
        EXPECT_EQ(tags.LayerToString(unsigned(go.GetLayer())), expected.layer);
    }
    EXPECT_EQ(objects["World"]->QueryComponent<Transform>()->GetChildrenCount(), 6);
    Korvo::GameObject* pickup = FindGameObjectWithTag(tags.StringToTag("Pickup"));
    ASSERT_NE(pickup, nullptr);
    EXPECT_STREQ(pickup->GetName(), "Pickup");
}

TEST_F(DefaultDataScene, FirstSceneIsARecordHoldingItsRoots)
{
    // The bootstrap scene first, then the first scene, active, with its one root.
    RuntimeSceneManager& scenes = GetSceneManager();
    KorvoScene* scene = scenes.GetActiveScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene, scenes.GetSceneAt(scenes.GetSceneCount() - 1));
    EXPECT_EQ(scene->GetBuildIndex(), 0);
    EXPECT_EQ(scene->GetAssetPath(), "sharedassets0.assets");
    EXPECT_TRUE(scene->IsLoaded());
    ASSERT_EQ(scene->GetRootCount(), 1);
    EXPECT_STREQ(scene->GetRoots().begin()->GetData()->GetGameObject().GetName(), "World");
}

TEST_F(DefaultDataScene, FirstSceneLoadCallsTheSceneAwakeCallbacksAroundTheAwakening)
{
    // Once each, in the first scene's loading mode, with the scene's eleven game objects in place
    // and in the queue being awakened.
    for (const SceneAwakeRecord* record : {&s_BeforeAwake, &s_AfterAwake})
    {
        EXPECT_EQ(record->calls, 1);
        EXPECT_EQ(record->loadMode, 2);
        EXPECT_EQ(record->objects, 11);
        EXPECT_EQ(record->queued, 11);
    }
}

TEST_F(DefaultDataScene, MissingLevelFileFailsTheLoadWithAnErrorAndKeepsTheScene)
{
    LogCapture log;
    EXPECT_EQ(s_Core->LoadScene("level7", "level7", "sharedassets7.assets", 7, 2, false), nullptr);
    EXPECT_FALSE(s_Core->LastSceneLoadSucceeded());
    EXPECT_EQ(s_Core->GetLoadedSceneObjectCount(), 0);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_NE(log.Entries()[0].message.find("its file 'level7' is missing"), std::string::npos);
    EXPECT_EQ(GameObjectsByName().size(), 11u);
}

namespace
{
void CountCall(Object*, void* userData)
{
    ++*static_cast<int*>(userData);
}
}

TEST_F(DefaultDataScene, DelayedCallRunsDuringAFrameThroughTheEngineServices)
{
    // The manager loaded from the bundled data.
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    ASSERT_NE(manager, nullptr);
    int calls = 0;
    manager->CallDelayed(&CountCall, PPtr<Object>(manager), 0.0f, &calls, 0.0f, nullptr,
                         DelayedCallManager::kCallInFrame);
    PlayerLoop(true, false, nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(DefaultDataScene, LoadingQueueReadsUnloadedAssetsBackThroughThePersistentManager)
{
    // The shared crate texture and ground mesh, out of memory and back.
    IPersistentManager& pm = GetPersistentManager();
    const int textureID = pm.GetInstanceIDFromPathAndFileID("sharedassets0.assets", 4);
    const int meshID = pm.GetInstanceIDFromPathAndFileID("sharedassets0.assets", 3);
    for (int id : {textureID, meshID})
    {
        Object* asset = Object::IDToPointer(id);
        ASSERT_NE(asset, nullptr);
        ASSERT_TRUE(asset->IsPersistent());
        UnloadObject(asset);
        ASSERT_EQ(Object::IDToPointer(id), nullptr);
    }

    LoadOperation* operation = new LoadOperation();
    operation->GetInstanceIDs() = {textureID, meshID};
    GetPreloadManager().AddToQueue(operation);
    operation->Release();
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();

    Object* texture = Object::IDToPointer(textureID);
    Object* mesh = Object::IDToPointer(meshID);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(texture->GetName(), "Crate");
    EXPECT_STREQ(mesh->GetName(), "Ground");
}

// [SECTION] Scene loads through the loading queue, on the suite's engine

namespace
{
// Records the calls a scene load makes into the stand-in subsystems, and the clean-up list.
std::vector<std::string>* s_LoadCalls = nullptr;
void RecordCleanupAfterLoad()
{
    if (s_LoadCalls)
        s_LoadCalls->push_back("cleanupAfterLoad");
}

class RecordingSceneLoadServices : public SceneLoadServices
{
public:
    RecordingSceneLoadServices() : m_Previous(&GetSceneLoadServices())
    {
        s_LoadCalls = &calls;
        SetSceneLoadServices(this);
        GlobalCallbacks::Get().cleanupAfterLoad.Register(&RecordCleanupAfterLoad);
    }
    ~RecordingSceneLoadServices() override
    {
        GlobalCallbacks::Get().cleanupAfterLoad.Unregister(&RecordCleanupAfterLoad);
        SetSceneLoadServices(m_Previous);
        s_LoadCalls = nullptr;
    }
    void PauseVideoTextures() override
    {
        calls.push_back("PauseVideoTextures");
        if (watched != 0)
            if (Object* object = Object::IDToPointer(watched))
                watchedFlagsDuringUnload = object->GetHideFlags();
    }
    void RenderBufferGarbageCollect(int frames) override { calls.push_back("RenderBufferGC " + std::to_string(frames)); }
    void InvalidateGraphicsState() override { calls.push_back("InvalidateState"); }
    void ClearRepeatedLogMessages() override { calls.push_back("ClearLogRepeats"); }
    void CollectScriptHeap() override { calls.push_back("CollectScriptHeap"); }
    void UpdateAllRenderers() override { calls.push_back("UpdateAllRenderers"); }
    void DelayedCallUpdate(int mask) override { calls.push_back("DelayedCall " + std::to_string(mask)); }
    void ApplyQualityLevel(int index, bool expensive) override
    {
        calls.push_back("Quality " + std::to_string(index) + (expensive ? " expensive" : ""));
    }
    void AwakePhysicsManager() override { calls.push_back("AwakePhysics"); }

    std::vector<std::string> calls;
    int watched = 0;
    int watchedFlagsDuringUnload = -1;

private:
    SceneLoadServices* m_Previous;
};

int CountSceneGameObjects(const char* name)
{
    int count = 0;
    dynamic_array<Object*> objects;
    Object::FindObjectsOfType(Korvo::GameObject::GetClassIDStatic(), objects, true);
    for (Object* object : objects)
        count += !object->IsPersistent() && std::string(object->GetName()) == name ? 1 : 0;
    return count;
}

Korvo::GameObject* MakeRootGameObject(const char* name)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName(name);
    Transform* transform = ProduceObject<Transform>();
    go->AddComponentInternal(transform);
    transform->AwakeFromLoad(kDefaultAwakeFromLoad);
    return go;
}

KorvoScene* LoadLevel0(RuntimeSceneManager::LoadingMode mode)
{
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
        "Assets/level0", "level0", "sharedassets0.assets", KorvoGUID(), 0, mode, true, &scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    operation->Release();
    return scene;
}

void StepUntilPerformed(PreloadManagerOperation& operation)
{
    for (int i = 0; i < 5000 && operation.GetStatus() == PreloadManagerOperation::kQueued; ++i)
    {
        GetPreloadManager().UpdatePreloadingSingleStep(kUpdatePreloadingNormal, 0);
        usleep(1000);
    }
    ASSERT_EQ(operation.GetStatus(), PreloadManagerOperation::kPerformed);
}
}

TEST_F(DefaultDataScene, SceneLoadModesDifferInCleanupUnloadAndPhysics)
{
    const std::vector<std::string> cleanup = {"cleanupAfterLoad", "RenderBufferGC 0",   "InvalidateState",
                                              "ClearLogRepeats",  "CollectScriptHeap",  "UpdateAllRenderers",
                                              "AwakePhysics",     "DelayedCall 16",     "Quality -1"};
    std::vector<std::string> single = {"PauseVideoTextures"};
    single.insert(single.end(), cleanup.begin(), cleanup.end());
    std::vector<std::string> first = single;
    first.push_back("AwakePhysics");
    const struct
    {
        RuntimeSceneManager::LoadingMode mode;
        std::vector<std::string> calls;
        bool unloadsGameScene;
        int worldsAfter; // the level's root, counted among the scene objects
    } kModes[] = {
        {RuntimeSceneManager::kLoadAdditive, {}, false, 2},
        {RuntimeSceneManager::kLoadSingle, single, true, 1},
        {RuntimeSceneManager::kLoadFirstScene, first, true, 1},
    };
    for (const auto& mode : kModes)
    {
        SCOPED_TRACE(int(mode.mode));
        RecordingSceneLoadServices services;
        ConsoleCapture console;
        KorvoScene* scene = LoadLevel0(mode.mode);
        EXPECT_EQ(services.calls, mode.calls);
        EXPECT_EQ(console.Text().find("UnloadTime: ") != std::string::npos, mode.unloadsGameScene);
        EXPECT_EQ(CountSceneGameObjects("World"), mode.worldsAfter);
        ASSERT_EQ(GetSceneManager().GetScene(scene->GetHandle()), scene);
        EXPECT_TRUE(scene->IsLoaded());
        EXPECT_EQ(scene->GetRootCount(), 1);
        if (mode.unloadsGameScene)
        {
            // The running scenes are gone; the new one is active.
            EXPECT_EQ(GetSceneManager().GetSceneCount(), 1);
            EXPECT_EQ(GetSceneManager().GetActiveScene(), scene);
        }
    }
}

TEST_F(DefaultDataScene, DontDestroyOnLoadObjectsSurviveASingleLoadWithTheirOwnFlags)
{
    Korvo::GameObject* plain = MakeRootGameObject("KeptPlain");
    Korvo::GameObject* flagged = MakeRootGameObject("KeptFlagged");
    flagged->SetHideFlags(4);
    ASSERT_TRUE(GetSceneManager().DontDestroyOnLoad(*plain));
    ASSERT_TRUE(GetSceneManager().DontDestroyOnLoad(*flagged));
    const int plainID = plain->GetInstanceID(), flaggedID = flagged->GetInstanceID();
    {
        RecordingSceneLoadServices services;
        services.watched = plainID;
        LoadLevel0(RuntimeSceneManager::kLoadSingle);
        EXPECT_EQ(services.watchedFlagsDuringUnload & 4, 4);
    }
    ASSERT_NE(Object::IDToPointer(plainID), nullptr);
    ASSERT_NE(Object::IDToPointer(flaggedID), nullptr);
    EXPECT_EQ(Object::IDToPointer(plainID)->GetHideFlags() & 4, 0);
    EXPECT_EQ(Object::IDToPointer(flaggedID)->GetHideFlags() & 4, 4);
    EXPECT_EQ(CountSceneGameObjects("World"), 1);
    DestroyObjectHighLevel(Object::IDToPointer(plainID));
    DestroyObjectHighLevel(Object::IDToPointer(flaggedID));
}

TEST_F(DefaultDataScene, HeldActivationKeepsProgressAtNineTenthsAndTheSceneLoading)
{
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
        "Assets/level0", "level0", "sharedassets0.assets", KorvoGUID(), 0, RuntimeSceneManager::kLoadAdditive, false,
        &scene);
    operation->SetAllowSceneActivation(false);
    EXPECT_FALSE(operation->GetAllowSceneActivation());
    StepUntilPerformed(*operation);
    // Unbounded steps: the objects integrate in the first, so only the held activation keeps the load
    // (a few milliseconds' budget can run out on a loaded machine before they all have).
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(GetPreloadManager().UpdatePreloadingSingleStep(kUpdatePreloadingNormal, INT_MAX));
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(scene->GetLoadingState(), KorvoScene::kLoading);
    EXPECT_EQ(CountSceneGameObjects("World"), 1);

    operation->SetAllowSceneActivation(true);
    EXPECT_TRUE(GetPreloadManager().UpdatePreloadingSingleStep(kUpdatePreloadingNormal, 4));
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_EQ(CountSceneGameObjects("World"), 2);
    operation->Release();
    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
}

TEST_F(DefaultDataScene, AllowedActivationIntegratesOneStepAfterThePerform)
{
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
        "Assets/level0", "level0", "sharedassets0.assets", KorvoGUID(), 0, RuntimeSceneManager::kLoadAdditive, false,
        &scene);
    StepUntilPerformed(*operation);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_FALSE(GetPreloadManager().UpdatePreloadingSingleStep(kUpdatePreloadingNormal, INT_MAX));
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_TRUE(GetPreloadManager().UpdatePreloadingSingleStep(kUpdatePreloadingNormal, INT_MAX));
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(scene->IsLoaded());
    operation->Release();
    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
}

TEST_F(DefaultDataScene, MissingSceneFileLogsTheManagersErrorAndStillLoadsTheRecord)
{
    LogCapture log;
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
        "Assets/level9", "level9", "sharedassets9.assets", KorvoGUID(), 9, RuntimeSceneManager::kLoadAdditive, true,
        &scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
    bool logged = false;
    for (const auto& entry : log.Entries())
        logged = logged || entry.message.find("Could not load 'level9'") != std::string::npos;
    EXPECT_TRUE(logged);
    ASSERT_EQ(GetSceneManager().GetScene(scene->GetHandle()), scene);
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_EQ(scene->GetRootCount(), 0);
    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
}

TEST_F(DefaultDataScene, OperationDestroyedWhileItsSceneLoadsRemovesTheRecord)
{
    RuntimeSceneManager& scenes = GetSceneManager();
    KorvoScene* scene = scenes.CreateLoadingScene("Assets/never", "", KorvoGUID(), -1);
    const int handle = scene->GetHandle();
    LoadSceneOperation* operation = new LoadSceneOperation(*scene, "never", RuntimeSceneManager::kLoadAdditive, false);
    operation->Release();
    EXPECT_EQ(scenes.GetScene(handle), nullptr);
}

TEST_F(DefaultDataScene, ComponentTypeAtAPrefabPathIsTheRootsOwnComponent)
{
    // A prefab: a root with a child, both with transforms.
    Korvo::GameObject* root = MakeRootGameObject("PrefabRoot");
    Korvo::GameObject* child = MakeRootGameObject("PrefabChild");
    child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
    ResourceManager* resources = ProduceObject<ResourceManager>();
    ASSERT_TRUE(resources->Is<ResourceManager>());
    resources->GetContainer().emplace("prefabs/hero", PPtr<Object>(root));
    EXPECT_EQ(resources->Load("Prefabs\\Hero", Transform::GetClassIDStatic()), root->QueryComponent<Transform>());
    EXPECT_EQ(resources->Load("prefabs/hero", Korvo::GameObject::GetClassIDStatic()), root);
    // A component class the root lacks is not looked for among the children.
    EXPECT_EQ(resources->Load("prefabs/hero", ClassIDType(114)), nullptr);
    DestroySingleObject(resources);
    DestroyObjectHighLevel(root);
}

// [SECTION] The scene-loaded message at a script component

namespace sceneload
{
std::vector<int>& Received()
{
    static std::vector<int> s_Received;
    return s_Received;
}

class LevelListener : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LevelListener, ReravUveruv::ViroZizuvadez)
public:
    void OnLevelWasLoaded(int32_t level) { Received().push_back(level); }
};

// What the loader's coroutines saw on the way.
struct LoaderSeen
{
    bool started = false;
    float heldProgress = -1.0f;
    bool doneWhileHeld = true;
    int sceneHandle = 0;
    bool sceneLoaded = false;
    bool pendingHadAsset = true;
    size_t pendingAllAssets = 99;
    bool doneBeforeResume = false;
    bool resumed = false;
    std::string assetName = "<none>";
};
inline LoaderSeen& Seen()
{
    static LoaderSeen s_Seen;
    return s_Seen;
}

// A game script that loads a scene and a bundle's asset from its coroutines.
class Loader : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Loader, ReravUveruv::ViroZizuvadez)
public:
    // Holds the activation until the load waits at nine tenths, then lets it go and waits for it.
    ReravUveruv::IEnumeratorRef LoadSceneHeld(ScriptRuntime::String name);
    ReravUveruv::IEnumeratorRef LoadHero(ScriptRuntime::Ref<ReravUveruv::AssetBundle> bundle);
};

}

namespace
{
void RegisterSceneLoadGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<sceneload::LevelListener>("Game", "LevelListener").Messages();
    image.Class<sceneload::Loader>("Game", "Loader");
}
}

TEST_F(DefaultDataScene, OnLevelWasLoadedReachesAScriptComponentOnceWithTheBuildIndexInSingleModeOnly)
{
    // Kept across the loads, so the same component hears every one of them.
    Korvo::GameObject* go = MakeRootGameObject("Listener");
    go->Activate();
    ASSERT_TRUE(GetSceneManager().DontDestroyOnLoad(*go));
    std::string error;
    auto* listener = static_cast<::ViroZizuvadez*>(
        AddComponent(*go, kScriptBehaviourClassID, ScriptRuntime::ClassOf<sceneload::LevelListener>(), &error));
    ASSERT_NE(listener, nullptr) << error;
    ASSERT_NE(listener->GetInstance(), nullptr);
    SendMessageToEveryone(kSceneWasLoaded, MessageData::Int(11));
    ASSERT_EQ(sceneload::Received(), std::vector<int>{11}) << "a direct message";

    const struct
    {
        RuntimeSceneManager::LoadingMode mode;
        std::vector<int> received;
    } kModes[] = {
        {RuntimeSceneManager::kLoadAdditive, {}},
        {RuntimeSceneManager::kLoadSingle, {7}},
        {RuntimeSceneManager::kLoadFirstScene, {}},
    };
    for (const auto& mode : kModes)
    {
        SCOPED_TRACE(int(mode.mode));
        sceneload::Received().clear();
        RecordingSceneLoadServices services;
        KorvoScene* scene = nullptr;
        PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
            "Assets/level0", "level0", "sharedassets0.assets", KorvoGUID(), 7, mode.mode, true, &scene);
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        ASSERT_TRUE(operation->IsDone());
        operation->Release();
        EXPECT_EQ(sceneload::Received(), mode.received);
        EXPECT_EQ(scene->GetBuildIndex(), 7);
    }
    ASSERT_NE(Object::IDToPointer(go->GetInstanceID()), nullptr);
    DestroyObjectHighLevel(go);
    ScriptRuntime::SafePoint();
}

// [SECTION] Scenes written for the test: bundle preload objects and time-sliced textures

namespace
{
// Files written into a temporary folder while no load runs; their loaded objects and streams go
// with the fixture.
class WrittenFiles
{
public:
    WrittenFiles()
    {
        m_Folder = korvotest::MakeTempDir("sceneload");
    }
    ~WrittenFiles()
    {
        PersistentManager& pm = *GetSerializedFilePersistentManager();
        for (const std::string& path : m_Paths)
        {
            std::set<int> loaded;
            pm.GetLoadedInstanceIDsAtPath(path, loaded);
            for (int id : loaded)
                if (Object* object = Object::IDToPointer(id))
                    DestroySingleObject(object);
            pm.UnloadStream(path);
            unlink(path.c_str());
        }
        rmdir(m_Folder.c_str());
    }
    std::string Path(const char* name)
    {
        m_Paths.push_back(m_Folder + "/" + name);
        return m_Paths.back();
    }

private:
    std::string m_Folder;
    std::vector<std::string> m_Paths;
};

TextAsset* MakeTextAsset(const char* name)
{
    TextAsset* text = ProduceObject<TextAsset>();
    text->SetName(name);
    text->SetScriptDontDirty(name);
    return text;
}

// A level of one root game object named `root` with its transform (paths 1 and 2), then the
// extra objects given (paths 3 on).
bool WriteLevel(const std::string& path, const char* root, const std::vector<Object*>& extra = {})
{
    Korvo::GameObject* go = MakeRootGameObject(root);
    SerializedFileWriter level;
    level.AddObject(*go, 1);
    level.AddObject(*go->QueryComponent<Transform>(), 2);
    for (size_t i = 0; i < extra.size(); ++i)
        level.AddObject(*extra[i], int64_t(3 + i));
    const bool written = level.WriteToFile(path);
    DestroyObjectHighLevel(go);
    return written;
}
}

// The shared assets' preload list names an asset of a loaded bundle; the bundle's preload range
// for it comes along only when the list also names the bundle among its dependencies.
TEST_F(DefaultDataScene, PreloadListBringsTheBundlePreloadObjectsOfTheBundlesItNames)
{
    for (const bool namesBundle : {true, false})
    {
        SCOPED_TRACE(namesBundle);
        WrittenFiles files;
        const std::string bundleFile = files.Path("bundle.assets");
        const std::string sharedFile = files.Path("sharedassets_deps.assets");
        const std::string levelFile = files.Path("level_deps");
        PersistentManager& pm = *GetSerializedFilePersistentManager();
        {
            TextAsset* main = MakeTextAsset("BundleMain");
            TextAsset* extra = MakeTextAsset("BundleExtra");
            TextAsset* unrelated = MakeTextAsset("BundleUnrelated");
            SerializedFileWriter bundle;
            bundle.AddObject(*main, 1);
            bundle.AddObject(*extra, 2);
            bundle.AddObject(*unrelated, 3);
            ASSERT_TRUE(bundle.WriteToFile(bundleFile));
            DestroySingleObject(main);
            DestroySingleObject(extra);
            DestroySingleObject(unrelated);
        }
        const int mainID = pm.GetInstanceIDFromPathAndFileID(bundleFile, 1);
        const int extraID = pm.GetInstanceIDFromPathAndFileID(bundleFile, 2);
        const int unrelatedID = pm.GetInstanceIDFromPathAndFileID(bundleFile, 3);
        {
            PreloadData* preload = ProduceObject<PreloadData>();
            preload->m_Assets = {PPtr<Object>()};
            preload->m_Assets[0].SetInstanceID(mainID);
            if (namesBundle)
                preload->m_Dependencies = {"other", "characters"};
            SerializedFileWriter shared;
            const int external = shared.AddExternal(FileIdentifier{bundleFile, {}, 0});
            shared.MapExternalObject(mainID, external, 1);
            shared.AddObject(*preload, 1);
            ASSERT_TRUE(shared.WriteToFile(sharedFile));
            DestroySingleObject(preload);
        }
        ASSERT_TRUE(WriteLevel(levelFile, "DepsWorld"));

        // The loaded bundle: its main asset's preload range is the asset and the extra one.
        AssetBundle* bundle = ProduceObject<AssetBundle>();
        bundle->m_PreloadTable.resize(2);
        bundle->m_PreloadTable[0].SetInstanceID(mainID);
        bundle->m_PreloadTable[1].SetInstanceID(extraID);
        AssetBundle::AssetInfo info;
        info.preloadIndex = 0;
        info.preloadSize = 2;
        info.asset.SetInstanceID(mainID);
        bundle->m_Container.emplace("assets/main.txt", info);
        bundle->BuildLookupAndNameContainerFromPathContainer();
        bundle->m_AssetBundleName.assign("characters", kMemDefault);
        GetAssetBundleManager().RegisterAssetBundle(bundle);

        KorvoScene* scene = nullptr;
        PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
            "Assets/level_deps", levelFile, sharedFile, KorvoGUID(), 3, RuntimeSceneManager::kLoadAdditive, true,
            &scene);
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        EXPECT_TRUE(operation->IsDone());
        operation->Release();

        EXPECT_NE(Object::IDToPointer(mainID), nullptr) << "the preload list's own asset";
        EXPECT_EQ(Object::IDToPointer(extraID) != nullptr, namesBundle) << "the bundle's preload range";
        EXPECT_EQ(Object::IDToPointer(unrelatedID), nullptr) << "outside every range";
        EXPECT_EQ(CountSceneGameObjects("DepsWorld"), 1);

        GetAssetBundleManager().UnloadAssetBundle(bundle);
        DestroySingleObject(bundle);
        EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
    }
}

namespace
{
// Every reading of the time moves it on by a millisecond.
class SteppingClock : public IClock
{
public:
    double Now() override { return m_Now += 0.001; }
    void WaitUntil(double seconds) override { m_Now = seconds; }

private:
    double m_Now = 0.0;
};

Texture2D* MakeTexture(const char* name)
{
    Texture2D* texture = ProduceObject<Texture2D>();
    texture->SetName(name);
    texture->InitTexture(4, 4, kTexFormatRGBA32, 0);
    return texture;
}

// The test's textures registered so far (an object is registered once integrated).
int CountTestTextures()
{
    int count = 0;
    dynamic_array<Object*> objects;
    Object::FindObjectsOfType(Texture2D::GetClassIDStatic(), objects, true);
    for (Object* object : objects)
    {
        const std::string name = object->GetName();
        count += name.rfind("LevelTexture", 0) == 0 || name.rfind("SharedTexture", 0) == 0 ? 1 : 0;
    }
    return count;
}
}

// Textures of the scene and of its shared assets integrate a few per main-thread step within the
// budget; the scene's game objects wait for all of them and are awoken together at activation.
TEST_F(DefaultDataScene, TexturesIntegrateSliceBySliceBeforeTheSceneObjectsAwakeTogether)
{
    WrittenFiles files;
    const std::string sharedFile = files.Path("sharedassets_tex.assets");
    const std::string levelFile = files.Path("level_tex");
    const int kLevelTextures = 5, kSharedTextures = 3;
    {
        std::vector<Object*> textures;
        for (int i = 0; i < kLevelTextures; ++i)
        {
            textures.push_back(MakeTexture(("LevelTexture" + std::to_string(i)).c_str()));
        }
        ASSERT_TRUE(WriteLevel(levelFile, "TexWorld", textures));
        for (Object* texture : textures)
            DestroySingleObject(texture);
        textures.clear();
        SerializedFileWriter shared;
        for (int i = 0; i < kSharedTextures; ++i)
        {
            textures.push_back(MakeTexture(("SharedTexture" + std::to_string(i)).c_str()));
            shared.AddObject(*textures.back(), int64_t(2 + i)); // no preload list at 1
        }
        ASSERT_TRUE(shared.WriteToFile(sharedFile));
        for (Object* texture : textures)
            DestroySingleObject(texture);
    }
    const int total = kLevelTextures + kSharedTextures;

    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
        "Assets/level_tex", levelFile, sharedFile, KorvoGUID(), 4, RuntimeSceneManager::kLoadAdditive, false, &scene);
    StepUntilPerformed(*operation); // a budget of 0 integrates nothing
    EXPECT_EQ(CountTestTextures(), 0);
    EXPECT_EQ(CountSceneGameObjects("TexWorld"), 0);

    // 3 ms a step on a clock that moves 1 ms per reading: at most two textures a step.
    SteppingClock clock;
    SetClock(&clock);
    std::vector<int> perStep;
    bool integrated = false;
    for (int step = 0; step < 4 * total && !integrated; ++step)
    {
        const int before = CountTestTextures();
        integrated = GetPreloadManager().UpdatePreloadingSingleStep(kUpdatePreloadingNormal, 3);
        perStep.push_back(CountTestTextures() - before);
        if (!integrated)
        {
            EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
            EXPECT_EQ(CountSceneGameObjects("TexWorld"), 0) << "the scene objects wait for the textures";
        }
    }
    SetClock(nullptr);
    ASSERT_TRUE(integrated);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(CountTestTextures(), total);
    EXPECT_EQ(CountSceneGameObjects("TexWorld"), 1);
    int steps = 0;
    for (int count : perStep)
    {
        EXPECT_LE(count, 2);
        steps += count > 0 ? 1 : 0;
    }
    EXPECT_GE(steps, total / 2) << "spread over the steps";
    // The last step only activates: the textures were all in one step earlier.
    EXPECT_EQ(perStep.back(), 0);
    operation->Release();
    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
}

TEST(EngineServices, EachFrameAdvancesTheDynamicGeometryFrame)
{
    const unsigned before = DynamicVBO::GetFrame();
    EXPECT_EQ(GetEnginePlayerLoopServices().DynamicVBONextFrame(), int(before + 1));
    EXPECT_EQ(DynamicVBO::GetFrame(), before + 1);
}

// [SECTION] Scene loads from scripts
TEST_F(DefaultDataScene, ScriptLoadWithHeldActivationReachesNineTenthsAndIsRenamedToTheAskedText)
{
    RegisterAllInternalCalls();
    using ReravUveruv::SceneManagement::LoadSceneMode;
    using ReravUveruv::SceneManagement::SceneManager;
    ScriptRuntime::Ref<ReravUveruv::AsyncOperation> handle = SceneManager::LoadSceneAsync("LEVEL0", LoadSceneMode::Additive);
    ASSERT_TRUE(handle);
    handle->set_allowSceneActivation(false);
    auto& operation = *static_cast<PreloadManagerOperation*>(static_cast<AsyncOperation*>(handle->m_Ptr));
    StepUntilPerformed(operation);
    for (int i = 0; i < 3; ++i) // unbounded: only the held activation keeps the load
        EXPECT_FALSE(GetPreloadManager().UpdatePreloadingSingleStep(kUpdatePreloadingNormal, INT_MAX));
    EXPECT_FLOAT_EQ(handle->get_progress(), 0.9f);
    EXPECT_FALSE(handle->get_isDone());
    // The new record (the last) carries the asked text, not the name its path gives.
    KorvoScene* record = GetSceneManager().GetSceneAt(GetSceneManager().GetSceneCount() - 1);
    const ReravUveruv::SceneManagement::Scene scene{record->GetHandle()};
    EXPECT_NE(SceneManager::GetSceneByName("LEVEL0").handle(), 0);
    EXPECT_EQ(scene.name().ToUTF8(), "LEVEL0");
    EXPECT_FALSE(scene.isLoaded());

    handle->set_allowSceneActivation(true);
    EXPECT_TRUE(GetPreloadManager().UpdatePreloadingSingleStep(kUpdatePreloadingNormal, 4));
    EXPECT_TRUE(handle->get_isDone());
    EXPECT_TRUE(scene.isLoaded());
    EXPECT_EQ(scene.rootCount(), 1) << "the one World of level0";
    handle->InternalDestroy();
    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(GetSceneManager().GetScene(scene.handle())));
    ScriptRuntime::SafePoint();
}

TEST_F(DefaultDataScene, ScriptLoadSceneCompletesInTheNextFramesLoadingStep)
{
    RegisterAllInternalCalls();
    using ReravUveruv::SceneManagement::LoadSceneMode;
    using ReravUveruv::SceneManagement::SceneManager;
    SceneManager::LoadScene("level0", LoadSceneMode::Additive);
    ScriptRuntime::SafePoint(); // the dropped handle goes; the queue keeps the operation
    const int scenes = GetSceneManager().GetSceneCount();
    KorvoScene* loading = GetSceneManager().GetSceneAt(scenes - 1);
    EXPECT_EQ(loading->GetLoadingState(), KorvoScene::kLoading);
    GetPreloadManager().UpdatePreloading(); // the next frame's loading step
    EXPECT_TRUE(loading->IsLoaded());
    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(loading));
}

// [SECTION] Coroutines of a game script waiting on its loads
namespace sceneload
{
KORVO_COROUTINE ReravUveruv::IEnumeratorRef Loader::LoadSceneHeld(ScriptRuntime::String name)
{
    using ReravUveruv::SceneManagement::LoadSceneMode;
    using ReravUveruv::SceneManagement::SceneManager;
    Seen().started = true;
    ScriptRuntime::Ref<ReravUveruv::AsyncOperation> load = SceneManager::LoadSceneAsync(name, LoadSceneMode::Additive);
    if (!load)
        co_return;
    load->set_allowSceneActivation(false);
    while (load->get_progress() < 0.9f)
        co_yield nullptr;
    // One more frame: held, the load stays where it is.
    co_yield nullptr;
    Seen().heldProgress = load->get_progress();
    Seen().doneWhileHeld = load->get_isDone();
    load->set_allowSceneActivation(true);
    co_yield load;
    const ReravUveruv::SceneManagement::Scene scene = SceneManager::GetSceneByName(name);
    Seen().sceneHandle = scene.handle();
    Seen().sceneLoaded = scene.isLoaded();
}

KORVO_COROUTINE ReravUveruv::IEnumeratorRef Loader::LoadHero(ScriptRuntime::Ref<ReravUveruv::AssetBundle> bundle)
{
    Seen().started = true;
    ScriptRuntime::Ref<ReravUveruv::AssetBundleRequest> request =
        bundle->LoadAssetAsync(ScriptRuntime::String("hero"), ReravUveruv::SystemTypeOf<ReravUveruv::Texture2D>());
    Seen().pendingHadAsset = request->get_asset() != nullptr;
    Seen().pendingAllAssets = request->get_allAssets()->GetLength();
    co_yield request;
    Seen().resumed = true;
    Seen().doneBeforeResume = request->get_isDone();
    ScriptRuntime::Ref<ReravUveruv::Texture2D> texture = ReravUveruv::CastTo<ReravUveruv::Texture2D>(request->get_asset().Get());
    if (texture)
        Seen().assetName = texture->get_name().ToUTF8();
}
} // namespace sceneload

namespace
{
// A root game object carrying the loader, and the loop that runs frames until a condition holds.
class LoaderScene
{
public:
    LoaderScene()
    {
        sceneload::Seen() = sceneload::LoaderSeen();
        go = MakeRootGameObject("Loader");
        go->Activate();
        std::string error;
        auto* behaviour = static_cast<::ViroZizuvadez*>(
            AddComponent(*go, kScriptBehaviourClassID, ScriptRuntime::ClassOf<sceneload::Loader>(), &error));
        EXPECT_NE(behaviour, nullptr) << error;
        script = behaviour != nullptr ? static_cast<sceneload::Loader*>(behaviour->GetInstance()) : nullptr;
    }
    ~LoaderScene()
    {
        script = nullptr;
        if (Object::IDToPointer(go->GetInstanceID()) != nullptr)
            DestroyObjectHighLevel(go);
        ScriptRuntime::SafePoint();
    }
    // Frames (with the loading thread given time) until the condition holds; false after ten seconds.
    template <class Condition>
    bool RunFramesUntil(Condition condition)
    {
        for (int i = 0; i < 5000 && !condition(); ++i)
        {
            PlayerLoop(true, false, nullptr);
            ScriptRuntime::SafePoint();
            usleep(2000);
        }
        return condition();
    }

    Korvo::GameObject* go = nullptr;
    sceneload::Loader* script = nullptr;
};
} // namespace

TEST_F(DefaultDataScene, CoroutineHoldsASceneLoadAtNineTenthsReleasesItAndGetsTheScene)
{
    RegisterAllInternalCalls();
    // The scenes already loaded answer to other names meanwhile, so the look-up by name can only
    // find the new one.
    std::vector<std::pair<int, std::string>> renamed;
    for (int i = 0; i < GetSceneManager().GetSceneCount(); ++i)
    {
        KorvoScene* loaded = GetSceneManager().GetSceneAt(i);
        renamed.emplace_back(loaded->GetHandle(), loaded->GetName());
        loaded->SetName("kept " + loaded->GetName());
    }
    struct Restore
    {
        std::vector<std::pair<int, std::string>>& names;
        ~Restore()
        {
            for (const auto& [handle, name] : names)
                if (KorvoScene* scene = GetSceneManager().GetScene(handle))
                    scene->SetName(name);
        }
    } restore{renamed};
    const int before = GetSceneManager().GetSceneCount();

    LoaderScene world;
    ASSERT_NE(world.script, nullptr);
    world.script->StartCoroutine(world.script->LoadSceneHeld(ScriptRuntime::String("Level0")));
    ASSERT_TRUE(sceneload::Seen().started);
    ASSERT_TRUE(world.RunFramesUntil([] { return sceneload::Seen().sceneHandle != 0; }))
        << "the coroutine never resumed after the load";
    EXPECT_FLOAT_EQ(sceneload::Seen().heldProgress, 0.9f);
    EXPECT_FALSE(sceneload::Seen().doneWhileHeld);
    EXPECT_TRUE(sceneload::Seen().sceneLoaded);
    ASSERT_EQ(GetSceneManager().GetSceneCount(), before + 1);
    KorvoScene* scene = GetSceneManager().GetSceneAt(before);
    EXPECT_EQ(scene->GetHandle(), sceneload::Seen().sceneHandle) << "the coroutine found the new scene";
    EXPECT_EQ(scene->GetName(), "Level0") << "named by the asked text";
    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
}

TEST_F(DefaultDataScene, CoroutineYieldsABundleAssetLoadAndResumesWithTheTexture)
{
    RegisterAllInternalCalls();
    WrittenFiles files;
    const std::string bundleFile = files.Path("hero_bundle.assets");
    PersistentManager& pm = *GetSerializedFilePersistentManager();
    {
        Texture2D* hero = MakeTexture("hero");
        TextAsset* notes = MakeTextAsset("hero");
        SerializedFileWriter writer;
        writer.AddObject(*hero, 1);
        writer.AddObject(*notes, 2);
        ASSERT_TRUE(writer.WriteToFile(bundleFile));
        DestroySingleObject(hero);
        DestroySingleObject(notes);
    }
    const int heroID = pm.GetInstanceIDFromPathAndFileID(bundleFile, 1);
    const int notesID = pm.GetInstanceIDFromPathAndFileID(bundleFile, 2);
    ASSERT_EQ(Object::IDToPointer(heroID), nullptr) << "not loaded before the request";

    // The fixture bundle: the notes first under the same short name, so the type picks the texture.
    AssetBundle* bundle = ProduceObject<AssetBundle>();
    bundle->m_PreloadTable.resize(2);
    bundle->m_PreloadTable[0].SetInstanceID(notesID);
    bundle->m_PreloadTable[1].SetInstanceID(heroID);
    AssetBundle::AssetInfo notesInfo, heroInfo;
    notesInfo.preloadIndex = 0;
    notesInfo.preloadSize = 1;
    notesInfo.asset.SetInstanceID(notesID);
    heroInfo.preloadIndex = 1;
    heroInfo.preloadSize = 1;
    heroInfo.asset.SetInstanceID(heroID);
    bundle->m_Container.emplace("assets/notes/hero.txt", notesInfo);
    bundle->m_Container.emplace("assets/textures/hero.png", heroInfo);
    bundle->BuildLookupAndNameContainerFromPathContainer();
    bundle->m_AssetBundleName.assign("heroes", kMemDefault);
    GetAssetBundleManager().RegisterAssetBundle(bundle);
    ScriptRuntime::Ref<ReravUveruv::AssetBundle> front(
        static_cast<ReravUveruv::AssetBundle*>(Scripting::ScriptingWrapperFor(bundle)));
    ASSERT_TRUE(front);
    ASSERT_EQ(scripting_object_get_class(front.Get()), ScriptRuntime::ClassOf<ReravUveruv::AssetBundle>());

    {
        LoaderScene world;
        ASSERT_NE(world.script, nullptr);
        world.script->StartCoroutine(world.script->LoadHero(front));
        ASSERT_TRUE(sceneload::Seen().started);
        EXPECT_FALSE(sceneload::Seen().pendingHadAsset) << "no asset before the load is done";
        EXPECT_EQ(sceneload::Seen().pendingAllAssets, 0u);
        ASSERT_TRUE(world.RunFramesUntil([] { return sceneload::Seen().resumed; }))
            << "the coroutine never resumed after the load";
        EXPECT_TRUE(sceneload::Seen().doneBeforeResume);
        EXPECT_EQ(sceneload::Seen().assetName, "hero");
        EXPECT_NE(Object::IDToPointer(heroID), nullptr) << "loaded on the loading thread";
    }

    front = nullptr;
    ScriptRuntime::SafePoint();
    GetAssetBundleManager().UnloadAssetBundle(bundle);
    DestroySingleObject(bundle);
}
