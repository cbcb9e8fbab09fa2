#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/HandlerChain.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemiPhone.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/VfsMemory.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/VfsPath.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace
{
const uint64_t kCopyBufferSize = 65536;
const int kLogModeMoveError = 1;
const int kLogModeMoveRollBack = 17;

std::atomic<FileSystem*> s_FileSystem{nullptr};
std::mutex s_StartLock;
std::atomic<DataArchiveMountFunction> s_DataArchiveMount{nullptr};

bool SameHandlers(const FileEntryData& a, const FileEntryData& b)
{
    return a.handler == b.handler && a.ioHandler == b.ioHandler;
}

void LogFileError(const std::string& message, int mode)
{
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, mode);
}

void LogCleanupFailure(const FileSystemEntry& source, const FileSystemEntry& target)
{
    LogFileError(Format("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.",
                        source.Path(), target.Path()),
                 kLogModeMoveError);
}

bool IsRetryableMoveError(int error)
{
    return error == kFileErrorDifferentHandler || error == kFileErrorNotSupported;
}
}

// [SECTION] Copying file contents

bool CopyFileContents(const FileEntryData& from, const FileEntryData& to)
{
    FileAccessor source, target;
    if (!source.Open(from, kFilePermissionRead) || !target.Open(to, kFilePermissionWrite))
        return false;
    const uint64_t size = source.Size();
    if (size == 0)
        return true;

    const uint64_t bufferSize = std::min(size, kCopyBufferSize);
    void* buffer = VfsMalloc(kMemFile, static_cast<size_t>(bufferSize));
    if (!buffer)
        return false;
    bool ok = true;
    uint64_t written = 0;
    while (written < size)
    {
        uint64_t bytesRead = 0;
        // A source that ends early (it shrank while copied) reads nothing: stop instead of spinning.
        if (!source.Read(bufferSize, buffer, &bytesRead) || bytesRead == 0)
        {
            ok = false;
            break;
        }
        uint64_t bytesWritten = 0;
        if (!target.Write(bytesRead, buffer, &bytesWritten) || bytesWritten == 0)
        {
            VfsFree(kMemFile, buffer);
            return false;
        }
        written += bytesWritten;
    }
    VfsFree(kMemFile, buffer);
    return target.Close() && ok;
}

// [SECTION] FileSystemEntry

void FileSystemEntry::Set(const char* path)
{
    m_Data.Reset();
    if (!path)
        path = "";
    m_Data.SetPath(path);
    ConvertSeparatorsToKorvo(m_Data.path);
    if (FileSystemHandler* handler = GetFileSystem().GetHandlerForPath(path))
        handler->InitializeFileEntry(m_Data);
}

const char* FileSystemEntry::Filename() const
{
    return vfs::FilenameOfPath(m_Data.path);
}

bool FileSystemEntry::Exists() const
{
    return m_Data.handler && m_Data.handler->Exists(m_Data);
}

bool FileSystemEntry::IsDir() const
{
    return m_Data.handler && m_Data.handler->IsDir(m_Data);
}

bool FileSystemEntry::IsLocked() const
{
    return m_Data.handler && m_Data.handler->IsLocked(m_Data);
}

bool FileSystemEntry::CreateAsDir()
{
    return m_Data.handler && m_Data.handler->CreateAsDir(m_Data);
}

bool FileSystemEntry::Delete(bool recursive)
{
    return m_Data.handler && m_Data.handler->Delete(m_Data, recursive);
}

bool FileSystemEntry::SetFlags(uint32_t mask, uint32_t values)
{
    return m_Data.handler && m_Data.handler->SetFlags(m_Data, mask, values);
}

uint64_t FileSystemEntry::Size() const
{
    return m_Data.ioHandler ? m_Data.ioHandler->Size(m_Data) : 0;
}

bool FileSystemEntry::Lock(FileLockMode mode, FileAccessor* accessor)
{
    if (!m_Data.handler || !m_Data.handler->Lock(m_Data, mode))
        return false;
    if (accessor && m_Data.file)
    {
        // The accessor becomes the only owner of the locked stream, so it is closed once.
        accessor->Close();
        accessor->m_Data = m_Data;
        accessor->m_Data.file = m_Data.file;
        accessor->m_Opened = true;
        m_Data.file = nullptr;
    }
    return true;
}

bool FileSystemEntry::CopyTo(FileSystemEntry& target, uint32_t flags)
{
    if (!m_Data.handler || !target.m_Data.handler)
        return false;
    if (flags & kCopyMoveReplace)
        target.m_Data.handler->Delete(target.m_Data, true);

    if (IsDir())
    {
        if (!target.CreateAsDir() && !target.FolderExists())
            return false;
        FileEntryInfoArray items(kMemFile);
        void* cookie = nullptr;
        m_Data.handler->Enumerate(m_Data.path, items, false, &cookie, kEnumerateAll);
        for (const FileEntryInfo& item : items)
        {
            FileSystemEntry from(item.path);
            FileSystemEntry to(AppendPathName(target.Path(), vfs::FilenameOfPath(item.path)).c_str());
            if (!from.CopyTo(to, kCopyMoveReplace))
                return false;
        }
        return true;
    }

    if ((flags & kCopyMoveSkip) && target.Exists())
        return true;
    if (SameHandlers(m_Data, target.m_Data))
        return m_Data.handler->Copy(m_Data, target.m_Data);
    return CopyFileContents(m_Data, target.m_Data);
}

bool FileSystemEntry::Move(FileSystemEntry& target, uint32_t flags)
{
    if (!m_Data.handler || !target.m_Data.handler)
        return false;
    if (SameHandlers(m_Data, target.m_Data))
    {
        if (m_Data.handler->AtomicMove(m_Data, target.m_Data))
            return true;
        if (!IsRetryableMoveError(m_Data.lastError))
            return false;
    }
    else
        m_Data.lastError = kFileErrorDifferentHandler;

    FileSystemEntry backup;
    bool hasBackup = false;
    if ((flags & kCopyMoveLowBitsMask) == kCopyMoveBackup && target.Exists())
    {
        backup.Set(AppendPathNameExtension(target.Path(), "bak").c_str());
        if (!SameHandlers(target.m_Data, backup.m_Data))
        {
            target.m_Data.lastError = kFileErrorDifferentHandler;
            return false;
        }
        if (!target.m_Data.handler->AtomicMove(target.m_Data, backup.m_Data))
            return false;
        backup.SetFlags(11, 3);
        hasBackup = true;
    }

    bool targetHoldsOnlyCopy = false;
    if (MoveByCopying(target, flags, targetHoldsOnlyCopy))
    {
        if (hasBackup && !backup.Delete(true))
            LogFileError(Format("Unable to delete backup after file move operation from '%s' to '%s'.", Path(),
                                target.Path()),
                         kLogModeMoveError);
        return true;
    }
    if (!hasBackup)
        return false;

    // Restore the backup over whatever the failed copy left, unless the target now holds the
    // only copy of the source's data.
    bool restored = false;
    if (!targetHoldsOnlyCopy && SameHandlers(backup.m_Data, target.m_Data))
    {
        if (target.Exists())
            target.Delete(true);
        restored = backup.m_Data.handler->AtomicMove(backup.m_Data, target.m_Data);
    }
    else
        backup.m_Data.lastError = kFileErrorDifferentHandler;
    if (!restored)
        LogFileError(Format("Error while rolling data back after failed file move operation from '%s' to '%s'. "
                            "Backup is located at '%s'",
                            Path(), target.Path(), backup.Path()),
                     kLogModeMoveRollBack);
    return false;
}

bool FileSystemEntry::MoveByCopying(FileSystemEntry& target, uint32_t flags)
{
    bool targetHoldsOnlyCopy = false;
    return MoveByCopying(target, flags, targetHoldsOnlyCopy);
}

bool FileSystemEntry::MoveByCopying(FileSystemEntry& target, uint32_t flags, bool& targetHoldsOnlyCopy)
{
    targetHoldsOnlyCopy = false;
    if (!CopyTo(target, flags))
    {
        // Leave no half-copied target behind.
        if (target.Exists() && !target.Delete(true))
            LogCleanupFailure(*this, target);
        return false;
    }

    if (IsDir())
    {
        FileSystemEntry temporary(AppendPathNameExtension(Path(), "tmp").c_str());
        FileSystemEntry* doomed = &temporary;
        if (!SameHandlers(m_Data, temporary.m_Data))
        {
            m_Data.lastError = kFileErrorDifferentHandler;
            doomed = this;
        }
        else if (!m_Data.handler->AtomicMove(m_Data, temporary.m_Data))
        {
            if (!IsRetryableMoveError(m_Data.lastError))
            {
                if (!target.Delete(true))
                    LogCleanupFailure(*this, target);
                return false;
            }
            doomed = this;
        }
        if (doomed->Delete(true))
            return true;

        // Part of the source is gone: put it back from the complete copy at the target.
        m_Data.lastError = doomed->m_Data.lastError;
        if (!target.CopyTo(*this, kCopyMoveSkip))
        {
            LogFileError(Format("Error while rolling data back after failed file move operation from '%s' to '%s'. "
                                "Backup is located at '%s'",
                                Path(), target.Path(), target.Path()),
                         kLogModeMoveRollBack);
            targetHoldsOnlyCopy = true;
            return false;
        }
        if (!target.Delete(true))
            LogCleanupFailure(*this, target);
        return false;
    }

    if (Delete(false))
        return true;
    if (!target.Delete(false))
        LogCleanupFailure(*this, target);
    return false;
}

// [SECTION] FileAccessor

FileAccessor::~FileAccessor()
{
    if (m_Opened)
        Close();
}

bool FileAccessor::Open(const FileSystemEntry& entry, FilePermission permission, FileAutoBehavior behavior)
{
    return Open(entry.Data(), permission, behavior);
}

bool FileAccessor::Open(const char* path, FilePermission permission, FileAutoBehavior behavior)
{
    FileSystemEntry entry(path);
    return Open(entry.Data(), permission, behavior);
}

bool FileAccessor::Open(const FileEntryData& data, FilePermission permission, FileAutoBehavior behavior)
{
    if (m_Opened)
        Close();
    m_Data = data;
    m_Data.file = nullptr;
    m_Opened = true;
    if (!m_Data.ioHandler)
        return false;
    return m_Data.ioHandler->Open(m_Data, permission, behavior);
}

bool FileAccessor::Close()
{
    if (!m_Opened)
        return true;
    m_Opened = false;
    return m_Data.ioHandler ? m_Data.ioHandler->Close(m_Data) : true;
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return m_Data.ioHandler && m_Data.ioHandler->Read(m_Data, size, buffer, bytesRead);
}

bool FileAccessor::Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return m_Data.ioHandler && m_Data.ioHandler->Read(m_Data, offset, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return m_Data.ioHandler && m_Data.ioHandler->Write(m_Data, size, data, bytesWritten);
}

bool FileAccessor::Write(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return m_Data.ioHandler && m_Data.ioHandler->Write(m_Data, offset, size, data, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, FileOrigin origin)
{
    return m_Data.ioHandler && m_Data.ioHandler->Seek(m_Data, offset, origin);
}

uint64_t FileAccessor::Position() const
{
    return m_Data.ioHandler ? m_Data.ioHandler->Position(m_Data) : 0;
}

uint64_t FileAccessor::Size() const
{
    return m_Data.ioHandler ? m_Data.ioHandler->Size(m_Data) : 0;
}

bool FileAccessor::SetLength(uint64_t length)
{
    return m_Data.ioHandler && m_Data.ioHandler->SetLength(m_Data, length);
}

// [SECTION] FileSystem

void FileSystem::Start()
{
    std::lock_guard<std::mutex> lock(s_StartLock);
    if (!s_FileSystem.load())
        s_FileSystem.store(new FileSystem());
}

void FileSystem::Shutdown()
{
    std::lock_guard<std::mutex> lock(s_StartLock);
    delete s_FileSystem.exchange(nullptr);
}

FileSystem& GetFileSystem()
{
    FileSystem* fs = s_FileSystem.load(std::memory_order_acquire);
    if (!fs)
    {
        FileSystem::Start();
        fs = s_FileSystem.load();
    }
    return *fs;
}

bool IsFileSystemStarted()
{
    return s_FileSystem.load() != nullptr;
}

FileSystem::FileSystem()
    : m_LocalFileSystem(new LocalFileSystemiPhone()), m_RootHandler(m_LocalFileSystem), m_Chain(nullptr),
      m_DataArchiveFileSystem(nullptr), m_MemoryFileSystem(new MemoryFileSystem("mem:/")), m_MemoryMountCount(0)
{
}

FileSystem::~FileSystem()
{
    delete m_MemoryFileSystem;
    delete m_DataArchiveFileSystem;
    delete m_Chain;
    delete m_LocalFileSystem;
}

std::vector<FileSystemHandler*> FileSystem::SnapshotMounted() const
{
    std::shared_lock<std::shared_mutex> lock(m_MountedLock);
    return m_MountedHandlers;
}

FileSystemHandler* FileSystem::GetHandlerForPath(const char* path)
{
    std::shared_lock<std::shared_mutex> lock(m_MountedLock);
    for (auto it = m_MountedHandlers.rbegin(); it != m_MountedHandlers.rend(); ++it)
        if ((*it)->CanHandle(path))
            return *it;
    return m_RootHandler;
}

void FileSystem::MountHandler(FileSystemHandler* handler)
{
    if (!handler)
        return;
    std::unique_lock<std::shared_mutex> lock(m_MountedLock);
    m_MountedHandlers.push_back(handler);
}

void FileSystem::UnmountHandler(FileSystemHandler* handler)
{
    std::unique_lock<std::shared_mutex> lock(m_MountedLock);
    m_MountedHandlers.erase(std::remove(m_MountedHandlers.begin(), m_MountedHandlers.end(), handler),
                            m_MountedHandlers.end());
}

MemoryFileSystem* FileSystem::MountMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MemoryMountMutex);
    if (m_MemoryMountCount++ == 0)
        MountHandler(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

void FileSystem::SetDataArchiveMountFunction(DataArchiveMountFunction fn)
{
    s_DataArchiveMount.store(fn);
}

void FileSystem::MountDataFolderFileSystem(const char* dataFolder, const char* archivePath)
{
    FileSystemEntry archive(archivePath);
    if (!archive.Exists())
        return;
    if (m_DataArchiveFileSystem)
    {
        printf_console("Player data archive is already mounted!\n");
        return;
    }
    std::string error;
    DataArchiveMountFunction mount = s_DataArchiveMount.load();
    FileSystemHandler* archiveHandler = mount ? mount(dataFolder, archivePath, error) : nullptr;
    if (!archiveHandler)
    {
        printf_console("Failed to install Player data archive: %s!\n", archivePath);
        return;
    }
    HandlerChain* chain = new HandlerChain();
    chain->PushHandler(m_LocalFileSystem);
    chain->PushHandler(archiveHandler);
    std::unique_lock<std::shared_mutex> lock(m_MountedLock);
    m_Chain = chain;
    m_RootHandler = chain;
    m_DataArchiveFileSystem = archiveHandler;
}

std::string FileSystem::ToAbsolute(const char* path)
{
    for (FileSystemHandler* handler : SnapshotMounted())
        if (handler->IsAbsoluteFilePath(path))
            return path;
    return m_LocalFileSystem->ToAbsolute(path);
}

bool FileSystem::IsAbsoluteFilePath(const char* path)
{
    for (FileSystemHandler* handler : SnapshotMounted())
        if (handler->IsAbsoluteFilePath(path))
            return true;
    return m_LocalFileSystem->IsAbsoluteFilePath(path);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileSystemEntry entry(path);
    return entry.Delete(recursive);
}

bool FileSystem::Enumerate(const char* path, FileEntryInfoArray& out, bool recursive, uint32_t flags)
{
    FileSystemHandler* handler = GetHandlerForPath(path);
    if (!handler)
        return false;
    FileEntryData entry;
    entry.SetPath(path);
    handler->InitializeFileEntry(entry);
    void* cookie = nullptr;
    return entry.handler->Enumerate(path, out, recursive, &cookie, flags);
}

std::string FileSystem::CurrentDirectory()
{
    return LocalFileSystemHandler::CurrentDirectory();
}

std::string FileSystem::SetCurrentDirectory(const std::string& directory)
{
    return LocalFileSystemHandler::SetCurrentDirectory(directory);
}

std::string FileSystem::GetApplicationFolder()
{
    return m_LocalFileSystem->GetApplicationFolder();
}

std::string FileSystem::LastErrorMessage()
{
    return m_LocalFileSystem->LastErrorMessage();
}

bool FileSystem::GetAvailableDiskSpace(const char* path, uint64_t& bytes)
{
    return m_LocalFileSystem->GetAvailableDiskSpace(path, bytes);
}
