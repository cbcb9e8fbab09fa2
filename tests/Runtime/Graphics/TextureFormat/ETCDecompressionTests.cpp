// ETC1/ETC2 blocks built bit by bit from the format definition, each with the pixels it must give.

#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "tests/Runtime/Graphics/TextureFormat/DecodedImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace etctest
{
struct Block64
{
    uint64_t v = 0;
    Block64& Set(int hi, int lo, uint64_t value)
    {
        const uint64_t mask = ((uint64_t(1) << (hi - lo + 1)) - 1) << lo;
        v = (v & ~mask) | ((value << lo) & mask);
        return *this;
    }
    // Pixel index (0-3) of pixel (x, y): high bit at 16 + x * 4 + y, low bit at x * 4 + y.
    Block64& Index(int x, int y, int index)
    {
        const int i = x * 4 + y;
        Set(16 + i, 16 + i, uint64_t(index >> 1));
        return Set(i, i, uint64_t(index & 1));
    }
    // EAC 3-bit index of pixel (x, y) at bits 47 - 3i .. 45 - 3i.
    Block64& AlphaIndex(int x, int y, int index)
    {
        const int i = x * 4 + y;
        return Set(47 - 3 * i, 45 - 3 * i, uint64_t(index));
    }
    void Write(uint8_t* p) const
    {
        for (int i = 0; i < 8; ++i)
            p[i] = uint8_t(v >> (56 - 8 * i));
    }
};

using decodetest::At;
using decodetest::Decode;
using decodetest::Pixel;

struct ExpectedPixel
{
    int x, y;
    Pixel rgba;
};

struct BlockCase
{
    const char* name;
    Block64 block;
    bool punchThrough;
    Pixel rest; // every pixel not listed below
    std::vector<ExpectedPixel> pixels;
};

void CheckBlock(const std::vector<uint8_t>& image, const Pixel& rest, const std::vector<ExpectedPixel>& pixels)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            Pixel expected = rest;
            for (const ExpectedPixel& e : pixels)
                if (e.x == x && e.y == y)
                    expected = e.rgba;
            EXPECT_EQ(At(image, 4, x, y), expected) << "pixel " << x << "," << y;
        }
}

std::vector<BlockCase> ColorCases()
{
    std::vector<BlockCase> cases;
    {
        // Individual: 4:4:4 colours A,5,0 and 1,F,8; tables 0 {2, 8} and 7 {47, 183}; side by side.
        Block64 b;
        b.Set(63, 60, 0xA).Set(59, 56, 0x1).Set(55, 52, 0x5).Set(51, 48, 0xF).Set(47, 44, 0x0).Set(43, 40, 0x8);
        b.Set(39, 37, 0).Set(36, 34, 7).Set(33, 33, 0).Set(32, 32, 0);
        b.Index(0, 0, 1).Index(1, 0, 2).Index(0, 1, 3).Index(2, 0, 3).Index(3, 3, 1);
        for (int y = 0; y < 4; ++y)
            for (int x = 2; x < 4; ++x)
                if (!(x == 2 && y == 0) && !(x == 3 && y == 3))
                    b.Index(x, y, 0);
        cases.push_back({"individual", b, false, {172, 87, 2, 255},
                         {{0, 0, {178, 93, 8, 255}},
                          {1, 0, {168, 83, 0, 255}},
                          {0, 1, {162, 77, 0, 255}},
                          {2, 0, {0, 72, 0, 255}},
                          {3, 3, {200, 255, 255, 255}},
                          {2, 1, {64, 255, 183, 255}},
                          {3, 0, {64, 255, 183, 255}},
                          {2, 2, {64, 255, 183, 255}},
                          {3, 1, {64, 255, 183, 255}},
                          {2, 3, {64, 255, 183, 255}},
                          {3, 2, {64, 255, 183, 255}}}});
    }
    {
        // Differential, flipped: 5-bit (10, 31, 0) and deltas (+3, -1, +2); tables 1 {5, 17} and 2 {9, 29}.
        Block64 b;
        b.Set(63, 59, 10).Set(58, 56, 3).Set(55, 51, 31).Set(50, 48, 7).Set(47, 43, 0).Set(42, 40, 2);
        b.Set(39, 37, 1).Set(36, 34, 2).Set(33, 33, 1).Set(32, 32, 1);
        b.Index(3, 3, 2);
        std::vector<ExpectedPixel> px;
        for (int y = 2; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                px.push_back({x, y, {116, 255, 25, 255}});
        px.push_back({3, 3, {98, 238, 7, 255}});
        cases.push_back({"differential", b, false, {87, 255, 5, 255}, px});
    }
    {
        // T: red overflows (31 + 1); colours 13,2,4 and 8,8,8; distance index 5 (32).
        Block64 b;
        b.Set(63, 61, 7).Set(60, 59, 3).Set(58, 58, 0).Set(57, 56, 1).Set(55, 52, 2).Set(51, 48, 4);
        b.Set(47, 44, 8).Set(43, 40, 8).Set(39, 36, 8).Set(35, 34, 2).Set(33, 33, 1).Set(32, 32, 1);
        b.Index(1, 0, 1).Index(2, 0, 2).Index(3, 0, 3);
        cases.push_back({"T", b, false, {221, 34, 68, 255},
                         {{1, 0, {168, 168, 168, 255}}, {2, 0, {136, 136, 136, 255}}, {3, 0, {104, 104, 104, 255}}}});
        // The same block as punch-through with the opaque bit clear: index 2 is transparent black.
        Block64 t = b;
        t.Set(33, 33, 0);
        cases.push_back({"T punch-through", t, true, {221, 34, 68, 255},
                         {{1, 0, {168, 168, 168, 255}}, {2, 0, {0, 0, 0, 0}}, {3, 0, {104, 104, 104, 255}}}});
    }
    {
        // H: green overflows (31 + 1); colours 4,7,10 and 1,2,3; the first is larger, so the
        // distance index is 0,1,1 = 3 (16).
        Block64 b;
        b.Set(63, 63, 0).Set(62, 59, 4).Set(58, 56, 3).Set(55, 53, 7).Set(52, 52, 1).Set(51, 51, 1);
        b.Set(50, 50, 0).Set(49, 47, 2).Set(46, 43, 1).Set(42, 39, 2).Set(38, 35, 3);
        b.Set(34, 34, 0).Set(33, 33, 1).Set(32, 32, 1);
        b.Index(1, 1, 1).Index(2, 2, 2).Index(3, 3, 3);
        cases.push_back({"H", b, false, {84, 135, 186, 255},
                         {{1, 1, {52, 103, 154, 255}}, {2, 2, {33, 50, 67, 255}}, {3, 3, {1, 18, 35, 255}}}});
        // Colours 1,7,10 and 4,7,11: the first is smaller, distance index 0,1,0 = 2 (11).
        Block64 c;
        c.Set(63, 63, 0).Set(62, 59, 1).Set(58, 56, 3).Set(55, 53, 7).Set(52, 52, 1).Set(51, 51, 1);
        c.Set(50, 50, 0).Set(49, 47, 2).Set(46, 43, 4).Set(42, 39, 7).Set(38, 35, 11);
        c.Set(34, 34, 0).Set(33, 33, 1).Set(32, 32, 1);
        c.Index(1, 1, 1).Index(2, 2, 2).Index(3, 3, 3);
        cases.push_back({"H ordered", c, false, {28, 130, 181, 255},
                         {{1, 1, {6, 108, 159, 255}}, {2, 2, {79, 130, 198, 255}}, {3, 3, {57, 108, 176, 255}}}});
    }
    {
        // Planar: blue overflows (31 + 1). O = (0, 96, 26), H = (63, 0, 26), V = (0, 127, 63).
        Block64 b;
        b.Set(62, 57, 0).Set(56, 56, 1).Set(54, 49, 32).Set(48, 48, 0).Set(47, 45, 7).Set(44, 43, 3);
        b.Set(42, 42, 0).Set(41, 39, 2).Set(38, 34, 31).Set(33, 33, 1).Set(32, 32, 1);
        b.Set(31, 25, 0).Set(24, 19, 26).Set(18, 13, 0).Set(12, 6, 127).Set(5, 0, 63);
        const int red[4] = {0, 64, 128, 191};
        const int blue[4] = {105, 143, 180, 218};
        std::vector<ExpectedPixel> px;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const int g = (-193 * x + 62 * y + 774) >> 2;
                px.push_back({x, y, {red[x], g < 0 ? 0 : g, blue[y], 255}});
            }
        px[0].rgba[1] = 193;
        cases.push_back({"planar", b, false, {0, 0, 0, 0}, px});
        // The opaque bit means nothing to planar blocks.
        Block64 t = b;
        t.Set(33, 33, 0);
        // Bit 33 is the opaque bit here; clearing it must not change the planar colours.
        cases.push_back({"planar punch-through", t, true, {0, 0, 0, 0}, px});
    }
    {
        // Punch-through differential: base (16, 8, 4), tables 3 {13, 42}.
        Block64 b;
        b.Set(63, 59, 16).Set(58, 56, 0).Set(55, 51, 8).Set(50, 48, 0).Set(47, 43, 4).Set(42, 40, 0);
        b.Set(39, 37, 3).Set(36, 34, 3).Set(33, 33, 0).Set(32, 32, 0);
        b.Index(1, 0, 1).Index(2, 0, 2).Index(3, 0, 3);
        cases.push_back({"punch-through transparent", b, true, {132, 66, 33, 255},
                         {{1, 0, {174, 108, 75, 255}}, {2, 0, {0, 0, 0, 0}}, {3, 0, {90, 24, 0, 255}}}});
        Block64 o = b;
        o.Set(33, 33, 1);
        cases.push_back({"punch-through opaque", o, true, {145, 79, 46, 255},
                         {{1, 0, {174, 108, 75, 255}}, {2, 0, {119, 53, 20, 255}}, {3, 0, {90, 24, 0, 255}}}});
    }
    return cases;
}

TEST(ETCDecompression, EachColourModeGivesItsPixels)
{
    for (const BlockCase& c : ColorCases())
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> source(8);
        c.block.Write(source.data());
        // Planar tables list every pixel; the other cases list the exceptions to `rest`.
        const TextureFormat format = c.punchThrough ? kTexFormatETC2RGBA1 : kTexFormatETC2RGB;
        CheckBlock(Decode(format, source, 4, 4), c.rest, c.pixels);
        // ETC1 data decodes as its ETC2 subset through the same path.
        if (!c.punchThrough)
        {
            EXPECT_EQ(Decode(kTexFormatETC1RGB, source, 4, 4), Decode(kTexFormatETC2RGB, source, 4, 4));
        }
    }
}

TEST(ETCDecompression, EACAlphaReplacesTheAlphaOfTheColourBlock)
{
    // Colour: individual, uniform 0x8 (136) with table 0 and every index 0 (+2): 138.
    Block64 color;
    color.Set(63, 60, 8).Set(59, 56, 8).Set(55, 52, 8).Set(51, 48, 8).Set(47, 44, 8).Set(43, 40, 8);
    struct Case
    {
        const char* name;
        int base, multiplier, table;
        std::vector<ExpectedPixel> indices; // alpha index per listed pixel, expected alpha in rgba[3]
        int restIndex, restAlpha;
    } cases[] = {
        // Table 13: -1 -2 -3 -10 0 1 2 9.
        {"table 13", 100, 3, 13, {{0, 0, {3, 0, 0, 70}}, {0, 1, {7, 0, 0, 127}}, {1, 0, {0, 0, 0, 97}}}, 4, 100},
        // Table 0: -3 -6 -9 -15 2 5 8 14, saturating at both ends.
        {"saturating", 250, 15, 0, {{2, 2, {3, 0, 0, 25}}, {3, 1, {0, 0, 0, 205}}}, 7, 255},
        {"multiplier 0", 77, 0, 5, {{1, 2, {3, 0, 0, 77}}}, 7, 77},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Block64 alpha;
        alpha.Set(63, 56, uint64_t(c.base)).Set(55, 52, uint64_t(c.multiplier)).Set(51, 48, uint64_t(c.table));
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y)
                alpha.AlphaIndex(x, y, c.restIndex);
        std::vector<ExpectedPixel> expected;
        for (const ExpectedPixel& e : c.indices)
        {
            alpha.AlphaIndex(e.x, e.y, e.rgba[0]);
            expected.push_back({e.x, e.y, {138, 138, 138, e.rgba[3]}});
        }
        std::vector<uint8_t> source(16);
        alpha.Write(source.data());
        color.Write(source.data() + 8);
        CheckBlock(Decode(kTexFormatETC2RGBA8, source, 4, 4), {138, 138, 138, c.restAlpha}, expected);
    }
}

// One block per value, each of one colour: the pixel value it decodes to, and the block bytes of the
// format (ETC2RGB: individual mode, 4:4:4 colour v; ETC2RGBA1: opaque differential mode, 5-bit colour v
// with zero deltas; ETC2RGBA8: the ETC2RGB block behind an EAC block of base alpha 200, multiplier 0).
// Table 0, index 0 everywhere: modifier +2.
int UniformValue(TextureFormat format, int v)
{
    return (format == kTexFormatETC2RGBA1 ? (v << 3 | v >> 2) : v * 17) + 2;
}

std::vector<uint8_t> UniformBlocks(const std::vector<int>& values, TextureFormat format = kTexFormatETC2RGB)
{
    const size_t blockBytes = format == kTexFormatETC2RGBA8 ? 16 : 8;
    std::vector<uint8_t> out(values.size() * blockBytes);
    for (size_t i = 0; i < values.size(); ++i)
    {
        Block64 b;
        const uint64_t v = uint64_t(values[i]);
        if (format == kTexFormatETC2RGBA1)
            b.Set(63, 59, v).Set(55, 51, v).Set(47, 43, v).Set(33, 33, 1);
        else
            b.Set(63, 60, v).Set(59, 56, v).Set(55, 52, v).Set(51, 48, v).Set(47, 44, v).Set(43, 40, v);
        uint8_t* at = &out[i * blockBytes];
        if (format == kTexFormatETC2RGBA8)
        {
            Block64().Set(63, 56, 200).Write(at);
            at += 8;
        }
        b.Write(at);
    }
    return out;
}

TEST(ETCDecompression, EdgeBlocksAreWrittenWhereTheDestinationHoldsThem)
{
    // 2x2 blocks of the values 1, 3, 5, 7 (a 5x5 to 8x8 image). Every pixel of a block that lies inside the
    // destination is written, also past the image; the rest of the destination keeps its fill.
    struct Case
    {
        const char* name;
        TextureFormat format;
        int width, height, destWidth, destHeight;
        int writtenWidth, writtenHeight;
    };
    const Case cases[] = {
        {"5x5 into 10x7", kTexFormatETC2RGB, 5, 5, 10, 7, 8, 7},
        {"5x5 into 7x7", kTexFormatETC2RGB, 5, 5, 7, 7, 7, 7},
        {"5x5 into 3x2", kTexFormatETC2RGB, 5, 5, 3, 2, 3, 2},
        {"8x8 into 9x9", kTexFormatETC2RGB, 8, 8, 9, 9, 8, 8},
        {"5x6 into 8x8, punch-through", kTexFormatETC2RGBA1, 5, 6, 8, 8, 8, 8},
        {"6x5 into 9x6, EAC alpha", kTexFormatETC2RGBA8, 6, 5, 9, 6, 8, 6},
    };
    const int kGuard = 16;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> source = UniformBlocks({1, 3, 5, 7}, c.format);
        std::vector<uint8_t> buffer(kGuard + size_t(c.destWidth) * c.destHeight * 4 + kGuard, 0xEE);
        uint8_t* dest = buffer.data() + kGuard;
        ASSERT_TRUE(DecompressNativeTextureFormat(c.format, c.width, c.height, source.data(), c.destWidth,
                                                  c.destHeight, dest));
        const int alpha = c.format == kTexFormatETC2RGBA8 ? 200 : 255;
        for (int y = 0; y < c.destHeight; ++y)
            for (int x = 0; x < c.destWidth; ++x)
            {
                const uint8_t* p = dest + (y * c.destWidth + x) * 4;
                Pixel expected{0xEE, 0xEE, 0xEE, 0xEE};
                if (x < c.writtenWidth && y < c.writtenHeight)
                {
                    const int v = UniformValue(c.format, 1 + 2 * ((y / 4) * 2 + x / 4));
                    expected = {v, v, v, alpha};
                }
                EXPECT_EQ(Pixel({p[0], p[1], p[2], p[3]}), expected) << x << "," << y;
            }
        for (int i = 0; i < kGuard; ++i)
        {
            EXPECT_EQ(buffer[i], 0xEE);
            EXPECT_EQ(buffer[buffer.size() - 1 - i], 0xEE);
        }
    }
}
} // namespace etctest
