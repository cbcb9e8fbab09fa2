// The first UI pixels: an overlay canvas of coloured quads (one overlapping another, one with an
// alpha-only texture, one clipped) drawn with the built-in "UI/Default" shader by the OpenGL ES
// device into a 256 x 256 target, against a committed PNG (2 per channel, 0.1 % of the pixels); and
// the same canvas in camera mode, drawn by a camera render through the forward loop, against the same
// PNG.
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/UI/UITestWorld.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/GLESGoldenFixture.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
ColorRGBA32 WhitePixel(int, int) { return ColorRGBA32(255, 255, 255, 255); }
// Alpha rising to the right in four steps.
ColorRGBA32 RampPixel(int x, int) { return ColorRGBA32(255, 255, 255, uint8_t(64 * (x / 2) + 63)); }

class CanvasGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::StartUITestWorldOnce();
        Vistrel::CommonPropertyNames::StaticInitialize();
        Shader::InstallShaderHooks();
        screen.width = 256;
        screen.height = 256;
        SetScreenManager(&screen);
        CreateJobQueue("UI GLES Jobs", "UI GLES Worker", 1);
    }
    void TearDown() override
    {
        DestroyJobQueue();
        SetScreenManager(nullptr);
    }
    void DestroyObjects()
    {
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            uitest::DestroyHierarchy(*it);
        roots.clear();
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroySingleObject(*it);
        objects.clear();
    }
    template <class T>
    T* Keep(T* object)
    {
        objects.push_back(object);
        return object;
    }
    Texture2D* MakeTexture(TextureFormat format, int size, ColorRGBA32 (*pixel)(int x, int y))
    {
        Texture2D* texture = Keep(ProduceObject<Texture2D>());
        texture->InitTexture(size, size, format, 0, 1, 1);
        std::vector<ColorRGBA32> pixels;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                pixels.push_back(pixel(x, y));
        EXPECT_TRUE(texture->SetPixels32(0, pixels.data(), int(pixels.size())));
        texture->SetFilterMode(kTexFilterNearest);
        texture->Apply(false, false);
        return texture;
    }
    void MakeQuad(Transform* parent, float x, float y, float w, float h, Korvo::Material* material, Texture2D* texture,
                  ColorRGBAf color, const Rectf* clip = nullptr)
    {
        UI::CanvasRenderer* renderer = uitest::MakeQuadElement("Quad", parent, x, y, w, h, material, texture, color, objects);
        if (clip != nullptr)
            renderer->EnableRectClipping(*clip);
    }

    // The quads of both pictures in a root canvas of the mode (canvas space from (-128, -128) to
    // (128, 128)), batched; the shader bakes from the built-in source.
    UI::Canvas* MakeQuadCanvas(UI::Canvas::RenderMode mode, Camera* camera)
    {
        const std::string source =
            korvotest::ReadFileBytes(korvotest::SourceDir() + "/Runtime/Shaders/BuiltinShaders/UI-Default.shader");
        EXPECT_FALSE(source.empty());
        Shader* shader = korvotest::MakeBakedShader("UI/Default", source);
        EXPECT_NE(shader, nullptr) << "the shader bakes and is supported";
        if (shader == nullptr)
            return nullptr;
        Keep(shader);
        Korvo::Material* material = Keep(Korvo::Material::CreateMaterial(*shader, 0, false));
        Texture2D* white = MakeTexture(kTexFormatRGBA32, 2, &WhitePixel);
        Texture2D* ramp = MakeTexture(kTexFormatAlpha8, 8, &RampPixel);

        UI::Canvas* canvas = uitest::MakeCanvasObject("Canvas", nullptr, mode, camera);
        Transform* canvasRect = static_cast<Transform*>(canvas->GetGameObject().QueryComponentTransform());
        roots.push_back(canvasRect);
        canvas->UpdateCanvasRectTransform(true);
        MakeQuad(canvasRect, -110, 10, 100, 100, material, white, ColorRGBAf(1, 0, 0, 1));
        MakeQuad(canvasRect, -60, 40, 100, 60, material, white, ColorRGBAf(0, 1, 0, 0.5f));
        MakeQuad(canvasRect, -110, -110, 200, 80, material, ramp, ColorRGBAf(0.2f, 0.4f, 1, 1));
        const Rectf clip(20, -20, 60, 60);
        MakeQuad(canvasRect, 0, -40, 110, 140, material, white, ColorRGBAf(1, 1, 0, 1), &clip);
        canvas->UpdateBatches(false);
        canvas->WaitOnBatchGeneration();
        return canvas;
    }
    static ::testing::AssertionResult MatchesCanvasGolden(glestest::GLESDeviceSession& session, const char* name)
    {
        const RGBA8Image frame = korvotest::ReadFramebuffer(session.Api(), session.BackBufferFBO(), 0, 0, 256, 256);
        korvotest::GoldenTolerance tolerance;
        tolerance.channel = 2;
        tolerance.outlierShare = 0.001;
        ::testing::AssertionResult result = korvotest::MatchesGolden(frame, "tests/Runtime/UI/golden", name, tolerance);
        if (!result)
            result << " " << korvotest::GLESImplementationDescription();
        return result;
    }

    TestScreenManager screen;
    std::vector<Transform*> roots;
    std::vector<Object*> objects;
};

TEST_F(CanvasGLESTest, OverlayCanvasOfQuadsMatchesTheGolden)
{
    KORVO_REQUIRE_GLES();
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
    {
        SCOPED_TRACE(level.name);
        {
            glestest::GLESDeviceSession session(level.api, level.renderer, 128, 128);
            ASSERT_TRUE(session.Valid());
            ASSERT_EQ(session.Width(), 256);
            ASSERT_NE(MakeQuadCanvas(UI::Canvas::kScreenSpaceOverlay, nullptr), nullptr);
            session.device->BeginFrame();
            session.device->SetViewport(RectInt(0, 0, 256, 256));
            session.device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1, 0);
            UI::GetCanvasManager().RenderOverlays(0);
            EXPECT_TRUE(MatchesCanvasGolden(session, "overlay_canvas"));
            DestroyObjects();
        }
        CleanupMeshVertexFormatManager();
        InitializeMeshVertexFormatManager();
    }
}

TEST_F(CanvasGLESTest, CameraCanvasDrawnByACameraRenderMatchesTheGolden)
{
    KORVO_REQUIRE_GLES();
    ResetCameraRenderHooks();
    ResetRenderLoopPaths();
    InstallRenderLoopHooks();
    InstallForwardShaderRenderLoop();
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
    {
        SCOPED_TRACE(level.name);
        {
            glestest::GLESDeviceSession session(level.api, level.renderer, 128, 128);
            ASSERT_TRUE(session.Valid());
            Camera* camera = cameratest::MakeCamera("UI Camera");
            roots.push_back(&cameratest::TransformOf(*camera));
            camera->SetClearFlags(Camera::kSolidColor);
            camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
            UI::Canvas* canvas = MakeQuadCanvas(UI::Canvas::kScreenSpaceCamera, camera);
            ASSERT_NE(canvas, nullptr);
            // As the frame does: the canvas's batches go to its camera, which culls and renders.
            UI::GetCanvasManager().EmitScreenSpaceCamerasGeometry();
            session.device->BeginFrame();
            CullResults results;
            camera->Cull(results);
            SyncFenceCullResults(results);
            ASSERT_TRUE(results.isValid);
            ASSERT_NE(camera->GetIntermediateRenderersPtr(), nullptr);
            ASSERT_GT(camera->GetIntermediateRenderersPtr()->GetRendererCount(), 0);
            ASSERT_EQ(results.nodes.size(), size_t(camera->GetIntermediateRenderersPtr()->GetRendererCount()))
                << "the camera sees every batch the canvas gave it";
            camera->Render(results, g_SharedPassContext, kRenderFlagSetRenderTarget);
            // The camera at the plane distance puts canvas space on the screen as the overlay does.
            EXPECT_TRUE(MatchesCanvasGolden(session, "overlay_canvas"));
            DestroyObjects();
        }
        CleanupMeshVertexFormatManager();
        InitializeMeshVertexFormatManager();
    }
    ResetRenderLoopPaths();
    ResetCameraRenderHooks();
}
} // namespace
