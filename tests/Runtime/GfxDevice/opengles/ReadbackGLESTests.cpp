#include "PixelGLESTest.h"

using namespace glestest;

namespace
{
std::vector<const GLCall*> CallsNamed(const GLCallRecorder& gl, const char* name)
{
    std::vector<const GLCall*> out;
    for (const GLCall& c : gl.Calls())
        if (std::strcmp(c.name, name) == 0)
            out.push_back(&c);
    return out;
}
}

// [SECTION] Read-back into images
TEST_F(PixelGLESTest, AFullWidthRGBA32ReadGoesStraightIntoTheImage)
{
    CapsRestore restore;
    GetGraphicsCaps().gles.readFormatQueryUsable = false;
    RenderSurfaceGLES* target = Color(128, 16);
    Activate(target, nullptr, ColorRGBAf(0.2f, 0.4f, 0.6f, 0.8f));
    Image image(128, 16, kTexFormatRGBA32);
    GLCallRecorder gl(Api());
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 128, 16, 0, 0));
    const auto reads = CallsNamed(gl, "glReadPixels");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0]->args[6], (long long)(intptr_t)image.GetImageData());
    const uint8_t* p = image.GetRowPtr(15) + 127 * 4;
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{51, 102, 153, 204}));
}

TEST_F(PixelGLESTest, ANarrowerRectangleGoesThroughTheConversionBuffer)
{
    RenderSurfaceGLES* target = Color(128, 8);
    Activate(target, nullptr, ColorRGBAf(1, 0, 0, 1));
    Image image(128, 8, kTexFormatRGBA32);
    image.ClearImage(ColorRGBA32(9, 9, 9, 9));
    GLCallRecorder gl(Api());
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 100, 8, 0, 0));
    const auto reads = CallsNamed(gl, "glReadPixels");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_NE(reads[0]->args[6], (long long)(intptr_t)image.GetImageData());
    const uint8_t* in = image.GetRowPtr(7) + 99 * 4;
    const uint8_t* out = image.GetRowPtr(7) + 100 * 4;
    EXPECT_EQ(std::vector<int>(in, in + 4), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{9, 9, 9, 9}));
}

TEST_F(PixelGLESTest, ARGB32AlwaysConvertsToAlphaRedGreenBlue)
{
    RenderSurfaceGLES* target = Color(8, 8);
    Activate(target, nullptr, ColorRGBAf(1, 0.6f, 0.2f, 0.4f));
    Image image(8, 8, kTexFormatARGB32);
    GLCallRecorder gl(Api());
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 8, 8, 0, 0));
    ASSERT_EQ(CallsNamed(gl, "glReadPixels").size(), 1u);
    EXPECT_NE(CallsNamed(gl, "glReadPixels")[0]->args[6], (long long)(intptr_t)image.GetImageData());
    const uint8_t* p = image.GetRowPtr(3) + 3 * 4;
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{102, 255, 153, 51}));
}

TEST_F(PixelGLESTest, EachReadableFormatWritesItsBytesPerPixelAtTheDestination)
{
    RenderSurfaceGLES* target = Color(4, 4);
    Activate(target, nullptr, ColorRGBAf(0.5f, 0.25f, 0.75f, 1));
    struct Case
    {
        TextureFormat format;
        int bytes;
    } cases[] = {{kTexFormatAlpha8, 1},   {kTexFormatRGB24, 3},     {kTexFormatRGBA32, 4},    {kTexFormatARGB32, 4},
                 {kTexFormatARGBFloat, 16}, {kTexFormatRGB565, 2}, {kTexFormatRGBAHalf, 8}, {kTexFormatRGBAFloat, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        Image image(3, 1, c.format);
        std::memset(image.GetImageData(), 0xCD, (size_t)image.GetRowBytes());
        ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 1, 1, 1, 0));
        const uint8_t* row = image.GetRowPtr(0);
        for (int i = 0; i < c.bytes; ++i)
            EXPECT_EQ(row[i], 0xCD) << i;
        for (int i = 2 * c.bytes; i < 3 * c.bytes; ++i)
            EXPECT_EQ(row[i], 0xCD) << i;
        EXPECT_TRUE(std::any_of(row + c.bytes, row + 2 * c.bytes, [](uint8_t b) { return b != 0xCD; }));
        EXPECT_EQ(Error(), (GLenum)GL_NO_ERROR);
    }
}

TEST_F(PixelGLESTest, AnUnreadableFormatOrAnOutsideRectangleIsRefusedAndTheImageKept)
{
    RenderSurfaceGLES* target = Color(8, 8);
    Activate(target, nullptr, ColorRGBAf(1, 1, 1, 1));
    Image half(4, 4, kTexFormatRHalf);
    std::memset(half.GetImageData(), 0x11, (size_t)half.GetRowBytes() * 4);
    GLCallRecorder gl(Api());
    EXPECT_FALSE(device->ReadbackImage(half, 0, 0, 4, 4, 0, 0));
    EXPECT_TRUE(CallsNamed(gl, "glReadPixels").empty());
    for (int i = 0; i < half.GetRowBytes() * 4; ++i)
        ASSERT_EQ(half.GetImageData()[i], 0x11);

    Image image(4, 4, kTexFormatRGBA32);
    image.ClearImage(ColorRGBA32(1, 2, 3, 4));
    ConsoleCapture console;
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 4, 4, 4, 0));
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 4, 4, -1, 0));
    EXPECT_FALSE(device->ReadbackImage(image, 8, 0, 4, 4, 0, 0));
    EXPECT_EQ(image.GetRowPtr(0)[0], 1);
    // A rectangle overhanging the image and the target is clipped to both.
    EXPECT_TRUE(device->ReadbackImage(image, 6, 6, 100, 100, 1, 1));
    EXPECT_EQ(std::vector<int>(image.GetRowPtr(1) + 4, image.GetRowPtr(1) + 12),
              (std::vector<int>{255, 255, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(image.GetRowPtr(1)[12], 1); // column 3 lies past the target's edge
    EXPECT_EQ(image.GetRowPtr(0)[4], 1);
}

TEST_F(PixelGLESTest, CaptureScreenshotReadsRGBABytesOfTheRegion)
{
    RenderSurfaceGLES* target = Color(16, 16);
    Activate(target, nullptr, ColorRGBAf(0, 0, 1, 1));
    std::vector<uint8_t> rgba(4 * 3 * 4 + 4, 0);
    GLCallRecorder gl(Api());
    EXPECT_TRUE(device->CaptureScreenshot(2, 3, 4, 3, rgba.data()));
    ASSERT_EQ(CallsNamed(gl, "glReadPixels").size(), 1u);
    EXPECT_EQ(CallsNamed(gl, "glReadPixels")[0]->args,
              (std::vector<long long>{2, 3, 4, 3, GL_RGBA, GL_UNSIGNED_BYTE, (long long)(intptr_t)rgba.data()}));
    EXPECT_EQ(std::vector<int>(rgba.begin() + 44, rgba.begin() + 48), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(rgba[48], 0);
}
