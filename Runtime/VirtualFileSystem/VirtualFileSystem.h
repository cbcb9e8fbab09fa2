#pragma once
// The process-wide virtual file system. Every path resolves to a handler: the most recently
// mounted handler that claims it, else the root (the local disk, or a chain of the data archive
// over the local disk once the data folder is mounted). Callers work through FileSystemEntry (a
// path and its questions, copy and move) and FileAccessor (an open file).
//
// Threads: mounting and path resolution may run on any thread (the mounted list is guarded);
// entries and accessors are as thread-safe as the handler they reach.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <shared_mutex>
#include <string>
#include <vector>

class FileAccessor;
class HandlerChain;
class LocalFileSystemiPhone;
class MemoryFileSystem;

class FileSystemEntry
{
public:
    FileSystemEntry() {}
    explicit FileSystemEntry(const char* path) { Set(path); }

    // Clears the entry, keeps at most 1039 characters of the path with "\" turned into "/",
    // and lets the handler of the path initialise it.
    void Set(const char* path);

    const char* Path() const { return m_Data.path; }
    const char* Filename() const;
    FileEntryData& Data() { return m_Data; }
    const FileEntryData& Data() const { return m_Data; }
    int LastError() const { return m_Data.lastError; }

    bool Exists() const;
    bool IsDir() const;
    bool FolderExists() const { return IsDir() && Exists(); }
    bool IsLocked() const;
    bool CreateAsDir();
    bool Delete(bool recursive);
    bool SetFlags(uint32_t mask, uint32_t values);
    uint64_t Size() const;
    // On success with an accessor, the accessor takes over the entry's open (locked) file:
    // reading, writing and closing go through it, and closing releases the lock.
    bool Lock(FileLockMode mode, FileAccessor* accessor = nullptr);

    // Copies a file or a directory tree; flags are FileSystemCopyMoveFlags.
    bool CopyTo(FileSystemEntry& target, uint32_t flags = kCopyMoveNone);
    // Moves in one step when the handler can, else by copying; with backup flags an existing
    // target is set aside until the move completes. A failed move leaves the source intact and
    // the target as it was.
    bool Move(FileSystemEntry& target, uint32_t flags = kCopyMoveNone);
    bool MoveByCopying(FileSystemEntry& target, uint32_t flags = kCopyMoveNone);

private:
    friend class IFileAdapter;
    bool MoveByCopying(FileSystemEntry& target, uint32_t flags, bool& targetHoldsOnlyCopy);

    FileEntryData m_Data;
};

class FileAccessor
{
public:
    FileAccessor() : m_Opened(false) {}
    ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    bool Open(const FileSystemEntry& entry, FilePermission permission,
              FileAutoBehavior behavior = kFileAutoBehaviorNone);
    bool Open(const char* path, FilePermission permission, FileAutoBehavior behavior = kFileAutoBehaviorNone);
    bool Open(const FileEntryData& data, FilePermission permission, FileAutoBehavior behavior = kFileAutoBehaviorNone);
    bool Close();

    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten);
    bool Write(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten);
    bool Seek(int64_t offset, FileOrigin origin);
    uint64_t Position() const;
    uint64_t Size() const;
    bool SetLength(uint64_t length);

    bool IsOpened() const { return m_Opened; }
    FileEntryData& Data() { return m_Data; }
    int LastError() const { return m_Data.lastError; }

private:
    friend class FileSystemEntry;
    FileEntryData m_Data;
    bool m_Opened;
};

// Opens `from` for reading and `to` for writing and copies the bytes through a buffer of
// min(size, 65536) bytes; true when every byte arrived and the target closed cleanly. A read or
// write that makes no progress fails rather than spinning.
bool CopyFileContents(const FileEntryData& from, const FileEntryData& to);

// How the archive file system mounts the player data archive: returns the handler serving
// `archivePath` under `dataFolder`, or null with the reason in `error`. The archive module
// registers it; without one, mounting the data archive fails.
typedef FileSystemHandler* (*DataArchiveMountFunction)(const char* dataFolder, const char* archivePath,
                                                       std::string& error);

class FileSystem
{
public:
    static void Start();
    static void Shutdown();

    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    FileSystemHandler* GetHandlerForPath(const char* path);
    // A null handler is ignored; the caller keeps ownership.
    void MountHandler(FileSystemHandler* handler);
    // Removes every occurrence.
    void UnmountHandler(FileSystemHandler* handler);
    MemoryFileSystem* MountMemoryFileSystem();
    void MountDataFolderFileSystem(const char* dataFolder, const char* archivePath);
    static void SetDataArchiveMountFunction(DataArchiveMountFunction fn);

    std::string ToAbsolute(const char* path);
    bool IsAbsoluteFilePath(const char* path);
    bool Delete(const char* path, bool recursive);
    bool Enumerate(const char* path, FileEntryInfoArray& out, bool recursive, uint32_t flags = kEnumerateAll);

    std::string CurrentDirectory();
    // Answers the previous directory.
    std::string SetCurrentDirectory(const std::string& directory);
    std::string GetApplicationFolder();
    std::string LastErrorMessage();
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes);
    LocalFileSystemiPhone& LocalFileSystem() { return *m_LocalFileSystem; }

    FileSystemHandler* RootHandler() const { return m_RootHandler; }
    FileSystemHandler* DataArchiveFileSystem() const { return m_DataArchiveFileSystem; }

private:
    std::vector<FileSystemHandler*> SnapshotMounted() const;

    LocalFileSystemiPhone* m_LocalFileSystem;
    FileSystemHandler* m_RootHandler;
    HandlerChain* m_Chain;
    FileSystemHandler* m_DataArchiveFileSystem;
    MemoryFileSystem* m_MemoryFileSystem;
    // Mounting happens on the main thread and the archive converter's thread while other threads
    // resolve paths: the list is read under a shared lock.
    mutable std::shared_mutex m_MountedLock;
    std::vector<FileSystemHandler*> m_MountedHandlers;
    Mutex m_MemoryMountMutex;
    int m_MemoryMountCount;
};

// The file system created by FileSystem::Start.
FileSystem& GetFileSystem();
bool IsFileSystemStarted();
