// The resources container and the built-in resources over the serialized-file test world: look-ups
// by path and class, the dependency walk's order, and the built-in table read from a small
// "korvo default resources" written with the serialized-file writer.

#include "Runtime/Misc/ResourceManager.h"
#include "tests/Runtime/Serialize/SerializedFile/SerializedFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace sftest;

namespace
{
// Before the world's environment initialises the classes, so the container is itself, not a
// stand-in.
const bool s_ResourceManagerRegistered = (RegisterClass_ResourceManager(), true);

enum
{
    kTextureRole = 21, // a material stands for the texture: a class the test world produces
    kTestAssetClass = 320, // stands for the sprite made from a texture: not derived from it
    kMaterialClass = 21,
};

Object* ProduceOf(int classID)
{
    return Object::Produce(ClassIDType(classID), 0, kMemBaseObject, kCreateObjectDefault);
}

int IndexOfEvent(int instanceID)
{
    const std::vector<std::string>& events = Events();
    auto found = std::find(events.begin(), events.end(), std::to_string(instanceID));
    return found == events.end() ? -1 : int(found - events.begin());
}

class ResourcesTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        ASSERT_TRUE(s_ResourceManagerRegistered);
        m_Resources = ProduceObject<ResourceManager>();
        ASSERT_TRUE(m_Resources->Is<ResourceManager>());
    }
    void TearDown() override
    {
        DestroyAllObjects();
        PersistentManagerTest::TearDown();
    }
    void Add(const char* path, Object* object) { m_Resources->GetContainer().emplace(path, PPtr<Object>(object)); }

    ResourceManager* m_Resources = nullptr;
};
}

TEST_F(ResourcesTest, PathsAreLoweredAndSlashedAndStoredUpperCaseKeysAreNeverFound)
{
    Object* arrow = ProduceOf(kTextureRole);
    Object* upper = ProduceOf(kTextureRole);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(upper, nullptr);
    Add("ui/icons/arrow", arrow);
    Add("UI/Stored/Upper", upper);
    const struct
    {
        const char* asked;
        Object* expected;
    } kCases[] = {
        {"ui/icons/arrow", arrow}, {"UI\\Icons\\Arrow", arrow}, {"UI/ICONS/ARROW", arrow},
        {"ui/icons/arrow2", nullptr}, {"UI/Stored/Upper", nullptr}, {"ui/stored/upper", nullptr},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(m_Resources->Load(c.asked, ClassIDType(0)), c.expected) << c.asked;
}

TEST_F(ResourcesTest, EntriesOfOnePathAreChosenByClassInTheirOrder)
{
    Object* texture = ProduceOf(kTextureRole);
    Object* sprite = MakeAsset("hero sprite", 1);
    ASSERT_NE(texture, nullptr);
    Add("art/hero", texture);
    Add("art/hero", sprite);
    const ResourceManager::range range = m_Resources->GetPathRange("Art/Hero");
    ASSERT_EQ(std::distance(range.first, range.second), 2);
    EXPECT_EQ(range.first->second.GetInstanceID(), texture->GetInstanceID());
    EXPECT_EQ(m_Resources->Load("art/hero", ClassIDType(kTestAssetClass)), sprite);
    EXPECT_EQ(m_Resources->Load("art/hero", ClassIDType(0)), texture);
    EXPECT_EQ(m_Resources->Load("art/hero", ClassIDType(115)), nullptr);
    // An entry whose object is gone is skipped.
    const int spriteID = sprite->GetInstanceID();
    DestroySingleObject(sprite);
    EXPECT_EQ(m_Resources->Load("art/hero", ClassIDType(kTestAssetClass)), nullptr);
    EXPECT_EQ(Object::IDToPointer(spriteID), nullptr);
}

TEST_F(ResourcesTest, DependencyRecordsAreSortedAfterAReadAndScriptsLoadFirst)
{
    // One file: a material, the script it uses, the asset that needs both (material listed
    // first) and the container, whose records also hold a cycle between asset and material.
    Object* material = ProduceOf(kMaterialClass);
    Object* script = ProduceOf(115);
    TestAsset* asset = MakeAsset("asset", 1);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(script, nullptr);
    ResourceManager* stored = ProduceObject<ResourceManager>();
    ResourceManager::Dependency forAsset, forMaterial, forScript;
    forAsset.object = PPtr<Object>(asset);
    forAsset.dependencies = {PPtr<Object>(material), PPtr<Object>(script)};
    forMaterial.object = PPtr<Object>(material);
    forMaterial.dependencies = {PPtr<Object>(asset)};
    forScript.object = PPtr<Object>(script);
    stored->GetDependentAssets() = {forScript, forAsset, forMaterial};
    stored->GetContainer().emplace("asset", PPtr<Object>(asset));
    SerializedFileWriter writer;
    writer.AddObject(*stored, 1);
    writer.AddObject(*material, 2);
    writer.AddObject(*script, 3);
    writer.AddObject(*asset, 4);
    WriteFile("resources.assets", writer);
    for (Object* object : {static_cast<Object*>(stored), material, script, static_cast<Object*>(asset)})
        DestroySingleObject(object);
    const std::string path = PathOf("resources.assets");
    const int materialID = PM().GetInstanceIDFromPathAndFileID(path, 2);
    const int scriptID = PM().GetInstanceIDFromPathAndFileID(path, 3);
    const int assetID = PM().GetInstanceIDFromPathAndFileID(path, 4);

    auto* read = static_cast<ResourceManager*>(InstanceIDToObject(PM().GetInstanceIDFromPathAndFileID(path, 1)));
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->Is<ResourceManager>());
    const std::vector<ResourceManager::Dependency>& records = read->GetDependentAssets();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), ResourceManager::Dependency::Sorter()));

    Events().clear();
    Object* loaded = read->Load("ASSET", ClassIDType(kTestAssetClass));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), assetID);
    ASSERT_GE(IndexOfEvent(scriptID), 0);
    ASSERT_GE(IndexOfEvent(materialID), 0);
    EXPECT_LT(IndexOfEvent(scriptID), IndexOfEvent(materialID));
}

// [SECTION] Built-in resources

TEST_F(ResourcesTest, BuiltinTableIsSortedByNameAndClassAndFoundExactly)
{
    SerializedFileWriter writer;
    Object* arialMaterial = ProduceOf(kMaterialClass);
    ASSERT_NE(arialMaterial, nullptr);
    writer.AddObject(*arialMaterial, 10100);
    WriteFile("default resources", writer);
    DestroySingleObject(arialMaterial);
    PM().SetPathRemap(kBuiltinResourcesPath, PathOf("default resources"));

    BuiltinResourceManager builtins;
    // Before initialisation only the graphics start-up's six names are looked for.
    EXPECT_EQ(builtins.GetResource(kMaterialClass, "Arial.ttf"), nullptr);
    EXPECT_TRUE(m_Log.Messages().empty());
    builtins.InitializeAllResources();
    ASSERT_EQ(builtins.GetResources().size(), 69u);
    for (size_t i = 1; i < builtins.GetResources().size(); ++i)
    {
        const auto& a = builtins.GetResources()[i - 1];
        const auto& b = builtins.GetResources()[i];
        const int order = std::strcmp(a.name, b.name);
        EXPECT_TRUE(order < 0 || (order == 0 && a.classID < b.classID)) << a.name << " / " << b.name;
    }
    EXPECT_NE(builtins.GetResourceInstanceID(128, "Arial.ttf"), 0);
    EXPECT_EQ(builtins.GetResourceInstanceID(48, "arial.ttf"), 0);
    EXPECT_EQ(builtins.GetResourceInstanceID(48, "Arial.ttf"), 0);

    Object* arial = builtins.GetResource(kMaterialClass, "Arial.ttf");
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(arial->GetClassID(), kMaterialClass);
    m_Log.Clear();
    EXPECT_EQ(builtins.GetResource(48, "Arial.ttf"), nullptr);
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0], "The resource Arial.ttf could not be loaded from the resource file!");
    // Asked for again (every frame, say): the name was reported once.
    EXPECT_EQ(builtins.GetResource(48, "Arial.ttf"), nullptr);
    EXPECT_EQ(builtins.GetResource(28, "Soft.psd"), nullptr);
    ASSERT_EQ(m_Log.Messages().size(), 2u);
    EXPECT_EQ(m_Log.Messages()[1], "The resource Soft.psd could not be loaded from the resource file!");
    EXPECT_EQ(GetBuiltinResourceFileID(28, "Soft.psd"), 10001);
    EXPECT_EQ(GetBuiltinResourceFileID(48, "Soft.psd"), 0);
    builtins.DestroyAllResources();
    EXPECT_TRUE(builtins.GetResources().empty());
}
