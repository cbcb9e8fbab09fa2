// The first scenes' loaders over the engine's scene loading: the login scene waits for the launch
// message served by the content-server double, and its popup holds the activation until it is
// closed either way; LoadLevelAdditive loads its scene additively in both its modes.
#include "tests/game/core/assets/ContentTestSupport.h"

#include "game/core/assets/SceneLoadTracker.h"
#include "game/core/assets/SceneLoaders.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/debug/LoadProfile.h"
#include "game/ui/framework/Popups.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <fstream>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::SceneManagement::SceneManager;
namespace Launch = Protocol::Startup::LaunchMessage;

constexpr char kMessageDocument[] = R"({"environments":["live"],"messages":{"default":{"title":"Maintenance","message":"Back soon."}}})";

class SceneLoadersTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ContentWorld::SetUp();
        InstallLoadSceneOperation();
        // The first scene, which the loaded ones join.
        if (GetSceneManager().GetActiveScene() == nullptr)
            GetSceneManager().PrepareNewBootstrapScene();
        AddTextResource(Protocol::ConfigResource::kDefault,
                        std::string("{\"") + Protocol::ConfigKey::kEnvironmentName + "\":\"live\",\"" + Launch::kConfigKey + "\":\"" +
                            server->BaseUrl() + "/launch\"}");
        Game::Config::Init();
        // Two one-object scenes in the build settings: the login scene and another.
        m_Build = ProduceObject<BuildSettings>();
        m_Build->scenes = {std::string("Assets/") + Protocol::Assets::kLoginSceneName + ".korvo", "Assets/extra.korvo"};
        m_Build->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kBuildSettings, m_Build);
        WriteScene(0, "Login Root");
        WriteScene(1, "Extra Root");
    }
    void TearDown() override
    {
        // The scene manager outlives the test: the scenes loaded here go.
        for (const char* name : {Protocol::Assets::kLoginSceneName, "extra"})
            while (KorvoScene* scene = GetSceneManager().FindSceneByName(name))
                if (!GetSceneManager().UnloadAndRemoveScene(scene))
                    break;
        for (int i = 0; i < 2; ++i)
            GetSerializedFilePersistentManager()->SetPathRemap(m_Build->GetScenePathName(i), "");
        SetManagerPtrInContext(kBuildSettings, nullptr);
        DestroySingleObject(m_Build);
        SetLoadSceneOperationFactory(nullptr);
        ContentWorld::TearDown();
    }
    void WriteScene(int index, const char* rootName)
    {
        const std::string path = root + "/scene" + std::to_string(index);
        Korvo::GameObject* go = CreateGameObject(rootName, "Transform", nullptr);
        SerializedFileWriter writer;
        writer.AddObject(*go, 1);
        writer.AddObject(*go->QueryComponent<Transform>(), 2);
        ASSERT_TRUE(writer.WriteToFile(path));
        DestroyObjectHighLevel(go);
        GetSerializedFilePersistentManager()->SetPathRemap(m_Build->GetScenePathName(index), path);
    }
    void Serve(const std::string& name, const std::string& text) { std::ofstream(server->Folder() + "/" + name) << text; }
    static bool SceneLoaded(const char* name) { return SceneManager::GetSceneByName(String(name)).isLoaded(); }
    static bool Alive(const Ref<ReravUveruv::GameObject>& object) { return ReravUveruv::Object::op_Implicit(Ref<ReravUveruv::Object>(object.Get())); }
    static bool HasRoot(const char* scene, const char* root)
    {
        const Ref<ScriptRuntime::Array<Ref<ReravUveruv::GameObject>>> roots = SceneManager::GetSceneByName(String(scene)).GetRootGameObjects();
        for (size_t i = 0; roots && i < roots->GetLength(); ++i)
            if ((*roots)[i] && (*roots)[i]->get_name().ToUTF8() == root)
                return true;
        return false;
    }
    void HeldUntilThePopupCloses(bool confirm);
    void LoadsTheExtraScene(bool async);
    static Ref<ErrorPanel> Popup()
    {
        const Ref<ErrorPanel> popup = ReravUveruv::Object::FindObjectOfType<ErrorPanel>();
        return popup && popup->get_Entered() ? popup : nullptr;
    }

private:
    BuildSettings* m_Build = nullptr;
};

// [SECTION] LoadLoginScene
// The platform's document is missing: the fallback without the suffix has the message. The popup
// is closed by its confirm or by its cancel.
void SceneLoadersTest::HeldUntilThePopupCloses(bool confirm)
{
    Serve("launch.json", kMessageDocument);
    const Ref<ReravUveruv::GameObject> object = Make("loader");
    const Ref<LoadLoginScene> loader = Add<LoadLoginScene>(object);
    EXPECT_EQ(loader->sceneName.ToUTF8(), Protocol::Assets::kLoginSceneName);
    ASSERT_TRUE(Pump([&] { return bool(Popup()); }));
    EXPECT_EQ(Popup()->message.ToUTF8(), "Back soon.");
    Frames(20);
    EXPECT_FALSE(SceneLoaded(Protocol::Assets::kLoginSceneName)) << "held while the popup is open";
    EXPECT_TRUE(Alive(object));

    if (confirm)
        Popup()->Confirm();
    else
        Popup()->Cancel();
    ASSERT_TRUE(Pump([&] { return !Alive(object); }));
    EXPECT_TRUE(SceneLoaded(Protocol::Assets::kLoginSceneName));
    EXPECT_TRUE(HasRoot(Protocol::Assets::kLoginSceneName, "Login Root"));
    log->TakeAll(0);
}

TEST_F(SceneLoadersTest, AMaintenanceMessageHoldsTheLoginSceneUntilItsPopupIsConfirmed) { HeldUntilThePopupCloses(true); }
TEST_F(SceneLoadersTest, AMaintenanceMessageHoldsTheLoginSceneUntilItsPopupIsDismissed) { HeldUntilThePopupCloses(false); }

TEST_F(SceneLoadersTest, WithoutAMessageTheLoginSceneActivatesAtOnceAndTheLoaderGoes)
{
    // Neither document exists: both fetches answer 404.
    const Ref<ReravUveruv::GameObject> object = Make("loader");
    Add<LoadLoginScene>(object);
    ASSERT_TRUE(Pump([&] { return !Alive(object); }));
    EXPECT_TRUE(SceneLoaded(Protocol::Assets::kLoginSceneName));
    EXPECT_FALSE(Popup());
    log->TakeAll(0);
}

// [SECTION] LoadLevelAdditive
void SceneLoadersTest::LoadsTheExtraScene(bool async)
{
    LoadProfile::enabled = true;
    const Ref<ReravUveruv::GameObject> object = Make("level", nullptr, false);
    const Ref<LoadLevelAdditive> level = Add<LoadLevelAdditive>(object);
    EXPECT_TRUE(level->loadAsync) << "the default";
    level->sceneName = String("extra");
    level->loadAsync = async;
    object->SetActive(true);
    ASSERT_TRUE(Pump([] { return SceneLoaded("extra"); }));
    EXPECT_TRUE(Alive(object)) << "additive: the first scene stays";
    EXPECT_TRUE(HasRoot("extra", "Extra Root"));
    if (async)
    {
        EXPECT_TRUE(log->Take(3, std::string(Protocol::Assets::kLoadLevelStarted) + "extra"));
        ASSERT_TRUE(Pump([&] { return log->Take(3, std::string(Protocol::Assets::kLoadLevelDone) + "extra"); }));
        const auto entry = LoadProfile::Entries().find(std::string(Protocol::Assets::kLoadLevelProfilePrefix) + "extra");
        ASSERT_NE(entry, LoadProfile::Entries().end()) << "the profile node";
        EXPECT_GE(entry->second.endTime, entry->second.startTime);
    }
    LoadProfile::enabled = false;
    log->TakeAll(0);
}

TEST_F(SceneLoadersTest, LoadLevelAdditiveLoadsItsSceneAtOnce) { LoadsTheExtraScene(false); }
TEST_F(SceneLoadersTest, LoadLevelAdditiveLoadsItsSceneInTheBackgroundWithItsProfileNode) { LoadsTheExtraScene(true); }

// [SECTION] SceneLoadTracker
TEST_F(SceneLoadersTest, TheTrackersLoaderReplacesTheLoadedScenesAndCallsBackOnceDone)
{
    const Ref<ReravUveruv::GameObject> host = Make("host");
    ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(host.Get()));
    const Ref<ReravUveruv::GameObject> bystander = Make("bystander");
    int done = 0;
    SceneLoadTracker::LoadAdd(Add<LoadLevelAdditive>(host), String("extra"), true,
                              SceneLoadTracker::DoneLoadCallback::From([&done] { ++done; }));
    EXPECT_EQ("extra", SceneLoadTracker::loadingSceneName().ToUTF8());
    ASSERT_TRUE(Pump([&] { return done > 0; }));
    EXPECT_EQ(1, done);
    EXPECT_TRUE(HasRoot("extra", "Extra Root"));
    EXPECT_FALSE(Alive(bystander)) << "single mode: the scenes loaded before are replaced";
    EXPECT_TRUE(Alive(host));

    // At once: no callback.
    SceneLoadTracker::LoadAdd(nullptr, String(Protocol::Assets::kLoginSceneName), false,
                              SceneLoadTracker::DoneLoadCallback::From([&done] { ++done; }));
    ASSERT_TRUE(Pump([] { return SceneLoaded(Protocol::Assets::kLoginSceneName); }));
    Frames(3);
    EXPECT_EQ(1, done);
    EXPECT_FALSE(SceneLoaded("extra"));
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(host.Get()));
    log->TakeAll(0);
}

TEST_F(SceneLoadersTest, ASecondRegistrationUnderOneNameDestroysTheFirstAtOnce)
{
    const Ref<ReravUveruv::GameObject> none = Make("before any load");
    Add<SceneLoadTracker>(none);
    Frames(1);
    EXPECT_TRUE(SceneLoadTracker::GetMap().empty()) << "no load started: nothing registered";

    SceneLoadTracker::loadingSceneName() = String("menu");
    const Ref<ReravUveruv::GameObject> first = Make("first");
    Add<SceneLoadTracker>(first);
    Frames(1);
    const Ref<ReravUveruv::GameObject> second = Make("second");
    Add<SceneLoadTracker>(second);
    Frames(1);
    EXPECT_FALSE(Alive(first));
    ASSERT_EQ(1u, SceneLoadTracker::GetMap().size());
    EXPECT_EQ(second, SceneLoadTracker::GetMap().begin()->second);
}

TEST_F(SceneLoadersTest, UnloadRemovesARegisteredSceneAndWarnsOfAnyOther)
{
    std::vector<Ref<ReravUveruv::GameObject>> objects;
    for (const char* name : {"a", "b", "c"})
    {
        SceneLoadTracker::loadingSceneName() = String(name);
        objects.push_back(Make(name));
        Add<SceneLoadTracker>(objects.back());
        Frames(1);
    }
    for (const String& name : {String(""), String(), String("unknown")})
    {
        EXPECT_FALSE(SceneLoadTracker::Unload(name));
        EXPECT_TRUE(log->Take(2, std::string(Protocol::Assets::SceneTracker::kUnloadUnknown) + name.ToUTF8()));
    }
    EXPECT_TRUE(SceneLoadTracker::Unload(String("b")));
    EXPECT_TRUE(log->Take(3, std::string(Protocol::Assets::SceneTracker::kUnloading) + "b"));
    EXPECT_FALSE(Alive(objects[1])) << "destroyed at once";
    EXPECT_FALSE(SceneLoadTracker::Unload(String("b")));
    log->TakeAll(2);

    SceneLoadTracker::UnloadAll();
    EXPECT_TRUE(SceneLoadTracker::GetMap().empty());
    EXPECT_FALSE(Alive(objects[0]));
    EXPECT_FALSE(Alive(objects[2]));
    log->TakeAll(3);
}

// [SECTION] PrefabLoader
TEST_F(SceneLoadersTest, PrefabsKeepTheirOffsetUnderTheLoaderAndEmptyEntriesAreSkipped)
{
    const Ref<ReravUveruv::GameObject> prefab = Make("prefab");
    prefab->get_transform()->set_localPosition(ReravUveruv::Vector3{1, 2, 3});
    const Ref<ReravUveruv::GameObject> object = Make("loader", nullptr, false);
    object->get_transform()->set_localPosition(ReravUveruv::Vector3{10, 0, 0});
    const Ref<PrefabLoader> loader = Add<PrefabLoader>(object);
    loader->prefabs = ScriptRuntime::NewArray<Ref<ReravUveruv::GameObject>>(3);
    (*loader->prefabs)[0] = prefab;
    (*loader->prefabs)[2] = prefab;
    std::vector<Ref<PrefabLoader>> reported;
    loader->onAllLoaded = PrefabLoader::AllLoadedHandler::From([&reported](Ref<PrefabLoader> done) { reported.push_back(done); });
    object->SetActive(true);
    Frames(1);
    ASSERT_EQ(1u, reported.size());
    EXPECT_EQ(loader, reported[0]);
    EXPECT_TRUE(loader->allLoaded);
    const Ref<ReravUveruv::Transform> transform = object->get_transform();
    ASSERT_EQ(2, transform->get_childCount());
    for (int i = 0; i < 2; ++i)
    {
        const ReravUveruv::Vector3 offset = transform->GetChild(i)->get_localPosition();
        EXPECT_EQ(1.0f, offset.x);
        EXPECT_EQ(2.0f, offset.y);
        EXPECT_EQ(3.0f, offset.z);
    }

    // An empty list: all loaded at once.
    const Ref<ReravUveruv::GameObject> empty = Make("empty loader", nullptr, false);
    const Ref<PrefabLoader> emptyLoader = Add<PrefabLoader>(empty);
    emptyLoader->onAllLoaded = PrefabLoader::AllLoadedHandler::From([&reported](Ref<PrefabLoader> done) { reported.push_back(done); });
    empty->SetActive(true);
    Frames(1);
    ASSERT_EQ(2u, reported.size());
    EXPECT_EQ(emptyLoader, reported[1]);
    EXPECT_TRUE(emptyLoader->allLoaded);
}
}
}
