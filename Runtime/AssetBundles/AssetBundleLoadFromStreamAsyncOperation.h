#pragma once
// Bundles that arrive as downloads. AssetBundleLoadFromStreamAsyncOperation converts an archive
// fed to it piece by piece (it may be compressed as one stream, which cannot be read at random)
// while it arrives: into a temporary folder that then moves into the download cache, or into a
// folder of the memory file system when the bundle is not to be cached or the cache cannot take
// it. AssetBundleLoadFromCacheAsyncOperation opens a bundle an earlier download left in the
// cache, on a background worker. Both end in the bundle creation of the base operation.
//
// A bundle folder in the cache holds "__data" (the converted archive) and "__info"; "__lock" is
// held open and locked while the folder is written, so the cache does not clear it meanwhile.
//
// Threads: FeedStream, FinalizeStream and GetExpectedStreamSize run on the feeding thread; the
// listener callbacks on the converter's thread when the conversion is threaded (else inside
// FeedStream); the cached job on a background worker; Execute and the integration on the main
// thread. GetProgress and SetPriority may run on any thread.

#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"
#include "Runtime/VirtualFileSystem/File.h"

#include <string>

class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation,
                                                public IArchiveStorageConverterListener
{
public:
    static const char* const kCachedArchiveFilename; // "__data"
    static const char* const kLockFilename;          // "__lock"
    static const char* const kUnnamedBundleFolder;   // "KorvoAssetBundle"
    enum
    {
        kTargetChunkSize = 131072,
    };

    explicit AssetBundleLoadFromStreamAsyncOperation(const std::string& sourceName);
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    // The converter's progress; 0 before it exists, its last value once it is gone.
    float GetProgress() override;
    void SetPriority(int priority) override;

    // Each received chunk; the first call makes the converter. False after a failure (recorded
    // once) or once the storage is open.
    bool FeedStream(const void* data, size_t length);
    // After the last chunk: completes the archive, compares the CRC, moves a cached folder into
    // place and opens the storage.
    bool FinalizeStream();
    // The archive size its header announces; 0 before the converter exists.
    uint64_t GetExpectedStreamSize();

    bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader) override;
    bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter* converter,
                                                ArchiveStorageReader* reader) override;

    // The bundle's relative path in the download cache; empty: not cached. Before the first data.
    void SetCacheName(const std::string& name) { m_CacheName = name; }
    const std::string& GetCacheName() const { return m_CacheName; }
    // True runs the conversion on the converter's own thread. Before the first data.
    void SetThreadedConversion(bool threaded) { m_ThreadedConversion = threaded; }
    // Where the archive is written (empty before the blocks info has arrived).
    const std::string& GetStorageFolder() const { return m_StorageFolder; }

protected:
    bool TryInitializeDiskCache();
    bool TryInitializeMemoryCache();
    // base + the first node's path (or "KorvoAssetBundle") + a GUID's text; empty on failure.
    std::string CreateTempOutputDirectory(const std::string& base);
    bool FinalizeArchiveCreator();
    bool MoveFilesToCachePath();
    void DestroyConverter();

    // Written only by the feeding thread; m_ConverterMutex guards its destruction against the
    // readers on other threads.
    ArchiveStorageConverter* m_Converter = nullptr;
    Mutex m_ConverterMutex;
    File m_LockFile;
    std::string m_CacheName;
    bool m_ThreadedConversion = false;
};

class AssetBundleLoadFromCacheAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    explicit AssetBundleLoadFromCacheAsyncOperation(const std::string& sourceName);

    // Main thread: names the cache entry of (url, hash) and schedules the job on the background
    // workers. Needs the caching manager. A job the workers drop (not running, or shut down before
    // it started) ends the load as cancelled, without a bundle.
    void Execute();
    // The cache folder opened, or false (the folder deleted) on a miss; no result is recorded.
    bool LoadCachedArchive();

    void SetHash(const Hash128& hash) { m_Hash = hash; }
    void SetUrl(const std::string& url) { m_Url = url; }

private:
    static void LoadCachedArchiveJob(void* self);
    static void LoadCachedArchiveJobDropped(void* self);

    Hash128 m_Hash;
    std::string m_Url;
};
