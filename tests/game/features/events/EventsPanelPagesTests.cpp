// The events panel's ranking and rewards pages as the builder makes them, on the UI harness against
// the loopback game server: the standings the server answers listed in its order with the player's
// row lit, the rank brackets and thresholds the event holds, a refused standings request, and the
// pages as drawn.
#include "tests/Shared/game/doubles/EventRoutes.h"
#include "tests/game/features/events/EventScreensTestSupport.h"

#include "game/core/protocol/EventScreenProtocol.h"
#include "game/features/events/EventLeaderboardPage.h"
#include "game/features/events/EventRewardPages.h"
#include "game/ui/screens/EventScreens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::Startup;
using ReravUveruv::GameObject;

class EventsPanelPagesTest : public EventScreensWorld
{
protected:
    void SetUp() override
    {
        EventScreensWorld::SetUp();
        // The built panel is the one registered.
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(host->get_gameObject().Get()));
        host = nullptr;
        UseEnglishTexts({"EVENT_"});
        event->name = String("Nebula Rush");
        account->playerId = 902;
        routes.emplace(server, event->id);
        routes->AnswerLeaderboard({{901, "Vorna", 31, 4200}, {902, "Jan", 12, 3100}, {903, "Kael", 18, 2950}}, 2);
        // Three brackets (the player's the second) and three thresholds: one claimed, one reached,
        // one ahead.
        event->rankBrackets = ScriptRuntime::NewArray<Ref<RankBracket>>(3);
        const int32_t bounds[3][2] = {{1, 1}, {2, 10}, {11, -1}};
        for (size_t i = 0; i < 3; ++i)
        {
            const Ref<RankBracket> bracket = (*event->rankBrackets)[i] = ScriptRuntime::New<RankBracket>();
            bracket->firstRank = bounds[i][0];
            bracket->lastRank = bounds[i][1];
            bracket->rewards = Rewards({MakeReward(int32_t(700 + i), Reward::Type::Equipment, "Dilithium")});
        }
        event->victoryPoints = 950;
        event->claimedVictoryPoints = 500;
        event->lastThreshold = 900;
        event->nextThreshold = 1500;
        event->thresholdRewards = ScriptRuntime::NewArray<Ref<ThresholdReward>>(3);
        const int64_t points[3] = {500, 900, 1500};
        for (size_t i = 0; i < 3; ++i)
            (*event->thresholdRewards)[i] = Threshold(points[i], {MakeReward(int32_t(800 + i), Reward::Type::Equipment, "Credits")});
        event->unclaimedRewards = (*event->thresholdRewards)[1]->rewards; // the footer's claim
    }
    void TearDown() override
    {
        panel = nullptr;
        screen = Screens::BuiltScreen();
        listed.reset();
        routes.reset();
        EventScreensWorld::TearDown();
    }
    // The panel as its builder makes it, under a canvas of the screen's scale, entered on the event.
    void EnterBuiltPanel()
    {
        listed.emplace(true); // the rows' texts keep their font data when copied
        const Ref<GameObject> canvas = Screens::NewCanvas("Events", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        canvas->GetComponent<ReravUveruv::Canvas>()->set_scaleFactor(kScale);
        errorScreen.root->get_transform()->SetParent(canvas->get_transform(), false);
        Screens::ScreenStyle style;
        style.font = LabelFont(9);
        style.textFont = TextFont();
        screen = Screens::BuildEventsPanel(style);
        screen.root->get_transform()->SetParent(canvas->get_transform(), false);
        screen.named.at("templates")->get_transform()->SetParent(canvas->get_transform(), false);
        panel = screen.root->GetComponent<EventsPanel>();
        RunFrames(1);
        panel->SetEvent(event);
        panel->Open();
        RunFrames(1);
        ASSERT_TRUE(panel->get_Entered());
    }
    // The listed rows of the component under the object, top to bottom.
    template <class Row>
    std::vector<Ref<Row>> Listed(const Ref<GameObject>& under) const
    {
        std::vector<Ref<Row>> rows;
        const auto found = under->GetComponentsInChildren<Row>(false);
        for (size_t i = 0; found && i < found->GetLength(); ++i)
            rows.push_back((*found)[i]);
        std::sort(rows.begin(), rows.end(),
                  [](const Ref<Row>& a, const Ref<Row>& b) { return a->get_transform()->get_position().y > b->get_transform()->get_position().y; });
        return rows;
    }
    // The ranking page with its rows faded in.
    void OpenRanking()
    {
        panel->OpenRankingPage();
        ASSERT_TRUE(AwaitAnswer([&] { return !Locked(); }));
        Advance(Protocol::EventScreen::kBackgroundFadeSeconds + 0.1);
    }
    void OpenRewards()
    {
        panel->OpenRewardsPage();
        ASSERT_TRUE(AwaitAnswer([&] { return !Locked(); }));
        RunFrames(2);
    }

    std::optional<EventRoutes> routes;
    std::optional<GameUITests::GameAssemblyListed> listed;
    Screens::BuiltScreen screen;
    Ref<EventsPanel> panel;
};

TEST_F(EventsPanelPagesTest, TheRankingPageListsTheServersStandingsInOrderWithThePlayersRowLit)
{
    EnterBuiltPanel();
    OpenRanking();
    EXPECT_TRUE(panel->leaderboardPage->root->get_activeSelf());
    EXPECT_FALSE(panel->mainEventScreen->get_activeSelf());
    const std::vector<Ref<EventRankListitem>> rows = Listed<EventRankListitem>(panel->leaderboardPage->root);
    ASSERT_EQ(rows.size(), 3u);
    const char* names[] = {"Vorna", "Jan", "Kael"};
    const char* scores[] = {"4200", "3100", "2950"};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i]->rankText->get_text().ToUTF8(), std::to_string(i + 1));
        EXPECT_EQ(rows[i]->nameText->get_text().ToUTF8(), names[i]);
        EXPECT_EQ(rows[i]->scoreText->get_text().ToUTF8(), scores[i]);
        EXPECT_EQ(rows[i]->background->get_color() == rows[i]->ownRowColor, i == 1) << "only the player's row is lit: " << i;
    }
    EXPECT_EQ(CallsTo(Path::kLeaderboardPath), 1);
    // The way to the player's own rows asks once more; the tab already on asks nothing.
    panel->leaderboardPage->yourRankButton->get_onClick()->Invoke();
    ASSERT_TRUE(AwaitAnswer([&] { return !Locked(); }));
    panel->leaderboardPage->soloTab->set_isOn(true);
    EXPECT_EQ(CallsTo(Path::kLeaderboardPath), 2);
    EXPECT_FALSE(panel->leaderboardPage->squadronTab->get_gameObject()->get_activeSelf()) << "an event without squadrons";
    panel->Close();
    RunFrames(1);
}

TEST_F(EventsPanelPagesTest, TheRewardsPageListsTheBracketsWithThePlayersLitAndTheThresholdsByTheirState)
{
    EnterBuiltPanel();
    OpenRewards();
    // Each list holds three rows and shows those in its view.
    ASSERT_EQ(panel->rewardsPage->rankList->ItemCount(), 3);
    ASSERT_EQ(panel->rewardsPage->thresholdList->ItemCount(), 3);
    const std::vector<Ref<EventRankedRewardsPrefab>> brackets = Listed<EventRankedRewardsPrefab>(panel->rewardsPage->rankList->get_gameObject());
    ASSERT_GE(brackets.size(), 2u);
    const char* texts[] = {"Rank 1", "Ranks 2 - 10", "Ranks 11+"};
    for (const Ref<EventRankedRewardsPrefab>& bracket : brackets)
    {
        ASSERT_TRUE(bracket->index >= 0 && bracket->index < 3);
        EXPECT_EQ(bracket->bracketText->get_text().ToUTF8(), texts[bracket->index]);
        EXPECT_EQ(bracket->bracketText->get_color() == bracket->ownBracketColor, bracket->index == 1) << "rank 2 lies in the second";
        ASSERT_TRUE(bracket->rewardList->content);
        EXPECT_EQ(bracket->rewardList->content->get_childCount(), 1) << "its one reward";
    }
    EXPECT_EQ(brackets[0]->index, 0) << "from the top";
    const std::vector<Ref<EventThresholdListItem>> thresholds = Listed<EventThresholdListItem>(panel->rewardsPage->thresholdList->get_gameObject());
    ASSERT_GE(thresholds.size(), 2u);
    for (const Ref<EventThresholdListItem>& row : thresholds)
    {
        const int64_t points = row->threshold->points;
        const ThresholdRowStatus state = points == 500 ? ThresholdRowStatus::Claimed : points == 900 ? ThresholdRowStatus::Complete : ThresholdRowStatus::InProgress;
        EXPECT_EQ(row->get_Status(), state) << points;
        EXPECT_EQ(row->thresholdText->get_text().ToUTF8(), std::to_string(points));
        EXPECT_EQ(row->statusText->get_text().ToUTF8(), state == ThresholdRowStatus::Claimed ? "Claimed" : state == ThresholdRowStatus::Complete ? "Complete" : "In progress");
    }
    EXPECT_FALSE(panel->leaderboardPage->root->get_activeSelf());
    panel->Close();
    RunFrames(1);
}

TEST_F(EventsPanelPagesTest, ARefusedStandingsRequestShowsTheStandardErrorUnlockedAndListsNothing)
{
    routes->Script(Path::kLeaderboardPath, {{500, GameServerDouble::PlainReply(""), {}}});
    EnterBuiltPanel();
    panel->OpenRankingPage();
    ASSERT_TRUE(AwaitAnswer([&] { return ErrorShown() && !Locked(); }));
    EXPECT_TRUE(Listed<EventRankListitem>(panel->leaderboardPage->root).empty());
    EXPECT_TRUE(panel->get_Entered()) << "the panel stays under the error";
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    panel->Close();
    RunFrames(1);
}

class EventsPanelPagesPictureTest : public EventsPanelPagesTest, public ::testing::WithParamInterface<glestest::GLESLevel>
{
protected:
    const glestest::GLESLevel* Level() const override { return &GetParam(); }
};

TEST_P(EventsPanelPagesPictureTest, TheRankingPageMatchesTheGolden)
{
    if (glesMissing)
        return;
    EnterBuiltPanel();
    OpenRanking();
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/events/golden", "events_ranking"));
    panel->Close();
    RunFrames(1);
}

TEST_P(EventsPanelPagesPictureTest, TheRewardsPageMatchesTheGolden)
{
    if (glesMissing)
        return;
    EnterBuiltPanel();
    OpenRewards();
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/events/golden", "events_rewards"));
    panel->Close();
    RunFrames(1);
}

INSTANTIATE_TEST_SUITE_P(Levels, EventsPanelPagesPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
