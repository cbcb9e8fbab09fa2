// PVRTC blocks built by hand: uniform and two-colour blocks, the modulation modes, the bilinear
// colour images and the Morton block order.

#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "tests/Runtime/Graphics/TextureFormat/DecodedImage.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace pvrtctest
{
using decodetest::At;
using decodetest::Decode;
using decodetest::Pixel;

// Colour halves. Opaque: bit 15 set, 5:5:5 (B) or 5:5:4 (A, blue in bits 1-4).
// Translucent: 3 alpha bits at 12-14 and 4:4:4 (B) or 4:4:3 (A, blue in bits 1-3).
uint32_t OpaqueB(int r5, int g5, int b5) { return 0x8000u | uint32_t(r5 << 10 | g5 << 5 | b5); }
uint32_t OpaqueA(int r5, int g5, int b4) { return 0x8000u | uint32_t(r5 << 10 | g5 << 5 | b4 << 1); }
uint32_t TranslucentB(int a3, int r4, int g4, int b4) { return uint32_t(a3 << 12 | r4 << 8 | g4 << 4 | b4); }
uint32_t TranslucentA(int a3, int r4, int g4, int b3) { return uint32_t(a3 << 12 | r4 << 8 | g4 << 4 | b3 << 1); }

struct Block
{
    uint32_t modulation;
    uint32_t colorA; // low half, without the mode bit
    uint32_t colorB; // high half
    bool modeBit;
};

void Append(std::vector<uint8_t>& out, const Block& b)
{
    const uint32_t color = b.colorB << 16 | b.colorA | (b.modeBit ? 1u : 0u);
    for (uint32_t word : {b.modulation, color})
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(word >> (8 * i)));
}

std::vector<uint8_t> SameBlocks(const Block& b, int count)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i)
        Append(out, b);
    return out;
}

void ExpectImage(const std::vector<uint8_t>& image, int w, int h, const std::function<Pixel(int, int)>& expected)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(At(image, w, x, y), expected(x, y)) << "pixel " << x << "," << y;
}

// 4 bpp modulation word: two bits per pixel at 2 * (y * 4 + x).
uint32_t Modulation4(const std::function<int(int, int)>& value)
{
    uint32_t word = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            word |= uint32_t(value(x, y) & 3) << (2 * (y * 4 + x));
    return word;
}

TEST(PVRTCDecompression, UniformBlocksGiveOneColourWhateverTheModulation)
{
    struct Case
    {
        const char* name;
        TextureFormat format;
        int w, h, blocks;
        Block block;
        Pixel colour;
    } cases[] = {
        // Opaque magenta: 5-bit 31 -> 255; colour A's 4-bit blue 15 widens to 31.
        {"4bpp opaque", kTexFormatPVRTC4RGBA, 8, 8, 4, {0x1B1B1B1Bu, OpaqueA(31, 0, 15), OpaqueB(31, 0, 31), false},
         {255, 0, 255, 255}},
        // Translucent: alpha 5 -> 10 of 15 -> 170; red 8 -> 17 of 31 -> 140; green 4 -> 8 -> 66.
        {"4bpp translucent", kTexFormatPVRTC4RGBA, 8, 8, 4,
         {0xE4E4E4E4u, TranslucentA(5, 8, 4, 0), TranslucentB(5, 8, 4, 0), false}, {140, 66, 0, 170}},
        {"2bpp opaque", kTexFormatPVRTC2RGBA, 16, 8, 4, {0x5A5A5A5Au, OpaqueA(0, 31, 0), OpaqueB(0, 31, 0), false},
         {0, 255, 0, 255}},
        {"2bpp translucent", kTexFormatPVRTC2RGB, 16, 8, 4,
         {0x12345678u, TranslucentA(5, 8, 4, 0), TranslucentB(5, 8, 4, 0), false}, {140, 66, 0, 170}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectImage(Decode(c.format, SameBlocks(c.block, c.blocks), c.w, c.h), c.w, c.h,
                    [&](int, int) { return c.colour; });
    }
}

TEST(PVRTCDecompression, FourBitModulationBlendsTheTwoColours)
{
    auto value = [](int x, int y) { return (x + y) & 3; };
    const uint32_t modulation = Modulation4(value);
    struct Case
    {
        const char* name;
        Block block;
        std::function<Pixel(int)> pixel; // by modulation value
    } cases[] = {
        // Weights 0, 3, 5, 8 of 8 between black and white.
        {"opaque", {modulation, OpaqueA(0, 0, 0), OpaqueB(31, 31, 31), false},
         [](int v) {
             const int c[4] = {0, 95, 159, 255};
             return Pixel{c[v], c[v], c[v], 255};
         }},
        // Mode bit: weights 0, 4, 4, 8; value 2 is half blend and transparent.
        {"punch-through", {modulation, OpaqueA(0, 0, 0), OpaqueB(31, 31, 31), true},
         [](int v) {
             const int c[4] = {0, 127, 127, 255};
             return Pixel{c[v], c[v], c[v], v == 2 ? 0 : 255};
         }},
        // Translucent A with alpha 0 against opaque B: alpha blends too.
        {"translucent A", {modulation, TranslucentA(0, 0, 0, 0), OpaqueB(31, 31, 31), false},
         [](int v) {
             const int c[4] = {0, 95, 159, 255};
             return Pixel{c[v], c[v], c[v], c[v]};
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectImage(Decode(kTexFormatPVRTC4RGBA, SameBlocks(c.block, 4), 8, 8), 8, 8,
                    [&](int x, int y) { return c.pixel(value(x % 4, y % 4)); });
    }
}

TEST(PVRTCDecompression, ColoursAreBilinearBetweenBlockCentresAndWrap)
{
    // 2x2 blocks, modulation 0 (colour A only); only block (0, 0) is red.
    std::vector<uint8_t> source;
    Append(source, {0, OpaqueA(31, 0, 0), OpaqueB(0, 0, 0), false});
    for (int i = 0; i < 3; ++i)
        Append(source, {0, OpaqueA(0, 0, 0), OpaqueB(0, 0, 0), false});
    const std::vector<uint8_t> image = Decode(kTexFormatPVRTC4RGB, source, 8, 8);
    struct Case
    {
        int x, y, red;
    } cases[] = {
        {2, 2, 255}, // the centre of block (0, 0)
        {6, 2, 0},   // the centre of block (1, 0)
        {4, 2, 127}, // halfway: 31 x 8 / 16 -> 124 + 3
        {3, 3, 143}, // 9 of 16: 279 / 2 -> 139 + 4
        {0, 0, 63},  // wrapped: a quarter of block (0, 0) from the far corner
        {1, 1, 143}, // the same corner from the other side
        {7, 7, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(image, 8, c.x, c.y), Pixel({c.red, 0, 0, 255})) << c.x << "," << c.y;
}

TEST(PVRTCDecompression, TwoBitDirectModeTakesOneBitPerPixel)
{
    // 8x4 blocks; bit y * 8 + x set on the diagonal.
    uint32_t modulation = 0;
    for (int i = 0; i < 4; ++i)
        modulation |= 1u << (i * 8 + i);
    const Block block{modulation, OpaqueA(0, 0, 0), OpaqueB(31, 31, 31), false};
    ExpectImage(Decode(kTexFormatPVRTC2RGBA, SameBlocks(block, 4), 16, 8), 16, 8, [](int x, int y) {
        const int c = x % 8 == y % 4 ? 255 : 0;
        return Pixel{c, c, c, 255};
    });
}

TEST(PVRTCDecompression, TwoBitInterpolatedModesAverageTheStoredNeighbours)
{
    // Stored (checkerboard) values: 3 on rows 0 and 2, 0 on rows 1 and 3. The low bit of value 0
    // picks horizontal or vertical over both directions, and value 10's low bit picks between them.
    struct Case
    {
        const char* name;
        uint32_t modulation;
        std::function<int(int, int)> level;
    } cases[] = {
        {"both", 0x00FF00FEu,
         [](int x, int y) { return ((x ^ y) & 1) ? 127 : (y % 2 == 0 ? 255 : 0); }},
        {"horizontal", 0x00EF00FFu, [](int, int y) { return y % 2 == 0 ? 255 : 0; }},
        {"vertical", 0x00FF00FFu, [](int x, int) { return x % 2 == 0 ? 255 : 0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Block block{c.modulation, OpaqueA(0, 0, 0), OpaqueB(31, 31, 31), true};
        ExpectImage(Decode(kTexFormatPVRTC2RGBA, SameBlocks(block, 4), 16, 8), 16, 8, [&](int x, int y) {
            const int v = c.level(x, y);
            return Pixel{v, v, v, 255};
        });
    }
}

TEST(PVRTCDecompression, BlocksAreReadInMortonOrderWithUnequalCounts)
{
    // Block at address k has colour A red 2k + 1; a block centre shows its own colour.
    struct Case
    {
        int w, h, countX, countY;
        std::vector<int> addresses; // row-major by block (x, y)
    } cases[] = {
        {16, 8, 4, 2, {0, 2, 4, 6, 1, 3, 5, 7}},
        {8, 16, 2, 4, {0, 2, 1, 3, 4, 6, 5, 7}},
        {16, 16, 4, 4, {0, 2, 8, 10, 1, 3, 9, 11, 4, 6, 12, 14, 5, 7, 13, 15}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        std::vector<uint8_t> source;
        for (int k = 0; k < c.countX * c.countY; ++k)
            Append(source, {0, OpaqueA(2 * k + 1, 0, 0), OpaqueB(0, 0, 0), false});
        const std::vector<uint8_t> image = Decode(kTexFormatPVRTC4RGB, source, c.w, c.h);
        for (int by = 0; by < c.countY; ++by)
            for (int bx = 0; bx < c.countX; ++bx)
            {
                const int k = c.addresses[size_t(by * c.countX + bx)];
                const int r5 = 2 * k + 1;
                EXPECT_EQ(At(image, c.w, bx * 4 + 2, by * 4 + 2)[0], r5 * 8 + r5 / 4) << bx << "," << by;
            }
    }
}

TEST(PVRTCDecompression, SmallImagesDecodeFromTheMinimumBlocks)
{
    // 4x4 PVRTC4RGB is 2x2 blocks, 32 bytes; 1x1 PVRTC2 is 2x2 blocks too. Only the image's pixels
    // are written.
    struct Case
    {
        TextureFormat format;
        int w, h;
    } cases[] = {{kTexFormatPVRTC4RGB, 4, 4}, {kTexFormatPVRTC2RGB, 1, 1}, {kTexFormatPVRTC4RGBA, 2, 8}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(CalculateImageSize(c.w, c.h, c.format), 32);
        const std::vector<uint8_t> source =
            SameBlocks({0xFFFFFFFFu, OpaqueA(0, 0, 0), OpaqueB(10, 20, 30), false}, 4);
        const int kGuard = 16;
        std::vector<uint8_t> buffer(kGuard + size_t(c.w * c.h * 4) + kGuard, 0xEE);
        ASSERT_TRUE(
            DecompressNativeTextureFormat(c.format, c.w, c.h, source.data(), c.w, c.h, buffer.data() + kGuard));
        for (size_t i = 0; i < buffer.size(); ++i)
        {
            const bool inside = i >= size_t(kGuard) && i < buffer.size() - kGuard;
            const int channel = int(i - kGuard) % 4;
            const int expected[4] = {10 * 8 + 10 / 4, 20 * 8 + 20 / 4, 30 * 8 + 30 / 4, 255};
            EXPECT_EQ(buffer[i], inside ? expected[channel] : 0xEE) << c.format << " byte " << i;
        }
    }
}
} // namespace pvrtctest
