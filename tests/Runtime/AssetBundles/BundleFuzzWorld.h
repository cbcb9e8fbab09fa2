#pragma once
// The world the bundle-reading fuzzers run in: the unload test world, the file system, a fresh
// cache library folder under /tmp, the path-name persistent manager and the caching manager. Made
// once per process; console output goes nowhere.

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Runtime/Misc/UnloadTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bundlefuzz
{
inline std::string& LibraryFolder()
{
    static std::string s_Library;
    return s_Library;
}

// tempPattern: a mkdtemp pattern such as "/tmp/korvo-bundlefuzz-XXXXXX". True the first time.
inline bool StartWorldOnce(const char* tempPattern)
{
    static bool s_Done = false;
    if (s_Done)
        return false;
    s_Done = true;
    SetConsoleFile(std::fopen("/dev/null", "w"));
    unloadtest::InitializeUnloadTestWorld();
    FileSystem::Start();
    std::string dir = tempPattern;
    LibraryFolder() = std::string(mkdtemp(dir.data())) + "/Library";
    CreateDirectory(LibraryFolder().c_str());
    SetCachingLibraryDirFunction(+[] { return LibraryFolder().c_str(); });
    InstallPathNamePersistentManager();
    InitPathNamePersistentManager();
    GetCachingManager();
    return true;
}
} // namespace bundlefuzz
