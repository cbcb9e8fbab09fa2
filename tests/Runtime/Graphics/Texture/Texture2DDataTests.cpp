#include "Runtime/Graphics/Texture2DData.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tex2ddatatests
{
TEST(Texture2DInitSize, RangeFormatAndOverflowChecks)
{
    Texture2DInitSize size;
    EXPECT_EQ(CalculateTexture2DInitSize(16384, 1, kTexFormatAlpha8, 0, 1, -1, size), kTexInitOK);
    EXPECT_EQ(CalculateTexture2DInitSize(16385, 1, kTexFormatAlpha8, 0, 1, -1, size), kTexInitBadSize);
    EXPECT_EQ(CalculateTexture2DInitSize(1, 16385, kTexFormatAlpha8, 0, 1, -1, size), kTexInitBadSize);
    EXPECT_EQ(CalculateTexture2DInitSize(-4, 4, kTexFormatAlpha8, 0, 1, -1, size), kTexInitBadSize);
    EXPECT_EQ(CalculateTexture2DInitSize(4, 4, 9999, 0, 1, -1, size), kTexInitBadFormat);
    EXPECT_EQ(CalculateTexture2DInitSize(4, 4, -7, 0, 1, -1, size), kTexInitBadFormat);
    // 16384 x 16384 RGBA32 is 1 GiB: two images overflow 32 bits.
    EXPECT_EQ(CalculateTexture2DInitSize(16384, 16384, kTexFormatRGBA32, 0, 2, 1, size), kTexInitOverflow);
    EXPECT_EQ(CalculateTexture2DInitSize(16384, 16384, kTexFormatRGBAFloat, 0, 1, 1, size), kTexInitOverflow);
}

TEST(Texture2DInitSize, MipCountMinusOneWithAndWithoutMipmaps)
{
    Texture2DInitSize size;
    ASSERT_EQ(CalculateTexture2DInitSize(64, 16, kTexFormatRGBA32, kTexInitMipmaps, 1, -1, size), kTexInitOK);
    EXPECT_EQ(size.mipCount, 7);
    EXPECT_EQ(size.imageSize, CalculateImageMipMapSize(64, 16, kTexFormatRGBA32));
    ASSERT_EQ(CalculateTexture2DInitSize(64, 16, kTexFormatRGBA32, 0, 1, -1, size), kTexInitOK);
    EXPECT_EQ(size.mipCount, 1);
    EXPECT_EQ(size.imageSize, 64 * 16 * 4);
    ASSERT_EQ(CalculateTexture2DInitSize(64, 16, kTexFormatRGBA32, 0, 1, 3, size), kTexInitOK);
    EXPECT_EQ(size.mipCount, 3);
    EXPECT_EQ(size.imageSize, 64 * 16 * 4);
    // A count above the chain keeps one level.
    EXPECT_EQ(ClampTexture2DMipCount(8, 64, 16), 1);
    EXPECT_EQ(ClampTexture2DMipCount(7, 64, 16), 7);
    EXPECT_EQ(ClampTexture2DMipCount(0, 64, 16), 1);
}

TEST(Texture2DLoadCheck, HeaderMustDescribeTheBlock)
{
    const int chain = CalculateImageMipMapSize(32, 32, kTexFormatRGBA32);
    const uint64_t none = 0;
    struct Case
    {
        int width, height;
        TextureFormat format;
        int mipCount, imageSize, imageCount;
        uint64_t bytes;
        bool ok;
    };
    const Case cases[] = {
        {32, 32, kTexFormatRGBA32, 6, chain, 1, uint64_t(chain), true},
        {32, 32, kTexFormatRGBA32, 6, chain, 1, none, true},          // no pixels in the file
        {32, 32, kTexFormatRGBA32, 6, chain, 2, uint64_t(chain) * 2, true},
        {32, 32, kTexFormatRGBA32, 6, chain - 4, 1, uint64_t(chain - 4), false}, // size smaller than the chain
        {32, 32, kTexFormatRGBA32, 1, chain, 1, uint64_t(chain), false},         // one level, chain-sized
        {32, 32, kTexFormatRGBA32, 6, chain, 1, uint64_t(chain) - 1, false},     // short bytes
        {32, 32, kTexFormatRGBA32, 6, chain, 1, uint64_t(chain) + 1, false},
        {32, 32, kTexFormatRGBA32, 60, chain, 1, uint64_t(chain), false},        // mip count past the chain
        {16385, 1, kTexFormatAlpha8, 1, 16385, 1, 16385, false},
        {-1, 4, kTexFormatAlpha8, 1, 0, 1, none, false},
        {4, 4, 77, 1, 16, 1, 16, false},
        {4, 4, kTexFormatAlpha8, 1, 16, -1, none, false},
        {16384, 16384, kTexFormatRGBA32, 1, 1 << 30, 4, none, false},            // image count overflows
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckLoadedTexture2DImage(c.width, c.height, c.format, c.mipCount, c.imageSize, c.imageCount,
                                            c.bytes) == nullptr,
                  c.ok)
            << c.width << "x" << c.height << " format " << c.format << " mips " << c.mipCount << " size "
            << c.imageSize << " bytes " << c.bytes;
}

TEST(Texture2DLoadCheck, SwapUnitsByFormat)
{
    const uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case
    {
        TextureFormat format;
        uint8_t expected[8];
    };
    const Case cases[] = {
        {kTexFormatARGB4444, {2, 1, 4, 3, 6, 5, 8, 7}}, {kTexFormatRGB565, {2, 1, 4, 3, 6, 5, 8, 7}},
        {kTexFormatRGBA4444, {2, 1, 4, 3, 6, 5, 8, 7}}, {kTexFormatARGBFloat, {4, 3, 2, 1, 8, 7, 6, 5}},
        {kTexFormatRGBA32, {1, 2, 3, 4, 5, 6, 7, 8}},   {kTexFormatDXT1, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases)
    {
        uint8_t data[8];
        std::memcpy(data, source, 8);
        SwapTexturePixelsAfterRead(c.format, data, 8);
        EXPECT_EQ(std::memcmp(data, c.expected, 8), 0) << c.format;
    }
}

TEST(Texture2DCopyOnWrite, WriteLeavesOtherHolderUnchangedAndSecondWriteCopiesNoMore)
{
    SharedTextureData* mine = KORVO_NEW(SharedTextureData, kMemTexture)(kMemTexture, 4, 4, kTexFormatRGBA32, 64, 1, 1);
    mine->AddRef();
    SharedTextureData* other = mine; // a second holder (an upload in flight)
    UnshareTextureData(mine);
    ASSERT_NE(mine, other);
    EXPECT_EQ(other->GetRefCount(), 1);
    EXPECT_EQ(mine->GetRefCount(), 1);
    mine->GetData()[0] = 0x11;
    EXPECT_EQ(other->GetData()[0], 0xCD);
    SharedTextureData* const firstCopy = mine;
    UnshareTextureData(mine);
    EXPECT_EQ(mine, firstCopy);
    EXPECT_EQ(mine->GetData()[0], 0x11);
    mine->Release(kMemTexture);
    other->Release(kMemTexture);

    SharedTextureData* none = nullptr;
    UnshareTextureData(none);
    EXPECT_EQ(none, nullptr);
}
} // namespace tex2ddatatests
