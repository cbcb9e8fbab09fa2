#pragma once
// The local disk: LocalFileSystemHandler holds the answers common to every local disk and the
// process-wide current directory and application path; LocalFileSystemPosix implements the
// handler over the POSIX file calls; LocalFileSystemiPhone (the one FileSystem creates) takes the
// well-known folders from the platform and maps file flags onto the do-not-back-up attribute.

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <string>

class LocalFileSystemHandler : public FileSystemHandler
{
public:
    bool CanHandle(const char*) override { return true; }
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override {}
    const char* Name() override { return "Local"; }
    bool IsAbsoluteFilePath(const char* path) override { return path && path[0] == '/'; }
    bool MakeLocal(FileEntryData& entry, bool flag) override;

    static std::string CurrentDirectory();
    // Keeps at most 1039 characters; answers the previous directory.
    static std::string SetCurrentDirectory(const std::string& directory);
    static std::string ApplicationPath();
    static void SetApplicationPath(const std::string& path);

    // The well-known folders and the last error, after the 40 handler operations.
    virtual std::string GetApplicationPath() = 0;
    virtual std::string GetApplicationFolder() = 0;
    virtual std::string GetApplicationManagedPath() = 0;
    virtual std::string GetApplicationContentsPath() = 0;
    virtual std::string GetUserAppCacheFolder() = 0;
    virtual std::string GetUserAppDataFolder() = 0;
    virtual std::string GetUserConfigFolder() = 0;
    virtual std::string LastErrorMessage() { return std::string(); }
    virtual int LastError() { return 0; }
    virtual bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) = 0;
};

// errno as a lastError code: 0 -> 0, EPERM/EACCES -> 9, ENOENT -> 1, EXDEV -> 10, else 14.
int FileErrorFromErrno(int error);
