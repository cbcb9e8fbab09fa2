// The rendered-picture tolerance of the golden comparison: small differences everywhere, a few
// larger ones on edges, never a pixel beyond the limit; the actual and difference images on a
// failure; and the rewrite under KORVO_UPDATE_GOLDENS=1.

#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kSide = 20;

// Left half black, right half white: the pixels of columns 9 and 10 are edges.
RGBA8Image HalfAndHalf()
{
    RGBA8Image image;
    image.width = image.height = kSide;
    image.pixels.assign(size_t(kSide) * kSide * 4, 255);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide / 2; ++x)
            for (int c = 0; c < 3; ++c)
                image.pixels[(size_t(y) * kSide + size_t(x)) * 4 + size_t(c)] = 0;
    return image;
}

void Shift(RGBA8Image& image, int x, int y, int by)
{
    uint8_t& red = image.pixels[(size_t(y) * kSide + size_t(x)) * 4];
    red = uint8_t(red < 128 ? red + by : red - by);
}
} // namespace

TEST(GoldenTolerance, SmallDifferencesEverywhereAndAFewOnEdges)
{
    const std::string dir = korvotest::MakeTempDir("golden-tolerance");
    ASSERT_TRUE(WritePNG(dir + "/halves.png", HalfAndHalf()));
    struct Shifted
    {
        int x, y, by;
    };
    struct Case
    {
        const char* what;
        std::vector<Shifted> shifts;
        bool matches;
    } cases[] = {
        {"identical", {}, true},
        {"2 away from an edge", {{3, 3, 2}, {15, 15, 2}}, true},
        {"3 away from an edge", {{3, 3, 3}}, false},
        {"30 on an edge", {{9, 4, 30}}, true},
        {"65 on an edge: beyond the limit", {{10, 4, 65}}, false},
        {"three edge pixels are 0.75 % of the picture", {{9, 1, 10}, {9, 2, 10}, {10, 3, 10}}, false},
        {"two edge pixels are 0.5 %", {{9, 1, 10}, {10, 3, 10}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RGBA8Image actual = HalfAndHalf();
        for (const Shifted& s : c.shifts)
            Shift(actual, s.x, s.y, s.by);
        EXPECT_EQ(bool(korvotest::MatchesGolden(actual, dir, "halves", korvotest::GoldenTolerance())), c.matches);
    }

    // A failure leaves the actual and difference images; the difference marks the pixel red.
    const std::string out = korvotest::GoldenOutputDir() + "/halves";
    std::filesystem::remove(out + ".actual.png");
    std::filesystem::remove(out + ".diff.png");
    RGBA8Image actual = HalfAndHalf();
    Shift(actual, 3, 3, 70);
    const ::testing::AssertionResult result =
        korvotest::MatchesGolden(actual, dir, "halves", korvotest::GoldenTolerance());
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("1 away from edges"), std::string::npos) << result.message();
    RGBA8Image written, diff;
    ASSERT_TRUE(ReadPNG(out + ".actual.png", written));
    EXPECT_EQ(written.pixels, actual.pixels);
    ASSERT_TRUE(ReadPNG(out + ".diff.png", diff));
    EXPECT_EQ(diff.pixels[(3 * kSide + 3) * 4], 255);
    EXPECT_EQ(diff.pixels[(3 * kSide + 3) * 4 + 1], 0);

    // Only the explicit switch rewrites the golden.
    setenv("KORVO_UPDATE_GOLDENS", "1", 1);
    EXPECT_TRUE(korvotest::MatchesGolden(actual, dir, "halves", korvotest::GoldenTolerance()));
    unsetenv("KORVO_UPDATE_GOLDENS");
    EXPECT_TRUE(korvotest::MatchesGolden(actual, dir, "halves", korvotest::GoldenTolerance()));
    EXPECT_FALSE(korvotest::MatchesGolden(HalfAndHalf(), dir, "halves", korvotest::GoldenTolerance()));
    std::filesystem::remove_all(dir);
}
