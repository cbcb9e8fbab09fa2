#include "tests/Runtime/AssetBundles/AssetBundleTestSupport.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/Export/Caching/CachingInternalCalls.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/ScriptApi/Caching.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Shared/TestPaths.h"

#include <chrono>
#include <thread>

namespace
{
namespace api = ReravUveruv;

std::string s_ScriptApiLibrary;
const char* ScriptApiLibrary()
{
    return s_ScriptApiLibrary.c_str();
}

class CachingScriptApiTest : public bundletest::BundleTest
{
protected:
    void SetUp() override
    {
        bundletest::BundleTest::SetUp();
        api::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        m_Home = korvotest::MakeTempDir("cachingapi");
        SetKorvoDirectoryRoots((m_Home + "/app").c_str(), m_Home.c_str());
        m_StartedFileSystem = !IsFileSystemStarted();
        if (m_StartedFileSystem)
            FileSystem::Start();
        s_ScriptApiLibrary = m_Home + "/Library";
        SetCachingLibraryDirFunction(&ScriptApiLibrary);
    }
    void TearDown() override
    {
        DestroyCachingManager();
        SetCachingLibraryDirFunction(nullptr);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
        ScriptRuntime::ResetForTests();
        bundletest::BundleTest::TearDown();
    }

    ScriptRuntime::Ref<api::AssetBundleManifest> Wrap(AssetBundleManifest* manifest)
    {
        ScriptRuntime::Ref<api::AssetBundleManifest> wrapper = ScriptRuntime::New<api::AssetBundleManifest>();
        Scripting::ConnectScriptingWrapperToObject(wrapper.Get(), manifest);
        return wrapper;
    }
    static std::vector<std::string> Texts(const ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>>& array)
    {
        std::vector<std::string> out;
        for (const ScriptRuntime::String& s : *array)
            out.push_back(s.ToUTF8());
        return out;
    }
    template <class F>
    static std::string RaisedType(F&& call)
    {
        try
        {
            call();
        }
        catch (const ScriptRuntime::ThrownScriptException& e)
        {
            return e.GetTypeName();
        }
        return "nothing";
    }

    std::string m_Home;
    bool m_StartedFileSystem = false;
};
}

TEST_F(CachingScriptApiTest, EveryCallResolvesWithItsSignature)
{
    for (const char* signature : {
             "ReravUveruv.AssetBundleManifest::GetAllAssetBundles()",
             "ReravUveruv.AssetBundleManifest::GetAllAssetBundlesWithVariant()",
             "ReravUveruv.AssetBundleManifest::INTERNAL_CALL_GetAssetBundleHash(ReravUveruv.AssetBundleManifest,"
             "System.String,ReravUveruv.Hash128&)",
             "ReravUveruv.AssetBundleManifest::GetAllDependencies(System.String)",
             "ReravUveruv.Caching::CleanCache()",
             "ReravUveruv.Caching::INTERNAL_CALL_IsVersionCached(System.String,ReravUveruv.Hash128&)",
             "ReravUveruv.Caching::get_ready()",
             "ReravUveruv.Hash128::Internal_Hash128ToString(System.UInt32,System.UInt32,System.UInt32,System.UInt32)",
         })
        EXPECT_NE(nullptr, scripting_resolve_internal_call(signature)) << signature;

    ScriptRuntime::ResetForTests(); // nothing registered: the script side raises
    EXPECT_EQ("System.MissingMethodException", RaisedType([] { api::Caching::get_ready(); }));
    RegisterAllInternalCalls();
    EXPECT_EQ("nothing", RaisedType([] { api::Caching::get_ready(); })) << "a later registration still resolves";
}

TEST_F(CachingScriptApiTest, ManifestQueries)
{
    AssetBundleManifest* manifest = ProduceObject<AssetBundleManifest>();
    for (auto [index, name] : std::initializer_list<std::pair<int, const char*>>{{0, "ui"}, {1, "b10"}, {2, "b2"}, {3, "shared"}})
        manifest->AssetBundleNames.insert({index, ConstantString(name, kMemDefault)});
    AssetBundleManifest::AssetBundleInfo ui, shared;
    ui.AssetBundleHash.value = Hash128(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull);
    ui.AssetBundleDependencies.items = {3, 2};
    manifest->AssetBundleInfos.insert({0, ui});
    manifest->AssetBundleInfos.insert({3, shared});
    manifest->AssetBundlesWithVariant.items = {1};
    ScriptRuntime::Ref<api::AssetBundleManifest> wrapper = Wrap(manifest);

    EXPECT_EQ((std::vector<std::string>{"b10", "b2", "shared", "ui"}), Texts(wrapper->GetAllAssetBundles()));
    EXPECT_EQ((std::vector<std::string>{"b10"}), Texts(wrapper->GetAllAssetBundlesWithVariant()));
    EXPECT_EQ((std::vector<std::string>{"b2", "shared"}), Texts(wrapper->GetAllDependencies("UI")));
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> none = wrapper->GetAllDependencies("shared");
    ASSERT_TRUE(none.Get() != nullptr) << "an empty array, not null";
    EXPECT_EQ(0u, none->GetLength());

    const api::Hash128 hash = wrapper->GetAssetBundleHash("ui");
    EXPECT_EQ(0x03020100u, hash.m_u32_0);
    EXPECT_EQ(0x0f0e0d0cu, hash.m_u32_3);
    EXPECT_EQ("000102030405060708090a0b0c0d0e0f", hash.ToString().ToUTF8());
    m_Log.Clear();
    const api::Hash128 unknown = wrapper->GetAssetBundleHash("nope");
    EXPECT_FALSE(unknown.get_isValid());
    EXPECT_TRUE(m_Log.Contains("AssetBundle with name \"nope\" doesn't exist in the AssetBundleManifest."));
    m_Log.Clear();
    EXPECT_FALSE(wrapper->GetAssetBundleHash(ScriptRuntime::String()).get_isValid()) << "null looks up the empty name";

    DestroySingleObject(manifest);
    EXPECT_EQ("System.NullReferenceException", RaisedType([&] { wrapper->GetAllAssetBundles(); }));
    EXPECT_EQ("System.NullReferenceException", RaisedType([&] { wrapper->GetAssetBundleHash("ui"); }));
    EXPECT_EQ("System.NullReferenceException", RaisedType([&] { wrapper->GetAllDependencies("ui"); }));
    EXPECT_EQ("System.NullReferenceException",
              RaisedType([] { api::AssetBundleManifest_CUSTOM_GetAllAssetBundlesWithVariant(nullptr); }))
        << "a null reference";
}

TEST_F(CachingScriptApiTest, CachingReadyVersionTestAndClean)
{
    const std::string url = "https://cdn.example/bundles/ui.bundle?v=3";
    const api::Hash128 version(1, 2, 3, 4);
    ::Hash128 engineVersion;
    engineVersion.hashData.u32[0] = 1;
    engineVersion.hashData.u32[1] = 2;
    engineVersion.hashData.u32[2] = 3;
    engineVersion.hashData.u32[3] = 4;

    CachingManager& manager = GetCachingManager();
    for (int i = 0; i < 2000 && !api::Caching::get_ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(api::Caching::get_ready());
    EXPECT_FALSE(api::Caching::IsVersionCached(url, version));

    const std::string folder = manager.GetCurrentCache().GetFolder(Cache::URLToPath(url, engineVersion), true);
    ASSERT_FALSE(folder.empty());
    ASSERT_NE(0u, CachingManager::WriteInfoFile(folder, {"__data"}));
    EXPECT_TRUE(api::Caching::IsVersionCached(url, version));
    EXPECT_TRUE(api::Caching::IsVersionCached("http://elsewhere/ui.bundle", version)) << "only the file name counts";
    EXPECT_FALSE(api::Caching::IsVersionCached(url, api::Hash128(1, 2, 3, 5)));
    EXPECT_FALSE(api::Caching::IsVersionCached(ScriptRuntime::String(), version));

    manager.GetCurrentCache().AddToCache(folder, 1);
    manager.GetCurrentCache().DidLoadAssetBundle(folder);
    EXPECT_FALSE(api::Caching::CleanCache());
    EXPECT_TRUE(api::Caching::IsVersionCached(url, version));
    manager.DidUnloadAssetBundle(folder);
    EXPECT_TRUE(api::Caching::CleanCache());
    EXPECT_FALSE(api::Caching::IsVersionCached(url, version));
}

TEST_F(CachingScriptApiTest, Hash128ValueBehaviour)
{
    const api::Hash128 zero;
    EXPECT_EQ(std::string(32, '0'), zero.ToString().ToUTF8());
    EXPECT_FALSE(zero.get_isValid());
    EXPECT_EQ("01" + std::string(30, '0'), api::Hash128(1, 0, 0, 0).ToString().ToUTF8());

    const api::Hash128 a(1, 2, 3, 4), b(1, 2, 3, 5);
    EXPECT_TRUE(a.get_isValid());
    EXPECT_TRUE(api::Hash128(0, 0, 0, 9).get_isValid());
    EXPECT_FALSE(api::Hash128::op_Equality(a, b));
    EXPECT_TRUE(api::Hash128::op_Inequality(a, b));
    EXPECT_TRUE(api::Hash128::op_Equality(a, api::Hash128(1, 2, 3, 4)));
    EXPECT_NE(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(int32_t(1 ^ 2 ^ 3 ^ 4), a.GetHashCode());
    EXPECT_EQ(int32_t(0xF0000000u ^ 1u), api::Hash128(0xF0000000u, 1, 0, 0).GetHashCode());

    ScriptRuntime::Ref<ScriptingObject> boxedSame(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<api::Hash128>(), &a));
    ScriptRuntime::Ref<ScriptingObject> boxedOther(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<api::Hash128>(), &b));
    const int32_t four = 4;
    ScriptRuntime::Ref<ScriptingObject> boxedInt(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<int32_t>(), &four));
    EXPECT_TRUE(a.Equals(boxedSame.Get()));
    EXPECT_FALSE(a.Equals(boxedOther.Get()));
    EXPECT_FALSE(a.Equals(boxedInt.Get()));
    EXPECT_FALSE(a.Equals(nullptr));

    // The registered value-type adaptors take the boxed value and run the same bodies.
    ScriptingClass* klass = ScriptRuntime::ClassOf<api::Hash128>();
    auto invoke = [&](const char* name, std::vector<void*> args) -> ScriptingObject* {
        for (const ScriptingMethodRecord* method : klass->methods)
            if (method->name == name)
                return method->thunk(*method, nullptr, args.data());
        ADD_FAILURE() << name << " is not registered";
        return nullptr;
    };
    EXPECT_TRUE(*static_cast<bool*>(ScriptRuntime::UnboxValue(invoke("get_isValid", {boxedSame.Get()}))));
    EXPECT_FALSE(*static_cast<bool*>(ScriptRuntime::UnboxValue(invoke("Equals", {boxedSame.Get(), boxedInt.Get()}))));
    EXPECT_TRUE(*static_cast<bool*>(ScriptRuntime::UnboxValue(invoke("Equals", {boxedSame.Get(), boxedSame.Get()}))));
    EXPECT_EQ(int32_t(1 ^ 2 ^ 3 ^ 4),
              *static_cast<int32_t*>(ScriptRuntime::UnboxValue(invoke("GetHashCode", {boxedSame.Get()}))));
    ScriptRuntime::String text(static_cast<ScriptingString*>(invoke("ToString", {boxedSame.Get()})));
    EXPECT_EQ("01000000020000000300000004000000", text.ToUTF8());
}
