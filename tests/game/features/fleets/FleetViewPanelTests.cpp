// The fleet view on the UI harness against the loopback game server: the member page and its
// count, the details request the squadron chooses, the leader tools by rank, enrollment options and
// their apply, invitations and their refusals, the message of the day, leaving and disbanding back
// to the join view, the standard error of every failed request, and the member rows' actions
// (promotions without a lock, kicking with the squadron-leader warning, inspection).
#include "tests/game/features/fleets/FleetPanelRig.h"

#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/features/social/Social.h"
#include "game/features/social/friends/PlayerProfilePanel.h"

namespace GameTests
{
namespace
{
namespace Fleets = Protocol::Fleets;
namespace RowText = Protocol::FleetMemberRows;

class FleetViewRowsTest : public FleetPanelTest
{
protected:
    void SetUp() override
    {
        FleetPanelTest::SetUp();
        for (const char* key : {RowText::kKickTitleKey, RowText::kKickTitleSuffixKey, RowText::kKickMessagePrefixKey,
                                RowText::kKickMessageSuffixKey, RowText::kSquadLeaderWarningKey})
            SetLanguageText(key, key);
        Get(kMembersPath, 200,
            MembersReply({{1, "Lea", Fleets::kLeaderRank, 501}, {2, "Oli", Fleets::kOfficerRank, 502}, {3, "Mo", Fleets::kMemberRank, 503}}));
        account->id = 501;
        InFleet(Fleets::kLeaderRank);
    }
    Ref<FleetListMembersPrefab> Row(int32_t i) const { return view->memberListParent->GetChild(i)->GetComponent<FleetListMembersPrefab>(); }
    bool Locked() const { return UIMgr::get_Instance()->get_IsUILocked(); }
    std::string KickMessage(const std::string& name) const
    {
        return std::string(RowText::kKickMessagePrefixKey) + name + RowText::kKickMessageSuffixKey;
    }
};

TEST_F(FleetViewRowsTest, PromotionsGoWithoutALockAndARefusalLeavesTheRowAsItWas)
{
    Enter();
    const Ref<FleetListMembersPrefab> mo = Row(2);
    server.ClearCalls();
    Click(mo->promoteButton->get_gameObject());
    EXPECT_FALSE(Locked());
    EXPECT_EQ(Sent(FleetPath::kPromoteOfficerPath, FleetPath::kPlayer), "3");
    EXPECT_EQ(Value(CallsTo(FleetPath::kPromoteOfficerPath)[0], Protocol::Response::kIdMember), std::to_string(kFleetId));
    EXPECT_EQ(Text(mo->rankText), Fleets::kOfficerLabelKey);
    EXPECT_EQ(mo->memberRank.ToUTF8(), Fleets::kOfficerRank);
    EXPECT_FALSE(Active(mo->promoteButton));
    EXPECT_TRUE(Active(mo->demoteButton));
    EXPECT_TRUE(Active(mo->kickButton));

    server.ClearCalls();
    Click(mo->demoteButton->get_gameObject());
    EXPECT_FALSE(Locked());
    EXPECT_EQ(Sent(FleetPath::kDemoteOfficerPath, FleetPath::kPlayer), "3");
    EXPECT_EQ(Text(mo->rankText), Fleets::kMemberLabelKey);
    EXPECT_TRUE(Active(mo->promoteButton));
    EXPECT_FALSE(Active(mo->demoteButton));

    // Refused: no handler, so the row stays a member's and nothing shows.
    Post(FleetPath::kPromoteOfficerPath, 500, "{}");
    server.ClearCalls();
    Click(mo->promoteButton->get_gameObject());
    EXPECT_EQ(Sent(FleetPath::kPromoteOfficerPath, FleetPath::kPlayer), "3");
    EXPECT_EQ(Text(mo->rankText), Fleets::kMemberLabelKey);
    EXPECT_TRUE(Active(mo->promoteButton));
    EXPECT_FALSE(ErrorShown());
    EXPECT_FALSE(ShownPopup());
    EXPECT_EQ(view->memberListParent->get_childCount(), 3) << "no reload";
}

TEST_F(FleetViewRowsTest, KickingAsksOnceOrWarnsFirstAboutASquadronLeaderThenReloadsTheList)
{
    struct Case
    {
        const char* name;
        bool squadrons;
        std::string leaderReply; // empty: not asked
        bool warned;
    };
    const Case cases[] = {
        {"squadrons off", false, "", false},
        {"leads none", true, GameServerDouble::PlainReply("\"leader\":{\"id\":0}"), false},
        {"leads one", true, GameServerDouble::PlainReply("\"leader\":{\"id\":-9}"), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        account->environment->squadronsEnabled = c.squadrons;
        if (!c.leaderReply.empty())
            Get(FleetPath::kSquadLeaderPath, 200, c.leaderReply);
        Enter();
        server.ClearCalls();
        Click(Row(1)->kickButton->get_gameObject());
        if (c.squadrons)
            EXPECT_EQ(Sent(FleetPath::kSquadLeaderPath, FleetPath::kPlayer), "2");
        EXPECT_EQ(CallsTo(FleetPath::kSquadLeaderPath).size(), c.squadrons ? 1u : 0u);
        EXPECT_FALSE(Locked());
        if (c.warned)
        {
            EXPECT_EQ(PopupMessage(), RowText::kSquadLeaderWarningKey);
            ConfirmPopup();
        }
        EXPECT_EQ(PopupMessage(), KickMessage("Oli"));
        EXPECT_EQ(ShownPopup()->shown->title.ToUTF8(),
                  std::string(RowText::kKickTitleKey) + RowText::kSeparator + "Oli" + RowText::kKickTitleSuffixKey);
        EXPECT_TRUE(CallsTo(FleetPath::kKickPath).empty());
        ConfirmPopup();
        EXPECT_EQ(Sent(FleetPath::kKickPath, FleetPath::kPlayer), "2");
        EXPECT_EQ(Value(CallsTo(FleetPath::kKickPath)[0], Protocol::Response::kIdMember), std::to_string(kFleetId));
        ASSERT_TRUE(WaitUntil([&] { return CallsTo(kMembersPath).size() == 1; })) << "the list reloads";
        Settle();
        EXPECT_EQ(view->memberListParent->get_childCount(), 3);
        EXPECT_FALSE(ShownPopup());
        panel->Close();
        RunFrames(2);
    }
    // A refused removal shows the error with the UI unlocked and keeps the list.
    account->environment->squadronsEnabled = false;
    Post(FleetPath::kKickPath, 500, "{}");
    Enter();
    server.ClearCalls();
    Click(Row(2)->kickButton->get_gameObject());
    ConfirmPopup();
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    Settle();
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(CallsTo(kMembersPath).empty());
    EXPECT_EQ(Text(Row(2)->rankText), Fleets::kMemberLabelKey);
    CloseError();
}

TEST_F(FleetViewRowsTest, OtherMembersAreInspectedWithoutALockButNotThePlayerNorOneWithoutAProfile)
{
    Get(kMembersPath, 200,
        MembersReply({{1, "Lea", Fleets::kLeaderRank, 501}, {2, "Oli", Fleets::kOfficerRank, 502}, {3, "Ghost", Fleets::kMemberRank, -1}}));
    const Ref<PlayerInspectorPanel> inspector = MakePanel<PlayerInspectorPanel>("inspector");
    RunFrames(2);
    Enter();
    Get("/player/inspect/502", 200, GameServerDouble::PlainReply("\"player\":{\"dbid\":777}"));
    server.ClearCalls();
    Click(Row(0)->avatar->inspectButton->get_gameObject());
    Click(Row(2)->avatar->inspectButton->get_gameObject());
    Settle();
    EXPECT_TRUE(server.Calls().empty()) << "the player's own row and inspectId -1 inspect nobody";

    Click(Row(1)->avatar->inspectButton->get_gameObject());
    EXPECT_FALSE(Locked());
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo("/player/inspect/502").empty(); }));
    ASSERT_TRUE(WaitUntil([&] { return bool(inspector->player); }));
    EXPECT_EQ(inspector->player->dbid, 777);

    inspector->player = nullptr;
    Get("/player/inspect/502", 500, "{}");
    server.ClearCalls();
    Click(Row(1)->avatar->inspectButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo("/player/inspect/502").empty(); }));
    Settle();
    EXPECT_FALSE(ErrorShown());
    EXPECT_FALSE(inspector->player);
}

TEST_F(FleetPanelTest, MembersComeFiftyAPageInReplyOrderAndTheCountEndsWithTheLimit)
{
    Get(kMembersPath, 200,
        MembersReply({{11, "Zed", Protocol::Fleets::kOfficerRank, 501}, {12, "Amy", Protocol::Fleets::kLeaderRank, 502},
                      {13, "Kit", "admiral", 503}}));
    InFleet(Protocol::Fleets::kMemberRank);
    Enter();
    const auto calls = CallsTo(kMembersPath);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Value(calls[0], FleetPath::kStart), "0");
    EXPECT_EQ(Value(calls[0], FleetPath::kCount), "50");
    ASSERT_EQ(view->memberListParent->get_childCount(), 3);
    const char* names[] = {"Zed", "Amy", "Kit"};
    const char* ranks[] = {Protocol::Fleets::kOfficerLabelKey, Protocol::Fleets::kLeaderLabelKey, Protocol::Fleets::kMemberLabelKey};
    for (int32_t i = 0; i < 3; ++i)
    {
        const Ref<FleetListMembersPrefab> row = view->memberListParent->GetChild(i)->GetComponent<FleetListMembersPrefab>();
        EXPECT_EQ(Text(row->nameText), names[i]);
        EXPECT_EQ(Text(row->rankText), ranks[i]) << "an unknown rank gets the member label";
        EXPECT_EQ(row->memberId, 11 + i);
        EXPECT_EQ(row->fleetId, kFleetId);
        EXPECT_EQ(row->view.Lock().Get(), view.Get());
    }
    EXPECT_EQ(Text(view->memberCountText), std::string(PanelText::kFleetLabelKey) + ": 3/50");
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the list does not lock";
}

TEST_F(FleetPanelTest, ThePlayersSquadronChoosesTheDetailsRequestAndTheRepliesFillTheOptions)
{
    struct Case
    {
        int64_t squadId;
        bool combined;
    };
    for (const Case& c : {Case{0, false}, Case{-4, false}, Case{77, true}})
    {
        SCOPED_TRACE(c.squadId);
        InFleet(Protocol::Fleets::kLeaderRank, c.squadId, Protocol::Fleets::kLeaderRank);
        Get(kDetailsPath, 200, GameServerDouble::PlainReply(DetailsMember("fleet", "CLOSED", ",\"motd\":\"Dawn patrol\"")));
        Get(FleetPath::kFleetAndSquadPath, 200,
            GameServerDouble::PlainReply(DetailsMember("fleet", Protocol::Fleets::kRestricted, ",\"motd\":\"Dusk patrol\"") + "," +
                                         DetailsMember("squad", Protocol::Fleets::kClosed)));
        server.ClearCalls();
        view->fleetEnrollmentIndex = 1;
        view->squadEnrollmentIndex = 1;
        Enter();
        EXPECT_EQ(CallsTo(kDetailsPath).size(), c.combined ? 0u : 1u);
        const auto combined = CallsTo(FleetPath::kFleetAndSquadPath);
        ASSERT_EQ(combined.size(), c.combined ? 1u : 0u);
        if (c.combined)
        {
            EXPECT_EQ(Value(combined[0], FleetPath::kGuild), "77");
            EXPECT_EQ(Value(combined[0], FleetPath::kRoot), std::to_string(kFleetId));
            EXPECT_EQ(Text(view->motdText), "Dusk patrol");
            EXPECT_EQ(view->fleetEnrollmentIndex, 0);
            EXPECT_EQ(view->squadEnrollmentIndex, 2);
            EXPECT_EQ(Text(view->squadOptionTitle), PanelText::kSquadClosedNameKey);
        }
        else
        {
            EXPECT_EQ(Text(view->motdText), "Dawn patrol");
            EXPECT_EQ(view->fleetEnrollmentIndex, 2) << "the server's text lower-cased";
            EXPECT_EQ(view->selectedEnrollmentText.ToUTF8(), Protocol::Fleets::kClosed);
        }
        panel->Close();
        RunFrames(2);
    }

    // No message of the day leaves the text; an unknown enrollment leaves the option.
    InFleet(Protocol::Fleets::kLeaderRank);
    Get(kDetailsPath, 200, GameServerDouble::PlainReply(DetailsMember("fleet", "by-lottery")));
    view->motdText->set_text(String("kept"));
    view->fleetEnrollmentIndex = 0;
    Enter();
    EXPECT_EQ(Text(view->motdText), "kept");
    EXPECT_EQ(view->fleetEnrollmentIndex, 0);
    EXPECT_EQ(Text(view->fleetOptionTitle), HubText::kRestrictedNameKey);
}

TEST_F(FleetPanelTest, TheLeaderToolsFollowTheFleetAndSquadronRanks)
{
    namespace K = Protocol::Fleets;
    struct Case
    {
        bool fleetLeader, squadLeader;
        bool fleetToggleShown, fleetToggleOn, squadToggleShown, squadToggleOn, fleetSection, squadSection, area, leave, motdEdit;
    };
    const Case cases[] = {
        {true, true, true, true, true, false, true, true, true, false, true},
        {false, true, false, false, false, true, false, true, true, true, false},
        {true, false, false, true, false, false, true, false, true, false, true},
        {false, false, false, false, false, false, false, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.fleetLeader) + " " + std::to_string(c.squadLeader));
        InFleet(c.fleetLeader ? K::kLeaderRank : K::kOfficerRank, c.squadLeader ? 5 : 0, c.squadLeader ? K::kLeaderRank : K::kMemberRank);
        Enter();
        EXPECT_EQ(Active(view->fleetAdminToggle), c.fleetToggleShown);
        EXPECT_EQ(view->fleetAdminToggle->get_isOn(), c.fleetToggleOn);
        EXPECT_EQ(Active(view->squadronAdminToggle), c.squadToggleShown);
        EXPECT_EQ(view->squadronAdminToggle->get_isOn(), c.squadToggleOn);
        EXPECT_EQ(Active(view->fleetAdminSection), c.fleetSection);
        EXPECT_EQ(Active(view->squadronAdminSection), c.squadSection);
        EXPECT_EQ(Active(view->adminArea), c.area);
        EXPECT_EQ(Active(view->leaveButton), c.leave);
        EXPECT_EQ(Active(view->motdEditButton), c.motdEdit);
        EXPECT_TRUE(view->membersTab->get_isOn());
        EXPECT_TRUE(Active(view->membersSection));
        panel->Close();
        RunFrames(2);
    }
}

TEST_F(FleetPanelTest, ApplyingSendsTheShownOptionAndCyclingBackKeepsApplyEnabled)
{
    InFleet(Protocol::Fleets::kLeaderRank, 9, Protocol::Fleets::kLeaderRank);
    Enter();
    EXPECT_FALSE(view->fleetApplyButton->get_interactable()) << "on showing";
    EXPECT_FALSE(view->squadApplyButton->get_interactable());
    Click(view->fleetOptionRight->get_gameObject()); // open -> closed
    Click(view->fleetOptionLeft->get_gameObject());  // back to open, the server's state
    EXPECT_TRUE(view->fleetApplyButton->get_interactable());
    Click(view->fleetOptionLeft->get_gameObject()); // open -> restricted
    Click(view->fleetOptionLeft->get_gameObject()); // restricted -> closed (wraps)
    Click(view->fleetOptionRight->get_gameObject()); // closed -> restricted (wraps)
    EXPECT_EQ(Text(view->fleetOptionTitle), HubText::kRestrictedNameKey);
    Click(view->fleetApplyButton->get_gameObject());
    EXPECT_EQ(Sent(FleetPath::kEnrollmentPath, FleetPath::kEnrollment), Protocol::Fleets::kRestricted);
    EXPECT_EQ(Value(CallsTo(FleetPath::kEnrollmentPath)[0], Protocol::Response::kIdMember), std::to_string(kFleetId));
    EXPECT_FALSE(view->fleetApplyButton->get_interactable()) << "after the change";

    server.ClearCalls();
    Click(view->squadOptionLeft->get_gameObject()); // open -> restricted
    EXPECT_TRUE(view->squadApplyButton->get_interactable());
    Click(view->squadApplyButton->get_gameObject());
    EXPECT_EQ(Sent(FleetPath::kEnrollmentPath, FleetPath::kEnrollment), PanelText::kSquadTypeNames[0]);
    EXPECT_EQ(Value(CallsTo(FleetPath::kEnrollmentPath)[0], Protocol::Response::kIdMember), "9");
    EXPECT_FALSE(view->squadApplyButton->get_interactable());
}

TEST_F(FleetPanelTest, AnInvitationGoesByIdOrByEmailAndRefusalsShowTheirTextsWithoutAPopup)
{
    InFleet(Protocol::Fleets::kLeaderRank);
    Enter();
    Click(view->inviteButton->get_gameObject());
    ASSERT_TRUE(Active(view->inviteOverlay));
    EXPECT_FALSE(Visible(view->inviteResultGroup));
    struct Case
    {
        const char* text;
        const char* path; // null: nothing sent
        int status;
        std::string body;
        const char* shown;
    };
    const Case cases[] = {
        {"12345", FleetPath::kInvitePath, 200, GameServerDouble::PlainReply(""), PanelText::kInviteSentKey},
        {"ann42@example.com", FleetPath::kInviteByEmailPath, 200, GameServerDouble::PlainReply(""), PanelText::kInviteSentKey},
        {"12345", FleetPath::kInvitePath, 400, ErrorBody(205), PanelText::kInviteRefused205Key},
        {"12345", FleetPath::kInvitePath, 400, ErrorBody(210), PanelText::kInviteRefused210Key},
        {"a@b", FleetPath::kInviteByEmailPath, 400, ErrorBody(0), PanelText::kInviteRefusedKey},
        {"12345", FleetPath::kInvitePath, 500, "not json", PanelText::kInviteRefusedKey},
        {"captain", nullptr, 0, "", PanelText::kInviteInvalidKey},
        {"99999999999999999999", nullptr, 0, "", PanelText::kInviteInvalidKey},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        if (c.path)
            Post(c.path, c.status, c.body);
        server.ClearCalls();
        view->inviteResultText->set_text(String(""));
        view->inviteInput->set_text(String(c.text));
        Click(view->inviteConfirmButton->get_gameObject());
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "inviting does not lock";
        EXPECT_TRUE(Visible(view->inviteResultGroup));
        if (c.path)
            ASSERT_TRUE(WaitUntil([&] { return !Text(view->inviteResultText).empty(); }));
        Settle();
        EXPECT_EQ(Text(view->inviteResultText), c.shown);
        EXPECT_EQ(Red(view->inviteResultText), std::string(c.shown) != PanelText::kInviteSentKey);
        EXPECT_FALSE(ErrorShown());
        EXPECT_FALSE(ShownPopup());
        EXPECT_TRUE(Active(view->inviteOverlay)) << "the overlay stays for more";
        if (!c.path)
        {
            EXPECT_TRUE(CallsTo(FleetPath::kInvitePath).empty());
            EXPECT_TRUE(CallsTo(FleetPath::kInviteByEmailPath).empty());
            continue;
        }
        const auto calls = CallsTo(c.path);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(Value(calls[0], c.path == std::string(FleetPath::kInvitePath) ? FleetPath::kPlayer : FleetPath::kEmail), c.text);
    }
    // An empty input does nothing.
    server.ClearCalls();
    view->inviteInput->set_text(String(""));
    UIExtensions::SetVisible(view->inviteResultGroup, false);
    Click(view->inviteConfirmButton->get_gameObject());
    Settle();
    EXPECT_TRUE(server.Calls().empty());
    EXPECT_FALSE(Visible(view->inviteResultGroup));
    Click(view->inviteCloseButton->get_gameObject());
    EXPECT_FALSE(Active(view->inviteOverlay));
    EXPECT_EQ(view->inviteConfirmButton->get_onClick()->GetCallCount(), 0);
}

TEST_F(FleetPanelTest, TheSubmittedMessageShowsAndAFailureKeepsTheEditorOpen)
{
    InFleet(Protocol::Fleets::kLeaderRank);
    Enter();
    Click(view->motdEditButton->get_gameObject());
    ASSERT_TRUE(Active(view->motdEditor));
    view->motdInput->set_text(String("Dawn patrol"));
    Post(FleetPath::kSetMotdPath, 500, "{}");
    Click(view->motdSubmitButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    EXPECT_TRUE(Active(view->motdEditor));
    CloseError();
    Post(FleetPath::kSetMotdPath, 200, GameServerDouble::PlainReply(""));
    server.ClearCalls();
    Click(view->motdSubmitButton->get_gameObject());
    EXPECT_EQ(Sent(FleetPath::kSetMotdPath, FleetPath::kMotd), "Dawn patrol");
    EXPECT_EQ(Text(view->motdText), "Dawn patrol");
    EXPECT_FALSE(Active(view->motdEditor));
    Click(view->motdEditButton->get_gameObject());
    Click(view->motdCancelButton->get_gameObject());
    EXPECT_FALSE(Active(view->motdEditor));
}

TEST_F(FleetPanelTest, DisbandingAsksTwiceWithSquadronsAndOnceWithoutThenShowsTheJoinView)
{
    for (const bool squadrons : {true, false})
    {
        SCOPED_TRACE(squadrons);
        account->environment->squadronsEnabled = squadrons;
        InFleet(Protocol::Fleets::kLeaderRank);
        Enter();
        server.ClearCalls();
        Click(view->disbandButton->get_gameObject());
        EXPECT_EQ(PopupMessage(), PanelText::kDisbandMessageKey);
        ConfirmPopup();
        if (squadrons)
        {
            EXPECT_EQ(PopupMessage(), PanelText::kDisbandSquadronsKey);
            EXPECT_TRUE(CallsTo(FleetPath::kDisbandPath).empty());
            ConfirmPopup();
        }
        EXPECT_EQ(Sent(FleetPath::kDisbandPath, Protocol::Response::kIdMember), std::to_string(kFleetId));
        EXPECT_EQ(CallsTo(FleetPath::kDisbandPath).size(), 1u);
        EXPECT_TRUE(Visible(join->group));
        EXPECT_FALSE(Visible(view->group));
        EXPECT_TRUE(panel->joinTabActive);
        EXPECT_TRUE(Tinted(panel->joinTab, PanelText::kActiveTabColor));
        EXPECT_TRUE(Active(panel->createTab));
        EXPECT_EQ(Text(page->memberCountText), Protocol::SquadronPages::kMemberCountResetKey);
        panel->Close();
        RunFrames(2);
    }
}

TEST_F(FleetPanelTest, AfterLeavingTheJoinViewShowsAndTheCreateTabOpensAtOnce)
{
    InFleet(Protocol::Fleets::kOfficerRank);
    account->playerId = 4242;
    Enter();
    Click(view->leaveButton->get_gameObject());
    EXPECT_EQ(PopupMessage(), PanelText::kLeaveMessageKey);
    ConfirmPopup();
    EXPECT_EQ(Sent(FleetPath::kKickPath, FleetPath::kPlayer), "4242");
    EXPECT_EQ(Value(CallsTo(FleetPath::kKickPath)[0], Protocol::Response::kIdMember), std::to_string(kFleetId));
    EXPECT_TRUE(Visible(join->group));
    Click(panel->createTab->get_gameObject());
    Settle();
    EXPECT_TRUE(Visible(create->group));
    EXPECT_FALSE(Visible(join->group));
}

TEST_F(FleetPanelTest, EveryFailedRequestShowsTheStandardErrorAndKeepsTheView)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> act; // null: entering is the act
    };
    const Case cases[] = {
        {"members", [&] { Get(kMembersPath, 500, "{}"); }, nullptr},
        {"details", [&] { Get(kDetailsPath, 500, "{}"); }, nullptr},
        {"enrollment", [&] { Post(FleetPath::kEnrollmentPath, 500, "{}"); },
         [&] {
             Click(view->fleetOptionRight->get_gameObject());
             Click(view->fleetApplyButton->get_gameObject());
         }},
        {"leave", [&] { Post(FleetPath::kKickPath, 500, "{}"); },
         [&] { view->LeaveFleet(); }},
        {"disband", [&] { Post(FleetPath::kDisbandPath, 500, "{}"); }, [&] { view->DisbandFleet(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InFleet(Protocol::Fleets::kLeaderRank);
        c.arrange();
        Enter();
        if (c.act)
            c.act();
        ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
        Settle();
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        EXPECT_TRUE(Visible(view->group)) << "the view keeps what it showed";
        CloseError();
        panel->Close();
        RunFrames(2);
        Get(kMembersPath, 200, MembersReply({}));
        Get(kDetailsPath, 200, GameServerDouble::PlainReply(""));
        for (const char* path : {FleetPath::kEnrollmentPath, FleetPath::kKickPath, FleetPath::kDisbandPath})
            Post(path, 200, GameServerDouble::PlainReply(""));
    }
}

TEST_F(FleetPanelTest, TheSquadronWidgetsFollowTheFlagAtStartAndCreatingASquadronHidesTheView)
{
    EXPECT_FALSE(Active(view->squadronObjectA)) << "the flag was off when the view started";
    EXPECT_FALSE(Active(view->squadronObjectB));
    EXPECT_FALSE(Active(view->squadronAdminToggle));
    EXPECT_FALSE(view->squadronViewPanel->get_gameObject()->get_activeSelf());
    view->activateSquads(true);
    EXPECT_TRUE(Active(view->squadronObjectA));
    EXPECT_TRUE(panel->squadronCreatePanel->get_gameObject()->get_activeSelf());

    InFleet(Protocol::Fleets::kMemberRank);
    Enter();
    server.ClearCalls();
    account->environment->squadronsEnabled = true;
    UIExtensions::SetVisible(createPage->canvasGroup, false);
    Click(view->squadronViewButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(FleetPath::kSquadsPath).empty(); })) << "the squadron page lists the fleet's squadrons";
    Click(view->createSquadronButton->get_gameObject());
    EXPECT_TRUE(Visible(createPage->canvasGroup));
    EXPECT_FALSE(Visible(view->group));
    Settle();
}
} // namespace
} // namespace GameTests
