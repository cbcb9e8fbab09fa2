// The fleet view's squadron page and the hub's creation popup on the UI harness against the
// loopback game server: the name checks, the member rows' order, removal and inspection, the
// invite overlay, the page's join refusals and the unlocked squadron list.
#include "tests/game/features/fleets/FleetPanelRig.h"

#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/features/fleets/SquadronPopups.h"
#include "game/features/social/Social.h"
#include "game/features/social/friends/PlayerProfilePanel.h"

namespace GameTests
{
namespace
{
namespace Fleets = Protocol::Fleets;
namespace Pages = Protocol::SquadronPages;
namespace Squads = Protocol::FleetSquads;

class SquadronPageTest : public FleetPanelTest
{
protected:
    void SetUp() override
    {
        FleetPanelTest::SetUp();
        account->id = 501;
        account->environment->squadronsEnabled = true;
        view->activateSquads(true); // the view hid the page at its start, with the flag off
        page->Start();               // the closed fleet view never started it
        RunFrames(2);
    }
    bool Locked() const { return UIMgr::get_Instance()->get_IsUILocked(); }
    Ref<SquadronListMemberPrefab> MemberRow(int32_t i) const
    {
        return page->memberParent->GetChild(i)->GetComponent<SquadronListMemberPrefab>();
    }
    int32_t Rows(const Ref<ReravUveruv::Transform>& parent) const { return parent->get_childCount(); }
    void ShowPage()
    {
        page->CheckSquadStatus();
        Settle();
    }
};

TEST_F(SquadronPageTest, TheCreationPageChecksNamesOfThreeOrMoreAndShowsItsOwnMinimumForShorterOnes)
{
    struct Case
    {
        const char* name;
        int status;
        bool sent, creatable;
        std::string statusText;
    };
    const Case cases[] = {
        {"ab", 200, false, false, "at least 4"},
        {"x", 200, false, false, "at least 4"},
        {"Red", 200, true, true, Squads::kNameAvailableKey},
        {"Blue", 409, true, false, Squads::kNameTakenKey},
    };
    InFleet(Fleets::kMemberRank);
    createPage->minNameLength = 4; // the text shows the panel's value; the check stays at 3
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Get(FleetPath::kCheckNamePath, c.status, c.status == 200 ? GameServerDouble::PlainReply("") : "{}");
        server.ClearCalls();
        createPage->Hide();
        createPage->nameInput->set_text(String(c.name));
        createPage->Show(); // a name typed before Show is checked at once
        if (c.sent)
            ASSERT_TRUE(WaitUntil([&] { return !CallsTo(FleetPath::kCheckNamePath).empty(); }));
        Settle();
        EXPECT_EQ(CallsTo(FleetPath::kCheckNamePath).size(), c.sent ? 1u : 0u);
        EXPECT_EQ(createPage->createButton->get_interactable(), c.creatable);
        EXPECT_EQ(Text(createPage->statusText), c.statusText);
        EXPECT_FALSE(ErrorShown());
    }

    server.ClearCalls();
    createPage->nameInput->set_text(String("ab"));
    createPage->nameInput->get_onEndEdit()->Invoke(String("ab"));
    createPage->Show();
    createPage->nameInput->get_onEndEdit()->Invoke(String("ab"));
    Settle();
    EXPECT_TRUE(CallsTo(FleetPath::kCheckNamePath).empty());
    EXPECT_EQ(createPage->nameInput->get_onEndEdit()->GetCallCount(), 1) << "each Show replaces its listener";
    createPage->Hide();
    EXPECT_EQ(createPage->nameInput->get_onEndEdit()->GetCallCount(), 0);
}

TEST_F(SquadronPageTest, CreatingSendsTheNameInCapitalsWithTheTypeAndReturnsToTheFleetView)
{
    InFleet(Fleets::kMemberRank);
    createPage->nameInput->set_text(String("red wing"));
    createPage->squadType = 0;
    createPage->OnConfirmCreateSquad();
    EXPECT_EQ(Sent(FleetPath::kCreateSquadPath, Protocol::FleetRequest::kName), "RED WING");
    EXPECT_EQ(Value(CallsTo(FleetPath::kCreateSquadPath)[0], Protocol::FleetRequest::kType), "restricted");
    EXPECT_TRUE(Visible(view->group));
    EXPECT_FALSE(Visible(createPage->canvasGroup));

    account->fleet->id = 0;
    server.ClearCalls();
    createPage->OnConfirmCreateSquad();
    Settle();
    EXPECT_TRUE(CallsTo(FleetPath::kCreateSquadPath).empty()) << "without a fleet nothing is sent and nothing stays locked";
}

TEST_F(SquadronPageTest, LeadersComeFirstTheCountEndsWithFiveAndOnlyTheLeaderRemovesOthers)
{
    Get(kSquadMembersPath, 200,
        MembersReply({{2, "Oli", Fleets::kMemberRank, 502}, {1, "Lea", Fleets::kLeaderRank, 501}, {3, "Ghost", Fleets::kMemberRank, -1}}));
    for (const bool leads : {true, false})
    {
        SCOPED_TRACE(leads);
        InFleet(Fleets::kMemberRank, kSquadId, leads ? Fleets::kLeaderRank : Fleets::kMemberRank);
        ShowPage();
        ASSERT_EQ(Rows(page->memberParent), 3);
        EXPECT_EQ(Text(MemberRow(0)->nameText), "Lea");
        EXPECT_EQ(Text(MemberRow(1)->nameText), "Oli");
        EXPECT_EQ(Text(MemberRow(2)->nameText), "Ghost");
        EXPECT_EQ(Text(MemberRow(0)->rankLabel), Fleets::kLeaderLabelKey);
        EXPECT_EQ(Text(page->memberCountText), std::string(Pages::kMemberCountKey) + Pages::kCountSeparator + "3" + Pages::kLimitSeparator + "5");
        EXPECT_FALSE(Active(MemberRow(0)->removeButton)) << "the squadron leader's row never offers removal";
        EXPECT_EQ(Active(MemberRow(1)->removeButton), leads);
        EXPECT_EQ(Active(MemberRow(2)->removeButton), leads);
        EXPECT_TRUE(Visible(page->inSquadronSection));
        EXPECT_FALSE(Visible(page->noSquadronSection));
        EXPECT_EQ(Active(page->memberOnlyObject), !leads);
    }

    // The player's own row and inspectId -1 inspect nobody; another member is inspected unlocked.
    const Ref<PlayerInspectorPanel> inspector = MakePanel<PlayerInspectorPanel>("inspector");
    RunFrames(2);
    Get("/player/inspect/502", 200, GameServerDouble::PlainReply("\"player\":{\"dbid\":777}"));
    server.ClearCalls();
    Click(MemberRow(0)->avatar->inspectButton->get_gameObject());
    Click(MemberRow(2)->avatar->inspectButton->get_gameObject());
    Settle();
    EXPECT_TRUE(server.Calls().empty());
    Click(MemberRow(1)->avatar->inspectButton->get_gameObject());
    EXPECT_FALSE(Locked());
    ASSERT_TRUE(WaitUntil([&] { return bool(inspector->player); }));
    EXPECT_EQ(inspector->player->dbid, 777);
}

TEST_F(SquadronPageTest, RemovingAMemberAsksWithHisNameThenKicksFromTheSquadronAndReloads)
{
    Get(kSquadMembersPath, 200, MembersReply({{1, "Lea", Fleets::kLeaderRank, 501}, {2, "Oli", Fleets::kMemberRank, 502}}));
    InFleet(Fleets::kMemberRank, kSquadId, Fleets::kLeaderRank);
    ShowPage();
    ASSERT_EQ(Rows(page->memberParent), 2);
    server.ClearCalls();
    Click(MemberRow(1)->removeButton->get_gameObject());
    ASSERT_TRUE(ShownPopup());
    EXPECT_EQ(ShownPopup()->shown->title.ToUTF8(), "remove Oli");
    ConfirmPopup();
    EXPECT_EQ(Sent(FleetPath::kKickPath, Protocol::Response::kIdMember), std::to_string(kSquadId));
    EXPECT_EQ(Value(CallsTo(FleetPath::kKickPath)[0], Protocol::FleetRequest::kPlayer), "2");
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(kSquadMembersPath).size() == 1; })) << "the page re-reads the squadron";
}

TEST_F(SquadronPageTest, TheInviteOverlayShowsTheNoEligibleTextOrOneRowPerEligibleMember)
{
    InFleet(Fleets::kMemberRank, kSquadId, Fleets::kLeaderRank);
    page->showInviteButton->get_onClick()->Invoke(); // the fleet view's widgets cover it in this rig
    Settle();
    EXPECT_TRUE(Active(page->inviteOverlay));
    EXPECT_EQ(Rows(page->inviteParent), 0);
    EXPECT_EQ(Text(page->noEligibleText), Pages::kNoEligibleKey);
    EXPECT_TRUE(page->noEligibleText->get_gameObject()->get_activeSelf());

    Get(kEligibleMembersPath, 200, MembersReply({{7, "Ana"}, {8, "Bo"}}));
    page->HideInviteMembers();
    page->showInviteButton->get_onClick()->Invoke(); // the fleet view's widgets cover it in this rig
    Settle();
    ASSERT_EQ(Rows(page->inviteParent), 2);
    EXPECT_FALSE(page->noEligibleText->get_gameObject()->get_activeSelf());
    const Ref<SquadronListInvitePrefab> row = page->inviteParent->GetChild(1)->GetComponent<SquadronListInvitePrefab>();
    Click(row->inviteButton->get_gameObject());
    EXPECT_EQ(Sent(FleetPath::kInvitePath, Protocol::FleetRequest::kPlayer), "8");
    EXPECT_FALSE(Active(page->inviteOverlay)) << "a sent invite closes the overlay";
    EXPECT_TRUE(row->inviteButton->get_interactable());
}

TEST_F(SquadronPageTest, TheSquadronListGoesUnlockedJoinsOpenOrRestrictedOnesAndHandlesOnly206)
{
    FleetJson open{.id = 31, .name = "red", .members = 5, .max = 5};
    FleetJson restricted{.id = 32, .name = "blue", .enrollment = Fleets::kRestricted};
    FleetJson closed{.id = 33, .name = "grey", .enrollment = Fleets::kClosed};
    Get(FleetPath::kSquadsPath, 200, SquadsReply({open, restricted, closed}));
    InFleet(Fleets::kMemberRank);
    page->CheckSquadStatus();
    EXPECT_FALSE(Locked()) << "the list is read without a lock";
    Settle();
    ASSERT_EQ(Rows(page->squadronParent), 3);
    const auto box = [&](int32_t i) { return page->squadronParent->GetChild(i)->GetComponent<SquadronListBoxPrefab>(); };
    EXPECT_EQ(Text(box(0)->nameText), "RED");
    EXPECT_EQ(Text(box(0)->joinLabel), Squads::kJoinLabelKey);
    EXPECT_EQ(Text(box(1)->joinLabel), Squads::kApplyLabelKey);
    EXPECT_FALSE(Active(box(2)->joinButton));
    EXPECT_TRUE(Active(box(0)->joinButton)) << "this page does not test whether a squadron is full";
    EXPECT_TRUE(Visible(page->noSquadronSection));
    EXPECT_FALSE(Visible(page->inSquadronSection));

    for (const int code : {206, 220})
    {
        SCOPED_TRACE(code);
        server.Route("POST", FleetPath::kJoinPath, {{400, ErrorBody(code), {}}});
        server.ClearCalls();
        Click(box(1)->joinButton->get_gameObject());
        EXPECT_EQ(PopupMessage(), Squads::kJoinMessageKey);
        ConfirmPopup();
        ASSERT_TRUE(WaitUntil([&] { return !CallsTo(FleetPath::kJoinPath).empty(); }));
        Settle();
        EXPECT_EQ(PopupMessage(), code == 206 ? Squads::kJoinRefusedSecondKey : "");
        EXPECT_FALSE(ErrorShown());
        if (ShownPopup())
            ShownPopup()->Close();
        RunFrames(2);
    }

    Get(FleetPath::kSquadsPath, 500, "{}");
    page->ListSquadrons();
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); })) << "a failed list still shows the standard error";
    CloseError();
}

TEST_F(SquadronPageTest, ThePopupCreatesAtOnceWhenTheNameIsFreeAndATakenNameLeavesCreateAsItWas)
{
    InFleet(Fleets::kMemberRank);
    const Ref<ReravUveruv::GameObject> root = Element("squadCreatePopup", canvas);
    const Ref<SquadronCreatePopup> created = root->AddComponent<SquadronCreatePopup>();
    created->createButton = Button("create", root);
    created->cancelSquadCreationBtn = Button("cancel", root);
    created->nameInput = Input("name", root);
    created->statusText = Label("status", root);
    created->Show();
    created->Show();
    EXPECT_EQ(created->createButton->get_onClick()->GetCallCount(), 1) << "Show removes the old listeners first";

    Get(FleetPath::kCheckNamePath, 409, "{}");
    created->nameInput->set_text(String("red"));
    Click(created->createButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return !CallsTo(FleetPath::kCheckNamePath).empty(); }));
    Settle();
    EXPECT_EQ(Text(created->statusText), Squads::kNameTakenKey);
    EXPECT_TRUE(created->createButton->get_interactable());
    EXPECT_TRUE(CallsTo(FleetPath::kCreateSquadPath).empty());

    Get(FleetPath::kCheckNamePath, 200, GameServerDouble::PlainReply(""));
    Click(created->createButton->get_gameObject());
    EXPECT_EQ(Sent(FleetPath::kCreateSquadPath, Protocol::FleetRequest::kName), "RED");
    Settle();
    EXPECT_FALSE(root->get_activeSelf()) << "a created squadron closes the popup";
}
} // namespace
} // namespace GameTests
