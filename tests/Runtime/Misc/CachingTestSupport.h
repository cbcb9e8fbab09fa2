#pragma once
// The download-cache tests' world: a fresh file system over a temporary home whose Library holds
// the cache, a wall clock the test sets, a faked free-disk answer, and a disk handler mounted over
// the home that records file flags and can hold up a listing, refuse a deletion or claim that
// download-folder names are taken.

#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemiPhone.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cachetest
{
inline std::atomic<int64_t> s_Now{1797000000};
inline std::atomic<bool> s_DiskKnown{false};
inline std::atomic<uint64_t> s_DiskFree{0};
inline std::string s_Library;
inline bool s_EmptyLibrary = false;

inline int64_t TestClock()
{
    return s_Now.load();
}
inline bool TestDiskSpace(const char*, uint64_t& bytes)
{
    bytes = s_DiskFree.load();
    return s_DiskKnown.load();
}
inline const char* TestLibrary()
{
    return s_EmptyLibrary ? "" : s_Library.c_str();
}

struct FlagCall
{
    std::string path;
    uint32_t mask;
    uint32_t values;
};

class CacheDisk : public LocalFileSystemiPhone
{
public:
    explicit CacheDisk(std::string prefix) : m_Prefix(std::move(prefix)) {}

    bool CanHandle(const char* path) override { return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0; }

    bool SetFlags(FileEntryData& entry, uint32_t mask, uint32_t values) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            flagCalls.push_back({entry.path, mask, values});
        }
        return LocalFileSystemiPhone::SetFlags(entry, mask, values);
    }
    bool Delete(FileEntryData& entry, bool recursive) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (!refusedDelete.empty() && refusedDelete == entry.path)
                return false;
        }
        return LocalFileSystemiPhone::Delete(entry, recursive);
    }
    bool Exists(const FileEntryData& entry) override
    {
        if (!takenPrefix.empty() && std::strncmp(entry.path, takenPrefix.c_str(), takenPrefix.size()) == 0 &&
            std::strlen(entry.path) == takenPrefix.size() + 32 && takenNames.load() > 0)
        {
            takenNames.fetch_sub(1);
            return true;
        }
        return LocalFileSystemiPhone::Exists(entry);
    }
    bool Enumerate(const char* path, FileEntryInfoArray& out, bool recursive, void** cookie, uint32_t flags) override
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        if (!heldListing.empty() && heldListing == path)
        {
            listingReached = true;
            m_Changed.notify_all();
            m_Changed.wait(lock, [&] { return heldListing.empty(); });
        }
        lock.unlock();
        return LocalFileSystemiPhone::Enumerate(path, out, recursive, cookie, flags);
    }

    void HoldListing(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        heldListing = path;
        listingReached = false;
    }
    void WaitUntilListingHeld()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Changed.wait(lock, [&] { return listingReached; });
    }
    void ReleaseListing()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        heldListing.clear();
        m_Changed.notify_all();
    }
    void RefuseDelete(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        refusedDelete = path;
    }
    std::vector<FlagCall> FlagCalls()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return flagCalls;
    }

    std::string takenPrefix; // set before use: download-folder names under it are "taken"
    std::atomic<int> takenNames{0};

private:
    std::string m_Prefix;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<FlagCall> flagCalls;
    std::string refusedDelete;
    std::string heldListing;
    bool listingReached = false;
};

class CachingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = korvotest::MakeTempDir("caching");
        ASSERT_FALSE(m_Root.empty());
        SetKorvoDirectoryRoots((m_Root + "/app").c_str(), (m_Root + "/home").c_str());
        FileSystem::Start();
        s_Library = m_Root + "/home/Library";
        s_EmptyLibrary = false;
        s_Now = 1797000000;
        s_DiskKnown = false;
        SetCachingLibraryDirFunction(&TestLibrary);
        SetCachingWallClockFunction(&TestClock);
        SetCachingDiskSpaceFunction(&TestDiskSpace);
        m_Disk = std::make_unique<CacheDisk>(m_Root);
        GetFileSystem().MountHandler(m_Disk.get());
    }
    void TearDown() override
    {
        DestroyCachingManager();
        m_Manager.reset();
        GetFileSystem().UnmountHandler(m_Disk.get());
        FileSystem::Shutdown();
        SetCachingLibraryDirFunction(nullptr);
        SetCachingWallClockFunction(nullptr);
        SetCachingDiskSpaceFunction(nullptr);
    }

    std::string CacheRoot() const { return s_Library + "/KorvoCache"; }
    std::string SharedFolder() const { return CacheRoot() + "/Shared"; }

    static void WriteDisk(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    static std::string ReadDisk(const std::string& path) { return korvotest::ReadFileBytes(path); }
    static bool DiskExists(const std::string& path) { return FileSystemEntry(path.c_str()).Exists(); }

    // An entry folder with "__data" of `size` bytes and an info file with the time stamp.
    std::string MakeEntry(const std::string& name, int32_t timeStamp, size_t size = 10, bool info = true)
    {
        const std::string folder = SharedFolder() + "/" + name;
        EXPECT_FALSE(GetCachingManagerPath("Shared/" + name, true).empty());
        WriteDisk(folder + "/__data", std::string(size, 'd'));
        if (info)
        {
            EXPECT_NE(0u, CachingManager::WriteInfoFile(folder, {"__data"}, timeStamp));
        }
        return folder;
    }

    // A time stamp well inside the expiry period.
    static int32_t Stamp(int offset) { return int32_t(s_Now.load()) - 1000000 + offset; }

    // A manager of our own over a cache named "Shared" with the limit.
    CachingManager& Manager(int64_t maximumBytes = INT64_MAX)
    {
        m_Manager = std::make_unique<CachingManager>();
        m_Manager->SetCurrentCache("Shared", maximumBytes);
        return *m_Manager;
    }
    static bool WaitReady(Cache& cache)
    {
        for (int i = 0; i < 2000 && !cache.IsReady(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return cache.IsReady();
    }
    static std::vector<std::string> Paths(Cache& cache)
    {
        std::vector<std::string> out;
        for (const Cache::CachedFile& f : cache.GetEntries())
            out.push_back(f.path);
        return out;
    }

    std::string m_Root;
    std::unique_ptr<CacheDisk> m_Disk;
    std::unique_ptr<CachingManager> m_Manager;
};
}
