// The mask painter's stamps and the immediate-mode lines on OpenGL ES over Mesa, at both levels, in
// a program of their own: each drawn into a render texture under the painter's top-left pixel
// matrix and read back.
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/presentation/effects/EffectTestKit.h"

#include "game/presentation/LineDrawing.h"
#include "game/presentation/SunAndScan.h"

#include "Classes/Korvo/PNGImage.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Export/Graphics/ScriptDrawingServices.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/RenderTexture.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptMapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::RenderTexture;
using ReravUveruv::Texture2D;
using ReravUveruv::Vector2;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const bool s_MapperClass = (UILibraryTests::UIExtraClasses() = [] { EffectTestKit::RegisterEffectClasses(); }, true);

constexpr char kGuiBlit[] = "Hidden/Internal-GUITextureBlit";
constexpr char kGuiClip[] = "Hidden/Internal-GUITextureClip";
constexpr int kWidth = 128, kHeight = 64;

std::string BuiltinShader(const char* file)
{
    return korvotest::ReadFileBytes(korvotest::SourceDir() + "/Runtime/Shaders/BuiltinShaders/" + file);
}

class PresentationPictureTest : public GameUITests::GameUIPictureTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_MapperClass);
        GameUIPictureTest::SetUp();
        if (glesMissing)
            return;
        EffectTestKit::InstallEffectRenderLoop();
        // The player's texture drawing, which the painter's and the lines' Graphics.DrawTexture use.
        ScriptDrawingServices drawing = GetScriptDrawingServices();
        drawing.drawGUITexture = static_cast<void (*)(const Rectf&, Texture*, const Rectf&, int, int, int, int, ColorRGBA32,
                                                      Korvo::Material*)>(&DrawGUITexture);
        SetScriptDrawingServices(drawing);
        mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        blit = EffectTestKit::ListShader(*mapper, made, kGuiBlit, BuiltinShader("Internal-GUITextureBlit.shader"));
        ASSERT_TRUE(blit);
        ASSERT_TRUE(EffectTestKit::BakeAndList(*mapper, made, kGuiClip, BuiltinShader("Internal-GUITextureClip.shader")));
        target = RenderTexture::New(kWidth, kHeight, 0);
        painter = GameObject::New(String("Painter"))->AddComponent<MaskPainter>();
        painter->target = target;
        RunFrames(1); // Start clears the target to black
    }
    void TearDown() override
    {
        painter = nullptr;
        target = nullptr;
        blit = nullptr;
        // Each level has a device of its own: the GUI's materials and the lines' textures start again.
        LineDrawing::lineTexture = nullptr;
        LineDrawing::softLineTexture = nullptr;
        LineDrawing::lineMaterial = nullptr;
        LineDrawing::softLineMaterial = nullptr;
        GUIStyle::ResetDrawingResources();
        ScriptDrawingServices drawing = GetScriptDrawingServices();
        drawing.drawGUITexture = nullptr;
        SetScriptDrawingServices(drawing);
        EffectTestKit::DropEffectRenderLoop(made);
        GameUIPictureTest::TearDown();
    }
    // The target's pixels, top row first.
    RGBA8Image ReadTarget()
    {
        const Ref<Texture2D> copy = Texture2D::New(kWidth, kHeight, ReravUveruv::TextureFormat::ARGB32, false);
        const Ref<RenderTexture> saved = RenderTexture::get_active();
        RenderTexture::set_active(target);
        copy->ReadPixels(ReravUveruv::Rect(0, 0, kWidth, kHeight), 0, 0, false);
        RenderTexture::set_active(saved);
        RGBA8Image image;
        image.width = kWidth;
        image.height = kHeight;
        for (const ReravUveruv::Color32& c : *copy->GetPixels32())
            image.pixels.insert(image.pixels.end(), {c.r, c.g, c.b, c.a});
        image.FlipRows();
        return image;
    }
    ::testing::AssertionResult MatchesTargetGolden(const char* name)
    {
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            if (entry.message.find("DrawLine from") != 0)
                return ::testing::AssertionFailure() << int(entry.type) << ": " << entry.message;
        korvotest::GoldenTolerance tolerance;
        tolerance.outlierShare = 0.001;
        return korvotest::MatchesGolden(ReadTarget(), "tests/game/presentation/golden", name, tolerance);
    }

    ScriptMapper* mapper = nullptr;
    std::vector<int> made;
    Ref<ReravUveruv::Shader> blit;
    Ref<RenderTexture> target;
    Ref<MaskPainter> painter;
};

// A 32 x 32 brush: red in its top-left quarter, green elsewhere, so a stamp shows its orientation.
Ref<Texture2D> QuarterBrush()
{
    const Ref<Texture2D> texture = Texture2D::New(32, 32, ReravUveruv::TextureFormat::RGBA32, false);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            texture->SetPixel(x, y, x < 16 && y >= 16 ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1));
    texture->set_filterMode(ReravUveruv::FilterMode::Point);
    texture->Apply();
    return texture;
}

TEST_P(PresentationPictureTest, MaskStampsAreCentredOnTheirPointsFromTheBottomLeft)
{
    if (glesMissing)
        return;
    const Ref<Brush> brush = ScriptRuntime::New<Brush>();
    brush->texture = QuarterBrush();
    brush->material = ReravUveruv::Material::New(blit);
    painter->BeginPaint();
    painter->Paint(0, 0, brush);                       // a quarter of it in the bottom-left corner
    painter->Paint(64, 32, brush);                     // whole, in the middle
    painter->Paint(112, 48, brush, Vector2(0.5f, 0.5f)); // half size, towards the top right
    painter->EndPaint();
    EXPECT_TRUE(MatchesTargetGolden("mask_painter_stamps"));
}

TEST_P(PresentationPictureTest, LinesAreQuadsOfTheirWidthAndAntialiasedOnesThreeTimesAsWideWithSoftEdges)
{
    if (glesMissing)
        return;
    // As a GUI pass sets it: the clip rect over the whole target, which the soft lines' material reads.
    const Rectf savedClip = GUIStyle::GetGUIClipRect();
    GUIStyle::SetGUIClipRect(Rectf(0, 0, kWidth, kHeight));
    painter->BeginPaint();
    LineDrawing::DrawLine(Vector2(8, 10), Vector2(120, 10), Color(1, 1, 1, 1), 2, false);
    LineDrawing::DrawLine(Vector2(8, 24), Vector2(120, 24), Color(1, 0.8f, 0.2f, 1), 2, true);
    LineDrawing::DrawLine(Vector2(8, 60), Vector2(60, 32), Color(0.3f, 0.6f, 1, 1), 1, true);
    LineDrawing::DrawBezierLine(Vector2(64, 60), Vector2(64, 30), Vector2(124, 40), Vector2(90, 60), Color(1, 0.3f, 0.3f, 1), 1.5f,
                                true, 16);
    LineDrawing::DrawLine(Vector2(100, 20), Vector2(100, 20), Color(1, 1, 1, 1), 4, false); // nothing
    painter->EndPaint();
    GUIStyle::SetGUIClipRect(savedClip);
    EXPECT_TRUE(MatchesTargetGolden("line_drawing"));
}

INSTANTIATE_TEST_SUITE_P(Levels, PresentationPictureTest, ::testing::ValuesIn(glestest::kGLESLevels), &EffectTestKit::LevelName);
}
}
