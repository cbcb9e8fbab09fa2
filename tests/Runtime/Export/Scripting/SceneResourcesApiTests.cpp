// The scripts' operation handles, resource look-ups and scenes: AsyncOperation over an engine
// operation, Resources.Load and FindObjectsOfTypeAll, SceneManager and Scene.
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/Export/Scripting/SceneInternalCalls.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/PreloadManager/PreloadServices.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/ScriptApi/TextAsset.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

namespace ObjectApiTests
{
namespace
{
// Before the world initialises the classes, so the container is itself, not a stand-in.
const bool s_ResourceManagerRegistered = (RegisterClass_ResourceManager(), true);

using ReravUveruv::Object;
using ScriptRuntime::Array;
using ScriptRuntime::ClassOf;
using ReravUveruv::Resources;
using ReravUveruv::SceneManagement::Scene;
using ReravUveruv::SceneManagement::SceneManager;
using ScriptAsyncOperation = ReravUveruv::AsyncOperation;
using GameObjectList = ScriptRuntime::List<Ref<GameObject>>;

// An engine operation whose state the test sets; it counts the live ones.
class FakeOperation : public ::AsyncOperation
{
public:
    FakeOperation() { ++s_Live; }
    ~FakeOperation() override { --s_Live; }
    bool IsDone() override { return done; }
    float GetProgress() override { return progress; }
    int GetPriority() override { return priority; }
    void SetPriority(int value) override { priority = value; }
    bool GetAllowSceneActivation() override { return allow; }
    void SetAllowSceneActivation(bool value) override { allow = value; }

    bool done = false;
    float progress = 0.25f;
    int priority = 7;
    bool allow = true;
    static inline int s_Live = 0;
};

using scripttest::Raised;

class SceneResourcesApiTest : public ObjectApiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ResourceManagerRegistered);
        ObjectApiTest::SetUp();
    }
    void TearDown() override
    {
        for (KorvoScene* scene : madeScenes)
            GetSceneManager().RemoveScene(scene);
        for (int id : assetIDs)
            if (::Object* asset = ::Object::IDToPointer(id))
                DestroySingleObject(asset);
        // The container goes with the test: an engine object kept past the runtime's reset would
        // keep the address of a wrapper the reset frees.
        SetManagerPtrInContext(kResourceManager, nullptr);
        if (::Object* resources = ::Object::IDToPointer(resourcesID))
            DestroySingleObject(resources);
        // Handles dropped by the test release their operations while the calls are registered.
        ScriptRuntime::SafePoint();
        EXPECT_EQ(FakeOperation::s_Live, 0) << "an operation outlived its handle";
        ObjectApiTest::TearDown();
    }

    // A handle made as engine code makes one, holding a new operation.
    Ref<ScriptAsyncOperation> MakeHandle(FakeOperation** out)
    {
        *out = new FakeOperation;
        return Ref<ScriptAsyncOperation>(static_cast<ScriptAsyncOperation*>(
            Scripting::CreateScriptingAsyncOperation(GetCoreScriptingClasses().asyncOperation, *out)));
    }
    Ref<ReravUveruv::TextAsset> MakeAsset(const char* name, int flags = 0)
    {
        ::TextAsset* asset = ProduceObject<::TextAsset>();
        asset->SetIsPersistent(true);
        asset->SetName(name);
        asset->SetHideFlags(flags);
        assetIDs.push_back(asset->GetInstanceID());
        return Ref<ReravUveruv::TextAsset>(static_cast<ReravUveruv::TextAsset*>(Scripting::ScriptingWrapperFor(asset)));
    }
    // The resources container of the test, installed in its manager slot.
    ResourceManager* MakeResources()
    {
        ResourceManager* resources = ProduceObject<ResourceManager>();
        resourcesID = resources->GetInstanceID();
        SetManagerPtrInContext(kResourceManager, resources);
        return resources;
    }
    KorvoScene* MakeScene()
    {
        KorvoScene* scene = GetSceneManager().CreateScene();
        madeScenes.push_back(scene);
        return scene;
    }
    // Moves the game object's transform to the end of the scene's roots.
    static void MoveToScene(KorvoScene* scene, const Ref<GameObject>& gameObject)
    {
        ::Transform& transform = *static_cast<::Transform*>(gameObject->get_transform()->GetCachedPtr());
        KorvoScene::RemoveRootFromScene(transform);
        KorvoScene::AddRootToScene(*scene, transform);
    }

    std::vector<int> assetIDs;
    int resourcesID = 0;
    std::vector<KorvoScene*> madeScenes;
};
} // namespace

// [SECTION] AsyncOperation
TEST_F(SceneResourcesApiTest, HandleReadsAndWritesItsOperation)
{
    FakeOperation* operation = nullptr;
    Ref<ScriptAsyncOperation> handle = MakeHandle(&operation);
    EXPECT_EQ(operation->GetRetainCount(), 1) << "the handle takes over the creator's reference";
    EXPECT_FALSE(handle->get_isDone());
    EXPECT_FLOAT_EQ(handle->get_progress(), 0.25f);
    EXPECT_EQ(handle->get_priority(), 7);
    handle->set_priority(3);
    EXPECT_EQ(operation->priority, 3);
    handle->set_allowSceneActivation(false);
    EXPECT_FALSE(operation->allow);
    EXPECT_FALSE(handle->get_allowSceneActivation());
    operation->done = true;
    operation->progress = 1.0f;
    EXPECT_TRUE(handle->get_isDone());
    EXPECT_FLOAT_EQ(handle->get_progress(), 1.0f);
}

TEST_F(SceneResourcesApiTest, NegativePriorityLogsAndStoresZeroBeforeTheFieldIsRead)
{
    FakeOperation* operation = nullptr;
    Ref<ScriptAsyncOperation> handle = MakeHandle(&operation);
    {
        ConsoleCapture console;
        handle->set_priority(-5);
        EXPECT_NE(console.Text().find(Scripting::kNegativePriorityMessage), std::string::npos) << console.Text();
    }
    EXPECT_EQ(operation->priority, 0);

    // Without an operation the error is logged first, then "GetRef" raised.
    Ref<ScriptAsyncOperation> empty = ScriptRuntime::New<ScriptAsyncOperation>();
    ConsoleCapture console;
    EXPECT_EQ(Raised([&] { empty->set_priority(-1); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("GetRef")));
    EXPECT_NE(console.Text().find(Scripting::kNegativePriorityMessage), std::string::npos);
}

TEST_F(SceneResourcesApiTest, EveryCallWithoutAnOperationRaisesGetRef)
{
    Ref<ScriptAsyncOperation> empty = ScriptRuntime::New<ScriptAsyncOperation>();
    const std::pair<std::string, std::string> kGetRef{"System.NullReferenceException", "GetRef"};
    EXPECT_EQ(Raised([&] { empty->InternalDestroy(); }), kGetRef);
    EXPECT_EQ(Raised([&] { empty->get_isDone(); }), kGetRef);
    EXPECT_EQ(Raised([&] { empty->get_progress(); }), kGetRef);
    EXPECT_EQ(Raised([&] { empty->get_priority(); }), kGetRef);
    EXPECT_EQ(Raised([&] { empty->set_priority(2); }), kGetRef);
    EXPECT_EQ(Raised([&] { empty->get_allowSceneActivation(); }), kGetRef);
    EXPECT_EQ(Raised([&] { empty->set_allowSceneActivation(true); }), kGetRef);
    EXPECT_EQ(Raised([&] { AsyncOperation_Get_Custom_PropIsDone(nullptr); }), kGetRef) << "a null object";
}

TEST_F(SceneResourcesApiTest, InternalDestroyReleasesOnceAndClearsTheField)
{
    FakeOperation* operation = nullptr;
    Ref<ScriptAsyncOperation> handle = MakeHandle(&operation);
    operation->Retain(); // the loading queue's reference
    handle->InternalDestroy();
    EXPECT_EQ(operation->GetRetainCount(), 1);
    EXPECT_EQ(handle->m_Ptr, nullptr);
    // The finalizer after an explicit release raises the held "GetRef" instead of releasing again.
    EXPECT_EQ(Raised([&] { handle->Finalize(); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("GetRef")));
    EXPECT_EQ(operation->GetRetainCount(), 1);
    operation->Release();
    EXPECT_EQ(FakeOperation::s_Live, 0);
}

TEST_F(SceneResourcesApiTest, DroppedHandleReleasesItsOperationWhenFreed)
{
    FakeOperation* operation = nullptr;
    {
        Ref<ScriptAsyncOperation> handle = MakeHandle(&operation);
        operation->Retain();
    }
    ScriptRuntime::SafePoint();
    EXPECT_EQ(operation->GetRetainCount(), 1) << "the handle's reference went with it";
    operation->Release();
    EXPECT_EQ(FakeOperation::s_Live, 0);
    EXPECT_EQ(Scripting::CreateScriptingAsyncOperation(GetCoreScriptingClasses().asyncOperation, nullptr), nullptr);
}

// [SECTION] Resources
TEST_F(SceneResourcesApiTest, LoadFindsTheFirstEntryOfTheTypeTestedInTheEngine)
{
    ResourceManager* resources = MakeResources();
    Ref<ReravUveruv::TextAsset> text = MakeAsset("hero");
    Ref<GameObject> prefab = Make("HeroPrefab");
    Ref<Enemy> enemy = Add<Enemy>(prefab);
    // The game object comes first: a text-asset type skips it, a component type finds its component.
    resources->GetContainer().emplace("chars/hero", PPtr<::Object>(static_cast<::Object*>(prefab->GetCachedPtr())));
    resources->GetContainer().emplace("chars/hero", PPtr<::Object>(static_cast<::Object*>(text->GetCachedPtr())));

    EXPECT_EQ(Resources::Load<ReravUveruv::TextAsset>("Chars\\Hero").Get(), text.Get());
    EXPECT_EQ(Resources::Load<Enemy>("chars/hero").Get(), enemy.Get());
    EXPECT_EQ(Resources::Load("chars/hero").Get(), prefab.Get()) << "Object: the first entry";
    EXPECT_EQ(Resources::Load<Coin>("chars/hero"), nullptr) << "no entry of that type";
    EXPECT_EQ(Resources::Load<ReravUveruv::TextAsset>("chars/villain"), nullptr);
    // Arbitrary UTF-16, an unpaired surrogate included, finds nothing.
    const char16_t odd[] = {u'c', 0xD800, u'/', 0xDFFF, 0};
    EXPECT_EQ(Resources::Load(String(odd)), nullptr);
    EXPECT_EQ(Raised([] { Resources::Load("chars/hero", nullptr); }).first, "System.NullReferenceException");

    // A request reads its asset synchronously when asked.
    Ref<ReravUveruv::ResourceRequest> request = ScriptRuntime::New<ReravUveruv::ResourceRequest>();
    request->m_Path = String("chars/hero");
    request->m_Type = TypeOf<ReravUveruv::TextAsset>();
    EXPECT_EQ(request->get_asset().Get(), text.Get());
}

TEST_F(SceneResourcesApiTest, LoadWaitsForTheProceduralTexturesOnceAfterEachLookUp)
{
    struct WaitCounting : PreloadServices
    {
        bool HasSubstanceSystem() override { return present; }
        void SubstanceWaitFinished() override { ++waits; }
        bool present = false;
        int waits = 0;
    } services;
    PreloadServices& previous = GetPreloadServices();
    SetPreloadServices(&services);
    ResourceManager* resources = MakeResources();
    Ref<ReravUveruv::TextAsset> text = MakeAsset("hero");
    resources->GetContainer().emplace("chars/hero", PPtr<::Object>(static_cast<::Object*>(text->GetCachedPtr())));

    EXPECT_EQ(Resources::Load<ReravUveruv::TextAsset>("chars/hero").Get(), text.Get());
    EXPECT_EQ(services.waits, 0) << "no procedural-texture system: nothing to wait for";
    services.present = true;
    EXPECT_EQ(Resources::Load<ReravUveruv::TextAsset>("chars/hero").Get(), text.Get());
    EXPECT_EQ(Resources::Load<ReravUveruv::TextAsset>("chars/villain"), nullptr);
    EXPECT_EQ(services.waits, 2);
    SetPreloadServices(&previous);
}

TEST_F(SceneResourcesApiTest, LoadWithoutAContainerIsNull)
{
    EXPECT_EQ(Resources::Load("anything"), nullptr);
}

TEST_F(SceneResourcesApiTest, ConvertObjectsKeepsNullsAndRaisesForOtherClasses)
{
    Ref<ReravUveruv::TextAsset> text = MakeAsset("notes");
    Ref<GameObject> other = Make("Other");
    EXPECT_EQ(Resources::ConvertObjects<ReravUveruv::TextAsset>(nullptr), nullptr);
    Ref<Array<Ref<Object>>> objects = ScriptRuntime::NewArray<Ref<Object>>(2);
    (*objects)[0] = text;
    Ref<Array<Ref<ReravUveruv::TextAsset>>> converted = Resources::ConvertObjects<ReravUveruv::TextAsset>(objects);
    ASSERT_EQ(converted->GetLength(), 2u);
    EXPECT_EQ((*converted)[0].Get(), text.Get());
    EXPECT_EQ((*converted)[1].Get(), nullptr);
    (*objects)[1] = other;
    EXPECT_EQ(Raised([&] { Resources::ConvertObjects<ReravUveruv::TextAsset>(objects); }).first,
              "System.InvalidCastException");
}

TEST_F(SceneResourcesApiTest, FindObjectsOfTypeAllIncludesAssetsInactiveAndDontSaveObjects)
{
    Ref<ReravUveruv::TextAsset> asset = MakeAsset("asset");
    Ref<GameObject> inactive = Make("Inactive", nullptr, false);
    Ref<GameObject> hidden = Make("Hidden");
    hidden->set_hideFlags(ReravUveruv::HideFlags::DontSave);
    Ref<GameObject> plain = Make("Plain");

    auto contains = [](const Ref<Array<Ref<Object>>>& found, const Object* wanted) {
        for (size_t i = 0; i < found->GetLength(); ++i)
            if ((*found)[i].Get() == wanted)
                return true;
        return false;
    };
    Ref<Array<Ref<Object>>> all = Resources::FindObjectsOfTypeAll(TypeOf<Object>());
    ASSERT_TRUE(all);
    EXPECT_TRUE(contains(all, asset.Get()));
    EXPECT_TRUE(contains(all, inactive.Get()));
    EXPECT_TRUE(contains(all, hidden.Get()));
    EXPECT_TRUE(contains(all, plain.Get()));
    Ref<Array<Ref<Object>>> gameObjects = Resources::FindObjectsOfTypeAll(TypeOf<GameObject>());
    EXPECT_FALSE(contains(gameObjects, asset.Get()));
    EXPECT_TRUE(contains(gameObjects, inactive.Get()));
    // Only the active scene's objects for the plain search.
    Ref<Array<Ref<Object>>> active = Object::FindObjectsOfType(TypeOf<GameObject>());
    EXPECT_FALSE(contains(active, inactive.Get()));
}

TEST_F(SceneResourcesApiTest, UnloadUnusedAssetsHandleIsDoneAfterTheCollection)
{
    Ref<ScriptAsyncOperation> handle = Resources::UnloadUnusedAssets();
    ASSERT_TRUE(handle);
    EXPECT_EQ(scripting_object_get_class(handle.Get()), GetCoreScriptingClasses().asyncOperation);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(handle->get_isDone());
    EXPECT_FLOAT_EQ(handle->get_progress(), 1.0f);
}

TEST_F(SceneResourcesApiTest, TextAssetTextStopsAtTheFirstZeroByte)
{
    Ref<ReravUveruv::TextAsset> asset = MakeAsset("lines");
    static_cast<::TextAsset*>(asset->GetCachedPtr())->SetScript(std::string("menu\0hidden", 11));
    EXPECT_EQ(asset->get_text().ToUTF8(), "menu");
}

// [SECTION] SceneManager and Scene
TEST_F(SceneResourcesApiTest, SceneValidityNameAndLoadedStateFollowTheRecord)
{
    EXPECT_FALSE(Scene{0}.IsValid());
    EXPECT_EQ(Scene{0}.name(), nullptr);
    EXPECT_FALSE(Scene{0}.isLoaded());
    EXPECT_EQ(Scene{0}.rootCount(), 0);

    KorvoScene* record = MakeScene();
    record->SetName("Levels/Menu");
    Scene scene{record->GetHandle()};
    EXPECT_TRUE(scene.IsValid());
    EXPECT_EQ(scene.name().ToUTF8(), "Levels/Menu");
    EXPECT_TRUE(scene.isLoaded());
    EXPECT_EQ(SceneManager::GetSceneByName("Levels/Menu").handle(), record->GetHandle());
    EXPECT_EQ(SceneManager::GetSceneByName("Levels/Nowhere").handle(), 0);
    const char16_t odd[] = {0xDC00, u'x', 0};
    EXPECT_EQ(SceneManager::GetSceneByName(String(odd)).handle(), 0);

    GetSceneManager().RemoveScene(record);
    madeScenes.clear();
    EXPECT_FALSE(scene.IsValid()) << "a removed record";
    EXPECT_EQ(scene.name(), nullptr);
}

TEST_F(SceneResourcesApiTest, ActiveSceneHandleIsZeroWithoutOne)
{
    KorvoScene* active = GetSceneManager().GetActiveScene();
    EXPECT_EQ(SceneManager::GetActiveScene().handle(), active != nullptr ? active->GetHandle() : 0);
    if (active == nullptr)
    {
        KorvoScene* record = MakeScene();
        ASSERT_TRUE(GetSceneManager().SetActiveScene(record));
        EXPECT_EQ(SceneManager::GetActiveScene().handle(), record->GetHandle());
    }
}

TEST_F(SceneResourcesApiTest, RootGameObjectsComeInRootOrderAndNeedALoadedScene)
{
    KorvoScene* record = MakeScene();
    Scene scene{record->GetHandle()};
    EXPECT_EQ(scene.GetRootGameObjects()->GetLength(), 0u) << "loaded without roots";

    Ref<GameObject> b = Make("B"), a = Make("A"), c = Make("C");
    MoveToScene(record, b);
    MoveToScene(record, a);
    MoveToScene(record, c);
    Ref<Array<Ref<GameObject>>> roots = scene.GetRootGameObjects();
    ASSERT_EQ(roots->GetLength(), 3u);
    EXPECT_EQ((*roots)[0].Get(), b.Get());
    EXPECT_EQ((*roots)[1].Get(), a.Get());
    EXPECT_EQ((*roots)[2].Get(), c.Get());

    // A given list grows to the root count, is cleared and filled, its version stepped.
    Ref<GameObjectList> list = ScriptRuntime::New<GameObjectList>();
    list->Add(c);
    const int32_t version = list->_version;
    scene.GetRootGameObjects(list);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ((*list)[0].Get(), b.Get());
    EXPECT_GT(list->_version, version);

    EXPECT_EQ(Raised([&] { scene.GetRootGameObjects(nullptr); }).first, "System.NullReferenceException");
    KorvoScene* loading = GetSceneManager().CreateLoadingScene("Assets/Loading.scene", "", KorvoGUID(), -1);
    madeScenes.push_back(loading);
    const auto notLoaded = Raised([&] { Scene{loading->GetHandle()}.GetRootGameObjects(); });
    const auto invalid = Raised([&] { Scene{0}.GetRootGameObjects(); });
    EXPECT_EQ(notLoaded.first, "System.ArgumentException");
    EXPECT_EQ(invalid.first, "System.ArgumentException");
    EXPECT_NE(notLoaded.second, invalid.second);
}

TEST_F(SceneResourcesApiTest, RootFillNeverWritesPastTheBackingArray)
{
    KorvoScene* record = MakeScene();
    Ref<GameObject> a = Make("A"), b = Make("B"), c = Make("C");
    MoveToScene(record, a);
    MoveToScene(record, b);
    MoveToScene(record, c);
    Ref<GameObjectList> list = ScriptRuntime::New<GameObjectList>();
    list->_items = ScriptRuntime::NewArray<Ref<GameObject>>(2);
    const int32_t version = list->_version;
    Scene_CUSTOM_GetRootGameObjectsInternal(record->GetHandle(), list.Get());
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->_items->GetLength(), 2u);
    EXPECT_EQ((*list)[1].Get(), b.Get());
    EXPECT_EQ(list->_version, version + 1);
    // Nothing for a handle that names no scene.
    Scene_CUSTOM_GetRootGameObjectsInternal(0, list.Get());
    EXPECT_EQ(list->Count(), 2);
}

TEST_F(SceneResourcesApiTest, SceneEqualsOnlyABoxedSceneWithTheSameHandle)
{
    const Scene scene{41};
    EXPECT_EQ(scene.GetHashCode(), 41);
    const Scene same{41}, other{42};
    Ref<ScriptingObject> boxedSame(scripting_value_box(ClassOf<Scene>(), &same));
    Ref<ScriptingObject> boxedOther(scripting_value_box(ClassOf<Scene>(), &other));
    const int32_t number = 41;
    Ref<ScriptingObject> boxedInt(scripting_value_box(ClassOf<int32_t>(), &number));
    EXPECT_TRUE(scene.Equals(boxedSame.Get()));
    EXPECT_FALSE(scene.Equals(boxedOther.Get()));
    EXPECT_FALSE(scene.Equals(boxedInt.Get()));
    EXPECT_FALSE(scene.Equals(nullptr));
}

TEST_F(SceneResourcesApiTest, LoadSceneAsyncOfANameOutsideTheBuildSettingsIsNullWithTheError)
{
    ConsoleCapture console;
    EXPECT_EQ(SceneManager::LoadSceneAsync("Levels/Missing"), nullptr);
    EXPECT_NE(console.Text().find("Scene 'Levels/Missing' (-1) couldn't be loaded"), std::string::npos)
        << console.Text();
}
}
