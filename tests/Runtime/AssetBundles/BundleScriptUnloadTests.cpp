// A script unloading a bundle read from its archive: Unload(false) keeps the assets it loaded,
// Unload(true) destroys them, and either way the bundle's wrapper then raises an empty
// NullReferenceException.

#include "tests/Runtime/AssetBundles/BundleLoadTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/Scripting/AssetBundleInternalCalls.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <functional>

using namespace bundleload;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace RU = ReravUveruv;

namespace
{
// Textures front as Texture, prefab-like assets as Object, bundles as AssetBundle.
ScriptingClass* UnloadScriptFrontClass(int classID)
{
    switch (classID)
    {
        case 28: return ScriptRuntime::ClassOf<RU::Texture>();
        case 320: return ScriptRuntime::ClassOf<RU::Object>();
        default:
            return classID == AssetBundle::GetClassIDStatic() ? ScriptRuntime::ClassOf<RU::AssetBundle>() : nullptr;
    }
}

class BundleScriptUnloadTest : public BundleLoadTest
{
protected:
    void SetUp() override
    {
        BundleLoadTest::SetUp();
        RU::RegisterScriptApiClasses();
        ScriptRuntime::ResetForTests();
        RegisterAllInternalCalls();
        InitializeCoreScriptingClasses();
        Scripting::SetClassIDToScriptingClassLookup(&UnloadScriptFrontClass);
    }
    void TearDown() override
    {
        ScriptRuntime::SafePoint();
        BundleLoadTest::TearDown();
        Scripting::SetClassIDToScriptingClassLookup(nullptr);
        ScriptRuntime::ResetForTests();
    }
    // The fixture bundle, loaded from a fresh archive, and its wrapper.
    Ref<RU::AssetBundle> LoadFixture()
    {
        const std::string path = WriteArchive("hero" + std::to_string(++m_Loads) + ".bundle", MakeBundleArchive(m_Recipe));
        auto* op = new AssetBundleLoadFromAsyncOperation(path);
        EXPECT_EQ(op->InitializeAssetBundleStorage(path, 0), 0);
        op->IntegrateImmediately();
        Object* bundle = Object::IDToPointer(op->GetAssetBundleInstanceID());
        op->Release();
        return Ref<RU::AssetBundle>(static_cast<RU::AssetBundle*>(Scripting::ScriptingWrapperFor(bundle)));
    }
    static std::pair<std::string, std::string> Raised(const std::function<void()>& body)
    {
        try
        {
            body();
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            return {thrown.GetTypeName(), thrown.GetException()->message.ToUTF8()};
        }
        return {"nothing", ""};
    }

    BundleRecipe m_Recipe;
    int m_Loads = 0;
};
}

TEST_F(BundleScriptUnloadTest, UnloadKeepsOrDestroysTheLoadedAssetsAndLeavesADeadWrapper)
{
    for (const bool unloadAll : {false, true})
    {
        SCOPED_TRACE(unloadAll ? "Unload(true)" : "Unload(false)");
        Ref<RU::AssetBundle> front = LoadFixture();
        ASSERT_TRUE(front);
        Ref<RU::Texture> hero = front->LoadAsset<RU::Texture>("hero");
        ASSERT_TRUE(hero) << "read from the bundle's file";
        const int heroID = hero->GetInstanceID();
        ASSERT_NE(Object::IDToPointer(heroID), nullptr);

        front->Unload(unloadAll);
        EXPECT_EQ(Object::IDToPointer(heroID) != nullptr, !unloadAll);
        EXPECT_EQ(hero->GetCachedPtr() != nullptr, !unloadAll) << "the wrapper follows its object";
        EXPECT_EQ(front->GetCachedPtr(), nullptr) << "the bundle object is gone";
        const std::pair<std::string, std::string> gone{"System.NullReferenceException", ""};
        EXPECT_EQ(Raised([&] { front->Contains("hero"); }), gone);
        EXPECT_EQ(Raised([&] { front->LoadAsset("hero"); }), gone);
        EXPECT_EQ(Raised([&] { front->Unload(false); }), gone);

        if (Object* kept = Object::IDToPointer(heroID))
            DestroySingleObject(kept);
    }
}
