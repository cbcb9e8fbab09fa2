#include "Runtime/Graphics/Texture2DData.h"
#include "Runtime/Graphics/Texture2DPixels.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tex2dpixeltests
{
class Texture2DPixels : public GfxDeviceTestFixture
{
protected:
    ~Texture2DPixels() override
    {
        for (SharedTextureData* d : blocks)
            if (d)
                d->Release(kMemTexture);
    }
    SharedTextureData*& Make(int w, int h, TextureFormat format, int mips)
    {
        const int size = mips > 1 ? CalculateImageMipMapSize(w, h, format) : CalculateImageSize(w, h, format);
        blocks.push_back(KORVO_NEW(SharedTextureData, kMemTexture)(kMemTexture, w, h, format, size, 1, mips));
        return blocks.back();
    }
    std::vector<SharedTextureData*> blocks;
};

TEST_F(Texture2DPixels, GetPixels32OfCompressedLevelsNeedsTheMinimumSize)
{
    SharedTextureData* data = Make(64, 64, kTexFormatPVRTC4RGB, 7);
    std::vector<ColorRGBA32> colors(64);
    EXPECT_TRUE(GetTexture2DPixels32(data, 3, colors.data(), 64, 0));
    EXPECT_TRUE(GetTexture2DPixels32(data, 5, colors.data(), 64, 0));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(GetTexture2DPixels32(data, 5, colors.data(), 63, 0));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"GetPixels32 failed: insufficent pixel buffer size (63), must be at least 8 x 8"}));
}

TEST_F(Texture2DPixels, GetPixels32ConvertsUncompressedLevelAndChecksBuffer)
{
    SharedTextureData* data = Make(4, 2, kTexFormatARGB32, 1);
    for (int i = 0; i < 8; ++i)
    {
        uint8_t* p = data->GetData() + i * 4;
        p[0] = 255; // A
        p[1] = uint8_t(i);
        p[2] = 2;
        p[3] = 3;
    }
    std::vector<ColorRGBA32> colors(8);
    ASSERT_TRUE(GetTexture2DPixels32(data, 0, colors.data(), 8, 0));
    EXPECT_EQ(colors[5], ColorRGBA32(5, 2, 3, 255));
    EXPECT_FALSE(GetTexture2DPixels32(data, 0, colors.data(), 7, 0));
    EXPECT_FALSE(GetTexture2DPixels32(data, 1, colors.data(), 8, 0)); // the block has one level
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "GetPixels32 failed: insufficent pixel buffer size (7), must be at least 4 x 2",
                              "Invalid mip level"}));
    EXPECT_FALSE(GetTexture2DPixels32(nullptr, 0, colors.data(), 8, 0));
}

TEST_F(Texture2DPixels, GetPixels32OfDegenerateImage)
{
    SharedTextureData* data = Make(0, 4, kTexFormatRGBA32, 1);
    ColorRGBA32 c;
    EXPECT_FALSE(GetTexture2DPixels32(data, 0, &c, 1, 0));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"GetPixels32 called on a degenerate image (dimensions 0x4)"}));
}

TEST_F(Texture2DPixels, SetPixels32WithWrongCountChangesNothingAndWritesUnshared)
{
    SharedTextureData*& data = Make(2, 2, kTexFormatRGB24, 1);
    data->AddRef();
    SharedTextureData* other = data;
    std::vector<ColorRGBA32> colors(4, ColorRGBA32(10, 20, 30, 40));
    EXPECT_FALSE(SetTexture2DPixels32(data, 0, colors.data(), 3, 0));
    EXPECT_EQ(data, other);
    ASSERT_TRUE(SetTexture2DPixels32(data, 0, colors.data(), 4, 0));
    ASSERT_NE(data, other);
    EXPECT_EQ(data->GetData()[3], 10);
    EXPECT_EQ(data->GetData()[5], 30);
    EXPECT_EQ(other->GetData()[3], 0xCD);
    other->Release(kMemTexture);
}

TEST_F(Texture2DPixels, RebuildMipMapRefusesCompressedAndFillsTheChain)
{
    SharedTextureData* dxt = Make(8, 8, kTexFormatDXT1, 4);
    EXPECT_FALSE(RebuildTexture2DMipMap(dxt, 0));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Rebuilding mipmaps of compressed textures is not supported"}));

    SharedTextureData*& a8 = Make(4, 4, kTexFormatAlpha8, 3);
    std::memset(a8->GetData(), 200, 16);
    ASSERT_TRUE(RebuildTexture2DMipMap(a8, 0));
    EXPECT_EQ(a8->GetData()[16], 200); // level 1
    EXPECT_EQ(a8->GetData()[20], 200); // level 2
}

TEST_F(Texture2DPixels, CheckHasPixelDataLogsEachTextOnce)
{
    SharedTextureData* degenerate = Make(0, 0, kTexFormatRGBA32, 1);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(CheckTexture2DHasPixelData(degenerate, true, "deg", 1));
        EXPECT_FALSE(CheckTexture2DHasPixelData(nullptr, true, "nodata", 1));
        EXPECT_FALSE(CheckTexture2DHasPixelData(nullptr, false, "locked", 1));
    }
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Texture 'deg' is degenerate (dimensions 0x0)", "Texture 'nodata' has no data",
                                        "Texture 'locked' is not readable, the texture memory can not be accessed "
                                        "from scripts. You can make the texture readable in the Texture Import "
                                        "Settings."}));
    EXPECT_TRUE(CheckTexture2DHasPixelData(Make(1, 1, kTexFormatAlpha8, 1), false, "ok", 1));
}
} // namespace tex2dpixeltests
