// The arena match panel on the UI harness, against the loopback game server: the per-division
// opponent cache on the clock, paging, the overlay table, the tick's retries, the ticket and
// station confirmations, the battle request and the hint. Every path ends with the UI unlocked.
#include "tests/game/features/items/ItemScreensTestSupport.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/ships/CodeBuiltContent.h"

#include "game/core/assets/LoadingServerPanel.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ArenaProtocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/arena/pvp/PVPMatchPanel.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/store/BuyButton.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Animation.h"

#include <gtest/gtest.h>

#include <utility>

#include <set>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Request = Protocol::ArenaRequest;
namespace Battle = Protocol::ShipBattleRequest;
using ReravUveruv::GameObject;

class PVPMatchPanelTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        captain->pvpRewardTimer = ScriptRuntime::New<RewardTimer>();
        captain->pvpRewardTimer->open = true;
        captain->pvpTickets = ScriptRuntime::New<Character::Tickets>();
        captain->pvpTickets->count = 3;
        division = MakeDivision(4);
        other = MakeDivision(5);
        PVPMatchPanel::HintRandom().seed(11);
        canvas = MakeCanvas("canvas")->get_gameObject();
        AnswerOpponents(7);
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "every path ends unlocked";
        panel = nullptr;
        division = other = nullptr;
        canvas = nullptr;
        ItemScreensWorld::TearDown();
    }
    static Ref<Division> MakeDivision(int32_t id)
    {
        Ref<Division> made = ScriptRuntime::New<Division>();
        made->id = id;
        made->rank = 10;
        return made;
    }
    void AnswerOpponents(int count, int firstId = 1)
    {
        std::string list;
        for (int i = 0; i < count; ++i)
            list += (i ? "," : "") + std::string("{\"id\":") + std::to_string(firstId + i) + "}";
        server.Route("GET", Request::kOpponentsPath, {{200, GameServerDouble::PlainReply("\"opponents\":[" + list + "]"), {}}});
        server.Route("POST", Request::kOpponentsPath, {{200, GameServerDouble::PlainReply("\"opponents\":[" + list + "]"), {}}});
    }
    Ref<PVPMatchPanel> MakeMatch(int entries = 3)
    {
        panel = MakePanel<PVPMatchPanel>("PVPMatch");
        const Ref<GameObject> root = panel->get_gameObject();
        root->get_transform()->SetParent(canvas->get_transform(), false);
        panel->nextButton = MakeButton("next", root);
        panel->opponentsRoot = MakeRect("opponents", root);
        panel->opponentsGroup = panel->opponentsRoot->AddComponent<ReravUveruv::CanvasGroup>();
        panel->opponentItems = ScriptRuntime::New<ScriptRuntime::List<Ref<PvpOpponentItem>>>();
        panel->fightButtons = ScriptRuntime::New<ScriptRuntime::List<Ref<BuyButton>>>();
        for (int i = 0; i < entries; ++i)
        {
            const Ref<GameObject> entry = MakeRect("entry", panel->opponentsRoot);
            panel->opponentItems->Add(entry->AddComponent<PvpOpponentItem>());
            const Ref<BuyButton> fight = MakeRect("fight", entry)->AddComponent<BuyButton>();
            fight->button = fight->get_gameObject()->AddComponent<ReravUveruv::UI::Button>();
            panel->fightButtons->Add(fight);
        }
        panel->cooldownText = MakeRect("cooldown", root)->AddComponent<ReravUveruv::UI::Text>();
        panel->cooldownText->set_font(LabelFont());
        for (Ref<GameObject>* part : {&panel->noSetupMarker, &panel->waitingAnimation, &panel->closedOverlay, &panel->topRankOverlay,
                                      &panel->cooldownOverlay, &panel->overlayHolder})
            *part = MakeRect("part", root);
        RunFrames(1);
        return panel;
    }
    void Enter(const Ref<Division>& shown)
    {
        PVPMatchPanel::Open(shown);
        RunFrames(1);
    }
    void Leave()
    {
        panel->Close();
        RunFrames(1);
    }
    bool Locked() const { return UIMgr::get_Instance()->get_IsUILocked(); }
    bool Arrived() { return WaitUntil([&] { return !panel->refreshing; }); }
    std::vector<int32_t> ShownIds() const
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < panel->EntryCount(); ++i)
        {
            const Ref<PvpOpponentItem>& item = (*panel->opponentItems)[i];
            ids.push_back(item->get_Opponent() ? item->get_Opponent()->id : -1);
        }
        return ids;
    }
    // A saved setup of an owned ship with the stations, the roster seating that many crew.
    Ref<Ship> SaveSetup(int stations, int seated)
    {
        const Ref<Ship> ship = ScriptRuntime::New<Ship>();
        ship->id = 77;
        ship->name = String("Defiant");
        ship->hull = 900;
        ship->shields = 400;
        ship->attack = 30;
        ship->evasion = 20;
        ship->accuracy = 10;
        ship->battleStations = ScriptRuntime::NewArray<Ref<Slot>>(stations);
        captain->ships = ScriptRuntime::New<ScriptRuntime::List<Ref<Ship>>>();
        captain->ships->Add(ship);
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        division->shipSetup = ScriptRuntime::New<ShipSetup>();
        division->shipSetup->shipId = 77;
        division->shipSetup->crewIds = ScriptRuntime::NewArray<int32_t>(seated);
        for (int i = 0; i < seated; ++i)
        {
            const Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
            crew->Init();
            crew->id = 300 + i;
            captain->crew->Add(crew);
            (*division->shipSetup->crewIds)[i] = 300 + i;
        }
        return ship;
    }
    // The item information popup with its ship view's name text, registered and closed.
    Ref<ItemInfoPopup> MakeInfoPopup()
    {
        const Ref<ItemInfoPopup> popup = MakePanel<ItemInfoPopup>("ItemInfoPopup");
        popup->shipUI = ScriptRuntime::New<ShipUI>();
        popup->shipUI->root = MakeRect("ship", popup->get_gameObject());
        popup->shipUI->nameText = MakeRect("name", popup->shipUI->root)->AddComponent<Text::LumitextUI>();
        RunFrames(1);
        return popup;
    }
    Ref<WebSprite> Picture(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> object = MakeRect(name, parent);
        object->AddComponent<ReravUveruv::UI::Image>();
        return object->AddComponent<WebSprite>();
    }
    static std::string ImageName(const Ref<WebSprite>& image)
    {
        return image && image->get_ImageRef() ? image->get_ImageRef()->path.ToUTF8() : std::string();
    }
    Ref<BattleStat> Stat(const Ref<GameObject>& parent)
    {
        const Ref<BattleStat> stat = MakeRect("stat", parent)->AddComponent<BattleStat>();
        stat->valueText = MakeRect("value", stat->get_gameObject())->AddComponent<Text::LumitextUI>();
        return stat;
    }

    Ref<Division> division, other;
    Ref<GameObject> canvas;
    Ref<PVPMatchPanel> panel;
};

TEST_F(PVPMatchPanelTest, OpenWithoutADivisionLogsAndLeavesTheUIAsItWas)
{
    MakeMatch();
    PVPMatchPanel::Open(nullptr);
    RunFrames(1);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_EQ(ErrorLines("PVPMatchPanel.Open without a division"), 1);
    EXPECT_EQ(CallsTo(Request::kOpponentsPath), 0u);
}

TEST_F(PVPMatchPanelTest, ArenaScreensNotRegisteredWarnOnceEachAndOpenNothing)
{
    const auto stations = std::exchange(ArenaScreens::StationsOpener(), nullptr);
    const auto divisions = std::exchange(ArenaScreens::DivisionsOpener(), nullptr);
    const auto inspector = std::exchange(ArenaScreens::OpponentInspector(), nullptr);
    ArenaScreens::OpenBattleStations(ScriptRuntime::New<Division>());
    ArenaScreens::OpenDivisions();
    ArenaScreens::InspectOpponent(nullptr, true);
    ArenaScreens::StationsOpener() = stations;
    ArenaScreens::DivisionsOpener() = divisions;
    ArenaScreens::OpponentInspector() = inspector;
    for (const char* text : {ArenaScreens::kNoStations, ArenaScreens::kNoDivisions, ArenaScreens::kNoInspector})
    {
        EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, text)) << text;
        EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, text)) << "once: " << text;
    }
}

TEST_F(PVPMatchPanelTest, TheOpponentCacheSurvivesAnExitForItsLifetimeAndOnlyForItsDivision)
{
    MakeMatch();
    Enter(division);
    ASSERT_TRUE(Arrived());
    EXPECT_EQ(CallsTo(Request::kOpponentsPath), 1u);
    panel->OnNextOpponentClick();
    EXPECT_EQ(ShownIds(), (std::vector<int32_t>{4, 5, 6}));
    Leave();

    RunFrames(1, 299.0);
    Enter(division);
    EXPECT_EQ(CallsTo(Request::kOpponentsPath), 1u) << "fresh: no request";
    EXPECT_EQ(ShownIds(), (std::vector<int32_t>{4, 5, 6})) << "the same page";
    Leave();

    RunFrames(1, 2.0);
    Enter(division);
    ASSERT_TRUE(Arrived());
    EXPECT_EQ(CallsTo(Request::kOpponentsPath), 2u) << "stale after 301 s";
    Leave();

    Enter(other);
    ASSERT_TRUE(Arrived());
    EXPECT_EQ(CallsTo(Request::kOpponentsPath), 3u) << "another division drops even a fresh list";
    Leave();
}

TEST_F(PVPMatchPanelTest, PagesOfThreeOverSevenOpponentsEndInANewRequest)
{
    MakeMatch();
    Enter(division);
    ASSERT_TRUE(Arrived());
    EXPECT_EQ(ShownIds(), (std::vector<int32_t>{1, 2, 3}));
    panel->OnNextOpponentClick();
    EXPECT_EQ(ShownIds(), (std::vector<int32_t>{4, 5, 6}));
    panel->OnNextOpponentClick();
    EXPECT_EQ(ShownIds(), (std::vector<int32_t>{7, -1, -1}));
    EXPECT_FALSE((*panel->opponentItems)[1]->get_gameObject()->get_activeSelf()) << "an empty slot hides its entry";
    EXPECT_EQ(CallsTo(Request::kOpponentsPath), 1u);
    AnswerOpponents(2, 20);
    panel->OnNextOpponentClick();
    EXPECT_FALSE(panel->nextButton->get_interactable());
    ASSERT_TRUE(Arrived());
    EXPECT_EQ(CallsTo(Request::kOpponentsPath), 2u);
    EXPECT_EQ(ShownIds(), (std::vector<int32_t>{20, 21, -1}));
    EXPECT_TRUE(panel->nextButton->get_interactable());
    Leave();
}

TEST_F(PVPMatchPanelTest, TheOverlaysRunClosedTopRankCooldownThenOpponents)
{
    MakeMatch();
    struct Case
    {
        bool open;
        int32_t rank;
        float refill;
        PVPMatchPanel::OverlayState state;
    };
    using State = PVPMatchPanel::OverlayState;
    const Case cases[] = {
        {false, 1, 60, State::Closed},  {false, 10, 0, State::Closed},     {true, 1, 60, State::TopRank},
        {true, 10, 60, State::Cooldown}, {true, 10, 0, State::Opponents},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.open << " " << c.rank << " " << c.refill);
        captain->pvpRewardTimer->open = c.open;
        division->rank = c.rank;
        captain->pvpTickets->refillTime = Timestamp::FromOffset(c.refill > 0 ? c.refill : 0);
        RunFrames(1);
        Enter(division);
        EXPECT_EQ(panel->overlay, c.state);
        EXPECT_EQ(panel->closedOverlay->get_activeSelf(), c.state == State::Closed);
        EXPECT_EQ(panel->topRankOverlay->get_activeSelf(), c.state == State::TopRank);
        EXPECT_EQ(panel->cooldownOverlay->get_activeSelf(), c.state == State::Cooldown);
        EXPECT_EQ(panel->opponentsRoot->get_activeSelf(), c.state == State::Opponents);
        EXPECT_EQ(panel->overlayHolder->get_activeSelf(), c.state != State::Opponents);
        if (c.rank == 1)
            EXPECT_FALSE(panel->waitingAnimation->get_activeSelf()) << "the top player never waits";
        Arrived();
        Leave();
    }
    EXPECT_EQ(CallsTo(Request::kOpponentsPath), 1u) << "only the opponents state asks";
}

TEST_F(PVPMatchPanelTest, TheCooldownCountsDownEachSecondAndAtItsEndTheTickAsksForOpponents)
{
    MakeMatch();
    captain->pvpTickets->refillTime = Timestamp::FromOffset(2.5f);
    Enter(division);
    EXPECT_EQ(panel->overlay, PVPMatchPanel::OverlayState::Cooldown);
    EXPECT_EQ(CallsTo(Request::kOpponentsPath), 0u);
    const std::string first = panel->cooldownText->get_text().ToUTF8();
    RunFrames(1, 1.0);
    panel->UpdateRefreshTimer();
    EXPECT_FALSE(first.empty());
    EXPECT_NE(panel->cooldownText->get_text().ToUTF8(), first) << "the countdown moves each second";
    EXPECT_EQ(CallsTo(Request::kOpponentsPath), 0u);
    for (int i = 0; i < 2; ++i)
    {
        RunFrames(1, 1.0);
        panel->UpdateRefreshTimer();
    }
    ASSERT_TRUE(Arrived());
    EXPECT_EQ(CallsTo(Request::kOpponentsPath), 1u);
    EXPECT_EQ(panel->overlay, PVPMatchPanel::OverlayState::Opponents);
    EXPECT_EQ(ShownIds(), (std::vector<int32_t>{1, 2, 3}));
    Leave();
}

TEST_F(PVPMatchPanelTest, AFailedOpponentsRequestBlocksTickRetriesUntilTheNextEntry)
{
    MakeMatch();
    server.Refuse("GET", Request::kOpponentsPath, 500);
    server.Refuse("POST", Request::kOpponentsPath, 500);
    Enter(division);
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kOpponentsPath) == 1 && panel->nextButton->get_interactable(); }));
    EXPECT_TRUE(panel->refreshing);
    for (int i = 0; i < 3; ++i)
        panel->UpdateRefreshTimer();
    RunFrames(5);
    EXPECT_EQ(CallsTo(Request::kOpponentsPath), 1u) << "no retry from the tick";
    if (const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>())
        error->Close();
    Leave();
    Enter(division);
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kOpponentsPath) == 2; }));
    RunFrames(3);
    Leave();
}

TEST_F(PVPMatchPanelTest, WhileTheEndedTimerWaitsForItsSuccessorTheOpponentsAreNotInteractive)
{
    MakeMatch();
    captain->pvpRewardTimer->active = true;
    captain->pvpRewardTimer->endTime = Timestamp::FromOffset(0);
    RunFrames(1);
    Enter(division);
    Arrived();
    EXPECT_FALSE(panel->opponentsGroup->get_interactable());
    captain->pvpRewardTimer->endTime = Timestamp::FromOffset(600);
    panel->UpdateRefreshTimer();
    EXPECT_TRUE(panel->opponentsGroup->get_interactable());
    Leave();
}

TEST_F(PVPMatchPanelTest, ChoosingAnOpponentWithoutAFullSetupAsksAgainAndACancelSendsNothing)
{
    MakeMatch();
    Enter(division);
    ASSERT_TRUE(Arrived());
    EXPECT_TRUE(panel->noSetupMarker->get_activeSelf());
    EXPECT_FALSE(panel->HasFullBattleStations());
    payable = true;
    Popup();
    PVPMatchPanel::OnOpponentClick(panel, 0);
    ASSERT_TRUE(Popup()->get_Entered()) << "no saved setup asks for confirmation";
    Popup()->Cancel();
    RunFrames(2);
    EXPECT_EQ(CallsTo(Battle::kIdBattlePath), 0u);

    server.Refuse("POST", Battle::kIdBattlePath, 500);
    PVPMatchPanel::OnOpponentClick(panel, 0);
    Popup()->Confirm();
    EXPECT_TRUE(Locked()) << "quietly locked while the battle is asked for";
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
    ASSERT_EQ(CallsTo(Battle::kIdBattlePath), 1u);
    EXPECT_EQ(ShownIds(), (std::vector<int32_t>{1, 2, 3})) << "a failed battle keeps the list";
    if (const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>())
        error->Close();

    panel->OnNextOpponentClick();
    panel->OnNextOpponentClick();
    panel->StartBattle(2);
    EXPECT_FALSE(Locked()) << "an entry without an opponent sends nothing";
    EXPECT_EQ(CallsTo(Battle::kIdBattlePath), 1u);
    Leave();
}

TEST_F(PVPMatchPanelTest, TheHintChangesOnEveryEntryAndBattleStartAndTakesAllTenValues)
{
    MakeMatch();
    std::set<std::string> seen;
    std::string last;
    int changes = 0;
    for (int i = 0; i < 60; ++i)
    {
        panel->SetHintText();
        const std::string key = panel->hintKey.ToUTF8();
        ASSERT_EQ(key.rfind("pvp_match_hint_", 0), 0u);
        seen.insert(key);
        changes += key != last;
        last = key;
    }
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_GT(changes, 1);
    captain->pvpRewardTimer->open = false; // no request
    std::vector<std::string> entered;
    for (int i = 0; i < 4; ++i)
    {
        Enter(division);
        entered.push_back(panel->hintKey.ToUTF8());
        Leave();
    }
    EXPECT_GT(std::set<std::string>(entered.begin(), entered.end()).size(), 1u) << "each entry picks again";
}
TEST_F(PVPMatchPanelTest, TheSavedShipShowsItsStatsInTheOrderOneTwoThreeFiveFourAndAnUnownedShipLeavesTheInfoClear)
{
    MakeMatch();
    for (Ref<BattleStat>& stat : panel->shipInfo.stats)
        stat = Stat(panel->get_gameObject());
    panel->shipInfo.shipNameText = MakeRect("shipName", panel->get_gameObject())->AddComponent<ReravUveruv::UI::Text>();
    SaveSetup(2, 2);
    Enter(division);
    Arrived();
    EXPECT_FALSE(panel->noSetupMarker->get_activeSelf());
    EXPECT_EQ(panel->shipInfo.shipNameText->get_text().ToUTF8(), "Defiant");
    const Ref<BattleStat> expected = Stat(canvas);
    const std::pair<ShipStatType, int32_t> order[] = {
        {ShipStatType::Hull, 900}, {ShipStatType::Shields, 400}, {ShipStatType::Attack, 30}, {ShipStatType::Accuracy, 10}, {ShipStatType::Evasion, 20},
    };
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const bool plain = i < 2;
        expected->Set(order[i].first, order[i].second, !plain, !plain);
        EXPECT_EQ(panel->shipInfo.stats[i]->valueText->get_text().ToUTF8(), expected->valueText->get_text().ToUTF8());
    }
    EXPECT_TRUE(panel->HasFullBattleStations());
    Leave();

    captain->ships->Clear();
    Enter(division);
    Arrived();
    EXPECT_EQ(panel->savedSetup->ship, nullptr);
    EXPECT_EQ(panel->shipInfo.ship, nullptr);
    EXPECT_EQ(panel->shipInfo.shipNameText->get_text().ToUTF8(), "");
    EXPECT_FALSE(panel->HasFullBattleStations()) << "a ship no longer owned";
    Leave();
}

TEST_F(PVPMatchPanelTest, AFullRosterGoesStraightToTheBattleAndAShortOneAsksFirst)
{
    MakeMatch();
    panel->topBarGroup = MakeRect("topBar", panel->get_gameObject())->AddComponent<ReravUveruv::CanvasGroup>();
    server.Refuse("POST", Battle::kIdBattlePath, 500);
    SaveSetup(3, 2);
    Enter(division);
    ASSERT_TRUE(Arrived());
    EXPECT_FALSE(panel->HasFullBattleStations()) << "two seated of three stations";
    Popup();
    PVPMatchPanel::OnOpponentClick(panel, 1);
    EXPECT_TRUE(Popup()->get_Entered());
    Popup()->Cancel();
    RunFrames(2);
    EXPECT_EQ(CallsTo(Battle::kIdBattlePath), 0u);
    Leave();

    SaveSetup(2, 2);
    Enter(division);
    ASSERT_TRUE(panel->HasFullBattleStations());
    const std::string hint = panel->hintKey.ToUTF8();
    PVPMatchPanel::OnOpponentClick(panel, 1);
    EXPECT_FALSE(Popup()->get_Entered()) << "a payable ticket and a full roster ask nothing";
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
    ASSERT_EQ(CallsTo(Battle::kIdBattlePath), 1u);
    for (const GameServerDouble::Call& call : server.Calls())
        if (call.path == Battle::kIdBattlePath)
        {
            ASSERT_GE(call.form.size(), 2u);
            EXPECT_EQ(call.form[0], (std::pair<std::string, std::string>{Battle::kIdParam, "2"})) << "the opponent of entry 1";
            EXPECT_EQ(call.form[1], (std::pair<std::string, std::string>{Battle::kSecondIdParam, "4"})) << "the division";
        }
    RunFrames(26, 0.04);
    EXPECT_NEAR(panel->topBarGroup->get_alpha(), 0.0f, 1e-3) << "the top bar fades over a second";
    if (const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>())
        error->Close();
    Leave();
}
TEST_F(PVPMatchPanelTest, AnOpponentEntryShowsItsRankOrTheUnrankedTextAndItsStatsAndHidesWhenEmpty)
{
    SetLanguageText("pvp_unranked", "Unranked");
    SetLanguageText("pvp_rank_format", "Rank {0}{1}");
    const Ref<GameObject> host = MakeRect("entry", canvas);
    const Ref<PvpOpponentItem> item = host->AddComponent<PvpOpponentItem>();
    item->rankText = MakeRect("rank", host)->AddComponent<ReravUveruv::UI::Text>();
    item->shipNameText = MakeRect("ship", host)->AddComponent<ReravUveruv::UI::Text>();
    for (Ref<BattleStat>& stat : item->stats)
        stat = Stat(host);
    const Ref<Opponent> shown = ScriptRuntime::New<Opponent>();
    shown->id = 9;
    shown->name = String("Raider");
    shown->hull = 500;
    shown->shields = 250;
    for (const auto& [rank, text] : {std::pair{12, "Rank 12"}, std::pair{0, "Unranked"}, std::pair{-3, "Unranked"}})
    {
        shown->rank = rank;
        item->SetPvp(shown);
        EXPECT_EQ(item->rankText->get_text().ToUTF8(), text) << rank;
    }
    EXPECT_TRUE(host->get_activeSelf());
    EXPECT_EQ(item->get_Opponent().Get(), shown.Get());
    EXPECT_EQ(item->shipNameText->get_text().ToUTF8(), "Raider");
    const Ref<BattleStat> hull = Stat(canvas);
    hull->Set(ShipStatType::Hull, 500, false, false);
    EXPECT_EQ(item->stats[0]->valueText->get_text().ToUTF8(), hull->valueText->get_text().ToUTF8());
    item->SetPvp(Ref<Opponent>());
    EXPECT_FALSE(host->get_activeSelf());
    EXPECT_EQ(item->get_Opponent(), nullptr);
}
TEST_F(PVPMatchPanelTest, AnEntryShowsThePortraitCaptainLevelRarityAndShipAndItsInfoButtonShowsTheOpponent)
{
    SetLanguageText("level", "Level");
    const Ref<ItemInfoPopup> popup = MakeInfoPopup();
    const Ref<GameObject> host = MakeRect("entry", canvas);
    const Ref<PvpOpponentItem> item = host->AddComponent<PvpOpponentItem>();
    item->portraitImage = Picture("portrait", host);
    item->shipImage = Picture("shipImage", host);
    item->captainNameText = MakeLabel("captain", host);
    item->levelText = MakeLabel("level", host);
    item->rankText = MakeLabel("rank", host);
    item->infoButton = MakeButton("info", host);
    item->rarityDisplay = MakeRect("rarity", host)->AddComponent<RarityDisplay>();
    const Ref<Opponent> shown = ScriptRuntime::New<Opponent>();
    shown->image = ImageRef::New(String("captains/raider"));
    shown->icon = ImageRef::New(String("ships/raider"));
    shown->flavor = String("Kessa");
    shown->spareNumber = 4;
    shown->rarity = 3;
    shown->name = String("Raider");
    shown->rank = 2;
    item->SetPvp(shown);
    EXPECT_EQ(ImageName(item->portraitImage), "captains/raider");
    EXPECT_EQ(ImageName(item->shipImage), "ships/raider");
    EXPECT_EQ(item->captainNameText->get_text().ToUTF8(), "Kessa");
    EXPECT_EQ(item->levelText->get_text().ToUTF8(), "Level 5") << "the level counts from 0";
    EXPECT_EQ(item->rarityDisplay->filled, 3);
    EXPECT_EQ(item->rarityDisplay->total, 3);

    Click(item->infoButton->get_gameObject());
    RunFrames(1);
    EXPECT_TRUE(popup->get_Entered());
    EXPECT_EQ(popup->shipUI->nameText->get_text().ToUTF8(), "Raider");
    popup->Close();
    RunFrames(1);

    // A quest's opponent shows no rank; a cleared entry drops both pictures.
    item->SetQuest(shown);
    EXPECT_EQ(item->rankText->get_text().ToUTF8(), "");
    EXPECT_EQ(item->get_Opponent(), nullptr);
    item->SetPvp(nullptr);
    EXPECT_FALSE(host->get_activeSelf());
    EXPECT_EQ(item->portraitImage->get_ImageRef(), nullptr);
    EXPECT_EQ(item->shipImage->get_ImageRef(), nullptr);
}

TEST_F(PVPMatchPanelTest, TheScreenShowsTheDivisionTheSavedShipsPictureAndTheWaitingAnimationWhileOpponentsAreAsked)
{
    SetLanguageText("pvp_waiting_for_opponents", "Searching");
    const Ref<ItemInfoPopup> popup = MakeInfoPopup();
    MakeMatch();
    const Ref<LoadingServerPrefab> waiting = panel->waitingAnimation->AddComponent<LoadingServerPrefab>();
    waiting->label = MakeRect("label", panel->waitingAnimation)->AddComponent<Text::LumitextUI>();
    panel->waitingPrefab = waiting;
    panel->waitingAnimation->SetActive(false);
    panel->divisionImage = Picture("division", panel->get_gameObject());
    panel->background = Picture("background", panel->get_gameObject());
    panel->overlayPicture = Picture("overlay", panel->get_gameObject());
    panel->shipInfo.shipImage = Picture("ship", panel->get_gameObject());
    panel->shipInfo.rarityDisplay = MakeRect("rarity", panel->get_gameObject())->AddComponent<RarityDisplay>();
    panel->shipInfo.infoButton = MakeButton("shipInfo", panel->get_gameObject());
    const Ref<Ship> ship = SaveSetup(1, 1);
    ship->icon = ImageRef::New(String("ships/defiant"));
    ship->rarity = 4;
    division->tier = 1;

    const std::string list = GameServerDouble::PlainReply("\"opponents\":[{\"id\":1}]");
    for (const char* method : {"GET", "POST"})
        server.Route(method, Request::kOpponentsPath, {{200, list, {}, 0, true}});
    Enter(division);
    EXPECT_EQ(ImageName(panel->divisionImage), division->GetDivisionImage()->path.ToUTF8());
    EXPECT_FALSE(ImageName(panel->background).empty());
    EXPECT_EQ(ImageName(panel->shipInfo.shipImage), "ships/defiant");
    EXPECT_EQ(panel->shipInfo.rarityDisplay->filled, 4);
    EXPECT_TRUE(panel->waitingAnimation->get_activeSelf());
    EXPECT_TRUE(waiting->playing);
    EXPECT_EQ(waiting->label->get_text().ToUTF8(), "Searching");
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    server.Release();
    ASSERT_TRUE(Arrived());
    RunFrames(1);
    EXPECT_FALSE(panel->waitingAnimation->get_activeSelf());
    EXPECT_FALSE(waiting->playing) << "stopped when hidden";

    Click(panel->shipInfo.infoButton->get_gameObject());
    RunFrames(1);
    EXPECT_TRUE(popup->get_Entered());
    EXPECT_EQ(popup->shipUI->nameText->get_text().ToUTF8(), "Defiant");
    popup->Close();
    RunFrames(1);

    captain->pvpRewardTimer->open = false;
    panel->UpdateOverlays();
    EXPECT_EQ(ImageName(panel->overlayPicture), panel->overlayImage.ToUTF8());
    EXPECT_FALSE(ImageName(panel->overlayPicture).empty());
    Leave();
    EXPECT_EQ(panel->overlayPicture->get_ImageRef(), nullptr);
    EXPECT_EQ(panel->background->get_ImageRef(), nullptr);
    EXPECT_EQ(panel->shipInfo.shipImage->get_ImageRef(), nullptr);
}

TEST_F(PVPMatchPanelTest, ACreatedBattleUnlocksDropsTheOpponentsAndLeavesForTheBattleScreen)
{
    MakeMatch();
    server.Route("POST", Battle::kIdBattlePath, {{200, GameServerDouble::PlainReply(R"("battle":{"id":5})"), {}}});
    SaveSetup(1, 1);
    Enter(division);
    ASSERT_TRUE(Arrived());
    panel->StartBattle(0);
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(WaitUntil([&] { return !panel->get_Entered(); }));
    EXPECT_FALSE(Locked());
    ASSERT_TRUE(panel->battle);
    EXPECT_TRUE(panel->battle->setupLoaded);
    EXPECT_EQ(panel->opponents, nullptr) << "the next visit asks for a fresh list";
    Enter(division);
    ASSERT_TRUE(Arrived());
    EXPECT_EQ(CallsTo(Request::kOpponentsPath), 2u);
    Leave();
}
TEST_F(PVPMatchPanelTest, AFailedBattleRewindsTheEngageShowsTheErrorUnlockedAndKeepsTheOpponents)
{
    MakeMatch();
    Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    if (!error)
        error = MakePanel<ErrorPanel>("Error");
    panel->engageAnimation = panel->get_gameObject()->AddComponent<ReravUveruv::Animation>();
    for (const char* clip : {"pvp_engage", "pvp_engage_loop"})
        panel->engageAnimation->AddClip(CodeBuiltContent::Clip(clip, 2.0f), String(clip));
    server.Refuse("POST", Battle::kIdBattlePath, 500);
    SaveSetup(2, 2);
    Enter(division);
    ASSERT_TRUE(Arrived());
    const auto opponents = panel->opponents;
    ASSERT_TRUE(opponents);
    panel->StartBattle(0);
    EXPECT_TRUE(panel->engageAnimation->IsPlaying(String("pvp_engage")));
    ASSERT_TRUE(WaitUntil([&] { return !Locked() && error->get_Entered(); }));
    EXPECT_FALSE(panel->engageAnimation->IsPlaying(String("pvp_engage")) || panel->engageAnimation->IsPlaying(String("pvp_engage_loop")))
        << "the engage is rewound and stopped";
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->opponents, opponents) << "the opponent list stays";
    RunFrames(60, 0.05);
    EXPECT_TRUE(panel->get_Entered()) << "no battle screen after the failure";
    error->Close();
    Leave();
}

TEST_F(PVPMatchPanelTest, TheShipInfoTilesShowTheShipsActionsThenOnePerStationAndHideTheRest)
{
    MakeMatch();
    for (int i = 0; i < 4; ++i)
        panel->shipInfo.actionTiles.push_back(MakeRect("tile", panel->get_gameObject())->AddComponent<ShipBattleActionDisplay>());
    const Ref<Ship> ship = SaveSetup(2, 1);
    ship->actions = ScriptRuntime::NewArray<Ref<UnitAction>>(1);
    (*ship->actions)[0] = ScriptRuntime::New<UnitAction>();
    const Ref<UnitAction> crewAction = ScriptRuntime::New<UnitAction>();
    (*captain->crew)[0]->action = crewAction;
    Enter(division);
    Arrived();
    const auto& tiles = panel->shipInfo.actionTiles;
    EXPECT_EQ(tiles[0]->Action.Get(), (*ship->actions)[0].Get()) << "the ship's own action first";
    EXPECT_EQ(tiles[1]->Action.Get(), crewAction.Get()) << "station 0's crew member";
    EXPECT_TRUE(tiles[2]->get_gameObject()->get_activeSelf()) << "an empty station shows an empty tile";
    EXPECT_EQ(tiles[2]->Action, nullptr);
    EXPECT_FALSE(tiles[3]->get_gameObject()->get_activeSelf());
    Leave();
    for (const Ref<ShipBattleActionDisplay>& tile : tiles)
        EXPECT_FALSE(tile->get_gameObject()->get_activeSelf()) << "cleared on exit";
}
}
}
