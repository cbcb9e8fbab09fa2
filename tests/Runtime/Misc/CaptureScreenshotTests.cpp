// Screenshots against the recording device: the queued request, the single and the super-size
// capture (tile interleaving, projection shifts, render hook order, texture and camera state),
// and the PNG the writer thread stores, decoded back with libpng.

#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "tests/Shared/TestScreenManager.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/PlayerLoopServices.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "tests/Runtime/Graphics/Texture/TextureCaptureDevice.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
using texturetest::TextureDeviceTest;

std::vector<std::string>& Trace()
{
    static std::vector<std::string> s_Trace;
    return s_Trace;
}

// The pattern: a distinct colour per read and position, alpha 0x7F (the PNG must drop it).
uint32_t Pattern(int read, int x, int y)
{
    return uint32_t(x & 0xFF) | (uint32_t(y & 0xFF) << 8) | (uint32_t((read * 37) & 0xFF) << 16) | 0x7F000000u;
}

struct DecodedPNG
{
    bool ok = false;
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> rgb;
};

DecodedPNG DecodePNG(const std::string& path)
{
    DecodedPNG out;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    out.channels = PNG_IMAGE_SAMPLE_CHANNELS(image.format);
    out.width = int(image.width);
    out.height = int(image.height);
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // A negative stride stores the PNG's rows from the last up: the picture's row 0 is its bottom.
    out.ok = png_image_finish_read(&image, nullptr, out.rgb.data(), -png_int_32(PNG_IMAGE_ROW_STRIDE(image)),
                                   nullptr) != 0;
    return out;
}

class TraceServices : public PlayerLoopServices
{
public:
    void RenderCameras(int display) override
    {
        Trace().push_back("cameras " + std::to_string(display));
        if (onRender)
            onRender();
    }
    std::function<void()> onRender;
};

class CaptureScreenshotTest : public TextureDeviceTest
{
protected:
    CaptureScreenshotTest()
    {
        m_Home = korvotest::MakeTempDir("screenshot");
        SetKorvoDirectoryRoots(nullptr, m_Home.c_str());
        m_Folder = m_Home + "/Documents";
        screen.SetResolutionImmediate(4, 3, true, 0);
        SetScreenManager(&screen);
        SetPlayerLoopServices(&services);
        ClearPlayerLoopCallbacks();
        Trace().clear();
        device.SetCapturePattern(&Pattern);
    }
    ~CaptureScreenshotTest() override
    {
        FinishAllCaptureScreenshot();
        for (Camera* camera : std::vector<Camera*>(GetRenderManager().GetOnscreenCameras()))
            GetRenderManager().RemoveCamera(camera);
        ClearPlayerLoopCallbacks();
        SetPlayerLoopServices(nullptr);
        SetScreenManager(nullptr);
        SetKorvoDirectoryRoots(nullptr, nullptr);
    }
    std::vector<const GfxCall*> Captures() const
    {
        std::vector<const GfxCall*> calls;
        for (const GfxCall& c : device.Log().Calls())
            if (c.op == "CaptureScreenshot")
                calls.push_back(&c);
        return calls;
    }
    std::string m_Home, m_Folder;
    TestScreenManager screen;
    TraceServices services;
};

TEST_F(CaptureScreenshotTest, QueueingJoinsTheFolderClampsTheMultiplierAndKeepsTheLastRequest)
{
    const struct
    {
        int given, kept;
    } clamps[] = {{0, 0}, {1, 1}, {2, 2}, {16, 16}, {20, 16}, {-3, 0}};
    for (const auto& c : clamps)
    {
        QueueScreenshot("a.png", c.given);
        EXPECT_EQ(GetQueuedScreenshotSuperSize(), c.kept) << c.given;
    }
    EXPECT_TRUE(IsScreenshotQueued());
    EXPECT_EQ(GetQueuedScreenshotPath(), m_Folder + "/a.png");

    QueueScreenshot("first.png", 1);
    QueueScreenshot("shots/second.png", 1);
    ASSERT_EQ(0, system(("mkdir -p '" + m_Folder + "/shots'").c_str()));
    UpdateCaptureScreenshot();
    EXPECT_FALSE(IsScreenshotQueued());
    FinishAllCaptureScreenshot();
    EXPECT_FALSE(IsFileCreated((m_Folder + "/first.png").c_str()));
    EXPECT_TRUE(IsFileCreated((m_Folder + "/shots/second.png").c_str()));
    EXPECT_EQ(Captures().size(), 1u);
}

TEST_F(CaptureScreenshotTest, NamesLeavingTheFolderAreRefusedAndNothingIsQueued)
{
    for (const char* name : {"/tmp/x.png", "../x.png", "a/../../x.png", "a\\..\\x.png", "..", ""})
    {
        ConsoleCapture console;
        QueueScreenshot(name, 0);
        EXPECT_FALSE(IsScreenshotQueued()) << name;
        EXPECT_TRUE(console.Contains("is refused")) << name;
    }
    // Names that merely contain dots stay inside.
    QueueScreenshot("a..b/..c.png", 0);
    EXPECT_EQ(GetQueuedScreenshotPath(), m_Folder + "/a..b/..c.png");
}

TEST_F(CaptureScreenshotTest, SingleCaptureReadsTheScreenOnceAndStoresRGBWithoutAlpha)
{
    for (int multiplier : {0, 1})
    {
        device.Log().Clear();
        QueueScreenshot("single.png", multiplier);
        UpdateCaptureScreenshot();
        FinishAllCaptureScreenshot();
        const std::vector<const GfxCall*> reads = Captures();
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0]->args, "0, 0, 4, 3");
        EXPECT_TRUE(Trace().empty()); // no render

        const DecodedPNG png = DecodePNG(m_Folder + "/single.png");
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.channels, 3);
        ASSERT_EQ(png.width, 4);
        ASSERT_EQ(png.height, 3);
        const int read = device.CaptureCount() - 1;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const uint32_t p = Pattern(read, x, y);
                const uint8_t* got = &png.rgb[(size_t(y) * 4 + x) * 3];
                EXPECT_EQ(got[0], p & 0xFF);
                EXPECT_EQ(got[1], (p >> 8) & 0xFF);
                EXPECT_EQ(got[2], (p >> 16) & 0xFF);
            }
    }
}

TEST_F(CaptureScreenshotTest, FailedReadOrMissingDeviceLogsAndWritesNothing)
{
    {
        ConsoleCapture console;
        device.SetCaptureFails(true);
        QueueScreenshot("fail.png", 0);
        UpdateCaptureScreenshot();
        FinishAllCaptureScreenshot();
        EXPECT_TRUE(console.Contains("Failed to capture screen shot"));
        EXPECT_FALSE(IsScreenshotQueued());
        EXPECT_FALSE(IsFileCreated((m_Folder + "/fail.png").c_str()));
    }
    {
        // A picture that cannot be had: its size overflows (64-bit sizes, no allocation).
        ConsoleCapture console;
        device.SetCaptureFails(false);
        device.Log().Clear();
        screen.SetResolutionImmediate(1 << 20, 1 << 20, true, 0);
        QueueScreenshot("huge.png", 16);
        UpdateCaptureScreenshot();
        EXPECT_TRUE(console.Contains("Failed to capture screen shot"));
        EXPECT_TRUE(Captures().empty());
    }
}

TEST_F(CaptureScreenshotTest, WriteFailureIsLoggedFromTheWriter)
{
    ConsoleCapture console;
    QueueScreenshot("no-such-folder/x.png", 0);
    UpdateCaptureScreenshot();
    FinishAllCaptureScreenshot();
    EXPECT_TRUE(console.Contains("Failed to store screen shot"));
}

// Counters the hooks bump, in call order.
void Slot15() { Trace().push_back("15"); }
void Slot16() { Trace().push_back("16"); }
void Slot12() { Trace().push_back("12"); }
RecordingGfxDevice* s_Device = nullptr;
void Slot42(int display)
{
    Trace().push_back("42 " + std::to_string(display) + (s_Device->GetSRGBWrite() ? " srgb" : " linear"));
}
void Slot13(int display) { Trace().push_back("13 " + std::to_string(display)); }

TEST_F(CaptureScreenshotTest, SuperSizeInterleavesTilesShiftsProjectionsAndRestoresState)
{
    s_Device = &device;
    gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera = &Slot15;
    gPlayerLoopCallbacks.WillRenderCanvases = &Slot16;
    gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry = &Slot12;
    gPlayerLoopCallbacks.IMGUIRenderOverlays = &Slot42;
    gPlayerLoopCallbacks.CanvasManagerRenderOverlays = &Slot13;
    device.SetSRGBWrite(true);

    // Each camera covers (0.4, 0.6, 2, 1.8) of the 4 x 3 screen.
    Camera& perspective = *ProduceObject<Camera>();
    Camera& orthographic = *ProduceObject<Camera>();
    Camera* destroyed = ProduceObject<Camera>();
    for (Camera* c : {&perspective, &orthographic, destroyed})
    {
        objects.push_back(c);
        c->SetNormalizedViewportRect(Rectf(0.1f, 0.2f, 0.5f, 0.6f));
        GetRenderManager().AddCamera(c);
    }
    orthographic.SetOrthographic(true);

    Texture2D* mipmapped = Make<Texture2D>("mips");
    ASSERT_TRUE(mipmapped->InitTexture(8, 8, kTexFormatRGBA32, kTexInitMipmaps));
    mipmapped->GetSettings().m_MipBias = 0.5f;
    Texture2D* flat = Make<Texture2D>("flat");
    ASSERT_TRUE(flat->InitTexture(8, 8, kTexFormatRGBA32, 0));
    flat->GetSettings().m_MipBias = 0.25f;
    Texture2D* goneMidway = Make<Texture2D>("gone");
    ASSERT_TRUE(goneMidway->InitTexture(8, 8, kTexFormatRGBA32, kTexInitMipmaps));
    TextureSettings::SetAnisoLimits(1, 9);

    // Per render: the projections the cameras had, the biases and the aniso limits.
    struct Seen
    {
        float p02, p12, p03, p13, orthoP03, orthoP13, mipBias, flatBias;
        int minAniso, maxAniso;
    };
    std::vector<Seen> seen;
    services.onRender = [&] {
        Seen s;
        s.p02 = perspective.GetProjectionMatrix().Get(0, 2);
        s.p12 = perspective.GetProjectionMatrix().Get(1, 2);
        s.p03 = perspective.GetProjectionMatrix().Get(0, 3);
        s.p13 = perspective.GetProjectionMatrix().Get(1, 3);
        s.orthoP03 = orthographic.GetProjectionMatrix().Get(0, 3);
        s.orthoP13 = orthographic.GetProjectionMatrix().Get(1, 3);
        s.mipBias = mipmapped->GetSettings().m_MipBias;
        s.flatBias = flat->GetSettings().m_MipBias;
        TextureSettings::GetAnisoLimits(s.minAniso, s.maxAniso);
        seen.push_back(s);
        if (seen.size() == 1)
        {
            GetRenderManager().RemoveCamera(destroyed);
            DestroySingleObject(goneMidway);
            objects.erase(std::find(objects.begin(), objects.end(), goneMidway));
        }
        EXPECT_FALSE(perspective.IsImplicitProjectionMatrix());
    };

    QueueScreenshot("super.png", 2);
    UpdateCaptureScreenshot();
    FinishAllCaptureScreenshot();

    // Hooks per tile in their order, overlay with sRGB writes off.
    std::vector<std::string> expected;
    for (int tile = 0; tile < 4; ++tile)
        for (const char* step : {"15", "16", "12", "cameras 0", "42 0 linear", "13 0"})
            expected.push_back(step);
    EXPECT_EQ(Trace(), expected);

    // Shifts: dx = (tx/2 - 0.5) / (2/2), dy = (ty/2 - 0.5) / (1.8/2), tiles row by row, on the
    // cameras' own centred projections.
    ASSERT_EQ(seen.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        const int tx = i % 2, ty = i / 2;
        const float dx = (float(tx) / 2.0f - 0.5f) / 1.0f;
        const float dy = (float(ty) / 2.0f - 0.5f) / 0.9f;
        EXPECT_NEAR(seen[i].p02, dx, 1e-5f) << i;
        EXPECT_NEAR(seen[i].p12, dy, 1e-5f) << i;
        EXPECT_FLOAT_EQ(seen[i].p03, 0.0f) << i;
        EXPECT_FLOAT_EQ(seen[i].p13, 0.0f) << i;
        EXPECT_NEAR(seen[i].orthoP03, -dx, 1e-5f) << i;
        EXPECT_NEAR(seen[i].orthoP13, -dy, 1e-5f) << i;
        EXPECT_FLOAT_EQ(seen[i].mipBias, 0.5f - 2.0f) << i; // -1 - log2(2)
        EXPECT_FLOAT_EQ(seen[i].flatBias, 0.25f) << i;
        EXPECT_EQ(seen[i].minAniso, 16);
        EXPECT_EQ(seen[i].maxAniso, 16);
    }

    // Restored state.
    for (Camera* c : {&perspective, &orthographic})
    {
        EXPECT_TRUE(c->IsImplicitProjectionMatrix());
        EXPECT_FLOAT_EQ(c->GetProjectionMatrix().Get(0, 2), 0.0f);
        EXPECT_EQ(c->GetNormalizedViewportRect().x, 0.1f);
        EXPECT_EQ(c->GetNormalizedViewportRect().height, 0.6f);
    }
    EXPECT_FLOAT_EQ(mipmapped->GetSettings().m_MipBias, 0.5f);
    EXPECT_FLOAT_EQ(flat->GetSettings().m_MipBias, 0.25f);
    int minAniso = 0, maxAniso = 0;
    TextureSettings::GetAnisoLimits(minAniso, maxAniso);
    EXPECT_EQ(minAniso, 1);
    EXPECT_EQ(maxAniso, 9);
    EXPECT_TRUE(device.GetSRGBWrite());

    // 8 x 6: pixel (c, r) of tile (tx, ty) at (c*2 + tx, r*2 + ty); reads are numbered per tile.
    const DecodedPNG png = DecodePNG(m_Folder + "/super.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.channels, 3);
    ASSERT_EQ(png.width, 8);
    ASSERT_EQ(png.height, 6);
    const int firstRead = device.CaptureCount() - 4;
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                {
                    const uint32_t p = Pattern(firstRead + ty * 2 + tx, c, r);
                    const uint8_t* got = &png.rgb[(size_t(r * 2 + ty) * 8 + (c * 2 + tx)) * 3];
                    ASSERT_EQ(got[0], p & 0xFF);
                    ASSERT_EQ(got[1], (p >> 8) & 0xFF);
                    ASSERT_EQ(got[2], (p >> 16) & 0xFF);
                }
    // Pixel (0, 0) of tile (1, 0) lands at column 1, row 0.
    EXPECT_EQ(png.rgb[3 + 2], (Pattern(firstRead + 1, 0, 0) >> 16) & 0xFF);
}

TEST(ImageConversion, PNGRoundTripsRGBAndRGBAAndRefusesCompressedFormats)
{
    const std::string folder = korvotest::MakeTempDir("png");
    for (TextureFormat format : {kTexFormatRGB24, kTexFormatRGBA32})
    {
        Image image(5, 2, format);
        const int bpp = format == kTexFormatRGB24 ? 3 : 4;
        for (int i = 0; i < 5 * 2 * bpp; ++i)
            image.GetImageData()[i] = uint8_t(i * 7);
        const std::string path = folder + "/f" + std::to_string(format) + ".png";
        ASSERT_TRUE(ConvertImageToPNGFile(image, path.c_str()));
        png_image decoded = {};
        decoded.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&decoded, path.c_str()));
        EXPECT_EQ(PNG_IMAGE_SAMPLE_CHANNELS(decoded.format), unsigned(bpp));
        decoded.format = bpp == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(decoded));
        ASSERT_TRUE(png_image_finish_read(&decoded, nullptr, pixels.data(), 0, nullptr));
        // The PNG's first row is the image's last stored row (the top of the picture).
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + row * 5 * bpp, pixels.begin() + (row + 1) * 5 * bpp),
                      std::vector<uint8_t>(image.GetImageData() + (1 - row) * 5 * bpp,
                                           image.GetImageData() + (2 - row) * 5 * bpp))
                << row;
    }
    // Other formats are converted first; compressed ones are refused.
    Image alpha(2, 2, kTexFormatAlpha8);
    dynamic_array<uint8_t> bytes;
    EXPECT_TRUE(ConvertImageToPNGBuffer(alpha, bytes));
    uint8_t block[8] = {};
    EXPECT_FALSE(ConvertImageToPNGBuffer(ImageReference(4, 4, 8, kTexFormatDXT1, block), bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ConvertImageToPNGFile(Image(2, 2, kTexFormatRGB24), (folder + "/missing/x.png").c_str()));
}
} // namespace
