#pragma once
// Serves the data assets of the asset catalog through the virtual file system: every path that
// begins with the mount point ("res:" in the player) names the asset whose name follows it, with or
// without slashes in between ("res:foo", "res:/foo" and "res://foo" are all foo). Read-only: opening
// for writing, writing, directory and metadata operations fail.
//
// The handler keeps no mutable state; each open file's state lives in its entry, and one entry is
// used by one thread at a time.

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <memory>
#include <string>

class DataAsset;

// The open-file state kept in the entry.
struct AssetCatalogFile
{
    std::shared_ptr<DataAsset> asset; // null when opening failed
    uint64_t size = 0;
    uint64_t position = 0;

    bool Read(uint64_t offset, uint64_t count, void* buffer, uint64_t* bytesRead);
};

class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    explicit AssetCatalogFileSystemHandler(const char* mountPoint);
    ~AssetCatalogFileSystemHandler() override;

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntryData& entry) override;
    // Origin 1 from the beginning, 2 from the position, 3 back from the end; a target beyond the
    // size, or an unknown origin, fails and leaves the position.
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(const FileEntryData& entry) override;
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    // The open file's size; closed, the asset's data length (0 when missing).
    uint64_t Size(const FileEntryData& entry) override;

    bool CanHandle(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    // Releases a file left open when the entry goes away.
    void DestroyFileEntry(FileEntryData& entry) override;
    const char* Name() override { return "AssetCatalog"; }

    bool IsDir(const FileEntryData&) override { return false; }
    bool CreateAsDir(FileEntryData&) override { return false; }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool Lock(FileEntryData&, FileLockMode) override { return true; }
    bool Enumerate(const char*, FileEntryInfoArray&, bool, void**, uint32_t) override { return false; }
    bool Exists(const FileEntryData& entry) override;

    const std::string& MountPoint() const { return m_MountPoint; }

private:
    std::shared_ptr<DataAsset> OpenAsset(const char* path) const;

    std::string m_MountPoint;
};

// The data-asset name of a path that CanHandle accepted: the path after its longest common prefix
// with the mount point, without the slashes that follow.
std::string StripMountPoint(const char* path, const std::string& mountPoint);
