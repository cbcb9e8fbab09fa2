#include "Runtime/VirtualFileSystem/LocalFileSystem/NoBackupFlag.h"

#include <cerrno>
#include <sys/xattr.h>

const char* const kNoBackupAttributeName = "user.com.apple.MobileBackup";

bool KorvoUpdateNoBackupFlag(const char* path, bool flag)
{
    if (flag)
    {
        const unsigned char value = 1;
        return setxattr(path, kNoBackupAttributeName, &value, 1, 0) == 0;
    }
    return removexattr(path, kNoBackupAttributeName) == 0 || errno == ENODATA;
}

bool KorvoHasNoBackupFlag(const char* path)
{
    unsigned char value = 0;
    return getxattr(path, kNoBackupAttributeName, &value, 1) == 1 && value == 1;
}

namespace iphone
{
bool SetFileFlags(const char* path, uint32_t mask, uint32_t values)
{
    if ((mask & 0x9) == 0)
        return true;
    if ((mask & 0x8) != 0 || (values & 0x9) != 0)
        return KorvoUpdateNoBackupFlag(path, (values & 0x9) != 0);
    return true;
}
}
