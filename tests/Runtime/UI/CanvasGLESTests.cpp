// The first UI pixels: an overlay canvas of coloured quads (one overlapping another, one with an
// alpha-only texture, one clipped) drawn with the built-in "UI/Default" shader by the OpenGL ES
// device into a 256 x 256 target, against a committed PNG (2 per channel, 0.1 % of the pixels).
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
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

    TestScreenManager screen;
    std::vector<Transform*> roots;
    std::vector<Object*> objects;
};

ColorRGBA32 WhitePixel(int, int) { return ColorRGBA32(255, 255, 255, 255); }
// Alpha rising to the right in four steps.
ColorRGBA32 RampPixel(int x, int) { return ColorRGBA32(255, 255, 255, uint8_t(64 * (x / 2) + 63)); }

TEST_F(CanvasGLESTest, OverlayCanvasOfQuadsMatchesTheGolden)
{
    KORVO_REQUIRE_GLES();
    const std::string source = korvotest::ReadFileBytes(korvotest::SourceDir() + "/Runtime/Shaders/BuiltinShaders/UI-Default.shader");
    ASSERT_FALSE(source.empty());
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
    {
        SCOPED_TRACE(level.name);
        {
            glestest::GLESDeviceSession session(level.api, level.renderer, 128, 128);
            ASSERT_TRUE(session.Valid());
            ASSERT_EQ(session.Width(), 256);
            Shader* shader = Keep(korvotest::MakeBakedShader("UI/Default", source));
            ASSERT_NE(shader, nullptr) << "the shader bakes and is supported";
            Korvo::Material* material = Keep(Korvo::Material::CreateMaterial(*shader, 0, false));
            Texture2D* white = MakeTexture(kTexFormatRGBA32, 2, &WhitePixel);
            Texture2D* ramp = MakeTexture(kTexFormatAlpha8, 8, &RampPixel);

            UI::Canvas* canvas = uitest::MakeCanvasObject("Canvas", nullptr, UI::Canvas::kScreenSpaceOverlay);
            Transform* canvasRect = static_cast<Transform*>(canvas->GetGameObject().QueryComponentTransform());
            roots.push_back(canvasRect);
            canvas->UpdateCanvasRectTransform(true);
            // Canvas space runs from (-128, -128) to (128, 128).
            MakeQuad(canvasRect, -110, 10, 100, 100, material, white, ColorRGBAf(1, 0, 0, 1));
            MakeQuad(canvasRect, -60, 40, 100, 60, material, white, ColorRGBAf(0, 1, 0, 0.5f));
            MakeQuad(canvasRect, -110, -110, 200, 80, material, ramp, ColorRGBAf(0.2f, 0.4f, 1, 1));
            const Rectf clip(20, -20, 60, 60);
            MakeQuad(canvasRect, 0, -40, 110, 140, material, white, ColorRGBAf(1, 1, 0, 1), &clip);

            canvas->UpdateBatches(false);
            canvas->WaitOnBatchGeneration();
            session.device->BeginFrame();
            session.device->SetViewport(RectInt(0, 0, 256, 256));
            session.device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1, 0);
            UI::GetCanvasManager().RenderOverlays(0);
            const RGBA8Image frame = korvotest::ReadFramebuffer(session.Api(), session.BackBufferFBO(), 0, 0, 256, 256);
            korvotest::GoldenTolerance tolerance;
            tolerance.channel = 2;
            tolerance.outlierShare = 0.001;
            EXPECT_TRUE(korvotest::MatchesGolden(frame, "tests/Runtime/UI/golden", "overlay_canvas", tolerance))
                << korvotest::GLESImplementationDescription();
            DestroyObjects();
        }
        CleanupMeshVertexFormatManager();
        InitializeMeshVertexFormatManager();
    }
}
} // namespace
