#pragma once
// ArchiveFileSystem: a read-only handler that shows the nodes of mounted archives as files under
// a mount point. An item's key is its reader's node prefix followed by the node path; a later
// archive's node replaces an earlier one with the same key, and unmounting an archive erases its
// keys whichever archive they show at the time.
//
// Readers mounted by path are owned (kept until the file system dies, also after unmounting);
// readers mounted directly are not. Lookups and mounting take one mutex; reads of open files go
// through the reader's own locks, so a reader may be unmounted while other threads look up.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class ArchiveFileSystem : public FileSystemHandler
{
public:
    struct ArchiveItem
    {
        ArchiveStorageReader* reader = nullptr;
        const ArchiveStorageHeader::Node* node = nullptr;
    };

    // One trailing "/" of the mount point is dropped.
    explicit ArchiveFileSystem(const char* mountPoint);
    ~ArchiveFileSystem() override;

    bool MountArchive(const char* path, const char* nodePrefix = nullptr);
    bool MountArchive(ArchiveStorageReader* reader);
    bool UnmountArchive(ArchiveStorageReader* reader);
    bool HasMountedArchives();
    // The path without the mount point (when it begins with it) and one leading "/".
    std::string GetLocalPath(const char* path) const;
    // False when the path is not an item.
    bool FindItemByPath(const char* path, ArchiveItem& item);
    const std::string& MountPoint() const { return m_MountPoint; }

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(const FileEntryData& entry) override;
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    uint64_t Size(const FileEntryData& entry) override;

    bool CanHandle(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override {}
    const char* Name() override { return "Archive"; }

    bool Parent(const FileEntryData& entry, std::string& parentPath) override;
    const char* Filename(const FileEntryData& entry) override { return entry.path; }
    bool IsDir(const FileEntryData& entry) override;
    bool IsHidden(const FileEntryData&) override { return false; }
    bool IsSymLink(const FileEntryData&) override { return false; }
    DateTime LastModified(const FileEntryData&) override { return DateTime(); }
    bool IsLocked(const FileEntryData&) override { return false; }
    bool HasFastHash(const FileEntryData&, Hash128&) override { return false; }
    bool SetFlags(FileEntryData&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(FileEntryData&) override { return false; }
    bool CreateAsDir(FileEntryData&) override { return false; }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool MoveToTrash(FileEntryData&) override { return false; }
    bool Target(const FileEntryData&, FileSystemEntry&) override { return false; }
    bool Lock(FileEntryData&, FileLockMode) override { return false; }
    bool Copy(FileEntryData&, FileEntryData&) override { return false; }
    KorvoGUID GetAssetGUID(const FileEntryData&) override { return KorvoGUID(); }
    bool MakeLocal(FileEntryData&, bool) override { return false; }
    bool Enumerate(const char* path, FileEntryInfoArray& out, bool recursive, void** cookie, uint32_t flags) override;
    bool Touch(FileEntryData&) override { return false; }
    bool Exists(const FileEntryData& entry) override;

private:
    void AddStorage(ArchiveStorageReader* reader);
    void RemoveStorage(ArchiveStorageReader* reader);
    const ArchiveItem* FindLocked(const char* path) const;

    std::string m_MountPoint;
    std::vector<ArchiveStorageReader*> m_Storages;
    std::unordered_map<std::string, ArchiveStorageReader*> m_ArchivesByPath;
    std::map<std::string, ArchiveItem> m_Items;
    mutable Mutex m_Mutex;
};

// Mounts the player data archive at `archivePath` over `dataFolder`: the handler the file system
// installs in front of the local disk (FileSystem::SetDataArchiveMountFunction).
FileSystemHandler* MountDataArchiveFileSystem(const char* dataFolder, const char* archivePath, std::string& error);
