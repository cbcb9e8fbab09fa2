#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sharedtexdatatests
{
TEST(SharedTextureData, AllocatesImagesPlusOneSparePixelFilledWithCD)
{
    SharedTextureData* data = new SharedTextureData(kMemTexture, 4, 4, kTexFormatRGBA32, 64, 1, 1, true, true);
    ASSERT_EQ(data->GetDataSize(), 68u);
    for (size_t i = 0; i < data->GetDataSize(); ++i)
        ASSERT_EQ(data->GetData()[i], 0xCD) << i;
    data->Release();

    SharedTextureData empty(kMemTexture, 4, 4, kTexFormatRGBA32, 64, 1, 1, true, false);
    EXPECT_FALSE(empty.HasData());
    ImageReference image;
    EXPECT_FALSE(empty.GetImageReference(&image, 0, 0));
}

TEST(SharedTextureData, ImageReferenceAddressesLevelAndImageByTheChain)
{
    const int chain = CalculateImageMipMapSize(16, 8, kTexFormatRGBA32);
    SharedTextureData data(kMemTexture, 16, 8, kTexFormatRGBA32, chain, 6, 5, true, true);
    ImageReference image;
    ASSERT_TRUE(data.GetImageReference(&image, 2, 3));
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(image.GetRowBytes(), 8);
    EXPECT_EQ(image.GetImageData(), data.GetData() + CalculateMipMapOffset(16, 8, kTexFormatRGBA32, 3) + 2 * chain);
    ASSERT_TRUE(data.GetImageReference(&image, 5, 4));
    EXPECT_EQ(image.GetWidth(), 1);
    EXPECT_EQ(image.GetHeight(), 1);
    // Images and levels the block lacks.
    EXPECT_FALSE(data.GetImageReference(&image, 6, 0));
    EXPECT_FALSE(data.GetImageReference(&image, -1, 0));
    EXPECT_FALSE(data.GetImageReference(&image, 0, 5));

    const TextureData d = data.GetTextureData();
    ASSERT_TRUE(data.GetImageReference(&image, 2, 3));
    EXPECT_EQ(d.GetImageReference(2, 3).GetImageData(), image.GetImageData());
    TextureData reset = d;
    reset.Reset();
    EXPECT_EQ(reset.data, nullptr);
    EXPECT_EQ(reset.imageSize + reset.width + reset.height + reset.imageCount + reset.format + reset.mipCount, 0);
}

TEST(SharedTextureData, CompressedBlockGivesNoImageReference)
{
    const int size = CalculateImageSize(8, 8, kTexFormatDXT1);
    SharedTextureData data(kMemTexture, 8, 8, kTexFormatDXT1, size, 1, 1, true, true);
    EXPECT_EQ(data.GetDataSize(), size_t(size + GetBytesForOnePixel(kTexFormatDXT1)));
    ImageReference image;
    EXPECT_FALSE(data.GetImageReference(&image, 0, 0));

    // A format images cannot hold (9) gives none either, rather than an image without pixels.
    SharedTextureData unnamed(kMemTexture, 4, 4, 9, 32, 1, 1, true, true);
    EXPECT_FALSE(unnamed.GetImageReference(&image, 0, 0));
}

TEST(SharedTextureData, CopyHoldsTheSameBytesAndHeaderInItsOwnBlock)
{
    SharedTextureData data(kMemTexture, 2, 2, kTexFormatAlpha8, 4, 1, 1, false, true);
    for (size_t i = 0; i < data.GetDataSize(); ++i)
        data.GetData()[i] = uint8_t(i + 1);
    SharedTextureData copy(kMemTexture, data);
    ASSERT_EQ(copy.GetDataSize(), data.GetDataSize());
    EXPECT_NE(copy.GetData(), data.GetData());
    EXPECT_EQ(std::memcmp(copy.GetData(), data.GetData(), data.GetDataSize()), 0);
    EXPECT_EQ(copy.GetWidth(), 2);
    EXPECT_EQ(copy.GetFormat(), kTexFormatAlpha8);
    EXPECT_EQ(copy.GetImageSize(), 4);
    EXPECT_EQ(copy.GetRefCount(), 1);
}
} // namespace sharedtexdatatests
