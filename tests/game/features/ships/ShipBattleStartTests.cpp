// The battle's road on the UI harness against the loopback game server, on the virtual clock: the
// battle start screen as its builder makes it (difficulty and its locks, the energy cost with and
// without the boost, the stats, auto-start, the battle-stations warning, the start's answer and
// its refusal, a screen without a quest), the status icon's punch, and the completion flow after
// it: the report's seconds, the rewards screen by the battle's type with its confirm and replay
// actions, and an arena answer without its results.
#include "tests/Shared/game/battle/BattleHarness.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/core/serialize/Streams.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/arena/pvp/PVPMatchPanel.h"
#include "game/features/items/results/ArenaResults.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/BattleShotManager.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/ships/BattleStations.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreRecords.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/BattleScreens.h"
#include "game/ui/screens/ResultScreens.h"
#include "game/ui/screens/StandardPanels.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GameUITests
{
namespace
{
using namespace Game;
using GameTests::GameServerDouble;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Path = Protocol::ShipBattleRequest;
constexpr const char* kToken = "start-token";
constexpr int32_t kQuestId = 70;

// Counts what the flow asks of it.
class CountingContext final : public QuestContext
{
    KORVO_SCRIPT_CLASS(CountingContext, QuestContext)
public:
    void Resume() override { ++resumed; }
    void OnCancel() override { ++cancelled; }
    int resumed = 0, cancelled = 0;
};

void RegisterCountingContext(ScriptRuntime::ImageBuilder& image) { image.Class<CountingContext>("", "CountingContext"); }

class ShipBattleStartTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        static const bool s_Registered = (ScriptRuntime::RegisterImage("GameShipBattleStartTests.dll", &RegisterCountingContext), true);
        (void)s_Registered;
        particles = std::make_unique<GameParticles>();
        prefs = std::make_unique<GameTests::GamePrefs>();
        server.SetToken(kToken);
        config = std::make_unique<GameTests::GameServerConfig>(server.BaseUrl());
        AccessToken::TokenInstance = AccessToken::New(String(kToken));
        BattleShotManager::Calls().clear();
        PurchasePopupPanel::PayabilityCheck() = [](const Ref<Cost>&) { return true; };

        const Ref<Account> account = GameTests::FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        captain = account->character;
        captain->id = 100;
        captain->level = 5;
        ship = ScriptRuntime::New<Ship>();
        ship->Init();
        ship->id = 7;
        ship->name = String("Vigil");
        ship->level = 2;
        ship->shields = 120;
        ship->hull = 340;
        ship->attack = 3;
        ship->accuracy = 2;
        ship->evasion = 1;
        ship->battleStations = ScriptRuntime::NewArray<Ref<Slot>>(2);
        for (size_t i = 0; i < 2; ++i)
            (*ship->battleStations)[i] = ScriptRuntime::New<Slot>();
        captain->ships = ScriptRuntime::New<ScriptRuntime::List<Ref<Ship>>>();
        captain->ships->Add(ship);
        captain->currentShipId = 7;
        GameTests::AddUnlockFeature(Protocol::MissionText::kMasteryFeature1, 3);
        GameTests::AddUnlockFeature(Protocol::MissionText::kMasteryFeature2, 10);

        Screens::ScreenStyle style;
        canvas = MakeCanvas("canvas")->get_gameObject();
        for (Screens::BuiltScreen part : {Screens::BuildShipBattleStartPanel(style, Screens::TileRefs::Full),
                                          Screens::BuildShipBattlePanel(style, Screens::TileRefs::Bare),
                                          Screens::BuildRewardsPanel(style, Screens::TileRefs::Bare), Screens::BuildConfirmationPopup(style),
                                          Screens::BuildErrorPanel(style)})
        {
            part.root->get_transform()->SetParent(canvas->get_transform(), false);
            built.push_back(part);
        }
        const Ref<ReravUveruv::GameObject> match = MakeRect("PVPMatch", canvas);
        match->AddComponent<ReravUveruv::CanvasGroup>();
        match->AddComponent<PVPMatchPanel>();
        start = built[0].root->GetComponent<ShipBattleStartPanel>();
        battlePanel = built[1].root->GetComponent<ShipBattlePanel>();
        rewards = built[2].root->GetComponent<RewardsPanel>();
        context = ScriptRuntime::New<CountingContext>();
        RunFrames(1);
    }
    void TearDown() override
    {
        if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
            manager->Cleanup();
        PurchasePopupPanel::PayabilityCheck() = nullptr;
        start = nullptr;
        battlePanel = nullptr;
        rewards = nullptr;
        context = nullptr;
        built.clear();
        canvas = nullptr;
        captain = nullptr;
        ship = nullptr;
        NetMsg::Reset();
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        config.reset();
        particles.reset();
        prefs.reset();
        GameUITest::TearDown();
    }
    // The quest with three levels costing 10, 20 and 30; the server locks the levels named.
    static Ref<ShipBattleQuest> Quest(std::initializer_list<int> serverLocked = {})
    {
        const Ref<ShipBattleQuest> quest = ScriptRuntime::New<ShipBattleQuest>();
        quest->id = kQuestId;
        quest->type = int32_t(QuestType::ShipBattle);
        quest->name = String("Ambush at Vega");
        quest->masteryLevels = ScriptRuntime::NewArray<Ref<Mastery>>(3);
        for (size_t i = 0; i < 3; ++i)
        {
            const Ref<Mastery> level = ScriptRuntime::New<Mastery>();
            level->id = int32_t(i);
            level->energyCost = 10 * int32_t(i + 1);
            level->flag = false;
            (*quest->masteryLevels)[i] = level;
        }
        for (int locked : serverLocked)
            (*quest->masteryLevels)[size_t(locked)]->flag = true;
        return quest;
    }
    void Seconds(double seconds) { RunFrames(int(seconds * 60 + 0.5)); }
    size_t CallsTo(const char* path) const
    {
        size_t n = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            n += call.path == path ? 1 : 0;
        return n;
    }
    std::string Param(const char* path, const char* name) const
    {
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == path)
            {
                for (const auto& [key, value] : call.form)
                    if (key == name)
                        return value;
                for (const auto& part : call.parts)
                    if (part.name == name)
                        return part.content;
            }
        return "";
    }
    bool StartInteractable() const { return start->startButton->button->get_interactable(); }
    bool ErrorShown() const
    {
        const Ref<ErrorPanel> panel = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
        return panel && panel->get_Entered();
    }
    bool Locked() const { return UIMgr::get_Instance()->get_IsUILocked(); }
    // The start answer: the scripted test battle of the type, the quest's id and the mastery.
    void RouteStart(BattleType type, int32_t status = 200)
    {
        const Ref<Battle> battle = GameTests::FullTestBattle();
        battle->type = type;
        battle->questId = kQuestId;
        battle->mastery = MasteryLevel(1);
        const std::string body = status == 200 ? GameServerDouble::PlainReply(std::string("\"") + Protocol::ShipBattleStart::kBattleMember +
                                                                              "\":" + Json::Write(JsonSerializable::Serialize(battle.Get())))
                                               : std::string(R"({"error":"no"})");
        server.Route("POST", Path::kQuestPath, {{status, body, {}}});
    }
    // Opens the battle of the type on the battle panel directly, fought to the result.
    void FightTo(BattleType type, BattlePanelState result)
    {
        const Ref<Battle> battle = GameTests::FullTestBattle();
        battle->type = type;
        battle->questId = kQuestId;
        battle->mastery = MasteryLevel(2);
        battle->setupLoaded = true;
        ShipBattlePanel::Open(battle, context);
        RunFrames(2);
        ASSERT_TRUE(battlePanel->IsOngoing());
        battlePanel->Complete(result);
    }

    GameServerDouble server;
    std::unique_ptr<GameParticles> particles;
    std::unique_ptr<GameTests::GamePrefs> prefs;
    std::unique_ptr<GameTests::GameServerConfig> config;
    Ref<Character> captain;
    Ref<Ship> ship;
    Ref<ReravUveruv::GameObject> canvas;
    std::vector<Screens::BuiltScreen> built;
    Ref<ShipBattleStartPanel> start;
    Ref<ShipBattlePanel> battlePanel;
    Ref<RewardsPanel> rewards;
    Ref<CountingContext> context;
};

// [SECTION] The start screen

TEST_F(ShipBattleStartTest, TheDifficultyWrapsAndALevelIsLockedByTheServerOrTheCaptainsLevel)
{
    // Captain level 5; level 1 unlocks at 3, level 2 at 10; the server locks level 1 in the second run.
    struct Case
    {
        std::initializer_list<int> serverLocked;
        int delta;
        MasteryLevel level;
        bool locked;
    };
    for (const auto& [serverLocked, unused, first, firstLocked] : {Case{{}, 0, MasteryLevel(0), false}, Case{{1}, 0, MasteryLevel(0), false}})
    {
        (void)unused;
        ShipBattleStartPanel::OpenForQuest(Quest(serverLocked), context, false, first);
        ASSERT_TRUE(start->get_Entered());
        EXPECT_EQ(start->CurrentDifficultyLocked(), firstLocked);
        const bool serverLocksOne = serverLocked.size() == 1;
        const Case steps[] = {{{}, -1, MasteryLevel(2), true}, {{}, +1, MasteryLevel(0), false}, {{}, +1, MasteryLevel(1), serverLocksOne}};
        for (const Case& step : steps)
        {
            start->OnDifficultyChange(step.delta);
            EXPECT_EQ(start->mastery, step.level);
            EXPECT_EQ(start->CurrentDifficultyLocked(), step.locked) << int(step.level);
            EXPECT_EQ(StartInteractable(), !step.locked) << int(step.level);
            EXPECT_EQ(built[0].Find("locked")->get_activeSelf(), step.locked);
        }
        start->Close();
        RunFrames(1);
    }
    // Level 0 has no requirement, also for a captain of level 0.
    captain->level = 0;
    ShipBattleStartPanel::OpenForQuest(Quest(), context, false, MasteryLevel(0));
    EXPECT_FALSE(start->CurrentDifficultyLocked());
    start->OnDifficultyChange(+1);
    EXPECT_TRUE(start->CurrentDifficultyLocked()) << "level 1 below its unlock level";
}

TEST_F(ShipBattleStartTest, TheOpponentCardShowsTheOpponentOfTheSelectedLevelAndHidesWithoutOne)
{
    // The quest's three levels as the server sends them: an opponent at levels 0 and 2 only.
    const Ref<ShipBattleQuest> quest = Quest();
    const char* levels[] = {R"({"id":0,"opponent":{"name":"Raider","flavor":"Captain Ro","rarity":2}})", R"({"id":1})",
                            R"({"id":2,"opponent":{"name":"Warlord","flavor":"Captain Vex","rarity":5}})"};
    for (size_t i = 0; i < std::size(levels); ++i)
        ASSERT_TRUE(Game::JsonSerializable::Deserialize((*quest->masteryLevels)[i].Get(), Game::Json::Read(levels[i]), 0));
    ShipBattleStartPanel::OpenForQuest(quest, context, false, MasteryLevel(0));
    ASSERT_TRUE(start->get_Entered());
    const struct
    {
        int delta;
        const char* opponent; // null: the card hidden
    } steps[] = {{0, "Raider"}, {+1, nullptr}, {+1, "Warlord"}, {+1, "Raider"}};
    for (const auto& step : steps)
    {
        start->OnDifficultyChange(step.delta);
        const Ref<PvpOpponentItem> card = start->opponentItem;
        EXPECT_EQ(card->get_gameObject()->get_activeSelf(), step.opponent != nullptr) << int(start->mastery);
        if (step.opponent)
        {
            ASSERT_TRUE(card->opponent) << int(start->mastery);
            EXPECT_EQ(card->opponent->name, String(step.opponent)) << int(start->mastery);
            EXPECT_EQ(card->opponent.Get(), (*quest->masteryLevels)[size_t(start->mastery)]->opponent.Get());
        }
    }
    start->Close();
    RunFrames(1);
    EXPECT_FALSE(start->opponentItem->opponent) << "the card is cleared on leaving";
}

TEST_F(ShipBattleStartTest, AQuestsOpenShowsTheStartScreenAtItsLevelWithoutStarting)
{
    const Ref<ShipBattleQuest> quest = Quest();
    ASSERT_TRUE(quest->OpenUI(MasteryLevel(1)));
    ASSERT_TRUE(start->get_Entered());
    EXPECT_EQ(start->quest.Get(), quest.Get());
    EXPECT_EQ(start->mastery, MasteryLevel(1));
    EXPECT_FALSE(start->autoStart);
    EXPECT_TRUE(start->questContext);
    RunFrames(5);
    EXPECT_EQ(CallsTo(Path::kQuestPath), 0u);
    EXPECT_FALSE(Locked());
}

// The screen's battle stations show one tile a station of the ship (two of five here); a tile's
// tap opens the crew picker with its close button.
TEST_F(ShipBattleStartTest, TheStartScreensStationTilesFollowTheShipAndATapOpensTheCrewPicker)
{
    ASSERT_TRUE(Quest()->OpenUI(MasteryLevel(0)));
    RunFrames(2);
    const Ref<BattleStationsDisplay> stations = start->battleStations;
    ASSERT_TRUE(stations && stations->slots && stations->picker);
    for (size_t i = 0; i < stations->slots->GetLength(); ++i)
        EXPECT_EQ((*stations->slots)[i]->get_gameObject()->get_activeSelf(), i < 2) << "station tile " << i;
    EXPECT_FALSE(stations->picker->get_Entered());
    (*stations->slots)[0]->button->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_TRUE(stations->picker->get_Entered()) << "the tile's tap opens the crew picker";
    EXPECT_EQ(stations->selectedIndex, 0);
    ASSERT_TRUE(stations->picker->closeButton);
    EXPECT_TRUE(stations->picker->closeButton->get_gameObject()->get_activeInHierarchy());
}

TEST_F(ShipBattleStartTest, TheCostIsDiscountedByTheBoostAndAnimatesOnlyWhileItIsActive)
{
    captain->stimPack = ScriptRuntime::New<StimPack>();
    captain->stimPack->percent = 25;
    for (bool active : {true, false})
    {
        SCOPED_TRACE(active);
        captain->stimPack->expiresAt = active ? Timestamp::FromOffset(3600) : Timestamp::FromOffset(-10);
        ShipBattleStartPanel::OpenForQuest(Quest(), context, false, MasteryLevel(1));
        const Ref<BuyButton> button = start->startButton;
        EXPECT_EQ(start->NormalEnergyCost(), 20);
        EXPECT_EQ(start->ExpectedEnergyCost(), active ? 15 : 20) << "cost - cost x 25 / 100";
        EXPECT_EQ(button->get_Animated(), active);
        EXPECT_EQ(button->ShownPrices().first.ToUTF8(), active ? "20" : "20");
        EXPECT_EQ(button->ShownPrices().second.ToUTF8(), active ? "15" : "20");
        EXPECT_EQ(start->ExpectedCost()->amount, start->ExpectedEnergyCost());
        EXPECT_EQ(start->ExpectedCost()->currency, 3);
        Seconds(1.1);
        EXPECT_EQ(TextOf(built[0].Find("start.price")), active ? "15" : "20");
        start->Close();
        RunFrames(1);
    }
}

TEST_F(ShipBattleStartTest, TheShipsFiveStatsShieldsAndHullPlainTheRestLevelled)
{
    ShipBattleStartPanel::OpenForQuest(Quest(), context, false, MasteryLevel(0));
    EXPECT_EQ(TextOf(built[0].Find("shipName")), "Vigil");
    EXPECT_EQ(TextOf(built[0].Find("questTitle")), "Ambush at Vega");
    const auto value = [&](const char* name) { return TextOf(built[0].Find(std::string(name) + ".value")); };
    EXPECT_EQ(value("stat.shields"), "120");
    EXPECT_EQ(value("stat.hull"), "340");
    for (const char* levelled : {"stat.attack", "stat.accuracy", "stat.evasion"})
        EXPECT_NE(value(levelled), "") << levelled;
}

// The tutorial seats the crew and starts the battle while the quest's own open shows the screen.
TEST_F(ShipBattleStartTest, AStartAskedForWhileTheScreenIsOpenGoesOutOnce)
{
    RouteStart(BattleType::PlainQuest);
    const Ref<ShipBattleQuest> quest = Quest();
    ASSERT_TRUE(quest->OpenUI(MasteryLevel(0)));
    ASSERT_TRUE(start->get_Entered());
    ShipBattleStartPanel::OpenForQuest(quest, context, true, MasteryLevel(0));
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Path::kQuestPath) == 1; }));
    RunFrames(5);
    EXPECT_EQ(CallsTo(Path::kQuestPath), 1u);
}

TEST_F(ShipBattleStartTest, StartingSendsTheQuestAndFadesPlaysAndLocksInTheSameStep)
{
    RouteStart(BattleType::PlainQuest);
    start->battleMusic = ScriptRuntime::New<ScriptRuntime::List<Ref<ReravUveruv::AudioClip>>>();
    ShipBattleStartPanel::OpenForQuest(Quest(), context, true, MasteryLevel(1));
    // autoStart: before any frame ran.
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(start->MainFade() && start->SideFade());
    for (const Tween::TweenRef& fade : {start->MainFade(), start->SideFade()})
        EXPECT_DOUBLE_EQ(fade->Duration(), 1.0);
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Path::kQuestPath) == 1; }));
    EXPECT_EQ(Param(Path::kQuestPath, Path::kIdParam), std::to_string(kQuestId));
    EXPECT_EQ(Param(Path::kQuestPath, Path::kMasteryParam), "1");
    ASSERT_TRUE(WaitUntil([&] { return battlePanel->get_Entered(); }));
    EXPECT_FALSE(start->get_Entered()) << "the battle screen took over";
    EXPECT_FALSE(Locked());
    ASSERT_TRUE(battlePanel->battle);
    EXPECT_TRUE(battlePanel->battle->setupLoaded);
    EXPECT_EQ(battlePanel->questContext.Get(), context.Get());
    EXPECT_EQ(std::count(BattleShotManager::Calls().begin(), BattleShotManager::Calls().end(), "LoadSetup"), 0)
        << "no camera here; the flag alone keeps the battle screen from loading";
}

TEST_F(ShipBattleStartTest, AStartScreenThatLoadedTheSceneKeepsTheBattleScreenFromLoadingItAgain)
{
    BattleShotManager::Create();
    RouteStart(BattleType::PlainQuest);
    ShipBattleStartPanel::OpenForQuest(Quest(), context, true, MasteryLevel(0));
    ASSERT_TRUE(WaitUntil([&] { return battlePanel->get_Entered(); }));
    RunFrames(2);
    EXPECT_EQ(std::count(BattleShotManager::Calls().begin(), BattleShotManager::Calls().end(), "LoadSetup"), 1);
}

TEST_F(ShipBattleStartTest, ARefusedStartResetsAndUnlocksWithTheStandardError)
{
    RouteStart(BattleType::PlainQuest, 500);
    ShipBattleStartPanel::OpenForQuest(Quest(), context, true, MasteryLevel(0));
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(start->get_Entered()) << "back to the open screen";
    EXPECT_FALSE(battlePanel->get_Entered());
}

TEST_F(ShipBattleStartTest, WithoutAQuestTheStartIsDisabledAndRefusedAndNothingLocks)
{
    ShipBattleStartPanel::OpenForQuest(nullptr, context, true, MasteryLevel(0));
    ASSERT_TRUE(start->get_Entered());
    EXPECT_FALSE(StartInteractable());
    start->StartBattle();
    RunFrames(10);
    EXPECT_FALSE(Locked()) << "nothing would ever unlock it";
    EXPECT_FALSE(start->MainFade());
    EXPECT_EQ(CallsTo(Path::kQuestPath), 0u);
    EXPECT_EQ(TextOf(built[0].Find("questTitle")), "");
    // Closing cancels the context.
    start->OnClose();
    EXPECT_EQ(context->cancelled, 1);
    EXPECT_FALSE(start->get_Entered());
}

TEST_F(ShipBattleStartTest, FewerCrewThanStationsAsksFirstAndStartsOnlyOnConfirm)
{
    RouteStart(BattleType::PlainQuest);
    for (bool full : {true, false})
    {
        SCOPED_TRACE(full);
        server.ClearCalls();
        captain->roster = ScriptRuntime::New<Roster>();
        if (full)
            for (int32_t i = 0; i < 2; ++i)
            {
                const Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
                crew->Init();
                crew->id = i + 1;
                captain->roster->crew[i] = crew;
            }
        EXPECT_EQ(ShipBattleStartPanel::HasFullBattleStations(), full);
        ShipBattleStartPanel::OpenForQuest(Quest(), context, false, MasteryLevel(0));
        start->OnOpponentClick();
        const Ref<ConfirmationPopupPanel> popup = UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>();
        if (!full)
        {
            ASSERT_TRUE(popup && popup->get_Entered()) << "the warning";
            EXPECT_FALSE(Locked());
            RunFrames(5);
            EXPECT_EQ(CallsTo(Path::kQuestPath), 0u);
            popup->Confirm();
        }
        ASSERT_TRUE(WaitUntil([&] { return CallsTo(Path::kQuestPath) == 1; }));
        ASSERT_TRUE(WaitUntil([&] { return battlePanel->get_Entered(); }));
        battlePanel->Close();
        RunFrames(1);
    }
}

// The engage button as the screen's builder makes it: its press pays and starts the quest's battle
// at the level shown, once.
TEST_F(ShipBattleStartTest, TheEngageButtonsPressStartsTheQuestsBattle)
{
    RouteStart(BattleType::PlainQuest);
    captain->roster = ScriptRuntime::New<Roster>();
    for (int32_t i = 0; i < 2; ++i)
    {
        const Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
        crew->Init();
        crew->id = i + 1;
        captain->roster->crew[i] = crew;
    }
    ShipBattleStartPanel::OpenForQuest(Quest(), context, false, MasteryLevel(1));
    RunFrames(2);
    ASSERT_TRUE(start->get_Entered());
    EXPECT_EQ(CallsTo(Path::kQuestPath), 0u) << "no start before the press";
    ASSERT_TRUE(StartInteractable());
    start->startButton->button->get_onClick()->Invoke();
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Path::kQuestPath) == 1; }));
    EXPECT_EQ(Param(Path::kQuestPath, Path::kIdParam), std::to_string(kQuestId));
    EXPECT_EQ(Param(Path::kQuestPath, Path::kMasteryParam), "1");
    ASSERT_TRUE(WaitUntil([&] { return battlePanel->get_Entered(); }));
    RunFrames(5);
    EXPECT_EQ(CallsTo(Path::kQuestPath), 1u) << "one press, one start";
}

// The start screen destroyed while the engage press's start is out: the reply finds it gone,
// unlocks the UI and opens no battle.
TEST_F(ShipBattleStartTest, AStartScreenDestroyedWhileItsEngageStartIsOutUnlocksAndOpensNoBattle)
{
    RouteStart(BattleType::PlainQuest);
    captain->roster = ScriptRuntime::New<Roster>();
    for (int32_t i = 0; i < 2; ++i)
    {
        const Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
        crew->Init();
        crew->id = i + 1;
        captain->roster->crew[i] = crew;
    }
    ShipBattleStartPanel::OpenForQuest(Quest(), context, false, MasteryLevel(1));
    RunFrames(2);
    ASSERT_TRUE(StartInteractable());
    start->startButton->button->get_onClick()->Invoke();
    ASSERT_TRUE(Locked()) << "the start is out";
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(start->get_gameObject().Get()));
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Path::kQuestPath) == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); })) << "the reply unlocks the UI";
    RunFrames(5);
    EXPECT_FALSE(battlePanel->get_Entered());
}

TEST_F(ShipBattleStartTest, TheStatusIconPunchesItsRootAndNeitherTakesNorBlocksTaps)
{
    const Ref<ReravUveruv::GameObject> root = MakeRect("icon", canvas);
    const Ref<ShipBattleStatusIcon> icon = root->AddComponent<ShipBattleStatusIcon>();
    icon->group = root->AddComponent<ReravUveruv::CanvasGroup>();
    icon->iconRoot = MakeRect("iconRoot", root)->get_transform();
    RunFrames(1);
    EXPECT_FALSE(icon->group->get_interactable());
    EXPECT_FALSE(icon->group->get_blocksRaycasts());
    icon->Set(2);
    const auto punch = std::dynamic_pointer_cast<Tween::Tweener<ReravUveruv::Vector3>>(icon->PunchTween());
    ASSERT_TRUE(punch);
    EXPECT_EQ(punch->Punch().amount, ReravUveruv::Vector3(1.1f, 1.1f, 1.0f));
    EXPECT_EQ(punch->Punch().vibrato, 1);
    EXPECT_EQ(punch->Punch().elasticity, 0.0f);
    EXPECT_DOUBLE_EQ(punch->Duration(), 0.5);
    EXPECT_EQ(punch->TargetId(), icon->iconRoot->GetInstanceID());
    EXPECT_EQ(icon->get_Status(), 2);
    EXPECT_EQ(icon->group->get_alpha(), 1.0f);
    EXPECT_EQ(ShipBattleStatusIcon::GetIconRef(8).Get(), ShipBattleStatusIcon::GetIconRef(16).Get()) << "one default image, made once";
}

// [SECTION] Completion

TEST_F(ShipBattleStartTest, TheReportUsesTheSecondsFoughtAndTheFullLimitOnATimeOut)
{
    server.Route("POST", Path::kCompletePath, {{200, GameServerDouble::PlainReply(""), {}}});
    for (BattlePanelState result : {BattlePanelState::Won, BattlePanelState::TimedOut})
    {
        SCOPED_TRACE(int(result));
        server.ClearCalls();
        const Ref<Battle> battle = GameTests::FullTestBattle();
        battle->type = BattleType::PlainQuest;
        battle->setupLoaded = true;
        ShipBattlePanel::Open(battle, context);
        Seconds(3.0);
        const int32_t left = battlePanel->secondsRemaining;
        battlePanel->Complete(result);
        Seconds(5.6);
        ASSERT_TRUE(WaitUntil([&] { return CallsTo(Path::kCompletePath) == 1; }));
        EXPECT_EQ(Param(Path::kCompletePath, Path::kElapsedParam), std::to_string(result == BattlePanelState::TimedOut ? 90 : 90 - left));
        EXPECT_EQ(Param(Path::kCompletePath, Path::kResultParam),
                  result == BattlePanelState::TimedOut ? Protocol::ShipBattlePanel::kResultTimedOut : Protocol::ShipBattlePanel::kResultWon);
        ASSERT_TRUE(WaitUntil([&] { return rewards->get_Entered(); }));
        rewards->Close();
        RunFrames(1);
    }
}

TEST_F(ShipBattleStartTest, TheRewardsScreenFollowsTheBattlesTypeWithItsConfirmAndReplay)
{
    const std::string rewardsJson = R"("rewards":{"xp":5,"loot":[]},"quest_rewards":{"xp":1,"loot":[]})";
    server.Route("POST", Path::kCompletePath, {{200, GameServerDouble::PlainReply(rewardsJson), {}}}, true);
    struct Case
    {
        BattleType type;
        bool won;
        bool rewardsShown, mastery, secondary;
    };
    const Case cases[] = {
        {BattleType::PlainQuest, true, true, false, false},   {BattleType::MasteryQuest, true, true, true, true},
        {BattleType::MasteryQuest, false, true, false, false}, {BattleType::None, true, false, false, true},
        {BattleType::None, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(int(c.type)) + (c.won ? " won" : " lost"));
        context->resumed = 0;
        FightTo(c.type, c.won ? BattlePanelState::Won : BattlePanelState::Lost);
        Seconds(5.6);
        ASSERT_TRUE(WaitUntil([&] { return rewards->get_Entered(); }));
        EXPECT_FALSE(battlePanel->get_Entered());
        EXPECT_FALSE(Locked());
        const RewardsPanel::Options shown = rewards->Shown();
        EXPECT_EQ(shown.success, c.won);
        EXPECT_EQ(shown.fromQuestType, 2);
        EXPECT_EQ(bool(shown.rewards), c.rewardsShown);
        EXPECT_EQ(bool(shown.masteryCallback), c.mastery);
        EXPECT_EQ(bool(shown.onSecondaryConfirm), c.secondary);
        EXPECT_TRUE(shown.battleStats);
        ASSERT_TRUE(shown.onConfirm);
        shown.onConfirm();
        EXPECT_EQ(context->resumed, 1) << "confirm resumes the quest's context";
        if (c.secondary)
        {
            // The replay at the battle's own level opens the start screen on the quest described.
            server.Route("GET", Path::kReplayDescriptionPath,
                         {{200, GameServerDouble::PlainReply(R"("id":)" + std::to_string(kQuestId) + R"(,"name":"Again")"), {}}});
            rewards->Close();
            shown.onSecondaryConfirm();
            ASSERT_TRUE(WaitUntil([&] { return start->get_Entered(); }));
            EXPECT_EQ(start->mastery, MasteryLevel(2));
            ASSERT_TRUE(start->quest);
            EXPECT_EQ(start->quest->id, kQuestId);
            EXPECT_EQ(start->questContext.Get(), context.Get());
            EXPECT_FALSE(start->autoStart);
            start->Close();
        }
        rewards->Close();
        RunFrames(1);
    }
}

TEST_F(ShipBattleStartTest, AnArenaMatchShowsItsResultsAndAnAnswerWithoutThemTheStandardError)
{
    const Ref<Division> division = ScriptRuntime::New<Division>();
    division->id = 4;
    captain->pvpDivisions = ScriptRuntime::New<ScriptRuntime::List<Ref<Division>>>();
    captain->pvpDivisions->Add(division);
    for (bool withResults : {true, false})
    {
        SCOPED_TRACE(withResults);
        server.Route("POST", Path::kCompletePath,
                     {{200, GameServerDouble::PlainReply(withResults ? R"("rewards":{"xp":2},"results":{"division_id":4})" : R"("rewards":{"xp":2})"), {}}});
        FightTo(BattleType::ArenaMatch, BattlePanelState::Won);
        Seconds(5.6);
        ASSERT_TRUE(WaitUntil([&] { return rewards->get_Entered() || ErrorShown(); }));
        EXPECT_FALSE(Locked());
        if (withResults)
        {
            ASSERT_TRUE(rewards->get_Entered());
            const Ref<PvpResults> results = ReravUveruv::As<PvpResults>(rewards->Shown().pvpResults.Get());
            ASSERT_TRUE(results);
            EXPECT_EQ(results->divisionId, 4);
            rewards->Shown().onConfirm();
            const Ref<PVPMatchPanel> match = UIMgr::get_Instance()->FindPanel<PVPMatchPanel>();
            ASSERT_TRUE(match && match->get_Entered());
            EXPECT_EQ(match->division.Get(), division.Get());
            match->Close();
            rewards->Close();
        }
        else
        {
            EXPECT_TRUE(ErrorShown());
            EXPECT_FALSE(rewards->get_Entered());
            UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
        }
        RunFrames(1);
    }
}
} // namespace
} // namespace GameUITests
