// The ship battle panel and the boss battle panel headless, on the headless player loop with the
// battle camera's stand-in and the loopback game server: the scripted test battle fought on the
// panel logs the battle harness's golden bytes; completion, its refusals and the retry; the timer;
// mutual destruction; taps; hits with their flashes, shakes and the shield alarm; the boss duel
// joined, lost and joined again.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/HeadlessFrameLoop.h"
#include "tests/Shared/TextGolden.h"
#include "tests/Shared/game/battle/BattleHarness.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/BattleShotManager.h"
#include "game/features/ships/ShipBattleActionButton.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/core/json/JsonReader.h"
#include "game/features/tutorial/TutorialCommand.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/platform/OutsideServices.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::ShipBattleRequest;
namespace Texts = Protocol::ShipBattlePanel;
constexpr double kStep = 1.0 / 60.0;

// The player's taps of a scripted battle: in the frame numbered (from 1 after the panel opened),
// before the panel's own frame, as a tap through the event system would come.
class ScriptedTaps final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ScriptedTaps, ReravUveruv::ViroZizuvadez)
public:
    void Update()
    {
        ++frame;
        if (const auto tap = taps.find(frame); tap != taps.end() && panel)
            panel->OnActionClick(tap->second);
    }
    std::map<int, int> taps;
    ShipBattlePanelBase* panel = nullptr;
    int frame = 0;
};

void RegisterScriptedTaps(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ScriptedTaps>("", "ScriptedTaps").Method<&ScriptedTaps::Update>("Update");
}

class ShipBattlePanelTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        static const bool s_Registered = (ScriptRuntime::RegisterImage("GameShipBattlePanelTests.dll", &RegisterScriptedTaps), true);
        (void)s_Registered;
        BattleShotManager::Calls().clear();
        GameTests::ClearCustomEvents();
        server->Route("POST", Path::kCompletePath, {{200, GameServerDouble::PlainReply(""), {}}});
        server->Route("POST", Path::kResignPath, {{200, GameServerDouble::PlainReply(""), {}}});
    }
    void TearDown() override
    {
        if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
            manager->Cleanup();
        panel = nullptr;
        boss = nullptr;
        taps = nullptr;
        LoopbackNetMsgWorld::TearDown();
    }
    // The tap driver first, so that its frame comes before the panel's.
    void MakePanel(bool withTaps = false)
    {
        if (withTaps)
            taps = ReravUveruv::GameObject::New(String("Taps"))->AddComponent<ScriptedTaps>();
        const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Battle"));
        host->AddComponent<ReravUveruv::CanvasGroup>();
        panel = host->AddComponent<ShipBattlePanel>();
        if (taps)
            taps->panel = panel.Get();
    }
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            loop->clock.Advance(kStep);
            PlayerLoop(true, false, nullptr);
        }
    }
    void Seconds(double seconds) { Frame(int(seconds / kStep + 0.5)); }
    int RunToEnd(int most = 200000)
    {
        int frames = 0;
        while (panel->IsOngoing() && frames < most)
        {
            Frame();
            ++frames;
        }
        return frames;
    }
    // Waits for the server's answers to reach the callbacks.
    template <class F>
    bool WaitUntil(F done)
    {
        for (int i = 0; i < 3000 && !done(); ++i)
        {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    size_t CallsTo(const char* path) const
    {
        size_t n = 0;
        for (const GameServerDouble::Call& call : server->Calls())
            n += call.path == path ? 1 : 0;
        return n;
    }
    static std::string PartOf(const GameServerDouble::Call& call, const std::string& name)
    {
        for (const auto& part : call.parts)
            if (part.name == name)
                return part.content;
        return "";
    }
    // The battle harness's test battle, ready to fight: both ships full, the camera setup loaded.
    static Ref<Battle> TestBattle(BattleType type = BattleType::Test)
    {
        Ref<Battle> battle = FullTestBattle();
        battle->type = type;
        battle->setupLoaded = true;
        return battle;
    }
    // Opens the battle at the harness's start: two frames on a fresh clock, the engine seeded.
    void OpenAtHarnessStart(const Ref<Battle>& battle)
    {
        Frame(2);
        ReravUveruv::Random::set_seed(1);
        ShipBattlePanel::Open(battle, ScriptRuntime::New<QuestContext>());
        if (taps)
            taps->frame = 0; // counted from the battle's start, as the harness counts
    }
    std::string LogText() const
    {
        const std::vector<uint8_t>& bytes = panel->LogBytes();
        return std::string(bytes.begin(), bytes.end());
    }

    Ref<ShipBattlePanel> panel;
    Ref<ShipBattleBossPanel> boss;
    Ref<ScriptedTaps> taps;
};

TEST_F(ShipBattlePanelTest, TheScriptedTestBattleLogsTheHarnessGoldenAndATestBattleSendsNothing)
{
    BattleShotManager::Create();
    MakePanel(true);
    for (const auto& [frame, action] : ScriptedBattle(kStep).inputs)
        taps->taps[frame] = action;
    const Ref<Battle> battle = TestBattle();
    OpenAtHarnessStart(battle);
    ASSERT_EQ(panel->state, BattlePanelState::Ongoing) << "the stand-in's intro ends at once";
    EXPECT_EQ(panel->secondsRemaining, 90);
    ASSERT_TRUE(panel->playerUnit && panel->enemyUnit);
    EXPECT_EQ(panel->playerUnit->enemy, panel->enemyUnit.get());
    EXPECT_EQ(panel->enemyUnit->enemy, panel->playerUnit.get());

    RunToEnd();
    EXPECT_EQ(panel->state, BattlePanelState::Lost);
    korvotest::ExpectTextGolden("tests/game/features/ships/Goldens/test-battle-60.json", LogText());
    EXPECT_EQ(panel->statistics.player.attacks, 57);

    Seconds(6.0);
    EXPECT_EQ(CallsTo(Path::kCompletePath), 0u) << "a test battle is never reported";
    panel->Resign();
    Seconds(0.5);
    EXPECT_EQ(CallsTo(Path::kResignPath), 0u);
    EXPECT_FALSE(panel->get_Entered()) << "resigning a test battle only closes";
}

TEST_F(ShipBattlePanelTest, AReportedBattleSendsOneCompletionFiveAndAHalfSecondsAfterItsEnd)
{
    BattleShotManager::Create();
    MakePanel(true);
    for (const auto& [frame, action] : ScriptedBattle(kStep).inputs)
        taps->taps[frame] = action;
    OpenAtHarnessStart(TestBattle(BattleType::PlainQuest));
    RunToEnd();
    ASSERT_EQ(panel->state, BattlePanelState::Lost);
    const int32_t elapsed = 90 - panel->secondsRemaining;
    Seconds(5.4);
    EXPECT_EQ(CallsTo(Path::kCompletePath), 0u);
    Seconds(0.2);
    ASSERT_TRUE(WaitUntil([&] { return !panel->get_Entered(); })) << "the answer closes the screen for its rewards";
    ASSERT_EQ(CallsTo(Path::kCompletePath), 1u);
    const GameServerDouble::Call call = server->Calls().back();
    EXPECT_EQ(PartOf(call, Path::kResultParam), Texts::kResultLost);
    EXPECT_EQ(PartOf(call, Path::kElapsedParam), std::to_string(elapsed));
    EXPECT_EQ(PartOf(call, Path::kFormatParam), "11");
    EXPECT_EQ(PartOf(call, Path::kLogParam), LogText());
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    Seconds(6.0);
    EXPECT_EQ(CallsTo(Path::kCompletePath), 1u) << "one request only";
}

TEST_F(ShipBattlePanelTest, ARefusedCompletionClosesTheScreenAndAFailedOneRetriesTheSameBytes)
{
    for (int status : {403, 500})
    {
        SCOPED_TRACE(status);
        server->ClearCalls();
        server->Route("POST", Path::kCompletePath, {{status, R"({"error":"no"})", {}}, {200, GameServerDouble::PlainReply(""), {}}});
        BattleShotManager::Create();
        MakePanel();
        ShipBattlePanel::Open(TestBattle(BattleType::PlainQuest), ScriptRuntime::New<QuestContext>());
        Seconds(1.0);
        panel->Complete(BattlePanelState::Won);
        Seconds(5.6);
        const Ref<ErrorPanel>* none = nullptr;
        (void)none;
        ASSERT_TRUE(WaitUntil([&] {
            const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
            return error && error->get_Entered();
        }));
        const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        if (status == 403)
        {
            EXPECT_FALSE(panel->get_Entered()) << "the screen closes";
            EXPECT_FALSE(error->primaryAction) << "no retry";
        }
        else
        {
            EXPECT_TRUE(panel->get_Entered());
            ASSERT_TRUE(error->primaryAction);
            const std::string first = PartOf(server->Calls().back(), Path::kLogParam);
            error->primaryAction();
            ASSERT_TRUE(WaitUntil([&] { return CallsTo(Path::kCompletePath) == 2; }));
            const GameServerDouble::Call again = server->Calls().back();
            EXPECT_EQ(PartOf(again, Path::kLogParam), first) << "the same log, byte for byte";
            EXPECT_EQ(PartOf(again, Path::kResultParam), Texts::kResultWon);
            panel->Close();
        }
        error->Close();
        Frame();
        ReravUveruv::Object::Destroy(panel->get_gameObject());
        Frame();
    }
}

TEST_F(ShipBattlePanelTest, TheTimerCountsDownPulsesInItsLastThirdAndEndsTheBattleOutOfTime)
{
    BattleShotManager::Create();
    MakePanel();
    const Ref<Battle> battle = TestBattle(BattleType::Test);
    for (UnitSpec* side : {battle->player.Get(), battle->enemy.Get()})
        side->hull = side->maxHull = 100000000;
    ShipBattlePanel::Open(battle, ScriptRuntime::New<QuestContext>());
    EXPECT_EQ(panel->secondsRemaining, 90) << "shows 90 first";
    Seconds(59.5);
    EXPECT_EQ(panel->secondsRemaining, 31);
    Seconds(1.0);
    EXPECT_EQ(panel->secondsRemaining, 30) << "30 is not below a third";
    Seconds(1.0);
    EXPECT_EQ(panel->secondsRemaining, 29);
    int frames = 0;
    while (panel->IsOngoing() && frames++ < 100000)
        Frame();
    EXPECT_EQ(panel->state, BattlePanelState::TimedOut);
    EXPECT_EQ(panel->secondsRemaining, 0);
    EXPECT_GE(ReravUveruv::Time::get_time(), panel->endTime);
    EXPECT_LT(ReravUveruv::Time::get_time() - panel->endTime, kStep) << "in the frame the ceiling reached 0";
}

TEST_F(ShipBattlePanelTest, BothHullsAtZeroInOneFrameIsALoss)
{
    BattleShotManager::Create();
    MakePanel();
    ShipBattlePanel::Open(TestBattle(), ScriptRuntime::New<QuestContext>());
    panel->playerUnit->AddToHull(-100000000);
    panel->enemyUnit->AddToHull(-100000000);
    panel->Frame();
    EXPECT_EQ(panel->state, BattlePanelState::Lost);
}

TEST_F(ShipBattlePanelTest, WithoutACameraTheBattleRunsWithoutShots)
{
    MakePanel();
    const Ref<Battle> battle = TestBattle();
    battle->setupLoaded = false;
    ShipBattlePanel::Open(battle, ScriptRuntime::New<QuestContext>());
    ASSERT_EQ(panel->state, BattlePanelState::Ongoing) << "no camera, no intro";
    Seconds(10.0);
    EXPECT_TRUE(panel->IsOngoing());
    panel->Complete(BattlePanelState::Won);
    EXPECT_EQ(LogText().find(R"({"t":0,)"), std::string::npos) << "units without a model fire nothing";
    EXPECT_TRUE(BattleShotManager::Calls().empty());
}

// The tutorial's wait for an action runs straight after the command before it and completes in the
// first frame the slot is ready or charging.
TEST_F(ShipBattlePanelTest, TheTutorialsActionWaitCompletesInTheFirstFrameItsSlotIsReady)
{
    MakePanel();
    const Ref<TutorialManager> queue = TutorialManager::get_instance();
    const Ref<TutorialCommand> wait = TutorialCommands::Process(Json::Read(R"({"type":"WaitForShipBattleActionCommand","slot":1})"));
    queue->QueueCommand(TutorialCommands::Process(Json::Read(R"({"type":"NoopCommand"})")));
    queue->QueueCommand(wait);
    queue->StartProcessingCommands();
    EXPECT_EQ(queue->get_Current(), wait) << "in the same frame as the command before it";
    Frame(3);
    EXPECT_EQ(queue->get_Current(), wait) << "no battle yet";
    ShipBattlePanel::Open(TestBattle(), ScriptRuntime::New<QuestContext>());
    int readyFrame = -1, doneFrame = -1;
    for (int i = 0; i < 2000 && doneFrame < 0; ++i)
    {
        Frame();
        if (readyFrame < 0 && panel->IsActionReady(1))
            readyFrame = i;
        if (queue->get_Current() != wait)
            doneFrame = i;
    }
    ASSERT_GE(readyFrame, 0);
    EXPECT_GT(readyFrame, 0) << "not ready at the start";
    EXPECT_EQ(doneFrame, readyFrame);
}

TEST_F(ShipBattlePanelTest, TapsStartChargedAndChargingActionsAndTellTheTutorialAndTheAnalytics)
{
    const Ref<BattleShotManager> manager = BattleShotManager::Create();
    MakePanel();
    const Ref<Battle> battle = TestBattle();
    battle->questId = 41;
    battle->secondaryId = 7;
    // Every action cuts the camera (status 1); the last one charges through a phase of 20 s.
    for (size_t i = 0; i < battle->player->actions->GetLength(); ++i)
        (*battle->player->actions)[i]->status = 1;
    const Ref<UnitAction> phased = (*battle->player->actions)[3];
    const Ref<ChargePhase> phase = ScriptRuntime::New<ChargePhase>();
    phase->chargeTime = 20;
    phased->chargePhases = ScriptRuntime::NewArray<Ref<ChargePhase>>(1);
    (*phased->chargePhases)[0] = phase;
    ShipBattlePanel::Open(battle, ScriptRuntime::New<QuestContext>());
    ShipBattleUnit& player = *panel->playerUnit;
    Seconds(5.0);
    int32_t ready = -1;
    for (const ActionState& state : player.actions)
        if (state.Mode() == ActionMode::Charged)
            ready = state.Index();
    ASSERT_GE(ready, 0);
    EXPECT_TRUE(panel->IsActionReady(ready));
    const size_t fired = TutorialStateMachineManager::get_Instance()->firedEvents.size();
    panel->OnActionClick(ready);
    EXPECT_FALSE(player.actions[size_t(ready)].Ready()) << "started";
    const auto& events = TutorialStateMachineManager::get_Instance()->firedEvents;
    ASSERT_EQ(events.size(), fired + 1);
    EXPECT_EQ(events.back().at(Texts::kEventKey), Texts::kActionEventName);
    EXPECT_EQ(events.back().at(Texts::kQuestKey), "41");
    EXPECT_EQ(events.back().at(Texts::kIndexKey), std::to_string(ready));
    const std::vector<GameTests::PendingCustomEvent> sent = GameTests::PendingCustomEvents();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().subcategory, "7");
    EXPECT_EQ(sent.back().value, player.actions[size_t(ready)].Action()->symbol.ToUTF8());
    EXPECT_TRUE(std::any_of(BattleShotManager::Calls().begin(), BattleShotManager::Calls().end(),
                            [](const std::string& call) { return call.rfind("StartCombatShot(", 0) == 0; }))
        << "an action that cuts asks for a combat shot";

    panel->OnActionClick(ready);
    EXPECT_EQ(events.size(), fired + 1) << "an action neither charged nor charging is ignored";

    // A phased action still charging starts like a charged one.
    ActionState& charging = player.actions[3];
    ASSERT_EQ(charging.Mode(), ActionMode::Charging);
    EXPECT_TRUE(panel->IsActionReady(3));
    panel->OnActionClick(3);
    EXPECT_TRUE(charging.Active());
    EXPECT_EQ(events.size(), fired + 2);
}

TEST_F(ShipBattlePanelTest, HitsFlashTheCriticalsAndTheShieldAlarmSoundsOncePerDrop)
{
    const Ref<BattleShotManager> manager = BattleShotManager::Create();
    MakePanel();
    const Ref<ReravUveruv::GameObject> shake = ReravUveruv::GameObject::New(String("Shake"));
    panel->shakeRoot = shake->get_transform();
    panel->playerCritFlash = ReravUveruv::GameObject::New(String("PlayerFlash"))->AddComponent<ReravUveruv::UI::Image>();
    panel->enemyCritFlash = ReravUveruv::GameObject::New(String("EnemyFlash"))->AddComponent<ReravUveruv::UI::Image>();
    ShipBattlePanel::Open(TestBattle(), ScriptRuntime::New<QuestContext>());
    const int32_t shields = panel->playerUnit->Shields();
    ASSERT_GT(shields, 2);
    Tween::RecordStarted(true);
    auto shakes = [&] {
        int n = 0;
        for (const Tween::TweenRef& tween : Tween::TakeStarted())
            n += tween->TargetId() == Tween::Tweens::IdOf(panel->shakeRoot.Get()) ? 1 : 0;
        return n;
    };

    manager->RaiseHit(BattleWeaponType::Regular, false, GameTests::LandingHit(0, 10, true, 900));
    EXPECT_EQ(shakes(), 0) << "a critical on the enemy flashes without shaking";
    ASSERT_TRUE(panel->currentSequence);
    EXPECT_NEAR(panel->currentSequence->Duration(), ShipBattlePanel::kFlashIn + ShipBattlePanel::kFlashHold + ShipBattlePanel::kFlashOut, 1e-4);

    const std::shared_ptr<WeaponHit> critical = GameTests::LandingHit(shields / 2, 0, true, 901);
    manager->RaiseHit(BattleWeaponType::Regular, true, critical);
    EXPECT_EQ(shakes(), 1) << "a critical on the player shakes";
    EXPECT_EQ(panel->alarms, 0) << "the shields are not down yet";
    panel->currentSequence = nullptr;
    manager->RaiseHit(BattleWeaponType::Regular, true, critical);
    EXPECT_FALSE(panel->currentSequence) << "a hit already processed shows nothing";

    manager->RaiseHit(BattleWeaponType::Regular, true, GameTests::LandingHit(shields, 0, false, 902));
    EXPECT_EQ(panel->playerUnit->Shields(), 0);
    EXPECT_EQ(panel->alarms, 1);
    EXPECT_EQ(shakes(), 1) << "the alarm shakes";
    manager->RaiseHit(BattleWeaponType::Regular, true, GameTests::LandingHit(0, 5, false, 903));
    EXPECT_EQ(panel->alarms, 1) << "once per drop";
    EXPECT_EQ(panel->lastPlayerShields, 0);

    // The next battle keeps lastPlayerShields; a ship starting at 0 shields sounds nothing on its
    // first hit.
    panel->Close();
    const Ref<Battle> bare = TestBattle();
    bare->player->shields = 0;
    BattleShotManager::Create();
    ShipBattlePanel::Open(bare, ScriptRuntime::New<QuestContext>());
    BattleShotManager::get_Instance()->RaiseHit(BattleWeaponType::Regular, true, GameTests::LandingHit(0, 5, false, 1));
    EXPECT_EQ(panel->alarms, 1);
    Tween::RecordStarted(false);
}

TEST_F(ShipBattlePanelTest, AUnitGetsAsManyButtonsAsItHasActionsUpToTheRowAndEnemyButtonsStartNothing)
{
    BattleShotManager::Create();
    MakePanel();
    auto row = [](int n) {
        ShipBattlePanelBase::ButtonRow buttons = ScriptRuntime::NewArray<Ref<ShipBattleActionButton>>(size_t(n));
        for (int i = 0; i < n; ++i)
            (*buttons)[size_t(i)] = ReravUveruv::GameObject::New(String("Button"))->AddComponent<ShipBattleActionButton>();
        return buttons;
    };
    panel->playerButtons = row(4);
    panel->enemyButtons = row(4);
    const Ref<Battle> battle = TestBattle();
    ASSERT_EQ(battle->player->actions->GetLength(), 4u);
    Ref<ScriptRuntime::Array<Ref<UnitAction>>> three = ScriptRuntime::NewArray<Ref<UnitAction>>(3);
    for (size_t i = 0; i < 3; ++i)
        (*three)[i] = (*battle->player->actions)[i];
    Ref<ScriptRuntime::Array<Ref<UnitAction>>> five = ScriptRuntime::NewArray<Ref<UnitAction>>(5);
    for (size_t i = 0; i < 4; ++i)
        (*five)[i] = (*battle->player->actions)[i];
    (*five)[4] = (*battle->player->actions)[0];
    battle->player->actions = five;
    battle->enemy->actions = three;
    ShipBattlePanel::Open(battle, ScriptRuntime::New<QuestContext>());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE((*panel->playerButtons)[size_t(i)]->get_gameObject()->get_activeSelf()) << i;
        EXPECT_EQ((*panel->enemyButtons)[size_t(i)]->get_gameObject()->get_activeSelf(), i < 3) << i;
    }
    EXPECT_EQ((*panel->playerButtons)[3]->actionState, &panel->playerUnit->actions[3]);
    panel->Complete(BattlePanelState::Won);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE((*panel->playerButtons)[size_t(i)]->get_gameObject()->get_activeSelf()) << "cleared at the end";
}

// The tutorial points at the player's actions while the battle runs.
TEST_F(ShipBattlePanelTest, ThePlayersActionsAreTheTutorialsTargetsForTheBattle)
{
    BattleShotManager::Create();
    MakePanel();
    panel->playerButtons = ScriptRuntime::NewArray<Ref<ShipBattleActionButton>>(4);
    for (size_t i = 0; i < 4; ++i)
    {
        const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Action"));
        (*panel->playerButtons)[i] = host->AddComponent<ShipBattleActionButton>();
        (*panel->playerButtons)[i]->button = host->AddComponent<ReravUveruv::UI::Button>();
    }
    const auto target = [](int j) {
        const TutorialManager::Objects found = TutorialManager::GetTutorialObjects(String("ShipBattlePanel:action" + std::to_string(j)));
        return found.empty() ? Ref<ReravUveruv::GameObject>() : found.front();
    };
    ShipBattlePanel::Open(TestBattle(), ScriptRuntime::New<QuestContext>());
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(target(j).Get(), (*panel->playerButtons)[size_t(j)]->get_gameObject().Get()) << j;
    panel->Complete(BattlePanelState::Won);
    for (int j = 0; j < 4; ++j)
        EXPECT_FALSE(target(j)) << "the ids go with the battle: " << j;
}

// [SECTION] The boss battle panel

class ShipBattleBossPanelTest : public ShipBattlePanelTest
{
protected:
    void MakeBoss()
    {
        const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Boss"));
        host->AddComponent<ReravUveruv::CanvasGroup>();
        boss = host->AddComponent<ShipBattleBossPanel>();
        boss->joinButton = ReravUveruv::GameObject::New(String("Join"))->AddComponent<ReravUveruv::UI::Button>();
        boss->battleRoot = ReravUveruv::GameObject::New(String("Root"));
    }
    bool JoinShown() const { return boss->joinButton->get_gameObject()->get_activeSelf(); }
};

TEST_F(ShipBattleBossPanelTest, EachJoinFightsAFreshDuelAndItsEndReturnsToObserving)
{
    const Ref<BattleShotManager> manager = BattleShotManager::Create();
    MakeBoss();
    const Ref<Battle> battle = TestBattle(BattleType::PlainQuest);
    battle->fleetBattle = true;
    ShipBattleBossPanel::Open(battle);
    Frame();
    EXPECT_TRUE(JoinShown());
    EXPECT_FALSE(boss->battleRoot->get_activeSelf());
    boss->OnShipHit(BattleWeaponType::Regular, true, GameTests::LandingHit(10, 10, true, 1));
    EXPECT_FALSE(boss->playerUnit) << "a hit before any join is ignored";

    boss->DoJoinBattle();
    EXPECT_TRUE(boss->active);
    EXPECT_FALSE(JoinShown());
    EXPECT_TRUE(boss->battleRoot->get_activeSelf());
    ASSERT_TRUE(boss->playerUnit);
    Seconds(3.0);
    manager->RaiseHit(BattleWeaponType::Regular, true, GameTests::LandingHit(0, 100000000, false, 77));
    Frame();
    EXPECT_FALSE(boss->active) << "the duel is lost";
    EXPECT_TRUE(JoinShown());
    EXPECT_EQ(BattleShotManager::Calls().back(), "Observe");
    EXPECT_FALSE(manager->hitHandler);

    boss->DoJoinBattle();
    EXPECT_EQ(boss->playerUnit->Hull(), battle->player->maxHull) << "a fresh duel from the unit descriptions";
    EXPECT_EQ(boss->playerUnit->Shields(), battle->player->maxShields);
    EXPECT_TRUE(boss->active);

    Seconds(2.0);
    EXPECT_EQ(CallsTo(Path::kCompletePath), 0u);
    EXPECT_TRUE(TutorialStateMachineManager::get_Instance()->firedEvents.empty());
    EXPECT_TRUE(std::none_of(BattleShotManager::Calls().begin(), BattleShotManager::Calls().end(),
                             [](const std::string& call) { return call.rfind("ChangeAdvantage", 0) == 0; }));

    // Leaving mid-duel and coming back shows the join button and runs nothing.
    boss->Close();
    Frame();
    BattleShotManager::Create();
    ShipBattleBossPanel::Open(battle);
    Frame();
    EXPECT_TRUE(JoinShown());
    EXPECT_FALSE(boss->active);
    EXPECT_FALSE(boss->playerUnit);
}

TEST_F(ShipBattleBossPanelTest, ResignSendsTheRequestUnlessTheBattleIsATestBattle)
{
    for (BattleType type : {BattleType::PlainQuest, BattleType::Test})
    {
        server->ClearCalls();
        BattleShotManager::Create();
        MakeBoss();
        ShipBattleBossPanel::Open(TestBattle(type));
        Frame();
        boss->Resign();
        EXPECT_FALSE(boss->get_Entered());
        if (type == BattleType::Test)
        {
            Seconds(0.5);
            EXPECT_EQ(CallsTo(Path::kResignPath), 0u);
        }
        else
            EXPECT_TRUE(WaitUntil([&] { return CallsTo(Path::kResignPath) == 1; }));
        ReravUveruv::Object::Destroy(boss->get_gameObject());
        Frame();
    }
}
}
}
