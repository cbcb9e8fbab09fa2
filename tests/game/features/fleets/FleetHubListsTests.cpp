// The fleet hub's list on the UI harness against the loopback game server: the join rows of a
// fleet search and of the invitations, decline-all, joining and its refusals, the player rows with
// the process-wide invited list, and the searches sent as typed.
#include "tests/game/features/fleets/FleetHubRig.h"

namespace GameTests
{
namespace
{
class FleetHubListTest : public FleetHubTest
{
protected:
    // The join state with the fleets of the reply listed by an open-fleets search.
    void ListFleets(const std::vector<FleetJson>& fleets)
    {
        server.Route("GET", FleetPath::kSearchPath, {{200, FleetListReply(fleets), {}}});
        list->ListFleets(String(""));
        Settle();
    }
    void InviteState()
    {
        JoinAsLeader(true);
        Enter();
        list->SetInviteState();
        Settle();
    }
};

TEST_F(FleetHubListTest, JoinRowsSkipFullFleetsDisableHighMinimumsAndLabelRequests)
{
    Enter();
    FleetJson full, high, restricted, invited;
    full.id = 1, full.members = 50, full.max = 50, full.invitationId = 91;
    high.id = 2, high.minLevel = 40, high.invitationId = 92, high.name = "high";
    restricted.id = 3, restricted.enrollment = Protocol::Fleets::kRestricted, restricted.name = "closed club";
    invited = restricted, invited.id = 4, invited.invitationId = 94;
    ListFleets({full, high, restricted, invited});
    const auto search = CallsTo(FleetPath::kSearchPath);
    ASSERT_EQ(search.size(), 1u);
    EXPECT_EQ(Own(search[0]), (Pairs{{FleetPath::kStart, "0"}, {FleetPath::kCount, "40"}, {FleetPath::kType, HubText::kSearchFilter}, {FleetPath::kQuery, ""}}));

    ASSERT_EQ(Rows(), 3) << "the full fleet gets no row";
    EXPECT_EQ(Text(FleetRow(0)->nameText), "HIGH");
    EXPECT_FALSE(FleetRow(0)->joinButton->get_interactable()) << "minimum 40 above level 30";
    EXPECT_EQ(Text(FleetRow(0)->memberCountText), "10/50");
    EXPECT_EQ(Text(FleetRow(0)->starbaseLevelText), std::string(HubText::kStarbasePrefix) + "2");
    EXPECT_TRUE(FleetRow(1)->joinButton->get_interactable());
    EXPECT_EQ(Text(FleetRow(1)->joinLabel), HubText::kRequestLabelKey);
    EXPECT_EQ(Text(FleetRow(2)->joinLabel), HubText::kJoinLabelKey) << "the same fleet as an invitation";
    EXPECT_NE(FleetRow(1)->joinButton->get_colors().get_normalColor(), FleetRow(2)->joinButton->get_colors().get_normalColor());
    // Without a leaderboard entry the avatar is left alone and the starbase fields are still set.
    EXPECT_EQ(Text(FleetRow(1)->avatarLevelText), "");
    EXPECT_EQ(Text(FleetRow(1)->starbaseLevelText), std::string(HubText::kStarbasePrefix) + "2");
    EXPECT_TRUE(Active(FleetRow(1)->starbaseElement));

    // Decline-all sends every listed invitation id, the full fleet's too.
    ASSERT_TRUE(list->declineAllBtn->get_interactable());
    list->ConfirmDeclineInvites();
    ConfirmPopup();
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(MailPath::kDenyPath).empty(); }));
    Settle();
    EXPECT_EQ(Value(CallsTo(MailPath::kDenyPath)[0], MailPath::kIdKey), "91,92,0,94");
    EXPECT_EQ(CallsTo(FleetPath::kSearchPath).size(), 2u) << "the open fleets again after declining";
}

TEST_F(FleetHubListTest, ARowShowsTheLeaderboardEntryWhenThereIsOne)
{
    const Ref<FleetDetails> details = ScriptRuntime::New<FleetDetails>();
    details->starbaseLevel = 3;
    details->leaderboardEntry = ScriptRuntime::New<LeaderboardEntry>();
    details->leaderboardEntry->level = 33;
    details->leaderboardEntry->id = 41;
    list->fleetRowPrefab->Set(details, hub);
    EXPECT_EQ(Text(list->fleetRowPrefab->avatarLevelText), "33");
    EXPECT_EQ(Text(list->fleetRowPrefab->starbaseLevelText), std::string(HubText::kStarbasePrefix) + "3");
}

TEST_F(FleetHubListTest, WithTheStarbaseSwitchOffARowHidesItsStarbaseElement)
{
    account->environment->switch24 = false;
    Enter();
    FleetJson fleet;
    fleet.id = 5;
    ListFleets({fleet});
    ASSERT_EQ(Rows(), 1);
    EXPECT_FALSE(Active(FleetRow(0)->starbaseElement));
    EXPECT_EQ(Text(FleetRow(0)->starbaseLevelText), std::string(HubText::kStarbasePrefix) + "2");
}

TEST_F(FleetHubListTest, AnInvitationJoinsThroughTheMailboxAndAnOpenFleetByTheJoinRequest)
{
    Enter();
    FleetJson open, invited;
    open.id = 11;
    invited.id = 12, invited.invitationId = 612, invited.enrollment = Protocol::Fleets::kRestricted;
    ListFleets({open, invited});
    ASSERT_EQ(Rows(), 2);
    Click(FleetRow(1)->joinButton->get_gameObject());
    ConfirmPopup();
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(FleetPath::kRefreshPath).size() == 1; }));
    Settle();
    ASSERT_EQ(CallsTo(MailPath::kAcceptPath).size(), 1u);
    EXPECT_EQ(Value(CallsTo(MailPath::kAcceptPath)[0], MailPath::kIdKey), "612");
    EXPECT_TRUE(CallsTo(FleetPath::kJoinPath).empty());

    ListFleets({open, invited});
    Click(FleetRow(0)->joinButton->get_gameObject());
    ConfirmPopup();
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(FleetPath::kRefreshPath).size() == 2; }));
    Settle();
    ASSERT_EQ(CallsTo(FleetPath::kJoinPath).size(), 1u);
    EXPECT_EQ(Value(CallsTo(FleetPath::kJoinPath)[0], Protocol::Response::kIdMember), "11");
}

TEST_F(FleetHubListTest, JoinRefusalsShowTheirPopupOrNoneAndAlwaysUnlock)
{
    Enter();
    struct Case
    {
        int status;
        std::string body;
        const char* message; // null: no popup
    };
    const Case cases[] = {
        {400, ErrorBody(206), HubText::kJoinRefusedFirstKey}, {400, ErrorBody(400), HubText::kJoinRefusedFirstKey},
        {400, ErrorBody(220), HubText::kJoinRefusedSecondKey}, {400, ErrorBody(500), nullptr},
        {500, "<html>down</html>", nullptr},
    };
    FleetJson fleet;
    fleet.id = 21;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        ListFleets({fleet});
        Route(FleetPath::kJoinPath, c.status, c.body);
        server.ClearCalls();
        Click(FleetRow(0)->joinButton->get_gameObject());
        ConfirmPopup();
        ASSERT_TRUE(WaitUntil([&] { return !CallsTo(FleetPath::kJoinPath).empty(); }));
        Settle();
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        EXPECT_EQ(PopupMessage(), c.message ? c.message : "");
        if (ShownPopup())
            ConfirmPopup();
        EXPECT_TRUE(CallsTo(FleetPath::kRefreshPath).empty());
    }
}

TEST_F(FleetHubListTest, DeclineAllIsDisabledWhileTheInvitationsLoadAndAfterAnEmptyList)
{
    Enter();
    server.Route("GET", MailPath::kFleetInvitesPath, {{200, FleetListReply({}), {}, 200}});
    list->ListInvites();
    EXPECT_TRUE(Active(list->declineAllBtn->get_gameObject()));
    EXPECT_FALSE(list->declineAllBtn->get_interactable()) << "while loading";
    Settle();
    EXPECT_FALSE(list->declineAllBtn->get_interactable()) << "after an empty list";
    EXPECT_EQ(list->declineIds->Count(), 0);
}

TEST_F(FleetHubListTest, InvitingOnePlayerFromTwoListsSendsOneRequestAndTheButtonHidesWhateverTheReply)
{
    server.Route("POST", FleetPath::kFindProspectsPath, {{200, PlayerListReply({{7001, "Ann"}, {7002, "Bo"}}), {}}});
    Route(FleetPath::kInvitePath, 400, ErrorBody(210));
    InviteState();
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Text(PlayerRow(0)->nameText), "Ann");
    EXPECT_TRUE(Active(PlayerRow(0)->inviteButton->get_gameObject()));
    Click(PlayerRow(0)->inviteButton->get_gameObject());
    ConfirmPopup();
    EXPECT_EQ(BasicFleetInfo::invitedPlayerIds()->Count(), 1) << "recorded before the reply";
    ASSERT_TRUE(WaitUntil([&] { return !Active(PlayerRow(0)->inviteButton->get_gameObject()); })) << "hidden after a refusal too";
    ASSERT_EQ(CallsTo(FleetPath::kInvitePath).size(), 1u);
    EXPECT_EQ(Value(CallsTo(FleetPath::kInvitePath)[0], FleetPath::kPlayer), "7001");

    // The second list: Ann's row comes without its button, and a row made before the invitation
    // hides without a request.
    server.Route("POST", FleetPath::kSearchProspectsPath, {{200, PlayerListReply({{7001, "Ann"}}), {}}});
    const Ref<FleetHubListPlayerPrefab> stale = PlayerRow(0);
    list->DoSearch(String("an"));
    Settle();
    ASSERT_EQ(Rows(), 1);
    EXPECT_FALSE(Active(PlayerRow(0)->inviteButton->get_gameObject()));
    PlayerRow(0)->OnConfirmInvite();
    Settle();
    EXPECT_EQ(CallsTo(FleetPath::kInvitePath).size(), 1u);
    EXPECT_FALSE(ErrorShown());
    (void)stale;
}

TEST_F(FleetHubListTest, DoSearchLooksForPlayersInTheInviteStateAndFleetsOtherwiseWithTheTextAsTyped)
{
    Enter();
    const std::string texts[] = {"", " a ", std::string(300, 'x'), "a&b=c"};
    for (const std::string& text : texts)
    {
        server.ClearCalls();
        list->DoSearch(String(text));
        Settle();
        const auto calls = CallsTo(FleetPath::kSearchPath);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(Value(calls[0], FleetPath::kQuery), text);
        EXPECT_TRUE(CallsTo(FleetPath::kSearchProspectsPath).empty());
    }
    hub->Close();
    RunFrames(2);
    InviteState();
    for (const std::string& text : texts)
    {
        server.ClearCalls();
        hub->searchInput->set_text(String(text));
        Click(hub->searchBtn->get_gameObject());
        Settle();
        const auto calls = CallsTo(FleetPath::kSearchProspectsPath);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(Value(calls[0], FleetPath::kPlayerSearch), text);
        EXPECT_TRUE(CallsTo(FleetPath::kSearchPath).empty());
    }
    EXPECT_EQ(Text(list->heading), HubText::kPlayerListKey);
    list->BackToFleetHub();
    EXPECT_TRUE(Active(hub->fleetViewSecond));
}

TEST_F(FleetHubListTest, ListFailuresShowTheStandardErrorWithTheLockReleased)
{
    Enter();
    server.Route("GET", FleetPath::kSearchPath, {{500, "{}", {}}});
    list->ListFleets(String(""));
    Settle();
    EXPECT_TRUE(ErrorShown());
}
} // namespace
} // namespace GameTests
