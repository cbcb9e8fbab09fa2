#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemHandler.h"

#include <cerrno>
#include <mutex>

namespace
{
// Set from the main thread; the lock only keeps a concurrent reader from seeing a torn string.
std::mutex s_DirectoryLock;
std::string s_CurrentDirectory;
std::string s_ApplicationPath;
}

void LocalFileSystemHandler::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
}

bool LocalFileSystemHandler::MakeLocal(FileEntryData& entry, bool flag)
{
    return flag ? false : Exists(entry);
}

std::string LocalFileSystemHandler::CurrentDirectory()
{
    std::lock_guard<std::mutex> lock(s_DirectoryLock);
    return s_CurrentDirectory;
}

std::string LocalFileSystemHandler::SetCurrentDirectory(const std::string& directory)
{
    std::lock_guard<std::mutex> lock(s_DirectoryLock);
    std::string previous = s_CurrentDirectory;
    s_CurrentDirectory = directory.substr(0, kFilePathMaxLength);
    return previous;
}

std::string LocalFileSystemHandler::ApplicationPath()
{
    std::lock_guard<std::mutex> lock(s_DirectoryLock);
    return s_ApplicationPath;
}

void LocalFileSystemHandler::SetApplicationPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_DirectoryLock);
    s_ApplicationPath = path;
}

int FileErrorFromErrno(int error)
{
    switch (error)
    {
        case 0:
            return kFileErrorNone;
        case EPERM:
        case EACCES:
            return kFileErrorAccessDenied;
        case ENOENT:
            return kFileErrorNotFound;
        case EXDEV:
            return kFileErrorDifferentHandler;
        default:
            return kFileErrorOther;
    }
}
