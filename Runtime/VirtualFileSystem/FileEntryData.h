#pragma once
// The record every file-system handler keeps for one path, the enumeration result, and the
// option and error codes shared by all handlers.

#include "Runtime/VirtualFileSystem/VfsTypes.h"

#include <cstdint>

class FileSystemHandler;
class FileAccessorHandler;

enum
{
    kFilePathBufferSize = 1040, // 1039 characters and the terminating NUL
    kFilePathMaxLength = kFilePathBufferSize - 1,
};

// lastError codes.
enum FileError
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,
    kFileErrorAccessDenied = 9,
    kFileErrorDifferentHandler = 10, // different volume or handler: cannot be done in one step
    kFileErrorOther = 14,
    kFileErrorNotSupported = 15,
};

enum FilePermission : int
{
    kFilePermissionRead = 0,
    kFilePermissionWrite = 1,     // create or truncate
    kFilePermissionReadWrite = 2, // created when missing
    kFilePermissionAppend = 3,
};

// Passed through to the handler. Bit 0x2 asks File::Open to retry a failed open.
enum FileAutoBehavior : int
{
    kFileAutoBehaviorNone = 0,
    kFileAutoBehaviorRetryOpen = 0x2,
};

enum FileOrigin : int
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3,
};

// The operation codes of flock.
enum FileLockMode : int
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockUnlock = 8,
};

enum FileSystemCopyMoveFlags
{
    kCopyMoveNone = 0,
    kCopyMoveReplace = 0x1, // delete the destination (recursively) first
    kCopyMoveBackup = 0x2,  // as the two low bits: a move keeps a backup of the destination
    kCopyMoveSkip = 0x4,    // a copy onto an existing destination succeeds without copying
    kCopyMoveLowBitsMask = 0x3,
};

enum FileEnumerationFlag
{
    kEnumerateAll = 0,
    kEnumerateSkipHiddenFiles = 0x2,
    kEnumerateSkipHiddenDirectories = 0x4,
    kEnumerateSkipFiles = 0x8,        // files that are not hidden
    kEnumerateSkipDirectories = 0x10, // directories that are not hidden
    kEnumerateSkipDotCvsTilde = 0x20, // names beginning with ".", "cvs" in any case, ending with "~"
    kEnumerateSkipTmpFiles = 0x40,    // files ending with ".tmp" in any case
};

struct FileEntryData
{
    char path[kFilePathBufferSize];
    FileSystemHandler* handler;
    FileAccessorHandler* ioHandler;
    void* file; // the open file of ioHandler; null when not open
    mutable int lastError; // also set by questions asked of a const entry

    FileEntryData();
    // Copies the path and both handlers, clears the file and the error, and lets the handler
    // initialise the copy.
    FileEntryData(const FileEntryData& other);
    FileEntryData& operator=(const FileEntryData& other);
    ~FileEntryData();

    // Clears everything; releases handler-owned data first.
    void Reset();
    // Copies the text, at most 1039 characters, always terminated.
    void SetPath(const char* text);
};

struct FileEntryInfo
{
    char path[kFilePathBufferSize];
    DateTime lastModified;
    bool isDirectory;
    bool isSymLink;
    bool isHidden;
};

typedef dynamic_array<FileEntryInfo> FileEntryInfoArray;

// True when an enumeration with `flags` leaves out the item whose last path component is `name`.
bool IsExcludedFromEnumeration(const char* name, bool isDirectory, bool isHidden, uint32_t flags);
