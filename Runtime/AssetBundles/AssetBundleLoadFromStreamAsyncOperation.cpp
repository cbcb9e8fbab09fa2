#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"

#include "PlatformDependent/CommonApple/PlayerServices.h"
#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/NoBackupFlag.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <vector>

const char* const AssetBundleLoadFromStreamAsyncOperation::kCachedArchiveFilename = "__data";
const char* const AssetBundleLoadFromStreamAsyncOperation::kLockFilename = "__lock";
const char* const AssetBundleLoadFromStreamAsyncOperation::kUnnamedBundleFolder = "KorvoAssetBundle";

namespace
{
enum
{
    kExcludeFromBackupFlags = 3,
    kUniqueFolderAttempts = 100,
};
}

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(const std::string& sourceName)
    : AssetBundleLoadFromAsyncOperation(sourceName)
{
}

AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    DestroyConverter();
    // A folder still being written keeps its lock until here; the cache clears it later.
    m_LockFile.Close();
}

void AssetBundleLoadFromStreamAsyncOperation::DestroyConverter()
{
    ArchiveStorageConverter* converter;
    {
        Mutex::AutoLock lock(m_ConverterMutex);
        converter = m_Converter;
        if (converter != nullptr)
            SetProgress(converter->GetProgress());
        m_Converter = nullptr;
    }
    delete converter;
}

float AssetBundleLoadFromStreamAsyncOperation::GetProgress()
{
    Mutex::AutoLock lock(m_ConverterMutex);
    return m_Converter != nullptr ? m_Converter->GetProgress() : PreloadManagerOperation::GetProgress();
}

void AssetBundleLoadFromStreamAsyncOperation::SetPriority(int priority)
{
    PreloadManagerOperation::SetPriority(priority);
    Mutex::AutoLock lock(m_ConverterMutex);
    if (m_Converter != nullptr)
        m_Converter->SetPriority(ThreadPriority(priority));
}

uint64_t AssetBundleLoadFromStreamAsyncOperation::GetExpectedStreamSize()
{
    Mutex::AutoLock lock(m_ConverterMutex);
    return m_Converter != nullptr ? m_Converter->GetOriginalArchiveSize() : 0;
}

// [SECTION] Feeding

bool AssetBundleLoadFromStreamAsyncOperation::FeedStream(const void* data, size_t length)
{
    if (GetResult() != kLoadSucceeded || m_Storage != nullptr)
        return false;
    if (m_Converter == nullptr)
    {
        ArchiveStorageConverter* converter = new ArchiveStorageConverter(this, m_ThreadedConversion);
        converter->SetPriority(ThreadPriority(GetPriority()));
        Mutex::AutoLock lock(m_ConverterMutex);
        m_Converter = converter;
    }
    if (data != nullptr && length != 0 && m_Converter->ProcessData(data, length) < 0)
    {
        SetResult(kDecompressionFailed);
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter,
                                                                                  ArchiveStorageReader*)
{
    if (!TryInitializeDiskCache() && !TryInitializeMemoryCache())
    {
        SetResult(kCacheInitializationFailed);
        return false;
    }
    SetFileFlags(m_StorageFolder.c_str(), kExcludeFromBackupFlags, kExcludeFromBackupFlags);
    const std::string lockPath = AppendPathName(m_StorageFolder, kLockFilename);
    if (!m_LockFile.Open(lockPath.c_str(), kFilePermissionWrite))
    {
        SetResult(kCacheInitializationFailed);
        return false;
    }
    m_LockFile.Lock(kFileLockExclusive, false);
    CachingManager* caching = GetCachingManagerPtr();
    const bool compress = caching == nullptr || caching->m_CompressCachedBundles;
    const std::string target = AppendPathName(m_StorageFolder, kCachedArchiveFilename);
    if (!converter->InitializeTargetArchive(target.c_str(), compress ? kCompressionLz4 : kCompressionNone,
                                            kTargetChunkSize))
    {
        SetResult(kDecompressionFailed);
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter*,
                                                                                     ArchiveStorageReader* reader)
{
    if (IsDirectoryInfoValid(reader->GetDirectoryInfo()))
        return true;
    SetResult(kNotAnAssetBundle);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::TryInitializeDiskCache()
{
    // The caching manager exists wherever a cache name was given; this may run on the converter's
    // thread, which must not be the one that makes it.
    CachingManager* caching = GetCachingManagerPtr();
    if (m_CacheName.empty() || caching == nullptr)
        return false;
    Cache& cache = caching->GetCurrentCache();
    const std::string target = cache.GetFolder(m_CacheName, false);
    if (target.empty())
        return false;
    FileSystemEntry existing(target.c_str());
    if (existing.Exists() && !existing.Delete(true))
    {
        WarningString(Format("Couldn't remove existing cached file '%s'.", target.c_str()));
        return false;
    }
    const uint64_t size = m_Converter != nullptr ? m_Converter->GetUncompressedArchiveSize() : 0;
    if (size > cache.GetCachingDiskSpaceFreeAndUsable() && !cache.FreeUsableSpace(size))
    {
        WarningString("Not enough space in cache to write file.");
        return false;
    }
    const std::string temp = CachingManager::GetTempFolder();
    if (temp.empty() || !CreateDirectory(temp.c_str()))
    {
        WarningString(Format("Couldn't create temporary cache directory '%s'!", temp.c_str()));
        return false;
    }
    m_StorageFolder = temp;
    m_StorageFolderIsCached = true;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::TryInitializeMemoryCache()
{
    m_CacheName.clear();
    GetFileSystem().MountMemoryFileSystem();
    const std::string folder = CreateTempOutputDirectory("mem:/");
    if (folder.empty())
        return false;
    m_StorageFolder = folder;
    m_StorageFolderIsCached = false;
    return true;
}

std::string AssetBundleLoadFromStreamAsyncOperation::CreateTempOutputDirectory(const std::string& base)
{
    std::string name = kUnnamedBundleFolder;
    const ArchiveStorageHeader::DirectoryInfo* directory = m_Converter != nullptr ? m_Converter->GetDirectoryInfo() : nullptr;
    if (directory != nullptr && !directory->nodes.empty() && !directory->nodes.front().path.empty())
        name = directory->nodes.front().path;
    // A node path names one folder: its separators would make the folder's parents.
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '_';
    return CreateUniqueTempDirectory(AppendPathName(base, name), kUniqueFolderAttempts);
}

// [SECTION] Finalising

bool AssetBundleLoadFromStreamAsyncOperation::FinalizeStream()
{
    if (GetResult() != kLoadSucceeded || m_Storage != nullptr)
        return false;
    if (FinalizeArchiveCreator())
        return true;
    SetResult(kDecompressionFailed); // kept only when nothing more precise was recorded
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinalizeArchiveCreator()
{
    if (m_Converter == nullptr)
        return false;
    uint32_t crc = 0;
    const bool finished = m_Converter->FinalizeTargetArchive(&crc);
    DestroyConverter();
    if (!finished || m_StorageFolder.empty())
        return false;
    if (m_ExpectedCrc != 0 && crc != 0)
    {
        if (crc != m_ExpectedCrc)
        {
            SetResult(kInvalidCrc, FormatAssetBundleCrcMismatch(m_ExpectedCrc, crc, m_SourceName).c_str());
            return false;
        }
        m_ExpectedCrc = 0; // compared: opening the storage does not check again
    }
    if (!MoveFilesToCachePath())
        return false;
    return InitializeAssetBundleStorage(AppendPathName(m_StorageFolder, kCachedArchiveFilename), 0) == 0;
}

bool AssetBundleLoadFromStreamAsyncOperation::MoveFilesToCachePath()
{
    if (m_CacheName.empty())
        return true;
    const size_t infoSize = CachingManager::WriteInfoFile(m_StorageFolder, {kCachedArchiveFilename});
    if (infoSize == 0)
    {
        SetResult(kCacheInitializationFailed,
                  Format("Couldn't write cache header file when caching AssetBundle '%s'.", m_SourceName.c_str()).c_str());
        return false;
    }
    const uint64_t dataSize = GetFileLength(AppendPathName(m_StorageFolder, kCachedArchiveFilename).c_str());
    m_LockFile.Lock(kFileLockUnlock, false);
    m_LockFile.Close();
    DeleteFileOrDirectory(AppendPathName(m_StorageFolder, kLockFilename).c_str());

    CachingManager* caching = GetCachingManagerPtr();
    if (caching == nullptr || caching->GetCurrentCache().GetFolder("", true).empty())
    {
        SetResult(kCacheInitializationFailed, Format("Couldn't create cache folder '%s' when caching AssetBundle '%s'.",
                                                     m_StorageFolder.c_str(), m_SourceName.c_str())
                                                  .c_str());
        return false;
    }
    Cache& cache = caching->GetCurrentCache();
    const std::string destination = cache.GetFolder(m_CacheName, false);
    if (destination.empty() || !CachingManager::MoveTempFolder(m_StorageFolder, destination))
    {
        SetResult(kCacheInitializationFailed,
                  Format("Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.",
                         m_StorageFolder.c_str(), destination.c_str(), m_SourceName.c_str())
                      .c_str());
        return false;
    }
    KorvoUpdateNoBackupFlag(AppendPathName(destination, kCachedArchiveFilename).c_str(), true);
    cache.DidLoadAssetBundle(destination);
    cache.AddToCache(destination, uint64_t(infoSize) + dataSize);
    m_StorageFolder = destination;
    m_StorageFolderIsCached = true;
    return true;
}

// [SECTION] Loading from the cache

AssetBundleLoadFromCacheAsyncOperation::AssetBundleLoadFromCacheAsyncOperation(const std::string& sourceName)
    : AssetBundleLoadFromStreamAsyncOperation(sourceName)
{
    m_ThreadedConversion = true;
}

void AssetBundleLoadFromCacheAsyncOperation::Execute()
{
    GetCachingManager();
    m_CacheName = Cache::URLToPath(m_Url, m_Hash);
    GetBackgroundJobQueue().ScheduleJob(&LoadCachedArchiveJob, this, &LoadCachedArchiveJobDropped);
}

void AssetBundleLoadFromCacheAsyncOperation::LoadCachedArchiveJobDropped(void* self)
{
    // Nothing will run the job: the load ends here without a bundle, and gives its reference back.
    auto* operation = static_cast<AssetBundleLoadFromCacheAsyncOperation*>(self);
    operation->SetResult(kLoadCancelled);
    operation->IntegrateImmediately();
}

void AssetBundleLoadFromCacheAsyncOperation::LoadCachedArchiveJob(void* self)
{
    auto* operation = static_cast<AssetBundleLoadFromCacheAsyncOperation*>(self);
    if (operation->GetResult() != kLoadCancelled)
        operation->LoadCachedArchive();
    operation->IntegrateWithPreloadManager();
}

bool AssetBundleLoadFromCacheAsyncOperation::LoadCachedArchive()
{
    CachingManager* caching = GetCachingManagerPtr();
    if (m_CacheName.empty() || caching == nullptr)
        return false;
    Cache& cache = caching->GetCurrentCache();
    const std::string folder = cache.GetFolder(m_CacheName, false);
    if (folder.empty())
        return false;
    std::vector<std::string> files;
    int32_t stamp = 0;
    if (CachingManager::ReadInfoFile(folder, &stamp, &files))
    {
        const int32_t now = CachingManager::GenerateTimeStamp();
        CachingManager::WriteInfoFile(folder, files, now);
        cache.UpdateTimestamp(folder, now);
        if (InitializeAssetBundleStorage(AppendPathName(folder, kCachedArchiveFilename), 0) == 0)
        {
            cache.DidLoadAssetBundle(folder);
            m_StorageFolder = folder;
            m_StorageFolderIsCached = true;
            return true;
        }
    }
    // A missing or broken entry goes silently; the caller downloads the bundle instead.
    DeleteFileOrDirectory(folder.c_str());
    return false;
}
