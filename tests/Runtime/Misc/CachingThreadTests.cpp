#include "tests/Runtime/Misc/CachingTestSupport.h"

#include "Runtime/AssetBundles/BackgroundJobQueue.h"

using namespace cachetest;

namespace
{
struct LoaderJob
{
    Cache* cache;
    std::vector<std::string> folders;
    std::atomic<bool> done{false};
    int readFailures = 0;
};

// What a cached bundle load does on a background worker: read the entry, stamp it, hold it, let it go.
void LoadFromCacheJob(void* data)
{
    LoaderJob& job = *static_cast<LoaderJob*>(data);
    for (int round = 0; round < 3; ++round)
    {
        for (const std::string& folder : job.folders)
        {
            std::vector<std::string> files;
            if (!CachingManager::ReadInfoFile(folder, nullptr, &files))
                ++job.readFailures;
            const int32_t now = CachingManager::GenerateTimeStamp() + round;
            CachingManager::WriteInfoFile(folder, files, now);
            job.cache->UpdateTimestamp(folder, now);
            job.cache->DidLoadAssetBundle(folder);
            job.cache->DidUnloadAssetBundle(folder);
        }
    }
    job.done = true;
}
}

TEST_F(CachingTest, IndexThreadBackgroundJobAndMainThreadShareTheCache)
{
    std::vector<std::string> folders;
    for (int i = 0; i < 200; ++i)
        folders.push_back(MakeEntry(Format("entry%03d", i), Stamp(1000 + i)));

    CachingManager& manager = Manager();
    Cache& cache = manager.GetCurrentCache();
    LoaderJob job;
    job.cache = &cache;
    job.folders.assign(folders.begin(), folders.begin() + 50);
    BackgroundJobQueue queue;
    queue.ScheduleJob(&LoadFromCacheJob, &job);

    std::vector<std::string> added;
    for (int i = 0; !job.done.load() || !cache.IsReady(); ++i)
    {
        EXPECT_TRUE(cache.FreeSpace(0));
        EXPECT_TRUE(cache.FreeUsableSpace(0));
        manager.IsCached(Format("http://x/%d", i), Hash128());
        cache.GetEntries();
        if (i < 20)
        {
            added.push_back(MakeEntry(Format("added%02d", i), Stamp(5000 + i)));
            cache.AddToCache(added.back(), 1);
        }
        manager.GetIsReady();
        std::this_thread::yield();
    }
    queue.Shutdown();
    EXPECT_EQ(0, job.readFailures);
    const std::vector<Cache::CachedFile> entries = cache.GetEntries();
    EXPECT_GE(entries.size(), 200u + added.size() - 0) << "every folder indexed once, or twice when added meanwhile";
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LE(entries[i - 1].timeStamp, entries[i].timeStamp);
    EXPECT_TRUE(cache.CleanCache());
}

TEST_F(CachingTest, SelectingAnotherCacheStopsTheIndexThread)
{
    for (int i = 0; i < 100; ++i)
        MakeEntry(Format("entry%03d", i), Stamp(1000 + i));
    m_Disk->HoldListing(SharedFolder());
    CachingManager& manager = Manager();
    m_Disk->WaitUntilListingHeld();
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_Disk->ReleaseListing();
    });
    manager.SetCurrentCache("Other", 100); // waits for the first index thread
    release.join();
    EXPECT_EQ("Other", manager.GetCurrentCache().GetFolderName());
    EXPECT_TRUE(WaitReady(manager.GetCurrentCache()));
    EXPECT_TRUE(manager.GetCurrentCache().GetEntries().empty());
    EXPECT_TRUE(DiskExists(SharedFolder() + "/entry099"));
}
