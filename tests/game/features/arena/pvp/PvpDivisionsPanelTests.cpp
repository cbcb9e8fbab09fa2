// The arena divisions panel, its ranking page (leaderboard and reward tiers) and the HUD's arena
// marker on the UI harness, against the loopback game server: binding without collecting
// listeners, ranks and locks, the current reward, the marker's decision table, the cached top page,
// the page around the player, row colours, the tier rows' ranges and the tier list filled from the
// loaded tiers.
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/ArenaProtocol.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/pvp/PVPMatchPanel.h"
#include "game/features/arena/pvp/PvpDivisionsPanel.h"
#include "game/features/arena/pvp/PvpLeaderboard.h"
#include "game/features/arena/pvp/PvpMarker.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/items/Rewards.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/screens/ResultScreens.h"
#include "game/ui/hud/MenuPanel.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Request = Protocol::ArenaRequest;
using ReravUveruv::GameObject;
using UIText = ReravUveruv::UI::Text;

class PvpDivisionsTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        captain->id = 100;
        captain->level = 20;
        captain->pvpDivisions = ScriptRuntime::New<ScriptRuntime::List<Ref<Division>>>();
        captain->ships = ScriptRuntime::New<ScriptRuntime::List<Ref<Ship>>>();
        const Ref<Ship> ship = ScriptRuntime::New<Ship>();
        ship->id = 71;
        ship->rarity = 2;
        captain->ships->Add(ship);
        for (const char* path : {Request::kPlayerRankPath, Request::kRewardsPath, Request::kPvpRankingsPath, Request::kYourRankingsPath})
            server.Route("GET", path, {{200, GameServerDouble::PlainReply(""), {}}});
        SetLanguageText("pvp_reward_now", "Now");
        SetLanguageText("pvp_reward_below_tiers", "Below");
        SetLanguageText("pvp_locked_message", "Arena at level {0}");
        canvas = MakeCanvas("canvas")->get_gameObject();
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "every path ends unlocked";
        panel = nullptr;
        canvas = nullptr;
        ItemScreensWorld::TearDown();
    }
    Ref<Division> AddDivision(int32_t id, int32_t rank, int32_t minRarity = 1)
    {
        const Ref<Division> division = ScriptRuntime::New<Division>();
        division->id = id;
        division->rank = rank;
        division->minShipRarity = minRarity;
        division->maxShipRarity = 3;
        division->rankStaleTime = 1e9f; // fresh unless a test says otherwise
        captain->pvpDivisions->Add(division);
        return division;
    }
    // Tiers of the percentages, each paying one reward named after its index.
    static void GiveTiers(const Ref<Division>& division, std::vector<int32_t> percents, bool withRewards = true)
    {
        division->rewardTiers = ScriptRuntime::NewArray<Ref<RewardTier>>(percents.size());
        for (size_t i = 0; i < percents.size(); ++i)
        {
            const Ref<RewardTier> tier = ScriptRuntime::New<RewardTier>();
            tier->percent = percents[i];
            tier->rewards = ScriptRuntime::NewArray<Ref<Reward>>(withRewards ? 1 : 0);
            if (withRewards)
            {
                const Ref<Reward> reward = ScriptRuntime::New<Reward>();
                reward->name = String("tier " + std::to_string(i));
                (*tier->rewards)[0] = reward;
            }
            (*division->rewardTiers)[int32_t(i)] = tier;
        }
    }
    Ref<PvpDivisionItem> MakeItem(const Ref<GameObject>& parent)
    {
        const Ref<GameObject> object = MakeRect("item", parent);
        const Ref<PvpDivisionItem> item = object->AddComponent<PvpDivisionItem>();
        item->descriptionText = MakeLabel("description", object);
        item->rewardLabel = MakeLabel("reward", object);
        item->lockObject = MakeRect("lock", object);
        item->opponentsButton = MakeButton("opponents", object);
        item->rewardDisplay = MakeRect("display", object)->AddComponent<ItemDisplay>();
        return item;
    }
    Ref<PvpDivisionsPanel> MakeDivisions(int items = 2)
    {
        panel = MakePanel<PvpDivisionsPanel>("PvpDivisions");
        const Ref<GameObject> root = panel->get_gameObject();
        root->get_transform()->SetParent(canvas->get_transform(), false);
        panel->mainEventScreen = MakeRect("main", root);
        panel->rankingPage = MakeRect("ranking", root);
        panel->backButton = MakeButton("back", root);
        panel->items = ScriptRuntime::New<ScriptRuntime::List<Ref<PvpDivisionItem>>>();
        for (int i = 0; i < items; ++i)
            panel->items->Add(MakeItem(panel->mainEventScreen));
        panel->leaderboard = MakeRect("leaderboard", panel->rankingPage)->AddComponent<PvpLeaderboard>();
        for (int i = 0; i < 2; ++i)
            panel->leaderboard->tabs.push_back(MakeButton("tab", panel->rankingPage));
        panel->rewards = MakeRect("rewards", panel->rankingPage)->AddComponent<PvpRewards>();
        RunFrames(1);
        return panel;
    }
    void Enter()
    {
        UIMgr::get_Instance()->GotoPanel(panel->GetScriptingClass());
        RunFrames(1);
    }
    void Leave()
    {
        panel->Close();
        RunFrames(1);
    }
    // A leaderboard page of the division under the arena results key.
    static std::string Page(int32_t division, std::vector<std::pair<int32_t, int32_t>> idAndRank)
    {
        std::string rows;
        for (size_t i = 0; i < idAndRank.size(); ++i)
            rows += std::string(i ? "," : "") + "{\"id\":" + std::to_string(idAndRank[i].first) + ",\"rank\":" + std::to_string(idAndRank[i].second) + "}";
        return std::string("\"") + Protocol::ArenaMember::kResults + "\":{\"id\":" + std::to_string(division) + ",\"entries\":[" + rows + "]}";
    }

    // The ranking page's tier list: a scroll view of 180 x 100 points with rows of 40, each row a
    // tier row with its texts, background and reward row of item tiles.
    Ref<VirtualVerticalList> TierList(const Ref<PvpRewards>& page)
    {
        const Ref<GameObject> host = MakeRect("tiers", page->get_gameObject());
        host->SetActive(false);
        RectOf(host)->set_sizeDelta(ReravUveruv::Vector2(180, 100));
        const Ref<GameObject> content = MakeRect("content", host);
        const Ref<ReravUveruv::RectTransform> contentRect = RectOf(content);
        contentRect->set_anchorMin(ReravUveruv::Vector2(0, 1));
        contentRect->set_anchorMax(ReravUveruv::Vector2(1, 1));
        contentRect->set_pivot(ReravUveruv::Vector2(0, 1));
        const Ref<ReravUveruv::UI::ScrollRect> scroll = host->AddComponent<ReravUveruv::UI::ScrollRect>();
        scroll->set_content(contentRect);
        scroll->set_horizontal(false);
        scroll->set_movementType(ReravUveruv::UI::ScrollRect::MovementType::Unrestricted);
        const Ref<GameObject> templates = MakeRect("templates", host);
        templates->SetActive(false);
        const Ref<GameObject> row = MakeRect("tier", templates);
        const Ref<PvpRewardListItem> item = row->AddComponent<PvpRewardListItem>();
        item->background = row->AddComponent<ReravUveruv::UI::Image>();
        item->percentText = MakeLabel("percent", row);
        item->rangeText = MakeLabel("range", row);
        item->rewardRow = Screens::BuildRewardRow(Screens::ScreenStyle(), Screens::TileRefs::Full, row).root->GetComponent<RewardScrollView>();
        const Ref<VirtualVerticalList> list = host->AddComponent<VirtualVerticalList>();
        list->scrollRect = scroll;
        list->cellPrefab = row;
        list->rowHeight = 40;
        host->SetActive(true);
        page->list = list;
        return list;
    }
    // The names of the rewards a tier row's tiles show, in order.
    static std::vector<std::string> TileNames(const Ref<PvpRewardListItem>& row)
    {
        std::vector<std::string> names;
        const Ref<ReravUveruv::Transform> tiles = row->rewardRow->content;
        for (int32_t i = 0; i < tiles->get_childCount(); ++i)
            if (const Ref<Reward> reward = ReravUveruv::As<Reward>(tiles->GetChild(i)->GetComponent<ItemDisplay>()->get_content().Get()))
                names.push_back(reward->name.ToUTF8());
        return names;
    }

    Ref<GameObject> canvas;
    Ref<PvpDivisionsPanel> panel;
};

TEST_F(PvpDivisionsTest, ItemsAreReboundOnEveryEntryWithoutCollectingListenersAndSpareItemsHide)
{
    const Ref<Division> first = AddDivision(4, -1);
    first->rankStaleTime = -1.0f; // never fetched
    const Ref<Division> locked = AddDivision(5, 3, 3); // admits none of the rarity-2 ship
    AddDivision(6, 3);                                  // more divisions than items
    locked->unlockPending = false;
    first->unlockPending = true;
    MakeDivisions(2);
    Enter();
    const Ref<PvpDivisionItem> item0 = (*panel->items)[0], item1 = (*panel->items)[1];
    EXPECT_EQ(item0->division, first);
    EXPECT_EQ(item1->division, locked);
    EXPECT_FALSE(item0->rewardDisplay->get_gameObject()->get_activeSelf()) << "rank -1: no reward display";
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kPlayerRankPath) == 1; })) << "the unfetched rank is asked for";
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kRewardsPath) == 2; })) << "no tiers yet: asked per bound division";
    EXPECT_EQ(item0->unlockAnimationsPlayed, 1);
    EXPECT_FALSE(first->unlockPending);
    EXPECT_TRUE(item0->opponentsButton->get_interactable());
    EXPECT_TRUE(item1->lockObject->get_activeSelf());
    EXPECT_FALSE(item1->opponentsButton->get_interactable());
    EXPECT_FALSE(item0->lockObject->get_activeSelf());

    Leave();
    EXPECT_EQ(first->RankChanged.Count(), 0u) << "unbound on exit";
    Enter();
    Leave();
    Enter();
    EXPECT_EQ(first->RankChanged.Count(), 1u);
    EXPECT_EQ(locked->RewardsChanged.Count(), 1u);
    EXPECT_EQ(item0->unlockAnimationsPlayed, 1) << "the unlock plays once";

    captain->pvpDivisions = ScriptRuntime::New<ScriptRuntime::List<Ref<Division>>>();
    captain->pvpDivisions->Add(first);
    Leave();
    Enter();
    EXPECT_FALSE(item1->get_gameObject()->get_activeSelf()) << "fewer divisions than items";
    EXPECT_EQ(item1->division, nullptr);
}

TEST_F(PvpDivisionsTest, ThePeriodCountdownRunsUntilTheTimersEndAndThenKeepsItsText)
{
    SetLanguageText("pvp_period_ends", "Ends in");
    captain->pvpRewardTimer = ScriptRuntime::New<RewardTimer>();
    MakeDivisions(1);
    panel->periodLabel = MakeLabel("period", panel->get_gameObject());
    panel->periodText = MakeLabel("countdown", panel->get_gameObject());
    Enter();
    panel->UpdateDurationTime();
    EXPECT_EQ(panel->periodText->get_text().ToUTF8(), "") << "an unset end changes nothing";
    captain->pvpRewardTimer->endTime = Timestamp::FromOffset(5);
    panel->UpdateDurationTime();
    EXPECT_EQ(panel->periodLabel->get_text().ToUTF8(), "Ends in");
    const std::string running = panel->periodText->get_text().ToUTF8();
    EXPECT_FALSE(running.empty());
    RunFrames(1, 6.0);
    panel->UpdateDurationTime();
    EXPECT_EQ(panel->periodText->get_text().ToUTF8(), running) << "past the end the text stays";
}

TEST_F(PvpDivisionsTest, TheRewardDisplayShowsTheTierOfTheRank)
{
    const Ref<Division> division = AddDivision(4, 10);
    division->size = 1000;
    GiveTiers(division, {1, 10, 50});
    MakeDivisions(1);
    Enter();
    const Ref<PvpDivisionItem> item = (*panel->items)[0];
    const struct
    {
        int32_t rank;
        const char* reward;
        const char* label;
    } cases[] = {
        {10, "tier 0", "Now"}, {11, "tier 1", "Now"}, {500, "tier 2", "Now"}, {600, "tier 2", "Below"}, {0, "tier 2", "Below"},
    };
    for (const auto& c : cases)
    {
        division->rank = c.rank;
        item->UpdateRewardDisplay();
        EXPECT_TRUE(item->rewardDisplay->get_gameObject()->get_activeSelf()) << c.rank;
        const Ref<Reward> shown = ReravUveruv::As<Reward>(item->rewardDisplay->content.Lock().Get());
        ASSERT_TRUE(shown) << c.rank;
        EXPECT_EQ(shown->name.ToUTF8(), c.reward) << c.rank;
        EXPECT_EQ(item->rewardLabel->get_text().ToUTF8(), c.label) << c.rank;
    }
    EXPECT_EQ(CallsTo(Request::kRewardsPath), 0u) << "tiers present: none asked for";

    GiveTiers(division, {1, 10, 50}, false);
    item->UpdateRewardDisplay();
    EXPECT_FALSE(item->rewardDisplay->get_gameObject()->get_activeSelf()) << "a tier without rewards stays hidden";
    division->rank = -1;
    GiveTiers(division, {1});
    item->UpdateRewardDisplay();
    EXPECT_FALSE(item->rewardDisplay->get_gameObject()->get_activeSelf());
}

TEST_F(PvpDivisionsTest, TheMarkerFollowsItsDecisionTable)
{
    AddUnlockFeature(Protocol::CaptainText::kShipMatchFeature, 10);
    account->environment->arenaEnabled = true;
    captain->pvpRewardTimer = ScriptRuntime::New<RewardTimer>();
    captain->pvpTickets = ScriptRuntime::New<Character::Tickets>();
    captain->pvpTickets->count = 2;
    const Ref<GameObject> root = MakeRect("marker");
    root->SetActive(false);
    const Ref<PvpMarkerPrefab> marker = root->AddComponent<PvpMarkerPrefab>();
    marker->countdownText = MakeLabel("countdown", root);
    marker->countdownObject = MakeRect("countdownObject", root);
    marker->readyObject = MakeRect("ready", root);
    marker->button = MakeButton("button", root);
    const struct
    {
        int32_t level;
        bool open;
        float refillIn, endsIn;
        bool countdown, badge;
        const char* name;
    } cases[] = {
        {9, true, 0, 0, false, false, "below the unlock level"},
        {10, true, 0, 0, false, true, "open, no cooldown, two tickets"},
        {10, true, 300, 0, true, false, "the tickets refill"},
        {10, false, 0, 600, true, false, "closed: the period's end"},
    };
    for (const auto& c : cases)
    {
        captain->level = c.level;
        captain->pvpRewardTimer->open = c.open;
        captain->pvpRewardTimer->endTime = c.endsIn > 0 ? Timestamp::FromOffset(c.endsIn) : Timestamp();
        captain->pvpTickets->refillTime = c.refillIn > 0 ? Timestamp::FromOffset(c.refillIn) : Timestamp();
        root->SetActive(true);
        EXPECT_EQ(marker->countdownShown, c.countdown) << c.name;
        EXPECT_EQ(marker->badgeOn, c.badge) << c.name;
        EXPECT_EQ(marker->countdownObject->get_activeSelf(), c.countdown) << c.name;
        EXPECT_EQ(marker->readyObject->get_activeSelf(), !c.countdown) << c.name;
        root->SetActive(false);
    }

    // Below the level a press opens the error panel with the level needed.
    MakePanel<ErrorPanel>("Error");
    MakeDivisions(1);
    RunFrames(1);
    captain->level = 9;
    marker->Setup();
    marker->button->get_onClick()->Invoke();
    RunFrames(1);
    const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    ASSERT_TRUE(error && error->get_Entered());
    EXPECT_EQ(error->message.ToUTF8(), "Arena at level 10");
    EXPECT_FALSE(panel->get_Entered());
    error->Close();
    captain->level = 10;
    marker->button->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_TRUE(panel->get_Entered());

    // Switched off: the feature root stays hidden.
    account->environment->arenaEnabled = false;
    marker->featureRoot = MakeRect("feature", root)->AddComponent<ReravUveruv::CanvasGroup>();
    root->SetActive(true);
    EXPECT_FALSE(marker->featureRoot->get_gameObject()->get_activeSelf());
}

TEST_F(PvpDivisionsTest, TheTopPageIsCachedForSeventySecondsAndYourRankingsOncePerOpen)
{
    const Ref<Division> division = AddDivision(4, 0);
    MakeDivisions(1);
    Enter();
    server.Route("GET", Request::kPvpRankingsPath, {{200, GameServerDouble::PlainReply(Page(4, {{1, 1}, {100, 2}})), {}}});
    PvpDivisionsPanel::OpenLeaderboard(division);
    const Ref<PvpLeaderboard> board = panel->leaderboard;
    EXPECT_TRUE(panel->rankingPage->get_activeSelf());
    EXPECT_FALSE(panel->mainEventScreen->get_activeSelf());
    ASSERT_TRUE(WaitUntil([&] { return board->divisionBoard != nullptr; }));
    EXPECT_FALSE(board->tabs[1]->get_interactable()) << "rank 0: no page around the player";
    panel->OpenMainDivisionsPage();
    EXPECT_TRUE(board->divisionBoard) << "kept across the clear";
    RunFrames(1, 60.0);
    PvpDivisionsPanel::OpenLeaderboard(division);
    RunFrames(2);
    EXPECT_EQ(CallsTo(Request::kPvpRankingsPath), 1u) << "within 70 s";
    panel->OpenMainDivisionsPage();
    RunFrames(1, 11.0);
    const Ref<PVPLeaderboard> cached = board->divisionBoard;
    PvpDivisionsPanel::OpenLeaderboard(division);
    EXPECT_EQ(board->divisionBoard, cached) << "the old page shows at once";
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kPvpRankingsPath) == 2 && board->divisionBoard != cached; }));

    // Your rankings: unusable below rank 1, asked once per opening; another division's page is dropped.
    division->rank = 5;
    board->UpdateYourRankTab();
    EXPECT_TRUE(board->tabs[1]->get_interactable());
    server.Route("GET", Request::kYourRankingsPath, {{200, GameServerDouble::PlainReply(Page(9, {{100, 5}})), {}}});
    board->ShowYourRankings();
    board->ShowYourRankings();
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kYourRankingsPath) == 1; }));
    RunFrames(3);
    EXPECT_EQ(board->yourBoard, nullptr) << "a page of division 9 is dropped";
    EXPECT_EQ(CallsTo(Request::kYourRankingsPath), 1u);
    board->ShowDivision();
    EXPECT_EQ(board->mode, 0);

    // The player's own row, or the first.
    const Ref<ScriptRuntime::Array<Ref<Arena::LeaderboardEntry>>> rows = ScriptRuntime::NewArray<Ref<Arena::LeaderboardEntry>>(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*rows)[i] = ScriptRuntime::New<Arena::LeaderboardEntry>();
        (*rows)[i]->id = i == 2 ? 100 : 200 + i;
    }
    EXPECT_EQ(PvpLeaderboard::FindSelfIndex(rows), 2);
    (*rows)[2]->id = 300;
    EXPECT_EQ(PvpLeaderboard::FindSelfIndex(rows), 0);
}

TEST_F(PvpDivisionsTest, LeaderboardRowsTakeTheirRankColoursAndTheOwnRowHasNoInspectButton)
{
    const Ref<GameObject> object = MakeRect("row", canvas);
    const Ref<LeaderboardListItem> row = object->AddComponent<LeaderboardListItem>();
    row->background = object->AddComponent<ReravUveruv::UI::Image>();
    row->rankText = MakeLabel("rank", object);
    row->inspectButton = MakeButton("inspect", object);
    const auto& colors = LeaderboardListItem::RankColors();
    const struct
    {
        int32_t id, rank;
        ReravUveruv::Color color;
        bool inspect;
    } cases[] = {
        {200, 1, colors[1], true}, {201, 2, colors[2], true}, {202, 3, colors[3], true},
        {203, 5, LeaderboardListItem::NormalRowColor(), true}, {204, -3, LeaderboardListItem::NormalRowColor(), true},
        {100, 2, LeaderboardListItem::OwnRowColor(), false},
    };
    for (const auto& c : cases)
    {
        const Ref<Arena::LeaderboardEntry> entry = ScriptRuntime::New<Arena::LeaderboardEntry>();
        entry->id = c.id;
        entry->rank = c.rank;
        row->Set(entry, 4);
        const ReravUveruv::Color shown = row->background->get_color();
        EXPECT_TRUE(shown.r == c.color.r && shown.g == c.color.g && shown.b == c.color.b) << c.id;
        EXPECT_EQ(row->inspectButton->get_gameObject()->get_activeSelf(), c.inspect) << c.id;
    }
    EXPECT_EQ(row->rankText->get_text().ToUTF8(), "#2");
    // A row made from this one, as the list makes its rows, has widgets of its own.
    const Ref<LeaderboardListItem> copy = ReravUveruv::Object::Instantiate<GameObject>(object)->GetComponent<LeaderboardListItem>();
    ASSERT_TRUE(copy->rankText && copy->background && copy->inspectButton);
    EXPECT_EQ(copy->rankText->get_transform()->get_parent(), copy->get_transform());
    ReravUveruv::Object::DestroyImmediate(copy->get_gameObject());

    // A failed inspection unlocks with the error.
    server.Route("GET", Request::kInspectDefenderPath, {{500, "", {}}});
    const Ref<Arena::LeaderboardEntry> other = ScriptRuntime::New<Arena::LeaderboardEntry>();
    other->id = 300;
    row->Set(other, 4);
    row->InspectDefender();
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(WaitUntil([&] { return !UIMgr::get_Instance()->get_IsUILocked(); }));
    EXPECT_EQ(CallsTo(Request::kInspectDefenderPath), 1u);

    // A defender's setup opens in the item information popup, unlocked.
    const Ref<ItemInfoPopup> popup = MakePanel<ItemInfoPopup>("ItemInfoPopup");
    popup->shipUI = ScriptRuntime::New<ShipUI>();
    popup->shipUI->root = MakeRect("ship", popup->get_gameObject());
    popup->shipUI->nameText = MakeRect("name", popup->shipUI->root)->AddComponent<Text::LumitextUI>();
    RunFrames(1);
    server.Route("GET", Request::kInspectDefenderPath,
                 {{200, GameServerDouble::PlainReply(std::string("\"") + Protocol::ArenaMember::kDefender + "\":{\"name\":\"Bastion\"}"), {}}});
    row->InspectDefender();
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(WaitUntil([&] { return !UIMgr::get_Instance()->get_IsUILocked(); }));
    RunFrames(1);
    EXPECT_EQ(CallsTo(Request::kInspectDefenderPath), 2u);
    EXPECT_TRUE(popup->get_Entered());
    EXPECT_EQ(popup->shipUI->nameText->get_text().ToUTF8(), "Bastion");
    popup->Close();
    RunFrames(1);
}

TEST_F(PvpDivisionsTest, TheRankingPagesFleetButtonOpensTheFleetHub)
{
    const Ref<FleetHubPanel> hub = MakePanel<FleetHubPanel>("FleetHub");
    MakeDivisions();
    panel->leaderboard->fleetButton = MakeButton("fleet", panel->rankingPage);
    panel->leaderboard->Start();
    Click(panel->leaderboard->fleetButton->get_gameObject());
    RunFrames(1);
    EXPECT_TRUE(hub->get_Entered());
    hub->Close();
    RunFrames(1);
}

TEST_F(PvpDivisionsTest, ADestroyedDivisionsPanelLeavesTheManagersPanels)
{
    MakeDivisions();
    const auto& panels = UIMgr::get_Instance()->get_Panels();
    const auto registered = [&] { return std::count(panels.begin(), panels.end(), Ref<UIPanel>(panel.Get())); };
    ASSERT_EQ(registered(), 1);
    ReravUveruv::Object::DestroyImmediate(panel->get_gameObject());
    RunFrames(1);
    EXPECT_EQ(registered(), 0);
    panel = nullptr;
}

TEST_F(PvpDivisionsTest, TierRowsCoverTheirRanksAndTheCurrentOneIsHighlighted)
{
    const Ref<Division> division = AddDivision(4, 15);
    division->size = 200;
    GiveTiers(division, {1, 10, 50});
    const Ref<PvpRewards> rewards = MakeRect("rewards", canvas)->AddComponent<PvpRewards>();
    rewards->division = division;
    EXPECT_EQ(rewards->get_Count(), 3);
    EXPECT_EQ(rewards->FindCurrentRewardIndex(), 1);
    SetLanguageText("pvp_rank_word", "Rank");
    const Ref<GameObject> cell = MakeRect("cell", canvas);
    const Ref<PvpRewardListItem> item = cell->AddComponent<PvpRewardListItem>();
    item->rangeText = MakeLabel("range", cell);
    item->percentText = MakeLabel("percent", cell);
    item->background = cell->AddComponent<ReravUveruv::UI::Image>();
    item->rewardRow = MakeRect("rewardRow", cell)->AddComponent<RewardScrollView>();
    SetLanguageText("pvp_reward_tier_percent", "Top {0}%");
    const struct
    {
        int32_t index;
        const char* range;
        bool current;
        const char* percent;
    } rows[] = {{0, "Rank 1-2", false, "Top 1%"}, {1, "Rank 3-20", true, "Top 10%"}, {2, "Rank 21-100", false, "Top 50%"}};
    for (const auto& r : rows)
    {
        rewards->SetItem(cell, r.index);
        EXPECT_EQ(item->rangeText->get_text().ToUTF8(), r.range) << r.index;
        EXPECT_EQ(item->current, r.current) << r.index;
        EXPECT_EQ(item->percentText->get_text().ToUTF8(), r.percent) << r.index;
        const ReravUveruv::Color tint = r.current ? PvpRewardListItem::CurrentColor() : PvpRewardListItem::NormalColor();
        const ReravUveruv::Color shown = item->background->get_color();
        EXPECT_TRUE(shown.r == tint.r && shown.g == tint.g && shown.b == tint.b) << r.index;
        // The reward row shows this tier's rewards.
        const auto tierRewards = ScriptRuntime::Ref<ScriptRuntime::Array<Ref<Reward>>>(
            static_cast<ScriptRuntime::Array<Ref<Reward>>*>(item->rewardRow->items.Get()));
        ASSERT_TRUE(tierRewards) << r.index;
        ASSERT_EQ(tierRewards->GetLength(), 1u);
        EXPECT_EQ((*tierRewards)[0]->name.ToUTF8(), "tier " + std::to_string(r.index));
    }

    // A 1 % tier of 50 players covers nobody; a tier of one rank uses the single format; wild
    // percentages stay within the division.
    division->size = 50;
    GiveTiers(division, {1, 2, -5, 250});
    const struct
    {
        int32_t index;
        const char* range;
    } edges[] = {{0, ""}, {1, "Rank 1"}, {2, ""}, {3, "Rank 2-50"}};
    division->rank = 0;
    for (const auto& e : edges)
    {
        rewards->SetItem(cell, e.index);
        EXPECT_EQ(item->rangeText->get_text().ToUTF8(), e.range) << e.index;
        EXPECT_FALSE(item->current) << "no tier is current for rank 0";
    }
}

TEST_F(PvpDivisionsTest, TheTierListFillsWhenTheTiersArriveCentredOnTheCurrentTierAndEachRowShowsItsRewards)
{
    // Size 200: the cut-offs of 1, 5, 10, 25 and 50 percent are 2, 10, 20, 50 and 100; rank 15 is in the third tier.
    SetLanguageText("pvp_rank_word", "Rank");
    const Ref<Division> division = AddDivision(4, 15);
    division->size = 200;
    division->AfterLoad(); // filed with the server objects, as the captain's load files it
    std::string tiers;
    for (int32_t percent : {1, 5, 10, 25, 50})
    {
        std::string rewards;
        for (const char* name : {"extra ", "top "}) // the rarer first in the row
            rewards += std::string(rewards.empty() ? "" : ",") + R"({"type":"Equipment","quantity":1,"rarity":)" +
                       (name[0] == 't' ? "3" : "1") + R"(,"name":")" + name +
                       std::to_string(percent) + R"(","symbol":")" + name + std::to_string(percent) + "\"}";
        tiers += std::string(tiers.empty() ? "" : ",") + "{\"percent\":" + std::to_string(percent) + ",\"rewards\":[" + rewards + "]}";
    }
    GameServerDouble::Reply answer = GameServerDouble::MakeReply(
        200, std::string("{\"action\":\"update\",\"") + Protocol::ArenaMember::kDivisionType + "\":{\"id\":4,\"reward_tiers\":[" + tiers + "]}}");
    answer.hold = true;
    server.Route("GET", Request::kRewardsPath, {GameServerDouble::MakeReply(500, ""), answer});
    const Ref<ErrorPanel> error = MakePanel<ErrorPanel>("Error");
    MakeDivisions(1);
    const Ref<VirtualVerticalList> list = TierList(panel->rewards);
    Enter();

    // The divisions panel asks for the tiers; a failure shows the error and the page stays empty.
    ASSERT_TRUE(WaitUntil([&] { return error->get_Entered(); }));
    PvpDivisionsPanel::OpenLeaderboard(division);
    RunFrames(1);
    EXPECT_FALSE(list->HasSource());
    error->Close();
    panel->OpenMainDivisionsPage();
    Leave();
    Enter();
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kRewardsPath) == 2; })) << "asked again on the next entry";

    // The page opens before they arrive: an empty list, waiting for them.
    PvpDivisionsPanel::OpenLeaderboard(division);
    RunFrames(1);
    EXPECT_FALSE(list->HasSource());
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return list->HasSource(); })) << "the loaded tiers fill the list";
    RunFrames(1);
    ASSERT_EQ(division->rewardTiers->GetLength(), 5u);
    EXPECT_EQ(list->ItemCount(), 5);
    // Row 2 spans 80 to 120 of the 200-point content; centred in the 100-point view the content sits 50 up.
    EXPECT_EQ(list->scrollRect->get_content()->get_anchoredPosition(), ReravUveruv::Vector2(0, 50)) << "centred on the current tier";
    const struct
    {
        int32_t index;
        const char* range;
        bool current;
        const char* percent;
    } rows[] = {{1, "Rank 3-10", false, "5"}, {2, "Rank 11-20", true, "10"}, {3, "Rank 21-50", false, "25"}};
    for (const auto& r : rows)
    {
        const Ref<GameObject> cell = list->GetCell(r.index);
        ASSERT_TRUE(cell) << "row " << r.index << " is in view";
        const Ref<PvpRewardListItem> row = cell->GetComponent<PvpRewardListItem>();
        ASSERT_TRUE(row->rangeText && row->rewardRow) << "a row made from the list's template keeps its widgets";
        EXPECT_EQ(row->rangeText->get_text().ToUTF8(), r.range);
        EXPECT_EQ(row->current, r.current) << r.index;
        EXPECT_EQ(TileNames(row), (std::vector<std::string>{std::string("top ") + r.percent, std::string("extra ") + r.percent}))
            << "the tier's rewards, a tile each";
    }

    // Cleared, the page no longer follows the division: new tiers leave the list alone.
    panel->OpenMainDivisionsPage();
    EXPECT_FALSE(list->HasSource());
    GiveTiers(division, {100});
    division->RewardsChanged.Invoke();
    EXPECT_FALSE(list->HasSource());
    Leave();
}
}
}
