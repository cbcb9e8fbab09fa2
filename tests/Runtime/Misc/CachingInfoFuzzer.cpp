// The two "__info" readers over arbitrary text: a verdict, never a crash; a file list only for a
// valid file and never longer than the text has lines. The same bytes as a URL give an entry name
// of 40 hex digits.
#include "Runtime/Misc/CachingManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;

    int32_t time = 0;
    std::vector<std::string> files;
    const bool withList = CachingManager::ParseInfoText(text, &time, &files);
    if (!withList && !files.empty())
        std::abort();
    if (files.size() > lines)
        std::abort();
    const bool withoutList = CachingManager::ParseInfoText(text, &time, nullptr);
    if (withList && !withoutList)
        std::abort(); // asking for the list only adds conditions

    int32_t expires = 0, oldest = 0;
    Cache::ParseCacheInfoText(text, &expires, &oldest);

    const std::string name = Cache::URLToPath(text, Hash128(size, 0));
    if (name.size() != 40 || name.find_first_not_of("0123456789abcdef") != std::string::npos)
        std::abort();
    return 0;
}
