// A super-size screenshot on Mesa: the camera of display 0 draws a small scene through the OpenGL
// ES device with the projection the capture shifted for each tile, the tiles are read back from
// the back buffer, interleaved, and the PNG the writer stores is compared with a golden image.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/PlayerLoopServices.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "tests/Runtime/GfxDevice/opengles/ProgramGLESTest.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/TestScreenManager.h"

#include <png.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using glestest::ColoredVertex;

constexpr const char kGoldenDir[] = "tests/Runtime/Misc/golden";
// The scene's colours are flat or interpolated between vertices; Mesa's rasteriser may round a
// step differently from one build to another.
constexpr int kGoldenTolerance = 1;
constexpr int kScreenWidth = 40, kScreenHeight = 24;
const float kClear[3] = {0.1f, 0.1f, 0.15f};

// The scene at z = -4 in front of a camera at the origin: an orange triangle in the lower left
// (flat, so its inside has one colour), a triangle with red, green and blue corners in the upper
// right, and a thin white wedge from the upper left to the right whose edges show the sub-pixel
// tiles. All wound clockwise (front facing).
const ColoredVertex kScene[] = {
    {-3.4f, -2.0f, -4, 255, 128, 0, 255},  {-2.4f, 0.4f, -4, 255, 128, 0, 255},   {-0.6f, -1.9f, -4, 255, 128, 0, 255},
    {0.4f, 0.3f, -4, 255, 0, 0, 255},      {1.8f, 2.0f, -4, 0, 255, 0, 255},      {3.4f, 0.2f, -4, 0, 0, 255, 255},
    {-3.6f, 1.2f, -4, 255, 255, 255, 255}, {3.6f, -0.7f, -4, 255, 255, 255, 255}, {3.6f, -1.0f, -4, 255, 255, 255, 255}};

class SceneServices : public PlayerLoopServices
{
public:
    void RenderCameras(int display) override
    {
        ++renders;
        if (display == 0 && draw)
            for (Camera* camera : GetRenderManager().GetOnscreenCameras())
                draw(*camera);
    }
    std::function<void(Camera&)> draw;
    int renders = 0;
};

// The PNG as stored, top row first, opaque (it has no alpha of its own).
bool ReadStoredPNG(const std::string& path, RGBA8Image& out, int& channels)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    channels = int(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

std::vector<int> ShotPixel(const RGBA8Image& image, int x, int yFromTop)
{
    const uint8_t* p = &image.pixels[(size_t(yFromTop) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

class CaptureScreenshotGLESTest : public glestest::ProgramGLESTest
{
protected:
    void SetUp() override
    {
        ProgramGLESTest::SetUp();
        if (!device)
            return;
        m_Home = korvotest::MakeTempDir("screenshot-gles");
        SetKorvoDirectoryRoots(nullptr, m_Home.c_str());
        screen.SetResolutionImmediate(kScreenWidth, kScreenHeight, true, 0);
        SetScreenManager(&screen);
        SetPlayerLoopServices(&services);
        ClearPlayerLoopCallbacks();
        m_Program = &Make(glestest::ColorProgramText());
        ASSERT_TRUE(m_Program->program->IsSupported());
        services.draw = [this](Camera& camera) { DrawScene(camera); };
        // The frame the shell began: the back buffer is bound.
        device->BeginFrame();
    }
    void TearDown() override
    {
        if (device)
        {
            FinishAllCaptureScreenshot();
            for (Camera* camera : std::vector<Camera*>(GetRenderManager().GetOnscreenCameras()))
                GetRenderManager().RemoveCamera(camera);
            SetPlayerLoopServices(nullptr);
            SetScreenManager(nullptr);
            SetKorvoDirectoryRoots(nullptr, nullptr);
        }
        ProgramGLESTest::TearDown();
    }

    // The camera's render: clear its rectangle of the back buffer and draw the scene with the
    // camera's projection as it stands (shifted by the capture).
    void DrawScene(Camera& camera)
    {
        device->SetViewport(RectInt(0, 0, kScreenWidth, kScreenHeight));
        device->Clear(7, ColorRGBAf(kClear[0], kClear[1], kClear[2], 1), 1, 0);
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(camera.GetProjectionMatrix());
        device->SetViewMatrix(identity);
        device->SetWorldMatrix(identity);
        UseColor(*m_Program, 1, 1, 1, 1);
        DrawTriangles(kScene, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    }

    std::string m_Home;
    TestScreenManager screen;
    SceneServices services;
    glestest::TestProgram* m_Program = nullptr;
};

TEST_F(CaptureScreenshotGLESTest, GoldenSuperSizeTwoOfASmallScene)
{
    // A camera with its defaults (field of view 60, near 0.3) over the whole screen.
    texturetest::StartTextureObjectsOnce([] {});
    Camera& camera = *ProduceObject<Camera>();
    camera.SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    GetRenderManager().AddCamera(&camera);

    QueueScreenshot("scene.png", 2);
    UpdateCaptureScreenshot();
    FinishAllCaptureScreenshot();
    EXPECT_EQ(services.renders, 4);
    EXPECT_TRUE(camera.IsImplicitProjectionMatrix());

    RGBA8Image shot;
    int channels = 0;
    ASSERT_TRUE(ReadStoredPNG(m_Home + "/Documents/scene.png", shot, channels));
    EXPECT_EQ(channels, 3);
    ASSERT_EQ(shot.width, 2 * kScreenWidth);
    ASSERT_EQ(shot.height, 2 * kScreenHeight);

    // The picture stands upright: the flat orange triangle is in the lower left, the clear colour
    // in the top left corner and the bottom right one.
    const std::vector<int> clear = {26, 26, 38, 255};
    EXPECT_TRUE(glestest::Near(ShotPixel(shot, 18, 36), {255, 128, 0, 255}, kGoldenTolerance));
    EXPECT_TRUE(glestest::Near(ShotPixel(shot, 1, 1), clear, kGoldenTolerance));
    EXPECT_TRUE(glestest::Near(ShotPixel(shot, 78, 46), clear, kGoldenTolerance));

    // What it shows (80 x 48): on a dark blue-grey ground, an orange triangle in the lower left,
    // a triangle shading from red (left) through green (top) to blue (right) in the upper right,
    // and a thin white wedge from the upper left down to the right edge, widening as it goes and
    // broken into dots at its left end, where it is thinner than a pixel.
    EXPECT_TRUE(korvotest::MatchesGolden(shot, kGoldenDir, "supersize2_scene", kGoldenTolerance));
    GetRenderManager().RemoveCamera(&camera);
    DestroySingleObject(&camera);
}
} // namespace
