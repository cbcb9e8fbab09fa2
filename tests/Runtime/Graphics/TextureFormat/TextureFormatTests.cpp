#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace texformattest
{
class TextureFormats : public ::testing::Test
{
protected:
    TextureFormats() { ResetGraphicsCaps(); }
    ~TextureFormats() override { ResetGraphicsCaps(); }
};

struct FormatRow
{
    int value;
    int bytes;
    int blockW, blockH, blockBytes;
    int multiple;
    int minMip;
    bool alpha, isFloat, isHalf, valid;
    TextureFormatFamily family;
};

constexpr TextureFormatFamily N = kTexFamilyNone;
// Every value of the byte table, 0-61.
const FormatRow kRows[] = {
    {0, 0, 0, 0, 0, 1, 1, false, false, false, false, N},
    {1, 1, 0, 0, 0, 1, 1, true, false, false, true, N},
    {2, 2, 0, 0, 0, 1, 1, true, false, false, true, N},
    {3, 3, 0, 0, 0, 1, 1, false, false, false, true, N},
    {4, 4, 0, 0, 0, 1, 1, true, false, false, true, N},
    {5, 4, 0, 0, 0, 1, 1, true, false, false, true, N},
    {6, 16, 0, 0, 0, 1, 1, true, true, false, true, N},
    {7, 2, 0, 0, 0, 1, 1, false, false, false, true, N},
    {8, 3, 0, 0, 0, 1, 1, false, false, false, true, N},
    {9, 2, 0, 0, 0, 1, 1, true, false, false, true, N},
    {10, 0, 4, 4, 8, 4, 4, false, false, false, true, kTexFamilyDXT},
    {11, 0, 4, 4, 16, 4, 4, true, false, false, true, kTexFamilyDXT},
    {12, 0, 4, 4, 16, 4, 4, true, false, false, true, kTexFamilyDXT},
    {13, 2, 0, 0, 0, 1, 1, true, false, false, true, N},
    {14, 4, 0, 0, 0, 1, 1, true, false, false, true, N},
    {15, 2, 0, 0, 0, 1, 1, false, false, true, true, N},
    {16, 4, 0, 0, 0, 1, 1, false, false, true, true, N},
    {17, 8, 0, 0, 0, 1, 1, true, false, true, true, N},
    {18, 4, 0, 0, 0, 1, 1, false, true, false, true, N},
    {19, 8, 0, 0, 0, 1, 1, false, true, false, true, N},
    {20, 16, 0, 0, 0, 1, 1, true, true, false, true, N},
    {21, 2, 0, 0, 0, 1, 1, false, false, false, true, N},
    {22, 0, 0, 0, 0, 1, 1, false, false, false, true, N},
    {23, 12, 0, 0, 0, 1, 1, false, true, false, false, N},
    {24, 0, 0, 0, 0, 1, 1, false, false, false, false, N},
    {25, 0, 0, 0, 0, 1, 1, false, false, false, false, N},
    {26, 0, 0, 0, 0, 1, 1, false, false, false, false, N},
    {27, 0, 0, 0, 0, 1, 1, false, false, false, false, N},
    {28, 0, 0, 0, 0, 1, 1, false, false, false, false, kTexFamilyCrunch},
    {29, 0, 0, 0, 0, 1, 1, false, false, false, false, kTexFamilyCrunch},
    {30, 0, 8, 4, 8, 1, 16, false, false, false, true, kTexFamilyPVRTC},
    {31, 0, 8, 4, 8, 1, 16, true, false, false, true, kTexFamilyPVRTC},
    {32, 0, 4, 4, 8, 1, 8, false, false, false, true, kTexFamilyPVRTC},
    {33, 0, 4, 4, 8, 1, 8, true, false, false, true, kTexFamilyPVRTC},
    {34, 0, 4, 4, 8, 4, 4, false, false, false, true, kTexFamilyETC},
    {35, 0, 4, 4, 8, 4, 4, false, false, false, true, kTexFamilyATC},
    {36, 0, 4, 4, 16, 4, 4, true, false, false, true, kTexFamilyATC},
    {37, 0, 0, 0, 0, 1, 1, false, false, false, false, N},
    {38, 0, 0, 0, 0, 1, 1, false, false, false, false, N},
    {39, 0, 0, 0, 0, 1, 1, false, false, false, false, N},
    {40, 0, 0, 0, 0, 1, 1, false, false, false, false, N},
    {41, 0, 4, 4, 8, 4, 4, false, false, false, true, kTexFamilyEAC},
    {42, 0, 4, 4, 8, 4, 4, false, false, false, true, kTexFamilyEAC},
    {43, 0, 4, 4, 16, 4, 4, false, false, false, true, kTexFamilyEAC},
    {44, 0, 4, 4, 16, 4, 4, false, false, false, true, kTexFamilyEAC},
    {45, 0, 4, 4, 8, 4, 4, false, false, false, true, kTexFamilyETC2},
    {46, 0, 4, 4, 8, 4, 4, true, false, false, true, kTexFamilyETC2},
    {47, 0, 4, 4, 16, 4, 4, true, false, false, true, kTexFamilyETC2},
    {48, 0, 4, 4, 16, 1, 1, false, false, false, true, kTexFamilyASTC},
    {49, 0, 5, 5, 16, 1, 1, false, false, false, true, kTexFamilyASTC},
    {50, 0, 6, 6, 16, 1, 1, false, false, false, true, kTexFamilyASTC},
    {51, 0, 8, 8, 16, 1, 1, false, false, false, true, kTexFamilyASTC},
    {52, 0, 10, 10, 16, 1, 1, false, false, false, true, kTexFamilyASTC},
    {53, 0, 12, 12, 16, 1, 1, false, false, false, true, kTexFamilyASTC},
    {54, 0, 4, 4, 16, 1, 1, true, false, false, true, kTexFamilyASTC},
    {55, 0, 5, 5, 16, 1, 1, true, false, false, true, kTexFamilyASTC},
    {56, 0, 6, 6, 16, 1, 1, true, false, false, true, kTexFamilyASTC},
    {57, 0, 8, 8, 16, 1, 1, true, false, false, true, kTexFamilyASTC},
    {58, 0, 10, 10, 16, 1, 1, true, false, false, true, kTexFamilyASTC},
    {59, 0, 12, 12, 16, 1, 1, true, false, false, true, kTexFamilyASTC},
    {60, 0, 0, 0, 0, 1, 1, false, false, false, true, N},
    {61, 0, 0, 0, 0, 1, 1, false, false, false, true, N},
};
static_assert(sizeof(kRows) / sizeof(kRows[0]) == kTexFormatTableCount);

TEST_F(TextureFormats, EveryValueOfTheTableHasItsProperties)
{
    for (const FormatRow& r : kRows)
    {
        SCOPED_TRACE(r.value);
        const bool compressed = r.family != N;
        EXPECT_EQ(GetBytesFromTextureFormat(r.value), r.bytes);
        EXPECT_EQ(GetBytesForOnePixel(r.value), compressed ? 0 : r.bytes);
        EXPECT_EQ(GetRowBytesFromWidthAndFormat(10, r.value), 10 * r.bytes);
        const TextureFormatBlock block = GetTextureFormatBlock(r.value);
        EXPECT_EQ(block.width, r.blockW);
        EXPECT_EQ(block.height, r.blockH);
        EXPECT_EQ(block.bytes, r.blockBytes);
        EXPECT_EQ(GetTextureSizeAllowedMultiple(r.value), r.multiple);
        EXPECT_EQ(GetMinimumTextureMipSizeForFormat(r.value), r.minMip);
        EXPECT_EQ(HasAlphaTextureFormat(r.value), r.alpha);
        EXPECT_EQ(IsFloatTextureFormat(r.value), r.isFloat);
        EXPECT_EQ(IsHalfTextureFormat(r.value), r.isHalf);
        EXPECT_EQ(IsValidTextureFormat(r.value), r.valid);
        EXPECT_EQ(IsCompressedTextureFormat(r.value), compressed);
        EXPECT_EQ(GetTextureFormatFamily(r.value), r.family);
        EXPECT_EQ(GetMaxBytesPerPixel(r.value), 16);
        // A block format's image is whole blocks at a multiple of its block size (PVRTC aside).
        if (r.blockW && r.family != kTexFamilyPVRTC)
        {
            EXPECT_EQ(CalculateImageSize(r.blockW * 3, r.blockH * 2, r.value), 6 * r.blockBytes);
        }
        else if (!r.blockW)
        {
            EXPECT_EQ(CalculateImageSize(7, 3, r.value), r.bytes * 21);
        }
    }
    // Out of the table: no size, no property.
    for (int v : {-1, 62, 999, 1000})
    {
        EXPECT_EQ(GetBytesFromTextureFormat(v), 0) << v;
        EXPECT_FALSE(IsValidTextureFormat(v)) << v;
        EXPECT_FALSE(IsCompressedTextureFormat(v)) << v;
    }
}

TEST_F(TextureFormats, ImageSizesFollowEachFamilysRule)
{
    struct Case
    {
        TextureFormat format;
        int w, h, bytes;
    } cases[] = {
        {kTexFormatPVRTC2RGBA, 1, 1, 32},   {kTexFormatPVRTC4RGB, 1, 1, 32},    {kTexFormatETC1RGB, 1, 1, 8},
        {kTexFormatETC2RGBA8, 1, 1, 16},    {kTexFormatASTCRGB12x12, 1, 1, 16}, {kTexFormatASTCRGB12x12, 13, 13, 64},
        {kTexFormatPVRTC2RGB, 32, 32, 256}, {kTexFormatPVRTC4RGBA, 16, 8, 64},  {kTexFormatDXT1, 5, 5, 32},
        {kTexFormatEACRG, 2, 2, 16},        {kTexFormatETC2RGB, 5, 5, 13},      {kTexFormatUnnamed21, 3, 3, 18},
        {kTexFormatRGBA32, 0, 4, 0},        {kTexFormatRGBA32, 4, -1, 0},       {kTexFormatRGBFloat, 2, 2, 48},
        {kTexFormatUnnamed60, 64, 64, 0},   {kTexFormatUnnamed61, 64, 64, 0},   {kTexFormatCrunched28, 64, 64, 0},
        {kTexFormatRGBAFloat, 65536, 65536, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateImageSize(c.w, c.h, c.format), c.bytes) << c.format << " " << c.w << "x" << c.h;
    EXPECT_EQ(CalculateImageMipMapSize(64, 64, kTexFormatUnnamed60), 0);
    EXPECT_EQ(CalculateImageMipMapSize(64, 64, kTexFormatUnnamed61), 0);
}

TEST_F(TextureFormats, MipChainsAddTheirLevels)
{
    EXPECT_EQ(CalculateMipMapCount3D(256, 256, 1), 9);
    EXPECT_EQ(CalculateImageMipMapSize(256, 256, kTexFormatRGBA32), 349524);
    EXPECT_EQ(CalculateMipMapOffset(256, 256, kTexFormatRGBA32, 1), 262144);
    EXPECT_EQ(CalculateMipMapOffset(256, 256, kTexFormatRGBA32, 2), 262144 + 65536);
    EXPECT_EQ(CalculateMipMapOffset(256, 256, kTexFormatRGBA32, 0), 0);
    EXPECT_EQ(CalculateMipMapOffset(256, 256, kTexFormatRGBA32, -3), 0);
    EXPECT_EQ(CalculateMipMapOffset(0, 256, kTexFormatRGBA32, 3), 0);
    EXPECT_EQ(CalculateMipMapOffset(256, 0, kTexFormatRGBA32, 3), 0);
    // Non-square: the short side stays at 1 (8x2 RGB24: 48 + 12 + 6 + 3).
    EXPECT_EQ(CalculateImageMipMapSize(8, 2, kTexFormatRGB24), 69);
    // A PVRTC chain: every small level still takes its minimum block count.
    EXPECT_EQ(CalculateImageMipMapSize(16, 16, kTexFormatPVRTC4RGB), 128 + 32 + 32 + 32 + 32);

    struct Case
    {
        int w, h, d, count;
    } counts[] = {{1, 1, 1, 1}, {2, 1, 1, 2}, {3, 1, 1, 2}, {4, 4, 4, 3}, {5, 1, 1, 3},
                  {1, 1, 1024, 11}, {1000, 1, 1, 10}, {0, 0, 0, 1}};
    for (const Case& c : counts)
        EXPECT_EQ(CalculateMipMapCount3D(c.w, c.h, c.d), c.count) << c.w << "x" << c.h << "x" << c.d;
}

TEST_F(TextureFormats, NextAllowedSizeFollowsTheDevicesPowerOfTwoRules)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    struct Case
    {
        int npot;
        bool compressedNeedPOT;
        int size;
        bool mips;
        TextureFormat format;
        int expected;
    } cases[] = {
        {2, false, 300, true, kTexFormatRGBA32, 300},   {1, false, 300, true, kTexFormatRGBA32, 512},
        {1, false, 300, false, kTexFormatRGBA32, 300},  {0, false, 300, false, kTexFormatRGBA32, 512},
        {2, false, 30, false, kTexFormatETC1RGB, 32},   {1, false, 30, false, kTexFormatETC1RGB, 32},
        {2, false, 30, true, kTexFormatETC1RGB, 32},    {1, false, 36, false, kTexFormatETC1RGB, 36},
        {1, true, 36, false, kTexFormatETC1RGB, 64},    {2, true, 36, false, kTexFormatETC1RGB, 36},
        {1, true, 36, false, kTexFormatRGBA32, 36},     {1, true, 256, false, kTexFormatETC1RGB, 256},
        {0, false, 256, true, kTexFormatRGBA32, 256},   {0, false, 1, true, kTexFormatRGBA32, 1},
        {1, true, 20, false, kTexFormatASTCRGB6x6, 32}, {2, false, 7, true, kTexFormatDXT5, 8},
    };
    for (const Case& c : cases)
    {
        caps.npotTextures = c.npot;
        caps.compressedTexturesNeedPOT = c.compressedNeedPOT;
        EXPECT_EQ(GetNextAllowedTextureSize(c.size, c.mips, c.format), c.expected)
            << "npot " << c.npot << " pot-flag " << c.compressedNeedPOT << " size " << c.size << " format "
            << c.format;
    }
    caps.npotTextures = 1;
    EXPECT_TRUE(IsNPOTTextureAllowed(false));
    EXPECT_FALSE(IsNPOTTextureAllowed(true));
}

TEST_F(TextureFormats, DecompressionIsNeededExactlyForCompressedFormatsTheDeviceLacks)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    for (int f = 0; f < kTextureFormatCount; ++f)
        caps.supportsTextureFormat[f] = false;
    const TextureFormat supported[] = {kTexFormatPVRTC4RGB, kTexFormatETC1RGB, kTexFormatASTCRGBA8x8};
    for (TextureFormat f : supported)
        caps.supportsTextureFormat[f] = true;
    for (int f = 0; f < kTexFormatTableCount; ++f)
    {
        const bool isSupported = f == supported[0] || f == supported[1] || f == supported[2];
        EXPECT_EQ(NeedToDecompressTextureFormat(f), IsCompressedTextureFormat(f) && !isSupported) << f;
    }
    for (int f = 0; f < kTextureFormatCount; ++f)
        caps.supportsTextureFormat[f] = true;
    for (int f = 0; f < kTexFormatTableCount; ++f)
        EXPECT_FALSE(NeedToDecompressTextureFormat(f)) << f;
    EXPECT_FALSE(NeedToDecompressTextureFormat(1000));
    EXPECT_FALSE(NeedToDecompressTextureFormat(-5));
}

TEST_F(TextureFormats, DecompressionWarningIsOneLineByFamily)
{
    struct Case
    {
        TextureFormat format;
        const char* line;
    } cases[] = {
        {kTexFormatDXT5, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {kTexFormatPVRTC2RGBA, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {kTexFormatETC1RGB, "WARNING: ETC texture format is not supported, decompressing texture\n"},
        {kTexFormatATCRGB, "WARNING: ATC texture format is not supported, decompressing texture\n"},
        {kTexFormatEACRGSigned, "WARNING: EAC texture format is not supported, decompressing texture\n"},
        {kTexFormatETC2RGBA1, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {kTexFormatASTCRGBA12x12, "WARNING: ASTC texture format is not supported, decompressing texture\n"},
        {kTexFormatCrunched29, "WARNING: Crunch texture format is not supported, decompressing texture\n"},
        {kTexFormatRGBA32, "WARNING: Compressed texture format (4) is not supported, decompressing texture\n"},
    };
    for (const Case& c : cases)
    {
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        SetConsoleFile(file);
        PrintWarningAboutDecompressingTexture(c.format);
        SetConsoleFile(nullptr);
        std::rewind(file);
        char text[256] = {};
        const size_t n = std::fread(text, 1, sizeof(text) - 1, file);
        std::fclose(file);
        EXPECT_EQ(std::string(text, n), c.line) << c.format;
    }
}

TEST_F(TextureFormats, ChannelDescriptorsDescribeEachLayout)
{
    using I = TextureFormatInfo;
    struct Case
    {
        TextureFormat format;
        uint32_t kind, bytes;
        uint32_t a[3], r[3], g[3], b[3];
    } cases[] = {
        {kTexFormatAlpha8, I::kInteger, 1, {8, 0, 0xff}, {}, {}, {}},
        {kTexFormatRGB565, I::kInteger, 2, {}, {5, 11, 0xf800}, {6, 5, 0x7e0}, {5, 0, 0x1f}},
        {kTexFormatRGBA4444, I::kInteger, 2, {4, 0, 0xf}, {4, 12, 0xf000}, {4, 8, 0xf00}, {4, 4, 0xf0}},
        {kTexFormatARGB4444, I::kInteger, 2, {4, 12, 0xf000}, {4, 8, 0xf00}, {4, 4, 0xf0}, {4, 0, 0xf}},
        {kTexFormatRGB24, I::kInteger, 3, {}, {8, 0, 0xff}, {8, 8, 0xff00}, {8, 16, 0xff0000}},
        {kTexFormatBGR24, I::kInteger, 3, {}, {8, 16, 0xff0000}, {8, 8, 0xff00}, {8, 0, 0xff}},
        {kTexFormatRGBA32, I::kInteger, 4, {8, 24, 0xff000000}, {8, 0, 0xff}, {8, 8, 0xff00}, {8, 16, 0xff0000}},
        {kTexFormatDXT1, I::kInteger, 4, {8, 24, 0xff000000}, {8, 0, 0xff}, {8, 8, 0xff00}, {8, 16, 0xff0000}},
        {kTexFormatUnnamed9, I::kInteger, 4, {8, 24, 0xff000000}, {8, 0, 0xff}, {8, 8, 0xff00}, {8, 16, 0xff0000}},
        {kTexFormatARGB32, I::kInteger, 4, {8, 0, 0xff}, {8, 8, 0xff00}, {8, 16, 0xff0000}, {8, 24, 0xff000000}},
        {kTexFormatBGRA32, I::kInteger, 4, {8, 24, 0xff000000}, {8, 16, 0xff0000}, {8, 8, 0xff00}, {8, 0, 0xff}},
        {kTexFormatABGR8888, I::kInteger, 4, {8, 0, 0xff}, {8, 24, 0xff000000}, {8, 16, 0xff0000}, {8, 8, 0xff00}},
        {kTexFormatRHalf, I::kFloat16, 2, {}, {1, 0, 1}, {}, {}},
        {kTexFormatRGHalf, I::kFloat16, 4, {}, {1, 0, 1}, {1, 1, 2}, {}},
        {kTexFormatRGBAHalf, I::kFloat16, 8, {1, 3, 8}, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}},
        {kTexFormatRFloat, I::kFloat32, 4, {}, {1, 0, 1}, {}, {}},
        {kTexFormatRGFloat, I::kFloat32, 8, {}, {1, 0, 1}, {1, 1, 2}, {}},
        {kTexFormatRGBFloat, I::kFloat32, 12, {}, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}},
        {kTexFormatRGBAFloat, I::kFloat32, 16, {1, 3, 8}, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}},
        {kTexFormatARGBFloat, I::kFloat32, 16, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}, {1, 3, 8}},
    };
    auto same = [](const TextureFormatInfo::Channel& c, const uint32_t (&e)[3]) {
        return c.bits == e[0] && c.shift == e[1] && c.mask == e[2];
    };
    for (const Case& c : cases)
    {
        const TextureFormatInfo& info = GetTextureFormatInfo(c.format);
        SCOPED_TRACE(c.format);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.bytesPerPixel, c.bytes);
        EXPECT_EQ(info.reserved0, 0u);
        EXPECT_EQ(info.reserved1, 0u);
        EXPECT_TRUE(same(info.alpha, c.a));
        EXPECT_TRUE(same(info.red, c.r));
        EXPECT_TRUE(same(info.green, c.g));
        EXPECT_TRUE(same(info.blue, c.b));
    }
    EXPECT_EQ(&GetTextureFormatInfo(kTexFormatRGBA32), &GetTextureFormatInfo(kTexFormatASTCRGB4x4));
}

TEST_F(TextureFormats, RenderTextureFormatPredicates)
{
    for (int f = 0; f < 22; ++f)
    {
        EXPECT_EQ(IsDepthRTFormat(f), f == 1 || f == 3) << f;
        EXPECT_EQ(IsHalfRTFormat(f), f == 1 || f == 2 || f == 3 || f == 13 || f == 15) << f;
        EXPECT_EQ(IsFloatRTFormat(f), f == 11 || f == 12 || f == 14) << f;
    }
}
} // namespace texformattest
