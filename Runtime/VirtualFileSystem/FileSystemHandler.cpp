#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/VfsPath.h"

#include <cstring>

// [SECTION] FileEntryData

FileEntryData::FileEntryData() : handler(nullptr), ioHandler(nullptr), file(nullptr), lastError(kFileErrorNone)
{
    path[0] = '\0';
}

FileEntryData::FileEntryData(const FileEntryData& other)
    : handler(other.handler), ioHandler(other.ioHandler), file(nullptr), lastError(kFileErrorNone)
{
    std::memcpy(path, other.path, sizeof(path));
    if (handler)
        handler->InitializeFileEntry(*this);
}

FileEntryData& FileEntryData::operator=(const FileEntryData& other)
{
    if (this == &other)
        return *this;
    Reset();
    std::memcpy(path, other.path, sizeof(path));
    handler = other.handler;
    ioHandler = other.ioHandler;
    if (handler)
        handler->InitializeFileEntry(*this);
    return *this;
}

FileEntryData::~FileEntryData()
{
    if (handler)
        handler->DestroyFileEntry(*this);
}

void FileEntryData::Reset()
{
    if (handler)
        handler->DestroyFileEntry(*this);
    path[0] = '\0';
    handler = nullptr;
    ioHandler = nullptr;
    file = nullptr;
    lastError = kFileErrorNone;
}

void FileEntryData::SetPath(const char* text)
{
    std::strncpy(path, text ? text : "", kFilePathMaxLength);
    path[kFilePathMaxLength] = '\0';
}

bool IsExcludedFromEnumeration(const char* name, bool isDirectory, bool isHidden, uint32_t flags)
{
    if (flags == 0)
        return false;
    if (isDirectory)
    {
        if ((flags & (isHidden ? kEnumerateSkipHiddenDirectories : kEnumerateSkipDirectories)) != 0)
            return true;
    }
    else if ((flags & (isHidden ? kEnumerateSkipHiddenFiles : kEnumerateSkipFiles)) != 0)
        return true;
    if ((flags & kEnumerateSkipDotCvsTilde) != 0)
    {
        const size_t length = std::strlen(name);
        if (name[0] == '.' || StrICmp(name, "cvs") == 0 || (length > 0 && name[length - 1] == '~'))
            return true;
    }
    if ((flags & kEnumerateSkipTmpFiles) != 0 && !isDirectory && EndsWithCaseInsensitive(name, std::strlen(name), ".tmp", 4))
        return true;
    return false;
}

// [SECTION] FileSystemHandler defaults

bool FileSystemHandler::Parent(const FileEntryData&, std::string&)
{
    return false;
}

const char* FileSystemHandler::Filename(const FileEntryData&)
{
    return nullptr;
}

bool FileSystemHandler::IsHidden(const FileEntryData& entry)
{
    entry.lastError = kFileErrorNotSupported;
    return false;
}

bool FileSystemHandler::IsSymLink(const FileEntryData& entry)
{
    entry.lastError = kFileErrorNotSupported;
    return false;
}

DateTime FileSystemHandler::LastModified(const FileEntryData& entry)
{
    entry.lastError = kFileErrorNotSupported;
    return DateTime();
}

bool FileSystemHandler::IsLocked(const FileEntryData& entry)
{
    entry.lastError = kFileErrorNotSupported;
    return false;
}

bool FileSystemHandler::HasFastHash(const FileEntryData&, Hash128&)
{
    return false;
}

bool FileSystemHandler::SetFlags(FileEntryData&, uint32_t, uint32_t)
{
    return false;
}

bool FileSystemHandler::CreateAsFile(FileEntryData&)
{
    return false;
}

bool FileSystemHandler::MoveToTrash(FileEntryData& entry)
{
    Delete(entry, true);
    return true;
}

bool FileSystemHandler::Target(const FileEntryData& entry, FileSystemEntry&)
{
    entry.lastError = kFileErrorNotSupported;
    return false;
}

bool FileSystemHandler::Lock(FileEntryData& entry, FileLockMode)
{
    entry.lastError = kFileErrorNotSupported;
    return false;
}

bool FileSystemHandler::Copy(FileEntryData& from, FileEntryData&)
{
    from.lastError = kFileErrorNotSupported;
    return false;
}

bool FileSystemHandler::AtomicMove(FileEntryData& from, FileEntryData&)
{
    from.lastError = kFileErrorNotSupported;
    return false;
}

KorvoGUID FileSystemHandler::GetAssetGUID(const FileEntryData&)
{
    return KorvoGUID();
}

bool FileSystemHandler::MakeLocal(FileEntryData& entry, bool)
{
    entry.lastError = kFileErrorNotSupported;
    return false;
}

bool FileSystemHandler::Touch(FileEntryData& entry)
{
    entry.lastError = kFileErrorNotSupported;
    return false;
}
