// The faction widgets on the UI harness: the faction row's action button, reward tiles, discovery
// layout, event highlight, winner-reward countdown and its scheduled refresh; the reputation
// display; the voting row. Every path ends with the UI unlocked.
#include "tests/game/features/events/factions/FactionScreensTestSupport.h"

#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/features/events/EventGoalProgressPoller.h"
#include "game/features/events/factions/FactionWidgets.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/store/BuyButton.h"
#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Slider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::New;

Ref<Reward> RewardOf(Reward::Type type, int32_t id, int32_t itemType = 0)
{
    const Ref<Reward> reward = New<Reward>();
    reward->Init();
    reward->type = type;
    reward->id = id;
    reward->quantity = 1;
    reward->itemType = ItemType(itemType);
    reward->symbol = String("r" + std::to_string(id));
    return reward;
}

class FactionWidgetsTest : public FactionScreensWorld
{
protected:
    void TearDown() override
    {
        row = nullptr;
        FactionScreensWorld::TearDown();
    }
    template <class T>
    Ref<T> Part(const char* name, const Ref<GameObject>& parent)
    {
        return MakeRect(name, parent)->AddComponent<T>();
    }
    Ref<FactionItem> MakeRow()
    {
        const Ref<GameObject> host = MakeRect("factionRow");
        row = host->AddComponent<FactionItem>();
        row->nameTxt = Part<Text::LumitextUI>("name", host);
        row->reputationTxt = Part<Text::LumitextUI>("reputation", host);
        row->statusTxt = Part<Text::LumitextUI>("status", host);
        row->tokenCountTxt = Part<Text::LumitextUI>("tokens", host);
        row->winnerTimeTxt = Part<Text::LumitextUI>("winnerTime", host);
        row->winnerGrp = MakeRect("winner", host);
        const Ref<GameObject> action = MakeRect("action", host);
        action->AddComponent<ReravUveruv::UI::Image>();
        row->actionBtn = action->AddComponent<BuyButton>();
        row->actionBtn->button = action->AddComponent<ReravUveruv::UI::Button>();
        row->rewardTile1 = Part<ItemDisplay>("tile1", host);
        row->rewardTile2 = Part<ItemDisplay>("tile2", host);
        row->rewardTile3 = Part<ItemDisplay>("tile3", host);
        for (const Ref<ItemDisplay>& tile : {row->rewardTile1, row->rewardTile2, row->rewardTile3})
            tile->get_gameObject()->SetActive(false);
        row->eventMarker = Part<ReravUveruv::UI::Image>("marker", host);
        row->eventBadge = Part<ReravUveruv::UI::Image>("badge", host);
        row->frameGraphic = Part<ReravUveruv::UI::Image>("frame", host);
        row->tokenGraphic = Part<ReravUveruv::UI::Image>("token", host);
        row->eventColor = ReravUveruv::Color(1, 0, 0, 1);
        row->frameColor = ReravUveruv::Color(0, 0, 1, 1);
        RunFrames(1);
        return row;
    }
    Ref<EventWinnerRewards> WinnerIn(float seconds)
    {
        const Ref<EventWinnerRewards> rewards = New<EventWinnerRewards>();
        rewards->expiration = Timestamp(Timestamp::Now() + seconds);
        return rewards;
    }
    void GiveWinners(const Ref<Faction>& faction, std::initializer_list<Ref<EventWinnerRewards>> all)
    {
        faction->eventWinnerRewards = ScriptRuntime::NewArray<Ref<EventWinnerRewards>>(all.size());
        size_t i = 0;
        for (const Ref<EventWinnerRewards>& rewards : all)
            (*faction->eventWinnerRewards)[i++] = rewards;
    }
    bool Interactable() const { return row->actionBtn->button->get_interactable(); }

    Ref<FactionItem> row;
};

// [SECTION] Faction row
TEST_F(FactionWidgetsTest, TheActionNeedsATokenOrAHomePlaceAndAnUndiscoveredFactionHasNone)
{
    MakeRow();
    const struct
    {
        const char* name;
        bool token;
        const char* home;
        bool interactable;
    } cases[] = {{"token and home", true, "vega", true}, {"token only", true, nullptr, true}, {"home only", false, "vega", true},
                 {"neither", false, nullptr, false}, {"a home system off the map", false, "andor", false}};
    for (const auto& c : cases)
    {
        captain->factions->Clear();
        captain->items->Clear();
        const Ref<Faction> faction = AddFaction(1, c.home);
        if (c.token)
            Hold(501, 3);
        row->Show(faction);
        EXPECT_EQ(Interactable(), c.interactable) << c.name;
        EXPECT_TRUE(row->actionBtn->get_gameObject()->get_activeSelf()) << c.name;
        EXPECT_EQ(row->tokenCountTxt->get_text().ToUTF8(), std::string("x") + (c.token ? "3" : "0")) << c.name;
    }

    const Ref<Faction> hidden = AddFaction(2, "vega");
    hidden->discovered = false;
    hidden->shuttleRewards = ScriptRuntime::NewArray<Ref<Reward>>(1);
    (*hidden->shuttleRewards)[0] = RewardOf(Reward::Type::Currency, 1);
    row->Show(hidden);
    EXPECT_FALSE(row->actionBtn->get_gameObject()->get_activeSelf()) << "no action while undiscovered";
    EXPECT_FALSE(row->reputationTxt->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(row->rewardTile1->get_gameObject()->get_activeSelf()) << "no tiles";

    // The row follows its faction: discovery redraws it.
    hidden->discovered = true;
    hidden->FactionChanged();
    EXPECT_TRUE(row->actionBtn->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(row->rewardTile1->get_gameObject()->get_activeSelf());
    EXPECT_EQ(row->rewardTile1->get_content().Get(), (*hidden->shuttleRewards)[0].Get());
}

TEST_F(FactionWidgetsTest, RewardTilesTakeTheOtherTheTypeSevenEquipmentAndTheReputationReward)
{
    using Type = Reward::Type;
    const Ref<Reward> other = RewardOf(Type::Currency, 1), equipment = RewardOf(Type::Equipment, 2, 7),
                      plainEquipment = RewardOf(Type::Equipment, 3, 2), reputation = RewardOf(Type::Reputation, 4),
                      reputation2 = RewardOf(Type::Reputation, 5);
    const struct
    {
        const char* name;
        std::vector<Ref<Reward>> rewards;
        Ref<Reward> a, b, c;
    } cases[] = {
        {"one of each", {reputation, equipment, other}, other, equipment, reputation},
        {"reputation only: the first on tiles 1 and 3", {reputation, reputation2}, reputation, nullptr, reputation},
        {"other equipment is tile 1's", {plainEquipment, equipment}, plainEquipment, equipment, nullptr},
        {"type-7 equipment alone goes on tiles 1 and 2", {equipment}, equipment, equipment, nullptr},
        {"none", {}, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        // The tiles pick from the flattened order; a one-of-a-kind list keeps its order.
        const FactionItem::TileRewards tiles = FactionItem::PickTileRewards(c.rewards);
        EXPECT_EQ(tiles.a.Get(), c.a.Get()) << c.name;
        EXPECT_EQ(tiles.b.Get(), c.b.Get()) << c.name;
        EXPECT_EQ(tiles.c.Get(), c.c.Get()) << c.name;
    }

    MakeRow();
    const Ref<Faction> faction = AddFaction(1, "vega");
    faction->shuttleRewards = ScriptRuntime::NewArray<Ref<Reward>>(3);
    (*faction->shuttleRewards)[0] = reputation;
    (*faction->shuttleRewards)[1] = equipment;
    (*faction->shuttleRewards)[2] = other;
    row->Show(faction);
    EXPECT_EQ(row->rewardTile1->get_content().Get(), other.Get());
    EXPECT_EQ(row->rewardTile2->get_content().Get(), equipment.Get());
    EXPECT_EQ(row->rewardTile3->get_content().Get(), reputation.Get());
    for (const Ref<ItemDisplay>& tile : {row->rewardTile1, row->rewardTile2, row->rewardTile3})
        EXPECT_TRUE(tile->get_gameObject()->get_activeSelf());
}

TEST_F(FactionWidgetsTest, TheEventHighlightFollowsARunningShuttleEvent)
{
    MakeRow();
    const Ref<Faction> faction = AddFaction(1, "vega");
    row->Show(faction);
    EXPECT_FALSE(row->eventMarker->get_gameObject()->get_activeSelf());
    EXPECT_EQ(row->frameGraphic->get_color(), row->frameColor);

    const Ref<GameEvent> event = New<GameEvent>();
    event->id = 40;
    AddPhaseEndingAt(*event, Timestamp(Timestamp::Now() + 600.0f));
    std::string error;
    JsonSerializable::Deserialize(event.Get(), Json::Read(R"({"content":{"content_type":"ShuttleKind","shuttle_overrides":[{"token":501}]}})", &error), 0);
    captain->events->Add(event);
    captain->EventsChanged();
    EXPECT_FALSE(row->eventMarker->get_gameObject()->get_activeSelf()) << "the row listened to no events yet";
    row->OnFactionChanged();
    EXPECT_TRUE(row->eventMarker->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(row->eventBadge->get_gameObject()->get_activeSelf());
    EXPECT_EQ(row->frameGraphic->get_color(), row->eventColor);

    // Subscribed once: the event's end hides the highlight through the captain's notification.
    SetOnlyPhaseEnd(*event, Timestamp(Timestamp::Now() - 1.0f));
    captain->EventsChanged();
    EXPECT_FALSE(row->eventMarker->get_gameObject()->get_activeSelf());
    EXPECT_EQ(row->frameGraphic->get_color(), row->frameColor);
}

TEST_F(FactionWidgetsTest, TheSoonestWinnerRewardCountsDownAndTheNextTakesOver)
{
    MakeRow();
    const Ref<Faction> faction = AddFaction(1, "vega");
    const Ref<EventWinnerRewards> expired = WinnerIn(-5.0f), later = WinnerIn(90.0f), sooner = WinnerIn(30.0f);
    GiveWinners(faction, {expired, later, sooner});
    const size_t ticking = Notification::EverySecondCount();
    row->Show(faction);
    EXPECT_EQ(row->soonestWinnerRewards.Get(), sooner.Get()) << "an expired reward is not shown";
    EXPECT_TRUE(row->winnerGrp->get_activeSelf());
    EXPECT_EQ(row->winnerTimeTxt->get_text(), Timestamp::FormatSecondsFromNow(30.0));
    EXPECT_EQ(Notification::EverySecondCount(), ticking + 1);
    row->OnFactionChanged();
    EXPECT_EQ(Notification::EverySecondCount(), ticking + 1) << "a redraw keeps one tick";

    sooner->expiration = Timestamp(Timestamp::Now() - 1.0f);
    row->UpdateWinnerRewardsExpirationTime();
    EXPECT_EQ(row->soonestWinnerRewards.Get(), later.Get()) << "the 90 s one takes over";
    EXPECT_TRUE(row->winnerGrp->get_activeSelf());

    later->expiration = Timestamp(Timestamp::Now() - 1.0f);
    row->OnShown();
    EXPECT_FALSE(row->refreshCoroutine) << "nothing left to refresh for";
    row->UpdateWinnerRewardsExpirationTime();
    EXPECT_FALSE(row->soonestWinnerRewards);
    EXPECT_FALSE(row->winnerGrp->get_activeSelf()) << "after both the group hides";
    EXPECT_EQ(Notification::EverySecondCount(), ticking);
}

TEST_F(FactionWidgetsTest, TheRefreshIsScheduledOnlyWhileShownAndNeverTwice)
{
    MakeRow();
    const Ref<Faction> faction = AddFaction(1, "vega");
    GiveWinners(faction, {WinnerIn(3.0f)});
    row->Show(faction);
    EXPECT_FALSE(row->refreshCoroutine) << "not shown yet";
    row->OnShown();
    ASSERT_TRUE(row->refreshCoroutine);
    row->OnHidden();
    EXPECT_FALSE(row->refreshCoroutine);
    RunFrames(16, 0.25);
    EXPECT_EQ(CallsTo(Protocol::Captain::kRefreshFactionPath), 0) << "hiding stopped it";

    GiveWinners(faction, {WinnerIn(3.0f)});
    row->OnShown();
    row->OnShown();
    row->OnFactionChanged(); // redraws while shown schedule again, replacing the one before
    RunFrames(16, 0.25);
    ASSERT_TRUE(Await([&] { return CallsTo(Protocol::Captain::kRefreshFactionPath) >= 1; }));
    RunFrames(3);
    EXPECT_EQ(CallsTo(Protocol::Captain::kRefreshFactionPath), 1) << "one refresh, never a second beside it";
}

TEST_F(FactionWidgetsTest, TheActionRedeemsATokenElseOpensTheStoreHereElseOffersTheTravel)
{
    MakeRow();
    const Ref<Faction> faction = AddFaction(1, "vega", "vega_store");
    Hold(501, 1);
    (*captain->items)[0]->type = ItemType(6);
    row->Show(faction);
    row->OnBuyClicked();
    EXPECT_FALSE(Interactable()) << "off until the next redraw";
    ASSERT_TRUE(Await([&] { return !UIMgr::get_Instance()->get_IsUILocked(); }));
    EXPECT_EQ(CallsTo(Protocol::ShuttleRequest::kRedeemTokenPath), 1);

    captain->items->Clear();
    row->OnFactionChanged();
    EXPECT_TRUE(Interactable());
    row->OnBuyClicked();
    EXPECT_EQ(ErrorLines("No travel confirmation popup"), 1) << "away from home: the travel is offered";
}

// [SECTION] Reputation display
TEST_F(FactionWidgetsTest, TheReputationDisplayShowsTheBucketProgressAndTheTravel)
{
    const Ref<GameObject> host = MakeRect("reputation");
    const Ref<FactionReputationDisplay> display = host->AddComponent<FactionReputationDisplay>();
    display->progressSlider = Part<ReravUveruv::UI::Slider>("bar", host);
    display->progressSlider->set_maxValue(100.0f);
    display->levelTxt = Part<Text::LumitextUI>("level", host);
    display->minLevelTxt = Part<Text::LumitextUI>("min", host);
    display->maxLevelTxt = Part<Text::LumitextUI>("max", host);
    display->percentTxt = Part<Text::LumitextUI>("percent", host);
    display->nextLevelTxt = Part<Text::LumitextUI>("next", host);
    MakeRect("travel", host)->AddComponent<ReravUveruv::UI::Image>();
    display->travelBtn = host->get_transform()->GetChild(6)->get_gameObject()->AddComponent<ReravUveruv::UI::Button>();
    RunFrames(1);

    const Ref<Faction> faction = AddFaction(1, "vega");
    faction->reputation = 150; // halfway through 100 to 199
    StandAt("sol", "earth");
    display->Set(faction, true);
    EXPECT_EQ(display->levelTxt->get_text().ToUTF8(), "known");
    EXPECT_EQ(display->percentTxt->get_text().ToUTF8(), "50%");
    EXPECT_FLOAT_EQ(display->progressSlider->get_value(), 50.0f);
    EXPECT_EQ(display->minLevelTxt->get_text().ToUTF8(), "neutral");
    EXPECT_EQ(display->maxLevelTxt->get_text().ToUTF8(), "allied");
    EXPECT_TRUE(display->nextLevelTxt->get_gameObject()->get_activeSelf());
    EXPECT_EQ(display->nextLevelTxt->get_text().ToUTF8(), "allied");
    EXPECT_TRUE(display->travelBtn->get_interactable());

    faction->reputation = 300;
    StandAt("vega", "vega_prime");
    display->Set(faction, false);
    EXPECT_EQ(display->percentTxt->get_text().ToUTF8(), "100%");
    EXPECT_FALSE(display->nextLevelTxt->get_gameObject()->get_activeSelf()) << "the last bucket has no next level";
    EXPECT_EQ(display->minLevelTxt->get_text().ToUTF8(), "") << "no range";
    EXPECT_FALSE(display->travelBtn->get_interactable()) << "already at the home place";
    faction->homeSystem = String();
    display->Set(faction, false);
    EXPECT_FALSE(display->travelBtn->get_interactable()) << "no home place";

    // Only the widgets present are touched.
    const Ref<FactionReputationDisplay> bare = MakeRect("bare")->AddComponent<FactionReputationDisplay>();
    bare->Set(faction, true);
    EXPECT_EQ(ErrorLines(), 0);
}

// [SECTION] Voting row
TEST_F(FactionWidgetsTest, AVotingRowFillsTheEntriesItHasFromTheGoalsFactions)
{
    const Ref<GameObject> host = MakeRect("voting");
    const Ref<FactionVotingListItem> voting = host->AddComponent<FactionVotingListItem>();
    voting->progressPoller = Part<EventGoalProgressPoller>("poller", host);
    for (int i = 0; i < 4; ++i)
        voting->factionEntries.push_back({Part<Text::LumitextUI>("entry", host), nullptr});
    voting->factionEntries[2].name->set_text(String("kept"));
    const Ref<GameEvent> event = New<GameEvent>();
    const Ref<Phase> phase = AddPhaseEndingAt(*event, Timestamp(Timestamp::Now() + 600.0f));
    phase->goals = New<GoalList>();
    for (int32_t id : {1, 2, -1, 4, 5})
    {
        if (id > 0)
            AddFaction(id);
        const Ref<PhaseGoal> goal = New<PhaseGoal>();
        goal->factionId = id;
        phase->goals->Add(goal);
    }
    voting->Init(event);
    EXPECT_EQ(voting->factionEntries[0].name->get_text().ToUTF8(), "Faction 1");
    EXPECT_EQ(voting->factionEntries[1].name->get_text().ToUTF8(), "Faction 2");
    EXPECT_EQ(voting->factionEntries[2].name->get_text().ToUTF8(), "kept") << "a goal without faction keeps its entry";
    EXPECT_EQ(voting->factionEntries[3].name->get_text().ToUTF8(), "Faction 4") << "four entries of five goals";
}
}
}
