// The scripts' asset bundle calls: the checks of the script side, the streamed-scene refusal, loads
// by name and type, the requests and an unloaded bundle's wrapper.
#include "tests/Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/ScriptExceptionCapture.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/Scripting/AssetBundleInternalCalls.h"
#include "Runtime/Export/Scripting/SceneInternalCalls.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

using namespace bundletest;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace RU = ReravUveruv;

namespace
{
// Test assets front as Object, the recording material class as Texture, bundles as AssetBundle.
ScriptingClass* BundleApiFrontClass(int classID)
{
    switch (classID)
    {
        case 320: return ScriptRuntime::ClassOf<RU::Object>();
        case 21: return ScriptRuntime::ClassOf<RU::Texture>();
        default: return classID == AssetBundle::GetClassIDStatic() ? ScriptRuntime::ClassOf<RU::AssetBundle>() : nullptr;
    }
}

using scripttest::Raised;

class BundleScriptApiTest : public BundleTest
{
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        RU::RegisterScriptApiClasses();
        ScriptRuntime::ResetForTests();
        RegisterAllInternalCalls();
        InitializeCoreScriptingClasses();
        Scripting::SetClassIDToScriptingClassLookup(&BundleApiFrontClass);
        hero = sftest::MakeAsset("hero", 1);
        material = ProduceObject<sftest::RecMaterial>();
        bundle = MakeBundle({{"b/hero.png", Info(0, 0, hero->GetInstanceID())},
                             {"c/hero.mat", Info(0, 0, material->GetInstanceID())}});
        front = Wrapper<RU::AssetBundle>(bundle);
    }
    void TearDown() override
    {
        front = nullptr;
        // Handles the test dropped release their operations now, while the calls are registered and
        // the bundle is loaded; the runtime's reset clears the calls before it frees objects.
        ScriptRuntime::SafePoint();
        BundleTest::TearDown();
        Scripting::SetClassIDToScriptingClassLookup(nullptr);
        ScriptRuntime::ResetForTests();
    }
    template <class T>
    static Ref<T> Wrapper(Object* object)
    {
        return Ref<T>(static_cast<T*>(Scripting::ScriptingWrapperFor(object)));
    }
    template <class T>
    static Ref<ScriptRuntime::TypeObject> TypeOf()
    {
        return RU::SystemTypeOf<T>();
    }

    Object* hero = nullptr;
    Object* material = nullptr;
    AssetBundle* bundle = nullptr;
    Ref<RU::AssetBundle> front;
};
}

TEST_F(BundleScriptApiTest, LoadsByNameAndTypeAndAllAssets)
{
    ASSERT_TRUE(front);
    EXPECT_TRUE(front->Contains("B/HERO.PNG"));
    EXPECT_FALSE(front->Contains("villain"));
    EXPECT_EQ(front->LoadAsset("hero")->GetCachedPtr(), hero);
    EXPECT_EQ(front->LoadAsset<RU::Texture>("hero")->GetCachedPtr(), material);
    EXPECT_EQ(front->LoadAsset<RU::Component>("hero"), nullptr) << "the engine filters by the type";
    Ref<ScriptRuntime::Array<Ref<RU::Object>>> all = front->LoadAllAssets();
    ASSERT_EQ(all->GetLength(), 2u);
    EXPECT_EQ((*all)[0]->GetCachedPtr(), hero);
    EXPECT_EQ((*all)[1]->GetCachedPtr(), material);
    EXPECT_EQ(all->GetElementClass(), ScriptRuntime::ClassOf<RU::Object>());
    Ref<ScriptRuntime::Array<Ref<RU::Object>>> withSubAssets = front->LoadAssetWithSubAssets("hero", TypeOf<RU::Texture>());
    ASSERT_EQ(withSubAssets->GetLength(), 1u);
    EXPECT_EQ((*withSubAssets)[0]->GetCachedPtr(), material);
    // Arbitrary UTF-16 with an unpaired surrogate finds nothing.
    const char16_t odd[] = {u'h', 0xDBFF, u'o', 0};
    EXPECT_EQ(front->LoadAsset(String(odd)), nullptr);
    EXPECT_FALSE(front->Contains(String(odd)));
}

TEST_F(BundleScriptApiTest, ArgumentChecksRunNameThenEmptyNameThenType)
{
    using Raise = std::pair<std::string, std::string>;
    const Raise nullName{"System.NullReferenceException", RU::AssetBundleText::kNullName};
    const Raise emptyName{"System.ArgumentException", RU::AssetBundleText::kEmptyName};
    const Raise nullType{"System.NullReferenceException", RU::AssetBundleText::kNullType};
    EXPECT_EQ(Raised([&] { front->LoadAsset(String(), nullptr); }), nullName);
    EXPECT_EQ(Raised([&] { front->LoadAsset(String(""), nullptr); }), emptyName);
    EXPECT_EQ(Raised([&] { front->LoadAsset(String("hero"), nullptr); }), nullType);
    EXPECT_EQ(Raised([&] { front->LoadAssetAsync(String(), nullptr); }), nullName);
    EXPECT_EQ(Raised([&] { front->LoadAssetAsync(String(""), TypeOf<RU::Object>()); }), emptyName);
    EXPECT_EQ(Raised([&] { front->LoadAllAssets(nullptr); }), nullType);
    EXPECT_EQ(Raised([&] { front->LoadAllAssetsAsync(nullptr); }), nullType);
}

TEST_F(BundleScriptApiTest, StreamedSceneBundleRefusesTheLoadsButAnswersContainsAndUnload)
{
    bundle->m_IsStreamedSceneAssetBundle = true;
    const std::pair<std::string, std::string> refused{"System.InvalidOperationException",
                                                      Scripting::kStreamedSceneBundleMessage};
    EXPECT_EQ(Raised([&] { front->LoadAsset("hero"); }), refused);
    EXPECT_EQ(Raised([&] { front->LoadAssetAsync("hero"); }), refused);
    EXPECT_EQ(Raised([&] { front->LoadAssetWithSubAssets("hero", TypeOf<RU::Object>()); }), refused);
    EXPECT_EQ(Raised([&] { front->LoadAllAssetsAsync(TypeOf<RU::Object>()); }), refused);
    EXPECT_TRUE(front->Contains("hero.png"));
    ConsoleCapture console;
    EXPECT_EQ(Raised([&] { front->Unload(false); }).first, "nothing");
}

TEST_F(BundleScriptApiTest, WrapperOfADestroyedBundleRaisesAnEmptyNullReference)
{
    DestroySingleObject(bundle);
    bundle = nullptr;
    const std::pair<std::string, std::string> gone{"System.NullReferenceException", ""};
    EXPECT_EQ(Raised([&] { AssetBundle_CUSTOM_Contains(front.Get(), String("hero").Get()); }), gone);
    EXPECT_EQ(Raised([&] { AssetBundle_CUSTOM_Unload(front.Get(), 1); }), gone);
    EXPECT_EQ(Raised([&] { front->LoadAsset("hero"); }), gone);
}

// The assets of this bundle are in no serialized file, so a request selects nothing to load: it is
// done at once with no asset. (A request that waits on the loading queue is tested on a bundle read
// from its file, with a coroutine.)
TEST_F(BundleScriptApiTest, RequestThatSelectsNothingIsDoneAtOnceWithNoAsset)
{
    for (const char* name : {"villain", "hero"})
    {
        SCOPED_TRACE(name);
        Ref<RU::AssetBundleRequest> request = front->LoadAssetAsync(name, TypeOf<RU::Texture>());
        ASSERT_TRUE(request);
        EXPECT_EQ(scripting_object_get_class(request.Get()), GetCoreScriptingClasses().assetBundleRequest);
        EXPECT_TRUE(request->get_isDone());
        EXPECT_FLOAT_EQ(request->get_progress(), 1.0f);
        EXPECT_EQ(request->get_asset(), nullptr);
        ASSERT_TRUE(request->get_allAssets());
        EXPECT_EQ(request->get_allAssets()->GetLength(), 0u);
    }
    Ref<RU::AssetBundleRequest> all = front->LoadAllAssetsAsync(TypeOf<RU::Object>());
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->get_isDone());
    EXPECT_EQ(all->get_allAssets()->GetLength(), 0u);
}

TEST_F(BundleScriptApiTest, RequestHandleOwnsOneReferenceToItsOperation)
{
    Ref<RU::AssetBundleRequest> request = front->LoadAssetAsync("hero", TypeOf<RU::Texture>());
    ASSERT_TRUE(request);
    auto* operation = static_cast<::AsyncOperation*>(request->m_Ptr);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->GetRetainCount(), 1) << "the creator's reference went to the handle";

    // Dropped and freed: the finalizer gives the reference back.
    operation->Retain();
    request = nullptr;
    ScriptRuntime::SafePoint();
    EXPECT_EQ(operation->GetRetainCount(), 1);

    // An explicit release clears the field: every later call raises "GetRef", and the finalizer
    // releases nothing more.
    Ref<RU::AssetBundleRequest> held(static_cast<RU::AssetBundleRequest*>(
        Scripting::CreateScriptingAsyncOperation(GetCoreScriptingClasses().assetBundleRequest, operation)));
    operation->Retain();
    held->InternalDestroy();
    EXPECT_EQ(operation->GetRetainCount(), 1);
    EXPECT_EQ(Raised([&] { held->get_asset(); }).second, "GetRef");
    EXPECT_EQ(Raised([&] { held->get_allAssets(); }).second, "GetRef");
    held = nullptr;
    ScriptRuntime::SafePoint();
    EXPECT_EQ(operation->GetRetainCount(), 1);
    operation->Release();
}

TEST_F(BundleScriptApiTest, FailedCreateRequestHasNoBundleAndDisablesItsChecks)
{
    struct Probe : AssetBundleLoadFromAsyncOperation
    {
        using AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation;
        bool PerformsChecks() const { return m_PerformCompatibilityChecks; }
    };
    // As a load hands it to a script: the creator's reference goes to the handle, the operation's own
    // is given back when it is integrated.
    auto* operation = new Probe("fixture");
    EXPECT_TRUE(operation->PerformsChecks());
    Ref<RU::AssetBundleCreateRequest> request(static_cast<RU::AssetBundleCreateRequest*>(
        Scripting::CreateScriptingAsyncOperation(GetCoreScriptingClasses().assetBundleCreateRequest, operation)));
    request->DisableCompatibilityChecks();
    EXPECT_FALSE(operation->PerformsChecks());
    EXPECT_FALSE(request->get_isDone());
    EXPECT_EQ(request->get_assetBundle(), nullptr) << "no bundle yet";

    ConsoleCapture console;
    operation->SetResult(AssetBundleLoadFromAsyncOperation::kReadFailed, "The fixture could not be read.");
    operation->IntegrateImmediately();
    EXPECT_TRUE(console.Contains("The fixture could not be read.")) << console.Text();
    EXPECT_TRUE(request->get_isDone());
    EXPECT_EQ(request->get_assetBundle(), nullptr) << "the load failed";
    EXPECT_EQ(operation->GetRetainCount(), 1) << "only the handle's reference is left";
    request->InternalDestroy();
    EXPECT_EQ(Raised([&] { request->DisableCompatibilityChecks(); }).second, "GetRef");
}

TEST(StringVectorToScripting, MakesOneScriptStringPerElementInOrder)
{
    RU::RegisterScriptApiClasses();
    Ref<ScriptRuntime::Array<String>> strings(static_cast<ScriptRuntime::Array<String>*>(
        Scripting::StringVectorToScripting({"a", "", "\xC3\xA9t\xC3\xA9"})));
    ASSERT_EQ(strings->GetLength(), 3u);
    EXPECT_EQ((*strings)[0].ToUTF8(), "a");
    EXPECT_EQ((*strings)[1].ToUTF8(), "");
    EXPECT_EQ((*strings)[2].Length(), 3);
}
