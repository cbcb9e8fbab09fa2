#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemPosix.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/VfsPath.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{
FILE* StreamOf(const FileEntryData& entry)
{
    return static_cast<FILE*>(entry.file);
}

void SetErrorFromErrno(const FileEntryData& entry)
{
    entry.lastError = FileErrorFromErrno(errno);
}

DateTime ModificationTime(const struct stat& st)
{
    DateTime time;
    UnixTimeToKorvoTime(static_cast<long>(st.st_mtime), time);
    return time;
}

// A scratch entry of this handler for a path found on disk.
FileEntryData EntryForPath(LocalFileSystemPosix& handler, const char* path)
{
    FileEntryData data;
    data.SetPath(path);
    handler.InitializeFileEntry(data);
    return data;
}
}

// [SECTION] Open files

bool LocalFileSystemPosix::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    entry.handler = this;
    entry.ioHandler = this;
    if (FILE* previous = StreamOf(entry))
        std::fclose(previous);
    entry.file = nullptr;

    FILE* stream = nullptr;
    errno = 0;
    switch (permission)
    {
        case kFilePermissionRead:
            stream = std::fopen(entry.path, "rb");
            break;
        case kFilePermissionWrite:
            stream = std::fopen(entry.path, "wb");
            break;
        case kFilePermissionReadWrite:
            stream = std::fopen(entry.path, "r+b");
            if (!stream)
                stream = std::fopen(entry.path, "w+b");
            break;
        case kFilePermissionAppend:
            stream = std::fopen(entry.path, "ab");
            if (stream)
                fseeko(stream, 0, SEEK_END);
            break;
        default:
            errno = EINVAL;
            break;
    }
    entry.file = stream;
    entry.lastError = stream ? kFileErrorNone : FileErrorFromErrno(errno);
    return stream != nullptr;
}

bool LocalFileSystemPosix::Read(FileEntryData& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FILE* stream = StreamOf(entry);
    if (!stream)
        return false;
    *bytesRead = 0;
    if (fseeko(stream, static_cast<off_t>(offset), SEEK_SET) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    const size_t n = std::fread(buffer, 1, size, stream);
    *bytesRead = n;
    if (std::ferror(stream))
    {
        SetErrorFromErrno(entry);
        std::clearerr(stream);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FILE* stream = StreamOf(entry);
    if (!stream)
        return false;
    const size_t n = std::fread(buffer, 1, size, stream);
    *bytesRead = n;
    if (std::ferror(stream))
    {
        SetErrorFromErrno(entry);
        std::clearerr(stream);
        return false;
    }
    entry.lastError = kFileErrorNone;
    return n > 0;
}

bool LocalFileSystemPosix::Write(FileEntryData& entry, uint64_t offset, uint64_t size, const void* data,
                                 uint64_t* bytesWritten)
{
    FILE* stream = StreamOf(entry);
    if (!stream)
        return false;
    if (fseeko(stream, static_cast<off_t>(offset), SEEK_SET) != 0)
    {
        SetErrorFromErrno(entry);
        *bytesWritten = 0;
        return false;
    }
    return Write(entry, size, data, bytesWritten);
}

bool LocalFileSystemPosix::Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    FILE* stream = StreamOf(entry);
    if (!stream)
        return false;
    const size_t n = std::fwrite(data, 1, size, stream);
    *bytesWritten = n;
    if (std::ferror(stream))
    {
        SetErrorFromErrno(entry);
        std::clearerr(stream);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Close(FileEntryData& entry)
{
    FILE* stream = StreamOf(entry);
    if (!stream)
        return true;
    entry.file = nullptr;
    entry.lastError = kFileErrorNone;
    if (std::fclose(stream) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    FILE* stream = StreamOf(entry);
    if (!stream)
        return false;
    const int whence = origin == kFileOriginCurrent ? SEEK_CUR : origin == kFileOriginEnd ? SEEK_END : SEEK_SET;
    return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

uint64_t LocalFileSystemPosix::Position(const FileEntryData& entry)
{
    FILE* stream = StreamOf(entry);
    if (!stream)
        return 0;
    const off_t position = ftello(stream);
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

bool LocalFileSystemPosix::SetLength(FileEntryData& entry, uint64_t length)
{
    // An open stream may hold buffered bytes that would land beyond the new end.
    if (FILE* stream = StreamOf(entry))
    {
        std::fflush(stream);
        if (ftruncate(fileno(stream), static_cast<off_t>(length)) != 0)
        {
            SetErrorFromErrno(entry);
            return false;
        }
        return true;
    }
    if (truncate(entry.path, static_cast<off_t>(length)) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

uint64_t LocalFileSystemPosix::Size(const FileEntryData& entry)
{
    struct stat st;
    // The size of an open stream includes what it has buffered.
    if (FILE* stream = StreamOf(entry))
    {
        std::fflush(stream);
        if (fstat(fileno(stream), &st) == 0)
            return static_cast<uint64_t>(st.st_size);
    }
    return stat(entry.path, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// [SECTION] Entry questions

std::string LocalFileSystemPosix::HomeDirectory()
{
    std::lock_guard<std::mutex> lock(m_HomeLock);
    if (!m_HomeDirectory.empty())
        return m_HomeDirectory;
    const char* home = std::getenv("HOME");
    if (home && *home)
        m_HomeDirectory = home;
    else if (const struct passwd* pw = getpwuid(getuid()))
        m_HomeDirectory = pw->pw_dir ? pw->pw_dir : "";
    return m_HomeDirectory;
}

std::string LocalFileSystemPosix::ToAbsolute(const char* path)
{
    if (IsAbsoluteFilePath(path))
        return path;
    if (path[0] == '~')
        return HomeDirectory() + (path + 1);
    return AppendPathName(CurrentDirectory(), path);
}

bool LocalFileSystemPosix::Parent(const FileEntryData& entry, std::string& parentPath)
{
    std::string path = entry.path;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    parentPath = path.substr(0, slash);
    return true;
}

const char* LocalFileSystemPosix::Filename(const FileEntryData& entry)
{
    return vfs::FilenameOfPath(entry.path);
}

bool LocalFileSystemPosix::IsDir(const FileEntryData& entry)
{
    struct stat st;
    return stat(entry.path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool LocalFileSystemPosix::IsSymLink(const FileEntryData& entry)
{
    struct stat st;
    return lstat(entry.path, &st) == 0 && S_ISLNK(st.st_mode);
}

DateTime LocalFileSystemPosix::LastModified(const FileEntryData& entry)
{
    struct stat st;
    return stat(entry.path, &st) == 0 ? ModificationTime(st) : DateTime();
}

bool LocalFileSystemPosix::IsLocked(const FileEntryData& entry)
{
    struct stat st;
    if (stat(entry.path, &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode))
    {
        FileEntryInfoArray items(kMemFile);
        void* cookie = nullptr;
        Enumerate(entry.path, items, false, &cookie, kEnumerateAll);
        for (const FileEntryInfo& item : items)
        {
            FileEntryData child = EntryForPath(*this, item.path);
            if (IsLocked(child))
                return true;
        }
        return false;
    }
    FILE* stream = std::fopen(entry.path, "rb");
    if (!stream)
        return true;
    const int fd = fileno(stream);
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(fd, LOCK_UN);
    std::fclose(stream);
    return locked;
}

bool LocalFileSystemPosix::Target(const FileEntryData& entry, FileSystemEntry& target)
{
    struct stat st;
    if (lstat(entry.path, &st) == 0 && S_ISLNK(st.st_mode))
    {
        char link[1024];
        const ssize_t n = readlink(entry.path, link, sizeof(link));
        if (n < 0 || n > 1023)
            return false;
        link[n] = '\0';
        target.Set(link);
        return true;
    }
    target.Set(entry.path);
    return true;
}

bool LocalFileSystemPosix::Exists(const FileEntryData& entry)
{
    return access(entry.path, F_OK) == 0;
}

// [SECTION] Changes

bool LocalFileSystemPosix::CreateAsFile(FileEntryData& entry)
{
    FILE* stream = std::fopen(entry.path, "w");
    if (!stream)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    std::fclose(stream);
    return true;
}

bool LocalFileSystemPosix::CreateAsDir(FileEntryData& entry)
{
    if (mkdir(entry.path, 0755) != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Delete(FileEntryData& entry, bool recursive)
{
    struct stat st;
    const bool isRealDirectory = lstat(entry.path, &st) == 0 && S_ISDIR(st.st_mode);
    int result;
    if (isRealDirectory)
    {
        if (recursive)
        {
            FileEntryInfoArray items(kMemFile);
            void* cookie = nullptr;
            Enumerate(entry.path, items, false, &cookie, kEnumerateAll);
            for (const FileEntryInfo& item : items)
            {
                FileEntryData child = EntryForPath(*this, item.path);
                Delete(child, true);
            }
        }
        result = rmdir(entry.path);
    }
    else
        result = unlink(entry.path);
    if (result != 0)
    {
        SetErrorFromErrno(entry);
        return false;
    }
    entry.lastError = kFileErrorNone;
    return true;
}

bool LocalFileSystemPosix::AtomicMove(FileEntryData& from, FileEntryData& to)
{
    const std::string source = ToAbsolute(from.path);
    const std::string target = ToAbsolute(to.path);
    if (rename(source.c_str(), target.c_str()) != 0)
    {
        SetErrorFromErrno(from);
        return false;
    }
    from.lastError = kFileErrorNone;
    return true;
}

bool LocalFileSystemPosix::Copy(FileEntryData& from, FileEntryData& to)
{
    return CopyFileContents(from, to);
}

bool LocalFileSystemPosix::Lock(FileEntryData& entry, FileLockMode mode)
{
    if (mode == kFileLockUnlock)
    {
        FILE* stream = StreamOf(entry);
        if (!stream || flock(fileno(stream), LOCK_UN) != 0)
            return false;
        return Close(entry);
    }
    if (!StreamOf(entry) && !Open(entry, kFilePermissionReadWrite, kFileAutoBehaviorNone))
        return false;
    if (flock(fileno(StreamOf(entry)), static_cast<int>(mode) | LOCK_NB) == 0)
        return true;
    SetErrorFromErrno(entry);
    Close(entry);
    return false;
}

// [SECTION] Enumeration

bool LocalFileSystemPosix::Enumerate(const char* path, FileEntryInfoArray& out, bool recursive, void** cookie,
                                     uint32_t flags)
{
    DIR* dir = opendir(path);
    if (!dir)
        return false;
    std::string directory = path;
    if (directory.empty() || directory.back() != '/')
        directory += '/';

    bool ok = true;
    while (const struct dirent* item = readdir(dir))
    {
        const char* name = item->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const std::string full = directory + name;
        FileEntryInfo info{};
        std::strncpy(info.path, full.c_str(), kFilePathMaxLength);
        info.path[kFilePathMaxLength] = '\0';
        // An item that cannot be examined (a dangling link, a race with its removal) is listed
        // as a plain file without a time.
        struct stat st;
        if (stat(full.c_str(), &st) == 0)
        {
            info.isDirectory = S_ISDIR(st.st_mode);
            info.lastModified = ModificationTime(st);
        }
        info.isSymLink = false;
        info.isHidden = name[0] == '.';
        if (IsExcludedFromEnumeration(name, info.isDirectory, info.isHidden, flags))
            continue;
        out.push_back(info);
        if (recursive && info.isDirectory && !Enumerate(info.path, out, true, cookie, flags))
        {
            ok = false;
            break;
        }
    }
    closedir(dir);
    return ok;
}

// [SECTION] Well-known folders

std::string LocalFileSystemPosix::GetApplicationPath()
{
    return ApplicationPath();
}

std::string LocalFileSystemPosix::GetApplicationFolder()
{
    return DeleteLastPathNameComponent(GetApplicationPath());
}

std::string LocalFileSystemPosix::GetApplicationContentsPath()
{
    return AppendPathName(GetApplicationFolder(), "Data");
}

std::string LocalFileSystemPosix::GetApplicationManagedPath()
{
    return AppendPathName(GetApplicationContentsPath(), "Managed");
}

std::string LocalFileSystemPosix::GetUserAppDataFolder()
{
    return GetUserConfigFolder();
}

std::string LocalFileSystemPosix::GetUserConfigFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return std::string();
    const std::string folder = AppendPathName(home, ".config/korvo3d");
    struct stat st;
    if (stat(folder.c_str(), &st) != 0)
    {
        printf_console("Creating user config folder: %s\n", folder.c_str());
        mkdir(DeleteLastPathNameComponent(folder).c_str(), 0700);
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

std::string LocalFileSystemPosix::GetUserAppCacheFolder()
{
    const std::string base = GetUserAppDataFolder();
    const std::string folder = AppendPathName(base, "Caches");
    if (!base.empty())
        CreateDirectory(folder.c_str());
    return folder;
}

bool LocalFileSystemPosix::GetAvailableDiskSpace(const char* path, uint64_t& bytes)
{
    struct statvfs st;
    if (statvfs(path, &st) != 0)
    {
        printf_console("statvfs failed with errno=%d; path was %s\n", errno, path);
        return false;
    }
    bytes = static_cast<uint64_t>(st.f_frsize) * static_cast<uint64_t>(st.f_bavail);
    return true;
}
