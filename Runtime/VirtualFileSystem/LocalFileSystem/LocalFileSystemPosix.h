#pragma once
// The local disk over the POSIX file calls. Open files are stdio streams with 64-bit offsets.
// No locks of its own: each open entry owns its stream.

#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemHandler.h"

#include <mutex>

class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(FileEntryData& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(const FileEntryData& entry) override;
    bool SetLength(FileEntryData& entry, uint64_t length) override;
    uint64_t Size(const FileEntryData& entry) override;

    std::string ToAbsolute(const char* path) override;
    bool Parent(const FileEntryData& entry, std::string& parentPath) override;
    const char* Filename(const FileEntryData& entry) override;
    bool IsDir(const FileEntryData& entry) override;
    bool IsHidden(const FileEntryData&) override { return false; }
    bool IsSymLink(const FileEntryData& entry) override;
    DateTime LastModified(const FileEntryData& entry) override;
    bool IsLocked(const FileEntryData& entry) override;
    bool SetFlags(FileEntryData&, uint32_t, uint32_t) override { return true; }
    bool CreateAsFile(FileEntryData& entry) override;
    bool CreateAsDir(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool Target(const FileEntryData& entry, FileSystemEntry& target) override;
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool Copy(FileEntryData& from, FileEntryData& to) override;
    bool AtomicMove(FileEntryData& from, FileEntryData& to) override;
    bool Enumerate(const char* path, FileEntryInfoArray& out, bool recursive, void** cookie,
                   uint32_t flags) override;
    bool Exists(const FileEntryData& entry) override;

    std::string GetApplicationPath() override;
    std::string GetApplicationFolder() override;
    std::string GetApplicationManagedPath() override;
    std::string GetApplicationContentsPath() override;
    std::string GetUserAppCacheFolder() override;
    std::string GetUserAppDataFolder() override;
    std::string GetUserConfigFolder() override;
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) override;

    // HOME, else the password database's home of the current user; cached once found.
    std::string HomeDirectory();

private:
    std::mutex m_HomeLock; // paths may be made absolute on loading threads
    std::string m_HomeDirectory;
};
