// The bundle load operation over archives written on disk: opening the storage with its CRC pass,
// every result code and message, the refusals that leave nothing loaded or mounted, and the
// bundle made, registered and published.

#include "tests/Runtime/AssetBundles/BundleLoadTestSupport.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include <zlib.h>

using namespace bundleload;

namespace
{
typedef AssetBundleLoadFromAsyncOperation Op;

int CountErrors(const LogCapture& log)
{
    int count = 0;
    for (const auto& entry : log.Entries())
        count += entry.type == LogType_Error ? 1 : 0;
    return count;
}

bool AnyLoaded(const BundleRecipe& recipe)
{
    PersistentManager& pm = *GetSerializedFilePersistentManager();
    return pm.IsStreamLoaded(BundleFilePath(recipe)) || IsFileCreated(BundleFilePath(recipe).c_str());
}

class BundleLoadOperationTest : public BundleLoadTest
{
protected:
    // A new operation over the archive; the caller integrates it.
    Op* Open(const BundleRecipe& recipe, const std::string& name, uint32_t crc = 0, int* storage = nullptr)
    {
        const std::string path = WriteArchive(name, MakeBundleArchive(recipe));
        Op* op = new Op(path);
        op->SetExpectedCrc(crc);
        const int result = op->InitializeAssetBundleStorage(path, 0);
        if (storage)
            *storage = result;
        return op;
    }
    // Integrates at once (the creator's reference stays for the checks); answers the bundle or null.
    static AssetBundle* Integrate(Op* op)
    {
        op->IntegrateImmediately();
        return static_cast<AssetBundle*>(Object::IDToPointer(op->GetAssetBundleInstanceID()));
    }
};
}

// [SECTION] Opening the storage

TEST_F(BundleLoadOperationTest, StorageIsReadyNeedsConversionOrFails)
{
    BundleRecipe raw, lz4, lzmaStream;
    lz4.blockCode = 2;
    lzmaStream.blockCode = 1;
    lzmaStream.streamed = true;
    const struct
    {
        const char* name;
        Bytes bytes;
        int expected;
    } kCases[] = {
        {"raw", MakeBundleArchive(raw), 0},
        {"lz4", MakeBundleArchive(lz4), 0},
        {"stream", MakeBundleArchive(lzmaStream), 1},
        {"garbage", Bytes(300, 0x5A), -1},
        {"empty", Bytes(), -1},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = WriteArchive(c.name, c.bytes);
        Op* op = new Op(path);
        EXPECT_EQ(op->InitializeAssetBundleStorage(path, 0), c.expected);
        EXPECT_EQ(op->GetStorage() != nullptr, c.expected == 0);
        EXPECT_EQ(op->GetResult(), 0);
        op->Release(); // the own reference; never integrated
        op->Release();
    }
    Op* missing = new Op("nowhere");
    EXPECT_EQ(missing->InitializeAssetBundleStorage(m_Dir + "/nowhere", 0), -1);
    missing->Release();
    missing->Release();
}

TEST_F(BundleLoadOperationTest, CrcOverTheUncompressedDataEqualsZlibsAndZeroSkipsThePass)
{
    BundleRecipe recipe;
    recipe.blockCode = 2; // LZ4 chunks: the pass decodes them
    const std::vector<archivetest::File> files = BundleFiles(recipe);
    const Bytes stream = archivetest::Stream(files);
    const uint32_t zlibCrc = uint32_t(crc32(0L, stream.data(), uInt(stream.size())));
    ASSERT_EQ(StreamCrc(recipe, files), zlibCrc);

    archivetest::FsSpec layout;
    layout.files = files;
    layout.blocks = {{16384, 2}, {0, 2}};
    const std::string path = WriteArchive("crc", archivetest::BuildFs(layout));
    const struct
    {
        uint32_t expected;
        int storage;
        int result;
        bool decoded;
    } kCases[] = {
        {0, 0, 0, false},
        {zlibCrc, 0, 0, true},
        {zlibCrc ^ 1, -1, Op::kInvalidCrc, true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.expected);
        Op* op = new Op(path);
        op->SetExpectedCrc(c.expected);
        EXPECT_EQ(op->InitializeAssetBundleStorage(path, 0), c.storage);
        EXPECT_EQ(op->GetResult(), c.result);
        if (c.storage == 0)
        {
            EXPECT_EQ(op->GetStorage()->GetDecodeCount() > 0, c.decoded) << "a CRC of 0 reads nothing";
        }
        if (c.result == Op::kInvalidCrc)
        {
            char expected[256];
            snprintf(expected, sizeof expected,
                     "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                     zlibCrc ^ 1, zlibCrc, path.c_str());
            EXPECT_EQ(op->GetResultStr(), expected);
        }
        op->Release();
        op->Release();
    }
}

// [SECTION] Results

TEST_F(BundleLoadOperationTest, EveryCodeHasItsTextAndTheFirstFailureStays)
{
    Op* op = new Op("http://host/hero.bundle");
    const char* const kTexts[] = {
        "",
        "Cancelled loading AssetBundle 'http://host/hero.bundle'.",
        "AssetBundle 'http://host/hero.bundle' has invalid crc!",
        "Failed to initialize cache for the AssetBundle 'http://host/hero.bundle'.",
        "The 'http://host/hero.bundle' file is not a valid AssetBundle.",
        "The AssetBundle 'http://host/hero.bundle' can't be loaded because it doesn't have serialized data.",
        "The AssetBundle 'http://host/hero.bundle' can't be loaded because it was not built with the right version "
        "or build target.",
        "The AssetBundle 'http://host/hero.bundle' can't be loaded because another AssetBundle with the same files is "
        "already loaded.",
        "Failed to read data for the AssetBundle 'http://host/hero.bundle'.",
        "Failed to decompress data for the AssetBundle 'http://host/hero.bundle'.",
    };
    for (int code = 0; code < 10; ++code)
        EXPECT_EQ(op->GetResultStr(code), kTexts[code]) << code;
    EXPECT_EQ(op->GetResultStr(10),
              "The AssetBundle 'http://host/hero.bundle' can't be loaded because of internal error.");

    op->SetResult(Op::kLoadSucceeded);
    EXPECT_EQ(op->GetResult(), 0);
    op->SetResult(Op::kNotAnAssetBundle);
    op->SetResult(Op::kInvalidCrc, "another");
    EXPECT_EQ(op->GetResult(), Op::kNotAnAssetBundle);
    EXPECT_EQ(op->GetResultStr(), kTexts[Op::kNotAnAssetBundle]);
    {
        LogCapture log;
        op->IntegrateImmediately();
        EXPECT_EQ(CountErrors(log), 1);
        EXPECT_EQ(log.Entries().back().message.find(kTexts[Op::kNotAnAssetBundle]), 0u);
    }
    EXPECT_TRUE(op->IsDone());
    op->Release();

    // A cancellation is recorded but not logged.
    Op* cancelled = new Op("x");
    cancelled->SetResult(Op::kLoadCancelled);
    LogCapture log;
    cancelled->IntegrateImmediately();
    EXPECT_EQ(CountErrors(log), 0);
    cancelled->Release();
}

// [SECTION] Making the bundle

TEST_F(BundleLoadOperationTest, ALoadedBundleIsMountedRegisteredAndPublished)
{
    BundleRecipe recipe;
    int storage = -2;
    Op* op = Open(recipe, "hero.bundle", StreamCrc(recipe, BundleFiles(recipe)), &storage);
    ASSERT_EQ(storage, 0);
    LogCapture log;
    AssetBundle* bundle = Integrate(op);
    ASSERT_NE(bundle, nullptr) << op->GetResultStr();
    EXPECT_EQ(op->GetResult(), 0);
    EXPECT_EQ(CountErrors(log), 0);
    EXPECT_EQ(op->GetStorage(), nullptr) << "the bundle took the archive";
    EXPECT_NE(bundle->m_ArchiveStorage, nullptr);
    EXPECT_EQ(bundle->m_ArchiveStorage->GetNodePrefix(), recipe.cab + "/");
    EXPECT_EQ(GetAssetBundleManager().FindAssetBundleByName("hero"), bundle);
    EXPECT_EQ(bundle->m_Container.size(), 4u);
    EXPECT_EQ(bundle->m_Container.count(kHeroPrefab), 1u);
    EXPECT_TRUE(GetSerializedFilePersistentManager()->IsStreamLoaded(BundleFilePath(recipe)));
    EXPECT_TRUE(IsFileCreated((BundleFilePath(recipe) + ".resS").c_str()));
    EXPECT_EQ(GetSerializedFilePersistentManager()->GetInstanceIDFromPathAndFileID(BundleFilePath(recipe), kBundleFileID),
              bundle->GetInstanceID());
    op->Release();
}

TEST_F(BundleLoadOperationTest, ABundleDestroyedWhileLoadedUnmountsAndReleasesItsArchive)
{
    // As at the engine's shut-down, which deletes every object without unloading bundles first.
    BundleRecipe recipe;
    Op* op = Open(recipe, "shutdown.bundle");
    AssetBundle* bundle = Integrate(op);
    ASSERT_NE(bundle, nullptr) << op->GetResultStr();
    op->Release();
    ArchiveStorageReader* archive = bundle->m_ArchiveStorage;
    ASSERT_NE(archive, nullptr);
    archive->AddRef();
    const int held = archive->GetRefCount();
    ASSERT_TRUE(GetAssetBundleFileSystem().IsMountedInGlobalFileSystem());
    UnloadObject(bundle);
    EXPECT_EQ(archive->GetRefCount(), held - 1) << "the bundle's reference went with it";
    EXPECT_FALSE(GetAssetBundleFileSystem().IsMountedInGlobalFileSystem());
    archive->Release();
}

TEST_F(BundleLoadOperationTest, RefusalsRecordTheirCodeLogOneLineAndLeaveNothingLoaded)
{
    BundleRecipe noNode, noBundle, foreign;
    noNode.serializedNode = false;
    noBundle.bundleObject = false;
    foreign.foreignClassHash = true;
    const struct
    {
        const char* name;
        BundleRecipe recipe;
        bool checks;
        int result;
        const char* text;
    } kCases[] = {
        {"no serialized file", noNode, true, Op::kNoSerializedData, "doesn't have serialized data"},
        {"no bundle object", noBundle, true, Op::kIncompatible, "is not compatible with this newer version"},
        {"foreign class hash", foreign, true, Op::kIncompatible, "contains run-time classes of incompatible version"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Op* op = Open(c.recipe, c.name);
        if (!c.checks)
            op->DisableCompatibilityChecks();
        LogCapture log;
        EXPECT_EQ(Integrate(op), nullptr);
        EXPECT_EQ(op->GetResult(), c.result);
        EXPECT_NE(op->GetResultStr().find(c.text), std::string::npos) << op->GetResultStr();
        EXPECT_EQ(CountErrors(log), 1);
        EXPECT_EQ(op->GetAssetBundleInstanceID(), 0);
        EXPECT_FALSE(AnyLoaded(c.recipe)) << "nothing stays loaded or mounted";
        EXPECT_FALSE(GetAssetBundleFileSystem().IsMountedInGlobalFileSystem());
        EXPECT_EQ(GetAssetBundleManager().FindAssetBundleByName("hero"), nullptr);
        op->Release();
    }

    // Without the checks a file without a bundle object loads as an empty bundle.
    Op* op = Open(noBundle, "unchecked");
    op->DisableCompatibilityChecks();
    AssetBundle* empty = Integrate(op);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->m_Container.empty());
    EXPECT_EQ(empty->m_RuntimeCompatibility, 0u);
    op->Release();
}

TEST_F(BundleLoadOperationTest, TheSameFilesWhileTheFirstIsLoadedAreRefusedAndTheFirstStaysIntact)
{
    BundleRecipe recipe;
    Op* first = Open(recipe, "first.bundle");
    AssetBundle* bundle = Integrate(first);
    ASSERT_NE(bundle, nullptr);
    first->Release();

    recipe.resourceBytes = 999; // another archive, the same file names
    Op* second = Open(recipe, "second.bundle");
    LogCapture log;
    EXPECT_EQ(Integrate(second), nullptr);
    EXPECT_EQ(second->GetResult(), Op::kSameFilesAlreadyLoaded);
    EXPECT_EQ(CountErrors(log), 1);
    second->Release();

    EXPECT_EQ(GetAssetBundleManager().FindAssetBundleByName("hero"), bundle);
    EXPECT_TRUE(GetSerializedFilePersistentManager()->IsStreamLoaded(BundleFilePath(recipe)));
    EXPECT_EQ(GetFileLength((BundleFilePath(recipe) + ".resS").c_str()), 20000u) << "still the first archive's";
    Object* texture = InstanceIDToObject(
        GetSerializedFilePersistentManager()->GetInstanceIDFromPathAndFileID(BundleFilePath(recipe), kHeroTextureFileID));
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "hero");
}

TEST_F(BundleLoadOperationTest, ThroughTheLoadingQueueTheBundleArrivesAtIntegration)
{
    BundleRecipe recipe;
    Op* op = Open(recipe, "queued.bundle");
    op->IntegrateWithPreloadManager();
    EXPECT_FALSE(op->IsDone());
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->GetProgress(), 1.0f);
    EXPECT_NE(Object::IDToPointer(op->GetAssetBundleInstanceID()), nullptr);
    op->Release();
}
