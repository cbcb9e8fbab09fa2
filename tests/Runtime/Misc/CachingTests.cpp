#include "tests/Runtime/Misc/CachingTestSupport.h"

#include "tests/Shared/ConsoleCapture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace cachetest;

namespace
{
Hash128 CountingHash()
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = uint8_t(i);
    return hash;
}

// Holds an flock on a file for its lifetime, as a download in progress does.
struct HeldLock
{
    explicit HeldLock(const std::string& path)
    {
        fd = open(path.c_str(), O_CREAT | O_RDWR, 0644);
        locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock()
    {
        if (fd >= 0)
        {
            flock(fd, LOCK_UN);
            close(fd);
        }
    }
    int fd = -1;
    bool locked = false;
};
}

TEST_F(CachingTest, EntryNamesComeFromTheFileNameAndTheHash)
{
    const Hash128 hash = CountingHash();
    struct Case
    {
        const char* url;
        bool withHash;
        const char* golden; // sha1sum of the named text
    } cases[] = {
        // "bundle.dat000102030405060708090a0b0c0d0e0f"
        {"https://a.example/x/bundle.dat?v=2", true, "3e7d1d9b504cb79464fad029626be10c781dc151"},
        {"http://b.example/bundle.dat", true, "3e7d1d9b504cb79464fad029626be10c781dc151"},
        // "bundle.dat": a zero hash appends nothing
        {"http://b.example/bundle.dat", false, "46d5487803d16c8afac04f56c6ee17280cdb0c82"},
        // the split at the last "/" comes first, inside the query: "b.dat"
        {"http://c.example/get.php?file=a/b.dat", false, "2bf69a3bb6c5c3ec7e24f734fa8aeddbc1edd8bb"},
        // nothing after the last "/": the digest of no bytes
        {"http://c.example/dir/", false, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.golden, Cache::URLToPath(c.url, c.withHash ? hash : Hash128())) << c.url;

    // Any bytes give 40 lower-case hex digits: no URL names a path outside the cache.
    for (const char* url : {"../../../etc/passwd", "a/..", "x/\xff\x01\n..", "/", ""})
    {
        const std::string name = Cache::URLToPath(url, hash);
        ASSERT_EQ(40u, name.size()) << url;
        EXPECT_EQ(std::string::npos, name.find_first_not_of("0123456789abcdef")) << url;
    }
}

TEST_F(CachingTest, InfoFilesAreWrittenByteForByteWithTheirFlags)
{
    const std::string folder = m_Root + "/entry";
    ASSERT_TRUE(CreateDirectory(folder.c_str()));
    EXPECT_EQ(23u, CachingManager::WriteInfoFile(folder, {"__data", "extra"}, 1234));
    EXPECT_EQ("-1\n1234\n2\n__data\nextra\n", ReadDisk(folder + "/__info"));
    s_Now = 1800000000;
    EXPECT_EQ(23u, CachingManager::WriteInfoFile(folder, {"__data"}));
    EXPECT_EQ("-1\n1800000000\n1\n__data\n", ReadDisk(folder + "/__info"));
    EXPECT_EQ(0u, CachingManager::WriteInfoFile(m_Root + "/missing", {"__data"}));

    // The cache info file: the expiry and the oldest time stamp sign-extended to 64 bits.
    Cache fresh;
    EXPECT_EQ(2147483647, fresh.GetExpires());
    MakeEntry("old", -5);
    s_Now = int64_t(2147483647) - 12960000 + 1; // the expiry wraps to -2147483648
    CachingManager& manager = Manager();
    ASSERT_TRUE(WaitReady(manager.GetCurrentCache()));
    EXPECT_EQ("18446744071562067968\n1\n18446744073709551611\n", ReadDisk(SharedFolder() + "/__info"));
    int32_t expires = 0, oldest = 0;
    EXPECT_TRUE(Cache::ReadCacheInfoFile(SharedFolder(), &expires, &oldest));
    EXPECT_EQ(INT32_MIN, expires);
    EXPECT_EQ(-5, oldest);

    int flagged = 0;
    for (const FlagCall& call : m_Disk->FlagCalls())
    {
        if (call.path == folder + "/__info" || call.path == SharedFolder() + "/__info")
        {
            EXPECT_EQ(10u, call.mask);
            EXPECT_EQ(10u, call.values);
            ++flagged;
        }
    }
    EXPECT_GE(flagged, 3);
}

TEST_F(CachingTest, InfoFileReadingRules)
{
    struct Case
    {
        const char* text;
        bool withList, expected;
        int32_t time;
        std::vector<std::string> files;
    } cases[] = {
        {"-1\n5\n1\n__data\n", true, true, 5, {"__data"}},
        {"-7\n5\n1\n__data\n", true, true, 5, {"__data"}}, // any negative marker
        {"0\n5\n1\n__data\n", true, false, 0, {}},
        {"3\n5\n1\n__data\n", true, false, 0, {}},
        {"-1\n\n\n5\n\n1\n\n__data", true, true, 5, {"__data"}}, // empty lines are dropped
        {"-1\n5\n2\na\nb\nc\nd\n", true, true, 5, {"a", "b"}},    // extra lines ignored
        {"-1\n5\n0\n", true, false, 5, {}},                       // zero files, no fourth line
        {"-1\n5\n0\n", false, true, 5, {}},                       // ...accepted without a list
        {"-1\n5\n0\nx\n", true, true, 5, {}},
        {"-1\n5\n3\na\nb\n", true, false, 5, {}},    // fewer names than counted
        {"-1\n5\n-1\na\n", true, false, 5, {}},      // negative count
        {"-1\n5\n99999999999\na\n", true, false, 5, {}}, // huge count
        {"-1\n5\n1x\na\n", true, false, 5, {}},      // malformed count
        {"-1\n5\n", false, false, 5, {}},            // no third line
        {"-1\n", false, false, 0, {}},
        {"", false, false, 0, {}},
        {"-1\n2147483648\n1\na\n", true, false, 0, {}}, // time stamp overflows 32 bits
        {"-1\n-20\n1\na\n", true, true, -20, {"a"}},
        {"-99999999999999999999\n5\n1\na\n", true, false, 0, {}}, // marker overflows
        {"-1\r\n5\r\n1\r\na\n", true, true, 5, {"a"}},
    };
    for (const Case& c : cases)
    {
        int32_t time = 0;
        std::vector<std::string> files = {"stale"};
        EXPECT_EQ(c.expected, CachingManager::ParseInfoText(c.text, &time, c.withList ? &files : nullptr)) << c.text;
        EXPECT_EQ(c.time, time) << c.text;
        if (c.withList)
        {
            EXPECT_EQ(c.files, files) << c.text;
        }
    }

    struct CacheCase
    {
        const char* text;
        bool expected;
        int32_t expires, oldest;
    } cacheCases[] = {
        {"2147483647\n1\n100\n", true, 2147483647, 100},
        {"18446744071562067968\n1\n18446744073709551611\n", true, INT32_MIN, -5},
        {"77\n", true, 77, -1},              // one line
        {"77\n0\n100\n", false, 77, -1},     // version below 1
        {"77\n1\n", false, 77, -1},          // no third line
        {"77\n2\n9\nextra\n", true, 77, 9},
        {"4294967296\n1\n1\n", false, -1, -1}, // not a sign-extended 32-bit value
        {"x\n1\n1\n", false, -1, -1},
        {"", false, -1, -1},
    };
    for (const CacheCase& c : cacheCases)
    {
        int32_t expires = -1, oldest = -1;
        EXPECT_EQ(c.expected, Cache::ParseCacheInfoText(c.text, &expires, &oldest)) << c.text;
        EXPECT_EQ(c.expires, expires) << c.text;
        EXPECT_EQ(c.oldest, oldest) << c.text;
    }
}

TEST_F(CachingTest, ResetOpensTheSharedCacheAndSweepsAbandonedDownloads)
{
    const std::string temp = CacheRoot() + "/Temp";
    ASSERT_FALSE(GetCachingManagerPath("Temp/abandoned", true).empty());
    ASSERT_FALSE(GetCachingManagerPath("Temp/running", true).empty());
    WriteDisk(temp + "/abandoned/__data", "x");
    WriteDisk(temp + "/abandoned/__lock", "");
    ASSERT_FALSE(GetCachingManagerPath("Temp/unlocked", true).empty());
    WriteDisk(temp + "/unlocked/__data", "x");
    HeldLock held(temp + "/running/__lock");
    ASSERT_TRUE(held.locked);

    CachingManager& manager = GetCachingManager();
    EXPECT_EQ(&manager, GetCachingManagerPtr());
    EXPECT_EQ("Shared", manager.GetCurrentCache().GetFolderName());
    EXPECT_EQ(uint64_t(9223372036854775807ull), manager.GetCurrentCache().GetMaximumBytes());
    EXPECT_TRUE(manager.m_CachingEnabled);
    EXPECT_TRUE(manager.m_CompressCachedBundles);
    EXPECT_FALSE(DiskExists(temp + "/abandoned")) << "a download folder whose lock nobody holds is deleted";
    EXPECT_FALSE(DiskExists(temp + "/unlocked")) << "a download folder without a lock is deleted";
    EXPECT_TRUE(DiskExists(temp + "/running/__lock")) << "a held download folder stays";
    EXPECT_TRUE(WaitReady(manager.GetCurrentCache()));
}

TEST_F(CachingTest, IndexThreadReadsTheFolderExpiresOldEntriesAndThenIsReady)
{
    const int32_t now = int32_t(s_Now.load());
    const std::string expired = MakeEntry("expired", now - 12960001, 5);
    const std::string edge = MakeEntry("edge", now - 12960000, 7);
    const std::string noInfo = MakeEntry("noinfo", 0, 11, false);
    WriteDisk(SharedFolder() + "/loose-file", "not an entry");

    m_Disk->HoldListing(SharedFolder());
    CachingManager& manager = Manager();
    m_Disk->WaitUntilListingHeld();
    EXPECT_FALSE(manager.GetIsReady()) << "not ready while the index is read";
    // IsCached reads the info file directly.
    EXPECT_FALSE(manager.IsCached("http://x/none", Hash128()));
    m_Disk->ReleaseListing();
    ASSERT_TRUE(WaitReady(manager.GetCurrentCache()));
    EXPECT_TRUE(manager.GetIsReady());

    EXPECT_FALSE(DiskExists(expired)) << "150 days and one second old";
    EXPECT_TRUE(DiskExists(edge));
    EXPECT_TRUE(DiskExists(noInfo));
    const std::vector<Cache::CachedFile> entries = manager.GetCurrentCache().GetEntries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(noInfo, entries[0].path);
    EXPECT_EQ(0, entries[0].timeStamp) << "an entry without a readable info file never expires";
    EXPECT_EQ(11u, entries[0].size);
    EXPECT_EQ(edge, entries[1].path);
    EXPECT_EQ(7u + 23u, entries[1].size) << "the folder's files, its info file among them";
    EXPECT_EQ(11u + 30u, manager.GetCurrentCache().GetBytesUsed());
    EXPECT_EQ(Format("%d\n1\n0\n", now + 12960000), ReadDisk(SharedFolder() + "/__info"));
}

TEST_F(CachingTest, IndexThreadIsReadyForAMissingFolder)
{
    m_Disk->HoldListing(SharedFolder());
    CachingManager& manager = Manager();
    m_Disk->WaitUntilListingHeld();
    EXPECT_FALSE(manager.GetIsReady());
    m_Disk->ReleaseListing();
    EXPECT_TRUE(WaitReady(manager.GetCurrentCache()));
    EXPECT_TRUE(manager.GetCurrentCache().GetEntries().empty());
    EXPECT_FALSE(DiskExists(SharedFolder())) << "reading the index creates nothing";
}

TEST_F(CachingTest, EvictionTakesTheOldestFreeEntriesFirst)
{
    CachingManager& manager = Manager(1000);
    Cache& cache = manager.GetCurrentCache();
    ASSERT_TRUE(WaitReady(cache));
    const std::string a = MakeEntry("a", Stamp(300)), b = MakeEntry("b", Stamp(100)), c = MakeEntry("c", Stamp(100));
    const std::string loaded = MakeEntry("loaded", Stamp(50)), busy = MakeEntry("busy", Stamp(60)), stuck = MakeEntry("stuck", Stamp(70));
    const std::string d = MakeEntry("d", Stamp(200));
    for (const std::string& path : {a, b, c, loaded, busy, stuck, d})
        cache.AddToCache(path, 300);
    EXPECT_EQ((std::vector<std::string>{loaded, busy, stuck, b, c, d, a}), Paths(cache))
        << "oldest first, equal time stamps in insertion order";

    cache.DidLoadAssetBundle(loaded);
    HeldLock held(busy + "/__data");
    ASSERT_TRUE(held.locked);
    m_Disk->RefuseDelete(stuck);

    EXPECT_TRUE(cache.FreeSpace(0)) << "7 x 300 over a limit of 1000";
    EXPECT_EQ((std::vector<std::string>{loaded, busy, stuck}), Paths(cache)) << "passed over, the rest evicted";
    EXPECT_EQ(900u, cache.GetBytesUsed());
    EXPECT_FALSE(cache.FreeSpace(200)) << "nothing more can go";
    for (const std::string& gone : {b, c, d, a})
        EXPECT_FALSE(DiskExists(gone)) << gone;
    EXPECT_TRUE(DiskExists(loaded));
    EXPECT_TRUE(DiskExists(busy));
    EXPECT_TRUE(DiskExists(stuck));
}

TEST_F(CachingTest, EvictionStopsOnceThereIsRoom)
{
    CachingManager& manager = Manager(1000);
    Cache& cache = manager.GetCurrentCache();
    ASSERT_TRUE(WaitReady(cache));
    const std::string a = MakeEntry("a", Stamp(10)), b = MakeEntry("b", Stamp(20)), c = MakeEntry("c", Stamp(30));
    for (const std::string& path : {a, b, c})
        cache.AddToCache(path, 300);
    EXPECT_TRUE(cache.FreeSpace(100)) << "room enough: nothing goes";
    EXPECT_EQ(3u, Paths(cache).size());
    EXPECT_TRUE(cache.FreeSpace(200));
    EXPECT_EQ((std::vector<std::string>{b, c}), Paths(cache));
    EXPECT_TRUE(cache.FreeSpace(500));
    EXPECT_EQ((std::vector<std::string>{c}), Paths(cache));
    EXPECT_FALSE(cache.FreeSpace(1001));
    EXPECT_TRUE(Paths(cache).empty());

    // Against the free disk space: evicting adds the entry's size without asking the disk again.
    const std::string e = MakeEntry("e", Stamp(10)), f = MakeEntry("f", Stamp(20));
    cache.AddToCache(e, 100);
    cache.AddToCache(f, 100);
    s_DiskFree = 50;
    s_DiskKnown = true;
    EXPECT_EQ(50u, cache.GetCachingDiskSpaceFreeAndUsable());
    EXPECT_TRUE(cache.FreeUsableSpace(50));
    EXPECT_EQ(2u, Paths(cache).size());
    EXPECT_TRUE(cache.FreeUsableSpace(120));
    EXPECT_EQ((std::vector<std::string>{f}), Paths(cache));
    s_DiskFree = 5000;
    EXPECT_EQ(900u, cache.GetCachingDiskSpaceFreeAndUsable()) << "the room under the limit is smaller";
    s_DiskKnown = false;
    EXPECT_EQ(900u, cache.GetCachingDiskSpaceFreeAndUsable());
}

TEST_F(CachingTest, UpdateTimestampMovesTheEntryBehindItsEquals)
{
    CachingManager& manager = Manager(1000);
    Cache& cache = manager.GetCurrentCache();
    ASSERT_TRUE(WaitReady(cache));
    const std::string a = MakeEntry("a", Stamp(10)), b = MakeEntry("b", Stamp(20)), c = MakeEntry("c", Stamp(20)), d = MakeEntry("d", Stamp(30));
    for (const std::string& path : {a, b, c, d})
        cache.AddToCache(path, 1);
    cache.UpdateTimestamp(a, Stamp(20));
    EXPECT_EQ((std::vector<std::string>{b, c, a, d}), Paths(cache));
    cache.UpdateTimestamp(b, Stamp(40));
    EXPECT_EQ((std::vector<std::string>{c, a, d, b}), Paths(cache));
    cache.UpdateTimestamp(m_Root + "/unknown", 1);
    EXPECT_EQ((std::vector<std::string>{c, a, d, b}), Paths(cache));
}

TEST_F(CachingTest, LoadsAreCountedPerFolder)
{
    CachingManager& manager = Manager(0);
    Cache& cache = manager.GetCurrentCache();
    ASSERT_TRUE(WaitReady(cache));
    const std::string a = MakeEntry("a", Stamp(10));
    cache.AddToCache(a, 10);
    cache.DidLoadAssetBundle(a);
    cache.DidLoadAssetBundle(a); // a second load of the same folder
    cache.DidUnloadAssetBundle(a);
    EXPECT_FALSE(cache.FreeSpace(0)) << "one load still holds the folder";
    EXPECT_FALSE(cache.CleanCache());
    EXPECT_TRUE(DiskExists(a));
    manager.DidUnloadAssetBundle(a);
    EXPECT_TRUE(cache.FreeSpace(0));
    EXPECT_FALSE(DiskExists(a));
    cache.DidUnloadAssetBundle(a); // more unloads than loads do nothing
}

TEST_F(CachingTest, SizesStayWideThroughTheAccounting)
{
    const uint64_t kThreeGiB = 3ull << 30;
    CachingManager& manager = Manager(int64_t(4ull << 30));
    Cache& cache = manager.GetCurrentCache();
    ASSERT_TRUE(WaitReady(cache));
    const std::string big = MakeEntry("big", Stamp(10)), small = MakeEntry("small", Stamp(20));
    cache.AddToCache(big, kThreeGiB);
    cache.AddToCache(small, 100);
    EXPECT_EQ(kThreeGiB + 100, cache.GetBytesUsed());
    EXPECT_TRUE(cache.FreeSpace(0));
    EXPECT_EQ(2u, Paths(cache).size()) << "under the limit: nothing goes";
    EXPECT_TRUE(cache.FreeSpace(1ull << 30)) << "room for 1 GiB after evicting the big entry";
    EXPECT_EQ((std::vector<std::string>{small}), Paths(cache));
    EXPECT_EQ(100u, cache.GetBytesUsed());
}

TEST_F(CachingTest, CleanCacheRefusesWhileABundleIsLoaded)
{
    const std::string a = MakeEntry("a", Stamp(10));
    CachingManager& manager = Manager();
    Cache& cache = manager.GetCurrentCache();
    ASSERT_TRUE(WaitReady(cache));
    cache.DidLoadAssetBundle(a);
    EXPECT_FALSE(cache.CleanCache());
    EXPECT_TRUE(DiskExists(a + "/__data"));
    EXPECT_EQ(1u, Paths(cache).size());

    cache.DidUnloadAssetBundle(a);
    {
        HeldLock held(a + "/__data");
        EXPECT_FALSE(cache.CleanCache()) << "a locked cache folder is kept";
        EXPECT_TRUE(DiskExists(a));
    }
    EXPECT_TRUE(cache.CleanCache());
    EXPECT_FALSE(DiskExists(SharedFolder()));
    EXPECT_TRUE(Paths(cache).empty());
    EXPECT_EQ(0u, cache.GetBytesUsed());
    EXPECT_TRUE(CachingManager::CleanCache("NoSuchCache"));
}

TEST_F(CachingTest, IsCachedReadsTheInfoFile)
{
    const Hash128 hash = CountingHash();
    const std::string url = "https://cdn.example/bundles/ui.bundle?v=3";
    m_Disk->HoldListing(SharedFolder());
    CachingManager& manager = Manager();
    m_Disk->WaitUntilListingHeld();
    EXPECT_FALSE(manager.IsCached(url, hash));
    const std::string folder = MakeEntry(Cache::URLToPath(url, hash), Stamp(10));
    EXPECT_TRUE(manager.IsCached(url, hash)) << "true before the index is ready";
    EXPECT_FALSE(manager.GetIsReady());
    EXPECT_FALSE(manager.IsCached(url, Hash128())) << "another version";
    m_Disk->ReleaseListing();
    ASSERT_TRUE(WaitReady(manager.GetCurrentCache()));

    EXPECT_NE(0u, CachingManager::WriteInfoFile(folder, {}, Stamp(10)));
    EXPECT_FALSE(manager.IsCached(url, hash)) << "a list of zero files";

    s_EmptyLibrary = true;
    EXPECT_EQ("", GetPlatformCachePath());
    EXPECT_EQ("", GetCachingManagerPath("Shared", true));
    EXPECT_FALSE(manager.IsCached(url, hash));
}

TEST_F(CachingTest, TempFoldersAreUniqueAndReportTakenNames)
{
    const std::string tempPrefix = CacheRoot() + "/Temp/";
    m_Disk->takenPrefix = tempPrefix;
    {
        ConsoleCapture console;
        m_Disk->takenNames = 2;
        const std::string folder = CachingManager::GetTempFolder();
        ASSERT_EQ(tempPrefix.size() + 32, folder.size());
        EXPECT_EQ(0u, folder.rfind(tempPrefix, 0));
        EXPECT_TRUE(IsDirectoryCreated(folder.c_str()));
        int warnings = 0;
        for (const std::string& line : console.Lines())
            warnings += line.find("Temporary cache directory '" + tempPrefix) != std::string::npos &&
                        line.find("' exists") != std::string::npos;
        EXPECT_EQ(2, warnings);
    }
    {
        ConsoleCapture console;
        m_Disk->takenNames = 100;
        EXPECT_EQ("", CachingManager::GetTempFolder()) << "100 names tried";
        EXPECT_EQ(0, m_Disk->takenNames.load());
    }
    {
        ConsoleCapture console;
        s_EmptyLibrary = true;
        EXPECT_EQ("", CachingManager::GetTempFolder());
        EXPECT_TRUE(console.Contains("Failed to get Caching Temp directory!"));
    }
}

TEST_F(CachingTest, MoveTempFolderPlacesTheDownloadOrSaysWhyNot)
{
    const std::string from = CachingManager::GetTempFolder();
    ASSERT_FALSE(from.empty());
    WriteDisk(from + "/__data", "bytes");
    const std::string to = SharedFolder() + "/entry";
    ASSERT_FALSE(GetCachingManagerPath("Shared", true).empty());
    EXPECT_TRUE(CachingManager::MoveTempFolder(from, to));
    EXPECT_EQ("bytes", ReadDisk(to + "/__data"));
    EXPECT_FALSE(DiskExists(from));
    bool cleared = false;
    for (const FlagCall& call : m_Disk->FlagCalls())
        cleared |= call.path == to && call.mask == 1 && call.values == 0;
    EXPECT_TRUE(cleared) << "the moved folder loses the temporary flag";

    ConsoleCapture console;
    EXPECT_FALSE(CachingManager::MoveTempFolder(m_Root + "/other", to));
    EXPECT_TRUE(console.Contains("Unable to move cache folder '" + m_Root + "/other' to '" + to +
                                 "': destination exists"));
    console.Clear();
    EXPECT_FALSE(CachingManager::MoveTempFolder(m_Root + "/missing", to + "2"));
    EXPECT_TRUE(console.Contains("Unable to move cache folder '" + m_Root + "/missing' to '" + to +
                                 "2': error code - 1"))
        << console.Text();
}
