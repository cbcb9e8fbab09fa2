// Arbitrary request paths through the web cache's path-to-file mapping: every file stays directly
// inside the cache folder.
#include "game/core/config/WebCache.h"

#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = "/data/korvo/webcache";
    const std::string path(reinterpret_cast<const char*>(data), size);
    const std::string file = Game::WebCache::CacheFileIn(folder, Game::WebCache::CacheKey(path));
    const std::filesystem::path normal = std::filesystem::path(file).lexically_normal();
    if (normal.parent_path() != folder || file.size() != folder.size() + 17 || file.find('\0') != std::string::npos)
        std::abort();
    return 0;
}
