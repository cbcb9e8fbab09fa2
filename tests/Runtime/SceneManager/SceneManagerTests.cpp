// The engine core on the bundled default data: the start-up wiring, the global managers and the
// first scene's objects, queried through the engine's own lookups.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/SceneManager/StartupManagers.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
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

// The engine started on the bundled data once for the suite, as the player starts it (without
// graphics), then the global managers and the first scene.
class DefaultDataScene : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RuntimeInitialize();
        s_Core = &InstallEngineCore();
        InitPathNamePersistentManager();
        File::SetCurrentDirectory(DataFolder());
        s_Started = s_Core->InitializeEngineNoGraphics();
        s_SettingsError = PlayerLoadSettingsAndInput(kGlobalGameManagersPath);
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
    // The level's four game objects with their transforms; the shared preload data and its prop.
    EXPECT_EQ(s_Core->GetLoadedSceneObjectCount(), 11);

    std::map<std::string, Korvo::GameObject*> objects = GameObjectsByName();
    ASSERT_EQ(objects.size(), 5u);
    // The shared prop is an asset: bound to its file, never active.
    ASSERT_EQ(objects.count("Prop"), 1u);
    EXPECT_TRUE(objects["Prop"]->IsPersistent());
    EXPECT_FALSE(objects["Prop"]->IsActive());
    const struct
    {
        const char* name;
        const char* parent; // null: a root
        const char* tag;
        const char* layer;
    } kExpected[] = {
        {"World", nullptr, "Untagged", "Default"},
        {"Ground", "World", "Untagged", "Props"},
        {"Player", "World", "Player", "Default"},
        {"Pickup", "Player", "Pickup", "Props"},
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
    EXPECT_EQ(objects["World"]->QueryComponent<Transform>()->GetChildrenCount(), 2);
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
    // Once each, in the first scene's loading mode, with the scene's four game objects in place and
    // in the queue being awakened.
    for (const SceneAwakeRecord* record : {&s_BeforeAwake, &s_AfterAwake})
    {
        EXPECT_EQ(record->calls, 1);
        EXPECT_EQ(record->loadMode, 2);
        EXPECT_EQ(record->objects, 4);
        EXPECT_EQ(record->queued, 4);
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
    EXPECT_EQ(GameObjectsByName().size(), 5u);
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
    Korvo::GameObject* prop = GameObjectsByName()["Prop"];
    ASSERT_NE(prop, nullptr);
    Transform* transform = prop->QueryComponent<Transform>();
    ASSERT_NE(transform, nullptr);
    const int propID = prop->GetInstanceID();
    const int transformID = transform->GetInstanceID();
    UnloadObject(transform);
    UnloadObject(prop);
    ASSERT_EQ(Object::IDToPointer(propID), nullptr);

    LoadOperation* operation = new LoadOperation();
    operation->GetInstanceIDs() = {propID, transformID};
    GetPreloadManager().AddToQueue(operation);
    operation->Release();
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();

    Object* reloaded = Object::IDToPointer(propID);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_STREQ(reloaded->GetName(), "Prop");
    EXPECT_NE(static_cast<Korvo::GameObject*>(reloaded)->QueryComponent<Transform>(), nullptr);
}

TEST(EngineServices, EachFrameAdvancesTheDynamicGeometryFrame)
{
    const unsigned before = DynamicVBO::GetFrame();
    EXPECT_EQ(GetEnginePlayerLoopServices().DynamicVBONextFrame(), int(before + 1));
    EXPECT_EQ(DynamicVBO::GetFrame(), before + 1);
}
