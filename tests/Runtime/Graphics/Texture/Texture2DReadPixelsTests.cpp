#include "Runtime/Graphics/Texture2DReadPixels.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

namespace tex2dreadtests
{
// Writes the row index of the source into each byte it reads, after logging the call.
class RowStampingDevice : public RecordingGfxDevice
{
public:
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override
    {
        RecordingGfxDevice::ReadbackImage(image, left, bottom, width, height, destX, destY);
        const int bpp = GetBytesFromTextureFormat(image.GetFormat());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width * bpp; ++x)
                image.GetRowPtr(destY + y)[destX * bpp + x] = uint8_t(bottom + y);
        return true;
    }
};

class Texture2DReadPixels : public GfxDeviceTestFixture
{
protected:
    Texture2DReadPixels() { device.BeginFrame(); }
    ~Texture2DReadPixels() override
    {
        if (data)
            data->Release(kMemTexture);
    }
    void Make(int w, int h, TextureFormat format, int images = 1)
    {
        data = KORVO_NEW(SharedTextureData, kMemTexture)(kMemTexture, w, h, format, CalculateImageSize(w, h, format),
                                                         images, 1);
    }
    std::vector<std::string> Reads() const { return device.Log().Filter({"ReadbackImage"}).Lines(); }
    RowStampingDevice device;
    SharedTextureData* data = nullptr;
};

TEST_F(Texture2DReadPixels, ChecksInOrderWithTheirTexts)
{
    Make(8, 8, kTexFormatRGB24, 1);
    struct Case
    {
        int image, sx, sy, w, h, dx, dy;
        const char* message;
    };
    const Case cases[] = {
        {0, 0, 0, 4, 4, -1, 0, "Trying to read pixels out of bounds"},
        {0, 0, 0, 4, 4, 0, -1, "Trying to read pixels out of bounds"},
        {0, 0, 0, 4, 4, 8, 0, "Trying to read pixels out of bounds"},
        {0, 0, 0, 4, 4, 0, 8, "Trying to read pixels out of bounds"},
        {0, 0, 0, -1, 4, 0, 0, "Negative read pixels rectangle width|height"},
        {0, 0, 0, 4, -1, 0, 0, "Negative read pixels rectangle width|height"},
        {1, 0, 0, 4, 4, 0, 0, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
        {-1, 0, 0, 4, 4, 0, 0, "ReadPixels called on undefined image -1 (valid values are 0 - 0"},
    };
    for (const Case& c : cases)
    {
        Messages().clear();
        EXPECT_FALSE(ReadPixelsIntoTexture2D(device, data, c.image, c.sx, c.sy, c.w, c.h, c.dx, c.dy, false, false, 0));
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
    }
    EXPECT_TRUE(Reads().empty());
}

TEST_F(Texture2DReadPixels, FormatsByBackEnd)
{
    Make(4, 4, kTexFormatRGBA32);
    EXPECT_FALSE(ReadPixelsIntoTexture2D(device, data, 0, 0, 0, 4, 4, 0, 0, false, false, 0));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf"}));
    data->Release(kMemTexture);
    Make(4, 4, kTexFormatAlpha8);
    // The recording device reports a GLES 2 renderer unless told otherwise; Alpha8 is allowed there.
    const bool gles = device.GetRenderer() == kGfxRendererGLES2 || device.GetRenderer() == kGfxRendererGLES3 ||
                      device.GetRenderer() == kGfxRendererMetal;
    EXPECT_EQ(ReadPixelsIntoTexture2D(device, data, 0, 0, 0, 4, 4, 0, 0, false, false, 0), gles);
}

TEST_F(Texture2DReadPixels, ClipsSourceAndDestination)
{
    Make(8, 8, kTexFormatARGB32);
    EXPECT_TRUE(ReadPixelsIntoTexture2D(device, data, 0, -2, -3, 6, 6, 0, 0, false, false, 0));
    EXPECT_TRUE(ReadPixelsIntoTexture2D(device, data, 0, 1, 1, 10, 10, 5, 6, false, false, 0));
    EXPECT_EQ(Reads(), (std::vector<std::string>{"ReadbackImage(0, 0, 4, 3, 0, 0)", "ReadbackImage(1, 1, 3, 2, 5, 6)"}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Texture2DReadPixels, OutsideFrameOnBackBufferLogsAndReads)
{
    device.EndFrame();
    Make(4, 4, kTexFormatRGB24);
    EXPECT_TRUE(ReadPixelsIntoTexture2D(device, data, 0, 0, 0, 4, 4, 0, 0, false, false, 0));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ReadPixels was called to read pixels from system frame buffer, "
                                                    "while not inside drawing frame."}));
    EXPECT_EQ(Reads().size(), 1u);
}

TEST_F(Texture2DReadPixels, FlipReversesTheWrittenRowsAndSharedHolderKeepsItsBytes)
{
    Make(2, 4, kTexFormatRGB24);
    data->AddRef();
    SharedTextureData* other = data;
    ASSERT_TRUE(ReadPixelsIntoTexture2D(device, data, 0, 0, 10, 2, 3, 0, 1, true, false, 0));
    ImageReference level;
    ASSERT_TRUE(data->GetImageReference(&level, 0, 0));
    EXPECT_EQ(level.GetRowPtr(0)[0], 0xCD);
    EXPECT_EQ(level.GetRowPtr(1)[0], 12);
    EXPECT_EQ(level.GetRowPtr(2)[0], 11);
    EXPECT_EQ(level.GetRowPtr(3)[0], 10);
    EXPECT_EQ(other->GetData()[6], 0xCD);
    other->Release(kMemTexture);
}
} // namespace tex2dreadtests
