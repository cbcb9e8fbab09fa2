// The tutorial's screen guidance on the UI harness: the mask's four strips around its target (the
// worked geometry, clamping, following a moving target, masking everything, the visibility toggle,
// acquisition with its warnings), the highlight, and the tooltip panel in its two modes.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/tutorial/TutorialGuidance.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/CanvasScaler.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::RectTransform;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using UILibraryTests::RecordingLogHandler;

// A rect whose pivot and anchors are its parent's bottom-left corner, at that offset and size.
Ref<RectTransform> Corner(const Ref<GameObject>& host, Vector2 offset, Vector2 size)
{
    const Ref<RectTransform> rect = ReravUveruv::As<RectTransform>(host->get_transform().Get());
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(0, 0));
    rect->set_pivot(Vector2(0, 0));
    rect->set_anchoredPosition(offset);
    rect->set_sizeDelta(size);
    return rect;
}

int Warnings(const std::string& text)
{
    int count = 0;
    for (const UILibraryTests::LoggedEntry& entry : RecordingLogHandler::Entries())
        count += entry.type == ReravUveruv::LogType::Warning && entry.message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// The mask on a canvas whose scaler's reference is 1024 x 768, on a 2048 x 1536 screen (s = 0.5),
// and targets on an overlay canvas of scale 1, where world points are screen pixels.
class TutorialMaskTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        SetScreenSize(2048, 1536);
        const Ref<ReravUveruv::Canvas> canvas = MakeCanvas("maskCanvas");
        canvas->get_gameObject()->AddComponent<ReravUveruv::UI::CanvasScaler>()->set_referenceResolution(Vector2(1024, 768));
        const Ref<GameObject> host = MakeRect("mask", canvas->get_gameObject());
        host->AddComponent<ReravUveruv::CanvasGroup>();
        mask = host->AddComponent<TutorialMaskPanel>();
        for (Ref<RectTransform>* strip : {&mask->TopMask, &mask->RightMask, &mask->LeftMask, &mask->BottomMask})
        {
            const Ref<GameObject> image = MakeRect("strip", host);
            image->AddComponent<ReravUveruv::UI::Image>()->set_color(ReravUveruv::Color(0.1f, 0.2f, 0.3f, 0.0f));
            *strip = Corner(image, Vector2(), Vector2(7, 7));
        }
        targets = MakeCanvas("targets");
        targets->set_scaleFactor(1);
        RunFrames(1);
        RecordingLogHandler::Entries().clear();
    }
    void TearDown() override
    {
        mask = nullptr;
        targets = nullptr;
        TutorialManager::ResetClassState();
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    // A target with world corners from `from` to `to`, registered under the id.
    Ref<RectTransform> Target(const char* id, Vector2 from, Vector2 to)
    {
        const Ref<GameObject> host = MakeRect(id, targets->get_gameObject());
        const Ref<RectTransform> rect = Corner(host, from, to - from);
        TutorialManager::RegisterTutorialID(String(id), host);
        return rect;
    }
    struct Strip
    {
        Vector2 size, position;
        bool operator==(const Strip& other) const { return size == other.size && position == other.position; }
    };
    static Strip Of(const Ref<RectTransform>& strip)
    {
        const Vector3 at = strip->get_position();
        return {strip->get_sizeDelta(), Vector2(at.x, at.y)};
    }
    static std::string Text(const Strip& strip)
    {
        return "(" + std::to_string(strip.size.x) + ", " + std::to_string(strip.size.y) + ") at (" + std::to_string(strip.position.x) + ", " +
               std::to_string(strip.position.y) + ")";
    }
    void ExpectStrips(const Strip& left, const Strip& top, const Strip& right, const Strip& bottom, const std::string& label)
    {
        EXPECT_EQ(Text(Of(mask->LeftMask)), Text(left)) << label << ": left";
        EXPECT_EQ(Text(Of(mask->TopMask)), Text(top)) << label << ": top";
        EXPECT_EQ(Text(Of(mask->RightMask)), Text(right)) << label << ": right";
        EXPECT_EQ(Text(Of(mask->BottomMask)), Text(bottom)) << label << ": bottom";
    }

    Ref<TutorialMaskPanel> mask;
    Ref<ReravUveruv::Canvas> targets;
};

TEST_F(TutorialMaskTest, TheFourStripsTileTheScreenAroundTheHoleAndClampAtItsEdges)
{
    struct Case
    {
        const char* label;
        Vector2 from, to;
        Strip left, top, right, bottom;
    } const cases[] = {
        {"inside", {200, 100}, {600, 300}, {{100, 150}, {0, 0}}, {{300, 618}, {0, 300}}, {{724, 718}, {600, 100}}, {{924, 50}, {200, 0}}},
        {"partly off the left", {-100, 100}, {300, 300}, {{0, 150}, {0, 0}}, {{150, 618}, {0, 300}}, {{874, 718}, {300, 100}}, {{1024, 50}, {0, 0}}},
        {"over the top right", {1800, 1400}, {2400, 1700}, {{900, 768}, {0, 0}}, {{1024, 0}, {0, 1536}}, {{0, 68}, {2048, 1400}}, {{124, 700}, {1800, 0}}},
    };
    for (const Case& c : cases)
    {
        Target(c.label, c.from, c.to);
        mask->SetTarget(String(c.label));
        ExpectStrips(c.left, c.top, c.right, c.bottom, c.label);
    }
    EXPECT_EQ(Warnings("Tutorial mask"), 0);
}

TEST_F(TutorialMaskTest, TheStripsFollowAMovingTargetInTheFrameItMovesAndAStillOneCostsNoLayout)
{
    const Ref<RectTransform> target = Target("Panel:button", {200, 100}, {600, 300});
    UIMgr::get_Instance()->GotoPanel<TutorialMaskPanel>();
    mask->SetTarget(String("Panel:button"));
    const int32_t acquired = mask->get_MaskUpdates();
    RunFrames(10);
    EXPECT_EQ(mask->get_MaskUpdates(), acquired) << "a still target lays nothing out";
    target->set_anchoredPosition(Vector2(300, 100));
    RunFrames(1);
    EXPECT_EQ(mask->get_MaskUpdates(), acquired + 1);
    EXPECT_EQ(Text(Of(mask->LeftMask)), Text({{150, 150}, {0, 0}})) << "in the frame it moved";
    EXPECT_EQ(Text(Of(mask->RightMask)), Text({{674, 718}, {700, 100}}));
    RunFrames(5);
    EXPECT_EQ(mask->get_MaskUpdates(), acquired + 1);

    mask->Close();
    EXPECT_TRUE(mask->TargetId.IsNull()) << "leaving forgets the target";
    EXPECT_FALSE(mask->TargetRect);
}

TEST_F(TutorialMaskTest, NoTargetMasksEverythingAndTheToggleShowsTheStripsAtHalfAlpha)
{
    Target("Panel:button", {200, 100}, {600, 300});
    mask->SetTarget(String("Panel:button"));
    mask->SetTarget(String());
    EXPECT_TRUE(mask->TargetId.IsNull());
    EXPECT_FALSE(mask->TargetRect);
    EXPECT_EQ(Text(Of(mask->LeftMask)), Text({{1024, 768}, {0, 0}})) << "one strip covers the screen";

    const auto alphas = [&] {
        std::vector<float> out;
        for (const Ref<RectTransform>& strip : {mask->TopMask, mask->RightMask, mask->LeftMask, mask->BottomMask})
            out.push_back(strip->GetComponent<ReravUveruv::UI::Image>()->get_color().a);
        return out;
    };
    EXPECT_TRUE(mask->ToggleVisible());
    EXPECT_EQ(alphas(), (std::vector<float>(4, 0.5f)));
    EXPECT_FALSE(mask->ToggleVisible());
    EXPECT_EQ(alphas(), (std::vector<float>(4, 0.0f)));
    const ReravUveruv::Color kept = mask->LeftMask->GetComponent<ReravUveruv::UI::Image>()->get_color();
    EXPECT_EQ(kept.r, 0.1f) << "the colour stays";
    EXPECT_EQ(kept.b, 0.3f);
    EXPECT_TRUE(mask->LeftMask->GetComponent<ReravUveruv::UI::Image>()->get_raycastTarget()) << "invisible strips still block";
}

TEST_F(TutorialMaskTest, AMissingTargetWarnsOnceThenIsTakenWhenItRegisters)
{
    UIMgr::get_Instance()->GotoPanel<TutorialMaskPanel>();
    mask->SetTarget(String("Panel:later"));
    RunFrames(20);
    EXPECT_EQ(Warnings("Panel:later"), 1) << "one warning, then silent retries";
    EXPECT_FALSE(mask->TargetRect);
    Target("Panel:later", {200, 100}, {600, 300});
    RunFrames(1);
    ASSERT_TRUE(mask->TargetRect);
    EXPECT_EQ(Text(Of(mask->TopMask)), Text({{300, 618}, {0, 300}}));

    // A destroyed target is looked for again under its id.
    ReravUveruv::Object::DestroyImmediate(mask->TargetRect->get_gameObject());
    RunFrames(3);
    EXPECT_FALSE(mask->TargetRect);
    EXPECT_EQ(Warnings("Panel:later"), 2);
}

TEST_F(TutorialMaskTest, SeveralObjectsWarnOnEachAcquisitionAndTheFirstIsTheHole)
{
    Target("Row:a", {200, 100}, {600, 300});
    Target("Row:b", {10, 10}, {20, 20});
    for (int i = 1; i <= 2; ++i)
    {
        mask->SetTarget(String("Row:*"));
        EXPECT_EQ(Warnings("Row:*"), i);
        EXPECT_EQ(Text(Of(mask->LeftMask)), Text({{100, 150}, {0, 0}}));
    }
}

// [SECTION] The highlight

TEST_F(TutorialMaskTest, TheHighlightStartsHiddenShowsAndHidesAndSkipsWhatItLacks)
{
    const Ref<GameObject> host = MakeRect("marker", targets->get_gameObject());
    const Ref<TutorialHighlight> highlight = host->AddComponent<TutorialHighlight>();
    highlight->canvasGroup = host->AddComponent<ReravUveruv::CanvasGroup>();
    RunFrames(1);
    EXPECT_EQ(highlight->canvasGroup->get_alpha(), 0.0f);
    highlight->Show();
    EXPECT_EQ(highlight->canvasGroup->get_alpha(), 1.0f);
    highlight->Hide();
    EXPECT_EQ(highlight->canvasGroup->get_alpha(), 0.0f);
    EXPECT_TRUE(host->get_activeSelf());

    const Ref<TutorialHighlight> bare = MakeRect("bare", targets->get_gameObject())->AddComponent<TutorialHighlight>();
    RunFrames(1);
    bare->Show();
    bare->Hide();
}

// [SECTION] The tooltip

class TutorialTooltipTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        const Ref<GameObject> root = MakeRect("tooltip", MakeCanvas("tooltipCanvas")->get_gameObject());
        root->AddComponent<ReravUveruv::CanvasGroup>();
        panel = root->AddComponent<TutorialTooltipPanel>();
        panel->TooltipGroup = MakeRect("tip", root)->AddComponent<ReravUveruv::CanvasGroup>();
        panel->TooltipBox = RectOf(MakeRect("box", panel->TooltipGroup->get_gameObject()));
        panel->TooltipMessageText = Label("message", panel->TooltipBox->get_gameObject());
        panel->InstructionText = Label("instruction", panel->TooltipBox->get_gameObject());
        panel->DialogGroup = MakeRect("dialog", root)->AddComponent<ReravUveruv::CanvasGroup>();
        panel->DialogMessageText = Label("dialogMessage", panel->DialogGroup->get_gameObject());
        panel->CharacterNameText = Label("name", panel->DialogGroup->get_gameObject());
        panel->DialogOnlyObject = MakeRect("dialogOnly", panel->DialogGroup->get_gameObject());
        panel->ContinueButton = Button("continue", panel->DialogGroup->get_gameObject());
        panel->ScreenButton = Button("screen", root);
        panel->Padding = Vector2(20, 30);
        RunFrames(1);
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        panel = nullptr;
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    Ref<Text::LumitextUI> Label(const char* name, const Ref<GameObject>& parent) { return MakeRect(name, parent)->AddComponent<Text::LumitextUI>(); }
    Ref<ReravUveruv::UI::Button> Button(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> host = MakeRect(name, parent);
        host->AddComponent<ReravUveruv::UI::Image>();
        return host->AddComponent<ReravUveruv::UI::Button>();
    }
    static bool Visible(const Ref<ReravUveruv::CanvasGroup>& group) { return group->get_alpha() == 1.0f && group->get_interactable(); }

    Ref<TutorialTooltipPanel> panel;
};

TEST_F(TutorialTooltipTest, TheTooltipSitsAtItsPositionPushedInwardByThePadding)
{
    struct Case
    {
        Vector2 position, multiplier, anchored;
    } const cases[] = {
        {{0, 1}, {1, -1}, {20, -30}}, {{0.5f, 0.5f}, {0, 0}, {0, 0}}, {{1, 0}, {-1, 1}, {-20, 30}}, {{1.5f, -2}, {-1, 1}, {-20, 30}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TutorialTooltipPanel::Builder::GetPaddingMultiplier(c.position), c.multiplier) << c.position.x << ", " << c.position.y;
        TutorialTooltipPanel::Build().Message(String("Tap here")).Position(c.position).Show();
        EXPECT_EQ(panel->TooltipBox->get_pivot(), c.position);
        EXPECT_EQ(panel->TooltipBox->get_anchorMin(), c.position);
        EXPECT_EQ(panel->TooltipBox->get_anchorMax(), c.position);
        EXPECT_EQ(panel->TooltipBox->get_anchoredPosition(), c.anchored);
    }
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_FALSE(panel->BlockWorld);
    EXPECT_TRUE(Visible(panel->TooltipGroup));
    EXPECT_FALSE(Visible(panel->DialogGroup));
    EXPECT_FALSE(panel->DialogOnlyObject->get_activeSelf());
    EXPECT_EQ(panel->TooltipMessageText->get_text().ToUTF8(), "Tap here");
    EXPECT_FALSE(panel->InstructionText->get_gameObject()->get_activeSelf()) << "no instruction";
    TutorialTooltipPanel::Build().Message(String()).Instruction(String("Then confirm")).Show();
    EXPECT_EQ(panel->TooltipMessageText->get_text().ToUTF8(), "") << "a null message is the empty text";
    EXPECT_TRUE(panel->InstructionText->get_gameObject()->get_activeSelf());
    EXPECT_EQ(panel->InstructionText->get_text().ToUTF8(), "Then confirm");
    panel->Close();
}

TEST_F(TutorialTooltipTest, ADialogueBlocksTheWorldAndItsContinueClosesThenCallsBackOnce)
{
    int continued = 0;
    TutorialTooltipPanel::Build()
        .UseDialog()
        .Message(String("Welcome aboard"))
        .CharacterName(String("Commander"))
        .OnContinue(TutorialTooltipPanel::Action::From([&] {
            ++continued;
            EXPECT_FALSE(panel->get_Entered()) << "closed before the callback";
        }))
        .Show();
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_TRUE(panel->BlockWorld);
    EXPECT_TRUE(Visible(panel->DialogGroup));
    EXPECT_FALSE(Visible(panel->TooltipGroup));
    EXPECT_TRUE(panel->DialogOnlyObject->get_activeSelf());
    EXPECT_EQ(panel->DialogMessageText->get_text().ToUTF8(), "Welcome aboard");
    EXPECT_EQ(panel->CharacterNameText->get_text().ToUTF8(), "Commander");
    Click(panel->ScreenButton->get_gameObject());
    EXPECT_EQ(continued, 1) << "a tap anywhere continues a dialogue";
    EXPECT_FALSE(panel->get_Entered());

    // In tooltip mode the screen button does nothing, and the old callback is kept.
    TutorialTooltipPanel::Build().Message(String("Tap")).Show();
    Click(panel->ScreenButton->get_gameObject());
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(panel->get_Entered());
    panel->OnContinue();
    EXPECT_EQ(continued, 2);
}

TEST_F(TutorialTooltipTest, AnEmptyVoiceOverStopsNothingAndAVoicedDialogueStopsItsChannelOnExit)
{
    UISoundMgr::PlayExclusive(audio->Clip("briefing", 30.0f), UISoundMgr::Voice);
    RunFrames(1);
    const auto voice = [&] { return audio->Playing(UISoundMgr::get_instance()->voiceSource); };
    ASSERT_EQ(voice(), (std::vector<std::string>{"briefing"}));
    TutorialTooltipPanel::Build().UseDialog().Message(String("Hello")).Show();
    panel->OnContinue();
    RunFrames(1);
    EXPECT_EQ(voice(), (std::vector<std::string>{"briefing"})) << "an empty voice-over plays and stops nothing";

    // A dialogue whose voice-over is playing (set after its entry: no bundle is served here).
    TutorialTooltipPanel::Build().UseDialog().Message(String("Hello")).Show();
    panel->set_vo_bundle(String("vo_welcome"));
    panel->OnContinue();
    RunFrames(1);
    EXPECT_TRUE(voice().empty()) << "leaving stops the voice channel";
}
}
}
