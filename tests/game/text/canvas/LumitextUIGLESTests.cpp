// Rich text on an overlay canvas drawn by the player loop on OpenGL ES over Mesa, against committed
// pictures: the generated DejaVu Sans asset with the kit's distance-field shader, a panel of labels
// in each style, and one label cut to a stencil mask's panel.

#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/DefaultTextFont.h"

#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/ScreenParts.h"
#include "tools/font-asset-generator/FontAssetGenerator.h"
#include "tools/font-asset-generator/FontAssetObjects.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Masking.h"

#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/TestPaths.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

#include <gtest/gtest.h>

namespace GameUITests
{
namespace
{
using namespace Game::Screens;
using Game::Text::LumitextUI;
using ReravUveruv::Vector2;

class RichTextPictureTest : public GameUIPictureTest
{
protected:
    void SetUp() override
    {
        GameUIPictureTest::SetUp();
        if (glesMissing || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(MakeFont());
    }
    void TearDown() override
    {
        if (font)
            ReravUveruv::Object::DestroyImmediate(font);
        font = nullptr;
        style = ScreenStyle();
        GameUIPictureTest::TearDown();
    }

    // The generated asset with its atlas on the device and a material of the baked kit shader.
    void MakeFont()
    {
        font = GameUITests::MakeDefaultTextFont([this](Object* kept) { Keep(kept); });
        ASSERT_TRUE(font != nullptr);
        style.textFont = font;
        style.fontSize = 22;
    }
    Ref<LumitextUI> Label(const Ref<ReravUveruv::GameObject>& parent, const char* text, float y, float height = 30)
    {
        Ref<ReravUveruv::GameObject> go = NewLabel(text, parent, text, style);
        Place(go, Vector2(0.5f, 1), Vector2(0, -y - height / 2), Vector2(340, height));
        return go->GetComponent<LumitextUI>();
    }

    Ref<Game::Text::LumitextFont> font;
    ScreenStyle style;
};
} // namespace

TEST_P(RichTextPictureTest, APanelOfLabelsInEachStyleMatchesTheGolden)
{
    if (glesMissing)
        return;
    Ref<ReravUveruv::GameObject> canvas = NewCanvas("Canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    Label(canvas, "Plain DejaVu Sans text", 10);
    Label(canvas, "<b>Bold</b> and plain", 45);
    Label(canvas, "<i>Italic</i> and plain", 80);
    Label(canvas, "A <color=#FF8000>coloured</color> word", 115);
    Label(canvas, "An <u>underlined</u> word", 150);
    Label(canvas, "A <s>struck through</s> word", 185);
    Ref<LumitextUI> justified =
        Label(canvas, "Justified text shares the room of each line between its letters and spaces.", 220, 84);
    justified->set_enableWordWrapping(true);
    justified->set_alignment(3);
    Ref<LumitextUI> ellipsis =
        Label(canvas, "An ellipsis ends a text that does not fit in its two lines of room at all.", 310, 52);
    ellipsis->set_enableWordWrapping(true);
    ellipsis->set_OverflowMode(1);
    Ref<LumitextUI> autoSized = Label(canvas, "Auto-sized to its rect", 375, 40);
    Place(autoSized->get_gameObject(), Vector2(0.5f, 1), Vector2(0, -395), Vector2(140, 40));
    autoSized->set_enableAutoSizing(true);
    autoSized->set_fontSizeMin(6);
    autoSized->set_fontSizeMax(40);
    RunFrames(2);
    EXPECT_TRUE(ellipsis->m_layout.m_isTextTruncated);
    EXPECT_LT(autoSized->get_fontSize(), 22);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/text/canvas/golden", "rich_text_labels"));
}

TEST_P(RichTextPictureTest, ALabelUnderAStencilMaskShowsOnlyInsideIt)
{
    if (glesMissing)
        return;
    Ref<ReravUveruv::GameObject> canvas = NewCanvas("Canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    Ref<ReravUveruv::GameObject> maskObject = NewPanel("Mask", canvas);
    Place(maskObject, Vector2(0.5f, 0.5f), Vector2(-40, 0), Vector2(200, 60));
    maskObject->AddComponent<ReravUveruv::CanvasRenderer>();
    // The mask's own graphic shows, as a dark panel the text is cut to.
    maskObject->AddComponent<ReravUveruv::UI::Image>()->set_color(ReravUveruv::Color(0.2f, 0.25f, 0.35f, 1));
    maskObject->AddComponent<ReravUveruv::UI::Mask>();
    style.fontSize = 36;
    Ref<LumitextUI> label = Label(maskObject, "Masked label text", 0, 60);
    Place(label->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(40, 0), Vector2(340, 60));
    RunFrames(2);
    EXPECT_EQ(label->m_stencilID, 1);
    EXPECT_TRUE(label->m_maskingMaterial);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/text/canvas/golden", "rich_text_masked"));
}

// The same kind of labels on a camera canvas, drawn by the camera the player loop renders.
TEST_P(RichTextPictureTest, LabelsOnACameraCanvasMatchTheGolden)
{
    if (glesMissing)
        return;
    ResetCameraRenderHooks();
    ResetRenderLoopPaths();
    InstallRenderLoopHooks();
    InstallForwardShaderRenderLoop();
    struct Hooks
    {
        ~Hooks()
        {
            ResetRenderLoopPaths();
            ResetCameraRenderHooks();
        }
    } hooks;
    Ref<ReravUveruv::GameObject> cameraObject = ReravUveruv::GameObject::New(ScriptRuntime::String("UI Camera"));
    Ref<ReravUveruv::Camera> camera = cameraObject->AddComponent<ReravUveruv::Camera>();
    camera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(ReravUveruv::Color(0.1f, 0.1f, 0.15f, 1));
    Ref<ReravUveruv::GameObject> canvas = NewCanvas("Canvas", ReravUveruv::RenderMode::ScreenSpaceCamera);
    static_cast<UI::Canvas*>(canvas->GetComponent<ReravUveruv::Canvas>()->GetCachedPtr())
        ->SetCamera(static_cast<::Camera*>(camera->GetCachedPtr()));
    Label(canvas, "On a camera canvas", 10);
    Label(canvas, "<b>Bold</b>, <i>italic</i> and <u>underlined</u>", 45);
    Label(canvas, "A <color=#40C0FF>coloured</color> <s>struck</s> word", 80);
    RunFrames(2);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/text/canvas/golden", "rich_text_camera_canvas"));
}

INSTANTIATE_TEST_SUITE_P(Levels, RichTextPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name).replace(5, 1, "");
                         });
} // namespace GameUITests
