#include "tests/Runtime/AssetBundles/AssetBundleTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

using namespace bundletest;

namespace
{
// Test assets front as Object, the recording material class as Texture.
ScriptingClass* NamedLoadFrontClass(int classID)
{
    switch (classID)
    {
        case 320: return ScriptRuntime::ClassOf<ReravUveruv::Object>();
        case 21: return ScriptRuntime::ClassOf<ReravUveruv::Texture>();
        default: return nullptr;
    }
}

class NamedLoadTest : public BundleTest
{
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        ReravUveruv::RegisterScriptApiClasses();
        ScriptRuntime::ResetForTests();
        Scripting::SetClassIDToScriptingClassLookup(&NamedLoadFrontClass);
    }
    void TearDown() override
    {
        BundleTest::TearDown();
        Scripting::SetClassIDToScriptingClassLookup(nullptr);
        ScriptRuntime::ResetForTests();
    }
    template <class T>
    static ScriptingObject* TypeOf()
    {
        return scripting_class_get_object(ScriptRuntime::ClassOf<T>());
    }
};
}

TEST_F(NamedLoadTest, NamedLoadsSkipEntriesOfAnotherScriptClass)
{
    sftest::TestAsset* asset = sftest::MakeAsset("hero", 1);
    Object* material = ProduceObject<sftest::RecMaterial>();
    Object* noFront = ProduceObject<sftest::FixtureInt>();
    AssetBundle* bundle = MakeBundle({{"a/hero.png", Info(0, 0, noFront->GetInstanceID())},
                                      {"b/hero.png", Info(0, 0, asset->GetInstanceID())},
                                      {"c/hero.mat", Info(0, 0, material->GetInstanceID())},
                                      {"d/other", Info(0, 0, 424242)}});

    EXPECT_EQ(asset, LoadNamedObjectFromAssetBundle(*bundle, "hero", TypeOf<ReravUveruv::Object>()))
        << "the first entry with a wrapper of the class or a subclass";
    EXPECT_EQ(material, LoadNamedObjectFromAssetBundle(*bundle, "hero", TypeOf<ReravUveruv::Texture>()));
    EXPECT_EQ(nullptr, LoadNamedObjectFromAssetBundle(*bundle, "hero", TypeOf<ReravUveruv::Component>()));
    EXPECT_EQ(nullptr, LoadNamedObjectFromAssetBundle(*bundle, "other", TypeOf<ReravUveruv::Object>()))
        << "an asset that does not exist is skipped";

    std::vector<Object*> all;
    LoadAssetWithSubAssetFromAssetBundle(*bundle, "", TypeOf<ReravUveruv::Object>(), all);
    EXPECT_EQ((std::vector<Object*>{asset, material}), all);
    std::vector<Object*> textures;
    LoadAssetWithSubAssetFromAssetBundle(*bundle, "hero", TypeOf<ReravUveruv::Texture>(), textures);
    EXPECT_EQ(std::vector<Object*>{material}, textures);
}
