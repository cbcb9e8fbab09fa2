#include "tests/Runtime/AssetBundles/AssetBundleTestSupport.h"

#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"
#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/TestArchiveWriter.h"

#include <atomic>
#include <thread>

#include <algorithm>
#include <map>

using namespace bundletest;

namespace
{
// One file of assets (path IDs 1 to 6 and -5) and scripts (path IDs 10 and 11), not loaded.
class PreloadClosureTest : public BundleTest
{
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        SerializedFileWriter writer;
        for (int64_t pathID : {1, 2, 3, 4, 5, 6, -5})
            writer.AddObject(*sftest::MakeAsset("asset", int(pathID)), pathID);
        for (int64_t pathID : {10, 11})
            writer.AddObject(*ProduceObject<sftest::RecScript>(), pathID);
        WriteFile("objects.assets", writer);
        SerializedFileWriter other;
        other.AddObject(*sftest::MakeAsset("other", 0), 1);
        WriteFile("other.assets", other);
        sftest::DestroyAllObjects();
        for (int64_t pathID : {1, 2, 3, 4, 5, 6, -5, 10, 11})
            m_ID[pathID] = PM().GetInstanceIDFromPathAndFileID(PathOf("objects.assets"), pathID);
        m_Other = PM().GetInstanceIDFromPathAndFileID(PathOf("other.assets"), 1);
    }
    int ID(int64_t pathID) { return m_ID.at(pathID); }
    std::vector<int> IDs(std::initializer_list<int64_t> pathIDs)
    {
        std::vector<int> out;
        for (int64_t p : pathIDs)
            out.push_back(ID(p));
        return out;
    }
    std::vector<int> Closure(AssetBundle* bundle, std::vector<int> list, bool scriptsOnly = false)
    {
        GetAssetBundleManager().CollectPreloadDataDependencies(
            bundle, bundle != nullptr ? bundle->m_Dependencies : std::vector<ConstantString>(), scriptsOnly, list);
        return list;
    }

    std::map<int64_t, int> m_ID;
    int m_Other = 0;
};

class BundleRegistryTest : public BundleTest
{
};

struct StoredScriptData
{
    static const char* GetTypeString() { return "ZamoBehaviour"; }
    template <class T>
    void Transfer(T&)
    {
    }
};
}

// [SECTION] Registry

TEST_F(BundleRegistryTest, NamesAreSortedBytewiseAndTheLastRegistrationWins)
{
    AssetBundle* b = MakeBundle({});
    AssetBundle* a = MakeBundle({});
    AssetBundle* a2 = MakeBundle({});
    AssetBundle* unnamed = MakeBundle({});
    Register(b, "b");
    Register(a, "a");
    Register(a2, "a");
    Register(unnamed, "");
    EXPECT_EQ(2u, GetAssetBundleManager().GetRegisteredNameCount());
    EXPECT_EQ(a2, GetAssetBundleManager().FindAssetBundleByName("a"));
    EXPECT_EQ(b, GetAssetBundleManager().FindAssetBundleByName("b"));
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindAssetBundleByName("A"));

    Unregister(a2);
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindAssetBundleByName("a")) << "the name goes whoever holds it";
    Unregister(a);
    EXPECT_EQ(1u, GetAssetBundleManager().GetRegisteredNameCount());
    EXPECT_TRUE(m_Log.Entries().empty());
}

TEST_F(BundleRegistryTest, ASceneKeepsItsFirstOwnerWithOneWarningPerScene)
{
    AssetBundle* first = MakeBundle({{"assets/level1.korvo", Info(0, 0, 1)}, {"assets/level2.korvo", Info(0, 0, 2)}});
    first->m_IsStreamedSceneAssetBundle = true;
    AssetBundle* later = MakeBundle({{"other/level1.korvo", Info(0, 0, 3)},
                                     {"x/level2.korvo", Info(0, 0, 4)},
                                     {"y/level3.korvo", Info(0, 0, 5)}});
    later->m_IsStreamedSceneAssetBundle = true;
    Register(first, "scenes");
    Register(later, "scenes2");
    std::vector<std::string> warnings;
    for (const auto& entry : m_Log.Entries())
        warnings.push_back(entry.message);
    EXPECT_EQ((std::vector<std::string>{"Level 'level1' is already registered with another AssetBundle",
                                        "Level 'level2' is already registered with another AssetBundle"}),
              warnings);
    EXPECT_EQ(first, GetAssetBundleManager().FindSceneAssetBundle("level1"));
    EXPECT_EQ(later, GetAssetBundleManager().FindSceneAssetBundle("level3"));
    Unregister(later);
    EXPECT_EQ(first, GetAssetBundleManager().FindSceneAssetBundle("level1"));
    EXPECT_EQ(first, GetAssetBundleManager().FindSceneAssetBundle("level2"));
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindSceneAssetBundle("level3"));
    Unregister(first);
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindSceneAssetBundle("level1"));
}

TEST_F(BundleRegistryTest, ScenePathComesFromTheFirstArchiveFile)
{
    const bool started = IsFileSystemStarted();
    if (!started)
        FileSystem::Start();
    archivetest::FsSpec layout;
    layout.files = {{"BuildPlayer-Level1.sharedAssets", archivetest::Pattern(100, 1), 4},
                    {"BuildPlayer-Level1", archivetest::Pattern(100, 2), 4}};
    layout.blocks = {{0, 0}};
    ASSERT_TRUE(archivetest::WriteFileBytes(PathOf("scene.korvo"), archivetest::BuildFs(layout)));
    ArchiveStorageReader* reader = new ArchiveStorageReader();
    ASSERT_EQ(0, reader->Initialize(PathOf("scene.korvo").c_str(), 0));

    AssetBundle* bundle = MakeBundle({{"assets/scenes/level1.korvo", Info(0, 0, 1)}});
    bundle->m_IsStreamedSceneAssetBundle = true;
    Register(bundle, "");
    EXPECT_EQ("", GetAssetBundleManager().GetAssetBundleScenePath("Level1")) << "no archive yet";
    EXPECT_EQ("", GetAssetBundleManager().GetAssetBundleScenePath("level1")) << "no archive yet";
    bundle->m_ArchiveStorage = reader;
    EXPECT_EQ("archive:/BuildPlayer-Level1/BuildPlayer-level1", GetAssetBundleManager().GetAssetBundleScenePath("level1"));
    EXPECT_EQ("", GetAssetBundleManager().GetAssetBundleScenePath("Level1")) << "scene names are exact";
    EXPECT_EQ("", GetAssetBundleManager().GetAssetBundleScenePath("level2"));
    bundle->m_ArchiveStorage = nullptr;
    Unregister(bundle);

    // A bundle whose scene is named Level1.
    AssetBundle* upper = MakeBundle({{"Level1", Info(0, 0, 1)}});
    upper->m_IsStreamedSceneAssetBundle = true;
    upper->m_ArchiveStorage = reader;
    Register(upper, "");
    EXPECT_EQ("archive:/BuildPlayer-Level1/BuildPlayer-Level1", GetAssetBundleManager().GetAssetBundleScenePath("Level1"));
    upper->m_ArchiveStorage = nullptr;
    reader->MakeStorageUnused();
    reader->Release();
    if (!started)
        FileSystem::Shutdown();
}

// [SECTION] Preload closure

TEST_F(PreloadClosureTest, WithoutDependenciesTheInputIsOnlyOrdered)
{
    AssetBundle* bundle = MakeBundle({{"a", Info(0, 2, ID(1))}}, IDs({2, 3}));
    std::vector<int> empty;
    GetAssetBundleManager().CollectPreloadDataDependencies(bundle, {}, false, empty);
    EXPECT_TRUE(empty.empty());

    SerializedObjectIdentifier objects, other;
    ASSERT_TRUE(PM().InstanceIDToSerializedObjectIdentifier(ID(1), objects));
    ASSERT_TRUE(PM().InstanceIDToSerializedObjectIdentifier(m_Other, other));
    ASSERT_LT(objects.serializedFileIndex, other.serializedFileIndex);
    const std::vector<int> input = {m_Other, ID(3), ID(11), ID(1), ID(-5), ID(10), 987654};
    // An unknown object has the all-zero identifier: file 0, local ID 0, so between -5 and 1 there.
    ASSERT_EQ(0, objects.serializedFileIndex);
    EXPECT_EQ((std::vector<int>{ID(10), ID(11), ID(-5), 987654, ID(1), ID(3), m_Other}), Closure(bundle, input));
    EXPECT_EQ((std::vector<int>{ID(10), ID(11)}), Closure(bundle, input, true));
}

TEST_F(PreloadClosureTest, FollowsDependenciesOnceAndStopsAtObjectsInMemory)
{
    // a: asset 1 needs 2, 3 and script 10; b: asset 3 needs 1, 4 and script 11. Each names the other.
    AssetBundle* a = MakeBundle({{"x", Info(0, 3, ID(1))}}, IDs({2, 3, 10}));
    AssetBundle* b = MakeBundle({{"y", Info(0, 3, ID(3))}}, IDs({1, 4, 11}));
    Register(a, "a", {"b"});
    Register(b, "b", {"a"});
    EXPECT_EQ(IDs({10, 11, 1, 2, 3, 4}), Closure(a, IDs({1})));
    EXPECT_EQ(IDs({10, 11}), Closure(a, IDs({1}), true));
    EXPECT_EQ(IDs({10, 11, 1, 2, 3, 4}), Closure(b, IDs({3})));

    // Object 3 in memory: it stays, its preload range is not followed.
    ASSERT_NE(nullptr, InstanceIDToObject(ID(3)));
    EXPECT_EQ(IDs({10, 1, 2, 3}), Closure(a, IDs({1})));
    EXPECT_TRUE(m_Log.Entries().empty());
}

TEST_F(PreloadClosureTest, ABundleThatIsNotLoadedAddsNothing)
{
    AssetBundle* a = MakeBundle({{"x", Info(0, 2, ID(1))}}, IDs({2, 3}));
    AssetBundle* b = MakeBundle({{"y", Info(0, 1, ID(3))}}, IDs({4}));
    Register(a, "a", {"missing", "b"});
    EXPECT_EQ(IDs({1, 2, 3}), Closure(a, IDs({1}))) << "b is not registered";
    Register(b, "b");
    EXPECT_EQ(IDs({1, 2, 3, 4}), Closure(a, IDs({1})));
    EXPECT_EQ(IDs({3, 4}), Closure(a, IDs({3}))) << "an object found in a dependency directly";
}

TEST_F(PreloadClosureTest, TheTwoLocksAreNeverHeldTogether)
{
    // A preload chain long enough to be walked many times while another thread holds each lock in turn.
    std::vector<int> table;
    for (int64_t p : {2, 3, 4, 5, 6})
        table.push_back(ID(p));
    AssetBundle* a = MakeBundle({{"x", Info(0, 5, ID(1))}}, table);
    Register(a, "a", {"a"});
    std::atomic<bool> stop{false};
    std::thread other([&] {
        while (!stop.load())
        {
            {
                ObjectCreationLock lock;
                GetAssetBundleManager().FindAssetBundleByName("a"); // manager lock inside the creation lock
            }
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(IDs({1, 2, 3, 4, 5, 6}), Closure(a, IDs({1})));
    stop = true;
    other.join();
}

// [SECTION] Utilities

TEST_F(BundleRegistryTest, PrefixesAndSceneNames)
{
    struct
    {
        const char* path;
        const char* prefix;
    } cases[] = {{"CAB-12ab34", "CAB-12ab34/"},
                 {"CustomAssetBundle-9", "CustomAssetBundle-9/"},
                 {"BuildPlayer-Level1.sharedAssets", "BuildPlayer-Level1/"},
                 {"BuildPlayer-Level1", "BuildPlayer-Level1/"},
                 {"level0", ""},
                 {"cab-lower", ""},
                 {"", ""}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.prefix, GetAssetBundlePrefix(c.path)) << c.path;
        EXPECT_EQ(std::string("archive:/") + c.prefix, GetAbsoluteAssetBundlePrefix(c.path)) << c.path;
    }

    AssetBundle* bundle = MakeBundle({{"a/level1.korvo", Info(0, 0, 1)},
                                      {"b/level1.korvo", Info(0, 0, 2)},
                                      {"c/menu", Info(0, 0, 3)}});
    std::vector<std::string> names;
    GetAllSceneNamesFromAssetBundle(bundle, names);
    EXPECT_TRUE(names.empty()) << "not a scene bundle";
    bundle->m_IsStreamedSceneAssetBundle = true;
    GetAllSceneNamesFromAssetBundle(bundle, names);
    EXPECT_EQ((std::vector<std::string>{"level1", "level1", "menu"}), names);
}

TEST_F(BundleRegistryTest, BundleCompatibilityText)
{
    AssetBundle* bundle = MakeBundle({});
    std::string error = "stale";
    EXPECT_TRUE(TestAssetBundleCompatibility(*bundle, "hero", error));
    EXPECT_EQ("", error);
    bundle->m_RuntimeCompatibility = 0;
    EXPECT_FALSE(TestAssetBundleCompatibility(*bundle, "hero", error));
    EXPECT_EQ("The AssetBundle 'hero' could not be loaded because it is not compatible with this newer version of "
              "the Korvo runtime. Rebuild the AssetBundle to fix this error.",
              error);
}

TEST_F(BundleRegistryTest, FileCompatibilityComparesEveryHashByte)
{
    BuildSettings* settings = ProduceObject<BuildSettings>();
    SetManagerPtrInContext(kBuildSettings, settings);
    SerializedHash128 classHash, scriptID, scriptHash;
    for (int i = 0; i < 16; ++i)
    {
        classHash.value.hashData.bytes[i] = uint8_t(0x10 + i);
        scriptID.value.hashData.bytes[i] = uint8_t(0x40 + i);
        scriptHash.value.hashData.bytes[i] = uint8_t(0x80 + i);
    }
    settings->runtimeClassHashes.insert({320, classHash});
    settings->scriptHashes.insert({scriptID, scriptHash});

    const std::string classText = "The AssetBundle 'b' could not be loaded because it contains run-time classes of "
                                  "incompatible version. Rebuild the AssetBundle to fix this error.";
    const std::string scriptText = "The AssetBundle 'b' could not be loaded because it references scripts that are "
                                   "not compatible with the currently loaded ones. Rebuild the AssetBundle to fix "
                                   "this error.";
    int fileNumber = 0;
    // -1: all hashes as built; else the byte of the class (0..15) or script (16..31) hash changed.
    auto check = [&](bool typeTrees, int changedByte) {
        SerializedFileWriterOptions options;
        options.typeTrees = typeTrees;
        SerializedFileWriter writer(options);
        Hash128 cls = classHash.value, script = scriptHash.value;
        if (changedByte >= 0 && changedByte < 16)
            cls.hashData.bytes[changedByte] ^= 0x01;
        if (changedByte >= 16)
            script.hashData.bytes[changedByte - 16] ^= 0x80;
        writer.SetTypeHashes(320, Hash128().hashData.u32, cls.hashData.u32);
        writer.SetTypeHashes(-1, scriptID.value.hashData.u32, script.hashData.u32);
        writer.AddObject(*sftest::MakeAsset("a", 1), 1);
        StoredScriptData scriptData;
        TypeTree scriptTree;
        serializetest::GenerateTree(scriptData, scriptTree);
        writer.SetTypeTree(-1, scriptTree);
        dynamic_array<uint8_t> ignored;
        writer.AddObjectData(2, 114, -1, ignored);
        const std::string name = "compat" + std::to_string(fileNumber++) + ".assets";
        const std::string path = PathOf(name.c_str());
        WriteFile(name.c_str(), writer);
        EXPECT_TRUE(PM().LoadFileStream(path, path, 0));
        std::string error;
        PM().Lock();
        const bool ok = TestAssetBundleCompatibility(path, "b", error);
        PM().Unlock();
        UnloadAssetBundleFileStreams({path});
        EXPECT_FALSE(PM().IsStreamLoaded(path));
        return std::make_pair(ok, error);
    };
    EXPECT_EQ(std::make_pair(true, std::string()), check(false, -1));
    for (int byte = 0; byte < 32; ++byte)
    {
        EXPECT_EQ(std::make_pair(true, std::string()), check(true, byte)) << "type trees pass " << byte;
        EXPECT_EQ(std::make_pair(false, byte < 16 ? classText : scriptText), check(false, byte)) << byte;
    }
    SetManagerPtrInContext(kBuildSettings, nullptr);
}

TEST_F(PreloadClosureTest, NamedLoadsLoadTheEntrysScriptsFirst)
{
    AssetBundle* a = MakeBundle({{"x", Info(0, 3, ID(1))}}, IDs({2, 10, 3}));
    Register(a, "a", {"a"});
    // Without a script type nothing matches, but the scripts of the entry were loaded before its
    // asset was resolved, and the rest of its preload range was not.
    EXPECT_EQ(nullptr, LoadNamedObjectFromAssetBundle(*a, "x", nullptr));
    EXPECT_NE(nullptr, Object::IDToPointer(ID(10)));
    EXPECT_NE(nullptr, Object::IDToPointer(ID(1)));
    EXPECT_EQ(nullptr, Object::IDToPointer(ID(2)));
    EXPECT_EQ(nullptr, Object::IDToPointer(ID(3)));
    std::vector<Object*> all;
    LoadAssetWithSubAssetFromAssetBundle(*a, "", nullptr, all);
    EXPECT_TRUE(all.empty());

    ForcePreload(*a, a->m_Container.begin()->second, false);
    EXPECT_NE(nullptr, Object::IDToPointer(ID(2)));
    EXPECT_NE(nullptr, Object::IDToPointer(ID(3)));
}
