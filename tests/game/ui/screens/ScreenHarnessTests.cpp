// The game UI harness on a screen of two buttons under one canvas group: taps go through the touch
// table, the input module and the graphic raycaster to the button's click; a non-interactable group
// stops them; the recording device sees the canvas's quads in sorting order.

#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/KitFont.h"

#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/screens/TwoButtonScreen.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/UIBehaviour.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

namespace GameUITests
{
namespace
{
using namespace Game::Screens;
using ReravUveruv::Color;
using ReravUveruv::Vector2;

// Counts the cancel events it receives while selected.
class CancelCounter final : public ReravUveruv::EventSystems::UIBehaviour, public ReravUveruv::EventSystems::ICancelHandler
{
    KORVO_SCRIPT_CLASS(CancelCounter, ReravUveruv::EventSystems::UIBehaviour)
public:
    int cancels = 0;
    void OnCancel(ReravUveruv::EventSystems::BaseEventData*) override { ++cancels; }
};

class ScreenHarnessTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        if (!ScriptRuntime::FindImage("ScreenHarnessTests.dll"))
            ScriptRuntime::RegisterImage("ScreenHarnessTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<CancelCounter>("GameUITests", "CancelCounter").Implements<ReravUveruv::EventSystems::ICancelHandler>();
            });
        screen = BuildTwoButtonScreen(ScreenStyle());
        for (const char* name : {"Left", "Right"})
            screen.Find(name)->GetComponent<ReravUveruv::UI::Button>()->get_onClick()->AddListener(
                ReravUveruv::KorvoAction<>::From([this, name] { clicks.push_back(name); }));
        RunFrames(2); // the input module is elected, the canvas rebuilt
    }
    void TearDown() override
    {
        screen = BuiltScreen();
        GameUITest::TearDown();
    }
    BuiltScreen screen;
    std::vector<std::string> clicks;
};
} // namespace

TEST_F(ScreenHarnessTest, ATapRunsTheButtonsClickAndANonInteractableGroupStopsIt)
{
    Tap(screen.Find("Right"));
    Tap(screen.Find("Left"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right", "Left"}));
    EXPECT_EQ(TextOf(screen.Find("Left")), "Yes");

    // Off both buttons: nothing is hit.
    clicks.clear();
    Tap(screen.root);
    EXPECT_TRUE(clicks.empty());

    screen.Find("Group")->GetComponent<ReravUveruv::CanvasGroup>()->set_interactable(false);
    RunFrames(1);
    Tap(screen.Find("Left"));
    EXPECT_TRUE(clicks.empty()) << "the group's buttons are not interactable";
    Click(screen.Find("Left")); // executed directly, the button still refuses
    EXPECT_TRUE(clicks.empty());

    screen.Find("Group")->GetComponent<ReravUveruv::CanvasGroup>()->set_interactable(true);
    RunFrames(1);
    Click(screen.Find("Right"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right"}));
}

TEST_F(ScreenHarnessTest, TheRecordingDeviceListsTheCanvasBatchesInSortingOrder)
{
    ClearDraws();
    RunFrames(1);
    // One batch: both images share the default material and texture, in hierarchy order.
    EXPECT_EQ(CanvasDraws(), (std::vector<std::string>{"draw ff0000ff 00ff00ff"}));

    screen.Find("Right")->get_transform()->SetAsFirstSibling();
    ClearDraws();
    RunFrames(1);
    EXPECT_EQ(CanvasDraws(), (std::vector<std::string>{"draw 00ff00ff ff0000ff"}));

    // A second overlay sorted below the first draws first.
    Ref<ReravUveruv::GameObject> under = NewCanvas("Under", ReravUveruv::RenderMode::ScreenSpaceOverlay, -1);
    Ref<ReravUveruv::GameObject> backdrop = NewButton("Backdrop", under, "", Color(0, 0, 1, 1), ScreenStyle());
    Place(backdrop, Vector2(0.5f, 0.5f), Vector2(0, 100), Vector2(80, 40));
    ClearDraws();
    RunFrames(1);
    EXPECT_EQ(CanvasDraws(), (std::vector<std::string>{"draw 0000ffff", "draw 00ff00ff ff0000ff"}));
}

TEST_F(ScreenHarnessTest, ARichTextLabelIsReadAndLaidOutByTheFrame)
{
    // A small kit font: capitals only, drawn with the UI material.
    Ref<Game::Text::LumitextFont> font = MakeKitFont(ReravUveruv::UI::Graphic::s_DefaultGraphicMaterial);
    ScreenStyle style;
    style.textFont = font;
    style.fontSize = 20;
    Ref<ReravUveruv::GameObject> title = NewLabel("Title", screen.root, "HELLO", style);
    Place(title, Vector2(0.5f, 1), Vector2(0, -20), Vector2(160, 30));
    ClearDraws();
    RunFrames(1);
    EXPECT_EQ(TextOf(title), "HELLO");
    Ref<Game::Text::LumitextUI> label = title->GetComponent<Game::Text::LumitextUI>();
    EXPECT_EQ(label->m_layout.m_layoutPassCount, 1) << "laid out once, in the frame's pre-render step";
    ASSERT_TRUE(label->get_mesh());
    EXPECT_EQ(label->get_mesh()->get_vertexCount(), 20);
    RunFrames(2);
    EXPECT_EQ(label->m_layout.m_layoutPassCount, 1) << "nothing changed since";
    ReravUveruv::Object::DestroyImmediate(font);
}

TEST_F(ScreenHarnessTest, BackSendsCancelToTheSelectedObjectOverTwoFrames)
{
    Ref<ReravUveruv::GameObject> left = screen.Find("Left");
    Ref<CancelCounter> counter = left->AddComponent<CancelCounter>();
    ReravUveruv::EventSystems::EventSystem::get_current()->SetSelectedGameObject(left);
    const double before = loop->clock.Now();
    Back();
    EXPECT_EQ(counter->cancels, 1);
    EXPECT_DOUBLE_EQ(loop->clock.Now() - before, 2.0 / 60.0) << "two frames of virtual time";
}
} // namespace GameUITests

namespace GameUITests
{
namespace
{
class ScreenPictureTest : public GameUIPictureTest
{
};
} // namespace

// The same screen drawn by the player loop on OpenGL ES: the two buttons with their DejaVu labels.
TEST_P(ScreenPictureTest, TheTwoButtonScreenMatchesTheGolden)
{
    if (glesMissing)
        return;
    ScreenStyle style;
    style.font = LabelFont(16);
    style.fontSize = 16;
    BuildTwoButtonScreen(style);
    RunFrames(2);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/ui/screens/golden", "two_buttons"));
}

INSTANTIATE_TEST_SUITE_P(Levels, ScreenPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
} // namespace GameUITests
