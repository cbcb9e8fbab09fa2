#include "Runtime/GI/Enlighten/EnlightenDataFiles.h"
#include "Runtime/GI/GIImageOperations.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
typedef std::array<uint8_t, 4> Texel;

struct TestImage
{
    int32_t width, height;
    std::vector<uint8_t> bytes;
    TestImage(int32_t w, int32_t h) : width(w), height(h), bytes(size_t(w) * h * 4, 0) {}
    uint8_t* At(int x, int y) { return &bytes[(size_t(y) * width + x) * 4]; }
    void Set(int x, int y, Texel t) { std::copy(t.begin(), t.end(), At(x, y)); }
    Texel Get(int x, int y) { return Texel{At(x, y)[0], At(x, y)[1], At(x, y)[2], At(x, y)[3]}; }
    GIImage View() { return GIImage{bytes.data(), width, height}; }
};

// One dilation of the image; the result.
TestImage Dilated(TestImage image, const ChartMask* mask = nullptr)
{
    TestImage out(image.width, image.height);
    uint8_t* src = image.bytes.data();
    uint8_t* dst = out.bytes.data();
    Dilate(&src, &dst, image.width, image.height, image.width, mask);
    EXPECT_EQ(out.bytes.data(), src); // swapped: the result is "source"
    return out;
}
}

TEST(GIImageOperations, SwizzleAndDownsample)
{
    TestImage image(1, 1);
    image.Set(0, 0, {255, 10, 20, 30});
    Swizzle(image.bytes.data(), 1, 1);
    EXPECT_EQ((Texel{10, 20, 30, 255}), image.Get(0, 0));

    TestImage four(4, 2);
    four.Set(0, 0, {10, 0, 0, 255});
    four.Set(1, 0, {20, 1, 0, 255});
    four.Set(0, 1, {30, 2, 0, 255});
    four.Set(1, 1, {41, 2, 3, 0});
    four.Set(2, 0, {100, 100, 100, 100});
    Downsample(four.bytes.data(), 4, 2, 4);
    EXPECT_EQ((Texel{25, 1, 0, 191}), four.Get(0, 0)); // (101 / 4, 5 / 4, 3 / 4, 765 / 4) rounded down
    EXPECT_EQ((Texel{25, 25, 25, 25}), four.Get(1, 0));

    // Odd sizes: the unpaired last row and column are dropped, nothing is read past the image.
    TestImage odd(3, 3);
    for (int i = 0; i < 9; ++i)
        odd.Set(i % 3, i / 3, {uint8_t(i * 10), 0, 0, 255});
    Downsample(odd.bytes.data(), 3, 3, 3);
    EXPECT_EQ((Texel{(0 + 10 + 30 + 40) / 4, 0, 0, 255}), odd.Get(0, 0));
}

TEST(GIImageOperations, DilationTakesTheAlphaWeightedDrawnNeighbours)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::pair<int, int>, Texel>> drawn;
        int x, y;
        Texel expected;
    };
    const std::vector<Case> cases = {
        {"one drawn neighbour", {{{1, 1}, {200, 100, 50, 255}}}, 2, 2, {200, 100, 50, 255}},
        {"alpha 0 does not count", {{{1, 1}, {200, 100, 50, 255}}, {{3, 3}, {10, 10, 10, 0}}}, 2, 2,
         {200, 100, 50, 255}},
        {"two weighted", {{{1, 2}, {200, 0, 0, 255}}, {{3, 2}, {0, 200, 0, 51}}}, 2, 2, {166, 33, 0, 153}},
        {"nothing around keeps zero", {{{4, 4}, {9, 9, 9, 255}}}, 1, 1, {0, 0, 0, 0}},
        {"drawn texels are copied", {{{2, 2}, {1, 2, 3, 4}}}, 2, 2, {1, 2, 3, 4}},
        {"corner uses four", {{{1, 1}, {50, 60, 70, 255}}}, 0, 0, {50, 60, 70, 255}},
        {"edge uses six", {{{3, 1}, {80, 0, 0, 255}}}, 2, 0, {80, 0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        TestImage image(5, 5);
        for (const auto& d : c.drawn)
            image.Set(d.first.first, d.first.second, d.second);
        EXPECT_EQ(c.expected, Dilated(image).Get(c.x, c.y)) << c.name;
    }
}

TEST(GIImageOperations, ChartMaskKeepsDilationInsideItsChart)
{
    ChartMask* mask = ChartMask::Create(4, 3);
    ASSERT_NE(nullptr, mask);
    for (int i = 0; i < 12; ++i)
        mask->data[i] = (i % 4) < 2 ? 3 : 4; // columns 0-1 chart 3, 2-3 chart 4
    TestImage image(4, 3);
    image.Set(2, 1, {0, 0, 255, 255}); // chart 4, next to chart 3's border
    image.Set(0, 0, {255, 0, 0, 255}); // chart 3
    const TestImage out = Dilated(image, mask);
    TestImage copy = out;
    EXPECT_EQ((Texel{255, 0, 0, 255}), copy.Get(1, 1)); // takes chart 3's texel only
    EXPECT_EQ((Texel{0, 0, 0, 0}), copy.Get(1, 2));     // its only drawn neighbour is in chart 4
    EXPECT_EQ((Texel{0, 0, 255, 255}), copy.Get(3, 2));

    // A mask that does not cover the image is refused before anything is written.
    std::vector<uint8_t> out2(4 * 3 * 4, 7);
    TestImage big(5, 3);
    {
        ConsoleCapture console;
        EXPECT_FALSE(DilateAndDownsample(big.View(), 0, 1, out2.data(), mask));
        EXPECT_TRUE(console.Contains("chart mask"));
    }
    EXPECT_EQ(7, out2[0]);
    mask->Release();
}

TEST(GIImageOperations, DilateAndDownsampleHandlesEverySize)
{
    for (int32_t w : {0, 1, 2, 3, 5})
        for (int32_t h : {0, 1, 2, 3})
        {
            TestImage image(w, h);
            if (w > 0 && h > 0)
                image.Set(w - 1, h - 1, {9, 8, 7, 255});
            std::vector<uint8_t> out(size_t(w) * h * 4 + 4, 0xEE);
            EXPECT_TRUE(DilateAndDownsample(image.View(), 1, 2, out.data(), nullptr));
            const size_t written = size_t(w / 2) * (h / 2) * 4;
            EXPECT_EQ(0xEE, out[written]) << w << "x" << h; // nothing past the result
        }
    // 2 × 2 drawn in one corner: one dilation fills the rest, one downsample averages them.
    TestImage image(2, 2);
    image.Set(0, 0, {100, 50, 0, 255});
    uint8_t out[4] = {};
    ASSERT_TRUE(DilateAndDownsample(image.View(), 1, 1, out, nullptr));
    EXPECT_EQ((Texel{100, 50, 0, 255}), (Texel{out[0], out[1], out[2], out[3]}));
}
