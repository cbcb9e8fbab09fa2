#pragma once
// Path helpers and File, an open file with a position. Everything goes through the virtual file
// system, so a path may name a local file, a file in a mounted archive or a memory file.

#include "Runtime/VirtualFileSystem/FileEntryData.h"

#include <set>
#include <string>

class FileAccessor;
class FileSystemEntry;

bool IsDirectoryCreated(const char* path);
// Something exists at the path and it is not a folder.
bool IsFileCreated(const char* path);
bool IsAbsoluteFilePath(const char* path);
std::string PathToAbsolutePath(const char* path);
// Adds the path of every item of the folder (not recursive) that `flags` keeps.
bool GetFolderContentsAtPath(const char* path, uint32_t flags, std::set<std::string>& contents);
// The whole file; on failure `out` is cleared (or untouched when the file does not open).
bool ReadStringFromFile(std::string* out, const char* path);
bool WriteBytesToFile(const void* data, uint64_t length, const char* path);
bool ReadFromFile(const char* path, void* buffer, uint64_t offset, uint64_t length);
bool DeleteFileOrDirectory(const char* path);
// Creates the last component only; true when a folder is there afterwards.
bool CreateDirectory(const char* path);
uint64_t GetFileLength(const char* path);
// On the device bits 0x1 and 0x8 exclude the file from backups.
bool SetFileFlags(const char* path, uint32_t mask, uint32_t flags);
bool IsFileOrDirectoryInUse(const char* path);

// Runs an operation until it succeeds, up to `attempts` times (below 2: once), sleeping `delay`
// seconds between runs.
class RetriableOperation
{
public:
    virtual ~RetriableOperation() {}
    virtual bool Run() = 0;

    static bool Perform(RetriableOperation& operation, int attempts, double delay, bool dialog = false);

    typedef void (*SleepFunction)(double seconds);
    // Tests replace the sleep; null restores Thread::Sleep.
    static void SetSleepFunction(SleepFunction fn);
};

class File
{
public:
    typedef FilePermission Permission;
    typedef FileAutoBehavior AutoBehavior;
    typedef FileLockMode LockMode;

    enum
    {
        kRetryAttempts = 5,
    };

    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // With bit 0x2 in autoBehavior a failed open is tried 5 times, 0.2 s apart.
    bool Open(const char* path, Permission permission, AutoBehavior autoBehavior = kFileAutoBehaviorNone);
    bool OpenFileSystemEntry(const FileSystemEntry& entry, Permission permission,
                             AutoBehavior autoBehavior = kFileAutoBehaviorNone);
    bool Close();
    bool Lock(LockMode mode, bool wait);

    // Bytes read; the position becomes offset + bytes read.
    uint64_t Read(uint64_t offset, void* buffer, uint64_t size);
    uint64_t Read(void* buffer, uint64_t size);
    // True only when all `size` bytes were written; the position advances by what was written.
    bool Write(const void* buffer, uint64_t size);
    uint64_t GetFileLength() const;
    uint64_t GetPosition() const { return m_Position; }
    bool IsValid() const { return m_Entry && m_Accessor; }

    static void SetCurrentDirectory(const std::string& path);
    static void CleanupClass();

private:
    FileEntryData* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
};
