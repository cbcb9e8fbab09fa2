// The cached bundle request over the loopback server, the real download cache, background workers
// and loading queue; the server counts the downloads.

#include "tests/Runtime/Export/WWW/WWWTestSupport.h"

#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Misc/CachedWWW.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Shared/ConsoleCapture.h"

#include <condition_variable>
#include <cstring>
#include <mutex>

using namespace wwwtest;

namespace
{
// Refuses reading an entry's "__info" while set: the freshly cached entry then fails to load.
// While held, a read of it waits (on the background worker that opens the entry) until released.
class InfoRefusingDisk : public cachetest::CacheDisk
{
public:
    using cachetest::CacheDisk::CacheDisk;
    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override
    {
        const size_t length = std::strlen(entry.path);
        const bool info = permission == kFilePermissionRead && length > 7 &&
                          std::strcmp(entry.path + length - 7, "/__info") == 0 &&
                          std::strstr(entry.path, "/Shared/") != nullptr;
        if (info)
        {
            std::unique_lock<std::mutex> lock(m_GateMutex);
            if (m_InfoHeld)
            {
                m_InfoReached = true;
                m_Gate.notify_all();
                m_Gate.wait(lock, [&] { return !m_InfoHeld; });
            }
        }
        if (info && refuseInfo.load())
            return false;
        return cachetest::CacheDisk::Open(entry, permission, behavior);
    }
    void HoldInfo()
    {
        std::lock_guard<std::mutex> lock(m_GateMutex);
        m_InfoHeld = true;
        m_InfoReached = false;
    }
    void WaitUntilInfoHeld()
    {
        std::unique_lock<std::mutex> lock(m_GateMutex);
        m_Gate.wait(lock, [&] { return m_InfoReached; });
    }
    void ReleaseInfo()
    {
        std::lock_guard<std::mutex> lock(m_GateMutex);
        m_InfoHeld = false;
        m_Gate.notify_all();
    }
    std::atomic<bool> refuseInfo{false};

private:
    std::mutex m_GateMutex;
    std::condition_variable m_Gate;
    bool m_InfoHeld = false;
    bool m_InfoReached = false;
};

// Opens the gate when the test ends, however it ends: the held worker is free before teardown
// shuts the workers down.
struct InfoGate
{
    explicit InfoGate(InfoRefusingDisk& disk) : disk(disk) { disk.HoldInfo(); }
    ~InfoGate() { disk.ReleaseInfo(); }
    InfoRefusingDisk& disk;
};

// Keeps every background worker busy until the workers begin to shut down, so that a job queued
// meanwhile is still waiting then.
struct BusyWorkers
{
    BusyWorkers()
    {
        BackgroundJobQueue& queue = GetBackgroundJobQueue();
        for (unsigned i = 0; i < queue.GetWorkerCount(); ++i)
            queue.ScheduleJob(&Hold, this);
    }
    // False after 20 s.
    bool AllHeld() const
    {
        const int workers = int(GetBackgroundJobQueue().GetWorkerCount());
        for (int i = 0; i < 20000 && held.load() < workers; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return held.load() == workers;
    }
    static void Hold(void* self)
    {
        static_cast<BusyWorkers*>(self)->held.fetch_add(1);
        while (!GetBackgroundJobQueue().IsShuttingDown())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<int> held{0};
};

bool Logged(const LogCapture& log, const std::string& text)
{
    for (const auto& entry : log.Entries())
        if (entry.message.find(text) != std::string::npos)
            return true;
    return false;
}
}

class CachedWWWTest : public WWWTest
{
protected:
    void SetUp() override
    {
        WWWTest::SetUp();
        DestroyCachingManager(); // its index thread reads through the disk being replaced
        GetFileSystem().UnmountHandler(m_Disk.get());
        m_Refusing = new InfoRefusingDisk(m_Root);
        m_Disk.reset(m_Refusing);
        GetFileSystem().MountHandler(m_Disk.get());
        ASSERT_TRUE(cachetest::CachingTest::WaitReady(GetCachingManager().GetCurrentCache()));
        m_Archive = ServeBundle("cached", 40000, true);
        m_Url = Server().HttpURL("/blob/cached");
    }

    WWWCached* Request() { return new WWWCached(m_Url.c_str(), kVersion(), 0); }
    // Runs the request to its end; its bundle (taken), or null.
    AssetBundle* Finish(WWWCached& request)
    {
        EXPECT_TRUE(RunUntilDone(request));
        return request.GetError() == nullptr ? request.GetAssetBundle() : nullptr;
    }
    // One request run to its end and its bundle unloaded: the cache holds the entry.
    void CacheTheEntry()
    {
        WWWCached* first = Request();
        AssetBundle* bundle = Finish(*first);
        ASSERT_NE(bundle, nullptr);
        UnloadAssetBundle(*bundle, true);
        first->Release();
    }
    int Downloads() const { return Server().CountRequests("/blob/cached"); }
    std::string EntryFolder() const { return SharedFolder() + "/" + Cache::URLToPath(m_Url, kVersion()); }

    InfoRefusingDisk* m_Refusing = nullptr;
    bundleload::Bytes m_Archive;
    std::string m_Url;
};

TEST_F(CachedWWWTest, MissDownloadsOnceIntoTheCacheThenHitsNeedNoRequest)
{
    ConsoleCapture console;
    {
        WWWCached* first = Request();
        EXPECT_EQ(first->GetType(), 2);
        AssetBundle* bundle = Finish(*first);
        ASSERT_NE(bundle, nullptr) << (first->GetError() ? first->GetError() : "");
        EXPECT_EQ(bundle->m_StorageFolder, EntryFolder()) << "loaded from the cache";
        EXPECT_EQ(first->GetProgress(), 1.0f);
        EXPECT_EQ(Downloads(), 1);
        EXPECT_TRUE(console.Contains("starting www download: " + m_Url + "\n"));
        EXPECT_TRUE(console.Contains("loading from cache: " + m_Url + "\n"));
        UnloadAssetBundle(*bundle, true);
        first->Release();
    }
    // Again, and again after the cache was opened anew (as a fresh process would).
    for (bool fresh : {false, true})
    {
        SCOPED_TRACE(fresh ? "fresh cache" : "same cache");
        if (fresh)
        {
            DestroyCachingManager();
            ASSERT_TRUE(cachetest::CachingTest::WaitReady(GetCachingManager().GetCurrentCache()));
        }
        Server().ClearRequestLog();
        WWWCached* again = Request();
        AssetBundleLoadFromCacheAsyncOperation* load = again->GetCacheLoad();
        ASSERT_NE(load, nullptr);
        ASSERT_TRUE(WaitFor([&] {
            Frame();
            return load->GetAssetBundleInstanceID() != 0;
        }));
        EXPECT_EQ(again->GetProgress(), 1.0f) << "as soon as the cache load has its bundle";
        AssetBundle* bundle = Finish(*again);
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(Downloads(), 0);
        EXPECT_EQ(again->GetDownload(), nullptr);
        UnloadAssetBundle(*bundle, true);
        again->Release();
    }
}

TEST_F(CachedWWWTest, CachingDisabledDownloadsAtOnceWithoutCaching)
{
    GetCachingManager().m_CachingEnabled = false;
    WWWCached* request = Request();
    ASSERT_NE(request->GetDownload(), nullptr) << "downloading from the start";
    EXPECT_EQ(request->GetCacheLoad(), nullptr);
    AssetBundle* bundle = Finish(*request);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->m_StorageFolder.rfind("mem:/", 0), 0u) << bundle->m_StorageFolder;
    EXPECT_FALSE(DiskExists(EntryFolder()));
    EXPECT_EQ(Downloads(), 1);
    UnloadAssetBundle(*bundle, true);
    request->Release();
}

TEST_F(CachedWWWTest, MissWhileTheCacheIsNotReadyDownloadsWithoutCaching)
{
    DestroyCachingManager();
    m_Refusing->HoldListing(CacheRoot() + "/Shared");
    GetCachingManager();
    m_Refusing->WaitUntilListingHeld();
    ASSERT_FALSE(GetCachingManager().GetIsReady());
    WWWCached* request = Request();
    AssetBundle* bundle = Finish(*request);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->m_StorageFolder.rfind("mem:/", 0), 0u);
    EXPECT_FALSE(DiskExists(EntryFolder()));
    EXPECT_EQ(Downloads(), 1);
    m_Refusing->ReleaseListing();
    UnloadAssetBundle(*bundle, true);
    request->Release();
}

TEST_F(CachedWWWTest, EntryWithTheFilesOfALoadedBundleFailsWithoutDownloading)
{
    WWWCached* first = Request();
    AssetBundle* loaded = Finish(*first);
    ASSERT_NE(loaded, nullptr);
    first->Release();
    Server().ClearRequestLog();
    LogCapture log;
    WWWCached* second = Request();
    EXPECT_TRUE(RunUntilDone(*second));
    ASSERT_NE(second->GetError(), nullptr);
    EXPECT_NE(std::string(second->GetError()).find("another AssetBundle with the same files is already loaded"),
              std::string::npos)
        << second->GetError();
    EXPECT_EQ(Downloads(), 0);
    EXPECT_EQ(ExtractAssetBundle(*second), nullptr);
    EXPECT_TRUE(Logged(log, "You are trying to load data from a www stream which had the following error when "
                            "downloading.\n"));
    second->Release();
    UnloadAssetBundle(*loaded, true);
}

TEST_F(CachedWWWTest, CachedEntryThatFailsToLoadLeadsToExactlyOneMoreUncachedDownload)
{
    m_Refusing->refuseInfo = true;
    ConsoleCapture console;
    WWWCached* request = Request();
    AssetBundle* bundle = Finish(*request);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(Downloads(), 2);
    ASSERT_NE(request->GetDownload(), nullptr);
    EXPECT_FALSE(request->GetDownload()->IsCached()) << "the second download is not cached";
    EXPECT_EQ(bundle->m_StorageFolder.rfind("mem:/", 0), 0u);
    UnloadAssetBundle(*bundle, true);
    request->Release();
}

TEST_F(CachedWWWTest, DataCallsAnswerNothingAndFailuresRefuseTheBundle)
{
    GetCachingManager().m_CachingEnabled = false;
    WWWCached* request = Request();
    AssetBundle* bundle = Finish(*request);
    ASSERT_NE(bundle, nullptr);
    {
        LogCapture log;
        EXPECT_EQ(request->GetData(), nullptr);
        EXPECT_EQ(request->GetPartialData(), nullptr);
        EXPECT_EQ(request->GetSize(), 0u);
        EXPECT_EQ(request->GetPartialSize(), 0u);
        ASSERT_EQ(log.Entries().size(), 4u);
        for (const auto& entry : log.Entries())
            EXPECT_EQ(entry.message, "WWWCached data can only be accessed using the assetBundle property!");
        EXPECT_EQ(request->GetUploadProgress(), 0.0f);
    }
    UnloadAssetBundle(*bundle, true);
    request->Release();

    WWWCached* missing = new WWWCached(Server().HttpURL("/status/404").c_str(), kVersion(), 0);
    EXPECT_TRUE(RunUntilDone(*missing));
    ASSERT_NE(missing->GetError(), nullptr);
    EXPECT_STREQ(missing->GetError(), "Not Found");
    // The answer's headers are the request's, so a failure of the server is told from no answer.
    EXPECT_NE(missing->GetResponseHeaders().find("404"), std::string::npos) << missing->GetResponseHeaders();
    LogCapture log;
    EXPECT_EQ(ExtractAssetBundle(*missing), nullptr);
    EXPECT_TRUE(Logged(log, "You are trying to load data from a www stream which had the following error when "
                            "downloading.\nNot Found"));
    missing->Release();
}

TEST_F(CachedWWWTest, CancelAfterTheLoadingQueueStoppedDoesNotWaitForTheDroppedCacheLoad)
{
    ASSERT_NO_FATAL_FAILURE(CacheTheEntry());

    // At shut-down the queue stops before the objects holding requests are destroyed; it drops the
    // cache load its thread had not taken, so the cancel must not wait for it.
    WWWCached* cancelled = Request();
    AssetBundleLoadFromCacheAsyncOperation* load = cancelled->GetCacheLoad();
    ASSERT_NE(load, nullptr);
    load->Retain();
    StopPreloadManager();
    EXPECT_TRUE(cancelled->Cancel());
    EXPECT_TRUE(cancelled->IsDone());
    EXPECT_EQ(CountBundles(), 0);
    cancelled->Release();
    // The job still ends before teardown (which would drop it unrun, its load never given back):
    // the load is then dropped by the stopped queue or integrated by a later frame, without a
    // bundle either way, and only this test holds it.
    EXPECT_TRUE(WaitFor([&] {
        Frame();
        return load->GetRetainCount() == 1;
    }));
    EXPECT_EQ(CountBundles(), 0);
    load->Release();
}

// The engine's shut-down releases the loading queue, destroys the objects (and with them the
// requests), and then shuts the background workers down, dropping jobs not yet started. Each cache
// load ends without a bundle, closes its entry and gives its own reference back, whichever of these
// its job met.
TEST_F(CachedWWWTest, AShutdownDuringACacheLoadGivesTheLoadBackWithItsEntry)
{
    ASSERT_NO_FATAL_FAILURE(CacheTheEntry());
    for (const bool jobStarted : {false, true})
    {
        SCOPED_TRACE(jobStarted ? "the job opens the entry after the loading queue is gone"
                                : "the job is still queued when the workers shut down");
        std::unique_ptr<BusyWorkers> busy;
        if (!jobStarted)
        {
            busy = std::make_unique<BusyWorkers>();
            ASSERT_TRUE(busy->AllHeld());
        }
        AssetBundleLoadFromCacheAsyncOperation* load = nullptr;
        {
            std::unique_ptr<InfoGate> gate;
            if (jobStarted)
                gate = std::make_unique<InfoGate>(*m_Refusing);
            WWWCached* request = Request();
            load = request->GetCacheLoad();
            ASSERT_NE(load, nullptr);
            load->Retain(); // watched past the request
            if (jobStarted)
                m_Refusing->WaitUntilInfoHeld();
            request->Release();
            StopPreloadManager();
            ReleasePreloadManager();
        }
        GetBackgroundJobQueue().Shutdown(); // waits for a running job
        EXPECT_EQ(GetPreloadManagerPtr(), nullptr) << "no loading queue is made again";
        EXPECT_TRUE(load->IsDone());
        EXPECT_EQ(load->GetResult(), AssetBundleLoadFromAsyncOperation::kLoadCancelled);
        EXPECT_EQ(load->GetStorage(), nullptr) << "the entry is closed";
        EXPECT_EQ(load->GetRetainCount(), 1) << "only this test still holds the load";
        EXPECT_EQ(CountBundles(), 0);
        load->Release();
        EXPECT_TRUE(GetCachingManager().GetCurrentCache().CleanCache()) << "no entry is in use";
        GetPreloadManager();
        GetBackgroundJobQueue().Initialize();
        ASSERT_NO_FATAL_FAILURE(CacheTheEntry()); // the clean-up took it
    }
}

// Without background workers the cache load's job is dropped as it is scheduled: the load ends at
// once, so a cancel (with the loading thread still running) does not wait for it.
TEST_F(CachedWWWTest, ACacheLoadWithoutWorkersEndsAtOnceAndItsCancelReturns)
{
    ASSERT_NO_FATAL_FAILURE(CacheTheEntry());
    ASSERT_TRUE(GetPreloadManager().GetThread().IsRunning());
    GetBackgroundJobQueue().Shutdown();

    WWWCached* request = Request();
    AssetBundleLoadFromCacheAsyncOperation* load = request->GetCacheLoad();
    ASSERT_NE(load, nullptr);
    load->Retain();
    ASSERT_TRUE(load->IsDone()) << "nothing will run the job";
    EXPECT_EQ(load->GetResult(), AssetBundleLoadFromAsyncOperation::kLoadCancelled);
    EXPECT_TRUE(request->Cancel());
    EXPECT_TRUE(request->IsDone());
    request->Release();
    EXPECT_EQ(load->GetRetainCount(), 1);
    load->Release();
    EXPECT_EQ(CountBundles(), 0);
    EXPECT_EQ(Downloads(), 1);
}

TEST_F(CachedWWWTest, CancelDuringTheCacheLoadUnloadsItsBundleButNotOneAlreadyTaken)
{
    ASSERT_NO_FATAL_FAILURE(CacheTheEntry());
    ASSERT_EQ(CountBundles(), 0);

    WWWCached* cancelled = Request();
    ASSERT_NE(cancelled->GetCacheLoad(), nullptr);
    EXPECT_TRUE(cancelled->Cancel()); // waits for the cache load
    EXPECT_TRUE(cancelled->GetCacheLoad()->IsDone());
    EXPECT_EQ(CountBundles(), 0) << "the bundle it produced is unloaded";
    EXPECT_TRUE(cancelled->IsDone());
    cancelled->Release();

    WWWCached* taken = Request();
    AssetBundle* kept = taken->GetAssetBundle();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(taken->Cancel());
    EXPECT_EQ(CountBundles(), 1) << "a bundle already handed out stays loaded";
    taken->Release();
    UnloadAssetBundle(*kept, true);
    EXPECT_EQ(Downloads(), 1);
}

TEST_F(CachedWWWTest, CancelWhileTheCacheLoadJobIsHeldFreesEverythingOnceTheJobEnds)
{
    ASSERT_NO_FATAL_FAILURE(CacheTheEntry());

    // With the loading thread stopped and the job not yet queued, the cancel cannot wait for it.
    StopPreloadManager();
    AssetBundleLoadFromCacheAsyncOperation* load = nullptr;
    {
        InfoGate gate(*m_Refusing);
        WWWCached* cancelled = Request();
        load = cancelled->GetCacheLoad();
        ASSERT_NE(load, nullptr);
        load->Retain(); // watched past the request
        m_Refusing->WaitUntilInfoHeld(); // the job is inside the entry's open
        EXPECT_TRUE(cancelled->Cancel());
        EXPECT_TRUE(cancelled->IsDone());
        EXPECT_FALSE(load->IsDone());
        cancelled->Release();
    }
    ASSERT_TRUE(WaitFor([&] {
        Frame();
        return load->IsDone();
    }));
    EXPECT_EQ(load->GetResult(), AssetBundleLoadFromAsyncOperation::kLoadCancelled);
    EXPECT_EQ(load->GetAssetBundleInstanceID(), 0) << "no bundle for a cancelled request";
    EXPECT_EQ(load->GetStorage(), nullptr) << "the opened entry is closed";
    EXPECT_EQ(CountBundles(), 0);
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    load->Release(); // the last reference: the operation goes, and with it its hold on the entry
    EXPECT_TRUE(GetCachingManager().GetCurrentCache().CleanCache()) << "no entry is in use";
    EXPECT_EQ(Downloads(), 1);
}
