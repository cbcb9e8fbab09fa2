#include "tests/game/text/layout/DumpSupport.h"

#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace TextLayoutTests
{
const FontAssetGenerator::GeneratedFont& DejaVu()
{
    static FontAssetGenerator::GeneratedFont s_Font = [] {
        FontAssetGenerator::Options options;
        options.fontFile = KORVO_BUILTIN_FONT_FILE;
        FontAssetGenerator::GeneratedFont font;
        std::string error;
        EXPECT_TRUE(FontAssetGenerator::RasterizeFont(options, font, error)) << error;
        return font;
    }();
    return s_Font;
}

// The numbers of two dumps line by line within the tolerance; the other words exactly.
void ExpectDumpGolden(const std::string& relativePath, const std::string& dump)
{
    const std::string path = korvotest::SourceDir() + "/" + relativePath;
    if (const char* update = std::getenv("KORVO_UPDATE_GOLDENS"); update != nullptr && std::string(update) == "1")
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << dump;
        return;
    }
    std::istringstream expected(korvotest::ReadFileBytes(path)), actual(dump);
    ASSERT_FALSE(expected.str().empty()) << "missing golden " << path << " (KORVO_UPDATE_GOLDENS=1 makes it)";
    std::string e, a;
    for (int line = 1;; ++line)
    {
        const bool more = bool(std::getline(expected, e));
        ASSERT_EQ(more, bool(std::getline(actual, a))) << path << ": the dumps differ in length at line " << line;
        if (!more)
            break;
        std::istringstream ew(e), aw(a);
        std::string x, y;
        while (ew >> x)
        {
            ASSERT_TRUE(bool(aw >> y)) << path << ":" << line << ": " << a;
            char* xEnd = nullptr;
            char* yEnd = nullptr;
            const double xv = std::strtod(x.c_str(), &xEnd), yv = std::strtod(y.c_str(), &yEnd);
            if (*xEnd == 0 && *yEnd == 0 && !x.empty())
                ASSERT_NEAR(xv, yv, 2e-3) << path << ":" << line << "\n  expected " << e << "\n  actual   " << a;
            else
                ASSERT_EQ(x, y) << path << ":" << line;
        }
    }
}
} // namespace TextLayoutTests
