// The fleet hub's wiring of its modules on the UI harness against the loopback game server: the
// settings page and the leaderboard card found beside the member activity module, the details
// reply handed to the settings page, the squadron modules set up by the status check, and the
// members tab listing the members when opened; everything torn down without a fleet and on exit.
#include "tests/game/features/fleets/FleetModulesRig.h"

namespace GameTests
{
namespace
{
namespace Fleets = Protocol::Fleets;

class FleetHubModulesTest : public FleetModulesTest
{
protected:
    void SetUp() override
    {
        FleetModulesTest::SetUp();
        BuildSquadModules();
        BuildSettingsModules();
        const Ref<ReravUveruv::GameObject> root = hub->fleetHubActivityContainer;
        hub->memberActivityModule = Element("memberActivity", root);
        members = Element("membersModule", root)->AddComponent<FleetMemberModule>();
        const Ref<ReravUveruv::GameObject> m = members->get_gameObject();
        members->memberCountText = Label("count", m);
        members->leaderNameText = Label("leaderName", m);
        members->inviteButton = Button("inviteMembers", m);
        members->rowTemplate = MemberRowTemplate(Element("memberTemplates", root));
        members->rowTemplate->get_transform()->get_parent()->get_gameObject()->SetActive(false);
        members->searchableList = list;
        members->listParent = Element("memberList", m)->get_transform();
        hub->memberModule = members;
        hub->membersTab = Element("membersTab", root)->AddComponent<UIL::Toggle>();
        hub->squadModule = squads;
        hub->squadManageModule = manage;
        RunFrames(2);

        account->environment->squadronsEnabled = true;
        InFleet(true, Fleets::kLeaderRank);
        account->squadron->name = String("Red Five");
        account->squadron->enrollment = String("Closed");
        server.Route("GET", std::string(FleetPath::kDetailsPrefix) + std::to_string(kFleet),
                     {{200,
                       GameServerDouble::PlainReply(std::string("\"fleet\":{\"") + Fleets::kEnrollment + "\":\"closed\",\"" +
                                                    Fleets::kDescription + "\":\"We fly.\",\"" + Fleets::kMotd + "\":\"Dawn patrol\"}"),
                       {}}});
        FleetJson red, blue;
        red.id = kSquad;
        red.name = "red five";
        blue.id = kSquad + 1;
        blue.name = "blue";
        server.Route("GET", FleetPath::kSquadsPath, {{200, SquadsReply({red, blue}), {}}});
        RouteMembers(kFleet, {{1, 31, "me", Fleets::kLeaderRank}, {2, 12, "oli", Fleets::kOfficerRank}, {3, 13, "mo"}});
        RouteMembers(kSquad, {{1, 31, "me", Fleets::kLeaderRank}});
    }
    void TearDown() override
    {
        members = nullptr;
        FleetModulesTest::TearDown();
    }
    static int32_t Listeners(const Ref<UIL::Button>& button) { return button->get_onClick()->GetCallCount(); }
    std::string MembersPath(int64_t group) const { return std::string(FleetPath::kMembersWithRankPrefix) + std::to_string(group); }

    Ref<FleetMemberModule> members;
};

TEST_F(FleetHubModulesTest, EntryFindsTheModulesAndTheStatusCheckFeedsEachOfThem)
{
    hub->membersTab->set_isOn(true);
    Enter();
    AwaitCalls(FleetPath::kLeaderboardPath, 1);
    EXPECT_EQ(hub->settingsModule.Get(), settings.Get()) << "found beside the member activity module";
    EXPECT_EQ(hub->leaderboardModule.Get(), board.Get());
    EXPECT_EQ(CallsTo(FleetPath::kLeaderboardPath).size(), 1u) << "the card is populated on entry";

    // The details reply reaches the settings page; the status check prepared it for the leader.
    ASSERT_TRUE(WaitUntil([&] { return bool(settings->fleetDetails); }));
    Settle();
    EXPECT_EQ(settings->descriptionField->get_text().ToUTF8(), "We fly.");
    EXPECT_EQ(settings->enrollmentFlipper->get_Value(), Fleets::kClosedState);
    EXPECT_TRUE(Active(settings->disbandButton->get_gameObject()));
    EXPECT_EQ(hub->motdText.ToUTF8(), "Dawn patrol");

    // The squadron list and the player's own squadron.
    AwaitCalls(FleetPath::kSquadsPath, 1);
    AwaitCalls(MembersPath(kSquad).c_str(), 1);
    EXPECT_EQ(Children(squads->listParent), 2);
    EXPECT_FALSE(squads->newSquadButton->get_interactable()) << "already in a squadron";
    EXPECT_TRUE(Active(manage->get_gameObject()));
    EXPECT_EQ(Text(manage->nameText), "Red Five");
    EXPECT_EQ(manage->currentEnrollment, Fleets::kClosedState) << "the server's text, lower-cased";
    EXPECT_EQ(Children(manage->memberParent), 1);
    EXPECT_EQ(Listeners(manage->leaveOrDisbandButton), 1);

    // The open members tab lists the fleet's members and wires the invite button.
    AwaitCalls(MembersPath(kFleet).c_str(), 1);
    EXPECT_EQ(Children(members->listParent), 3);
    EXPECT_EQ(Text(members->memberCountText), "3");
    EXPECT_EQ(Text(members->leaderNameText), "me");
    EXPECT_EQ(Listeners(members->inviteButton), 1);
    EXPECT_FALSE(Locked());

    // Checking again wires nothing twice and rebuilds the lists.
    hub->CheckFleetStatus();
    AwaitCalls(MembersPath(kFleet).c_str(), 2);
    AwaitCalls(MembersPath(kSquad).c_str(), 2);
    EXPECT_EQ(Listeners(members->inviteButton), 1);
    EXPECT_EQ(Listeners(manage->leaveOrDisbandButton), 1);
    EXPECT_EQ(Children(members->listParent), 3);
    EXPECT_EQ(Children(manage->memberParent), 1);

    // Closing the tab removes the invite button's listeners; opening it lists again.
    hub->membersTab->set_isOn(false);
    EXPECT_EQ(Listeners(members->inviteButton), 0);
    server.ClearCalls();
    hub->membersTab->set_isOn(true);
    AwaitCalls(MembersPath(kFleet).c_str(), 1);
    EXPECT_EQ(Listeners(members->inviteButton), 1);

    // Without a fleet every module lets go; on exit too.
    account->fleet->id = 0;
    hub->CheckFleetStatus();
    Settle();
    EXPECT_EQ(Listeners(members->inviteButton), 0);
    EXPECT_EQ(Listeners(manage->leaveOrDisbandButton), 0);
    EXPECT_EQ(Listeners(manage->manageButton), 0);
    EXPECT_EQ(Listeners(squads->newSquadButton), 0);
    InFleet(true, Fleets::kLeaderRank);
    hub->CheckFleetStatus();
    Settle();
    hub->Close();
    RunFrames(2);
    EXPECT_EQ(Listeners(members->inviteButton), 0);
    EXPECT_EQ(Listeners(manage->manageButton), 0);
    EXPECT_EQ(Listeners(squads->newSquadButton), 0);
    EXPECT_EQ(hub->membersTab->onValueChanged->GetCallCount(), 0);
}

TEST_F(FleetHubModulesTest, TheSquadronModulesFollowTheFlagAndTheMembershipAndAClosedTabListsNobody)
{
    struct Case
    {
        const char* name;
        bool squadrons;
        const char* squadRank; // none: not in a squadron
        bool listShown, ownShown;
    };
    const Case cases[] = {
        {"squadrons off", false, Fleets::kLeaderRank, false, false},
        {"no squadron", true, nullptr, true, false},
        {"in a squadron", true, Fleets::kMemberRank, true, true},
    };
    hub->membersTab->set_isOn(false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        account->environment->squadronsEnabled = c.squadrons;
        InFleet(false, c.squadRank);
        server.ClearCalls();
        Enter();
        AwaitCalls(FleetPath::kLeaderboardPath, 1);
        if (c.listShown)
            AwaitCalls(FleetPath::kSquadsPath, 1);
        if (c.ownShown)
            AwaitCalls(MembersPath(kSquad).c_str(), 1);
        Settle();
        EXPECT_EQ(Active(squads->get_gameObject()), c.listShown);
        EXPECT_EQ(Active(manage->get_gameObject()), c.ownShown);
        EXPECT_EQ(CallsTo(FleetPath::kSquadsPath).size(), c.listShown ? 1u : 0u);
        EXPECT_EQ(CallsTo(MembersPath(kSquad)).size(), c.ownShown ? 1u : 0u);
        EXPECT_TRUE(CallsTo(MembersPath(kFleet)).empty()) << "the members tab is closed";
        EXPECT_EQ(Listeners(members->inviteButton), 0);
        if (c.ownShown)
        {
            EXPECT_EQ(Listeners(manage->leaveOrDisbandButton), 1);
            EXPECT_FALSE(Active(manage->leaderOnly)) << "a member does not lead it";
        }
        else
            EXPECT_EQ(Listeners(manage->manageButton), 0);
        EXPECT_FALSE(Locked());
        hub->Close();
        RunFrames(2);
    }
}
} // namespace
} // namespace GameTests
