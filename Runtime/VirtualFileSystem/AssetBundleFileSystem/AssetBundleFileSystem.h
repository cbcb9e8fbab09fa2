#pragma once
// AssetBundleFileSystem: the handler of the "archive:/" mount point. It serves nothing itself; it
// owns the archive file system into which every loaded bundle's archive is mounted and hands new
// entries of "archive:/" paths over to it. It is mounted in the global file system exactly while
// at least one bundle archive is mounted, so with no bundle loaded "archive:/" paths resolve
// through whatever handler comes next.
//
// AddArchive and RemoveArchive run on the main thread; entries may be made on any thread (the
// archive file system guards its own tables).

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <memory>
#include <string>

class ArchiveFileSystem;
class ArchiveStorageReader;

class AssetBundleFileSystem : public FileSystemHandler
{
public:
    explicit AssetBundleFileSystem(const char* root);
    ~AssetBundleFileSystem() override;

    bool AddArchive(ArchiveStorageReader* reader);
    void RemoveArchive(ArchiveStorageReader* reader);
    void MountToGlobalFileSystem();
    void TryUnmountFromGlobalFileSystem();
    bool IsMountedInGlobalFileSystem() const { return m_Mounted; }
    ArchiveFileSystem* GetArchiveFileSystem() const { return m_ArchiveFileSystem.get(); }

    bool CanHandle(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override {}
    const char* Name() override { return "ArchiveRedirect"; }

    bool Open(FileEntryData&, FilePermission, FileAutoBehavior) override { return false; }
    bool Read(FileEntryData&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileEntryData&, uint64_t, void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntryData&) override { return false; }
    bool Seek(FileEntryData&, int64_t, FileOrigin) override { return false; }
    uint64_t Position(const FileEntryData&) override { return 0; }
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    uint64_t Size(const FileEntryData&) override { return 0; }
    bool IsDir(const FileEntryData&) override { return false; }
    bool CreateAsDir(FileEntryData&) override { return false; }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool Enumerate(const char*, FileEntryInfoArray&, bool, void**, uint32_t) override { return false; }
    bool Exists(const FileEntryData&) override { return false; }

private:
    std::string m_Root;
    std::unique_ptr<ArchiveFileSystem> m_ArchiveFileSystem;
    bool m_Mounted = false;
};

// The single instance, rooted at "archive:/", made on the first call.
AssetBundleFileSystem& GetAssetBundleFileSystem();
