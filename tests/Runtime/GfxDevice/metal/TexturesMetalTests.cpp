// Metal textures on the stand-in: uploads in every table format checked through getBytes,
// decompression of formats the GPU cannot take, samplers and binding, read-back and grabs.

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Math/Half.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/MetalDeviceRig.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

namespace
{
struct TextureFixture : ::testing::Test
{
    MetalDeviceRig rig;
    std::vector<uint8_t> Pattern(size_t bytes, uint8_t seed = 1)
    {
        std::vector<uint8_t> data(bytes);
        for (size_t i = 0; i < bytes; ++i)
            data[i] = uint8_t(seed + i * 7);
        return data;
    }
    static std::vector<uint8_t> Level(MTLTexture* t, unsigned mip = 0, unsigned slice = 0) { return t->Bytes(mip, slice); }
};

TEST_F(TextureFixture, EveryTableFormatUploadsItsBytesOrItsConversion)
{
    struct Case
    {
        TextureFormat format;
        MTLPixelFormat pixel;
        TextureFormat uploaded;
    } cases[] = {{1, 1, 1},       {2, 42, 13},    {3, 70, 4},     {4, 70, 4},     {5, 70, 4},     {6, 125, 6},
                 {7, 40, 7},      {8, 70, 4},     {9, 20, 9},     {13, 42, 13},   {14, 80, 14},   {15, 25, 15},
                 {16, 65, 16},    {17, 115, 17},  {18, 55, 18},   {19, 105, 19},  {20, 125, 20},  {30, 160, 30},
                 {31, 164, 31},   {32, 162, 32},  {33, 166, 33},  {41, 170, 41},  {42, 172, 42},  {43, 174, 43},
                 {44, 176, 44},   {45, 180, 45},  {46, 182, 46},  {47, 178, 47}};
    TextureID id = 100;
    for (const Case& c : cases)
    {
        const int w = 16, h = 16;
        const std::vector<uint8_t> data = Pattern(size_t(CalculateImageSize(w, h, c.format)), uint8_t(c.format));
        rig.device->UploadTexture2D(++id, kTexDim2D, data.data(), int(data.size()), w, h, c.format, 1, 0, 0, 0);
        MTLTexture* t = TexturesMetal::GetNativeTexture(id);
        ASSERT_NE(t, nullptr) << c.format;
        EXPECT_EQ(t->pixelFormat(), c.pixel) << c.format;
        std::vector<uint8_t> expected = data;
        if (c.uploaded != c.format)
        {
            expected.assign(size_t(CalculateImageSize(w, h, c.uploaded)), 0);
            ImageReference from(w, h, GetRowBytesFromWidthAndFormat(w, c.format), c.format,
                                const_cast<uint8_t*>(data.data()));
            ImageReference to(w, h, GetRowBytesFromWidthAndFormat(w, c.uploaded), c.uploaded, expected.data());
            to.BlitImage(from);
        }
        EXPECT_EQ(Level(t), expected) << "format " << c.format;
    }
}

TEST_F(TextureFixture, SRGBColourSpaceAndEmptyUploads)
{
    const std::vector<uint8_t> data = Pattern(16 * 16 * 4);
    rig.device->UploadTexture2D(7, kTexDim2D, data.data(), int(data.size()), 16, 16, 5, 1, 0, 0, 1);
    ASSERT_NE(TexturesMetal::GetNativeTexture(7), nullptr);
    EXPECT_EQ(TexturesMetal::GetNativeTexture(7)->pixelFormat(), MTLPixelFormatRGBA8Unorm_sRGB);
    rig.device->UploadTexture2D(8, kTexDim2D, data.data(), int(data.size()), 0, 16, 4, 1, 0, 0, 0);
    EXPECT_EQ(TexturesMetal::GetNativeTexture(8), nullptr);
}

TEST_F(TextureFixture, APVRTCCubeDropsTheLevelsBelowSixteenPixels)
{
    int faceBytes = 0;
    for (int m = 0; m < 9; ++m)
        faceBytes += CalculateImageSize(256 >> m, 256 >> m, 33);
    const std::vector<uint8_t> data = Pattern(size_t(faceBytes) * 6);
    rig.device->UploadTextureCube(3, data.data(), int(data.size()), faceBytes, 256, 33, 9, 0, 0);
    MTLTexture* t = TexturesMetal::GetNativeTexture(3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->mipmapLevelCount(), 5u);
    EXPECT_EQ(t->sliceCount(), 6u);
    EXPECT_EQ(t->ReplaceCount(), 30);
    // Row and image bytes 0: each level is the face's data for that level.
    const size_t level1 = size_t(CalculateImageSize(256, 256, 33));
    EXPECT_EQ(Level(t, 1, 2), std::vector<uint8_t>(data.begin() + 2 * faceBytes + level1,
                                                   data.begin() + 2 * faceBytes + level1 + CalculateImageSize(128, 128, 33)));
}

TEST_F(TextureFixture, UnsupportedFormatsAreDecompressedWithAWarning)
{
    struct Case
    {
        TextureFormat format;
        const char* warning;
        bool decoded;
    } cases[] = {{34, "WARNING: ETC texture format is not supported, decompressing texture\n", true},
                 {48, "WARNING: ASTC texture format is not supported, decompressing texture\n", true},
                 {57, "WARNING: ASTC texture format is not supported, decompressing texture\n", true},
                 {10, "WARNING: DXT texture format is not supported, decompressing texture\n", false},
                 {11, "WARNING: DXT texture format is not supported, decompressing texture\n", false},
                 {12, "WARNING: DXT texture format is not supported, decompressing texture\n", false}};
    TextureID id = 10;
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        const int w = 16, h = 16;
        std::vector<uint8_t> data = Pattern(size_t(CalculateImageSize(w, h, c.format)), uint8_t(c.format * 3));
        rig.device->UploadTexture2D(++id, kTexDim2D, data.data(), int(data.size()), w, h, c.format, 1, 0, 0, 0);
        EXPECT_TRUE(console.Contains(c.warning)) << c.format;
        MTLTexture* t = TexturesMetal::GetNativeTexture(id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pixelFormat(), MTLPixelFormatRGBA8Unorm);
        std::vector<uint8_t> expected(size_t(w) * h * 4, 0);
        if (c.decoded)
            ASSERT_TRUE(DecompressNativeTextureFormat(c.format, w, h, data.data(), w, h, expected.data()));
        EXPECT_EQ(Level(t), expected) << c.format;
    }
}

TEST_F(TextureFixture, ALargerSecondUploadIsClippedToTheExistingTexture)
{
    const std::vector<uint8_t> small = Pattern(32 * 32 * 4), large = Pattern(64 * 64 * 4, 9);
    rig.device->UploadTexture2D(4, kTexDim2D, small.data(), int(small.size()), 32, 32, 4, 1, 0, 0, 0);
    MTLTexture* t = TexturesMetal::GetNativeTexture(4);
    rig.device->UploadTexture2D(4, kTexDim2D, large.data(), int(large.size()), 64, 64, 4, 1, 0, 0, 0);
    EXPECT_EQ(TexturesMetal::GetNativeTexture(4), t); // not re-created
    EXPECT_EQ(t->width(), 32u);
    EXPECT_EQ(Level(t)[0], large[0]);
    EXPECT_EQ(Level(t)[32 * 4], large[64 * 4]); // the second row comes from the second source row
    EXPECT_TRUE(MTLLayerViolations().empty());
}

TEST_F(TextureFixture, ASecondUploadOfAnotherPixelSizeIsRefused)
{
    const std::vector<uint8_t> rgba = Pattern(16 * 16 * 4), rgb565 = Pattern(16 * 16 * 2, 3), bgra = Pattern(16 * 16 * 4, 5);
    rig.device->UploadTexture2D(9, kTexDim2D, rgba.data(), int(rgba.size()), 16, 16, 4, 1, 0, 0, 0);
    MTLTexture* t = TexturesMetal::GetNativeTexture(9);
    ConsoleCapture console;
    rig.device->UploadTexture2D(9, kTexDim2D, rgb565.data(), int(rgb565.size()), 16, 16, 7, 1, 0, 0, 0);
    EXPECT_TRUE(console.Contains("nothing uploaded"));
    EXPECT_EQ(Level(t), rgba);
    rig.device->UploadTexture2D(9, kTexDim2D, bgra.data(), int(bgra.size()), 16, 16, 14, 1, 0, 0, 0); // same size
    EXPECT_EQ(Level(t), bgra);
}

TEST_F(TextureFixture, SubImagesHonourTheMipLevelAndAreClipped)
{
    const std::vector<uint8_t> base = Pattern(size_t(CalculateImageMipMapSize(16, 16, 4)));
    rig.device->UploadTexture2D(5, kTexDim2D, base.data(), int(base.size()), 16, 16, 4, 5, 0, 0, 0);
    MTLTexture* t = TexturesMetal::GetNativeTexture(5);
    ASSERT_EQ(t->mipmapLevelCount(), 5u);
    const std::vector<uint8_t> patch(4 * 4 * 4, 0xAB);
    rig.device->UploadTextureSubData2D(5, patch.data(), int(patch.size()), 1, 6, 6, 4, 4, 4, 0);
    EXPECT_EQ(Level(t, 1)[(7 * 8 + 7) * 4], 0xAB); // level 1 is 8 x 8: clipped to 2 x 2
    EXPECT_NE(Level(t, 0)[(7 * 16 + 7) * 4], 0xAB);
    ConsoleCapture console;
    rig.device->UploadTextureSubData2D(5, patch.data(), int(patch.size()), 0, 40, 40, 4, 4, 4, 0);
    EXPECT_TRUE(console.Contains("nothing uploaded"));
    rig.device->UploadTextureSubData2D(5, patch.data(), int(patch.size()), 7, 0, 0, 4, 4, 4, 0); // no level 7
    console.Clear();
    rig.device->UploadTextureSubData2D(5, patch.data(), 16, 0, 0, 0, 4, 4, 1, 0); // Alpha8 into RGBA: refused
    EXPECT_TRUE(console.Contains("does not fit"));
    EXPECT_TRUE(MTLLayerViolations().empty());
}

TEST_F(TextureFixture, BindingAndSamplers)
{
    const std::vector<uint8_t> data = Pattern(16 * 16 * 4);
    rig.device->UploadTexture2D(6, kTexDim2D, data.data(), int(data.size()), 16, 16, 4, 1, 0, 0, 0);
    rig.StartFrame();
    rig.device->BeforeDrawCall();
    TexturesMetal& textures = rig.device->GetTextures();
    const size_t before = MTLCommandLog().size();
    EXPECT_TRUE(textures.SetTexture(kShaderHull, 0, 0, 6));
    EXPECT_FALSE(textures.SetTexture(kShaderFragment, 0, 0, 999));
    EXPECT_EQ(MTLCommandLog().size(), before);
    EXPECT_TRUE(textures.SetTexture(kShaderFragment, 2, 3, 6));
    ASSERT_EQ(MetalDeviceRig::Commands("setFragmentTexture").size(), 1u);
    EXPECT_EQ(MetalDeviceRig::Commands("setFragmentTexture")[0].ints[0], 2);
    EXPECT_EQ(MetalDeviceRig::Commands("setFragmentSamplerState")[0].ints[0], 3);

    TexturesMetal::MetalSampler a;
    a.filter = 2;
    a.wrap = 1;
    a.anisotropy = 32;
    MTLSamplerState* s = textures.GetSampler(a);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->descriptor().label, "Sampler_flt2_wrap1");
    EXPECT_EQ(s->descriptor().maxAnisotropy, 16u);
    EXPECT_EQ(s->descriptor().mipFilter, 2u);
    EXPECT_EQ(s->descriptor().sAddressMode, 0u);
    EXPECT_EQ(textures.GetSampler(a), s);
    TexturesMetal::MetalSampler off0, off1;
    off1.anisotropy = 1;
    EXPECT_NE(textures.GetSampler(off0), textures.GetSampler(off1));
    EXPECT_EQ(textures.GetSampler(off0)->descriptor().maxAnisotropy, 1u);
    EXPECT_EQ(textures.GetSampler(off1)->descriptor().maxAnisotropy, 1u);
    rig.EndFrame();
}

TEST(MetalPixelFormatTest, ReadBackFormats)
{
    struct Case
    {
        MTLPixelFormat pixel;
        TextureFormat format;
    } cases[] = {{70, 4}, {71, 4}, {115, 17}, {125, 20}, {80, 14}, {55, 14}, {0, 14}};
    for (const Case& c : cases)
        EXPECT_EQ(metal::KorvoTextureFormat(c.pixel), c.format) << c.pixel;
    EXPECT_EQ(metal::PixelFormat(RenderTextureFormat(0), true), 81u);
    EXPECT_EQ(metal::PixelFormat(RenderTextureFormat(16), false), 10u);
    EXPECT_EQ(metal::PixelFormat(RenderTextureFormat(30), false), 0u);
    EXPECT_EQ(metal::DepthPixelFormat(kDepthFormat16), MTLPixelFormatDepth32Float);
    EXPECT_EQ(metal::StencilPixelFormat(kDepthFormat24), MTLPixelFormatStencil8);
    EXPECT_EQ(metal::StencilPixelFormat(kDepthFormat16), 0u);
}

// The back buffer (64 x 32, BGRA) with row r holding the value r in every byte.
void FillRows(MTLTexture* t)
{
    std::vector<uint8_t>& bytes = t->Bytes();
    for (unsigned y = 0; y < t->height(); ++y)
        std::fill(bytes.begin() + y * t->width() * 4, bytes.begin() + (y + 1) * t->width() * 4, uint8_t(y));
}

TEST_F(TextureFixture, CaptureScreenshotReturnsTheBottomRowFirst)
{
    rig.StartFrame();
    FillRows(metal::g_BackBufferColorSurface.texture);
    std::vector<uint8_t> rgba(8 * 4 * 4);
    MTLCommandBuffer* before = RetainObject(metal::g_CurrentCommandBuffer);
    EXPECT_TRUE(rig.device->CaptureScreenshot(0, 0, 8, 4, rgba.data()));
    EXPECT_EQ(rgba[0], 31); // bottom row of the surface (y from the bottom)
    EXPECT_EQ(rgba[3 * 32], 28);
    EXPECT_NE(metal::g_CurrentCommandBuffer, before);
    EXPECT_NE(metal::g_CurrentCommandBuffer, nullptr);
    EXPECT_EQ(before->status(), MTLCommandBuffer::kStatusCompleted); // committed and waited for
    ReleaseObject(before);
    rig.EndFrame();
}

TEST_F(TextureFixture, ReadbackImageWritesAtTheDestinationAndReopensWithLoad)
{
    rig.StartFrame();
    rig.device->BeforeDrawCall();
    FillRows(metal::g_BackBufferColorSurface.texture);
    std::vector<uint8_t> pixels(16 * 16 * 4, 0xEE);
    ImageReference image(16, 16, 16 * 4, 14, pixels.data());
    EXPECT_TRUE(rig.device->ReadbackImage(image, 0, 0, 4, 2, 3, 5));
    EXPECT_EQ(pixels[(5 * 16 + 3) * 4], 31);
    EXPECT_EQ(pixels[(6 * 16 + 3) * 4], 30);
    EXPECT_EQ(pixels[(5 * 16 + 2) * 4], 0xEE);
    EXPECT_FALSE(metal::g_KorvoFBOActivated);
    rig.device->BeforeDrawCall();
    ASSERT_NE(metal::g_CurrentEncoder, nullptr);
    EXPECT_EQ(metal::g_CurrentEncoder->pass().colorAttachments[0].loadAction, unsigned(MTLLoadActionLoad));
    EXPECT_EQ(metal::g_CurrentEncoder->pass().depthAttachment.loadAction, unsigned(MTLLoadActionLoad));
    // Rectangles outside the surface or the image are clipped or refused; the layer stays silent.
    ConsoleCapture console;
    EXPECT_TRUE(rig.device->ReadbackImage(image, 60, 30, 16, 16, 0, 0));
    EXPECT_TRUE(rig.device->ReadbackImage(image, 0, 0, 16, 16, 20, 0));
    EXPECT_TRUE(rig.device->ReadbackImage(image, 100, 100, 4, 4, 0, 0));
    EXPECT_TRUE(console.Contains("outside"));
    rig.EndFrame();
}

TEST_F(TextureFixture, GrabCopiesOrConvertsWithEachPathsYConvention)
{
    rig.StartFrame();
    FillRows(metal::g_BackBufferColorSurface.texture);
    RenderSurfaceBase* same = rig.device->CreateRenderColorSurface(50, 8, 8, 1, 1, kTexDim2D, 0, 0); // BGRA
    RenderSurfaceBase* half = rig.device->CreateRenderColorSurface(51, 8, 8, 1, 1, kTexDim2D, 2, 0); // RGBA16F
    rig.device->GrabIntoRenderTexture(RenderSurfaceHandle(same), RenderSurfaceHandle(), 0, 4, 8, 8);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(same)->texture->Bytes()[0], 0) << "no encoder: nothing";

    rig.device->BeforeDrawCall();
    rig.device->GrabIntoRenderTexture(RenderSurfaceHandle(same), RenderSurfaceHandle(), 0, 4, 8, 8);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(same)->texture->Bytes()[0], 4); // y from the top
    ASSERT_EQ(MetalDeviceRig::Commands("copyFromTexture").size(), 1u);

    rig.device->BeforeDrawCall();
    rig.device->GrabIntoRenderTexture(RenderSurfaceHandle(half), RenderSurfaceHandle(), 0, 4, 8, 8);
    // Converted through four half floats; the rows come from the bottom (32 - 4 - 8 = 20 up to 27).
    uint16_t first;
    std::memcpy(&first, static_cast<RenderSurfaceMetal*>(half)->texture->Bytes().data(), 2);
    EXPECT_NEAR(HalfToFloat(first), 20.0f / 255.0f, 1e-3f);
    EXPECT_EQ(MetalDeviceRig::Commands("copyFromTexture").size(), 1u);
    for (RenderSurfaceBase* s : {same, half})
    {
        RenderSurfaceHandle h(s);
        rig.device->DestroyRenderSurface(h);
    }
    rig.EndFrame();
}
} // namespace

namespace
{
TEST_F(TextureFixture, RecordPoolFollowsTheRuntimesInitialiseAndCleanup)
{
    BaseAllocator* gfx = GetMemoryManager().GetAllocator(kMemGfxDevice);
    const std::vector<uint8_t> data = Pattern(8 * 8 * 4);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    ASSERT_FALSE(TexturesMetal::HasRecordPool());
    const int withoutPool = gfx->GetNumberOfAllocations();
    const int texturesWithoutRecords = MTLTexture::LiveCount();

    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    ASSERT_TRUE(TexturesMetal::HasRecordPool());
    rig.device->UploadTexture2D(7, kTexDim2D, data.data(), int(data.size()), 8, 8, 4, 1, 0, 0, 0);
    ASSERT_NE(TexturesMetal::GetNativeTexture(7), nullptr);
    EXPECT_EQ(MTLTexture::LiveCount(), texturesWithoutRecords + 1);

    // A clean-up releases the records still registered, their textures and the pool's memory.
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_FALSE(TexturesMetal::HasRecordPool());
    EXPECT_EQ(TexturesMetal::Find(7), nullptr);
    EXPECT_EQ(MTLTexture::LiveCount(), texturesWithoutRecords);
    EXPECT_EQ(gfx->GetNumberOfAllocations(), withoutPool);
    {
        ConsoleCapture console;
        MTLTexture* loose = rig.NewTexture(MTLPixelFormatRGBA8Unorm, 4, 4);
        TexturesMetal::AddCreatedTexture(8, loose, false);
        EXPECT_TRUE(console.Contains("runtime is not initialised"));
        EXPECT_EQ(TexturesMetal::Find(8), nullptr);
        loose->Release();
    }

    // A second initialise gives a working pool.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    ASSERT_TRUE(TexturesMetal::HasRecordPool());
    rig.device->UploadTexture2D(7, kTexDim2D, data.data(), int(data.size()), 8, 8, 4, 1, 0, 0, 0);
    MTLTexture* again = TexturesMetal::GetNativeTexture(7);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Bytes(0, 0), data);
    rig.device->DeleteTexture(7);
}
} // namespace
