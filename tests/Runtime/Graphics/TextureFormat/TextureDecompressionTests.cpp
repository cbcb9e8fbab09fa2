// The decode entry points: which formats decode, and the checked entry's refusals.

#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace decompressiontest
{
TEST(TextureDecompression, UndecodedFormatsReturnFalseAndLeaveTheDestination)
{
    const std::vector<uint8_t> source(4096, 0x5A);
    const TextureFormat undecoded[] = {kTexFormatDXT1,    kTexFormatDXT3,       kTexFormatDXT5,
                                       kTexFormatATCRGB,  kTexFormatATCRGBA,    kTexFormatEACR,
                                       kTexFormatEACRSigned, kTexFormatEACRG,   kTexFormatEACRGSigned,
                                       kTexFormatCrunched28, kTexFormatCrunched29, kTexFormatRGBA32,
                                       kTexFormatAlpha8,  kTexFormatUnnamed60,  0,
                                       -1,                62,                   1000};
    for (TextureFormat f : undecoded)
    {
        std::vector<uint8_t> dest(16 * 16 * 4, 0xEE);
        EXPECT_FALSE(DecompressNativeTextureFormat(f, 16, 16, source.data(), 16, 16, dest.data())) << f;
        EXPECT_FALSE(DecompressNativeTextureFormatWithMipLevel(f, 16, 16, 2, source.data(), 16, 16, dest.data()))
            << f;
        EXPECT_FALSE(
            DecompressNativeTextureFormatChecked(f, 16, 16, source.data(), source.size(), 16, 16, dest.data()))
            << f;
        EXPECT_EQ(dest, std::vector<uint8_t>(dest.size(), 0xEE)) << f;
    }
}

TEST(TextureDecompression, CheckedEntryRefusesShortSourcesAndEmptySizes)
{
    const std::vector<uint8_t> source(4096, 0x00);
    struct Case
    {
        TextureFormat format;
        int w, h;
        size_t sourceSize;
        int destW, destH;
        bool decodes;
    } cases[] = {
        {kTexFormatETC2RGB, 8, 8, 32, 8, 8, true},
        {kTexFormatETC2RGB, 8, 8, 31, 8, 8, false},
        {kTexFormatETC2RGBA8, 8, 8, 63, 8, 8, false},
        {kTexFormatPVRTC4RGB, 4, 4, 31, 4, 4, false},
        {kTexFormatPVRTC2RGBA, 32, 32, 256, 32, 32, true},
        {kTexFormatPVRTC2RGBA, 32, 32, 255, 32, 32, false},
        {kTexFormatASTCRGB5x5, 11, 11, 143, 11, 11, false},
        {kTexFormatASTCRGB5x5, 11, 11, 144, 11, 11, true},
        {kTexFormatETC2RGB, 0, 8, 4096, 8, 8, false},
        {kTexFormatETC2RGB, 8, -4, 4096, 8, 8, false},
        {kTexFormatETC2RGB, 8, 8, 4096, 0, 8, false},
        {kTexFormatASTCRGB4x4, 8, 8, 4096, 8, -1, false},
        {kTexFormatPVRTC4RGBA, -8, 8, 4096, 8, 8, false},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> dest(64 * 64 * 4, 0xEE);
        EXPECT_EQ(DecompressNativeTextureFormatChecked(c.format, c.w, c.h, source.data(), c.sourceSize, c.destW,
                                                       c.destH, dest.data()),
                  c.decodes)
            << c.format << " " << c.w << "x" << c.h << " from " << c.sourceSize;
        if (!c.decodes)
        {
            EXPECT_EQ(dest, std::vector<uint8_t>(dest.size(), 0xEE));
        }
    }
    std::vector<uint8_t> dest(64);
    EXPECT_FALSE(DecompressNativeTextureFormatChecked(kTexFormatETC2RGB, 4, 4, nullptr, 8, 4, 4, dest.data()));
    EXPECT_FALSE(DecompressNativeTextureFormatChecked(kTexFormatETC2RGB, 4, 4, source.data(), 8, 4, 4, nullptr));
}

TEST(TextureDecompression, CheckedEntryNeverReadsPastTheSource)
{
    // A 5x5 ETC image is 13 bytes by the size rule, but its 2x2 blocks span 32: the missing tail
    // decodes as zero bytes. An exact-size heap buffer lets the address sanitizer see any overread.
    const std::vector<uint8_t> blocks = [] {
        std::vector<uint8_t> b(32, 0);
        for (int i = 0; i < 32; i += 8)
            b[size_t(i)] = 0x77; // individual mode, red 7 and 7: 119 + 2
        return b;
    }();
    for (TextureFormat format : {kTexFormatETC1RGB, kTexFormatETC2RGB, kTexFormatETC2RGBA1, kTexFormatETC2RGBA8})
    {
        const int w = 5, h = 5;
        const size_t size = size_t(CalculateImageSize(w, h, format));
        ASSERT_LT(size, GetDecompressionSourceSize(format, w, h));
        std::unique_ptr<uint8_t[]> exact(new uint8_t[size]);
        std::copy(blocks.begin(), blocks.begin() + long(size), exact.get());
        std::vector<uint8_t> fromExact(w * h * 4, 0xEE), fromPadded(w * h * 4, 0xEE);
        std::vector<uint8_t> padded(blocks.begin(), blocks.begin() + long(size));
        padded.resize(GetDecompressionSourceSize(format, w, h), 0);
        ASSERT_TRUE(DecompressNativeTextureFormatChecked(format, w, h, exact.get(), size, w, h, fromExact.data()))
            << format;
        ASSERT_TRUE(DecompressNativeTextureFormat(format, w, h, padded.data(), w, h, fromPadded.data()));
        EXPECT_EQ(fromExact, fromPadded) << format;
    }
}
} // namespace decompressiontest
