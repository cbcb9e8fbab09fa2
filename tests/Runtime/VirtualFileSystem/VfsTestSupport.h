#pragma once
// A fresh virtual file system per test over a temporary folder, and small disk helpers.

#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>

class VfsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = korvotest::MakeTempDir("vfs");
        ASSERT_FALSE(m_Root.empty());
        SetKorvoDirectoryRoots((m_Root + "/app").c_str(), (m_Root + "/home").c_str());
        FileSystem::Start();
    }
    void TearDown() override
    {
        FileSystem::Shutdown();
        FileSystem::SetDataArchiveMountFunction(nullptr);
    }

    std::string Path(const std::string& name) const { return m_Root + "/" + name; }

    static void WriteDisk(const std::string& path, const std::string& content)
    {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    static std::string ReadDisk(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool DiskExists(const std::string& path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }

    std::string m_Root;
};

// Writes text to any path of the virtual file system.
inline bool WriteVfs(const std::string& path, const std::string& content)
{
    FileAccessor accessor;
    uint64_t written = 0;
    return accessor.Open(path.c_str(), kFilePermissionWrite) &&
           accessor.Write(content.size(), content.data(), &written) && written == content.size() && accessor.Close();
}

inline std::string ReadVfs(const std::string& path)
{
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kFilePermissionRead))
        return "<unreadable>";
    std::string out(static_cast<size_t>(accessor.Size()), '\0');
    uint64_t n = 0;
    if (!out.empty() && (!accessor.Read(0, out.size(), &out[0], &n) || n != out.size()))
        return "<short read>";
    return out;
}

// What fn writes to the console.
inline std::string CaptureConsole(const std::function<void()>& fn)
{
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    SetConsoleFile(f);
    fn();
    SetConsoleFile(nullptr);
    fclose(f);
    std::string out(text, size);
    free(text);
    return out;
}
