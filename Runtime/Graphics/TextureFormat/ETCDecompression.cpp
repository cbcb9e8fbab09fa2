// ETC1 / ETC2 colour blocks and 8-bit EAC alpha, decoded from the ETC2 definition: 64-bit
// big-endian blocks of 4x4 pixels; pixel index bits are stored column by column (bit x * 4 + y).

#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"

#include <algorithm>

namespace
{
// Intensity modifiers {small, large} of the individual and differential modes.
const int kETCIntensity[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// Distances of the T and H modes.
const int kETCDistance[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// EAC modifier tables.
const int kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

struct ETCColor
{
    int r, g, b;
};

inline uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

inline int Bits(uint64_t v, int hi, int lo) { return int((v >> lo) & ((uint64_t(1) << (hi - lo + 1)) - 1)); }
inline uint8_t Saturate(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }
inline int Extend4(int v) { return (v << 4) | v; }
inline int Extend5(int v) { return (v << 3) | (v >> 2); }
inline int Extend6(int v) { return (v << 2) | (v >> 4); }
inline int Extend7(int v) { return (v << 1) | (v >> 6); }
inline int SignExtend3(int v) { return v >= 4 ? v - 8 : v; }

inline void Put(uint8_t* px, int r, int g, int b, int a)
{
    px[0] = Saturate(r);
    px[1] = Saturate(g);
    px[2] = Saturate(b);
    px[3] = uint8_t(a);
}

// The 2-bit index of pixel (x, y): most significant bit from bits 16-31, least from 0-15.
inline int PixelIndex(uint64_t block, int x, int y)
{
    const int i = x * 4 + y;
    return int(((block >> (16 + i)) & 1) << 1 | ((block >> i) & 1));
}

// The individual and differential modes: two sub-blocks (side by side, or stacked when flipped),
// each a base colour moved by its intensity table. Not opaque: index 2 is transparent black and
// index 0 keeps the base colour.
void DecodeSubBlocks(uint64_t block, const ETCColor (&base)[2], bool opaque, uint8_t out[64])
{
    const int table[2] = {Bits(block, 39, 37), Bits(block, 36, 34)};
    const bool flip = (block >> 32) & 1;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int index = PixelIndex(block, x, y);
            uint8_t* px = out + (y * 4 + x) * 4;
            if (!opaque && index == 2)
            {
                Put(px, 0, 0, 0, 0);
                continue;
            }
            int m = kETCIntensity[table[sub]][index & 1];
            if (index & 2)
                m = -m;
            if (!opaque && index == 0)
                m = 0;
            Put(px, base[sub].r + m, base[sub].g + m, base[sub].b + m, 255);
        }
}

// Writes the 16 pixels (row-major, RGBA) of one colour block. With punchThrough, bit 33 is the
// opaque bit; clear, index 2 is transparent black and the other indices lose their small
// modifiers.
void DecodeColorBlock(const uint8_t* src, bool punchThrough, uint8_t out[64])
{
    const uint64_t block = ReadBigEndian64(src);
    const bool bit33 = (block >> 33) & 1;
    const bool opaque = punchThrough ? bit33 : true;
    const bool differential = punchThrough ? true : bit33;

    if (differential)
    {
        const int r = Bits(block, 63, 59), g = Bits(block, 55, 51), b = Bits(block, 47, 43);
        const int r2 = r + SignExtend3(Bits(block, 58, 56));
        const int g2 = g + SignExtend3(Bits(block, 50, 48));
        const int b2 = b + SignExtend3(Bits(block, 42, 40));
        if (r2 < 0 || r2 > 31 || g2 < 0 || g2 > 31 || b2 < 0 || b2 > 31)
        {
            ETCColor paint[4];
            if (r2 < 0 || r2 > 31)
            {
                // T mode.
                const ETCColor c1{Extend4(Bits(block, 60, 59) << 2 | Bits(block, 57, 56)), Extend4(Bits(block, 55, 52)),
                                  Extend4(Bits(block, 51, 48))};
                const ETCColor c2{Extend4(Bits(block, 47, 44)), Extend4(Bits(block, 43, 40)),
                                  Extend4(Bits(block, 39, 36))};
                const int d = kETCDistance[Bits(block, 35, 34) << 1 | Bits(block, 32, 32)];
                paint[0] = c1;
                paint[1] = {c2.r + d, c2.g + d, c2.b + d};
                paint[2] = c2;
                paint[3] = {c2.r - d, c2.g - d, c2.b - d};
            }
            else if (g2 < 0 || g2 > 31)
            {
                // H mode.
                const int r1 = Bits(block, 62, 59), g1 = Bits(block, 58, 56) << 1 | Bits(block, 52, 52),
                          b1 = Bits(block, 51, 51) << 3 | Bits(block, 49, 47);
                const int r2h = Bits(block, 46, 43), g2h = Bits(block, 42, 39), b2h = Bits(block, 38, 35);
                const int order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2h << 8) | (g2h << 4) | b2h) ? 1 : 0;
                const int d = kETCDistance[Bits(block, 34, 34) << 2 | Bits(block, 32, 32) << 1 | order];
                const ETCColor c1{Extend4(r1), Extend4(g1), Extend4(b1)};
                const ETCColor c2{Extend4(r2h), Extend4(g2h), Extend4(b2h)};
                paint[0] = {c1.r + d, c1.g + d, c1.b + d};
                paint[1] = {c1.r - d, c1.g - d, c1.b - d};
                paint[2] = {c2.r + d, c2.g + d, c2.b + d};
                paint[3] = {c2.r - d, c2.g - d, c2.b - d};
            }
            else
            {
                // Planar mode: always opaque.
                const int ro = Extend6(Bits(block, 62, 57));
                const int go = Extend7(Bits(block, 56, 56) << 6 | Bits(block, 54, 49));
                const int bo = Extend6(Bits(block, 48, 48) << 5 | Bits(block, 44, 43) << 3 | Bits(block, 41, 39));
                const int rh = Extend6(Bits(block, 38, 34) << 1 | Bits(block, 32, 32));
                const int gh = Extend7(Bits(block, 31, 25)), bh = Extend6(Bits(block, 24, 19));
                const int rv = Extend6(Bits(block, 18, 13)), gv = Extend7(Bits(block, 12, 6)),
                          bv = Extend6(Bits(block, 5, 0));
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        Put(out + (y * 4 + x) * 4, (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2,
                            (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                            (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2, 255);
                return;
            }
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    const int index = PixelIndex(block, x, y);
                    uint8_t* px = out + (y * 4 + x) * 4;
                    if (!opaque && index == 2)
                        Put(px, 0, 0, 0, 0);
                    else
                        Put(px, paint[index].r, paint[index].g, paint[index].b, 255);
                }
            return;
        }
        const ETCColor base[2] = {{Extend5(r), Extend5(g), Extend5(b)}, {Extend5(r2), Extend5(g2), Extend5(b2)}};
        DecodeSubBlocks(block, base, opaque, out);
        return;
    }
    // Individual mode: two 4:4:4 colours.
    const ETCColor base[2] = {
        {Extend4(Bits(block, 63, 60)), Extend4(Bits(block, 55, 52)), Extend4(Bits(block, 47, 44))},
        {Extend4(Bits(block, 59, 56)), Extend4(Bits(block, 51, 48)), Extend4(Bits(block, 43, 40))}};
    DecodeSubBlocks(block, base, true, out);
}

// Replaces the alpha of the 16 pixels with an 8-bit EAC block.
void DecodeEACAlphaBlock(const uint8_t* src, uint8_t out[64])
{
    const uint64_t block = ReadBigEndian64(src);
    const int base = Bits(block, 63, 56), multiplier = Bits(block, 55, 52);
    const int* modifiers = kEACModifiers[Bits(block, 51, 48)];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int i = x * 4 + y;
            const int index = Bits(block, 47 - 3 * i, 45 - 3 * i);
            out[(y * 4 + x) * 4 + 3] = Saturate(base + modifiers[index] * multiplier);
        }
}

enum ETCVariant
{
    kETCOpaque,
    kETCPunchThrough,
    kETCWithEACAlpha,
};

void DecompressETCImage(uint8_t* dest, const uint8_t* source, int width, int height, int destWidth, int destHeight,
                        ETCVariant variant)
{
    if (width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0)
        return;
    const int blockBytes = variant == kETCWithEACAlpha ? 16 : 8;
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    // Edge blocks are written whole where the destination holds them, also past the image.
    uint8_t pixels[64];
    for (int by = 0; by < blocksY; ++by)
    {
        const int rows = std::min(4, destHeight - by * 4);
        if (rows <= 0)
            break;
        for (int bx = 0; bx < blocksX; ++bx)
        {
            const int cols = std::min(4, destWidth - bx * 4);
            if (cols <= 0)
                break;
            const uint8_t* block = source + (size_t(by) * size_t(blocksX) + size_t(bx)) * size_t(blockBytes);
            if (variant == kETCWithEACAlpha)
            {
                DecodeColorBlock(block + 8, false, pixels);
                DecodeEACAlphaBlock(block, pixels);
            }
            else
                DecodeColorBlock(block, variant == kETCPunchThrough, pixels);
            for (int y = 0; y < rows; ++y)
            {
                uint8_t* row = dest + ((size_t(by) * 4 + size_t(y)) * size_t(destWidth) + size_t(bx) * 4) * 4;
                std::copy(pixels + y * 16, pixels + y * 16 + cols * 4, row);
            }
        }
    }
}
} // namespace

void DecompressETC2_RGB8(uint8_t* dest, const uint8_t* source, int width, int height, int destWidth, int destHeight)
{
    DecompressETCImage(dest, source, width, height, destWidth, destHeight, kETCOpaque);
}

void DecompressETC2_RGB8_A1(uint8_t* dest, const uint8_t* source, int width, int height, int destWidth,
                            int destHeight)
{
    DecompressETCImage(dest, source, width, height, destWidth, destHeight, kETCPunchThrough);
}

void DecompressETC2_RGBA8(uint8_t* dest, const uint8_t* source, int width, int height, int destWidth, int destHeight)
{
    DecompressETCImage(dest, source, width, height, destWidth, destHeight, kETCWithEACAlpha);
}
