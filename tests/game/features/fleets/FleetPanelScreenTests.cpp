// The player's fleet screen as its builder makes it, on the UI harness against the loopback game
// server: the join view lists the fleets the server finds and a join turns the screen to the fleet
// view (the views reach their screen without a link written for them); the fleet view lists the
// members the server answers, the leader's tools with them, and beside them the squadron page with
// the fleet's squadrons; and the views as drawn.
#include "tests/game/features/fleets/FleetPanelRig.h"

#include "game/ui/screens/FleetPanelScreen.h"

#include "ReravUveruv.UI/ScrollRect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;

class FleetPanelScreenTest : public FleetPanelTest
{
protected:
    void SetUp() override
    {
        FleetPanelTest::SetUp();
        // The built screen is the one registered, with the game's English texts.
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(panel->get_gameObject().Get()));
        UseEnglishTexts({"fleet_", "squad_"});
        listed.emplace(true);
        const Ref<GameObject> screen = Screens::NewCanvas("Panels", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        screen->GetComponent<ReravUveruv::Canvas>()->set_scaleFactor(kScale);
        Screens::ScreenStyle style;
        style.font = LabelFont(9);
        style.textFont = TextFont();
        built = Screens::BuildFleetPanel(style);
        built.root->get_transform()->SetParent(screen->get_transform(), false);
        built.named.at("templates")->get_transform()->SetParent(screen->get_transform(), false);
        panel = built.root->GetComponent<FleetPanel>();
        join = panel->joinView;
        create = panel->createView;
        view = panel->fleetView;
        // Its views start (and read the squadron switch) with the first frames, when a test enters.
    }
    void TearDown() override
    {
        if (panel && panel->get_Entered())
        {
            panel->Close();
            RunFrames(2);
        }
        built = Screens::BuiltScreen();
        listed.reset();
        FleetPanelTest::TearDown();
    }
    template <class Row>
    std::vector<Ref<Row>> Rows(const Ref<ReravUveruv::Transform>& parent) const
    {
        std::vector<Ref<Row>> rows;
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
            if (const Ref<Row> row = parent->GetChild(i)->GetComponent<Row>())
                rows.push_back(row);
        return rows;
    }
    void ListTwoFleets()
    {
        FleetJson open, restricted;
        open.id = kFleetId;
        open.name = "iron wing";
        restricted.id = 8589934601;
        restricted.name = "ember reach";
        restricted.enrollment = Protocol::Fleets::kRestricted;
        Get(FleetPath::kSearchPath, 200, FleetListReply({open, restricted}));
    }
    void ThreeMembers()
    {
        Get(kMembersPath, 200, MembersReply({{42, "Jan", Protocol::Fleets::kLeaderRank}, {43, "Tavi", Protocol::Fleets::kOfficerRank}, {44, "Orun"}}));
    }

    void SquadronsToJoin()
    {
        FleetJson red, blue;
        red.id = 8589934701;
        red.name = "Red Flight";
        red.members = 3;
        red.max = 10;
        blue.id = 8589934702;
        blue.name = "Blue Wing";
        blue.members = 5;
        blue.max = 10;
        Get(FleetPath::kSquadsPath, 200, SquadsReply({red, blue}));
    }
    // The view's strip swiped to the squadron page.
    void ShowSquadronPage()
    {
        const Ref<ReravUveruv::UI::ScrollRect> strip =
            view->squadronViewPanel->get_transform()->get_parent()->get_parent()->GetComponent<ReravUveruv::UI::ScrollRect>();
        ASSERT_TRUE(strip);
        strip->set_horizontalNormalizedPosition(1);
        RunFrames(3);
    }

    Screens::BuiltScreen built;
    std::optional<GameUITests::GameAssemblyListed> listed;
};

TEST_F(FleetPanelScreenTest, TheJoinViewListsTheFoundFleetsAndAJoinTurnsTheScreenToTheFleetView)
{
    ListTwoFleets();
    Enter();
    ASSERT_TRUE(Visible(join->group));
    EXPECT_FALSE(Visible(view->group));
    EXPECT_TRUE(Active(panel->joinTab) && Active(panel->createTab));
    EXPECT_EQ(Text(panel->titleText), "Fleets");
    const std::vector<Ref<FleetListBoxPrefab>> rows = Rows<FleetListBoxPrefab>(join->listParent);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Text(rows[0]->nameText), "IRON WING");
    EXPECT_EQ(Text(rows[0]->joinLabel), "JOIN");
    EXPECT_EQ(Text(rows[1]->joinLabel), "APPLY") << "a restricted fleet takes applications";
    EXPECT_LT(rows[1]->get_transform()->get_position().y, rows[0]->get_transform()->get_position().y) << "the rows stack";

    ThreeMembers();
    rows[0]->joinButton->get_onClick()->Invoke();
    RunFrames(2);
    ConfirmPopup();
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(FleetPath::kJoinPath).empty(); }));
    Settle();
    EXPECT_TRUE(Visible(view->group)) << "the join turns the screen to the fleet view";
    EXPECT_FALSE(Visible(join->group));
    EXPECT_FALSE(Active(panel->joinTab));
}

TEST_F(FleetPanelScreenTest, TheFleetViewListsTheMembersAndGivesTheLeaderHisTools)
{
    InFleet(Protocol::Fleets::kLeaderRank);
    ThreeMembers();
    Enter();
    ASSERT_TRUE(Visible(view->group));
    EXPECT_EQ(Text(panel->subtitleText), "Iron Wing");
    const std::vector<Ref<FleetListMembersPrefab>> rows = Rows<FleetListMembersPrefab>(view->memberListParent);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Text(rows[1]->nameText), "Tavi");
    EXPECT_TRUE(Active(view->adminArea) && Active(view->fleetAdminSection)) << "the leader's enrollment tools";
    EXPECT_TRUE(Active(view->disbandButton));
    EXPECT_FALSE(Active(view->leaveButton)) << "a leader disbands rather than leaves";
    view->motdEditButton->get_onClick()->Invoke();
    EXPECT_TRUE(Active(view->motdEditor));
    view->motdCancelButton->get_onClick()->Invoke();
    EXPECT_FALSE(Active(view->motdEditor));
}

TEST_F(FleetPanelScreenTest, TheSquadronPageBesideTheMembersListsTheFleetsSquadrons)
{
    account->environment->squadronsEnabled = true;
    InFleet(Protocol::Fleets::kMemberRank);
    ThreeMembers();
    SquadronsToJoin();
    Enter();
    ASSERT_TRUE(Active(view->squadronObjectA)) << "the squadron buttons with the feature on";
    view->squadronViewButton->get_onClick()->Invoke();
    Settle();
    const std::vector<Ref<SquadronListBoxPrefab>> rows = Rows<SquadronListBoxPrefab>(view->squadronViewPanel->squadronParent);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Text(rows[0]->nameText), "RED FLIGHT");
    EXPECT_TRUE(Visible(view->squadronViewPanel->noSquadronSection));
    EXPECT_FALSE(Visible(view->squadronViewPanel->inSquadronSection)) << "the player is in no squadron";
    // The new squadron button opens the creation form over the view, its back button closes it.
    view->createSquadronButton->get_onClick()->Invoke();
    EXPECT_TRUE(Visible(view->squadronCreatePanel->canvasGroup));
    view->squadronCreatePanel->backButton->get_onClick()->Invoke();
    Settle();
    EXPECT_FALSE(Visible(view->squadronCreatePanel->canvasGroup));
}

class FleetPanelPictureTest : public FleetPanelScreenTest, public ::testing::WithParamInterface<glestest::GLESLevel>
{
protected:
    const glestest::GLESLevel* Level() const override { return &GetParam(); }
};

TEST_P(FleetPanelPictureTest, TheJoinViewMatchesTheGolden)
{
    if (glesMissing)
        return;
    ListTwoFleets();
    Enter();
    RunFrames(30, 1.0 / 60);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/fleets/golden", "fleet_join"));
}

TEST_P(FleetPanelPictureTest, TheLeadersFleetViewMatchesTheGolden)
{
    if (glesMissing)
        return;
    InFleet(Protocol::Fleets::kLeaderRank);
    ThreeMembers();
    Enter();
    RunFrames(30, 1.0 / 60);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/fleets/golden", "fleet_view"));
}

TEST_P(FleetPanelPictureTest, TheSquadronPageMatchesTheGolden)
{
    if (glesMissing)
        return;
    account->environment->squadronsEnabled = true;
    InFleet(Protocol::Fleets::kMemberRank);
    ThreeMembers();
    SquadronsToJoin();
    Enter();
    view->squadronViewButton->get_onClick()->Invoke();
    Settle();
    ShowSquadronPage();
    RunFrames(30, 1.0 / 60);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/fleets/golden", "fleet_squadrons"));
}

INSTANTIATE_TEST_SUITE_P(Levels, FleetPanelPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
