// The tutorial auto-player on the UI harness: its delays, the screens it recognises in their order,
// which buttons it counts as pressable, the delayed press with its re-check, the tooltip's continue,
// the ship battle it leaves alone, and the unlocked place it clicks on a locked map.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/map/SectorMapRig.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/QuestDetails.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Object.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::CanvasGroup;
using ReravUveruv::GameObject;
using ReravUveruv::UI::Button;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
constexpr double kFrame = 1.0 / 60.0;

const bool s_RunnerClasses = (UILibraryTests::UIExtraClasses() = &RegisterBattleSceneClasses, true);

class TutorialRunnerTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_RunnerClasses);
        GameUITest::SetUp();
        runner = TutorialRunner::get_instance();
        ASSERT_TRUE(runner);
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the UI lock is released after every path";
        TutorialRunner::Enable(false);
        Tween::Tweens::KillAll();
        for (const Ref<GameObject>& object : {rig.map ? rig.map->get_gameObject() : Ref<GameObject>(), rig.rig})
            if (object && ReravUveruv::Object::IsNativeObjectAlive(object.Get()))
                ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(object.Get()));
        rig = {};
        runner = nullptr;
        tooltip = nullptr;
        continueButton = nullptr;
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    Ref<Button> MakeButton(const char* name, const Ref<GameObject>& parent, int* clicks = nullptr)
    {
        const Ref<GameObject> host = MakeRect(name, parent);
        host->AddComponent<ReravUveruv::UI::Image>();
        const Ref<Button> button = host->AddComponent<Button>();
        if (clicks)
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([clicks] { ++*clicks; }));
        return button;
    }
    // The tooltip panel in its dialogue, its continue button carrying the continue id.
    void ShowDialogue()
    {
        tooltip = MakePanel<TutorialTooltipPanel>("Tooltip");
        tooltip->DialogOnlyObject = MakeRect("DialogOnly", tooltip->get_gameObject());
        continueButton = MakeButton("Continue", tooltip->DialogOnlyObject, &continues);
        continueButton->get_gameObject()->AddComponent<TutorialID>()->id = String("dialog_continue");
        tooltip->Open();
        RunFrames(30);
        ASSERT_TRUE(tooltip->get_Entered());
    }
    void Seconds(double seconds) { RunFrames(int(seconds / kFrame + 0.5), kFrame); }

    Ref<TutorialRunner> runner;
    Ref<TutorialTooltipPanel> tooltip;
    Ref<Button> continueButton;
    int continues = 0;
    SectorMapRig rig;
};

TEST_F(TutorialRunnerTest, TheDelaysAndTheStatesValues)
{
    EXPECT_FLOAT_EQ(runner->pushDelay, 2.0f);
    EXPECT_FLOAT_EQ(runner->buttonDelay, 1.0f);
    EXPECT_FLOAT_EQ(runner->middleDelay, 4.0f);
    EXPECT_FLOAT_EQ(runner->longDelay, 10.0f);
    EXPECT_FLOAT_EQ(runner->pollDelay, 0.5f);
    EXPECT_EQ(int(RunnerState::None), 0);
    EXPECT_EQ(int(RunnerState::Map), 2);
    EXPECT_EQ(int(RunnerState::ShipBattle), 7);
    EXPECT_EQ(int(RunnerState::MissionResponse), 8);
    EXPECT_FALSE(TutorialRunner::enabled) << "off at start";
}

TEST_F(TutorialRunnerTest, TheScreensAreRecognisedInTheirOrder)
{
    const Ref<AutoSignInPanel> signIn = MakePanel<AutoSignInPanel>("SignIn");
    const Ref<QuestNotifier> notifier = MakeRect("Notifier")->AddComponent<QuestNotifier>();
    const Ref<MissionResponsePanel> response = MakePanel<MissionResponsePanel>("Response");
    rig = SectorMapRig::Make();
    const Ref<ShipBattlePanel> battle = MakePanel<ShipBattlePanel>("Battle");
    ShowDialogue();
    const Ref<RewardsPanel> rewards = MakePanel<RewardsPanel>("Rewards");
    const Ref<ConflictPanel> conflict = MakePanel<ConflictPanel>("Conflict");
    RunFrames(1);
    for (UIReactionRoot* panel : std::vector<UIReactionRoot*>{signIn.Get(), response.Get(), battle.Get(), rewards.Get(), conflict.Get()})
        panel->active = true;
    rig.map->open = true;
    const std::vector<std::pair<RunnerState, std::function<void()>>> steps = {
        {RunnerState::SignIn, [&] { signIn->active = false; }},
        {RunnerState::QuestNotification, [&] { notifier->set_enabled(false); }},
        {RunnerState::MissionResponse, [&] { response->active = false; }},
        {RunnerState::Map, [&] { rig.map->open = false; }},
        {RunnerState::ShipBattle, [&] { battle->active = false; }},
        {RunnerState::TooltipDialog, [&] { tooltip->DialogOnlyObject->SetActive(false); }},
        {RunnerState::RewardsScreen, [&] { rewards->active = false; }},
        {RunnerState::ConflictScreen, [&] { conflict->active = false; }},
        {RunnerState::None, {}},
    };
    for (const auto& [state, next] : steps)
    {
        EXPECT_EQ(int(runner->GetGameState()), int(state));
        if (next)
            next();
    }
}

TEST_F(TutorialRunnerTest, OnlyAnEnabledInteractableVisibleButtonNotExcludedIsPressable)
{
    const Ref<GameObject> outer = MakeRect("Outer");
    const Ref<CanvasGroup> outerGroup = outer->AddComponent<CanvasGroup>();
    const Ref<GameObject> inner = MakeRect("Inner", outer);
    const Ref<Button> button = MakeButton("Play", inner);
    const Ref<Button> excluded = MakeButton("SkipTutorial", inner);
    RunFrames(1);
    EXPECT_TRUE(runner->IsButtonPressable(button));
    EXPECT_FALSE(runner->IsButtonPressable(excluded)) << "its name holds an excluded fragment";
    EXPECT_FALSE(runner->IsButtonPressable(nullptr));
    struct Case
    {
        const char* what;
        std::function<void(bool)> apply; // true: break it, false: restore
    };
    const std::vector<Case> cases = {
        {"disabled", [&](bool on) { button->set_enabled(!on); }},
        {"not interactable", [&](bool on) { button->set_interactable(!on); }},
        {"inactive", [&](bool on) { button->get_gameObject()->SetActive(!on); }},
        {"alpha 0 two levels up", [&](bool on) { outerGroup->set_alpha(on ? 0.0f : 1.0f); }},
        {"a group above blocks no raycasts", [&](bool on) { outerGroup->set_blocksRaycasts(!on); }},
        {"a group above not interactable", [&](bool on) { outerGroup->set_interactable(!on); }},
    };
    for (const Case& each : cases)
    {
        each.apply(true);
        EXPECT_FALSE(runner->IsButtonPressable(button)) << each.what;
        each.apply(false);
        EXPECT_TRUE(runner->IsButtonPressable(button)) << each.what << " restored";
    }
    outerGroup->set_alpha(0.01f);
    EXPECT_TRUE(TutorialRunner::CheckVisible(button->get_gameObject())) << "only an alpha of exactly 0 hides";
}

TEST_F(TutorialRunnerTest, TheDialoguesContinueIsPressedTwoSecondsAfterItIsChosenAndOnlyWhileEnabled)
{
    ShowDialogue();
    RunFrames(1);
    ASSERT_EQ(runner->GetGameState(), RunnerState::TooltipDialog);
    Seconds(5.0);
    EXPECT_EQ(continues, 0) << "disabled, it presses nothing";

    TutorialRunner::Enable(true);
    Seconds(1.9);
    EXPECT_EQ(continues, 0) << "the push delay";
    Seconds(0.3);
    EXPECT_EQ(continues, 1);
    TutorialRunner::Enable(false);
    Seconds(5.0);
    EXPECT_LE(continues, 2) << "at most the press already chosen";
}

TEST_F(TutorialRunnerTest, AButtonHiddenDuringThePushDelayIsNotPressed)
{
    ShowDialogue();
    const Ref<CanvasGroup> group = tooltip->DialogOnlyObject->AddComponent<CanvasGroup>();
    RunFrames(1);
    TutorialRunner::Enable(true);
    Seconds(1.0);
    EXPECT_TRUE(runner->pushPending) << "chosen";
    group->set_alpha(0.0f); // the screen moved on
    Seconds(3.0);
    EXPECT_EQ(continues, 0) << "the press checks again and skips it";
    group->set_alpha(1.0f);
    Seconds(4.5);
    EXPECT_GE(continues, 1) << "shown again, it is pressed";
}

TEST_F(TutorialRunnerTest, InAShipBattleItPressesNothing)
{
    const Ref<ShipBattlePanel> battle = MakePanel<ShipBattlePanel>("Battle");
    ShowDialogue();
    RunFrames(1);
    battle->active = true;
    ASSERT_EQ(runner->GetGameState(), RunnerState::ShipBattle);
    TutorialRunner::Enable(true);
    Seconds(5.0);
    EXPECT_EQ(continues, 0);
    EXPECT_FALSE(runner->pushPending);
}

TEST_F(TutorialRunnerTest, OnALockedMapItClicksTheFirstUnlockedPlaceThenWaitsASecondAndWithoutALockNothing)
{
    const Ref<Character> captain = FileAccount()->character;
    captain->navMap = ScriptRuntime::New<NavMap>();
    captain->location = ScriptRuntime::New<Location>();
    captain->location->place = String("p2"); // a click there closes the map
    rig = SectorMapRig::Make();
    RunFrames(1);
    for (const char* symbol : {"p1", "p2"})
    {
        const Ref<MapPlaces> marker = MakeRect(symbol)->AddComponent<MapPlaces>();
        marker->place = ScriptRuntime::New<NavMapPlace>();
        marker->place->symbol = String(symbol);
    }
    rig.map->open = true;
    TutorialRunner::Enable(true);
    Seconds(2.0);
    EXPECT_TRUE(rig.map->get_open()) << "without a lock the map is left alone";
    EXPECT_FALSE(runner->waitingMap);

    rig.map->mapLock = ScriptRuntime::New<MapLock>();
    rig.map->mapLock->unlockedPois = ScriptRuntime::New<ScriptRuntime::List<String>>();
    rig.map->mapLock->unlockedPois->Add(String("p2"));
    Seconds(0.6);
    EXPECT_FALSE(rig.map->get_open()) << "the unlocked place was clicked";
    EXPECT_TRUE(runner->waitingMap);
    Seconds(1.0);
    EXPECT_FALSE(runner->waitingMap) << "the map wait is 1.0 s";
}
}
}
