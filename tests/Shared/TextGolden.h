#pragma once
// Text goldens: a test's canonical text compared with a committed file under the source tree.
// KORVO_UPDATE_GOLDENS=1 rewrites the file instead (read the diff before committing it).

#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace korvotest
{
// relativePath is below the source root, e.g. "tests/Runtime/UI/Goldens/x.txt".
inline void ExpectTextGolden(const std::string& relativePath, const std::string& text)
{
    const std::string path = SourceDir() + "/" + relativePath;
    const char* update = std::getenv("KORVO_UPDATE_GOLDENS");
    if (update != nullptr && std::string(update) == "1")
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        EXPECT_TRUE(bool(out)) << "cannot write " << path;
        return;
    }
    const std::string expected = ReadFileBytes(path);
    ASSERT_FALSE(expected.empty()) << "missing golden " << path << " (KORVO_UPDATE_GOLDENS=1 makes it)";
    if (expected == text)
        return;
    // Report the first differing line.
    std::istringstream a(expected), b(text);
    std::string la, lb;
    int line = 1;
    while (true)
    {
        const bool ga = bool(std::getline(a, la)), gb = bool(std::getline(b, lb));
        if (!ga && !gb)
            break;
        if (!ga || !gb || la != lb)
        {
            ADD_FAILURE() << relativePath << ":" << line << "\n expected: " << (ga ? la : "<end>")
                          << "\n   actual: " << (gb ? lb : "<end>");
            return;
        }
        ++line;
    }
    ADD_FAILURE() << relativePath << " differs";
}
} // namespace korvotest
