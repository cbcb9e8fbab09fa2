#pragma once
// The handler interface: every file-system back end (local disk, archives, memory files, the
// chain of several handlers) implements FileSystemHandler; FileAccessorHandler is the part that
// works on open files and can stand alone (IFileAdapter).
//
// Operations answer false or 0 on failure and leave the reason in the entry's lastError.

#include "Runtime/VirtualFileSystem/FileEntryData.h"

#include <string>

class FileSystemEntry;

class FileAccessorHandler
{
public:
    virtual ~FileAccessorHandler() {}

    virtual bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) = 0;
    virtual bool Read(FileEntryData& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    // From the current position.
    virtual bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Write(FileEntryData& entry, uint64_t offset, uint64_t size, const void* data,
                       uint64_t* bytesWritten) = 0;
    virtual bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Close(FileEntryData& entry) = 0;
    virtual bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position(const FileEntryData& entry) = 0;
    virtual bool SetLength(FileEntryData& entry, uint64_t length) = 0;
    virtual uint64_t Size(const FileEntryData& entry) = 0;
};

class FileSystemHandler : public FileAccessorHandler
{
public:
    // True when this handler claims the path.
    virtual bool CanHandle(const char* path) = 0;
    virtual std::string ToAbsolute(const char* path) = 0;
    virtual bool IsAbsoluteFilePath(const char* path) = 0;
    // Points the entry's handler and ioHandler at this handler.
    virtual void InitializeFileEntry(FileEntryData& entry) = 0;
    virtual void DestroyFileEntry(FileEntryData& entry) = 0;
    virtual const char* Name() = 0;

    virtual bool Parent(const FileEntryData& entry, std::string& parentPath);
    virtual const char* Filename(const FileEntryData& entry);
    virtual bool IsDir(const FileEntryData& entry) = 0;
    virtual bool IsHidden(const FileEntryData& entry);
    virtual bool IsSymLink(const FileEntryData& entry);
    virtual DateTime LastModified(const FileEntryData& entry);
    virtual bool IsLocked(const FileEntryData& entry);
    virtual bool HasFastHash(const FileEntryData& entry, Hash128& hash);
    virtual bool SetFlags(FileEntryData& entry, uint32_t mask, uint32_t values);
    virtual bool CreateAsFile(FileEntryData& entry);
    virtual bool CreateAsDir(FileEntryData& entry) = 0;
    virtual bool Delete(FileEntryData& entry, bool recursive) = 0;
    // Deletes recursively by default.
    virtual bool MoveToTrash(FileEntryData& entry);
    // Where a symbolic link points.
    virtual bool Target(const FileEntryData& entry, FileSystemEntry& target);
    virtual bool Lock(FileEntryData& entry, FileLockMode mode);
    virtual bool Copy(FileEntryData& from, FileEntryData& to);
    virtual bool AtomicMove(FileEntryData& from, FileEntryData& to);
    virtual KorvoGUID GetAssetGUID(const FileEntryData& entry);
    virtual bool MakeLocal(FileEntryData& entry, bool flag);
    // Appends to `out`; callers pass a cookie that points to a null word.
    virtual bool Enumerate(const char* path, FileEntryInfoArray& out, bool recursive, void** cookie,
                           uint32_t flags) = 0;
    virtual bool Touch(FileEntryData& entry);
    virtual bool Exists(const FileEntryData& entry) = 0;
};
