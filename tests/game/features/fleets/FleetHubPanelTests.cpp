// The fleet hub panel on the UI harness against the loopback game server: its faces, the leader's
// and the officer's controls, the management popup, the minimum-level options, the invitation
// routing and its refusals, the two-step disband, the starbase switch, the refused name, auto-join,
// browsing and leaving.
#include "tests/game/features/fleets/FleetHubRig.h"

namespace GameTests
{
namespace
{
TEST_F(FleetHubTest, TheFaceFollowsTheFleetRecordAndTheInvitations)
{
    EXPECT_EQ(hub->get_Layer(), 6);
    // No fleet, no invitation: the promotional page.
    Enter();
    EXPECT_TRUE(Active(hub->fleetHubIntroContainer));
    EXPECT_FALSE(Active(hub->fleetHubActivityContainer));
    EXPECT_TRUE(Active(hub->promoPage));
    EXPECT_FALSE(Active(hub->listPage));
    EXPECT_TRUE(CallsTo(MailPath::kFleetInvitesPath).empty());
    EXPECT_FALSE(Active(hub->leaveBtn->get_gameObject()));
    hub->Close();
    RunFrames(2);

    // One invitation: the list page with the inviting fleets.
    account->inviteCounts->reasons->reason1 = 1;
    FleetJson invited;
    invited.id = 77;
    invited.invitationId = 501;
    server.Route("GET", MailPath::kFleetInvitesPath, {{200, FleetListReply({invited}), {}}});
    Enter();
    EXPECT_FALSE(Active(hub->promoPage));
    EXPECT_TRUE(Active(hub->listPage));
    EXPECT_TRUE(Active(hub->returnToPromoBtn->get_gameObject()));
    EXPECT_EQ(CallsTo(MailPath::kFleetInvitesPath).size(), 1u);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Text(FleetRow(0)->nameText), "IRON WING");
    // The return button goes back to the promotional page, once per press.
    Click(hub->returnToPromoBtn->get_gameObject());
    EXPECT_TRUE(Active(hub->promoPage));
    EXPECT_FALSE(Active(hub->listPage));
    hub->Close();
    RunFrames(2);

    // In a fleet: the fleet view.
    JoinAsLeader(false);
    account->fleet->starbaseLevel = 4;
    SetLanguageText(HubText::kStarbaseLevelKey, "Starbase {0}");
    Enter();
    EXPECT_FALSE(Active(hub->fleetHubIntroContainer));
    EXPECT_TRUE(Active(hub->fleetHubActivityContainer));
    EXPECT_TRUE(Active(hub->fleetViewSecond));
    EXPECT_EQ(Text(hub->fleetName), "Iron Wing");
    EXPECT_EQ(Text(hub->starbaseLevelText), "Starbase 4");
    EXPECT_EQ(CallsTo(std::string(FleetPath::kDetailsPrefix) + "8589934600").size(), 1u);
}

TEST_F(FleetHubTest, TheLeaderDisbandsAndEditsTheMessageWhileAnOfficerOnlyLeaves)
{
    struct Case
    {
        bool leader;
        const char* label;
    };
    for (const Case& c : {Case{true, HubText::kDisbandLabelKey}, Case{false, HubText::kLeaveLabelKey}})
    {
        SCOPED_TRACE(c.label);
        JoinAsLeader(c.leader);
        Enter();
        EXPECT_EQ(Text(hub->leaveLabel), c.label);
        EXPECT_EQ(Active(hub->motdEditBtn->get_gameObject()), c.leader);
        EXPECT_EQ(Active(hub->manageLeaderOnly), c.leader);
        server.ClearCalls();
        Click(hub->leaveBtn->get_gameObject());
        EXPECT_EQ(PopupMessage(), c.leader ? HubText::kDisbandMessageKey : HubText::kLeaveMessageKey);
        CancelPopup();
        hub->Close();
        RunFrames(2);
    }
    EXPECT_TRUE(CallsTo(FleetPath::kDisbandPath).empty());
    EXPECT_TRUE(CallsTo(FleetPath::kKickPath).empty());
}

TEST_F(FleetHubTest, DisbandingAsksTwiceAndCancellingTheSecondSendsNothing)
{
    JoinAsLeader(true);
    Enter();
    Click(hub->leaveBtn->get_gameObject());
    ConfirmPopup();
    EXPECT_EQ(PopupMessage(), HubText::kDisbandSecondMessageKey);
    CancelPopup();
    Settle();
    EXPECT_TRUE(CallsTo(FleetPath::kDisbandPath).empty());

    Click(hub->leaveBtn->get_gameObject());
    ConfirmPopup();
    ConfirmPopup();
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(FleetPath::kDisbandPath).empty(); }));
    Settle();
    EXPECT_EQ(Value(CallsTo(FleetPath::kDisbandPath)[0], Protocol::Response::kIdMember), "8589934600");
}

TEST_F(FleetHubTest, TheApplyButtonEnablesOnlyForADifferentEnrollmentAndDisablesAfterASave)
{
    JoinAsLeader(true);
    Enter();
    Click(hub->manageBtn->get_gameObject());
    EXPECT_TRUE(Active(hub->fleetManagePopup));
    EXPECT_FALSE(hub->manageApplyBtn->get_interactable()) << "on opening";
    hub->manageEnrollmentFlipper->FleetOptionsRight(); // open -> closed
    EXPECT_TRUE(hub->manageApplyBtn->get_interactable());
    hub->manageEnrollmentFlipper->FleetOptionsRight(); // closed -> restricted
    hub->manageEnrollmentFlipper->FleetOptionsRight(); // restricted -> open, the saved one
    EXPECT_FALSE(hub->manageApplyBtn->get_interactable());
    hub->manageEnrollmentFlipper->FleetOptionsLeft(); // open -> restricted
    ASSERT_TRUE(hub->manageApplyBtn->get_interactable());
    Click(hub->manageApplyBtn->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(FleetPath::kEnrollmentPath).empty(); }));
    Settle();
    EXPECT_EQ(Value(CallsTo(FleetPath::kEnrollmentPath)[0], FleetPath::kEnrollment), Protocol::Fleets::kRestricted);
    EXPECT_FALSE(hub->manageApplyBtn->get_interactable()) << "after the save";
    EXPECT_EQ(hub->GetFleetType(), FleetType::restricted);
    Click(hub->manageCloseBtn->get_gameObject());
    EXPECT_FALSE(Active(hub->fleetManagePopup));
}

TEST_F(FleetHubTest, TheMinimumLevelOptionsStopAtTheCaptainsLevelRoundedDown)
{
    struct Case
    {
        int level;
        std::vector<std::string> options;
    };
    for (const Case& c : {Case{37, {HubText::kNoMinimumOption, "10", "20", "30"}}, Case{9, {HubText::kNoMinimumOption}},
                          Case{40, {HubText::kNoMinimumOption, "10", "20", "30", "40"}}})
    {
        account->character->level = c.level;
        const auto options = FleetHubPanel::CreateLevelOptions();
        std::vector<std::string> texts;
        for (size_t i = 0; i < options->GetLength(); ++i)
            texts.push_back((*options)[i].ToUTF8());
        EXPECT_EQ(texts, c.options) << c.level;
    }
    hub->ChangeMinLevel(3);
    EXPECT_EQ(hub->newFleetMinLevel, 30);
}

TEST_F(FleetHubTest, AnInvitationGoesByEmailOrByIdAndARefusalShowsItsOwnText)
{
    JoinAsLeader(true);
    Enter();
    Click(hub->manageBtn->get_gameObject());
    Click(hub->manageInviteBtn->get_gameObject());
    EXPECT_FALSE(Active(hub->fleetManagePopup));
    ASSERT_TRUE(Active(hub->fleetInviteMemberPopup));
    struct Case
    {
        const char* text;
        const char* path; // null: nothing sent
        int status;
        std::string body;
        const char* shown;
    };
    const Case cases[] = {
        {"ann42@example.com", FleetPath::kInviteByEmailPath, 200, GameServerDouble::PlainReply(""), HubText::kInviteSentKey},
        {"1099511627776", FleetPath::kInvitePath, 200, GameServerDouble::PlainReply(""), HubText::kInviteSentKey},
        {"1099511627776", FleetPath::kInvitePath, 400, ErrorBody(210), HubText::kInviteRefused210Key},
        {"1099511627776", FleetPath::kInvitePath, 400, ErrorBody(205), HubText::kInviteRefused205Key},
        {"a@b", FleetPath::kInviteByEmailPath, 400, ErrorBody(999), HubText::kInviteRefusedKey},
        {"1099511627776", FleetPath::kInvitePath, 500, "<html>down</html>", HubText::kInviteRefusedKey},
        {"captain", nullptr, 0, "", HubText::kInviteInvalidKey},
        {"12ab", nullptr, 0, "", HubText::kInviteInvalidKey},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        if (c.path)
            Route(c.path, c.status, c.body);
        server.ClearCalls();
        hub->inviteStatusText->set_text(String(""));
        hub->inviteInput->set_text(String(c.text));
        Click(hub->inviteConfirmBtn->get_gameObject());
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        if (c.path)
            ASSERT_TRUE(WaitUntil([&] { return !Text(hub->inviteStatusText).empty(); }));
        else
            Settle();
        EXPECT_EQ(Text(hub->inviteStatusText), c.shown);
        const bool refused = std::string(c.shown) != HubText::kInviteSentKey;
        EXPECT_EQ(hub->inviteStatusText->get_color().r > hub->inviteStatusText->get_color().g, refused);
        if (!c.path)
        {
            EXPECT_TRUE(CallsTo(FleetPath::kInvitePath).empty());
            EXPECT_TRUE(CallsTo(FleetPath::kInviteByEmailPath).empty());
            continue;
        }
        const auto calls = CallsTo(c.path);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(Value(calls[0], c.path == std::string(FleetPath::kInvitePath) ? FleetPath::kPlayer : FleetPath::kEmail), c.text);
        EXPECT_FALSE(ErrorShown());
    }
    // An empty text does nothing.
    server.ClearCalls();
    hub->inviteInput->set_text(String(""));
    Click(hub->inviteConfirmBtn->get_gameObject());
    Settle();
    EXPECT_TRUE(server.Calls().empty());
    Click(hub->inviteCloseBtn->get_gameObject());
    EXPECT_FALSE(Active(hub->fleetInviteMemberPopup));
}

TEST_F(FleetHubTest, WithTheStarbaseSwitchOffTheFurtherElementsHideButTheButtonStays)
{
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        account->environment->switch24 = on;
        hub->starbaseElementA->SetActive(true);
        hub->starbaseElementB->SetActive(true);
        JoinAsLeader(true);
        Enter();
        EXPECT_EQ(Active(hub->starbaseElementA), on);
        EXPECT_EQ(Active(hub->starbaseElementB), on);
        EXPECT_TRUE(Active(hub->starbaseBtn->get_gameObject()));
        Click(hub->starbaseBtn->get_gameObject()); // no starbase screen registered: nothing happens
        EXPECT_TRUE(hub->get_Entered());
        hub->Close();
        RunFrames(2);
    }
}

TEST_F(FleetHubTest, ARefusedNameKeepsTheFormAndAnAcceptedOneCreatesTheFleet)
{
    Enter();
    hub->fleetNameInput->set_text(String("Iron Wing"));
    server.Route("GET", FleetPath::kCheckNamePath, {{400, "{}", {}}});
    Click(hub->createBtn->get_gameObject());
    Settle();
    EXPECT_EQ(Text(hub->nameStatusText), HubText::kNameRefusedKey);
    EXPECT_EQ(hub->fleetNameInput->get_text().ToUTF8(), "Iron Wing") << "the form stays filled";
    EXPECT_TRUE(CallsTo(FleetPath::kCreatePath).empty());
    EXPECT_FALSE(ErrorShown());
    hub->fleetNameInput->set_text(String("Iron Wings"));
    EXPECT_EQ(Text(hub->nameStatusText), "") << "an edit clears the refusal";

    server.Route("GET", FleetPath::kCheckNamePath, {{200, GameServerDouble::PlainReply(""), {}}});
    hub->ChangeMinLevel(2);
    hub->ChangeIconIndex(3);
    hub->SetFleetOptions(2);
    Click(hub->createBtn->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(FleetPath::kCreatePath).empty(); }));
    Settle();
    EXPECT_EQ(Own(CallsTo(FleetPath::kCreatePath)[0]), (Pairs{{FleetPath::kName, "Iron Wings"},
                                                              {FleetPath::kIcon, "3"},
                                                              {FleetPath::kType, "closed"},
                                                              {FleetPath::kMinLevel, "20"},
                                                              {FleetPath::kExtraCreation, ""}}));
}

TEST_F(FleetHubTest, FailedRequestsShowTheStandardErrorWithTheLockReleased)
{
    JoinAsLeader(true);
    Enter();
    Route(FleetPath::kSetMotdPath, 500, "{}");
    hub->EditMotd();
    hub->motdInput->set_text(String("Dawn patrol"));
    Click(hub->motdSubmitBtn->get_gameObject());
    Settle();
    EXPECT_TRUE(ErrorShown());
    EXPECT_TRUE(Active(hub->motdPopup));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());

    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    RunFrames(2);
    Route(FleetPath::kSetMotdPath, 200, GameServerDouble::PlainReply(""));
    Click(hub->motdSubmitBtn->get_gameObject());
    Settle();
    EXPECT_EQ(Text(hub->motdLabel), "Dawn patrol");
    EXPECT_FALSE(Active(hub->motdPopup));
}

TEST_F(FleetHubTest, AutoJoinBrowsingAndLeavingEachEndInTheStatusCheck)
{
    server.Route("GET", FleetPath::kAutoJoinPath, {{200, GameServerDouble::PlainReply(""), {}}});
    Enter();
    // Browsing lists the open fleets and shows the list page with the way back.
    server.ClearCalls();
    Click(hub->browseBtn->get_gameObject());
    Settle();
    EXPECT_EQ(CallsTo(FleetPath::kSearchPath).size(), 1u);
    EXPECT_TRUE(Active(hub->listPage));
    EXPECT_FALSE(Active(hub->promoPage));
    EXPECT_TRUE(Active(hub->returnToPromoBtn->get_gameObject()));

    // Auto-join asks first; the server's answer fills the fleet record, and the status check shows it.
    Click(hub->autoJoinBtn->get_gameObject());
    EXPECT_TRUE(CallsTo(FleetPath::kAutoJoinPath).empty());
    JoinAsLeader(false);
    ConfirmPopup();
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(FleetPath::kAutoJoinPath).empty(); }));
    Settle();
    EXPECT_TRUE(Active(hub->fleetHubActivityContainer));
    EXPECT_FALSE(Active(hub->fleetHubIntroContainer));

    // Leaving sends the fleet and the player's own id.
    account->playerId = 4242;
    Click(hub->leaveBtn->get_gameObject());
    ConfirmPopup();
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(FleetPath::kKickPath).empty(); }));
    Settle();
    EXPECT_EQ(Value(CallsTo(FleetPath::kKickPath)[0], Protocol::Response::kIdMember), "8589934600");
    EXPECT_EQ(Value(CallsTo(FleetPath::kKickPath)[0], FleetPath::kPlayer), "4242");
}
} // namespace
} // namespace GameTests
