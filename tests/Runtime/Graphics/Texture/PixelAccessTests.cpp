#include "Runtime/Graphics/PixelAccess.h"
#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Math/Half.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace pixelaccesstests
{
std::vector<uint8_t> FloatBytes(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}
std::vector<uint8_t> HalfBytes(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes;
    for (float v : values)
    {
        const uint16_t h = FloatToHalf(v);
        bytes.push_back(uint8_t(h));
        bytes.push_back(uint8_t(h >> 8));
    }
    return bytes;
}

std::string Str(const ColorRGBA32& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// A constant-colour (void-extent) ASTC block of RGBA bytes.
void PutASTCConstantBlock(uint8_t* block, const ColorRGBA32& c)
{
    const uint64_t low = 0xFFFFFFFFFFFFFDFCull;
    const uint64_t high = uint64_t(c.r * 257u) | (uint64_t(c.g * 257u) << 16) | (uint64_t(c.b * 257u) << 32) |
                          (uint64_t(c.a * 257u) << 48);
    std::memcpy(block, &low, 8);
    std::memcpy(block + 8, &high, 8);
}

class PixelAccess : public GfxDeviceTestFixture
{
};

TEST_F(PixelAccess, ReadsEveryFormatInEightBitAndFloat)
{
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> bytes;
        ColorRGBA32 color32;
        ColorRGBAf color;
    };
    const float k = 1.0f / 255.0f;
    const std::vector<Case> cases = {
        {kTexFormatAlpha8, {0x40}, {255, 255, 255, 64}, {1, 1, 1, 0.2509804f}},
        {kTexFormatARGB4444, {0x34, 0x12}, {34, 51, 68, 17}, {2 / 15.0f, 3 / 15.0f, 4 / 15.0f, 1 / 15.0f}},
        {kTexFormatRGB24, {10, 20, 30}, {10, 20, 30, 255}, {10 * k, 20 * k, 30 * k, 1}},
        {kTexFormatRGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}, {1 * k, 2 * k, 3 * k, 4 * k}},
        {kTexFormatARGB32, {4, 1, 2, 3}, {1, 2, 3, 4}, {1 * k, 2 * k, 3 * k, 4 * k}},
        {kTexFormatRGB565, {0x10, 0x84}, {132, 130, 132, 255}, {16 / 31.0f, 32 / 63.0f, 16 / 31.0f, 1}},
        {kTexFormatBGR24, {30, 20, 10}, {10, 20, 30, 255}, {10 * k, 20 * k, 30 * k, 1}},
        {kTexFormatRGBA4444, {0x34, 0x12}, {17, 34, 51, 68}, {1 / 15.0f, 2 / 15.0f, 3 / 15.0f, 4 / 15.0f}},
        {kTexFormatBGRA32, {3, 2, 1, 4}, {1, 2, 3, 4}, {1 * k, 2 * k, 3 * k, 4 * k}},
        {kTexFormatRFloat, FloatBytes({0.5f}), {128, 255, 255, 255}, {0.5f, 1, 1, 1}},
        {kTexFormatRGFloat, FloatBytes({0.5f, 0.25f}), {128, 64, 255, 255}, {0.5f, 0.25f, 1, 1}},
        {kTexFormatRGBFloat, FloatBytes({0.5f, 0.25f, 2.0f}), {128, 64, 255, 255}, {0.5f, 0.25f, 2.0f, 1}},
        {kTexFormatRGBAFloat, FloatBytes({0.5f, 0.25f, 0, -1}), {128, 64, 0, 0}, {0.5f, 0.25f, 0, -1}},
        {kTexFormatARGBFloat, FloatBytes({0.75f, 0.5f, 0.25f, 0}), {128, 64, 0, 191}, {0.5f, 0.25f, 0, 0.75f}},
        {kTexFormatRHalf, HalfBytes({0.5f}), {128, 255, 255, 255}, {0.5f, 1, 1, 1}},
        {kTexFormatRGHalf, HalfBytes({0.5f, 0.25f}), {128, 64, 255, 255}, {0.5f, 0.25f, 1, 1}},
        {kTexFormatRGBAHalf, HalfBytes({0.5f, 0.25f, 1, 0}), {128, 64, 255, 0}, {0.5f, 0.25f, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        ColorRGBA32 c32;
        ColorRGBAf cf;
        std::vector<uint8_t> bytes = c.bytes;
        bytes.resize(16, 0); // room for the widest format
        ASSERT_TRUE(ReadPixelImpl(bytes.data(), c.format, c32));
        ASSERT_TRUE(ReadPixelImpl(bytes.data(), c.format, cf));
        EXPECT_EQ(Str(c32), Str(c.color32));
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(cf[i], c.color[i], 1e-6f) << i;
    }
    EXPECT_TRUE(Messages().empty());

    const uint8_t bytes[16] = {};
    for (TextureFormat refused : std::initializer_list<TextureFormat>{0, 9, kTexFormatDXT1, kTexFormatDXT5, 21, 22, 24, -1, kTexFormatETC1RGB})
    {
        SCOPED_TRACE(refused);
        ColorRGBA32 c32(9, 9, 9, 9);
        ColorRGBAf cf(9, 9, 9, 9);
        Messages().clear();
        EXPECT_FALSE(ReadPixelImpl(bytes, refused, c32));
        EXPECT_FALSE(ReadPixelImpl(bytes, refused, cf));
        EXPECT_EQ(Str(c32), "9,9,9,9");
        EXPECT_EQ(cf, ColorRGBAf(9, 9, 9, 9));
        EXPECT_EQ(Messages(), std::vector<std::string>(2, kUnsupportedGetPixelOpFormatMessage));
    }
}

TEST_F(PixelAccess, WritesRoundAndSaturateEveryChannel)
{
    struct Case
    {
        TextureFormat format;
        ColorRGBAf color;
        std::vector<uint8_t> stored;
    };
    const std::vector<Case> cases = {
        // r 16, g 32, b 16 in 5-6-5 bits.
        {kTexFormatRGB565, {0.5f, 0.5f, 0.5f, 0.5f}, {0x10, 0x84}},
        {kTexFormatARGB4444, {0.5f, 0.5f, 0.5f, 0.5f}, {0x88, 0x88}},
        {kTexFormatRGBA4444, {1, 0, 0.5f, 0.2f}, {0x83, 0xF0}},
        {kTexFormatAlpha8, {0, 0, 0, 0.2509804f}, {0x40}},
        {kTexFormatRGBA32, {1.5f, -0.25f, 0.5f, 1}, {255, 0, 128, 255}},
        {kTexFormatARGB32, {1.5f, -0.25f, 0.5f, 1}, {255, 255, 0, 128}},
        {kTexFormatBGRA32, {1.5f, -0.25f, 0.5f, 0}, {128, 0, 255, 0}},
        {kTexFormatRGB24, {1.5f, -0.25f, 0.5f, 0}, {255, 0, 128}},
        {kTexFormatBGR24, {1.5f, -0.25f, 0.5f, 0}, {128, 0, 255}},
        {kTexFormatABGR8888, {1.5f, -0.25f, 0.5f, 0.2509804f}, {64, 128, 0, 255}},
        {kTexFormatRFloat, {1.5f, 2, 3, 4}, FloatBytes({1.5f})},
        {kTexFormatRGBAFloat, {1.5f, -2, 3, 4}, FloatBytes({1.5f, -2, 3, 4})},
        {kTexFormatARGBFloat, {1.5f, -2, 3, 4}, FloatBytes({4, 1.5f, -2, 3})},
        {kTexFormatRGHalf, {0.5f, 2, 3, 4}, HalfBytes({0.5f, 2})},
        // 1 + 2^-11 + 2^-12 truncates to 1.0 (a rounding converter would give the next half up).
        {kTexFormatRHalf, {1.000732421875f, 0, 0, 0}, {0x00, 0x3C}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        std::vector<uint8_t> pixel(c.stored.size() + 4, 0xEE);
        ASSERT_TRUE(WritePixel(pixel.data(), c.color, c.format));
        EXPECT_EQ(std::vector<uint8_t>(pixel.begin(), pixel.begin() + c.stored.size()), c.stored);
        EXPECT_EQ(pixel[c.stored.size()], 0xEE); // nothing past the pixel
    }

    // The 8-bit writes, with the byte / 255 rule for float channels.
    uint8_t p[16] = {};
    ASSERT_TRUE(WritePixel(p, ColorRGBA32(1, 2, 3, 4), kTexFormatABGR8888));
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{4, 3, 2, 1}));
    ASSERT_TRUE(WritePixel(p, ColorRGBA32(0xF0, 0x80, 0x40, 0x10), kTexFormatARGB4444));
    EXPECT_EQ(std::vector<uint8_t>(p, p + 2), (std::vector<uint8_t>{0x84, 0x1F}));
    ASSERT_TRUE(WritePixel(p, ColorRGBA32(255, 51, 0, 0), kTexFormatRGFloat));
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8), FloatBytes({1.0f, 51 / 255.0f}));
    EXPECT_TRUE(Messages().empty());

    std::memset(p, 0xEE, sizeof(p));
    EXPECT_FALSE(WritePixel(p, ColorRGBA32(1, 2, 3, 4), kTexFormatARGBFloat));
    for (TextureFormat refused : std::initializer_list<TextureFormat>{9, kTexFormatDXT1, 21, 22, 0, 24})
    {
        EXPECT_FALSE(WritePixel(p, ColorRGBA32(1, 2, 3, 4), refused)) << refused;
        EXPECT_FALSE(WritePixel(p, ColorRGBAf(1, 2, 3, 4), refused)) << refused;
    }
    EXPECT_EQ(p[0], 0xEE);
    EXPECT_EQ(Messages(), std::vector<std::string>(13, kUnsupportedSetPixelOpFormatMessage));
}

TEST_F(PixelAccess, CoordinatesWrapOrClamp)
{
    struct Case
    {
        int c, size, wrap, expected;
    };
    const Case cases[] = {
        {-1, 8, 0, 7}, {-1, 8, 1, 0}, {8, 8, 0, 0}, {8, 8, 1, 7}, {-9, 8, 0, 7}, {17, 8, 0, 1},
        {3, 8, 0, 3},  {5, 0, 0, 0},  {5, 0, 1, 0}, {5, -2, 1, 0}, {-5, 4, 7, 0}, {2147483647, 3, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapPixelCoordinate(c.c, c.size, c.wrap), c.expected) << c.c << " " << c.size << " " << c.wrap;

    std::vector<uint8_t> row{10, 11, 12, 13, 14, 15, 16, 17};
    EXPECT_FLOAT_EQ(GetImagePixel(row.data(), 8, 1, kTexFormatAlpha8, 0, -1, 0).a, 17 / 255.0f);
    EXPECT_FLOAT_EQ(GetImagePixel(row.data(), 8, 1, kTexFormatAlpha8, 1, -1, 0).a, 10 / 255.0f);
    EXPECT_FLOAT_EQ(GetImagePixel(row.data(), 8, 1, kTexFormatAlpha8, 1, 3, 5).a, 13 / 255.0f);

    // SetImagePixel wraps the same way before writing.
    ImageReference image(8, 1, 8, kTexFormatAlpha8, row.data());
    SetImagePixel(image, -1, 0, 0, ColorRGBAf(0, 0, 0, 1));
    SetImagePixel(image, 9, 3, 1, ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(row[7], 0);
    EXPECT_EQ(row[0], 10);
    SetImagePixel(image, 9, 0, 0, ColorRGBAf(0, 0, 0, 1));
    EXPECT_EQ(row[1], 255);
}

TEST_F(PixelAccess, BilinearSamplesWithoutHalfPixelOffset)
{
    const std::vector<uint8_t> row{0, 0, 0, 0, 200, 100, 50, 255};
    const ColorRGBAf exact = GetImagePixelBilinear(row.data(), 2, 1, kTexFormatRGBA32, 0, 0.5f, 0.0f);
    EXPECT_EQ(exact, ColorRGBAf(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1.0f));
    const ColorRGBAf mid = GetImagePixelBilinear(row.data(), 2, 1, kTexFormatRGBA32, 1, 0.25f, 0.0f);
    EXPECT_FLOAT_EQ(mid.r, 100 / 255.0f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    // u = 0.75 blends pixel 1 with the wrapped pixel 0 (repeat) or with itself (clamp).
    EXPECT_FLOAT_EQ(GetImagePixelBilinear(row.data(), 2, 1, kTexFormatRGBA32, 0, 0.75f, 0.0f).r, 100 / 255.0f);
    EXPECT_FLOAT_EQ(GetImagePixelBilinear(row.data(), 2, 1, kTexFormatRGBA32, 1, 0.75f, 0.0f).r, 200 / 255.0f);
    // Far outside and non-finite coordinates still land on a texel.
    for (float u : {-1e30f, 1e30f, -3.25f})
    {
        const ColorRGBAf c = GetImagePixelBilinear(row.data(), 2, 1, kTexFormatRGBA32, 1, u, u);
        EXPECT_GE(c.a, 0.0f);
        EXPECT_LE(c.a, 1.0f);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PixelAccess, CompressedLevelsAreReadByDecodingTheCoveredBlocks)
{
    // ASTC 6x6: a 12x12 image of four constant blocks; (7, 7) lies in the block at (6..11, 6..11).
    const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 128}};
    std::vector<uint8_t> astc(4 * 16);
    for (int i = 0; i < 4; ++i)
        PutASTCConstantBlock(astc.data() + i * 16, colors[i]);
    const ColorRGBAf p = GetImagePixel(astc.data(), 12, 12, kTexFormatASTCRGB6x6, 0, 7, 7);
    EXPECT_EQ(Str(ColorRGBA32(uint8_t(p.r * 255 + 0.5f), uint8_t(p.g * 255 + 0.5f), uint8_t(p.b * 255 + 0.5f),
                              uint8_t(p.a * 255 + 0.5f))),
              Str(colors[3]));
    ColorRGBA32 block[4];
    ASSERT_TRUE(GetImagePixelBlock(astc.data(), 12, 12, kTexFormatASTCRGB6x6, 5, 5, 2, 2, block));
    EXPECT_EQ(Str(block[0]), Str(colors[0]));
    EXPECT_EQ(Str(block[1]), Str(colors[1]));
    EXPECT_EQ(Str(block[2]), Str(colors[2]));
    EXPECT_EQ(Str(block[3]), Str(colors[3]));

    // ETC formats: any block bytes decode; every region read equals the whole-image decode.
    std::mt19937 random(7);
    for (TextureFormat format : {kTexFormatETC1RGB, kTexFormatETC2RGBA8})
    {
        SCOPED_TRACE(format);
        const int width = 12, height = 8;
        std::vector<uint8_t> blocks(GetDecompressionSourceSize(format, width, height));
        for (uint8_t& b : blocks)
            b = uint8_t(random());
        std::vector<ColorRGBA32> whole(size_t(width) * height);
        ASSERT_TRUE(DecompressNativeTextureFormat(format, width, height, blocks.data(), width, height,
                                                  reinterpret_cast<uint8_t*>(whole.data())));
        std::vector<ColorRGBA32> region(6 * 4);
        ASSERT_TRUE(GetImagePixelBlock(blocks.data(), width, height, format, 3, 1, 6, 4, region.data()));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(Str(region[y * 6 + x]), Str(whole[(y + 1) * width + x + 3])) << x << "," << y;
        const ColorRGBAf one = GetImagePixel(blocks.data(), width, height, format, 0, 9, 5);
        EXPECT_FLOAT_EQ(one.g, whole[5 * width + 9].g / 255.0f);
        // (3.75, 4): columns 3 and 4 of row 4, weighted 1/4 and 3/4.
        const ColorRGBAf bilinear = GetImagePixelBilinear(blocks.data(), width, height, format, 0, 0.3125f, 0.5f);
        EXPECT_NEAR(bilinear.r, (whole[4 * width + 3].r * 0.25f + whole[4 * width + 4].r * 0.75f) / 255.0f, 1e-5f);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PixelAccess, PVRTCIsReadOnlyWholeAndUnreadableFormatsGiveWhite)
{
    std::vector<uint8_t> pvrtc(size_t(CalculateImageSize(8, 8, kTexFormatPVRTC4RGB)), 0x5A);
    std::vector<ColorRGBA32> whole(64), expected(64);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC4RGB, 8, 8, pvrtc.data(), 8, 8,
                                              reinterpret_cast<uint8_t*>(expected.data())));
    ASSERT_TRUE(GetImagePixelBlock(pvrtc.data(), 8, 8, kTexFormatPVRTC4RGB, 0, 0, 8, 8, whole.data()));
    EXPECT_EQ(Str(whole[9]), Str(expected[9]));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(GetImagePixelBlock(pvrtc.data(), 8, 8, kTexFormatPVRTC4RGB, 0, 0, 4, 4, whole.data()));
    EXPECT_EQ(GetImagePixel(pvrtc.data(), 8, 8, kTexFormatPVRTC4RGB, 0, 1, 1), ColorRGBAf(1, 1, 1, 1));

    const std::vector<uint8_t> dxt5(16, 0);
    EXPECT_EQ(GetImagePixel(dxt5.data(), 4, 4, kTexFormatDXT5, 0, 1, 1), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(GetImagePixelBilinear(dxt5.data(), 4, 4, kTexFormatDXT5, 0, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(Messages(), std::vector<std::string>(4, kUnsupportedGetPixelOpFormatMessage));
}

TEST_F(PixelAccess, BlockReadsAndWritesCheckInOrderWithTheirTexts)
{
    // Exactly sized buffers: a bad rectangle must not touch memory outside them (run under ASan).
    std::vector<uint8_t> pixels(8 * 8 * 4, 7);
    std::vector<ColorRGBAf> colors(16);
    std::vector<ColorRGBA32> colors32(16);
    struct Case
    {
        int x, y, w, h;
        const char* message;
    };
    const Case reads[] = {
        {0, 0, 0, 4, "Width and height must be positive"},
        {0, 0, 4, -1, "Width and height must be positive"},
        {-2, 5, 4, 4, "Texture rectangle is out of bounds (5 + 4 > 8)"},
        {-2, 0, 4, 4, "Texture rectangle is out of bounds (-2 < 0)"},
        {1, -3, 4, 4, "Texture rectangle is out of bounds (-3 < 0)"},
        {5, 0, 4, 4, "Texture rectangle is out of bounds (5 + 4 > 8)"},
        {2147483647, 0, 4, 4, "Texture rectangle is out of bounds (2147483647 + 4 > 8)"},
    };
    for (const Case& c : reads)
    {
        Messages().clear();
        EXPECT_FALSE(GetImagePixelBlock(pixels.data(), 8, 8, kTexFormatRGBA32, c.x, c.y, c.w, c.h, colors.data()));
        EXPECT_FALSE(GetImagePixelBlock(pixels.data(), 8, 8, kTexFormatRGBA32, c.x, c.y, c.w, c.h, colors32.data()));
        EXPECT_EQ(Messages(), std::vector<std::string>(2, c.message));
    }
    Messages().clear();
    EXPECT_FALSE(GetImagePixelBlock(pixels.data(), 8, 8, kTexFormatBGR24, 0, 0, 2, 2, colors.data()));
    EXPECT_EQ(Messages(), std::vector<std::string>{kUnsupportedGetPixelOpFormatMessage});
    ASSERT_TRUE(GetImagePixelBlock(pixels.data(), 8, 8, kTexFormatRGBA32, 4, 4, 4, 4, colors32.data()));
    EXPECT_EQ(Str(colors32[15]), "7,7,7,7");

    const Case writes[] = {
        {0, 0, 0, 4, "Width and height must be positive"},
        {0, 0, 5, 4, "Array size must be at least width*height"},
        {-1, 0, 4, 4, "Texture rectangle is out of bounds"},
        {5, 5, 4, 4, "Texture rectangle is out of bounds"},
    };
    for (const Case& c : writes)
    {
        Messages().clear();
        EXPECT_FALSE(SetImagePixelBlock(pixels.data(), 8, 8, kTexFormatRGBA32, c.x, c.y, c.w, c.h, 16, colors.data()));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
    Messages().clear();
    EXPECT_FALSE(SetImagePixelBlock(pixels.data(), 8, 8, kTexFormatBGRA32, 0, 0, 2, 2, 16, colors.data()));
    EXPECT_FALSE(SetImagePixelBlock(pixels.data(), 8, 8, kTexFormatETC1RGB, 0, 0, 0, 0, 0, colors.data()));
    EXPECT_EQ(Messages(), std::vector<std::string>(2, kUnsupportedSetPixelOpFormatMessage));
    EXPECT_EQ(pixels, std::vector<uint8_t>(8 * 8 * 4, 7));

    Messages().clear();
    std::vector<ColorRGBAf> red(16, ColorRGBAf(1, 0, 0, 0.5f));
    ASSERT_TRUE(SetImagePixelBlock(pixels.data(), 8, 8, kTexFormatRGBA32, 4, 4, 4, 4, 16, red.data()));
    EXPECT_EQ(std::vector<uint8_t>(pixels.end() - 4, pixels.end()), (std::vector<uint8_t>{255, 0, 0, 128}));
    EXPECT_EQ(pixels[(4 * 8 + 3) * 4], 7);
    EXPECT_TRUE(Messages().empty());
}

TEST(PixelAccessMessages, ConstantsAreExact)
{
    EXPECT_STREQ(kUnsupportedGetPixelOpFormatMessage,
                 "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf "
                 "or one of supported compressed formats.");
    EXPECT_STREQ(kUnsupportedSetPixelOpFormatMessage,
                 "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats");
}
} // namespace pixelaccesstests
