#include "tests/Runtime/AssetBundles/AssetBundleTestSupport.h"

#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

#include <cstring>

using namespace bundletest;

namespace
{
std::vector<int> Assets(AssetBundle::range r)
{
    std::vector<int> out;
    for (auto it = r.first; it != r.second; ++it)
        out.push_back(it->second.asset.GetInstanceID());
    return out;
}

std::vector<std::string> Keys(AssetBundle::range r)
{
    std::vector<std::string> out;
    for (auto it = r.first; it != r.second; ++it)
        out.push_back(it->first);
    return out;
}

std::vector<std::pair<std::string, std::string>> ChildFields(const TypeTreeIterator& node)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (TypeTreeIterator c = node.Children(); c; c = c.Next())
        out.push_back({c.Name(), c.Type().c_str()});
    return out;
}

TypeTreeIterator Child(const TypeTreeIterator& node, const char* name)
{
    for (TypeTreeIterator c = node.Children(); c; c = c.Next())
        if (strcmp(c.Name(), name) == 0)
            return c;
    return TypeTreeIterator();
}

class AssetBundleObjectTest : public BundleTest
{
};
}

// [SECTION] The object and its stored form

TEST_F(AssetBundleObjectTest, NewObjectIsCompatibleHiddenAndIgnoredByDependencyTracking)
{
    AssetBundle* bundle = ProduceObject<AssetBundle>();
    EXPECT_EQ(142, bundle->GetClassID());
    EXPECT_STREQ("AssetBundle", bundle->GetClassName());
    EXPECT_EQ(61, bundle->GetHideFlags());
    EXPECT_EQ(1u, bundle->m_RuntimeCompatibility);
    EXPECT_TRUE(bundle->ShouldIgnoreInGarbageDependencyTracking());
}

TEST_F(AssetBundleObjectTest, TypeTreeHasTheStoredFieldsInOrder)
{
    AssetBundle* bundle = ProduceObject<AssetBundle>();
    TypeTree tree;
    GenerateTypeTree(*bundle, &tree);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("AssetBundle", root.Type().c_str());
    EXPECT_EQ(3, int(root.GetNode().m_Version));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"m_Name", "string"},         {"m_PreloadTable", "vector"},         {"m_Container", "map"},
        {"m_MainAsset", "AssetInfo"}, {"m_RuntimeCompatibility", "unsigned int"}, {"m_AssetBundleName", "string"},
        {"m_Dependencies", "vector"}, {"m_IsStreamedSceneAssetBundle", "bool"}};
    EXPECT_EQ(expected, ChildFields(root));

    TypeTreeIterator pair = Child(Child(Child(root, "m_Container"), "Array"), "data");
    EXPECT_STREQ("pair", pair.Type().c_str());
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"first", "string"}, {"second", "AssetInfo"}}),
              ChildFields(pair));
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                  {"preloadIndex", "int"}, {"preloadSize", "int"}, {"asset", "PPtr<Object>"}}),
              ChildFields(Child(root, "m_MainAsset")));
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"m_FileID", "int"}, {"m_PathID", "SInt64"}}),
              ChildFields(Child(Child(Child(root, "m_PreloadTable"), "Array"), "data")));
    EXPECT_STREQ("string", Child(Child(Child(root, "m_Dependencies"), "Array"), "data").Type().c_str());
}

TEST_F(AssetBundleObjectTest, StreamLayoutAndExactReadBack)
{
    AssetBundle* bundle = MakeBundle({{"k", Info(1, 2, 0)}}, {0, 0, 0});
    bundle->SetName("b");
    bundle->m_MainAsset = Info(2, 1, 0);
    bundle->m_RuntimeCompatibility = 7;
    bundle->m_AssetBundleName.assign("n", kMemDefault);
    bundle->m_Dependencies.push_back(ConstantString("d", kMemDefault));
    bundle->m_IsStreamedSceneAssetBundle = true;

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*bundle, &bytes));
    const uint8_t expected[] = {
        1, 0, 0, 0, 'b', 0, 0, 0,                                    // m_Name
        3, 0, 0, 0,                                                  // preload table: three null PPtrs
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        1, 0, 0, 0, 1, 0, 0, 0, 'k', 0, 0, 0,                        // container: count, key
        1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //   AssetInfo
        2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // m_MainAsset
        7, 0, 0, 0,                                                  // m_RuntimeCompatibility
        1, 0, 0, 0, 'n', 0, 0, 0,                                    // m_AssetBundleName
        1, 0, 0, 0, 1, 0, 0, 0, 'd', 0, 0, 0,                        // m_Dependencies
        1, 0, 0, 0};                                                 // streamed flag, aligned
    EXPECT_EQ(std::vector<uint8_t>(expected, expected + sizeof(expected)), std::vector<uint8_t>(bytes.begin(), bytes.end()));

    AssetBundle* copy = ProduceObject<AssetBundle>();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    EXPECT_STREQ("b", copy->GetName());
    EXPECT_EQ(7u, copy->m_RuntimeCompatibility);
    EXPECT_STREQ("n", copy->m_AssetBundleName.c_str());
    ASSERT_EQ(1u, copy->m_Dependencies.size());
    EXPECT_STREQ("d", copy->m_Dependencies[0].c_str());
    EXPECT_TRUE(copy->m_IsStreamedSceneAssetBundle);
    EXPECT_EQ(2, copy->m_MainAsset.preloadIndex);
    EXPECT_EQ(3u, copy->m_PreloadTable.size());
    EXPECT_EQ((std::vector<std::string>{"k"}), Keys(copy->GetPathRange("K")));
}

TEST_F(AssetBundleObjectTest, FileRoundTripInBothByteOrders)
{
    for (bool bigEndian : {false, true})
    {
        sftest::TestAsset* asset = sftest::MakeAsset("hero", 5);
        AssetBundle* bundle = MakeBundle({{"textures/hero.png", Info(0, 1, asset->GetInstanceID())},
                                          {"textures/hero.png", Info(1, 0, asset->GetInstanceID())}},
                                         {asset->GetInstanceID()});
        bundle->SetName("bundle");
        bundle->m_MainAsset = Info(0, 1, asset->GetInstanceID());
        bundle->m_RuntimeCompatibility = 0x01020304;
        bundle->m_AssetBundleName.assign("level1/textures", kMemDefault);
        bundle->m_Dependencies = {ConstantString("shared", kMemDefault), ConstantString("ui", kMemDefault)};

        SerializedFileWriterOptions options;
        options.bigEndian = bigEndian;
        SerializedFileWriter writer(options);
        writer.AddObject(*bundle, 1);
        writer.AddObject(*asset, 2);
        const char* name = bigEndian ? "big.assets" : "little.assets";
        WriteFile(name, writer);

        AssetBundle* read = dynamic_cast<AssetBundle*>(
            InstanceIDToObject(PM().GetInstanceIDFromPathAndFileID(PathOf(name), 1)));
        ASSERT_NE(nullptr, read) << bigEndian;
        const int assetID = PM().GetInstanceIDFromPathAndFileID(PathOf(name), 2);
        EXPECT_EQ(0x01020304u, read->m_RuntimeCompatibility);
        EXPECT_STREQ("bundle", read->GetName());
        EXPECT_STREQ("level1/textures", read->m_AssetBundleName.c_str());
        ASSERT_EQ(2u, read->m_Dependencies.size());
        EXPECT_STREQ("ui", read->m_Dependencies[1].c_str());
        ASSERT_EQ(1u, read->m_PreloadTable.size());
        EXPECT_EQ(assetID, read->m_PreloadTable[0].GetInstanceID());
        EXPECT_EQ(2u, read->m_Container.size());
        EXPECT_EQ(assetID, read->m_MainAsset.asset.GetInstanceID());
        std::vector<int> preload;
        EXPECT_TRUE(read->GetPreloadData(assetID, preload));
        EXPECT_EQ(std::vector<int>{assetID}, preload) << "the first entry of the asset wins";
        EXPECT_EQ(2u, Keys(read->GetPathRange("hero")).size());
    }
}

TEST_F(AssetBundleObjectTest, TolerantReaderTakesVersionsOneAndTwo)
{
    // Version 2: every field but the compatibility.
    StoredBundleV2 v2;
    v2.m_Name = "old";
    v2.m_PreloadTable.push_back({0, 5});
    v2.m_Container.emplace("a/x.png", StoredAssetInfo{0, 1, {0, 5}});
    v2.m_AssetBundleName = "legacy";
    v2.m_Dependencies = {"base"};
    v2.m_IsStreamedSceneAssetBundle = true;
    // Version 1: plain references, no preload data.
    StoredBundleV1 v1;
    v1.m_Name = "older";
    v1.m_Container.emplace("b/y.png", StoredPPtr{0, 5});
    v1.m_Container.emplace("b/y.png", StoredPPtr{0, 6});
    v1.m_MainAsset = {0, 6};

    auto write = [&](auto& stored, const char* name) {
        TypeTree tree;
        serializetest::GenerateTree(stored, tree);
        SerializedFileWriter writer;
        writer.SetTypeTree(142, tree);
        writer.AddObjectData(1, 142, 142, serializetest::WriteToBytes(stored));
        sftest::TestAsset* a = sftest::MakeAsset("a", 1);
        sftest::TestAsset* b = sftest::MakeAsset("b", 2);
        writer.AddObject(*a, 5);
        writer.AddObject(*b, 6);
        WriteFile(name, writer);
        return dynamic_cast<AssetBundle*>(InstanceIDToObject(PM().GetInstanceIDFromPathAndFileID(PathOf(name), 1)));
    };

    AssetBundle* two = write(v2, "v2.assets");
    ASSERT_NE(nullptr, two);
    const int id5 = PM().GetInstanceIDFromPathAndFileID(PathOf("v2.assets"), 5);
    EXPECT_EQ(0u, two->m_RuntimeCompatibility);
    std::string error;
    EXPECT_FALSE(TestAssetBundleCompatibility(*two, "old", error));
    EXPECT_STREQ("legacy", two->m_AssetBundleName.c_str());
    EXPECT_TRUE(two->m_IsStreamedSceneAssetBundle);
    std::vector<int> preload;
    EXPECT_TRUE(two->GetPreloadData(id5, preload));
    EXPECT_EQ(std::vector<int>{id5}, preload);

    AssetBundle* one = write(v1, "v1.assets");
    ASSERT_NE(nullptr, one);
    const int id6 = PM().GetInstanceIDFromPathAndFileID(PathOf("v1.assets"), 6);
    EXPECT_EQ(0u, one->m_RuntimeCompatibility);
    EXPECT_TRUE(one->m_PreloadTable.empty());
    ASSERT_EQ(2u, one->m_Container.size());
    for (const auto& entry : one->m_Container)
    {
        EXPECT_EQ(0, entry.second.preloadIndex);
        EXPECT_EQ(0, entry.second.preloadSize);
    }
    EXPECT_EQ(id6, one->m_MainAsset.asset.GetInstanceID());
    preload.clear();
    EXPECT_TRUE(one->GetPreloadData(id6, preload));
    EXPECT_TRUE(preload.empty());
    EXPECT_EQ(2u, Keys(one->GetPathRange("y")).size());
}

TEST_F(AssetBundleObjectTest, RemappingRebuildsTheLookups)
{
    AssetBundle* bundle = MakeBundle({{"a/x.png", Info(0, 1, 100)}}, {101});
    bundle->m_MainAsset = Info(0, 1, 100);
    struct Shift : GenerateIDFunctor
    {
        int GenerateInstanceID(int id, TransferMetaFlags) override { return id == 0 ? 0 : id + 1000; }
    } shift;
    RemapPPtrTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&shift);
    bundle->VirtualRedirectTransfer(remap);
    EXPECT_EQ(1100, bundle->m_MainAsset.asset.GetInstanceID());
    EXPECT_EQ(1101, bundle->m_PreloadTable[0].GetInstanceID());
    std::vector<int> preload;
    EXPECT_FALSE(bundle->GetPreloadData(100, preload));
    EXPECT_TRUE(bundle->GetPreloadData(1100, preload));
    EXPECT_EQ(std::vector<int>{1101}, preload);
    EXPECT_EQ(1100, bundle->GetPathRange("x").first->second.asset.GetInstanceID());
}

// [SECTION] Name lookup and preload data

TEST_F(AssetBundleObjectTest, NameLookupRules)
{
    AssetBundle* bundle = MakeBundle({{"textures/hero.png", Info(0, 0, 1)},
                                      {"a/hero.png", Info(0, 0, 2)},
                                      {"b/hero.png", Info(0, 0, 3)},
                                      {"c/hero.prefab", Info(0, 0, 4)},
                                      {"ui/hero.png", Info(0, 0, 5)},
                                      {"Upper/Case.png", Info(0, 0, 6)},
                                      {"sub/sprites", Info(0, 0, 7)},
                                      {"sub/sprites", Info(0, 0, 8)}});
    struct
    {
        const char* name;
        std::vector<int> assets;
    } cases[] = {
        {"Textures\\Hero.PNG", {1}},
        {"textures/hero.png", {1}},
        {"hero.png", {2}},
        {"HERO.png", {2}},
        {"hero", {2, 3, 4, 1, 5}},
        {"ui/hero", {}},
        {"hero.jpg", {}},
        {"Upper/Case.png", {}}, // only lower-case keys can be found
        {"case.png", {}},
        {"sprites", {7, 8}},
        {"sub/sprites", {7, 8}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.assets, Assets(bundle->GetPathRange(c.name))) << c.name;
    EXPECT_EQ(8u, Keys(bundle->GetAll()).size());
    EXPECT_EQ("Upper/Case.png", bundle->GetAll().first->first) << "bytewise key order";
}

TEST_F(AssetBundleObjectTest, PreloadDataUsesTheFirstKeyAndRefusesRangesOutsideTheTable)
{
    AssetBundle* bundle = MakeBundle({{"b/second", Info(2, 1, 50)},
                                      {"a/first", Info(0, 2, 50)},
                                      {"c/empty", Info(1, 0, 51)}},
                                     {10, 11, 12});
    std::vector<int> list = {99};
    EXPECT_TRUE(bundle->GetPreloadData(50, list));
    EXPECT_EQ((std::vector<int>{99, 10, 11}), list);
    EXPECT_TRUE(bundle->GetPreloadData(51, list));
    EXPECT_EQ(3u, list.size());
    EXPECT_FALSE(bundle->GetPreloadData(52, list));
    EXPECT_EQ(3u, list.size());
    EXPECT_TRUE(m_Log.Entries().empty());

    // Negative, past the end, and an overflowing sum: each entry keeps no range; one warning.
    AssetBundle* bad = MakeBundle({{"a", Info(-1, 1, 60)},
                                   {"b", Info(2, 2, 61)},
                                   {"c", Info(1, 0x7FFFFFFF, 62)},
                                   {"d", Info(0, -3, 63)},
                                   {"e", Info(1, 2, 64)}},
                                  {10, 11, 12});
    ASSERT_EQ(1u, m_Log.Entries().size());
    EXPECT_NE(std::string::npos, m_Log.Entries()[0].message.find("preload ranges outside"));
    for (int id : {60, 61, 62, 63})
    {
        std::vector<int> out;
        EXPECT_TRUE(bad->GetPreloadData(id, out)) << id;
        EXPECT_TRUE(out.empty()) << id;
    }
    std::vector<int> out;
    EXPECT_TRUE(bad->GetPreloadData(64, out));
    EXPECT_EQ((std::vector<int>{11, 12}), out);
}
