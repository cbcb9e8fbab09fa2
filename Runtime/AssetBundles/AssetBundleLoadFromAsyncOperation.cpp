#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"

#include <algorithm>
#include <vector>

namespace
{
enum
{
    kAssetBundleClassID = 142,
    kLoadBundleFileStreamOptions = 256,
    kAwakeFromLoadCreated = 4,
};

struct PersistentManagerLock
{
    explicit PersistentManagerLock(PersistentManager& pm) : manager(pm) { manager.Lock(); }
    ~PersistentManagerLock() { Unlock(); }
    void Unlock()
    {
        if (locked)
            manager.Unlock();
        locked = false;
    }
    PersistentManager& manager;
    bool locked = true;
};
}

std::string FormatAssetBundleCrcMismatch(uint32_t expected, uint32_t calculated, const std::string& sourceName)
{
    return Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'", expected,
                  calculated, sourceName.c_str());
}

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(const std::string& sourceName)
    : m_SourceName(sourceName)
{
    Retain();
}

AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    DeleteStorage();
    // No bundle took the folder.
    ReleaseAssetBundleStorageFolder(m_StorageFolder, m_StorageFolderIsCached);
}

// [SECTION] Result

void AssetBundleLoadFromAsyncOperation::SetResult(int code, const char* message)
{
    Mutex::AutoLock lock(m_ResultMutex);
    int expected = kLoadSucceeded;
    if (code == kLoadSucceeded || !m_Result.compare_exchange_strong(expected, code, std::memory_order_seq_cst))
        return;
    m_ResultMessage = message != nullptr ? std::string(message) : GetResultStr(code);
}

std::string AssetBundleLoadFromAsyncOperation::GetResultStr(int code) const
{
    const char* format;
    switch (code)
    {
        case kLoadSucceeded: return std::string();
        case kLoadCancelled: format = "Cancelled loading AssetBundle '%s'."; break;
        case kInvalidCrc: format = "AssetBundle '%s' has invalid crc!"; break;
        case kCacheInitializationFailed: format = "Failed to initialize cache for the AssetBundle '%s'."; break;
        case kNotAnAssetBundle: format = "The '%s' file is not a valid AssetBundle."; break;
        case kNoSerializedData:
            format = "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.";
            break;
        case kIncompatible:
            format = "The AssetBundle '%s' can't be loaded because it was not built with the right version or build "
                     "target.";
            break;
        case kSameFilesAlreadyLoaded:
            format = "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already "
                     "loaded.";
            break;
        case kReadFailed: format = "Failed to read data for the AssetBundle '%s'."; break;
        case kDecompressionFailed: format = "Failed to decompress data for the AssetBundle '%s'."; break;
        default: format = "The AssetBundle '%s' can't be loaded because of internal error."; break;
    }
    return Format(format, m_SourceName.c_str());
}

std::string AssetBundleLoadFromAsyncOperation::GetResultStr() const
{
    Mutex::AutoLock lock(m_ResultMutex);
    return m_ResultMessage;
}

void AssetBundleLoadFromAsyncOperation::PrintError()
{
    const int result = GetResult();
    if (result == kLoadSucceeded || result == kLoadCancelled)
        return;
    ErrorString(GetResultStr());
}

// [SECTION] Storage

void AssetBundleLoadFromAsyncOperation::DeleteStorage()
{
    if (m_Storage == nullptr)
        return;
    m_Storage->MakeStorageUnused();
    m_Storage->Release();
    m_Storage = nullptr;
}

int AssetBundleLoadFromAsyncOperation::InitializeAssetBundleStorage(const std::string& path, uint64_t offset)
{
    DeleteStorage();
    m_Storage = new ArchiveStorageReader();
    if (m_Storage->Initialize(path.c_str(), offset) != 0)
    {
        DeleteStorage();
        return -1;
    }
    if (m_Storage->IsDirectoryRead() && !m_Storage->HasStreamBlocks())
    {
        if (!IsCrc32Valid())
        {
            DeleteStorage();
            return -1;
        }
        // The file closes until the next read.
        m_Storage->MakeStorageUnused();
        return 0;
    }
    DeleteStorage();
    return 1;
}

bool AssetBundleLoadFromAsyncOperation::IsCrc32Valid()
{
    if (m_Storage == nullptr)
        return false;
    if (m_ExpectedCrc == 0)
        return true;
    uint64_t length = 0;
    for (const ArchiveStorageHeader::StorageBlock& block : m_Storage->GetBlocksInfo().blocks)
        length += block.uncompressedSize;
    // Counted: the file stays open for the pass however the storage was left.
    const bool used = m_Storage->MakeStorageUsed();
    std::vector<uint8_t> chunk(kCrcChunkSize);
    uint32_t crc = CRCBegin();
    for (uint64_t offset = 0; offset < length;)
    {
        const uint64_t want = std::min<uint64_t>(kCrcChunkSize, length - offset);
        uint64_t read = 0;
        if (!m_Storage->Read(offset, want, chunk.data(), &read) || read == 0)
            break;
        crc = CRCFeed(crc, chunk.data(), size_t(read));
        offset += read;
    }
    if (used)
        m_Storage->MakeStorageUnused();
    crc = CRCDone(crc);
    if (crc == m_ExpectedCrc)
        return true;
    SetResult(kInvalidCrc, FormatAssetBundleCrcMismatch(m_ExpectedCrc, crc, m_SourceName).c_str());
    return false;
}

bool AssetBundleLoadFromAsyncOperation::IsDirectoryInfoValid(const ArchiveStorageHeader::DirectoryInfo& directory)
{
    for (const ArchiveStorageHeader::Node& node : directory.nodes)
        if ((node.flags & ArchiveStorageHeader::kNodeSerializedFile) != 0)
            return true;
    return false;
}

// [SECTION] The bundle

bool AssetBundleLoadFromAsyncOperation::TryToLoadAndInitializeAssetBundle()
{
    if (GetResult() != kLoadSucceeded)
    {
        DeleteStorage();
        return false;
    }
    if (m_Storage == nullptr)
        return false;
    const std::vector<ArchiveStorageHeader::Node>& nodes = m_Storage->GetDirectoryInfo().nodes;
    if (nodes.empty())
    {
        SetResult(kNoSerializedData);
        return false;
    }
    const std::string& firstNode = nodes.front().path;
    m_Storage->SetNodePrefix(GetAssetBundlePrefix(firstNode));
    const std::string absolutePrefix = GetAbsoluteAssetBundlePrefix(firstNode);
    std::vector<std::string> files;
    for (const ArchiveStorageHeader::Node& node : nodes)
        if ((node.flags & ArchiveStorageHeader::kNodeSerializedFile) != 0)
            files.push_back(AppendPathName(absolutePrefix, node.path));
    if (files.empty())
    {
        SetResult(kNoSerializedData);
        return false;
    }
    PersistentManager* pm = GetSerializedFilePersistentManager();
    if (pm == nullptr)
    {
        SetResult(kReadFailed);
        return false;
    }

    // Held from the check to the load: no other load can bring in the same files meanwhile.
    PersistentManagerLock lock(*pm);
    for (const std::string& file : files)
        if (pm->IsStreamLoaded(file))
        {
            lock.Unlock();
            SetResult(kSameFilesAlreadyLoaded);
            return false;
        }
    AssetBundleFileSystem& mount = GetAssetBundleFileSystem();
    mount.AddArchive(m_Storage);
    auto undo = [&](const char* message) {
        lock.Unlock();
        SetResult(kIncompatible, message);
        UnloadAssetBundleFileStreams(files);
        mount.RemoveArchive(m_Storage);
        return false;
    };
    for (const std::string& file : files)
        if (!pm->LoadFileStream(file, file, kLoadBundleFileStreamOptions))
            return undo(nullptr);
    if (m_PerformCompatibilityChecks)
        for (const std::string& file : files)
        {
            std::string error;
            if (!TestAssetBundleCompatibility(file, m_SourceName, error))
                return undo(error.c_str());
        }
    lock.Unlock();
    return InitializeAssetBundle(files.front());
}

bool AssetBundleLoadFromAsyncOperation::InitializeAssetBundle(const std::string& firstFile)
{
    PersistentManager& pm = *GetSerializedFilePersistentManager();
    AssetBundle* bundle = nullptr;
    for (int64_t fileID : {int64_t(1), int64_t(2)})
    {
        if (pm.GetClassIDFromPathAndFileID(firstFile, fileID) != kAssetBundleClassID)
            continue;
        Object* object = InstanceIDToObject(pm.GetInstanceIDFromPathAndFileID(firstFile, fileID));
        if (object != nullptr && object->Is<AssetBundle>())
            bundle = static_cast<AssetBundle*>(object);
        break;
    }
    if (bundle == nullptr)
    {
        // An archive without a bundle object: an empty bundle, which the compatibility test refuses.
        bundle = ProduceObject<AssetBundle>();
        bundle->Reset();
        bundle->AwakeFromLoad(AwakeFromLoadMode(kAwakeFromLoadCreated));
        bundle->m_RuntimeCompatibility = 0;
    }
    bundle->m_ArchiveStorage = m_Storage;
    m_Storage = nullptr;
    bundle->m_StorageFolder = m_StorageFolder;
    bundle->m_StorageFolderIsCached = m_StorageFolderIsCached;
    m_StorageFolder.clear();

    if (m_PerformCompatibilityChecks)
    {
        std::string error;
        if (!TestAssetBundleCompatibility(*bundle, m_SourceName, error))
        {
            SetResult(kIncompatible, error.c_str());
            UnloadAssetBundle(*bundle, true);
            return false;
        }
    }
    GetAssetBundleManager().RegisterAssetBundle(bundle);
    m_AssetBundleInstanceID.store(bundle->GetInstanceID(), std::memory_order_seq_cst);
    return true;
}

// [SECTION] Integration

void AssetBundleLoadFromAsyncOperation::IntegrateMainThread()
{
    if (!TryToLoadAndInitializeAssetBundle())
        PrintError();
    SetProgress(1.0f);
}

void AssetBundleLoadFromAsyncOperation::IntegrateWithPreloadManager()
{
    if (AddToPreloadQueueUnlessReleased(this))
    {
        Release();
        return;
    }
    // The engine is shutting down and nothing would integrate the load: it ends here as cancelled,
    // closing what it opened.
    SetResult(kLoadCancelled);
    IntegrateImmediately();
}

void AssetBundleLoadFromAsyncOperation::IntegrateImmediately()
{
    if (!TryToLoadAndInitializeAssetBundle())
        PrintError();
    SetProgress(1.0f);
    SetStatus(kPerformed);
    SetStatus(kDone);
    Release();
}
