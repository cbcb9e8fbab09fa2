#include "tests/Runtime/AssetBundles/AssetBundleTestSupport.h"

#include "Runtime/Serialize/TransferUtility.h"

#include <cstring>

using namespace bundletest;

namespace
{
class ManifestTest : public BundleTest
{
protected:
    AssetBundleManifest* Make(std::initializer_list<std::pair<int, const char*>> names,
                              std::initializer_list<std::pair<int, std::vector<int>>> dependencies = {},
                              std::vector<int> variants = {})
    {
        AssetBundleManifest* manifest = ProduceObject<AssetBundleManifest>();
        for (const auto& n : names)
            manifest->AssetBundleNames.insert({n.first, ConstantString(n.second, kMemDefault)});
        for (const auto& d : dependencies)
        {
            AssetBundleManifest::AssetBundleInfo info;
            info.AssetBundleHash.value = Hash128(uint64_t(d.first) + 1, 0);
            info.AssetBundleDependencies.items = d.second;
            manifest->AssetBundleInfos.insert({d.first, info});
        }
        manifest->AssetBundlesWithVariant.items = variants;
        return manifest;
    }
    static std::vector<std::string> Dependencies(const AssetBundleManifest& m, const char* name)
    {
        std::vector<std::string> out = {"stale"};
        m.CollectAllDependencies(name, out);
        return out;
    }
};
}

TEST_F(ManifestTest, Hash128TextAndStoredForm)
{
    Hash128 counting;
    for (int i = 0; i < 16; ++i)
        counting.hashData.bytes[i] = uint8_t(i);
    EXPECT_EQ("000102030405060708090a0b0c0d0e0f", Hash128ToString(counting));
    Hash128 one;
    one.hashData.u32[0] = 1;
    EXPECT_EQ("01" + std::string(30, '0'), Hash128ToString(one));
    EXPECT_TRUE(one.IsValid());
    EXPECT_FALSE(Hash128().IsValid());

    AssetBundleManifest* manifest = Make({{0, "a"}}, {{0, {}}});
    TypeTree tree;
    GenerateTypeTree(*manifest, &tree);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("AssetBundleManifest", root.Type().c_str());
    EXPECT_EQ(1, int(root.GetNode().m_Version));
    std::vector<std::string> fields;
    for (TypeTreeIterator c = root.Children(); c; c = c.Next())
        fields.push_back(std::string(c.Name()) + ":" + c.Type().c_str());
    EXPECT_EQ((std::vector<std::string>{"m_Name:string", "AssetBundleNames:map", "AssetBundlesWithVariant:set",
                                        "AssetBundleInfos:map"}),
              fields);
    TypeTreeIterator info = FindAttributeInTypeTreeNoArrays(root, "AssetBundleInfos");
    for (const char* step : {"Array", "data", "second"})
    {
        ASSERT_TRUE(info) << step;
        TypeTreeIterator c = info.Children();
        while (c && strcmp(c.Name(), step) != 0)
            c = c.Next();
        info = c;
    }
    ASSERT_TRUE(info);
    EXPECT_STREQ("AssetBundleInfo", info.Type().c_str());
    TypeTreeIterator hash = info.Children();
    ASSERT_TRUE(hash);
    EXPECT_STREQ("Hash128", hash.Type().c_str());
    int byte = 0;
    for (TypeTreeIterator b = hash.Children(); b; b = b.Next(), ++byte)
    {
        EXPECT_EQ("bytes[" + std::to_string(byte) + "]", b.Name());
        EXPECT_STREQ("UInt8", b.Type().c_str());
    }
    EXPECT_EQ(16, byte);
    EXPECT_STREQ("set", hash.Next().Type().c_str());
}

TEST_F(ManifestTest, StreamLayoutAndReadBackInBothByteOrders)
{
    AssetBundleManifest* manifest = Make({{3, "ab"}}, {{3, {7, 1}}}, {3});
    manifest->SetName("m");
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*manifest, &bytes));
    std::vector<uint8_t> expected = {1, 0, 0, 0, 'm', 0, 0, 0,           // m_Name
                                     1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, // names
                                     1, 0, 0, 0, 3, 0, 0, 0,             // variants
                                     1, 0, 0, 0, 3, 0, 0, 0,             // infos: count, index
                                     4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // hash
                                     2, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0}; // dependencies in stored order
    EXPECT_EQ(expected, std::vector<uint8_t>(bytes.begin(), bytes.end()));

    for (bool bigEndian : {false, true})
    {
        SerializedFileWriterOptions options;
        options.bigEndian = bigEndian;
        SerializedFileWriter writer(options);
        writer.AddObject(*manifest, 1);
        const char* name = bigEndian ? "manifest-big" : "manifest-little";
        WriteFile(name, writer);
        auto* read = dynamic_cast<AssetBundleManifest*>(
            InstanceIDToObject(PM().GetInstanceIDFromPathAndFileID(PathOf(name), 1)));
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(61, read->GetHideFlags());
        EXPECT_EQ(Hash128(4, 0), read->GetAssetBundleHash("AB"));
        std::vector<std::string> variants;
        read->GetAllAssetBundlesWithVariant(variants);
        EXPECT_EQ(std::vector<std::string>{"ab"}, variants);
        ASSERT_EQ(1u, read->AssetBundleInfos.size());
        EXPECT_EQ((std::vector<int>{7, 1}), read->AssetBundleInfos.items[0].second.AssetBundleDependencies.items);
    }
}

TEST_F(ManifestTest, LookupsFoldAsciiCaseAndBackslashesOnly)
{
    AssetBundleManifest* manifest = Make({{0, "level1/textures"}, {1, "\xc3\xa9t\xc3\xa9"}, {2, "Mixed"}},
                                         {{0, {}}, {1, {}}, {2, {}}});
    struct
    {
        const char* query;
        int index;
    } cases[] = {{"level1/textures", 0}, {"Level1/Textures", 0}, {"LEVEL1\\TEXTURES", 0}, {"level1\\textures", 0},
                 {"\xc3\xa9t\xc3\xa9", 1}, {"\xc3\x89T\xc3\x89", -1}, {"Mixed", -1}, {"mixed", -1},
                 {"level1/textures ", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.index, manifest->GetAssetBundleIndex(c.query)) << c.query;
    EXPECT_EQ(Hash128(1, 0), manifest->GetAssetBundleHash("LEVEL1\\TEXTURES"));
    EXPECT_TRUE(m_Log.Entries().empty());

    EXPECT_FALSE(manifest->GetAssetBundleHash("Nope").IsValid());
    ASSERT_EQ(1u, m_Log.Entries().size());
    EXPECT_EQ("AssetBundle with name \"Nope\" doesn't exist in the AssetBundleManifest.", m_Log.Entries()[0].message);
    EXPECT_TRUE(Dependencies(*manifest, "Nope").empty());
    EXPECT_EQ(1u, m_Log.Entries().size()) << "collecting is silent";
}

TEST_F(ManifestTest, DependencyClosureEndsOnCyclesAndSortsBytewise)
{
    AssetBundleManifest* manifest =
        Make({{0, "a"}, {1, "b"}, {2, "b10"}, {3, "b2"}, {4, "c"}, {5, "lonely"}, {6, "noinfo"}},
             {{0, {1}}, {1, {0}}, {4, {3, 2, 3, 4, 0, 9}}, {5, {}}});
    EXPECT_EQ(std::vector<std::string>{"b"}, Dependencies(*manifest, "a"));
    EXPECT_EQ(std::vector<std::string>{"a"}, Dependencies(*manifest, "b"));
    EXPECT_EQ((std::vector<std::string>{"", "a", "b", "b10", "b2"}), Dependencies(*manifest, "c"))
        << "a dangling index gives an empty name";
    EXPECT_TRUE(Dependencies(*manifest, "lonely").empty());
    EXPECT_TRUE(Dependencies(*manifest, "noinfo").empty());
    std::vector<std::string> all = {"stale"};
    manifest->GetAllAssetBundles(all);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "b10", "b2", "c", "lonely", "noinfo"}), all);
}

TEST_F(ManifestTest, DanglingIndicesNeverChangeTheTables)
{
    AssetBundleManifest* manifest = Make({{0, "a"}, {1, "b"}}, {{0, {}}}, {1, 5});
    std::vector<std::string> variants;
    manifest->GetAllAssetBundlesWithVariant(variants);
    EXPECT_EQ((std::vector<std::string>{"", "b"}), variants);
    EXPECT_FALSE(manifest->GetAssetBundleHash("b").IsValid()) << "b has no info";
    std::vector<std::string> all;
    manifest->GetAllAssetBundles(all);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), all);
    EXPECT_EQ(1u, manifest->AssetBundleInfos.size());
    EXPECT_EQ(2u, manifest->AssetBundleNames.size());
}

TEST_F(ManifestTest, UnsortedOrDuplicatedStoredIndicesAreSortedOnRead)
{
    AssetBundleManifest* source = Make({{5, "e"}, {1, "a"}, {3, "c"}, {1, "dup"}}, {{3, {5}}, {1, {3}}, {3, {1}}},
                                       {5, 1, 5});
    source->SetName("shuffled");
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, &bytes));
    AssetBundleManifest* read = ProduceObject<AssetBundleManifest>();
    ASSERT_TRUE(ReadObjectFromVector(read, bytes));
    ASSERT_EQ(1u, m_Log.Entries().size());
    EXPECT_NE(std::string::npos, m_Log.Entries()[0].message.find("out of order or more than once"));
    std::vector<int> indices;
    for (const auto& n : read->AssetBundleNames)
        indices.push_back(n.first);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), indices);
    EXPECT_EQ(1, read->GetAssetBundleIndex("a")) << "the first of a duplicated index is kept";
    EXPECT_EQ(-1, read->GetAssetBundleIndex("dup"));
    EXPECT_EQ((std::vector<int>{1, 5}), read->AssetBundlesWithVariant.items);
    EXPECT_EQ(std::vector<std::string>{"e"}, Dependencies(*read, "c")) << "the first info of index 3 is kept";
    EXPECT_EQ(Hash128(4, 0), read->GetAssetBundleHash("c"));

    m_Log.Clear();
    ASSERT_TRUE(ReadObjectFromVector(read, bytes));
    AssetBundleManifest* sorted = Make({{1, "a"}}, {{1, {}}});
    ASSERT_TRUE(WriteObjectToVector(*sorted, &bytes));
    ASSERT_TRUE(ReadObjectFromVector(read, bytes));
    EXPECT_EQ(1u, m_Log.Entries().size()) << "a sorted manifest reads silently";
}
