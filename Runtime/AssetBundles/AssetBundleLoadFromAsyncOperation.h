#pragma once
// AssetBundleLoadFromAsyncOperation: turns an archive that can be read at random into a loaded
// asset bundle. It owns the archive until the bundle takes it over, checks the archive's CRC-32,
// refuses a bundle whose files are already loaded, mounts the archive under "archive:/", loads
// its serialized files into the persistent manager, runs the compatibility checks, finds or makes
// the AssetBundle object and registers it. The outcome is one result code with one message.
//
// The streamed and cached loads derive from it and only differ in how the archive reaches disk
// or memory.
//
// Integrity: an expected CRC of 0 means no check at all (a documented choice, kept). Callers
// that load downloaded bundles should pass the bundle's CRC or load through a manifest hash.
//
// Threads: the loading thread, the converter's thread, a background worker and the main thread
// may all call SetResult; the first failure is kept, its message guarded by m_ResultMutex. The
// bundle's instance ID is published after a barrier: a thread that sees it non-zero sees a
// registered bundle. The bundle itself is made on the main thread.

#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"

#include <atomic>
#include <cstdint>
#include <string>

class ArchiveStorageReader;

class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    enum AssetBundleLoadResult
    {
        kLoadSucceeded = 0,
        kLoadCancelled = 1,
        kInvalidCrc = 2,
        kCacheInitializationFailed = 3,
        kNotAnAssetBundle = 4,
        kNoSerializedData = 5,
        kIncompatible = 6,
        kSameFilesAlreadyLoaded = 7,
        kReadFailed = 8,
        kDecompressionFailed = 9,
    };
    enum
    {
        kCrcChunkSize = 32768,
    };

    // Holds one reference of its own, given back by IntegrateWithPreloadManager or
    // IntegrateImmediately.
    explicit AssetBundleLoadFromAsyncOperation(const std::string& sourceName);
    ~AssetBundleLoadFromAsyncOperation() override;

    // No work for the loading thread.
    void Perform() override {}
    void IntegrateMainThread() override;

    // Records the first failure only; a null message takes the table's text.
    void SetResult(int code, const char* message = nullptr);
    int GetResult() const { return m_Result.load(std::memory_order_acquire); }
    // The table's text for a code, with the source name.
    std::string GetResultStr(int code) const;
    // The recorded message.
    std::string GetResultStr() const;
    // Logs the recorded message as an error, unless the load succeeded or was cancelled.
    void PrintError();

    // Opens the archive at `path` as the storage: 0 ready, 1 the archive must be converted first
    // (stream blocks, or no directory), -1 failure.
    int InitializeAssetBundleStorage(const std::string& path, uint64_t offset);
    bool IsCrc32Valid();
    // At least one node is a serialized file.
    static bool IsDirectoryInfoValid(const ArchiveStorageHeader::DirectoryInfo& directory);
    // Main thread: true when a bundle was made and registered.
    bool TryToLoadAndInitializeAssetBundle();
    bool InitializeAssetBundle(const std::string& firstFile);

    // Queues the operation on the loading queue and gives back the own reference. Any thread. Once
    // the loading queue has been released (shut-down) the load ends at once as cancelled instead,
    // without a bundle (its storage closed).
    void IntegrateWithPreloadManager();
    // Finishes on the calling (main) thread, marks the operation done and gives back the own
    // reference.
    void IntegrateImmediately();
    void DeleteStorage();

    int GetAssetBundleInstanceID() const { return m_AssetBundleInstanceID.load(std::memory_order_acquire); }
    uint32_t GetExpectedCrc() const { return m_ExpectedCrc; }
    // Before the data arrives.
    void SetExpectedCrc(uint32_t crc) { m_ExpectedCrc = crc; }
    void DisableCompatibilityChecks() { m_PerformCompatibilityChecks = false; }
    const std::string& GetSourceName() const { return m_SourceName; }
    ArchiveStorageReader* GetStorage() const { return m_Storage; }

protected:
    std::string m_StorageFolder;
    bool m_StorageFolderIsCached = false;
    ArchiveStorageReader* m_Storage = nullptr;
    std::atomic<int> m_AssetBundleInstanceID{0};
    uint32_t m_ExpectedCrc = 0;
    std::atomic<int> m_Result{kLoadSucceeded};
    std::string m_ResultMessage;
    mutable Mutex m_ResultMutex;
    std::string m_SourceName;
    bool m_PerformCompatibilityChecks = true;
};

// "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'"
std::string FormatAssetBundleCrcMismatch(uint32_t expected, uint32_t calculated, const std::string& sourceName);
