#pragma once
// The bundle-load tests' world: the unloading tests' classes (bundles, texture- and script-classed
// assets), the download cache's world (a temporary home, a set clock, a faked free disk, a disk
// handler that can refuse a deletion), a path-name persistent manager and the loading queue on it.
//
// Fixture bundles are written with the serialized-file writer and the test-only archive writer:
// a "CAB-…" node holding a serialized file with an AssetBundle at file ID 1 (the keys below, a
// preload table, one dependency name) and its ".resS" node.

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/PreloadManager/PreloadServices.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"
#include "tests/Runtime/Misc/CachingTestSupport.h"
#include "tests/Runtime/Misc/UnloadTestSupport.h"
#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/TestArchiveWriter.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <string>
#include <vector>

namespace bundleload
{
using archivetest::Bytes;

// Keys of the fixture bundle's container.
inline const char* const kHeroTexture = "assets/textures/hero.png";
inline const char* const kHeroPrefab = "assets/prefabs/hero.prefab";
inline const char* const kOtherHero = "b/hero.png";

struct BundleRecipe
{
    std::string cab = "CAB-4f1d0c2e9a";
    bool bundleObject = true;   // the AssetBundle at file ID 1
    bool serializedNode = true; // the CAB node flagged as a serialized file
    bool foreignClassHash = false; // no type trees, and a stored class hash this build does not have
    uint32_t blockCode = 0;     // 0 raw, 1 LZMA, 2 LZ4
    bool streamed = false;      // one block compressed as a stream
    size_t resourceBytes = 20000;
    bool incompressibleResource = false;
};

// File IDs of the fixture file: 1 the bundle, 2 the hero texture, 3 the prefab (refers to the
// texture), 4 the other texture, 5 a script-hosting asset, 6 an object only the prefab's preload
// range names, 7 one no range names. Preload table [2, 3, 2, 6, 4, 5]: the texture's range is
// [2], the prefab's [3, 2, 6], the other texture's [4], the script asset's [5].
enum
{
    kBundleFileID = 1,
    kHeroTextureFileID = 2,
    kHeroPrefabFileID = 3,
    kOtherHeroFileID = 4,
    kBehaviourFileID = 5,
    kExtraFileID = 6,
    kDeepFileID = 7,
};

inline Bytes MakeBundleSerializedFile(const BundleRecipe& recipe)
{
    using namespace unloadtest;
    GcTexture* texture = ProduceObject<GcTexture>();
    texture->SetName("hero");
    GcAsset* prefab = MakeAsset("hero", false, {texture});
    GcTexture* other = ProduceObject<GcTexture>();
    other->SetName("hero");
    GcBehaviour* behaviour = ProduceObject<GcBehaviour>();
    GcAsset* extra = MakeAsset("extra", false);
    GcAsset* deep = MakeAsset("deep", false);
    AssetBundle* bundle = ProduceObject<AssetBundle>();
    for (Object* object : std::vector<Object*>{texture, prefab, texture, extra, other, behaviour})
        bundle->m_PreloadTable.push_back(PPtr<Object>(object));
    auto info = [](int index, int size, Object* asset) {
        AssetBundle::AssetInfo i;
        i.preloadIndex = index;
        i.preloadSize = size;
        i.asset = PPtr<Object>(asset);
        return i;
    };
    bundle->m_Container.emplace(kHeroTexture, info(0, 1, texture));
    bundle->m_Container.emplace(kHeroPrefab, info(1, 3, prefab));
    bundle->m_Container.emplace(kOtherHero, info(4, 1, other));
    bundle->m_Container.emplace("assets/scripts/hero.asset", info(5, 1, behaviour));
    bundle->m_AssetBundleName.assign("hero", kMemDefault);
    bundle->m_Dependencies.push_back(ConstantString("shared", kMemDefault));
    bundle->m_RuntimeCompatibility = 1;

    SerializedFileWriterOptions options;
    options.typeTrees = !recipe.foreignClassHash;
    SerializedFileWriter writer(options);
    if (recipe.bundleObject)
        writer.AddObject(*bundle, kBundleFileID);
    writer.AddObject(*texture, kHeroTextureFileID);
    writer.AddObject(*prefab, kHeroPrefabFileID);
    writer.AddObject(*other, kOtherHeroFileID);
    writer.AddObject(*behaviour, kBehaviourFileID);
    writer.AddObject(*extra, kExtraFileID);
    writer.AddObject(*deep, kDeepFileID);
    if (recipe.foreignClassHash)
    {
        const uint32_t none[4] = {0, 0, 0, 0}, foreign[4] = {0xDEADBEEF, 1, 2, 3};
        writer.SetTypeHashes(GcTexture::GetClassIDStatic(), none, foreign);
    }
    dynamic_array<uint8_t> bytes;
    EXPECT_TRUE(writer.Write(bytes));
    for (Object* object : std::vector<Object*>{bundle, texture, prefab, other, behaviour, extra, deep})
        DestroySingleObject(object);
    return Bytes(bytes.begin(), bytes.end());
}

inline std::vector<archivetest::File> BundleFiles(const BundleRecipe& recipe)
{
    return {{recipe.cab, MakeBundleSerializedFile(recipe), recipe.serializedNode ? 4u : 0u},
            {recipe.cab + ".resS",
             recipe.incompressibleResource ? archivetest::Noise(recipe.resourceBytes, 7)
                                         : archivetest::Pattern(recipe.resourceBytes, 7),
             0}};
}

inline Bytes MakeBundleArchive(const BundleRecipe& recipe)
{
    archivetest::FsSpec layout;
    layout.files = BundleFiles(recipe);
    if (recipe.streamed)
        layout.blocks = {{0, recipe.blockCode, true}};
    else if (recipe.blockCode != 0)
        layout.blocks = {{16384, recipe.blockCode}, {0, recipe.blockCode}};
    else
        layout.blocks = {{0, 0}};
    return archivetest::BuildFs(layout);
}

// zlib's CRC of the archive's uncompressed data.
inline uint32_t StreamCrc(const BundleRecipe& recipe, const std::vector<archivetest::File>& files)
{
    const Bytes stream = archivetest::Stream(files);
    return CRCDone(CRCFeed(CRCBegin(), stream.data(), stream.size()));
}

inline std::string BundleFilePath(const BundleRecipe& recipe)
{
    return "archive:/" + recipe.cab + "/" + recipe.cab;
}

class BundleLoadTest : public cachetest::CachingTest
{
protected:
    void SetUp() override
    {
        unloadtest::InitializeUnloadTestWorld();
        cachetest::CachingTest::SetUp();
        InstallPathNamePersistentManager();
        InitPathNamePersistentManager();
        SetPreloadServices(&m_PreloadServices);
        m_Dir = m_Root + "/bundles";
        ASSERT_TRUE(CreateDirectory(m_Dir.c_str()));
    }
    void TearDown() override
    {
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        StopPreloadManager();
        UnloadAllBundles();
        unloadtest::DestroyAllObjects();
        SetPreloadServices(nullptr);
        CleanupPersistentManager();
        SetPersistentManagerFactory(nullptr);
        cachetest::CachingTest::TearDown();
    }

    // Every bundle still loaded, with its objects.
    static void UnloadAllBundles()
    {
        dynamic_array<Object*> bundles;
        Object::FindObjectsOfType(AssetBundle::GetClassIDStatic(), bundles, true);
        for (Object* object : bundles)
        {
            AssetBundle* bundle = static_cast<AssetBundle*>(object);
            if (bundle->m_ArchiveStorage != nullptr)
                UnloadAssetBundle(*bundle, true);
        }
    }

    std::string WriteArchive(const std::string& name, const Bytes& bytes)
    {
        const std::string path = m_Dir + "/" + name;
        EXPECT_TRUE(archivetest::WriteFileBytes(path, bytes));
        return path;
    }

    PersistentManagerPreloadServices m_PreloadServices;
    std::string m_Dir;
};
}
