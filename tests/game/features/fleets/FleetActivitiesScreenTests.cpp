// The fleet hub's activities module as the builder makes it, beside the members in the fleet view's
// strip, on the UI harness against the loopback game server: the captain's activities listed with
// their bars and milestones, the contributions the server answers, a refused load, and the module
// as drawn.
#include "tests/game/features/fleets/FleetHubRig.h"

#include "game/core/protocol/FleetActivitiesProtocol.h"
#include "game/core/protocol/StarbaseProtocol.h"
#include "game/features/fleets/FleetActivitiesModule.h"
#include "game/features/items/Rewards.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/screens/StartupScreens.h"

#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Slider.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
namespace K = Protocol::Fleets;

class FleetActivitiesScreenTest : public FleetHubTest
{
protected:
    void SetUp() override
    {
        FleetHubTest::SetUp();
        // The built hub is the one registered.
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(hub->get_gameObject().Get()));
        hub = nullptr;
        UseEnglishTexts({"fleet_"});
        account->environment->fleetActivitiesEnabled = true;
        account->environment->fleetActivitiesTimeLocked = false;
        captain = account->character;
        captain->fleetActivities = ScriptRuntime::New<ScriptRuntime::List<Ref<FleetActivity>>>();
        captain->fleetActivitiesRefresh = Timestamp::FromOffset(3600.5f);
        server.Route("GET", FleetPath::kActivitiesPath, {{200, GameServerDouble::PlainReply(""), {}}});
        account->fleet->id = 8589934600;
        account->fleet->name = String("Iron Wing");
        account->fleet->rank = String(K::kOfficerRank);
        server.Route("GET", std::string(FleetPath::kDetailsPrefix) + "8589934600", {{200, GameServerDouble::PlainReply(""), {}}});
        // Three milestones along the first (claimed, ready, ahead), one along the second.
        AddActivity(1, "Win Ship Battles", 100, 60, {{25, true, false}, {50, false, true}, {100, false, false}}, 1);
        AddActivity(2, "Donate to the Starbase", 10, 2, {{10, false, false}});
    }
    void TearDown() override
    {
        if (built && built->get_Entered())
        {
            built->Close();
            RunFrames(2);
        }
        module = nullptr;
        built = nullptr;
        captain = nullptr;
        hubScreen = Screens::BuiltScreen();
        listed.reset();
        FleetHubTest::TearDown();
    }
    void AddActivity(int id, const char* name, int goal, int progress, const std::vector<std::tuple<int, bool, bool>>& milestones, int claimable = 0)
    {
        const Ref<FleetActivity> activity = ScriptRuntime::New<FleetActivity>();
        activity->id = id;
        activity->name = String(name);
        activity->goal = goal;
        activity->progress = progress;
        activity->claimableCount = claimable;
        for (const auto& [threshold, claimed, ready] : milestones)
        {
            const Ref<FleetActivityMilestone> milestone = ScriptRuntime::New<FleetActivityMilestone>();
            milestone->threshold = threshold;
            milestone->claimed = claimed;
            milestone->claimable = ready;
            const Ref<Reward> reward = ScriptRuntime::New<Reward>();
            reward->Init();
            reward->name = String("Credits");
            reward->quantity = threshold * 10;
            milestone->rewards->Add(reward);
            activity->milestones->Add(milestone);
        }
        captain->fleetActivities->Add(activity);
    }
    // The hub as its builder makes it, under a canvas of the screen's scale, entered, its strip
    // showing the activities.
    void EnterBuiltHub()
    {
        listed.emplace(true);
        const Ref<GameObject> screen = Screens::NewCanvas("Panels", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        screen->GetComponent<ReravUveruv::Canvas>()->set_scaleFactor(kScale);
        Screens::ScreenStyle style;
        style.font = LabelFont(9);
        style.textFont = TextFont();
        hubScreen = Screens::BuildPanelsFleetHub(style);
        hubScreen.root->get_transform()->SetParent(screen->get_transform(), false);
        hubScreen.named.at("templates")->get_transform()->SetParent(screen->get_transform(), false);
        built = hubScreen.root->GetComponent<FleetHubPanel>();
        RunFrames(1);
        UIMgr::get_Instance()->GotoPanel<FleetHubPanel>();
        Settle();
        module = built->ActivitiesModule();
        ASSERT_TRUE(module);
        const Ref<ReravUveruv::UI::ScrollRect> strip = module->get_transform()->get_parent()->get_parent()->GetComponent<ReravUveruv::UI::ScrollRect>();
        ASSERT_TRUE(strip);
        strip->set_horizontalNormalizedPosition(1);
        RunFrames(3);
    }
    std::vector<Ref<FleetHubActivitiesPrefab>> Rows() const
    {
        std::vector<Ref<FleetHubActivitiesPrefab>> rows;
        for (int32_t i = 0; i < module->fleetActivityRoot->get_childCount(); ++i)
            if (const Ref<FleetHubActivitiesPrefab> row = module->fleetActivityRoot->GetChild(i)->GetComponent<FleetHubActivitiesPrefab>())
                rows.push_back(row);
        return rows;
    }

    Ref<Character> captain;
    Ref<FleetHubPanel> built;
    Ref<FleetActivitiesModule> module;
    Screens::BuiltScreen hubScreen;
    std::optional<GameUITests::GameAssemblyListed> listed;
};

TEST_F(FleetActivitiesScreenTest, TheBuiltHubListsTheActivitiesWithTheirMilestonesAlongTheBars)
{
    EnterBuiltHub();
    EXPECT_TRUE(module->get_gameObject()->get_activeInHierarchy());
    const std::vector<Ref<FleetHubActivitiesPrefab>> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->titleText->get_text().ToUTF8(), "Win Ship Battles");
    EXPECT_EQ(rows[0]->progressText->get_text().ToUTF8(), "60");
    EXPECT_EQ(rows[0]->goalText->get_text().ToUTF8(), "/ 100");
    EXPECT_FLOAT_EQ(rows[0]->progressSlider->get_value(), 60.0f);
    EXPECT_EQ(rows[0]->actionText->get_text().ToUTF8(), "Rewards");
    EXPECT_TRUE(rows[0]->milestone1->checkMark->get_activeSelf()) << "claimed";
    EXPECT_TRUE(rows[0]->milestone2->claimableHighlight->get_activeSelf()) << "ready to claim";
    EXPECT_FALSE(rows[0]->milestone3->checkMark->get_activeSelf() || rows[0]->milestone3->claimableHighlight->get_activeSelf()) << "ahead";
    // The markers stand along the bar in the order of their thresholds, the goal's at its end.
    const float x1 = rows[0]->milestone1->markerGroup->get_localPosition().x, x2 = rows[0]->milestone2->markerGroup->get_localPosition().x,
                x3 = rows[0]->milestone3->markerGroup->get_localPosition().x;
    EXPECT_LT(x1, x2);
    EXPECT_LT(x2, x3);
    EXPECT_NEAR(x3 - x1, rows[0]->barRect->get_rect().width() * 0.75f, 0.01f);
    EXPECT_TRUE(rows[1]->milestone1->markerGroup->get_gameObject()->get_activeInHierarchy());
    EXPECT_FALSE(rows[1]->milestone2->get_gameObject()->get_activeSelf()) << "one milestone";
    EXPECT_TRUE(module->claimAllBtn->get_interactable());
    EXPECT_EQ(module->badge->get_Count(), 1);
}

TEST_F(FleetActivitiesScreenTest, TheContributionsTabListsTheServersRowsInItsOrder)
{
    server.Route("GET", FleetPath::kContributionsPath,
                 {{200,
                   GameServerDouble::PlainReply(std::string("\"") + K::kContributions + "\":[{\"" + K::kContributionPlayerName + "\":\"Tavi\",\"" +
                                                Protocol::Starbase::kCurrentPoints + "\":40},{\"" + K::kContributionPlayerName + "\":\"Jan\",\"" +
                                                Protocol::Starbase::kCurrentPoints + "\":25}]"),
                   {}}});
    EnterBuiltHub();
    module->contributionsTab->set_isOn(true);
    Settle();
    EXPECT_FALSE(module->activitiesView->get_activeSelf());
    ASSERT_EQ(module->contributionRoot->get_childCount(), 2);
    const Ref<FleetHubActivitiesMemberPrefab> first = module->contributionRoot->GetChild(0)->GetComponent<FleetHubActivitiesMemberPrefab>();
    const Ref<FleetHubActivitiesMemberPrefab> second = module->contributionRoot->GetChild(1)->GetComponent<FleetHubActivitiesMemberPrefab>();
    EXPECT_EQ(first->rankText->get_text().ToUTF8() + first->nameText->get_text().ToUTF8() + first->pointsText->get_text().ToUTF8(), "1Tavi40");
    EXPECT_EQ(second->rankText->get_text().ToUTF8() + second->nameText->get_text().ToUTF8(), "2Jan");
}

TEST_F(FleetActivitiesScreenTest, ARefusedActivitiesLoadShowsTheStandardErrorUnlocked)
{
    server.Route("GET", FleetPath::kActivitiesPath, {{500, GameServerDouble::PlainReply(""), {}}});
    EnterBuiltHub();
    EXPECT_TRUE(Rows().empty());
    const Ref<ErrorPanel> shown = error.root->GetComponent<ErrorPanel>();
    EXPECT_TRUE(shown->get_Entered()) << "the standard error";
    EXPECT_TRUE(built->get_Entered()) << "the hub stays under it";
    shown->Close();
    RunFrames(1);
}

class FleetActivitiesPictureTest : public FleetActivitiesScreenTest, public ::testing::WithParamInterface<glestest::GLESLevel>
{
protected:
    const glestest::GLESLevel* Level() const override { return &GetParam(); }
};

TEST_P(FleetActivitiesPictureTest, TheActivitiesBesideTheMembersMatchTheGolden)
{
    if (glesMissing)
        return;
    EnterBuiltHub();
    module->UpdateRefreshTimer(false);
    RunFrames(2);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/fleets/golden", "fleet_activities"));
}

INSTANTIATE_TEST_SUITE_P(Levels, FleetActivitiesPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
