#include "Runtime/VirtualFileSystem/AssetCatalog/AssetCatalogFileSystemHandler.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/AssetCatalog/DataAsset.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
AssetCatalogFile* OpenFile(const FileEntryData& entry)
{
    return static_cast<AssetCatalogFile*>(entry.file);
}

bool DataAssetIsValid(const std::shared_ptr<DataAsset>& asset)
{
    return asset != nullptr && asset->data() != nullptr;
}

void FreeFile(AssetCatalogFile* file)
{
    file->~AssetCatalogFile();
    free_alloc_internal(file, kMemFile);
}
}

std::string StripMountPoint(const char* path, const std::string& mountPoint)
{
    size_t i = 0;
    while (path[i] != '\0' && i < mountPoint.size() && path[i] == mountPoint[i])
        ++i;
    while (path[i] == '/')
        ++i;
    return std::string(path + i);
}

bool AssetCatalogFile::Read(uint64_t offset, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    if (asset == nullptr)
        return false;
    uint64_t copied = 0;
    if (offset <= size)
    {
        copied = std::min(count, size - offset);
        if (copied != 0)
            memcpy(buffer, asset->data() + offset, size_t(copied));
    }
    if (bytesRead != nullptr)
        *bytesRead = copied;
    position = offset + copied;
    return true;
}

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* mountPoint)
    : m_MountPoint(mountPoint != nullptr ? mountPoint : "")
{
}

AssetCatalogFileSystemHandler::~AssetCatalogFileSystemHandler() {}

std::shared_ptr<DataAsset> AssetCatalogFileSystemHandler::OpenAsset(const char* path) const
{
    if (!DataAssetsAvailable())
    {
        printf_console("Asset catalog file system is since iOS9 (path: \"%s\")\n", path);
        return nullptr;
    }
    return DataAsset::Open(GetAssetCatalogFolder(), StripMountPoint(path, m_MountPoint));
}

bool AssetCatalogFileSystemHandler::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    if (permission != kFilePermissionRead || entry.file != nullptr)
        return false;
    std::shared_ptr<DataAsset> asset = OpenAsset(entry.path);
    if (!DataAssetIsValid(asset))
        return false;
    void* memory = malloc_internal(sizeof(AssetCatalogFile), 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory,
                                   __FILE__, __LINE__);
    if (memory == nullptr)
        return false;
    AssetCatalogFile* file = new (memory) AssetCatalogFile();
    file->size = asset->length();
    file->asset = std::move(asset);
    entry.handler = this;
    entry.ioHandler = this;
    entry.file = file;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileEntryData& entry, uint64_t offset, uint64_t size, void* buffer,
                                         uint64_t* bytesRead)
{
    AssetCatalogFile* file = OpenFile(entry);
    return file != nullptr && file->Read(offset, size, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    AssetCatalogFile* file = OpenFile(entry);
    return file != nullptr && file->Read(file->position, size, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::Close(FileEntryData& entry)
{
    AssetCatalogFile* file = OpenFile(entry);
    if (file == nullptr)
        return false;
    FreeFile(file);
    entry.file = nullptr;
    entry.lastError = kFileErrorNone;
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    AssetCatalogFile* file = OpenFile(entry);
    if (file == nullptr)
        return false;
    // Unsigned arithmetic: a target before the start wraps beyond the size and fails like one past
    // the end.
    uint64_t target;
    switch (origin)
    {
    case kFileOriginBegin: target = uint64_t(offset); break;
    case kFileOriginCurrent: target = file->position + uint64_t(offset); break;
    case kFileOriginEnd: target = file->size - uint64_t(offset); break;
    default: return false;
    }
    if (target > file->size)
        return false;
    file->position = target;
    return true;
}

uint64_t AssetCatalogFileSystemHandler::Position(const FileEntryData& entry)
{
    const AssetCatalogFile* file = OpenFile(entry);
    return file != nullptr ? file->position : 0;
}

uint64_t AssetCatalogFileSystemHandler::Size(const FileEntryData& entry)
{
    if (const AssetCatalogFile* file = OpenFile(entry))
        return file->size;
    std::shared_ptr<DataAsset> asset = OpenAsset(entry.path);
    return DataAssetIsValid(asset) ? asset->length() : 0;
}

bool AssetCatalogFileSystemHandler::CanHandle(const char* path)
{
    return !m_MountPoint.empty() && strncmp(path, m_MountPoint.c_str(), m_MountPoint.size()) == 0;
}

std::string AssetCatalogFileSystemHandler::ToAbsolute(const char* path)
{
    return AppendPathName(m_MountPoint, path);
}

bool AssetCatalogFileSystemHandler::IsAbsoluteFilePath(const char* path)
{
    return CanHandle(path);
}

void AssetCatalogFileSystemHandler::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
}

void AssetCatalogFileSystemHandler::DestroyFileEntry(FileEntryData& entry)
{
    if (AssetCatalogFile* file = OpenFile(entry))
    {
        FreeFile(file);
        entry.file = nullptr;
    }
}

bool AssetCatalogFileSystemHandler::Exists(const FileEntryData& entry)
{
    return DataAssetIsValid(OpenAsset(entry.path));
}
