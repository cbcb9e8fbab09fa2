#include "tests/Shared/TestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace korvotest
{
namespace
{
std::string EnvOr(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

struct TempDirs
{
    std::mutex lock;
    std::vector<std::string> dirs;
    ~TempDirs()
    {
        std::error_code ec;
        for (const std::string& d : dirs)
            std::filesystem::remove_all(d, ec);
    }
};
TempDirs s_TempDirs;
}

std::string SourceDir() { return EnvOr("KORVO_TEST_SOURCE_DIR", KORVO_SOURCE_DIR); }
std::string BinaryDir() { return EnvOr("KORVO_TEST_BINARY_DIR", KORVO_BINARY_DIR); }
std::string BuiltinShadersDir() { return SourceDir() + "/Runtime/Shaders/BuiltinShaders"; }
std::string TextShaderFile() { return SourceDir() + "/game/text/shaders/LumitextDistanceField.shader"; }

std::string ProgramDir()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string() + "/";
}

std::string MakeTempDir(const char* tag)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string("korvo-") + tag + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        return std::string();
    std::lock_guard<std::mutex> guard(s_TempDirs.lock);
    s_TempDirs.dirs.emplace_back(buf.data());
    return s_TempDirs.dirs.back();
}

std::string ReadFileBytes(const std::string& path)
{
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}
}
