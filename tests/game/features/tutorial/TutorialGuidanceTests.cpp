// The tutorial's screen guidance on the UI harness: the mask's four strips around its target (the
// worked geometry, clamping, following a moving target, masking everything, the visibility toggle,
// acquisition with its warnings), the highlight, and the tooltip panel in its two modes.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/PurchaseResultsPanel.h"
#include "game/features/store/StorePanels.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialElementCommands.h"
#include "game/features/tutorial/TutorialFlowCommands.h"
#include "game/features/tutorial/TutorialStoreCommands.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/features/tutorial/TutorialTooltipCommands.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/hud/SidePanels.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/widgets/DragAndDrop.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/CanvasScaler.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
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

// The guidance panels as the UI scene holds them: the mask on a canvas whose scaler has the
// reference resolution, its four strips images of a dark colour at alpha 0; the tooltip panel with
// both layouts; targets on an overlay canvas of scale 1, where world points are screen pixels.
class GuidanceTest : public GameUITests::GameUITest
{
protected:
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the UI lock is released after every path";
        mask = nullptr;
        tooltip = nullptr;
        targets = nullptr;
        TutorialManager::ResetClassState();
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    void BuildMask(Vector2 reference)
    {
        const Ref<ReravUveruv::Canvas> canvas = MakeCanvas("maskCanvas");
        canvas->get_gameObject()->AddComponent<ReravUveruv::UI::CanvasScaler>()->set_referenceResolution(reference);
        const Ref<GameObject> host = MakeRect("mask", canvas->get_gameObject());
        host->AddComponent<ReravUveruv::CanvasGroup>();
        mask = host->AddComponent<TutorialMaskPanel>();
        for (Ref<RectTransform>* strip : {&mask->TopMask, &mask->RightMask, &mask->LeftMask, &mask->BottomMask})
        {
            const Ref<GameObject> image = MakeRect("strip", host);
            image->AddComponent<ReravUveruv::UI::Image>()->set_color(ReravUveruv::Color(0.1f, 0.2f, 0.3f, 0.0f));
            *strip = Corner(image, Vector2(), Vector2(7, 7));
        }
    }
    void BuildTooltip()
    {
        const Ref<GameObject> root = MakeRect("tooltip", MakeCanvas("tooltipCanvas")->get_gameObject());
        root->AddComponent<ReravUveruv::CanvasGroup>();
        tooltip = root->AddComponent<TutorialTooltipPanel>();
        tooltip->TooltipGroup = MakeRect("tip", root)->AddComponent<ReravUveruv::CanvasGroup>();
        tooltip->TooltipBox = RectOf(MakeRect("box", tooltip->TooltipGroup->get_gameObject()));
        tooltip->TooltipMessageText = Label("message", tooltip->TooltipBox->get_gameObject());
        tooltip->InstructionText = Label("instruction", tooltip->TooltipBox->get_gameObject());
        tooltip->DialogGroup = MakeRect("dialog", root)->AddComponent<ReravUveruv::CanvasGroup>();
        tooltip->DialogMessageText = Label("dialogMessage", tooltip->DialogGroup->get_gameObject());
        tooltip->CharacterNameText = Label("name", tooltip->DialogGroup->get_gameObject());
        tooltip->DialogOnlyObject = MakeRect("dialogOnly", tooltip->DialogGroup->get_gameObject());
        tooltip->ContinueButton = Button("continue", tooltip->DialogGroup->get_gameObject());
        tooltip->ScreenButton = Button("screen", root);
        tooltip->Padding = Vector2(20, 30);
    }
    void BuildTargets()
    {
        targets = MakeCanvas("targets");
        targets->set_scaleFactor(1);
    }
    // A target with world corners from `from` to `to`, registered under the id.
    Ref<RectTransform> Target(const char* id, Vector2 from, Vector2 to)
    {
        const Ref<GameObject> host = MakeRect(id, targets->get_gameObject());
        const Ref<RectTransform> rect = Corner(host, Vector2(), to - from);
        rect->set_position(Vector3(from.x, from.y, 0));
        TutorialManager::RegisterTutorialID(String(id), host);
        return rect;
    }
    Ref<Text::LumitextUI> Label(const char* name, const Ref<GameObject>& parent) { return MakeRect(name, parent)->AddComponent<Text::LumitextUI>(); }
    Ref<ReravUveruv::UI::Button> Button(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> host = MakeRect(name, parent);
        host->AddComponent<ReravUveruv::UI::Image>();
        return host->AddComponent<ReravUveruv::UI::Button>();
    }
    static bool Visible(const Ref<ReravUveruv::CanvasGroup>& group) { return group->get_alpha() == 1.0f && group->get_interactable(); }

    Ref<TutorialMaskPanel> mask;
    Ref<TutorialTooltipPanel> tooltip;
    Ref<ReravUveruv::Canvas> targets;
};

// The mask on a 2048 x 1536 screen with the reference 1024 x 768 (s = 0.5).
class TutorialMaskTest : public GuidanceTest
{
protected:
    void SetUp() override
    {
        GuidanceTest::SetUp();
        SetScreenSize(2048, 1536);
        BuildMask(Vector2(1024, 768));
        BuildTargets();
        RunFrames(1);
        RecordingLogHandler::Entries().clear();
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
};

TEST_F(TutorialMaskTest, TheFourStripsTileTheScreenAroundTheHoleAndClampAtItsEdges)
{
    struct Case
    {
        const char* label;
        Vector2 from, to;
        Strip left, top, right, bottom;
    } const cases[] = {
        {"Case:inside", {200, 100}, {600, 300}, {{100, 150}, {0, 0}}, {{300, 618}, {0, 300}}, {{724, 718}, {600, 100}}, {{924, 50}, {200, 0}}},
        {"Case:left", {-100, 100}, {300, 300}, {{0, 150}, {0, 0}}, {{150, 618}, {0, 300}}, {{874, 718}, {300, 100}}, {{1024, 50}, {0, 0}}},
        {"Case:topRight", {1800, 1400}, {2400, 1700}, {{900, 768}, {0, 0}}, {{1024, 0}, {0, 1536}}, {{0, 68}, {2048, 1400}}, {{124, 700}, {1800, 0}}},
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
    target->set_position(Vector3(300, 100, 0));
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

class TutorialTooltipTest : public GuidanceTest
{
protected:
    void SetUp() override
    {
        GuidanceTest::SetUp();
        BuildTooltip();
        panel = tooltip;
        RunFrames(1);
    }
    void TearDown() override
    {
        panel = nullptr;
        GuidanceTest::TearDown();
    }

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

// [SECTION] The guiding commands

// The three panels and a fixture panel (a plain panel, entered) whose button, toggle and label are
// registered under tutorial ids, each with a highlight; the command queue processing.
class TooltipCommandTest : public GuidanceTest
{
protected:
    void SetUp() override
    {
        GuidanceTest::SetUp();
        BuildMask(Vector2(kWidthPoints * kScale, kHeightPoints * kScale));
        BuildTooltip();
        BuildTargets();
        fixture = MakeRect("fixture", targets->get_gameObject());
        fixture->AddComponent<ReravUveruv::CanvasGroup>();
        fixturePanel = fixture->AddComponent<TopMenuPanel>();
        button = Control<ReravUveruv::UI::Button>("Fixture:button", {20, 20});
        toggle = Control<ReravUveruv::UI::Toggle>("Fixture:toggle", {20, 80});
        plain = Control<ReravUveruv::UI::Image>("Fixture:label", {20, 140});
        RunFrames(1);
        UIMgr::get_Instance()->GotoPanel<TopMenuPanel>();
        RunFrames(1);
        queue = TutorialManager::get_instance();
        queue->StartProcessingCommands();
        RecordingLogHandler::Entries().clear();
    }
    void TearDown() override
    {
        queue = nullptr;
        fixturePanel = nullptr;
        fixture = nullptr;
        button = nullptr;
        toggle = nullptr;
        plain = nullptr;
        GuidanceTest::TearDown();
    }
    // A control with a highlight child, at that offset, registered under the id.
    template <class T>
    Ref<T> Control(const char* id, Vector2 offset)
    {
        const Ref<GameObject> host = MakeRect(id, fixture);
        Corner(host, offset, Vector2(100, 40));
        host->AddComponent<ReravUveruv::UI::Image>();
        const Ref<T> control = std::is_same_v<T, ReravUveruv::UI::Image> ? host->GetComponent<T>() : host->AddComponent<T>();
        const Ref<GameObject> marker = MakeRect("highlight", host);
        const Ref<TutorialHighlight> highlight = marker->AddComponent<TutorialHighlight>();
        highlight->canvasGroup = marker->AddComponent<ReravUveruv::CanvasGroup>();
        TutorialManager::RegisterTutorialID(String(id), host);
        return control;
    }
    static float HighlightOf(const Ref<GameObject>& host) { return host->GetComponentInChildren<TutorialHighlight>()->canvasGroup->get_alpha(); }
    template <class T>
    Ref<T> Queue(const std::string& json)
    {
        const Ref<TutorialCommand> command = TutorialCommands::Process(Json::Read(json));
        const Ref<T> typed = ReravUveruv::As<T>(command.Get());
        EXPECT_TRUE(typed) << json;
        queue->QueueCommand(command);
        return typed;
    }
    bool Completed(const Ref<TutorialCommand>& command) const { return queue->get_Current() != command && !queue->HasCommand(command); }

    Ref<GameObject> fixture;
    Ref<UIPanel> fixturePanel;
    Ref<ReravUveruv::UI::Button> button;
    Ref<ReravUveruv::UI::Toggle> toggle;
    Ref<ReravUveruv::UI::Image> plain;
    Ref<TutorialManager> queue;
};

TEST_F(TooltipCommandTest, TheMaskFollowsTheTargetUnlessSwitchedOffAndTheFieldsReadTheirDefaults)
{
    struct Case
    {
        const char* json;
        bool mask;
    } const cases[] = {
        {R"({"type":"ModelessTooltipCommand","target":"Fixture:button"})", true},
        {R"({"type":"ModelessTooltipCommand","target":"Fixture:button","mask":false})", false},
        {R"({"type":"ModelessTooltipCommand","message":"hi"})", false},
        {R"({"type":"ModelessTooltipCommand","target":"Fixture:button","mask":"yes","position":7})", true},
    };
    for (const Case& c : cases)
    {
        const Ref<ModelessTooltipCommand> command =
            ReravUveruv::As<ModelessTooltipCommand>(TutorialCommands::Process(Json::Read(c.json)).Get());
        ASSERT_TRUE(command) << c.json;
        EXPECT_EQ(command->mask, c.mask) << c.json;
        EXPECT_EQ(command->position, Vector2(0.5f, 0.5f)) << "a wrong kind keeps the default";
    }
    while (RecordingLogHandler::Take(ReravUveruv::LogType::Error, "")) // the wrong kinds' lines
    {
    }

    const Ref<ModelessTooltipCommand> masked = Queue<ModelessTooltipCommand>(R"({"type":"ModelessTooltipCommand","target":"Fixture:button","message":"Tap"})");
    ASSERT_TRUE(WaitUntil([&] { return mask->get_Entered(); }));
    EXPECT_EQ(mask->TargetRect.Get(), button->get_transform().Get()) << "the hole is over the target";
    EXPECT_TRUE(tooltip->get_Entered());
    Click(button->get_gameObject());
    EXPECT_TRUE(Completed(masked));
    EXPECT_FALSE(mask->get_Entered());
    EXPECT_FALSE(tooltip->get_Entered());

    const Ref<ModelessTooltipCommand> open = Queue<ModelessTooltipCommand>(R"({"type":"ModelessTooltipCommand","target":"Fixture:button","mask":false})");
    ASSERT_TRUE(WaitUntil([&] { return open->get_Running() && HighlightOf(button->get_gameObject()) == 1.0f; }));
    EXPECT_FALSE(mask->get_Entered());
    EXPECT_FALSE(tooltip->get_Entered()) << "no message, no instruction: no tooltip";
    Click(button->get_gameObject());
    EXPECT_TRUE(Completed(open));
    EXPECT_EQ(HighlightOf(button->get_gameObject()), 0.0f);
}

TEST_F(TooltipCommandTest, AClickOnTheTargetOrAFlipOfATriggerCompletesOnceAndAPlainTriggerWarns)
{
    const std::string json =
        R"({"type":"ModelessTooltipCommand","target":"Fixture:button","triggers":["Fixture:toggle","Fixture:label"],"highlights":["Fixture:label"]})";
    int done = 0;
    const Ref<ModelessTooltipCommand> first = Queue<ModelessTooltipCommand>(json);
    ASSERT_TRUE(WaitUntil([&] { return first->get_Running() && HighlightOf(button->get_gameObject()) == 1.0f; }));
    EXPECT_EQ(Warnings("Fixture:label"), 1) << "a trigger without a button or toggle";
    EXPECT_EQ(HighlightOf(plain->get_gameObject()), 1.0f);
    queue->OnQueueEmpty += ScriptRuntime::Delegate<void()>::From([&] { ++done; });
    Click(button->get_gameObject());
    Click(button->get_gameObject());
    toggle->set_isOn(!toggle->get_isOn());
    EXPECT_EQ(done, 1) << "once";
    EXPECT_EQ(HighlightOf(plain->get_gameObject()), 0.0f);

    const Ref<ModelessTooltipCommand> second = Queue<ModelessTooltipCommand>(json);
    ASSERT_TRUE(WaitUntil([&] { return second->get_Running() && HighlightOf(button->get_gameObject()) == 1.0f; }));
    toggle->set_isOn(!toggle->get_isOn());
    EXPECT_TRUE(Completed(second)) << "the trigger's flip";
    Click(button->get_gameObject());
    EXPECT_EQ(button->get_onClick()->GetCallCount(), 0) << "every listener removed";
}

TEST_F(TooltipCommandTest, ATargetRegisteredAgainWhileRunningGetsTheListenerAndTheHighlight)
{
    const Ref<ModelessTooltipCommand> command =
        Queue<ModelessTooltipCommand>(R"({"type":"ModelessTooltipCommand","target":"Fixture:button","mask":false,"message":"Tap"})");
    ASSERT_TRUE(WaitUntil([&] { return command->get_Running() && tooltip->get_Entered(); }));
    // The row is rebuilt: a new button under the same id, highlighted before its first frame.
    ReravUveruv::Object::DestroyImmediate(button->get_gameObject());
    TutorialManager::DeregisterTutorialID(String("Fixture:button"));
    button = Control<ReravUveruv::UI::Button>("Fixture:button", {20, 20});
    RunFrames(1);
    EXPECT_EQ(HighlightOf(button->get_gameObject()), 1.0f) << "its first frame keeps it shown";
    Click(button->get_gameObject());
    EXPECT_TRUE(Completed(command));
}

TEST_F(TooltipCommandTest, ACommandWithoutElementsShowsAtOnceAndCompletesWhenTheNextIsQueued)
{
    const Ref<ModelessTooltipCommand> command = Queue<ModelessTooltipCommand>(R"({"type":"ModelessTooltipCommand","message":"Welcome"})");
    EXPECT_TRUE(tooltip->get_Entered()) << "at once";
    EXPECT_EQ(tooltip->TooltipMessageText->get_text().ToUTF8(), "Welcome");
    EXPECT_TRUE(command->get_CompleteOnInterrupt());
    RunFrames(5);
    EXPECT_TRUE(command->get_Running());
    queue->QueueCommand(ScriptRuntime::New<NoopCommand>());
    EXPECT_TRUE(Completed(command));
    EXPECT_FALSE(tooltip->get_Entered());
}

TEST_F(TooltipCommandTest, ShowEarlyMasksEverythingUntilTheTargetIsValidThenNarrows)
{
    button->get_gameObject()->SetActive(false);
    const Ref<ModelessTooltipCommand> command =
        Queue<ModelessTooltipCommand>(R"({"type":"ModelessTooltipCommand","target":"Fixture:button","message":"Soon","showEarly":true})");
    EXPECT_TRUE(mask->get_Entered());
    EXPECT_TRUE(mask->TargetId.IsNull()) << "the whole screen";
    EXPECT_TRUE(tooltip->get_Entered());
    RunFrames(3 * 60, 1.0 / 60.0);
    EXPECT_TRUE(mask->TargetId.IsNull()) << "still waiting, polling each second";
    button->get_gameObject()->SetActive(true);
    ASSERT_TRUE(WaitUntil([&] { return !mask->TargetId.IsNull(); }));
    EXPECT_EQ(mask->TargetRect.Get(), button->get_transform().Get());
    command->Complete();
    command->Complete(); // a second call does nothing
    EXPECT_TRUE(Completed(command));
}

TEST_F(TooltipCommandTest, TheElementTestsRunInTheirOrder)
{
    const Ref<RectTransform> rect = ReravUveruv::As<RectTransform>(plain->get_transform().Get());
    const Ref<ReravUveruv::CanvasGroup> group = plain->get_gameObject()->AddComponent<ReravUveruv::CanvasGroup>();
    const String id("Fixture:label");
    EXPECT_FALSE(ModelessTooltipCommand::IsValidTarget(String("Fixture:none"))) << "missing";
    EXPECT_EQ(Warnings("Fixture:none"), 1);
    EXPECT_TRUE(ModelessTooltipCommand::IsValidTarget(id));
    plain->get_gameObject()->SetActive(false);
    EXPECT_FALSE(ModelessTooltipCommand::IsValidTarget(id)) << "inactive";
    plain->get_gameObject()->SetActive(true);
    rect->set_sizeDelta(Vector2());
    EXPECT_FALSE(ModelessTooltipCommand::IsValidTarget(id)) << "zero size";
    rect->set_sizeDelta(Vector2(100, 40));
    group->set_interactable(false);
    EXPECT_FALSE(ModelessTooltipCommand::IsValidTarget(id)) << "not interactable";
    group->set_interactable(true);
    group->set_alpha(0.0f);
    EXPECT_FALSE(ModelessTooltipCommand::IsValidTarget(id)) << "alpha 0";
    group->set_alpha(1.0f);
    fixturePanel->Close();
    EXPECT_FALSE(ModelessTooltipCommand::IsValidTarget(id)) << "its panel not entered";
    EXPECT_TRUE(ModelessTooltipCommand::AreValidTargets({}));
}

TEST_F(TooltipCommandTest, TheDialogueCompletesOnlyOnContinueAndTheFullMaskOnTheNextCommand)
{
    const Ref<ModalTooltipCommand> dialogue =
        Queue<ModalTooltipCommand>(R"({"type":"ModalTooltipCommand","message":"Captain!","characterName":"Ensign"})");
    EXPECT_TRUE(tooltip->get_Entered());
    EXPECT_EQ(tooltip->CharacterNameText->get_text().ToUTF8(), "Ensign");
    const Ref<NoopCommand> next = ScriptRuntime::New<NoopCommand>();
    queue->QueueCommand(next);
    EXPECT_EQ(queue->get_Current().Get(), dialogue.Get()) << "an interrupt does not end a dialogue";
    tooltip->OnContinue();
    ASSERT_TRUE(WaitUntil([&] { return !queue->HasCommands(); }));

    const Ref<MaskUntilNextCommand> waiting = Queue<MaskUntilNextCommand>(R"({"type":"MaskUntilNextCommand"})");
    EXPECT_TRUE(mask->get_Entered());
    EXPECT_TRUE(mask->TargetId.IsNull());
    RunFrames(10);
    EXPECT_EQ(queue->get_Current().Get(), waiting.Get());
    queue->QueueCommand(ScriptRuntime::New<NoopCommand>());
    EXPECT_FALSE(mask->get_Entered()) << "the next command ends it";
    ASSERT_TRUE(WaitUntil([&] { return !queue->HasCommands(); }));

    // Queued behind another command it completes at once and never masks.
    queue->Pause(true);
    const Ref<TutorialCommand> early = TutorialCommands::Process(Json::Read(R"({"type":"MaskUntilNextCommand"})"));
    queue->QueueCommand(early);
    queue->QueueCommand(ScriptRuntime::New<NoopCommand>());
    int entered = 0;
    mask->OnEntered += ScriptRuntime::Delegate<void()>::From([&] { ++entered; });
    queue->Pause(false);
    ASSERT_TRUE(WaitUntil([&] { return !queue->HasCommands(); }));
    EXPECT_EQ(entered, 0);
}

TEST_F(TooltipCommandTest, AForcedFireOfATriggerCompletesTheTooltip)
{
    const Ref<GameObject> card = MakeRect("card", fixture);
    Corner(card, {200, 20}, {40, 40});
    const Ref<TutorialID> tag = card->AddComponent<TutorialID>();
    tag->fullyQualifiedId = String("Fixture:card");
    TutorialManager::RegisterTutorialID(tag->fullyQualifiedId, card);
    const Ref<ModelessTooltipCommand> command =
        Queue<ModelessTooltipCommand>(R"({"type":"ModelessTooltipCommand","target":"Fixture:button","triggers":["Fixture:card"],"mask":false})");
    ASSERT_TRUE(WaitUntil([&] { return command->get_Running() && HighlightOf(button->get_gameObject()) == 1.0f; }));
    TutorialManager::ForceFire(tag);
    EXPECT_TRUE(Completed(command));
    while (RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "Fixture:card"))
    {
    }
}

// [SECTION] The element commands

TEST_F(TooltipCommandTest, HideKeepsAGroupActiveAndUnclickableUnlessAlphaOnlyAndShowActivatesAPlainObject)
{
    const Ref<ReravUveruv::CanvasGroup> group = plain->get_gameObject()->AddComponent<ReravUveruv::CanvasGroup>();
    Queue<HideCommand>(R"({"type":"HideCommand","target":"Fixture:label"})");
    EXPECT_TRUE(plain->get_gameObject()->get_activeSelf());
    EXPECT_EQ(group->get_alpha(), 0.0f);
    EXPECT_FALSE(group->get_interactable());
    EXPECT_FALSE(group->get_blocksRaycasts());
    RunFrames(3);
    Queue<ShowCommand>(R"({"type":"ShowCommand","target":"Fixture:label"})");
    EXPECT_TRUE(Visible(group));
    RunFrames(3);
    Queue<HideCommand>(R"({"type":"HideCommand","target":"Fixture:label","alphaOnly":true})");
    EXPECT_EQ(group->get_alpha(), 0.0f);
    EXPECT_TRUE(group->get_interactable() && group->get_blocksRaycasts()) << "still clickable while invisible";
    RunFrames(3);

    Queue<HideCommand>(R"({"type":"HideCommand","targets":["Fixture:button"]})");
    EXPECT_FALSE(button->get_gameObject()->get_activeSelf()) << "no group: the object goes";
    RunFrames(3);
    Queue<ShowCommand>(R"({"type":"ShowCommand","target":"Fixture:button"})");
    EXPECT_TRUE(button->get_gameObject()->get_activeSelf());
    RunFrames(3);

    // An element that registers later is changed then; the command completed long before.
    const Ref<HideCommand> later = Queue<HideCommand>(R"({"type":"HideCommand","target":"Fixture:later"})");
    EXPECT_TRUE(Completed(later));
    RunFrames(3);
    const Ref<ReravUveruv::UI::Button> late = Control<ReravUveruv::UI::Button>("Fixture:later", {200, 200});
    RunFrames(2);
    EXPECT_FALSE(late->get_gameObject()->get_activeSelf());
}

TEST_F(TooltipCommandTest, EnableAndDisableSetTheGroupAndTheControlApartAndWarnWithNeither)
{
    Queue<DisableCommand>(R"({"type":"DisableCommand","target":"Fixture:button"})");
    EXPECT_FALSE(button->get_interactable());
    EXPECT_TRUE(RecordingLogHandler::Entries().empty()) << "a plain button logs nothing";
    RunFrames(3);
    const Ref<ReravUveruv::CanvasGroup> group = toggle->get_gameObject()->AddComponent<ReravUveruv::CanvasGroup>();
    Queue<DisableCommand>(R"({"type":"DisableCommand","target":"Fixture:toggle"})");
    EXPECT_FALSE(group->get_interactable());
    EXPECT_FALSE(toggle->get_interactable()) << "both changed";
    RunFrames(3);
    Queue<EnableCommand>(R"({"type":"EnableCommand","targets":["Fixture:toggle","Fixture:button"]})");
    EXPECT_TRUE(group->get_interactable());
    EXPECT_TRUE(toggle->get_interactable());
    EXPECT_TRUE(button->get_interactable());
    RunFrames(3);
    Queue<EnableCommand>(R"({"type":"EnableCommand","target":"Fixture:label"})");
    EXPECT_EQ(Warnings("Fixture:label"), 1) << "neither a group nor a control";
}

TEST_F(TooltipCommandTest, DraggingFollowsTheFieldAbsentMeansOffAndABarredQuestStaysBarred)
{
    const Ref<DragSource> source = plain->get_gameObject()->AddComponent<DragSource>();
    Queue<SetDraggableCommand>(R"({"type":"SetDraggableCommand","target":"Fixture:label"})");
    EXPECT_FALSE(source->get_enabled());
    RunFrames(3);
    Queue<SetDraggableCommand>(R"({"type":"SetDraggableCommand","target":"Fixture:label","draggable":true})");
    EXPECT_TRUE(source->get_enabled());
    RunFrames(3);
    Queue<SetDraggableCommand>(R"({"type":"SetDraggableCommand","target":"Fixture:button","draggable":true})");
    EXPECT_EQ(Warnings("Fixture:button"), 1) << "no drag source";
    RunFrames(3);

    const Ref<Quest> quest = ScriptRuntime::New<Quest>();
    quest->symbol = String("q_bridge");
    EXPECT_TRUE(quest->CanOpenUI(MasteryLevel(0)));
    for (int i = 0; i < 2; ++i)
    {
        const Ref<DisableQuestUICommand> bar = Queue<DisableQuestUICommand>(R"({"type":"DisableQuestUICommand","symbol":"q_bridge"})");
        EXPECT_TRUE(Completed(bar));
        EXPECT_FALSE(quest->CanOpenUI(MasteryLevel(0)));
        RunFrames(3);
    }
}

// [SECTION] The flow commands

TEST_F(TooltipCommandTest, PauseRunsAtOnceAndTheWaitsCompleteAtOnceWhenThereIsNothingToWaitFor)
{
    const Ref<PauseCommand> pause = Queue<PauseCommand>(R"({"type":"PauseCommand","paused":true})");
    EXPECT_EQ(ReravUveruv::Time::get_timeScale(), 0.0f);
    EXPECT_TRUE(pause->SupportsImmediateExecution());
    EXPECT_TRUE(Completed(pause));
    RunFrames(3, 0.0);
    Queue<PauseCommand>(R"({"type":"PauseCommand"})");
    EXPECT_EQ(ReravUveruv::Time::get_timeScale(), 1.0f);
    RunFrames(3);

    const Ref<SoundCommand> silent = Queue<SoundCommand>(R"({"type":"SoundCommand","sound":"","channel":"Voice"})");
    EXPECT_EQ(silent->channel, int32_t(UISoundMgr::Voice));
    EXPECT_TRUE(Completed(silent)) << "an empty sound plays nothing and completes";
    EXPECT_EQ(ReravUveruv::As<SoundCommand>(TutorialCommands::Process(Json::Read(R"({"type":"SoundCommand","channel":"Loud"})")).Get())->channel, 0)
        << "an unknown channel is the first";
    RunFrames(3);

    EXPECT_TRUE(Completed(Queue<WaitForLoadCompleteCommand>(R"({"type":"WaitForLoadCompleteCommand"})"))) << "no sign-in panel";
    RunFrames(3);
    EXPECT_TRUE(Completed(Queue<WaitForPanelCommand>(R"({"type":"WaitForPanelCommand","panel":"TopMenuPanel"})"))) << "already entered";
    RunFrames(3);
    const Ref<WaitForPanelCommand> exit = Queue<WaitForPanelCommand>(R"({"type":"WaitForPanelCommand","panel":"TopMenuPanel","operation":1})");
    RunFrames(5);
    EXPECT_FALSE(Completed(exit));
    fixturePanel->Close();
    EXPECT_TRUE(Completed(exit)) << "on its exit";
    RunFrames(3);
    EXPECT_TRUE(Completed(Queue<WaitForPanelCommand>(R"({"type":"WaitForPanelCommand","panel":"TopMenuPanel","operation":1})")))
        << "not entered: nothing to wait for";
    RunFrames(3);
    const Ref<WaitForPanelCommand> entry = Queue<WaitForPanelCommand>(R"({"type":"WaitForPanelCommand","panel":"TopMenuPanel"})");
    EXPECT_FALSE(Completed(entry));
    UIMgr::get_Instance()->GotoPanel<TopMenuPanel>();
    ASSERT_TRUE(WaitUntil([&] { return Completed(entry); }));
    RunFrames(3);

    EXPECT_TRUE(Completed(Queue<PreloadAssetBundleCommand>(R"({"type":"PreloadAssetBundleCommand","bundles":["nowhere"]})")));
    EXPECT_EQ(Warnings("nowhere"), 1);
    RunFrames(3);
    EXPECT_TRUE(Completed(Queue<DoEnterStateCommand>(R"({"type":"DoEnterStateCommand","state":"s1"})"))) << "an unreplaced one does not hold the queue";
    EXPECT_TRUE(RecordingLogHandler::Take(ReravUveruv::LogType::Error, "without being replaced"));
}

// Without a scene to play in the events end at once with a warning: the panels open as they play
// and close after.
TEST_F(TooltipCommandTest, AnAnimationShowsItsBarsByDefaultAndItsSubtitleOnlyWhenItHasOne)
{
    const Ref<CinematicBarsPanel> bars = MakePanel<CinematicBarsPanel>("bars");
    const Ref<NPESubtitlesPanel> subtitles = MakePanel<NPESubtitlesPanel>("subtitles");
    subtitles->subtitleText = Label("subtitle", subtitles->get_gameObject());
    RunFrames(1);
    int barsShown = 0;
    std::vector<std::string> spoken;
    bars->OnEntered += ScriptRuntime::Delegate<void()>::From([&] { ++barsShown; });
    subtitles->OnEntered += ScriptRuntime::Delegate<void()>::From([&] { spoken.push_back(subtitles->subtitleText->get_text().ToUTF8()); });

    struct Case
    {
        const char* json;
        int bars;
        std::vector<std::string> spoken;
    };
    const std::vector<Case> cases = {
        {R"({"type":"PlayAnimationCommand","events":["arrive"],"message":"Welcome aboard"})", 1, {"Welcome aboard"}},
        {R"({"type":"PlayAnimationCommand","events":["arrive"],"message":"","cinematicBars":false})", 0, {}},
        {R"({"type":"PlayAnimationCommand","events":[]})", 1, {}},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.json);
        barsShown = 0;
        spoken.clear();
        EXPECT_TRUE(Completed(Queue<PlayAnimationCommand>(each.json)));
        EXPECT_TRUE(RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "No AnimationQuestMgr"));
        EXPECT_EQ(barsShown, each.bars);
        EXPECT_EQ(spoken, each.spoken);
        EXPECT_FALSE(bars->get_Entered()) << "closed once the events finished";
        EXPECT_FALSE(subtitles->get_Entered());
        RunFrames(3);
    }
    EXPECT_EQ(subtitles->get_Layer(), 4);
}

// [SECTION] The store commands

TEST_F(TooltipCommandTest, AReplacedStorefrontChangesEveryEntryOfItsNameAndTheCueLeadsOutOfTheStore)
{
    const Ref<RootObject> made = NetMsg::NewObject(String(Protocol::ObjectType::kConfigFromServer));
    made->id = 1;
    NetMsg::OnObjectCreated(*made);
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    config->gameConfig = ScriptRuntime::New<Store::Config>();
    config->gameConfig->commerce = ScriptRuntime::New<CommerceConfig>();
    config->gameConfig->commerce->storefronts = ScriptRuntime::New<ScriptRuntime::List<Ref<StoreFronts>>>();
    for (const char* name : {"front", "other", "front"})
    {
        const Ref<StoreFronts> entry = ScriptRuntime::New<StoreFronts>();
        entry->name = String(name);
        entry->layout = String("normal");
        config->gameConfig->commerce->storefronts->Add(entry);
    }
    const auto layouts = [&] {
        std::vector<std::string> out;
        for (int32_t i = 0; i < config->gameConfig->commerce->storefronts->Count(); ++i)
            out.push_back((*config->gameConfig->commerce->storefronts)[i]->layout.ToUTF8());
        return out;
    };
    EXPECT_TRUE(Completed(Queue<ReplaceStorefrontCommand>(R"({"type":"ReplaceStorefrontCommand","name":"front","symbol":"npe_front"})")));
    EXPECT_EQ(layouts(), (std::vector<std::string>{"npe_front", "normal", "npe_front"}));
    RunFrames(3);
    EXPECT_TRUE(Completed(Queue<ReplaceStorefrontCommand>(R"({"type":"ReplaceStorefrontCommand","name":"none","symbol":"x"})")));
    EXPECT_EQ(layouts(), (std::vector<std::string>{"npe_front", "normal", "npe_front"})) << "no match: nothing changes";
    RunFrames(3);

    const Ref<StoreFront> store = MakePanel<StoreFront>("store");
    const Ref<PurchaseResultsPanel> results = MakePanel<PurchaseResultsPanel>("results");
    RunFrames(1);
    UIMgr::get_Instance()->GotoPanel<StoreFront>();
    RunFrames(1);
    EXPECT_TRUE(Completed(Queue<CueClosePurchaseCommand>(R"({"type":"CueClosePurchaseCommand"})")));
    EXPECT_FALSE(results->purchaseButtonsEnabled) << "no buy-again";
    ASSERT_TRUE(results->closeAction);
    ASSERT_TRUE(store->get_Entered());
    results->closeAction();
    EXPECT_FALSE(store->get_Entered()) << "continuing leaves the store too";
    EXPECT_FALSE(results->get_Entered());
}

// [SECTION] The mask as drawn

// A fixture panel (a blue backdrop with an orange button) under the mask at half alpha, its hole
// over the button; the mask's canvas scales its 180 x 320 reference to the 360 x 640 screen (s = 0.5).
class TutorialMaskPictureTest : public GameUITests::GameUIPictureTest
{
protected:
    void TearDown() override
    {
        TutorialManager::ResetClassState();
        ObjectApiTests::DestroyAllGameObjects();
        GameUIPictureTest::TearDown();
    }
    Ref<GameObject> Filled(const char* name, const Ref<GameObject>& parent, ReravUveruv::Color color)
    {
        const Ref<GameObject> host = MakeRect(name, parent);
        host->AddComponent<ReravUveruv::CanvasRenderer>();
        host->AddComponent<ReravUveruv::UI::Image>()->set_color(color);
        return host;
    }
};

TEST_P(TutorialMaskPictureTest, AFixturePanelMaskedAroundOneButtonMatchesTheGolden)
{
    if (glesMissing)
        return;
    // The panel's canvas at scale 1: its units are the screen's pixels.
    const Ref<ReravUveruv::Canvas> panels = Screens::NewCanvas("panels", ReravUveruv::RenderMode::ScreenSpaceOverlay)->GetComponent<ReravUveruv::Canvas>();
    const Ref<RectTransform> backdrop = Corner(Filled("backdrop", panels->get_gameObject(), ReravUveruv::Color(0.2f, 0.4f, 0.8f, 1)), {},
                                               {kWidthPoints * kScale, kHeightPoints * kScale});
    const Ref<GameObject> button = Filled("button", backdrop->get_gameObject(), ReravUveruv::Color(0.95f, 0.55f, 0.1f, 1));
    Corner(button, {100, 360}, {160, 80});
    TutorialManager::RegisterTutorialID(String("Fixture:button"), button);

    const Ref<ReravUveruv::Canvas> canvas =
        Screens::NewCanvas("maskCanvas", ReravUveruv::RenderMode::ScreenSpaceOverlay, 10)->GetComponent<ReravUveruv::Canvas>();
    const Ref<ReravUveruv::UI::CanvasScaler> scaler = canvas->get_gameObject()->AddComponent<ReravUveruv::UI::CanvasScaler>();
    scaler->set_uiScaleMode(ReravUveruv::UI::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution(Vector2(kWidthPoints, kHeightPoints));
    const Ref<GameObject> host = MakeRect("mask", canvas->get_gameObject());
    host->AddComponent<ReravUveruv::CanvasGroup>();
    const Ref<TutorialMaskPanel> mask = host->AddComponent<TutorialMaskPanel>();
    for (Ref<RectTransform>* strip : {&mask->TopMask, &mask->RightMask, &mask->LeftMask, &mask->BottomMask})
        *strip = Corner(Filled("strip", host, ReravUveruv::Color(0, 0, 0, 0)), {}, {1, 1});
    RunFrames(2);
    UIMgr::get_Instance()->GotoPanel<TutorialMaskPanel>();
    mask->SetTarget(String("Fixture:button"));
    EXPECT_TRUE(mask->ToggleVisible());
    RunFrames(3);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/tutorial/golden", "tutorial_mask"));
}

INSTANTIATE_TEST_SUITE_P(Levels, TutorialMaskPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
