#include "Runtime/VirtualFileSystem/VfsPath.h"

#include <cstring>

namespace vfs
{
const char* FilenameOfPath(const char* path)
{
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}
}
