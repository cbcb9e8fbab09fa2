#include "Runtime/File/ApplicationDataLocations.h"

#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

namespace
{
// Creates every missing folder of the path, shortest first; true when the folder exists after.
bool CreateDirectoryRecursive(const std::string& path)
{
    if (path.empty())
        return false;
    if (IsDirectoryCreated(path.c_str()))
        return true;
    const std::string parent = DeleteLastPathNameComponent(path);
    if (!parent.empty() && parent != path && parent != "/" && !CreateDirectoryRecursive(parent))
        return false;
    return CreateDirectory(path.c_str());
}
}

std::string GetAppDataPath()
{
    return AppendPathName(GetFileSystem().GetApplicationFolder(), "Data");
}

std::string GetPersistentDataPathApplicationSpecific()
{
    const char* documents = KorvoDocumentsDir();
    if (documents == nullptr || documents[0] == '\0')
        return std::string();
    const std::string path = documents;
    if (IsDirectoryCreated(path.c_str()))
        return path;
    return CreateDirectoryRecursive(path) ? path : std::string();
}

std::string GetDefaultApplicationIdentifierForCache()
{
    return "Shared";
}
