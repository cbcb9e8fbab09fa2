#pragma once
// The device's local disk: the application and caches folders come from the platform, and file
// flags 0x1/0x8 set or clear the do-not-back-up attribute.

#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemPosix.h"

class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    bool SetFlags(FileEntryData& entry, uint32_t mask, uint32_t values) override;
    std::string GetApplicationPath() override;
    std::string GetApplicationFolder() override { return GetApplicationPath(); }
    std::string GetUserAppCacheFolder() override;
};
