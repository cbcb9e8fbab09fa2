#include "Runtime/VirtualFileSystem/File.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/VfsMemory.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <atomic>

namespace
{
std::atomic<RetriableOperation::SleepFunction> s_Sleep{nullptr};

const double kRetryDelaySeconds = 0.2;

class OpenFileOperation : public RetriableOperation
{
public:
    OpenFileOperation(FileAccessor& accessor, const FileEntryData& entry, FilePermission permission,
                      FileAutoBehavior behavior)
        : m_Accessor(accessor), m_Entry(entry), m_Permission(permission), m_Behavior(behavior)
    {
    }
    bool Run() override { return m_Accessor.Open(m_Entry, m_Permission, m_Behavior); }

private:
    FileAccessor& m_Accessor;
    const FileEntryData& m_Entry;
    FilePermission m_Permission;
    FileAutoBehavior m_Behavior;
};
}

// [SECTION] Path helpers

bool IsDirectoryCreated(const char* path)
{
    FileSystemEntry entry(GetFileSystem().ToAbsolute(path).c_str());
    return entry.FolderExists();
}

bool IsFileCreated(const char* path)
{
    FileSystemEntry entry(GetFileSystem().ToAbsolute(path).c_str());
    return entry.Exists() && !entry.IsDir();
}

bool IsAbsoluteFilePath(const char* path)
{
    return GetFileSystem().IsAbsoluteFilePath(path);
}

std::string PathToAbsolutePath(const char* path)
{
    return GetFileSystem().ToAbsolute(path);
}

bool GetFolderContentsAtPath(const char* path, uint32_t flags, std::set<std::string>& contents)
{
    FileEntryInfoArray items(kMemFile);
    GetFileSystem().Enumerate(path, items, false, flags);
    for (const FileEntryInfo& item : items)
        contents.insert(item.path);
    return true;
}

bool ReadStringFromFile(std::string* out, const char* path)
{
    FileSystemEntry entry(path);
    const uint64_t size = entry.Size();
    FileAccessor accessor;
    if (!accessor.Open(entry, kFilePermissionRead))
        return false;
    out->resize(static_cast<size_t>(size));
    uint64_t bytesRead = 0;
    const bool ok = size == 0 || accessor.Read(0, size, &(*out)[0], &bytesRead);
    accessor.Close();
    if (ok && bytesRead == size)
        return true;
    out->clear();
    return false;
}

bool WriteBytesToFile(const void* data, uint64_t length, const char* path)
{
    FileAccessor accessor;
    if (!accessor.Open(path, kFilePermissionWrite))
        return false;
    uint64_t written = 0;
    const bool ok = accessor.Write(0, length, data, &written) && written == length;
    return accessor.Close() && ok;
}

bool ReadFromFile(const char* path, void* buffer, uint64_t offset, uint64_t length)
{
    FileAccessor accessor;
    if (!accessor.Open(path, kFilePermissionRead))
        return false;
    uint64_t bytesRead = 0;
    const bool ok = accessor.Read(offset, length, buffer, &bytesRead) && bytesRead == length;
    accessor.Close();
    return ok;
}

bool DeleteFileOrDirectory(const char* path)
{
    return GetFileSystem().Delete(path, true);
}

bool CreateDirectory(const char* path)
{
    const std::string absolute = GetFileSystem().ToAbsolute(path);
    FileSystemEntry entry(absolute.c_str());
    if (entry.Exists())
        return entry.IsDir();
    if (entry.CreateAsDir())
        return true;
    printf_console("CreateDirectory '%s' failed: %s\n", absolute.c_str(), GetFileSystem().LastErrorMessage().c_str());
    return false;
}

uint64_t GetFileLength(const char* path)
{
    FileSystemEntry entry(path);
    return entry.Size();
}

bool SetFileFlags(const char* path, uint32_t mask, uint32_t flags)
{
    FileSystemEntry entry(path);
    return entry.SetFlags(mask, flags);
}

bool IsFileOrDirectoryInUse(const char* path)
{
    FileSystemEntry entry(path);
    return entry.IsLocked();
}

// [SECTION] RetriableOperation

void RetriableOperation::SetSleepFunction(SleepFunction fn)
{
    s_Sleep.store(fn);
}

bool RetriableOperation::Perform(RetriableOperation& operation, int attempts, double delay, bool)
{
    bool ok = operation.Run();
    while (!ok && attempts >= 2)
    {
        SleepFunction sleep = s_Sleep.load();
        if (sleep)
            sleep(delay);
        else
            Thread::Sleep(delay);
        --attempts;
        ok = operation.Run();
    }
    return ok;
}

// [SECTION] File

File::File() : m_Entry(nullptr), m_Accessor(nullptr), m_Position(0)
{
}

File::~File()
{
    Close();
}

bool File::Open(const char* path, Permission permission, AutoBehavior autoBehavior)
{
    FileSystemEntry entry(path);
    return OpenFileSystemEntry(entry, permission, autoBehavior);
}

bool File::OpenFileSystemEntry(const FileSystemEntry& entry, Permission permission, AutoBehavior autoBehavior)
{
    Close(); // the previous file, with any lock it holds
    m_Position = 0;

    m_Entry = VfsNew<FileEntryData>(kMemFile, entry.Data());
    m_Accessor = VfsNew<FileAccessor>(kMemFile);
    if (!m_Entry || !m_Accessor)
    {
        Close();
        return false;
    }
    OpenFileOperation operation(*m_Accessor, *m_Entry, permission, autoBehavior);
    const int attempts = (autoBehavior & kFileAutoBehaviorRetryOpen) ? kRetryAttempts : 0;
    if (RetriableOperation::Perform(operation, attempts, kRetryDelaySeconds))
        return true;
    Close();
    return false;
}

bool File::Close()
{
    bool ok = true;
    // A lock taken through Lock holds a stream of its own: release it with the file.
    if (m_Entry && m_Entry->file && m_Entry->handler)
        m_Entry->handler->Lock(*m_Entry, kFileLockUnlock);
    if (m_Accessor && !m_Accessor->Close())
    {
        ErrorString(std::string("Closing file ") + (m_Entry ? m_Entry->path : ""));
        ok = false;
    }
    VfsDelete(kMemFile, m_Entry);
    VfsDelete(kMemFile, m_Accessor);
    m_Entry = nullptr;
    m_Accessor = nullptr;
    return ok;
}

bool File::Lock(LockMode mode, bool)
{
    if (!m_Entry || !m_Entry->handler)
        return false;
    return m_Entry->handler->Lock(*m_Entry, mode);
}

uint64_t File::Read(uint64_t offset, void* buffer, uint64_t size)
{
    if (!m_Accessor)
        return 0;
    uint64_t bytesRead = 0;
    if (!m_Accessor->Read(offset, size, buffer, &bytesRead))
        bytesRead = 0;
    m_Position = offset + bytesRead;
    return bytesRead;
}

uint64_t File::Read(void* buffer, uint64_t size)
{
    if (!m_Accessor)
        return 0;
    uint64_t bytesRead = 0;
    if (!m_Accessor->Read(size, buffer, &bytesRead))
        bytesRead = 0;
    m_Position += bytesRead;
    return bytesRead;
}

bool File::Write(const void* buffer, uint64_t size)
{
    if (!m_Accessor)
        return false;
    uint64_t bytesWritten = 0;
    const bool ok = m_Accessor->Write(size, buffer, &bytesWritten);
    m_Position += bytesWritten;
    return ok && bytesWritten == size;
}

uint64_t File::GetFileLength() const
{
    // The accessor's size covers bytes still buffered for writing.
    if (m_Accessor && m_Accessor->IsOpened())
        return m_Accessor->Size();
    return m_Entry && m_Entry->ioHandler ? m_Entry->ioHandler->Size(*m_Entry) : 0;
}

void File::SetCurrentDirectory(const std::string& path)
{
    GetFileSystem().SetCurrentDirectory(path);
}

void File::CleanupClass()
{
    GetFileSystem().SetCurrentDirectory(std::string());
}
