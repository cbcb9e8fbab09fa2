// Streamed bundle loads (converted while they arrive, into memory or into the download cache) and
// cached loads (opened from the cache folder on a background worker), on the real converter,
// cache, background workers and loading queue.

#include "tests/Runtime/AssetBundles/BundleLoadTestSupport.h"

#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include <chrono>
#include <pthread.h>

#include <set>
#include <thread>

using namespace bundleload;
using ArchiveStorageHeader::StorageBlock;

namespace
{
typedef AssetBundleLoadFromStreamAsyncOperation StreamOp;
typedef AssetBundleLoadFromCacheAsyncOperation CacheOp;
typedef AssetBundleLoadFromAsyncOperation Op;

const char* const kUrl = "https://content.example/bundles/hero.bundle?v=3";
const Hash128 kVersion(0x1122334455667788ull, 0x99AABBCCDDEEFF00ull);

int CountLogged(const LogCapture& log, int type)
{
    int count = 0;
    for (const auto& entry : log.Entries())
        count += entry.type == type ? 1 : 0;
    return count;
}

bool Logged(const LogCapture& log, const std::string& text)
{
    for (const auto& entry : log.Entries())
        if (entry.message.find(text) != std::string::npos)
            return true;
    return false;
}

// The cache's disk, which also records the threads that read entry info files.
class RecordingDisk : public cachetest::CacheDisk
{
public:
    using cachetest::CacheDisk::CacheDisk;
    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override
    {
        const std::string path = entry.path;
        if (path.size() > 7 && path.compare(path.size() - 7, 7, "/__info") == 0)
        {
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            std::lock_guard<std::mutex> lock(m_Lock);
            infoReaders.insert(name);
        }
        return cachetest::CacheDisk::Open(entry, permission, behavior);
    }
    void ClearInfoReaders()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        infoReaders.clear();
    }
    std::set<std::string> InfoReaders()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return infoReaders;
    }

private:
    std::mutex m_Lock;
    std::set<std::string> infoReaders;
};

class BundleStreamTest : public BundleLoadTest
{
protected:
    void SetUp() override
    {
        BundleLoadTest::SetUp();
        GetFileSystem().UnmountHandler(m_Disk.get());
        m_Recording = new RecordingDisk(m_Root);
        m_Disk.reset(m_Recording);
        GetFileSystem().MountHandler(m_Disk.get());
        // The cache reads its index on a thread of its own; a test that counts the entries' readers
        // starts once it is done.
        CachingManager& caching = GetCachingManager();
        for (int i = 0; i < 10000 && !caching.GetIsReady(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(caching.GetIsReady()) << "the cache's index was read";
        GetBackgroundJobQueue().Initialize();
    }
    void TearDown() override
    {
        GetBackgroundJobQueue().Shutdown();
        BundleLoadTest::TearDown();
    }

    std::string EntryName() const { return Cache::URLToPath(kUrl, kVersion); }
    std::string EntryFolder() const { return SharedFolder() + "/" + EntryName(); }

    // Feeds the archive in slices of `piece` bytes and finalises; answers FinalizeStream.
    static bool Feed(StreamOp& op, const Bytes& archive, size_t piece)
    {
        for (size_t at = 0; at < archive.size(); at += piece)
            if (!op.FeedStream(archive.data() + at, std::min(piece, archive.size() - at)))
                return false;
        return op.FinalizeStream();
    }
    // A streamed load to its end: the bundle, or null.
    AssetBundle* StreamLoad(const Bytes& archive, size_t piece, bool threaded, bool cached, uint32_t crc = 0,
                            StreamOp** keep = nullptr)
    {
        StreamOp* op = new StreamOp(kUrl);
        op->SetThreadedConversion(threaded);
        if (cached)
            op->SetCacheName(EntryName());
        op->SetExpectedCrc(crc);
        Feed(*op, archive, piece);
        op->IntegrateImmediately(); // gives back the operation's own reference
        AssetBundle* bundle = static_cast<AssetBundle*>(Object::IDToPointer(op->GetAssetBundleInstanceID()));
        if (keep)
            *keep = op;
        else
            op->Release();
        return bundle;
    }
    // A cached load run to its end through the background worker and the loading queue.
    CacheOp* CachedLoad(uint32_t crc = 0)
    {
        CacheOp* op = new CacheOp(kUrl);
        op->SetUrl(kUrl);
        op->SetHash(kVersion);
        op->SetExpectedCrc(crc);
        op->Execute();
        for (int i = 0; i < 5000 && !op->IsDone(); ++i)
        {
            GetPreloadManager().UpdatePreloadingSingleStep(kUpdatePreloadingNormal, 100);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(op->IsDone());
        return op;
    }
    static std::vector<std::string> Keys(const AssetBundle& bundle)
    {
        std::vector<std::string> keys;
        for (const auto& entry : bundle.m_Container)
            keys.push_back(entry.first);
        return keys;
    }
    static std::vector<StorageBlock> BlocksOf(const std::string& path)
    {
        ArchiveStorageReader* reader = new ArchiveStorageReader();
        std::vector<StorageBlock> blocks;
        if (reader->Initialize(path.c_str(), 0) == 0)
            blocks = reader->GetBlocksInfo().blocks;
        reader->MakeStorageUnused();
        reader->Release();
        return blocks;
    }
    bool TempIsEmpty() const
    {
        std::set<std::string> items;
        GetFolderContentsAtPath((CacheRoot() + "/Temp").c_str(), kEnumerateAll, items);
        return items.empty();
    }

    RecordingDisk* m_Recording = nullptr;
};

BundleRecipe LzmaRecipe(size_t resourceBytes = 20000)
{
    BundleRecipe recipe;
    recipe.blockCode = 1;
    recipe.streamed = true;
    recipe.resourceBytes = resourceBytes;
    return recipe;
}
}

// [SECTION] Streamed into memory

TEST_F(BundleStreamTest, SlicesOrOnePieceThreadedOrNotGiveTheSameBundleInMemoryOnly)
{
    const BundleRecipe recipe = LzmaRecipe();
    const Bytes archive = MakeBundleArchive(recipe);
    std::vector<std::string> first;
    const struct
    {
        size_t piece;
        bool threaded;
    } kCases[] = {{archive.size(), false}, {1, false}, {archive.size(), true}, {1, true}, {4099, true}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.piece << (c.threaded ? " threaded" : ""));
        StreamOp* op = nullptr;
        AssetBundle* bundle = StreamLoad(archive, c.piece, c.threaded, false, 0, &op);
        ASSERT_NE(bundle, nullptr) << op->GetResultStr();
        const std::string folder = bundle->m_StorageFolder;
        EXPECT_EQ(folder.rfind("mem:/" + recipe.cab, 0), 0u) << folder;
        EXPECT_EQ(folder.size(), std::string("mem:/").size() + recipe.cab.size() + 32) << "a GUID's text follows";
        EXPECT_FALSE(bundle->m_StorageFolderIsCached);
        EXPECT_TRUE(IsFileCreated((folder + "/__data").c_str()));
        EXPECT_FLOAT_EQ(op->GetProgress(), 1.0f);
        if (first.empty())
            first = Keys(*bundle);
        EXPECT_EQ(Keys(*bundle), first);
        Object* texture = InstanceIDToObject(GetSerializedFilePersistentManager()->GetInstanceIDFromPathAndFileID(
            BundleFilePath(recipe), kHeroTextureFileID));
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), "hero");
        UnloadAssetBundle(*bundle, true);
        EXPECT_FALSE(IsDirectoryCreated(folder.c_str())) << "the memory folder goes with the bundle";
        op->Release();
    }
    EXPECT_FALSE(DiskExists(CacheRoot() + "/Shared/" + EntryName()));
    EXPECT_TRUE(TempIsEmpty()) << "nothing was written to disk";
}

TEST_F(BundleStreamTest, FeedingNothingOnlyMakesTheConverterAndAFailureEndsEveryLaterCall)
{
    StreamOp* op = new StreamOp(kUrl);
    EXPECT_EQ(op->GetExpectedStreamSize(), 0u);
    EXPECT_TRUE(op->FeedStream(nullptr, 0));
    EXPECT_TRUE(op->FeedStream("x", 0));
    EXPECT_EQ(op->GetResult(), 0);
    EXPECT_FLOAT_EQ(op->GetProgress(), 0.0f);
    const Bytes archive = MakeBundleArchive(LzmaRecipe());
    ASSERT_TRUE(op->FeedStream(archive.data(), archive.size() / 2));
    EXPECT_EQ(op->GetExpectedStreamSize(), archive.size()) << "the header's size";
    op->Release();
    op->Release();

    LogCapture log;
    StreamOp* bad = new StreamOp(kUrl);
    const Bytes garbage(4096, 0xC3);
    EXPECT_FALSE(bad->FeedStream(garbage.data(), garbage.size()));
    EXPECT_EQ(bad->GetResult(), StreamOp::kDecompressionFailed);
    const std::string message = bad->GetResultStr();
    EXPECT_FALSE(bad->FeedStream(archive.data(), archive.size()));
    EXPECT_FALSE(bad->FinalizeStream());
    EXPECT_EQ(bad->GetResultStr(), message) << "no new message";
    bad->IntegrateImmediately();
    EXPECT_TRUE(Logged(log, message));
    EXPECT_EQ(bad->GetAssetBundleInstanceID(), 0);
    bad->Release();
}

TEST_F(BundleStreamTest, AnArchiveWithoutSerializedFilesIsNotABundle)
{
    BundleRecipe recipe = LzmaRecipe();
    recipe.serializedNode = false;
    for (bool threaded : {false, true})
    {
        StreamOp* op = nullptr;
        EXPECT_EQ(StreamLoad(MakeBundleArchive(recipe), 1000, threaded, false, 0, &op), nullptr);
        EXPECT_EQ(op->GetResult(), StreamOp::kNotAnAssetBundle);
        EXPECT_FALSE(GetAssetBundleFileSystem().IsMountedInGlobalFileSystem());
        op->Release();
    }
}

// The memory folder is named after the first node: a node name cannot choose another folder.
TEST_F(BundleStreamTest, ANodeNameWithSeparatorsStaysOneFolderUnderMemory)
{
    BundleRecipe recipe = LzmaRecipe();
    recipe.cab = "../../escape/CAB-x";
    StreamOp* op = new StreamOp(kUrl);
    const Bytes archive = MakeBundleArchive(recipe);
    op->FeedStream(archive.data(), archive.size());
    op->FinalizeStream();
    const std::string folder = op->GetStorageFolder();
    ASSERT_EQ(folder.rfind("mem:/", 0), 0u) << folder;
    EXPECT_EQ(folder.find('/', 5), std::string::npos) << folder;
    EXPECT_EQ(folder.find(".."), 5u) << "the name kept, its separators replaced";
    op->Release();
    op->Release();
}

// [SECTION] Streamed into the cache

TEST_F(BundleStreamTest, ACachedDownloadLandsInItsEntryFolderCompressedAsTheCacheWants)
{
    const BundleRecipe recipe = LzmaRecipe(300000);
    const Bytes archive = MakeBundleArchive(recipe);
    for (bool compress : {true, false})
    {
        SCOPED_TRACE(compress);
        GetCachingManager().m_CompressCachedBundles = compress;
        AssetBundle* bundle = StreamLoad(archive, 50000, true, true);
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(bundle->m_StorageFolder, EntryFolder());
        EXPECT_TRUE(bundle->m_StorageFolderIsCached);
        EXPECT_TRUE(DiskExists(EntryFolder() + "/__data"));
        EXPECT_TRUE(DiskExists(EntryFolder() + "/__info"));
        EXPECT_FALSE(DiskExists(EntryFolder() + "/__lock"));
        std::vector<std::string> files;
        EXPECT_TRUE(CachingManager::ReadInfoFile(EntryFolder(), nullptr, &files));
        EXPECT_EQ(files, std::vector<std::string>{"__data"});
        EXPECT_FALSE(GetCachingManager().GetCurrentCache().CleanCache()) << "a loaded bundle protects its cache";

        const std::vector<StorageBlock> blocks = BlocksOf(EntryFolder() + "/__data");
        ASSERT_FALSE(blocks.empty());
        if (compress)
        {
            EXPECT_GT(blocks.size(), 2u);
            for (size_t i = 0; i < blocks.size(); ++i)
            {
                EXPECT_EQ(blocks[i].flags & ArchiveStorageHeader::kBlockCompressionMask, 2) << i;
                if (i + 1 < blocks.size())
                {
                    EXPECT_EQ(blocks[i].uncompressedSize, 131072u) << i;
                }
            }
        }
        else
            for (const StorageBlock& block : blocks)
                EXPECT_EQ(block.flags & ArchiveStorageHeader::kBlockCompressionMask, 0);
        UnloadAssetBundle(*bundle, true);
        EXPECT_TRUE(DiskExists(EntryFolder() + "/__data")) << "a cached folder stays";
    }
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(BundleStreamTest, TheCrcIsComparedOnceOnTheConvertersReport)
{
    const BundleRecipe recipe = LzmaRecipe();
    const Bytes archive = MakeBundleArchive(recipe);
    const uint32_t crc = StreamCrc(recipe, BundleFiles(recipe));
    {
        StreamOp* op = new StreamOp(kUrl);
        op->SetCacheName(EntryName());
        op->SetExpectedCrc(crc);
        ASSERT_TRUE(Feed(*op, archive, archive.size()));
        EXPECT_EQ(op->GetExpectedCrc(), 0u) << "compared: the storage is not checked again";
        op->IntegrateImmediately();
        ASSERT_NE(Object::IDToPointer(op->GetAssetBundleInstanceID()), nullptr);
        UnloadAssetBundle(*static_cast<AssetBundle*>(Object::IDToPointer(op->GetAssetBundleInstanceID())), true);
        op->Release();
    }
    LogCapture log;
    StreamOp* op = new StreamOp(kUrl);
    op->SetCacheName(EntryName());
    op->SetExpectedCrc(crc + 1);
    EXPECT_FALSE(Feed(*op, archive, 777));
    EXPECT_EQ(op->GetResult(), StreamOp::kInvalidCrc);
    char expected[512];
    snprintf(expected, sizeof expected,
             "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'", crc + 1, crc, kUrl);
    EXPECT_EQ(op->GetResultStr(), expected);
    EXPECT_FALSE(op->FeedStream(archive.data(), 10));
    EXPECT_FALSE(op->FinalizeStream());
    EXPECT_EQ(op->GetResultStr(), expected);
    op->IntegrateImmediately();
    EXPECT_EQ(CountLogged(log, LogType_Error), 1);
    EXPECT_EQ(op->GetAssetBundleInstanceID(), 0);
    op->Release();
}

TEST_F(BundleStreamTest, AnOldEntryIsReplacedUnlessItCannotBeDeletedOrTheCacheIsFull)
{
    const BundleRecipe recipe = LzmaRecipe();
    const Bytes archive = MakeBundleArchive(recipe);
    const std::string old = MakeEntry(EntryName(), Stamp(0), 5);
    WriteDisk(old + "/stale", "stale");

    AssetBundle* bundle = StreamLoad(archive, 4096, false, true);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->m_StorageFolder, EntryFolder());
    EXPECT_FALSE(DiskExists(EntryFolder() + "/stale")) << "the earlier version's folder was replaced";
    UnloadAssetBundle(*bundle, true);

    const struct
    {
        const char* name;
        const char* warning;
        bool refuseDelete;
        bool fullDisk;
    } kCases[] = {
        {"undeletable", "Couldn't remove existing cached file '", true, false},
        {"full", "Not enough space in cache to write file.", false, true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        if (c.refuseDelete)
            m_Disk->RefuseDelete(EntryFolder());
        cachetest::s_DiskKnown = c.fullDisk;
        cachetest::s_DiskFree = 10;
        LogCapture log;
        StreamOp* op = nullptr;
        bundle = StreamLoad(archive, 4096, true, true, 0, &op);
        ASSERT_NE(bundle, nullptr) << op->GetResultStr();
        EXPECT_TRUE(Logged(log, c.warning));
        EXPECT_EQ(CountLogged(log, LogType_Error), 0);
        EXPECT_EQ(bundle->m_StorageFolder.rfind("mem:/", 0), 0u) << "loaded from memory instead";
        EXPECT_TRUE(op->GetCacheName().empty());
        UnloadAssetBundle(*bundle, true);
        op->Release();
        m_Disk->RefuseDelete("");
        cachetest::s_DiskKnown = false;
    }
}

// [SECTION] Loading from the cache

TEST_F(BundleStreamTest, ACachedEntryOpensOnABackgroundWorkerAndIsMarkedUsed)
{
    const BundleRecipe recipe = LzmaRecipe();
    AssetBundle* downloaded = StreamLoad(MakeBundleArchive(recipe), 8192, true, true);
    ASSERT_NE(downloaded, nullptr);
    UnloadAssetBundle(*downloaded, true);

    cachetest::s_Now = cachetest::s_Now + 5000;
    m_Recording->ClearInfoReaders();
    CacheOp* op = CachedLoad();
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::IDToPointer(op->GetAssetBundleInstanceID()));
    ASSERT_NE(bundle, nullptr) << op->GetResultStr();
    EXPECT_EQ(bundle->m_StorageFolder, EntryFolder());
    // The system keeps 15 characters of a thread's name.
    EXPECT_EQ(m_Recording->InfoReaders(), std::set<std::string>{std::string("BackgroundWorker").substr(0, 15)})
        << "the entry was read on a background worker only";
    int32_t stamp = 0;
    ASSERT_TRUE(CachingManager::ReadInfoFile(EntryFolder(), &stamp, nullptr));
    EXPECT_EQ(stamp, int32_t(cachetest::s_Now.load())) << "the time stamp was rewritten";
    EXPECT_FALSE(GetCachingManager().GetCurrentCache().CleanCache()) << "marked loaded";
    op->Release();
    UnloadAssetBundle(*bundle, true);
    EXPECT_TRUE(GetCachingManager().GetCurrentCache().CleanCache()) << "and handed back at unloading";
}

// The engine's shut-down deletes every object, a bundle still loaded among them. Such a bundle
// gives its folder back as unloading does, whichever load made it: streamed into memory, streamed
// into the cache, or opened from the cache.
TEST_F(BundleStreamTest, ABundleDeletedWhileLoadedGivesItsFolderBack)
{
    BundleRecipe recipe = LzmaRecipe();
    recipe.cab = "CAB-inmemory";
    AssetBundle* inMemory = StreamLoad(MakeBundleArchive(recipe), 8192, true, false);
    ASSERT_NE(inMemory, nullptr);
    const std::string folder = inMemory->m_StorageFolder;
    ASSERT_EQ(folder.rfind("mem:/", 0), 0u) << folder;
    UnloadObject(inMemory);
    EXPECT_FALSE(IsDirectoryCreated(folder.c_str())) << "the memory folder is deleted";

    for (const bool opened : {false, true})
    {
        SCOPED_TRACE(opened ? "opened from the cache" : "streamed into the cache");
        recipe.cab = opened ? "CAB-opened" : "CAB-streamed";
        AssetBundle* bundle = StreamLoad(MakeBundleArchive(recipe), 8192, true, true);
        ASSERT_NE(bundle, nullptr);
        if (opened)
        {
            UnloadAssetBundle(*bundle, true);
            CacheOp* op = CachedLoad();
            bundle = static_cast<AssetBundle*>(Object::IDToPointer(op->GetAssetBundleInstanceID()));
            op->Release();
            ASSERT_NE(bundle, nullptr);
        }
        EXPECT_FALSE(GetCachingManager().GetCurrentCache().CleanCache()) << "the entry is in use";
        UnloadObject(bundle);
        EXPECT_TRUE(GetCachingManager().GetCurrentCache().CleanCache()) << "the entry is no longer in use";
    }
}

TEST_F(BundleStreamTest, AMissingOrBrokenInfoFileDeletesTheEntrySilently)
{
    const Bytes archive = MakeBundleArchive(BundleRecipe());
    for (const char* info : {"", "garbage\n"})
    {
        SCOPED_TRACE(info);
        const std::string folder = MakeEntry(EntryName(), Stamp(0), 1, false);
        WriteDisk(folder + "/__data", std::string(archive.begin(), archive.end()));
        if (*info)
            WriteDisk(folder + "/__info", info);
        LogCapture log;
        CacheOp* op = CachedLoad();
        EXPECT_EQ(op->GetAssetBundleInstanceID(), 0);
        EXPECT_EQ(op->GetResult(), 0);
        EXPECT_EQ(CountLogged(log, LogType_Error), 0);
        EXPECT_FALSE(DiskExists(folder));
        op->Release();
    }
}

TEST_F(BundleStreamTest, ASecondLoadOfACachedFolderIsRefusedAndTheFirstKeepsTheFolderProtected)
{
    const BundleRecipe recipe = LzmaRecipe();
    AssetBundle* downloaded = StreamLoad(MakeBundleArchive(recipe), 8192, false, true);
    ASSERT_NE(downloaded, nullptr);
    UnloadAssetBundle(*downloaded, true);

    CacheOp* first = CachedLoad();
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::IDToPointer(first->GetAssetBundleInstanceID()));
    ASSERT_NE(bundle, nullptr);
    first->Release();

    LogCapture log;
    CacheOp* second = CachedLoad();
    EXPECT_EQ(second->GetResult(), CacheOp::kSameFilesAlreadyLoaded);
    EXPECT_EQ(CountLogged(log, LogType_Error), 1);
    second->Release(); // its hand-back of the folder must not end the first load's protection

    Cache& cache = GetCachingManager().GetCurrentCache();
    EXPECT_FALSE(cache.FreeSpace(cache.GetMaximumBytes())) << "the loaded folder is not evicted";
    EXPECT_TRUE(DiskExists(EntryFolder() + "/__data"));
    EXPECT_FALSE(cache.CleanCache());
    EXPECT_EQ(GetAssetBundleManager().FindAssetBundleByName("hero"), bundle);
    UnloadAssetBundle(*bundle, true);
    EXPECT_TRUE(cache.CleanCache());
}

// [SECTION] Shut-down

// The engine's shut-down stops and releases the loading queue and shuts the background workers
// down while a download is still converting; the stream that owns the load then lets go of its
// two references. Nothing stays: the memory folder is deleted, and a cache folder being written
// is unlocked, so the cache clears it.
TEST_F(BundleStreamTest, AShutdownDuringAStreamedLoadLeavesNothingBehind)
{
    const Bytes archive = MakeBundleArchive(LzmaRecipe(60000));
    for (const bool cached : {false, true})
    {
        SCOPED_TRACE(cached ? "into the cache" : "into memory");
        StreamOp* op = new StreamOp(kUrl);
        if (cached)
            op->SetCacheName(EntryName());
        const size_t half = archive.size() / 2;
        ASSERT_TRUE(op->FeedStream(archive.data(), half));
        const std::string folder = op->GetStorageFolder();
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.rfind("mem:/", 0) == 0, !cached) << folder;

        StopPreloadManager();
        ReleasePreloadManager();
        GetBackgroundJobQueue().Shutdown();
        op->Release();
        op->Release();
        EXPECT_EQ(GetPreloadManagerPtr(), nullptr);
        if (cached)
        {
            CachingManager::ClearTempFolder();
            EXPECT_TRUE(TempIsEmpty()) << "the folder being written is no longer locked";
        }
        else
            EXPECT_FALSE(IsDirectoryCreated(folder.c_str())) << "the memory folder is deleted";
        EXPECT_FALSE(DiskExists(EntryFolder())) << "nothing reached the cache";
        GetPreloadManager();
        GetBackgroundJobQueue().Initialize();
    }
}

// [SECTION] Threads

// Results are recorded from the converter's thread, a background worker and the main thread
// while the loading thread integrates, all at once.
TEST_F(BundleStreamTest, EveryThreadRecordsItsResultSafely)
{
    const BundleRecipe recipe = LzmaRecipe();
    const Bytes archive = MakeBundleArchive(recipe);
    AssetBundle* downloaded = StreamLoad(archive, 8192, true, true);
    ASSERT_NE(downloaded, nullptr);
    UnloadAssetBundle(*downloaded, true);

    BundleRecipe notABundle = LzmaRecipe();
    notABundle.serializedNode = false;
    notABundle.cab = "CAB-other";
    const Bytes invalid = MakeBundleArchive(notABundle);
    for (int round = 0; round < 3; ++round)
    {
        CacheOp* cached = new CacheOp(kUrl); // a wrong CRC: failed on the worker
        cached->SetUrl(kUrl);
        cached->SetHash(kVersion);
        cached->SetExpectedCrc(1);
        StreamOp* streamed = new StreamOp("other");
        streamed->SetThreadedConversion(true);
        cached->Execute();
        std::thread feeder([&] { Feed(*streamed, invalid, 512); }); // failed on the converter's thread
        Op* direct = new Op("direct");                              // failed on the main thread
        direct->SetResult(Op::kLoadCancelled);
        direct->IntegrateWithPreloadManager();
        direct->Release();
        feeder.join();
        for (int i = 0; i < 5000 && !cached->IsDone(); ++i)
        {
            GetPreloadManager().UpdatePreloadingSingleStep(kUpdatePreloadingNormal, 100);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        EXPECT_TRUE(cached->IsDone());
        EXPECT_EQ(cached->GetAssetBundleInstanceID(), 0);
        EXPECT_EQ(streamed->GetResult(), StreamOp::kNotAnAssetBundle);
        EXPECT_FALSE(streamed->GetResultStr().empty());
        streamed->Release();
        streamed->Release();
        cached->Release();
    }
}
