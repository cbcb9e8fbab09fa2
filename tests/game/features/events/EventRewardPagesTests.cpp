// The event's reward pages and leaderboard on the UI harness, against the loopback game server: the
// threshold footer's three states, its redraw after a load and its claim (one reward revealed,
// several in the rewards panel that closes back, a failure), the threshold and bracket rows, the
// rewards page's tabs, and the leaderboard page's requests, centring, row colours and inspection.
#include "tests/game/features/events/EventScreensTestSupport.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/features/events/EventLeaderboardPage.h"
#include "game/features/events/EventResultPanels.h"
#include "game/features/events/EventRewardPages.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/social/Social.h"
#include "game/features/social/friends/PlayerProfilePanel.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::Startup;
namespace Keys = Protocol::EventScreen;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using UIText = ReravUveruv::UI::Text;

class EventRewardPagesTest : public EventScreensWorld
{
protected:
    void SetUp() override
    {
        EventScreensWorld::SetUp();
        SetLanguageText(Keys::kFooterClaimKey, "Claim");
        SetLanguageText(Keys::kFooterNextKey, "Next");
        SetLanguageText(Keys::kFooterAllClaimedKey, "All claimed");
        SetLanguageText(Keys::kThresholdInProgressKey, "In progress");
        SetLanguageText(Keys::kThresholdCompleteKey, "Complete");
        SetLanguageText(Keys::kThresholdClaimedKey, "Claimed");
        SetLanguageText(Keys::kSingleRankKey, "#{0}");
        SetLanguageText(Keys::kRankRangeKey, "#{0}-{1}");
        SetLanguageText(Keys::kOpenRankRangeKey, "#{0}+");
        SetLanguageText(Path::kUnrankedKey, "Unranked");
    }
    Ref<EventThresholdRewardsProgress> MakeFooter()
    {
        const Ref<GameObject> root = MakeRect("footer");
        const Ref<EventThresholdRewardsProgress> footer = root->AddComponent<EventThresholdRewardsProgress>();
        const Ref<GameObject> claim = MakeRect("claim", root);
        claim->AddComponent<ReravUveruv::UI::Image>();
        footer->claimButton = claim->AddComponent<ReravUveruv::UI::Button>();
        footer->progressSlider = MakeRect("slider", root)->AddComponent<ReravUveruv::UI::Slider>();
        footer->stateLabel = Label("state", root);
        footer->pointsText = Label("points", root);
        footer->thresholdText = Label("threshold", root);
        footer->rewardIcon = MakeRect("icon", root)->AddComponent<ItemDisplay>();
        footer->nextRewardGroup = MakeRect("next", root);
        footer->claimGroup = MakeRect("claimGroup", root);
        footer->allClaimedGroup = MakeRect("allClaimed", root);
        RunFrames(1);
        return footer;
    }
    Ref<EventLeaderboardPage> MakeBoard()
    {
        const Ref<GameObject> root = MakeRect("board");
        const Ref<EventLeaderboardPage> page = root->AddComponent<EventLeaderboardPage>();
        page->root = root;
        page->soloTab = MakeRect("solo", root)->AddComponent<ReravUveruv::UI::Toggle>();
        page->squadronTab = MakeRect("squadron", root)->AddComponent<ReravUveruv::UI::Toggle>();
        page->background = root->AddComponent<ReravUveruv::CanvasGroup>();
        RunFrames(1);
        return page;
    }
    Ref<EventRankListitem> MakeRow()
    {
        const Ref<GameObject> root = MakeRect("row");
        const Ref<EventRankListitem> row = root->AddComponent<EventRankListitem>();
        row->rankText = Label("rank", root);
        row->nameText = Label("name", root);
        row->levelText = Label("level", root);
        row->scoreText = Label("score", root);
        row->background = root->AddComponent<ReravUveruv::UI::Image>();
        (*row->colors)[0] = Color(1, 0, 0, 1);
        (*row->colors)[1] = Color(0, 1, 0, 1);
        (*row->colors)[2] = Color(0, 0, 1, 1);
        return row;
    }
    static std::string Rows(int count, int firstRank, int64_t ownDbid = -100)
    {
        std::string rows = "[";
        for (int i = 0; i < count; ++i)
            rows += std::string(i ? "," : "") + R"({"dbid":)" + std::to_string(i == 2 && ownDbid != -100 ? ownDbid : 1000 + i) +
                    R"(,"rank":)" + std::to_string(firstRank + i) + R"(,"score":)" + std::to_string(500 - i) + "}";
        return rows + "]";
    }
    void RouteBoard(const std::string& rows, int status = 200)
    {
        server.Route("GET", Path::kLeaderboardPath, {{status, GameServerDouble::PlainReply(R"("leaderboard":)" + rows), {}}});
    }
    int BoardRequests() const { return CallsTo(Path::kLeaderboardPath) + CallsTo(Path::kSquadronLeaderboardPath); }
};

// [SECTION] The threshold footer

TEST_F(EventRewardPagesTest, TheFooterHasThreeStates)
{
    const Ref<EventThresholdRewardsProgress> footer = MakeFooter();
    event->victoryPoints = 950;
    event->lastThreshold = 900;
    event->nextThreshold = 1000;
    struct Case
    {
        const char* name;
        bool unclaimed, next;
        ThresholdFooterState state;
        const char* label;
        const char* threshold;
        float slider;
    };
    const Case cases[] = {
        {"rewards to claim", true, true, ThresholdFooterState::Claim, "Claim", "900", 1.0f},
        {"next rewards", false, true, ThresholdFooterState::Next, "Next", "1000", 0.5f},
        {"neither", false, false, ThresholdFooterState::AllClaimed, "All claimed", "900", 1.0f},
    };
    for (const Case& c : cases)
    {
        event->unclaimedRewards = c.unclaimed ? Rewards({MakeReward(2, Reward::Type::Equipment)}) : Rewards({});
        event->nextRewards = c.next ? Rewards({MakeReward(3, Reward::Type::Equipment)}) : Rewards({});
        footer->Set(host, event);
        EXPECT_EQ(footer->get_State(), c.state) << c.name;
        EXPECT_EQ(footer->stateLabel->get_text().ToUTF8(), c.label) << c.name;
        EXPECT_EQ(footer->claimGroup->get_activeSelf(), c.state == ThresholdFooterState::Claim) << c.name;
        EXPECT_EQ(footer->nextRewardGroup->get_activeSelf(), c.state == ThresholdFooterState::Next) << c.name;
        EXPECT_EQ(footer->allClaimedGroup->get_activeSelf(), c.state == ThresholdFooterState::AllClaimed) << c.name;
        EXPECT_EQ(footer->thresholdText->get_text().ToUTF8(), c.threshold) << c.name;
        EXPECT_FLOAT_EQ(footer->progressSlider->get_value(), c.slider) << c.name;
        EXPECT_EQ(footer->rewardIcon->get_gameObject()->get_activeSelf(), c.unclaimed || c.next) << c.name;
        EXPECT_EQ(footer->pointsText->get_text().ToUTF8(), std::string("950") + Keys::kPointsSeparator) << c.name;
    }
    footer->Set(nullptr, nullptr);
}

TEST_F(EventRewardPagesTest, TheFooterRedrawsAfterTheLoadThatChangedThePoints)
{
    const Ref<EventThresholdRewardsProgress> footer = MakeFooter();
    SetGoals({Goal(10, {100}), Goal(10, {})});
    event->victoryPoints = 5;
    footer->Set(host, event);
    EXPECT_EQ(footer->get_GoalsListened(), 1) << "only goals with a threshold track";
    NetMsg::StartedProcessingResponse();
    event->victoryPoints = 77;
    event->OnVictoryPointsChanged();
    EXPECT_EQ(footer->pointsText->get_text().ToUTF8(), std::string("5") + Keys::kPointsSeparator) << "not in the middle of the load";
    NetMsg::FinishedProcessingResponse(nullptr);
    EXPECT_EQ(footer->pointsText->get_text().ToUTF8(), std::string("77") + Keys::kPointsSeparator);

    footer->Set(nullptr, nullptr);
    EXPECT_EQ(footer->get_GoalsListened(), 0);
    EXPECT_EQ(event->OnVictoryPointsChanged.Count(), 0u) << "detaching leaves every notification";
}

TEST_F(EventRewardPagesTest, AClaimOfOneRewardRevealsItAndOfSeveralOpensTheRewardsPanel)
{
    const Ref<EventThresholdRewardsProgress> footer = MakeFooter();
    Reveal();
    const Ref<EventRewardsPanel> batch = MakePanel<EventRewardsPanel>("batch");
    event->unclaimedRewards = Rewards({MakeReward(2, Reward::Type::Equipment)});
    UIMgr::get_Instance()->GotoPanel<EventsPanel>();
    RunFrames(1);
    footer->Set(host, event);

    Answer(Path::kClaimThresholdRewardsPath, 200, R"("rewards":{"loot":[{"type":"Equipment","name":"Pulser","rarity":4}]})");
    Click(footer->claimButton->get_gameObject());
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(AwaitAnswer([&] { return reveal->get_Entered(); }));
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(batch->get_Entered());
    reveal->Close();
    RunFrames(1);

    Answer(Path::kClaimThresholdRewardsPath, 200,
           R"("rewards":{"loot":[{"type":"Equipment","name":"A"},{"type":"Equipment","name":"B"},{"type":"Equipment","name":"C"}]})");
    footer->OnClaimThresholdRewards();
    ASSERT_TRUE(AwaitAnswer([&] { return batch->get_Entered(); }));
    EXPECT_EQ(batch->rewards->GetLength(), 3u);
    batch->OnClose();
    RunFrames(1);
    EXPECT_TRUE(host->get_Entered()) << "closing the rewards panel reopens the host";

    Answer(Path::kClaimThresholdRewardsPath, 500);
    footer->stateLabel->set_text(String("kept"));
    footer->OnClaimThresholdRewards();
    ASSERT_TRUE(AwaitAnswer([&] { return ErrorShown(); }));
    EXPECT_FALSE(Locked());
    EXPECT_EQ(footer->stateLabel->get_text().ToUTF8(), "kept") << "a failed claim leaves the footer";
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    footer->Set(nullptr, nullptr);
    RunFrames(1);
}

// [SECTION] Rows

TEST_F(EventRewardPagesTest, AThresholdRowReadsInProgressCompleteOrClaimed)
{
    const Ref<GameObject> root = MakeRect("row");
    const Ref<EventThresholdListItem> row = root->AddComponent<EventThresholdListItem>();
    row->statusGroup = root->AddComponent<ReravUveruv::CanvasGroup>();
    row->statusText = Label("status", root);
    row->thresholdText = Label("threshold", root);
    row->statusIcon = MakeRect("icon", root)->AddComponent<WebSprite>();
    struct Case
    {
        int64_t claimed, points;
        ThresholdRowStatus status;
        const char* text;
        float alpha;
    };
    const Case cases[] = {
        {900, 950, ThresholdRowStatus::InProgress, "In progress", 0.0f},
        {900, 1000, ThresholdRowStatus::Complete, "Complete", 1.0f},
        {1000, 1000, ThresholdRowStatus::Claimed, "Claimed", 1.0f},
    };
    const Ref<PhaseGoal> owner = ScriptRuntime::New<PhaseGoal>();
    for (const Case& c : cases)
    {
        owner->claimedVictoryPoints = c.claimed;
        owner->victoryPoints = c.points;
        row->Set(owner.Get(), Threshold(1000, {MakeReward(1, Reward::Type::Equipment)}));
        EXPECT_EQ(row->get_Status(), c.status) << c.points;
        EXPECT_EQ(row->statusText->get_text().ToUTF8(), c.text) << c.points;
        EXPECT_FLOAT_EQ(row->statusGroup->get_alpha(), c.alpha) << c.points;
        EXPECT_EQ(row->thresholdText->get_text().ToUTF8(), "1000");
    }
    EXPECT_EQ(row->statusIcon->get_ImageRef()->path.ToUTF8(), Keys::kStatusClaimedImage);
    EXPECT_EQ(EventThresholdListItem::StatusFor(int64_t(1) << 40, 0, (int64_t(1) << 40) - 1), ThresholdRowStatus::InProgress) << "64-bit points";
}

TEST_F(EventRewardPagesTest, BracketRowsReadAsARankARangeOrAnOpenRangeAndMarkTheOwnBracket)
{
    const Ref<RankBracketArray> brackets = ScriptRuntime::NewArray<Ref<RankBracket>>(3);
    const int32_t bounds[3][2] = {{1, 1}, {2, 5}, {6, -1}};
    for (size_t i = 0; i < 3; ++i)
    {
        (*brackets)[i] = ScriptRuntime::New<RankBracket>();
        (*brackets)[i]->firstRank = bounds[i][0];
        (*brackets)[i]->lastRank = bounds[i][1];
    }
    const RankBracketSource source(brackets, 3);
    const char* texts[] = {"#1", "#2-5", "#6+"};
    const Color table[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1)};
    for (int32_t i = 0; i < 3; ++i)
    {
        const Ref<GameObject> cell = MakeRect("bracket");
        const Ref<EventRankedRewardsPrefab> row = cell->AddComponent<EventRankedRewardsPrefab>();
        row->bracketText = Label("text", cell);
        row->bracketIcon = MakeRect("icon", cell)->AddComponent<ReravUveruv::UI::Image>();
        row->ownBracketColor = Color(1, 1, 1, 1);
        for (size_t c = 0; c < 4; ++c)
            (*row->colors)[c] = table[c];
        row->sprites = ScriptRuntime::NewArray<Ref<ReravUveruv::Sprite>>(2);
        const_cast<RankBracketSource&>(source).SetItem(cell, i);
        EXPECT_EQ(row->bracketText->get_text().ToUTF8(), texts[i]);
        const Color expected = i == 1 ? Color(1, 1, 1, 1) : i == 0 ? table[0] : row->defaultColor;
        EXPECT_EQ(row->bracketText->get_color(), expected) << "row " << i << ": own bracket, table colour or default past the sprite table";
        EXPECT_EQ(row->bracketIcon->get_gameObject()->get_activeSelf(), i < 2) << i;
    }
    EXPECT_EQ(EventRankedRewardsPrefab().defaultColor, Color(93.0f / 255, 99.0f / 255, 111.0f / 255, 1));
}

// [SECTION] The rewards page

TEST_F(EventRewardPagesTest, TheRewardsPageHidesTheTabsAnEventHasNoUseFor)
{
    const Ref<GameObject> root = MakeRect("rewardsPage");
    const Ref<EventRewardsPage> page = root->AddComponent<EventRewardsPage>();
    page->root = root;
    page->soloRankTab = MakeRect("soloRank", root)->AddComponent<ReravUveruv::UI::Toggle>();
    page->squadronRankTab = MakeRect("squadRank", root)->AddComponent<ReravUveruv::UI::Toggle>();
    page->soloThresholdTab = MakeRect("soloThreshold", root)->AddComponent<ReravUveruv::UI::Toggle>();
    page->goalThresholdTab = MakeRect("goalThreshold", root)->AddComponent<ReravUveruv::UI::Toggle>();
    page->thresholdCaption = Label("caption", root);
    RunFrames(1);
    Answer(Path::kLeaderboardPath);
    server.Route("GET", Path::kLeaderboardPath, {{200, GameServerDouble::PlainReply(R"("rank":4)"), {}}});

    SetGoals({Goal(10, {100})});
    page->Open(event);
    ASSERT_TRUE(AwaitAnswer([&] { return !Locked(); }));
    EXPECT_FALSE(page->squadronRankTab->get_gameObject()->get_activeSelf()) << "no squadrons";
    EXPECT_TRUE(page->goalThresholdTab->get_gameObject()->get_activeSelf()) << "one goal without faction, with a track";
    EXPECT_TRUE(page->soloRankTab->get_isOn());
    EXPECT_EQ(CallsTo(Path::kLeaderboardPath), 1) << "the solo bracket source fetches the player's rank";

    page->goalThresholdTab->set_isOn(true);
    EXPECT_EQ(page->thresholdMode, 1);
    page->goalThresholdTab->set_isOn(false);
    page->goalThresholdTab->set_isOn(true);
    EXPECT_EQ(page->thresholdMode, 1);

    Ref<PhaseGoal> faction1 = Goal(10, {100}), faction2 = Goal(10, {100});
    faction1->factionId = 1;
    faction2->factionId = 2;
    SetGoals({faction1, faction2});
    event->squadronRankBrackets = ScriptRuntime::NewArray<Ref<RankBracket>>(0);
    page->Open(event);
    ASSERT_TRUE(AwaitAnswer([&] { return !Locked(); }));
    EXPECT_TRUE(page->squadronRankTab->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(page->goalThresholdTab->get_gameObject()->get_activeSelf()) << "two faction goals";
    EXPECT_EQ(page->thresholdMode, 0);
    page->Close();
    EXPECT_FALSE(root->get_activeSelf());
    page->Cleanup();
}

// [SECTION] The leaderboard page

TEST_F(EventRewardPagesTest, TheBoardSendsOneRequestPerChangeAndCentresOnThePlayer)
{
    account->playerId = 1002;
    const Ref<EventLeaderboardPage> page = MakeBoard();
    RouteBoard(Rows(50, 1));
    page->Open(event);
    ASSERT_TRUE(AwaitAnswer([&] { return !Locked() && page->boundSource; }));
    EXPECT_EQ(page->boundSource->get_Count(), 50) << "a page of 50";
    EXPECT_EQ(page->centeredOn, 0) << "the top position";
    EXPECT_EQ(BoardRequests(), 1);
    EXPECT_FALSE(page->squadronTab->get_gameObject()->get_activeSelf()) << "no squadrons";
    const std::vector<GameServerDouble::Call> calls = server.Calls();
    EXPECT_NE(std::find(calls.back().query.begin(), calls.back().query.end(), std::pair<std::string, std::string>{Path::kEventCountKey, "50"}),
              calls.back().query.end());

    page->OnSoloTab(true);
    Settle();
    EXPECT_EQ(BoardRequests(), 1) << "the current tab again";

    page->OnYourRankClick();
    ASSERT_TRUE(AwaitAnswer([&] { return !Locked() && page->boundSource; }));
    EXPECT_EQ(page->centeredOn, 2) << "the player's own entry";
    page->OnYourRankClick();
    Settle();
    EXPECT_EQ(BoardRequests(), 2) << "your-rank twice is one request";

    RouteBoard(Rows(3, 1));
    page->OnSoloTab(true); // back to the top
    ASSERT_TRUE(AwaitAnswer([&] { return !Locked() && page->boundSource; }));
    RouteBoard(Rows(3, 10));
    account->playerId = 77;
    page->OnYourRankClick();
    ASSERT_TRUE(AwaitAnswer([&] { return !Locked() && page->boundSource; }));
    EXPECT_EQ(page->centeredOn, 0) << "an around-me answer without the player centres on the first entry";
    EXPECT_EQ(page->boundSource->get_Count(), 3);
    EXPECT_LT(page->background->get_alpha(), 0.5f) << "the background fades in from 0";
    Advance(0.6);
    EXPECT_FLOAT_EQ(page->background->get_alpha(), 1.0f);
    page->Cleanup();
}

TEST_F(EventRewardPagesTest, AFailedRefreshShowsTheErrorAndTheListStaysEmpty)
{
    const Ref<EventLeaderboardPage> page = MakeBoard();
    RouteBoard(Rows(5, 1));
    page->Open(event);
    ASSERT_TRUE(AwaitAnswer([&] { return !Locked() && page->boundSource; }));
    RouteBoard("[]", 500);
    page->OnYourRankClick();
    EXPECT_FALSE(page->boundSource) << "cleared before the request";
    ASSERT_TRUE(AwaitAnswer([&] { return ErrorShown(); }));
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(page->boundSource);
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    RunFrames(1);
}

TEST_F(EventRewardPagesTest, RowsTakeTheOwnColourTheTableByRankOrTheDefault)
{
    account->playerId = 55;
    const Ref<EventRankListitem> row = MakeRow();
    struct Case
    {
        int32_t rank;
        int64_t dbid;
        Color color;
    };
    const Case cases[] = {
        {1, 9, Color(0, 1, 0, 1)}, {3, 9, row->defaultRowColor}, {0, 9, Color(1, 0, 0, 1)},
        {-4, 9, row->defaultRowColor}, {3, 55, row->ownRowColor}, {1, 55, row->ownRowColor},
    };
    for (const Case& c : cases)
    {
        const Ref<LeaderboardEntry> entry = ScriptRuntime::New<LeaderboardEntry>();
        entry->rank = c.rank;
        entry->dbid = c.dbid;
        entry->displayName = String("Vale");
        entry->score = 12;
        row->Set(entry);
        EXPECT_EQ(row->background->get_color(), c.color) << c.rank << " " << c.dbid;
        EXPECT_EQ(row->rankText->get_text().ToUTF8(), std::to_string(c.rank));
    }
    row->Set(Ref<LeaderboardEntry>());
    EXPECT_EQ(row->rankText->get_text().ToUTF8(), "Unranked");
    EXPECT_EQ(row->scoreText->get_text().ToUTF8(), Keys::kZeroScore);
    EXPECT_EQ(row->background->get_color(), row->defaultRowColor);

    account->squadron = ScriptRuntime::New<FleetInfo>();
    account->squadron->id = 31;
    const Ref<SquadronLeaderboardEntry> squad = ScriptRuntime::New<SquadronLeaderboardEntry>();
    squad->squadronId = 31;
    squad->rank = 2;
    squad->name = String("Wing");
    row->Set(squad);
    EXPECT_EQ(row->background->get_color(), row->ownRowColor);
    EXPECT_EQ(row->nameText->get_text().ToUTF8(), "Wing");
    EXPECT_FALSE(row->entry) << "squadron rows cannot be inspected";
}

TEST_F(EventRewardPagesTest, InspectingAnotherRowOpensTheInspectorAndOwnOrAnonymousRowsSendNothing)
{
    account->playerId = 55;
    const Ref<PlayerInspectorPanel> inspector = MakePanel<PlayerInspectorPanel>("inspector");
    const Ref<EventRankListitem> row = MakeRow();
    RunFrames(1);
    const std::string path = "/player/inspect/12";
    server.Route("GET", path, {{200, GameServerDouble::PlainReply(""), {}}});
    const auto entry = [](int64_t dbid, int32_t inspectId) {
        const Ref<LeaderboardEntry> made = ScriptRuntime::New<LeaderboardEntry>();
        made->dbid = dbid;
        made->inspectId = inspectId;
        return made;
    };
    row->Set(entry(55, 55));
    row->InspectPlayer();
    row->Set(entry(-1, -1));
    row->InspectPlayer();
    EXPECT_FALSE(Locked());
    Settle();
    EXPECT_TRUE(server.Calls().empty()) << "one's own row and an entry without a player";

    row->Set(entry(12, 12));
    row->InspectPlayer();
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(AwaitAnswer([&] { return inspector->get_Entered(); }));
    EXPECT_FALSE(Locked());
    EXPECT_EQ(CallsTo(path), 1);
    EXPECT_TRUE(inspector->player);
    inspector->Close();
    RunFrames(1);
}
}
}
