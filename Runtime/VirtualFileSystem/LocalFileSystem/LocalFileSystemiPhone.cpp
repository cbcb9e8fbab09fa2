#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemiPhone.h"

#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/NoBackupFlag.h"

bool LocalFileSystemiPhone::SetFlags(FileEntryData& entry, uint32_t mask, uint32_t values)
{
    return iphone::SetFileFlags(entry.path, mask, values);
}

std::string LocalFileSystemiPhone::GetApplicationPath()
{
    const char* dir = KorvoApplicationDir();
    return dir ? dir : "";
}

std::string LocalFileSystemiPhone::GetUserAppCacheFolder()
{
    const char* dir = KorvoCachesDir();
    return dir ? dir : "";
}
