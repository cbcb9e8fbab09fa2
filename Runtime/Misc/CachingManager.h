#pragma once
// The download cache: downloaded bundles stay on disk between runs, one entry folder per bundle
// version, under <Library>/KorvoCache/<cache name>/<entry name>.
//
// An entry folder holds its files and "__info" (line 1 "-1", line 2 the last-use time stamp in
// seconds since 1970, line 3 the file count N, then N file names). The cache folder's own
// "__info" holds the expiry, "1" and the oldest entry's time stamp ("%llu\n%d\n%llu\n", the 32-bit
// values sign-extended). Entry names are 40 hexadecimal digits of a SHA-1, so no URL can name a
// path outside the cache.
//
// Cache keeps an index of its entries ordered by last use, filled at start by the thread
// "ReadCacheIndex", and evicts the oldest entries whose bundle is not loaded when room is needed.
//
// Threads: every Cache operation may run on any thread; m_Mutex guards the index, the byte count
// and the loaded folders. GetCachingManager's first call must not race another.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Hash128.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class Cache
{
public:
    struct CachedFile
    {
        std::string path; // absolute entry folder
        uint64_t size;
        int32_t timeStamp;

        bool operator<(const CachedFile& other) const { return timeStamp < other.timeStamp; }
    };

    Cache();
    // Stops the index thread after the entry it is reading and waits for it.
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // The last path component of the URL, cut before its first "?", followed by the hash's 32
    // digits when the hash is not zero; as 40 lower-case hex digits of its SHA-1.
    static std::string URLToPath(const std::string& url, const Hash128& hash);

    // GetCachingManagerPath(m_FolderName / name, create).
    std::string GetFolder(const std::string& name, bool create) const;
    // Opens the cache under that name and starts the index thread; true.
    bool ReadCacheIndex(const std::string& name);
    // Indexes an entry folder, or deletes it when its time stamp has expired.
    void AddToCache(const std::string& path, uint64_t size);
    void UpdateTimestamp(const std::string& path, int32_t timeStamp);
    // Loads are counted per folder: a folder stays protected until every load has ended.
    void DidLoadAssetBundle(const std::string& path);
    void DidUnloadAssetBundle(const std::string& path);
    // Deletes the whole cache unless a bundle from it is loaded or its folder is in use.
    bool CleanCache();
    // Evicts oldest first until the limit leaves room for `bytes`; false when it cannot.
    bool FreeSpace(uint64_t bytes);
    // The same against the smaller of the room under the limit and the free disk space.
    bool FreeUsableSpace(uint64_t bytes);
    uint64_t GetCachingDiskSpaceFreeAndUsable();
    void WriteCacheInfoFile(bool refreshExpiry);
    // Reads `folder`/__info; line 1 reaches outExpires even when a later line is bad.
    static bool ReadCacheInfoFile(const std::string& folder, int32_t* outExpires, int32_t* outOldest);
    // The same over the file's text.
    static bool ParseCacheInfoText(const std::string& text, int32_t* outExpires, int32_t* outOldest);

    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    const std::string& GetFolderName() const { return m_FolderName; }
    int32_t GetExpires() const { return m_Expires; }
    uint64_t GetBytesUsed();
    uint64_t GetMaximumBytes() const { return m_MaximumBytes; }
    void SetMaximumBytes(uint64_t bytes) { m_MaximumBytes = bytes; }
    // The index oldest first (a copy, under the lock).
    std::vector<CachedFile> GetEntries();

private:
    friend class CachingManager;
    static void* ReadCacheIndexThreaded(void* self);
    void StopIndexThread();
    // Under m_Mutex: the eviction test, which deletes the folder when it passes.
    bool TryEvict(const CachedFile& entry);
    void WriteCacheInfoFileLocked(bool refreshExpiry);

    std::string m_FolderName;
    int32_t m_Expires = 2147483647;
    uint64_t m_BytesUsed = 0;
    std::atomic<uint64_t> m_MaximumBytes{0};
    int32_t m_ExpirationDelay = 12960000; // 150 days
    Thread m_IndexThread;
    std::mutex m_IndexThreadMutex; // one join at a time
    Mutex m_Mutex;
    std::atomic<bool> m_Ready{false};
    std::multiset<CachedFile> m_Entries; // equal time stamps in insertion order
    std::map<std::string, int> m_LoadedEntries; // folder -> loads in progress
};

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();

    // Dispose; the cache "Shared" with the largest limit; clear Temp; caching and compression on.
    void Reset();
    void Dispose();
    void SetCurrentCache(const std::string& name, int64_t maximumBytes);
    Cache& GetCurrentCache() { return *m_CurrentCache; }
    bool GetIsReady() const { return m_CurrentCache && m_CurrentCache->IsReady(); }

    // True when the entry of (url, hash) has a valid info file with a file list; reads the file
    // directly, without the index.
    bool IsCached(const std::string& url, const Hash128& hash);
    static bool CleanCache(const std::string& name);

    // Reads `folder`/__info. The time stamp reaches outTime once line 2 is read; the list is filled
    // only when the whole file is valid (cleared otherwise).
    static bool ReadInfoFile(const std::string& folder, int32_t* outTime, std::vector<std::string>* outFiles);
    // The same over the file's text.
    static bool ParseInfoText(const std::string& text, int32_t* outTime, std::vector<std::string>* outFiles);
    // Bytes written, 0 on failure.
    static size_t WriteInfoFile(const std::string& folder, const std::vector<std::string>& files);
    static size_t WriteInfoFile(const std::string& folder, const std::vector<std::string>& files, int32_t timeStamp);
    static int32_t GenerateTimeStamp();

    // A new empty download folder under <root>/Temp, or "" on failure.
    static std::string GetTempFolder();
    // Deletes the download folders of earlier runs (all but those whose "__lock" is held).
    static void ClearTempFolder();
    static bool MoveTempFolder(const std::string& from, const std::string& to);
    void DidUnloadAssetBundle(const std::string& path);

    bool m_CachingEnabled = true;
    bool m_CompressCachedBundles = true;

private:
    std::unique_ptr<Cache> m_CurrentCache;
};

// The singleton; the first call creates it and runs Reset.
CachingManager& GetCachingManager();
// Null before the first GetCachingManager.
CachingManager* GetCachingManagerPtr();
// Destroys the singleton (tests).
void DestroyCachingManager();

// <Library>/KorvoCache, or "" when the Library folder is empty.
std::string GetPlatformCachePath();
// root / relative, created with its parents when asked. "" when the root is empty (nothing is ever
// made relative to the working folder) or the folder cannot be created.
std::string GetCachingManagerPath(const std::string& relative, bool create);
uint64_t GetFolderSizeRecursive(const std::string& folder);

// Platform seams, replaceable by tests (null restores the default).
// The Library folder (default KorvoLibraryDir).
typedef const char* (*CachingLibraryDirFunction)();
void SetCachingLibraryDirFunction(CachingLibraryDirFunction fn);
// The wall clock in seconds since 1970 (default time()).
typedef int64_t (*CachingWallClockFunction)();
void SetCachingWallClockFunction(CachingWallClockFunction fn);
// The free disk space at a path (default FileSystem::GetAvailableDiskSpace).
typedef bool (*CachingDiskSpaceFunction)(const char* path, uint64_t& bytes);
void SetCachingDiskSpaceFunction(CachingDiskSpaceFunction fn);
