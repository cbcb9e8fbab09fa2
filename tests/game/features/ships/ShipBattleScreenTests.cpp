// The battle screens as their builders make them, on the UI harness with the battle camera's
// stand-in: the ship battle panel full and bare through a scripted battle with hits, taps and the
// end; the enemy's buttons showing their preview but never starting an action; the end dialogue;
// the crew actor of an owned crew member's action; the boss panel's join button; and the panel
// mid-battle against its golden picture.
#include "tests/Shared/game/battle/BattleHarness.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/config/WebSprite.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ActionPreview.h"
#include "game/features/ships/BattleShotManager.h"
#include "game/features/ships/ShipBattleActionButton.h"
#include "game/features/ships/ShipBattleAttackText.h"
#include "game/features/ships/ShipBattleCrewActor.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/ships/ShipBattleUnitDisplay.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/BattleScreens.h"
#include "game/ui/screens/BattleWidgetScreens.h"
#include "game/ui/screens/TileScreens.h"
#include "game/ui/widgets/PointerRelays.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/UIColor.h"

#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace GameUITests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;


class ShipBattleScreenTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameParticles>();
        BattleShotManager::Calls().clear();
    }
    void TearDown() override
    {
        if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
            manager->Cleanup();
        panel = nullptr;
        boss = nullptr;
        canvas = nullptr;
        built = Screens::BuiltScreen();
        popup = Screens::BuiltScreen();
        ObjectApiTests::DestroyAllGameObjects();
        particles.reset();
        GameUITest::TearDown();
    }
    void Build(Screens::TileRefs refs)
    {
        Screens::ScreenStyle style;
        style.font = LabelFont(10);
        style.fontSize = 10;
        canvas = MakeCanvas("canvas")->get_gameObject();
        built = Screens::BuildShipBattlePanel(style, refs);
        built.root->get_transform()->SetParent(canvas->get_transform(), false);
        panel = built.root->GetComponent<ShipBattlePanel>();
        popup = Screens::BuildActionPreviewPopup(style, Screens::TileRefs::Full);
        RunFrames(1);
    }
    static Ref<Battle> TestBattle(BattleType type = BattleType::Test)
    {
        Ref<Battle> battle = GameTests::FullTestBattle();
        battle->type = type;
        battle->setupLoaded = true;
        return battle;
    }
    bool Active(const std::string& name) const
    {
        const Ref<ReravUveruv::GameObject> go = built.Find(name);
        return go && go->get_activeInHierarchy();
    }

    std::unique_ptr<GameParticles> particles;
    Ref<ReravUveruv::GameObject> canvas;
    Screens::BuiltScreen built, popup;
    Ref<ShipBattlePanel> panel;
    Ref<ShipBattleBossPanel> boss;
};

TEST_F(ShipBattleScreenTest, TheFullAndTheBareScreenFightABattleToItsEnd)
{
    for (Screens::TileRefs refs : {Screens::TileRefs::Full, Screens::TileRefs::Bare})
    {
        SCOPED_TRACE(refs == Screens::TileRefs::Full ? "full" : "bare");
        const Ref<BattleShotManager> manager = BattleShotManager::Create();
        Build(refs);
        ShipBattlePanel::Open(TestBattle(), ScriptRuntime::New<QuestContext>());
        ASSERT_TRUE(panel->get_Entered());
        ASSERT_EQ(panel->state, BattlePanelState::Ongoing);
        const bool full = refs == Screens::TileRefs::Full;
        if (full)
        {
            EXPECT_TRUE(Active("playerDisplay") && Active("enemyDisplay") && Active("close"));
            const size_t enemyActions = panel->enemyUnit->actions.size();
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_TRUE(Active("playerButton." + std::to_string(i))) << i;
                EXPECT_EQ(Active("enemyButton." + std::to_string(i)), size_t(i) < enemyActions) << i;
            }
            EXPECT_EQ(TextOf(built.Find("timer")), "90");
        }
        RunFrames(240);
        for (ActionState& state : panel->playerUnit->actions)
            if (state.Ready())
                panel->OnActionClick(state.Index());
        manager->RaiseHit(BattleWeaponType::Regular, false, GameTests::LandingHit(30, 0, true, 500));
        manager->RaiseHit(BattleWeaponType::Regular, true, GameTests::LandingHit(0, 0, false, 501));
        RunFrames(60);
        if (full)
        {
            EXPECT_GT(panel->attackTextManager->NextIndex(), 0) << "the hits floated their numbers";
            EXPECT_EQ(TextOf(built.Find("timer")), std::to_string(panel->secondsRemaining));
        }
        panel->playerUnit->AddToHull(-100000000);
        RunFrames(1);
        EXPECT_EQ(panel->state, BattlePanelState::Lost);
        if (full)
            EXPECT_FALSE(Active("playerDisplay") || Active("close") || Active("playerButton.0")) << "the end hides the controls";
        panel->Close();
        RunFrames(1);
        EXPECT_FALSE(panel->playerUnit) << "the units go with the screen";
        ObjectApiTests::DestroyAllGameObjects();
    }
}

TEST_F(ShipBattleScreenTest, TheTimerTurnsRedAndPulsesBelowAThirdOfTheLimit)
{
    BattleShotManager::Create();
    Build(Screens::TileRefs::Full);
    const Ref<Battle> battle = TestBattle();
    battle->timeLimit = 9;
    for (UnitSpec* side : {battle->player.Get(), battle->enemy.Get()})
        side->hull = side->maxHull = 100000000;
    ShipBattlePanel::Open(battle, ScriptRuntime::New<QuestContext>());
    const Ref<Text::LumitextUI> timer = built.Find("timer")->GetComponent<Text::LumitextUI>();
    EXPECT_EQ(TextOf(built.Find("timer")), "9");
    RunFrames(int(6.5 * 60));
    EXPECT_EQ(TextOf(built.Find("timer")), "3") << "3 is not below a third of 9";
    EXPECT_EQ(timer->get_color(), ReravUveruv::Color(1, 1, 1, 1));
    EXPECT_FALSE(panel->timerPulse->IsPlaying());
    RunFrames(60);
    EXPECT_EQ(TextOf(built.Find("timer")), "2");
    EXPECT_EQ(timer->get_color(), UIColor::Get(20)) << "the alert red (208, 68, 68)";
    EXPECT_TRUE(panel->timerPulse->IsPlaying());
    RunFrames(150);
    EXPECT_EQ(panel->state, BattlePanelState::TimedOut);
    EXPECT_EQ(TextOf(built.Find("timer")), "") << "emptied at the end";
}

TEST_F(ShipBattleScreenTest, TheShieldAlarmFlickersTheRedOverlayThreeTimesAndFadesIt)
{
    const Ref<BattleShotManager> manager = BattleShotManager::Create();
    Build(Screens::TileRefs::Full);
    ShipBattlePanel::Open(TestBattle(), ScriptRuntime::New<QuestContext>());
    const int32_t shields = panel->playerUnit->Shields();
    manager->RaiseHit(BattleWeaponType::Regular, true, GameTests::LandingHit(shields / 2, 0, false, 1));
    panel->currentSequence = nullptr;
    manager->RaiseHit(BattleWeaponType::Regular, true, GameTests::LandingHit(shields, 0, false, 2));
    EXPECT_EQ(panel->alarms, 1);
    ASSERT_TRUE(panel->currentSequence);
    EXPECT_NEAR(panel->currentSequence->Duration(), 3 * ShipBattlePanel::kAlarmFadeSeconds + ShipBattlePanel::kAlarmFadeOutSeconds, 1e-4)
        << "three random fades and the fade out";
    RunFrames(90);
    EXPECT_EQ(panel->alertOverlay->get_alpha(), 0.0f) << "faded out again";
}

TEST_F(ShipBattleScreenTest, AnEnemyButtonShowsItsPreviewOnALongPressButNeverStartsAnAction)
{
    BattleShotManager::Create();
    Build(Screens::TileRefs::Full);
    const Ref<Battle> battle = TestBattle();
    battle->enemy->actions = battle->player->actions; // the test enemy has none of its own
    ShipBattlePanel::Open(battle, ScriptRuntime::New<QuestContext>());
    RunFrames(1);
    const Ref<LongPressEventTrigger> trigger = built.Find("enemyButton.0")->GetComponent<LongPressEventTrigger>();
    ASSERT_TRUE(trigger && trigger->onLongPress && trigger->onClick);
    ASSERT_FALSE(panel->enemyUnit->actions.empty());
    const size_t fired = TutorialStateMachineManager::get_Instance()->firedEvents.size();
    trigger->onClick->Invoke();
    EXPECT_EQ(TutorialStateMachineManager::get_Instance()->firedEvents.size(), fired) << "no action started";
    trigger->onLongPress->Invoke();
    const Ref<ActionPreviewPopup> preview = popup.root->GetComponent<ActionPreviewPopup>();
    EXPECT_TRUE(preview->get_Entered());
    EXPECT_EQ(preview->currentAction.Get(), panel->enemyUnit->actions[0].Action().Get());
}

TEST_F(ShipBattleScreenTest, TheEndDialoguePlaysThreeAndAHalfSecondsAfterAWinOrALossOnly)
{
    for (BattlePanelState result : {BattlePanelState::Won, BattlePanelState::Lost, BattlePanelState::TimedOut})
    {
        SCOPED_TRACE(int(result));
        BattleShotManager::Create();
        Build(Screens::TileRefs::Bare);
        const Ref<ReravUveruv::GameObject> actor = MakeRect("dialogue", canvas);
        panel->dialogueActor = actor->AddComponent<ShipBattleCrewActor>();
        panel->dialogueActor->label = actor->AddComponent<Text::LumitextUI>();
        panel->victoryLines = ScriptRuntime::New<ScriptRuntime::List<String>>();
        panel->victoryLines->Add(String("We prevail"));
        panel->defeatLines = ScriptRuntime::New<ScriptRuntime::List<String>>();
        panel->defeatLines->Add(String("Fall back"));
        ShipBattlePanel::Open(TestBattle(), ScriptRuntime::New<QuestContext>());
        panel->Complete(result);
        RunFrames(int(3.4 * 60));
        EXPECT_EQ(panel->dialogueActor->label->get_text().ToUTF8(), "");
        RunFrames(12);
        const char* expected = result == BattlePanelState::Won ? "We prevail" : result == BattlePanelState::Lost ? "Fall back" : "";
        EXPECT_EQ(panel->dialogueActor->label->get_text().ToUTF8(), expected);
        panel->Close();
        ObjectApiTests::DestroyAllGameObjects();
    }
}

TEST_F(ShipBattleScreenTest, AnOwnedCrewMembersActionPlaysTheCrewActor)
{
    const Ref<Account> account = GameTests::FileAccount();
    account->character = ScriptRuntime::New<Character>();
    account->character->Init();
    account->character->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
    const Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
    crew->Init();
    crew->id = 33;
    crew->portrait = ImageRef::New(String("crew/portrait"));
    account->character->crew->Add(crew);
    BattleShotManager::Create();
    Build(Screens::TileRefs::Bare);
    const Ref<ReravUveruv::GameObject> actor = MakeRect("actor", canvas);
    panel->crewActor = actor->AddComponent<ShipBattleCrewActor>();
    panel->crewActor->portrait = MakeRect("portrait", actor)->AddComponent<WebSprite>();
    const Ref<Battle> battle = TestBattle();
    (*battle->player->actions)[0]->crewId = 33;
    ShipBattlePanel::Open(battle, ScriptRuntime::New<QuestContext>());
    RunFrames(600);
    ASSERT_TRUE(panel->playerUnit->actions[0].Ready());
    panel->OnActionClick(0);
    EXPECT_EQ(panel->crewActor->portrait->get_ImageRef().Get(), crew->portrait.Get()) << "the crew member's portrait";
    account->character = nullptr;
}

TEST_F(ShipBattleScreenTest, TheBossScreenShowsItsJoinButtonUntilTheDuelIsJoined)
{
    BattleShotManager::Create();
    Screens::ScreenStyle style;
    canvas = MakeCanvas("canvas")->get_gameObject();
    built = Screens::BuildShipBattleBossPanel(style, Screens::TileRefs::Full);
    built.root->get_transform()->SetParent(canvas->get_transform(), false);
    boss = built.root->GetComponent<ShipBattleBossPanel>();
    RunFrames(1);
    ShipBattleBossPanel::Open(TestBattle(BattleType::Test));
    RunFrames(1);
    EXPECT_TRUE(Active("join"));
    EXPECT_FALSE(Active("battleRoot"));
    Click(built.Find("join"));
    EXPECT_TRUE(boss->active);
    EXPECT_FALSE(Active("join"));
    EXPECT_TRUE(Active("battleRoot") && Active("playerButton.0"));
    RunFrames(120);
    boss->playerUnit->AddToHull(-100000000);
    RunFrames(1);
    EXPECT_FALSE(boss->active);
    EXPECT_TRUE(Active("join"));
    Click(built.Find("close"));
    RunFrames(1);
}

class ShipBattleScreenPictureTest : public GameUIPictureTest
{
protected:
    void TearDown() override
    {
        if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
            manager->Cleanup();
        built = Screens::BuiltScreen();
        ObjectApiTests::DestroyAllGameObjects();
        particles.reset();
        GameUIPictureTest::TearDown();
    }
    std::unique_ptr<GameParticles> particles = std::make_unique<GameParticles>();
    Screens::BuiltScreen built;
};

// The screen four seconds into the scripted battle, in the real default font: both displays with
// their bars and stats, both rows of buttons with their bonus tags (three of the enemy's engaged,
// counting their seconds), the timer; every label inside its button, none over another.
TEST_P(ShipBattleScreenPictureTest, ThePanelMidBattleMatchesTheGolden)
{
    if (glesMissing)
        return;
    BattleShotManager::Create();
    Screens::ScreenStyle style;
    style.font = LabelFont(10);
    style.textFont = TextFont();
    ASSERT_TRUE(style.textFont != nullptr);
    style.fontSize = 10;
    const Ref<ReravUveruv::GameObject> canvas = Screens::NewCanvas("canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    built = Screens::BuildShipBattlePanel(style, Screens::TileRefs::Full);
    built.root->get_transform()->SetParent(canvas->get_transform(), false);
    RunFrames(1);
    ReravUveruv::Random::set_seed(1);
    const Ref<Battle> battle = GameTests::FullTestBattle();
    battle->setupLoaded = true;
    battle->enemy->actions = battle->player->actions; // both rows shown
    ShipBattlePanel::Open(battle, ScriptRuntime::New<QuestContext>());
    RunFrames(240);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/ships/Goldens", "ship_battle_panel"));
}

// Both sides' unit displays where the battle screen puts them on the small screen, set from the
// test battle and named, in the real default font: every label readable, none over another.
TEST_P(ShipBattleScreenPictureTest, TheUnitDisplaysOnTheSmallScreenMatchTheGolden)
{
    if (glesMissing)
        return;
    Screens::ScreenStyle style;
    style.textFont = TextFont();
    ASSERT_TRUE(style.textFont != nullptr);
    style.fontSize = 10;
    const Ref<ReravUveruv::GameObject> canvas = Screens::NewCanvas("canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    const Screens::BuiltScreen enemy = Screens::BuildUnitDisplay(style, Screens::TileRefs::Full, canvas);
    Screens::Place(enemy.root, ReravUveruv::Vector2(0.5f, 1.0f), ReravUveruv::Vector2(0, -50), ReravUveruv::Vector2(160, 60));
    const Screens::BuiltScreen player = Screens::BuildUnitDisplay(style, Screens::TileRefs::Full, canvas);
    Screens::Place(player.root, ReravUveruv::Vector2(0.5f, 0.0f), ReravUveruv::Vector2(0, 120), ReravUveruv::Vector2(160, 60));
    RunFrames(1);
    const Ref<Battle> battle = GameTests::FullTestBattle();
    const struct
    {
        const Screens::BuiltScreen& built;
        Ref<UnitSpec> unit;
        const char* name;
    } sides[] = {{enemy, battle->enemy, "Raider Vask"}, {player, battle->player, "Captain Ryn"}};
    for (const auto& side : sides)
    {
        const Ref<NewShipBattleUnitDisplay> display = side.built.root->GetComponent<NewShipBattleUnitDisplay>();
        display->Set(side.unit, battle->config);
        display->SetName(String(side.name));
    }
    RunFrames(2);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/ships/Goldens", "unit_displays"));
}

INSTANTIATE_TEST_SUITE_P(Levels, ShipBattleScreenPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
