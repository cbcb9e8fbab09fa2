// The squadron rules and the hub's squadron modules on the UI harness against the loopback game
// server: the rules table, the list's join buttons, joining with its refusals, the creation form,
// the enrollment setting, the member rows of the player's squadron, inviting with its refusals,
// leaving and disbanding, and the UI lock after every failure.
#include "tests/game/features/fleets/FleetModulesRig.h"

#include "game/util/UIColor.h"

#include <functional>

namespace GameTests
{
namespace
{
using Rules = std::pair<int, int>;

TEST_F(FleetModulesTest, TheSquadronRulesTable)
{
    EXPECT_EQ(SquadronRules::MaxSize(), 5);
    EXPECT_EQ(BasicFleetInfo::GetMaxFleetSize(), 50);
    for (const auto& [count, max] : {Rules{5, 5}, Rules{6, 5}, Rules{0, 0}})
        EXPECT_TRUE(SquadronRules::IsFull(count, max)) << count << "/" << max;
    for (const auto& [count, max] : {Rules{4, 5}, Rules{0, 5}})
        EXPECT_FALSE(SquadronRules::IsFull(count, max)) << count << "/" << max;

    // Cycling wraps both ways; an index outside the three stays.
    EXPECT_EQ(SquadronRules::CycleRight(2), 0);
    EXPECT_EQ(SquadronRules::CycleRight(0), 1);
    EXPECT_EQ(SquadronRules::CycleLeft(0), 2);
    EXPECT_EQ(SquadronRules::CycleLeft(2), 1);
    EXPECT_EQ(SquadronRules::CycleLeft(7), 7);
    EXPECT_EQ(SquadronRules::CycleRight(-1), -1);

    // The lookup lower-cases the server's text; anything else is no state.
    const std::pair<const char*, int> lookups[] = {{"invite", 0}, {"OPEN", 1}, {"Closed", 2}, {"restricted", -1}, {"", -1}, {"open ", -1}};
    for (const auto& [text, index] : lookups)
        EXPECT_EQ(SquadronRules::LookupEnrollment(String(text)), index) << text;
    EXPECT_EQ(SquadronRules::LookupEnrollment(String()), -1);
    EXPECT_EQ(SquadronRules::LowerEnrollmentText(0).ToUTF8(), Protocol::Fleets::kRestricted);

    // Who may do what.
    struct Case
    {
        bool inFleet;
        const char* squadRank; // null: no squadron
        bool create, manage, leave;
    };
    const Case cases[] = {
        {false, nullptr, false, false, false},
        {true, nullptr, true, false, false},
        {true, Protocol::Fleets::kMemberRank, false, false, true},
        {true, Protocol::Fleets::kLeaderRank, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.squadRank ? c.squadRank : "none");
        InFleet(false, c.squadRank);
        if (!c.inFleet)
            account->fleet->id = 0;
        EXPECT_EQ(SquadronRules::MayCreate(), c.create);
        EXPECT_EQ(SquadronRules::MayManage(), c.manage);
        EXPECT_EQ(SquadronRules::MayLeave(), c.leave);
        const Ref<FleetDetails> open = ScriptRuntime::New<FleetDetails>();
        open->enrollment = String(Protocol::Fleets::kOpen);
        open->memberCount = 2;
        open->maxMembers = 5;
        EXPECT_EQ(SquadronRules::MayJoin(*open), c.create);
        open->enrollment = String(Protocol::Fleets::kClosed);
        EXPECT_FALSE(SquadronRules::MayJoin(*open));
        open->enrollment = String(Protocol::Fleets::kRestricted);
        open->memberCount = 5;
        EXPECT_FALSE(SquadronRules::MayJoin(*open));
    }
}

TEST_F(FleetModulesTest, TheJoinButtonFollowsFullThenRestrictedThenClosedThenOpen)
{
    InFleet(false);
    BuildSquadModules();
    FleetJson open, restricted, closed, fullRestricted, fullOpen;
    open.id = 1, open.name = "blue leader", open.members = 2, open.max = 5;
    restricted.id = 2, restricted.enrollment = Protocol::Fleets::kRestricted, restricted.members = 4, restricted.max = 5;
    closed.id = 3, closed.enrollment = Protocol::Fleets::kClosed, closed.members = 1, closed.max = 5;
    fullRestricted.id = 4, fullRestricted.enrollment = Protocol::Fleets::kRestricted, fullRestricted.members = 5, fullRestricted.max = 5;
    fullOpen.id = 5, fullOpen.members = 6, fullOpen.max = 5;
    server.Route("GET", FleetPath::kSquadsPath, {{200, SquadsReply({open, restricted, closed, fullRestricted, fullOpen}), {}}});

    struct Row
    {
        const char* label;
        bool joinable;
        bool openColours;
    };
    const Row expected[] = {{SquadText::kJoinLabelKey, true, true},
                            {SquadText::kApplyLabelKey, true, false},
                            {SquadText::kClosedLabelKey, false, false},
                            {SquadText::kFullLabelKey, false, false},
                            {SquadText::kFullLabelKey, false, false}};
    for (const char* squadRank : {static_cast<const char*>(nullptr), Protocol::Fleets::kMemberRank})
    {
        SCOPED_TRACE(squadRank ? "in a squadron" : "in none");
        InFleet(false, squadRank);
        server.ClearCalls();
        squads->GetSquadrons();
        EXPECT_FALSE(Locked()) << "the list request takes no lock";
        AwaitCalls(FleetPath::kSquadsPath, 1);
        ASSERT_EQ(Children(squads->listParent), 5);
        const auto calls = CallsTo(FleetPath::kSquadsPath);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(Value(calls.back(), FleetPath::kGuild), std::to_string(kFleet));
        EXPECT_EQ(Value(calls.back(), FleetPath::kStart), "0");
        EXPECT_EQ(Value(calls.back(), FleetPath::kCount), "50");
        for (int32_t i = 0; i < 5; ++i)
        {
            SCOPED_TRACE(i);
            const Ref<FleetHubSquadronListPrefab> row = ChildAt<FleetHubSquadronListPrefab>(squads->listParent, i);
            EXPECT_EQ(Text(row->joinLabel), expected[i].label);
            EXPECT_EQ(row->joinButton->get_interactable(), expected[i].joinable && !squadRank);
            const ReravUveruv::Color normal = row->joinButton->get_colors().get_normalColor();
            const ReravUveruv::Color want = UIColor::Get(expected[i].openColours ? SquadText::kOpenNormalColor : SquadText::kSharedNormalColor);
            EXPECT_EQ(normal.r, want.r);
            EXPECT_EQ(normal.g, want.g);
            EXPECT_EQ(normal.b, want.b);
        }
        const Ref<FleetHubSquadronListPrefab> first = ChildAt<FleetHubSquadronListPrefab>(squads->listParent, 0);
        EXPECT_EQ(Text(first->nameText), "BLUE LEADER");
        EXPECT_EQ(Text(first->memberCountText), "2");
        EXPECT_EQ(Text(first->limitText), "/5");
        // A disabled button sends nothing.
        server.ClearCalls();
        Click(ChildAt<FleetHubSquadronListPrefab>(squads->listParent, 2)->joinButton->get_gameObject());
        EXPECT_FALSE(ShownPopup());
    }
}

TEST_F(FleetModulesTest, JoiningAsksFirstAndOnlyRefusals220And206HaveAPopup)
{
    InFleet(false);
    Enter();
    BuildSquadModules();
    FleetJson restricted;
    restricted.id = 61, restricted.name = "red five", restricted.enrollment = Protocol::Fleets::kRestricted, restricted.members = 3, restricted.max = 5;
    server.Route("GET", FleetPath::kSquadsPath, {{200, SquadsReply({restricted}), {}}});
    squads->GetSquadrons();
    ASSERT_TRUE(WaitUntil([&] { return Children(squads->listParent) == 1; }));
    const Ref<FleetHubSquadronListPrefab> row = ChildAt<FleetHubSquadronListPrefab>(squads->listParent, 0);
    EXPECT_EQ(row->squadName.ToUTF8(), "RED FIVE");

    struct Case
    {
        int status;
        std::string body;
        const char* shown; // null: no popup
    };
    const Case cases[] = {
        {200, GameServerDouble::PlainReply(""), nullptr},
        {400, ErrorBody(220), SquadText::kJoinRefusedFirstKey},
        {400, ErrorBody(206), SquadText::kJoinRefusedSecondKey},
        {400, ErrorBody(400), nullptr},
        {500, "<html>down</html>", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        Route(FleetPath::kJoinPath, c.status, c.body);
        server.ClearCalls();
        Click(row->joinButton->get_gameObject());
        EXPECT_EQ(PopupMessage(), SquadText::kJoinMessageKey);
        EXPECT_TRUE(CallsTo(FleetPath::kJoinPath).empty()) << "nothing before the confirmation";
        ConfirmPopup();
        AwaitCalls(FleetPath::kJoinPath, 1);
        const auto calls = CallsTo(FleetPath::kJoinPath);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(Value(calls[0], Protocol::Response::kIdMember), "61");
        EXPECT_EQ(Value(calls[0], FleetPath::kRoot), std::to_string(kFleet));
        EXPECT_FALSE(Locked());
        EXPECT_FALSE(ErrorShown());
        if (c.shown)
        {
            EXPECT_EQ(PopupMessage(), c.shown);
            EXPECT_TRUE(ShownPopup()->shown->useBigConfirm);
            ConfirmPopup();
        }
        else
            EXPECT_FALSE(ShownPopup());
    }
}

TEST_F(FleetModulesTest, TheCreationFormChecksTheNameAndCreatesInCapitalsWithoutALengthCheck)
{
    InFleet(false);
    Enter();
    BuildSquadModules();
    squads->Setup();
    EXPECT_TRUE(squads->newSquadButton->get_interactable());
    EXPECT_FALSE(squads->createButton->get_interactable());
    Click(squads->newSquadButton->get_gameObject());
    ASSERT_TRUE(Active(squads->squadCreatePopup));
    EXPECT_EQ(Text(squads->typeTitleText), SquadText::kCreateOpenTitleKey);
    Click(squads->typeRightButton->get_gameObject());
    Click(squads->typeRightButton->get_gameObject());
    EXPECT_EQ(squads->squadType, 0) << "right from 2 gives 0";
    EXPECT_EQ(Text(squads->typeTitleText), SquadText::kCreateRestrictedTitleKey);
    Click(squads->typeLeftButton->get_gameObject());
    EXPECT_EQ(squads->squadType, 2) << "left from 0 gives 2";

    // Taken, then free; an edit clears the answer.
    squads->nameInput->set_text(String("q"));
    server.Route("GET", FleetPath::kCheckNamePath, {{400, "{}", {}}});
    Click(squads->checkNameButton->get_gameObject());
    Settle();
    EXPECT_EQ(Text(squads->statusText), SquadText::kNameTakenKey);
    EXPECT_GT(squads->statusText->get_color().r, squads->statusText->get_color().g);
    EXPECT_FALSE(squads->createButton->get_interactable());
    EXPECT_FALSE(ErrorShown());
    server.Route("GET", FleetPath::kCheckNamePath, {{200, GameServerDouble::PlainReply(""), {}}});
    Click(squads->checkNameButton->get_gameObject());
    Settle();
    EXPECT_EQ(Text(squads->statusText), SquadText::kNameAvailableKey);
    EXPECT_GT(squads->statusText->get_color().g, squads->statusText->get_color().r);
    EXPECT_TRUE(squads->createButton->get_interactable());
    EXPECT_EQ(Value(CallsTo(FleetPath::kCheckNamePath).back(), FleetPath::kName), "q");
    squads->nameInput->set_text(String("qx"));
    EXPECT_EQ(Text(squads->statusText), "");
    EXPECT_FALSE(squads->createButton->get_interactable());
    squads->nameInput->set_text(String("q"));
    Click(squads->checkNameButton->get_gameObject());
    Settle();

    Click(squads->createButton->get_gameObject());
    AwaitCalls(FleetPath::kCreateSquadPath, 1);
    const auto calls = CallsTo(FleetPath::kCreateSquadPath);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Own(calls[0]), (Pairs{{FleetPath::kName, "Q"}, {FleetPath::kSquadDescription, ""}, {FleetPath::kType, "closed"},
                                    {FleetPath::kGuild, std::to_string(kFleet)}}));
    EXPECT_FALSE(Active(squads->squadCreatePopup));

    // Setting up twice does not stack listeners: one press, one form toggle and one check.
    squads->Setup();
    squads->Setup();
    server.ClearCalls();
    Click(squads->newSquadButton->get_gameObject());
    Click(squads->checkNameButton->get_gameObject());
    Settle();
    EXPECT_EQ(CallsTo(FleetPath::kCheckNamePath).size(), 1u);
}

TEST_F(FleetModulesTest, APlayerInASquadronCannotOpenTheCreationForm)
{
    InFleet(false, Protocol::Fleets::kMemberRank);
    BuildSquadModules();
    squads->Setup();
    EXPECT_FALSE(squads->newSquadButton->get_interactable());
    Click(squads->newSquadButton->get_gameObject());
    EXPECT_FALSE(Active(squads->squadCreatePopup));
}

TEST_F(FleetModulesTest, TheEnrollmentSaveFollowsTheChoiceAndTheServersState)
{
    InFleet(false, Protocol::Fleets::kLeaderRank);
    Enter();
    BuildSquadModules();
    manage->SetupManagement();
    manage->SetEnrollmentState(String("CLOSED"));
    EXPECT_EQ(manage->currentEnrollment, 2);
    manage->SetEnrollmentState(String("members only")); // none of the three: kept
    EXPECT_EQ(manage->currentEnrollment, 2);
    manage->SetEnrollmentState(String("Open"));
    EXPECT_EQ(manage->currentEnrollment, 1);

    Click(manage->manageButton->get_gameObject());
    ASSERT_TRUE(Active(manage->squadManagePopup));
    EXPECT_FALSE(manage->saveButton->get_interactable()) << "the current option";
    EXPECT_EQ(Text(manage->optionTitleText), SquadText::kManageOpenTitleKey);
    Click(manage->optionRightButton->get_gameObject());
    EXPECT_TRUE(manage->saveButton->get_interactable());
    Click(manage->optionLeftButton->get_gameObject());
    EXPECT_FALSE(manage->saveButton->get_interactable()) << "back to the current option";
    Click(manage->optionRightButton->get_gameObject());
    Click(manage->optionRightButton->get_gameObject());
    EXPECT_EQ(manage->selectedEnrollment, 0) << "right from 2 gives 0";
    Click(manage->optionLeftButton->get_gameObject());
    EXPECT_EQ(manage->selectedEnrollment, 2) << "left from 0 gives 2";
    EXPECT_EQ(manage->selectedEnrollmentText.ToUTF8(), Protocol::Fleets::kClosed);

    Click(manage->saveButton->get_gameObject());
    EXPECT_TRUE(Locked());
    AwaitCalls(FleetPath::kEnrollmentPath, 1);
    const auto calls = CallsTo(FleetPath::kEnrollmentPath);
    EXPECT_EQ(Own(calls[0]), (Pairs{{Protocol::Response::kIdMember, std::to_string(kSquad)}, {FleetPath::kEnrollment, "closed"}}));
    EXPECT_FALSE(manage->saveButton->get_interactable()) << "after the save";
    EXPECT_EQ(manage->currentEnrollment, 2);
    Click(manage->closeManageButton->get_gameObject());
    EXPECT_FALSE(Active(manage->squadManagePopup));
    // The closed overlay's buttons are unwired.
    server.ClearCalls();
    manage->saveButton->set_interactable(true);
    Click(manage->saveButton->get_gameObject());
    Settle();
    EXPECT_TRUE(CallsTo(FleetPath::kEnrollmentPath).empty());
}

TEST_F(FleetModulesTest, TheSquadronsMemberRowsFoldOneAtATimeAndDismissWithTheSquadronText)
{
    InFleet(false, Protocol::Fleets::kLeaderRank);
    account->environment->squadronsEnabled = true;
    Enter();
    BuildSquadModules();
    // Fleet ranks, whatever the squadron ranks: the player (an ordinary fleet member), an officer, a member.
    const std::vector<MemberJson> members = {{4242, 31, "me", Protocol::Fleets::kMemberRank},
                                             {77, 7, "ann", Protocol::Fleets::kOfficerRank},
                                             {88, 8, "bob", Protocol::Fleets::kMemberRank}};
    RouteMembers(kSquad, members);
    manage->GetMembers();
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(WaitUntil([&] { return Children(manage->memberParent) == 3 && !Locked(); }));
    EXPECT_EQ(Text(manage->memberCountText), "3");
    EXPECT_EQ(Text(manage->memberLimitText), "/5");
    const auto row = [&](int32_t i) { return ChildAt<FleetHubListMembersPrefab>(manage->memberParent, i); };
    EXPECT_TRUE(Active(row(0)->selfMarker));
    EXPECT_FALSE(Active(row(1)->selfMarker));
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FALSE(row(i)->IsFleet());
        EXPECT_TRUE(Active(row(i)->expandMarker));
        EXPECT_EQ(row(i)->promoteGroup->get_alpha(), 0.0f) << "invisible in a squadron row";
        EXPECT_TRUE(Active(row(i)->promoteButton->get_gameObject()));
        EXPECT_FALSE(Active(row(i)->demoteButton->get_gameObject()));
        EXPECT_TRUE(row(i)->dismissButton->get_interactable()) << "the squadron leader dismisses members and officers";
        EXPECT_EQ(row(i)->dismissGroup->get_alpha(), 1.0f);
    }

    // Folding: one row at a time.
    Click(row(1)->rowButton->get_gameObject());
    EXPECT_TRUE(Active(row(1)->actionGroup));
    Click(row(2)->rowButton->get_gameObject());
    EXPECT_TRUE(Active(row(2)->actionGroup));
    EXPECT_FALSE(Active(row(1)->actionGroup));
    EXPECT_TRUE(Active(row(1)->expandMarker));
    Click(row(2)->rowButton->get_gameObject());
    EXPECT_FALSE(Active(row(2)->actionGroup));

    // Dismissing asks the squadron question even for a member who leads none, then reloads.
    server.ClearCalls();
    Click(row(2)->rowButton->get_gameObject());
    Click(row(2)->dismissButton->get_gameObject());
    AwaitCalls(FleetPath::kSquadLeaderPath, 1);
    EXPECT_EQ(Value(CallsTo(FleetPath::kSquadLeaderPath)[0], FleetPath::kPlayer), "88");
    EXPECT_EQ(PopupMessage(), RowText::kSquadKickMessageKey);
    EXPECT_EQ(ShownPopup()->shown->title.ToUTF8(), std::string(RowText::kSquadKickTitleKey) + RowText::kSeparator + "bob");
    RouteMembers(kSquad, {members[0], members[1]});
    ConfirmPopup();
    AwaitCalls(FleetPath::kKickPath, 1);
    EXPECT_EQ(Own(CallsTo(FleetPath::kKickPath)[0]), (Pairs{{Protocol::Response::kIdMember, std::to_string(kSquad)},
                                                            {FleetPath::kPlayer, "88"},
                                                            {FleetPath::kRoot, std::to_string(kFleet)}}));
    ASSERT_TRUE(WaitUntil([&] { return Children(manage->memberParent) == 2; })) << "the list reloads";

    // With squadrons off the question comes at once.
    account->environment->squadronsEnabled = false;
    server.ClearCalls();
    Click(row(1)->rowButton->get_gameObject());
    Click(row(1)->dismissButton->get_gameObject());
    EXPECT_EQ(PopupMessage(), RowText::kSquadKickMessageKey);
    CancelPopup();
    Settle();
    EXPECT_TRUE(CallsTo(FleetPath::kSquadLeaderPath).empty());
    EXPECT_TRUE(CallsTo(FleetPath::kKickPath).empty());
}

TEST_F(FleetModulesTest, AnOrdinaryMemberLeavesAndTheLeaderDisbands)
{
    struct Case
    {
        const char* squadRank;
        const char* label;
        const char* message;
        const char* path;
        Pairs sent;
    };
    const Case cases[] = {
        {Protocol::Fleets::kMemberRank, SquadText::kLeaveLabelKey, SquadText::kLeaveMessageKey, FleetPath::kKickPath,
         Pairs{{Protocol::Response::kIdMember, std::to_string(kSquad)}, {FleetPath::kPlayer, "4242"}, {FleetPath::kRoot, std::to_string(kFleet)}}},
        {Protocol::Fleets::kLeaderRank, SquadText::kDisbandLabelKey, SquadText::kDisbandMessageKey, FleetPath::kDisbandPath,
         Pairs{{Protocol::Response::kIdMember, std::to_string(kSquad)}, {FleetPath::kRoot, std::to_string(kFleet)}}},
    };
    InFleet(false);
    Enter();
    BuildSquadModules();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        InFleet(false, c.squadRank);
        const bool leader = std::string(c.squadRank) == Protocol::Fleets::kLeaderRank;
        manage->SetupManagement();
        manage->SetupManagement(); // wired once
        EXPECT_EQ(Text(manage->leaveOrDisbandLabel), c.label);
        EXPECT_EQ(Active(manage->leaderOnly), leader);
        EXPECT_EQ(Active(manage->inviteButton->get_gameObject()), leader);
        EXPECT_EQ(Active(manage->submitMessageButton->get_gameObject()), leader);
        // Cancelled: nothing sent.
        server.ClearCalls();
        Click(manage->leaveOrDisbandButton->get_gameObject());
        EXPECT_EQ(PopupMessage(), c.message);
        CancelPopup();
        Settle();
        EXPECT_TRUE(CallsTo(c.path).empty());
        manage->squadManagePopup->SetActive(true);
        Click(manage->leaveOrDisbandButton->get_gameObject());
        ConfirmPopup();
        EXPECT_FALSE(Active(manage->squadManagePopup)) << "the step closes the management overlay";
        AwaitCalls(c.path, 1);
        const auto calls = CallsTo(c.path);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(Own(calls[0]), c.sent);
        EXPECT_FALSE(Locked());
    }
    // Without a squadron the step sends nothing.
    InFleet(false);
    server.ClearCalls();
    manage->OnConfirmLeaveSquad();
    manage->OnConfirmDisbandSquad();
    Settle();
    EXPECT_TRUE(CallsTo(FleetPath::kKickPath).empty());
    EXPECT_TRUE(CallsTo(FleetPath::kDisbandPath).empty());
}

TEST_F(FleetModulesTest, InvitingListsEveryFleetMemberAndEachRefusalHasItsText)
{
    InFleet(false, Protocol::Fleets::kLeaderRank);
    Enter();
    BuildSquadModules();
    std::vector<MemberJson> fleet;
    for (int i = 0; i < 5; ++i)
        fleet.push_back({int64_t(500 + i), 50 + i, "crew" + std::to_string(i), Protocol::Fleets::kMemberRank});
    fleet[0].dbid = 4242; // the player is listed too: the server decides
    RouteMembers(kFleet, fleet);
    manage->SetupManagement();
    manage->squadManagePopup->SetActive(true);
    Click(manage->inviteButton->get_gameObject());
    EXPECT_FALSE(Active(manage->squadManagePopup));
    ASSERT_TRUE(Active(manage->squadInviteMemberPopup));
    ASSERT_TRUE(WaitUntil([&] { return Children(manage->inviteParent) == 5 && !Locked(); }));
    EXPECT_EQ(Text(ChildAt<FleetHubSquadronListInvitePrefab>(manage->inviteParent, 0)->nameText), "crew0");

    struct Case
    {
        int status;
        std::string body;
        const char* shown;
    };
    const Case cases[] = {
        {200, GameServerDouble::PlainReply(""), SquadText::kInviteSentKey},
        {400, ErrorBody(205), SquadText::kInviteRefused205Key},
        {400, ErrorBody(210), SquadText::kInviteRefused210Key},
        {400, ErrorBody(220), SquadText::kInviteRefusedKey},
        {500, "<html>down</html>", SquadText::kInviteRefusedKey},
    };
    for (int32_t i = 0; i < 5; ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.shown);
        Route(FleetPath::kInvitePath, c.status, c.body);
        server.ClearCalls();
        const Ref<FleetHubSquadronListInvitePrefab> row = ChildAt<FleetHubSquadronListInvitePrefab>(manage->inviteParent, i);
        Click(row->inviteButton->get_gameObject());
        EXPECT_FALSE(row->inviteButton->get_interactable());
        AwaitCalls(FleetPath::kInvitePath, 1);
        EXPECT_EQ(Own(CallsTo(FleetPath::kInvitePath)[0]),
                  (Pairs{{Protocol::Response::kIdMember, std::to_string(kSquad)}, {FleetPath::kPlayer, std::to_string(fleet[size_t(i)].dbid)}}));
        EXPECT_FALSE(Locked());
        EXPECT_EQ(PopupMessage(), c.shown);
        EXPECT_TRUE(ShownPopup()->shown->useBigConfirm);
        EXPECT_FALSE(ErrorShown());
        ConfirmPopup();
        // The row's button lost its listener: a second press sends nothing.
        row->inviteButton->set_interactable(true);
        server.ClearCalls();
        Click(row->inviteButton->get_gameObject());
        Settle();
        EXPECT_TRUE(CallsTo(FleetPath::kInvitePath).empty());
    }
    Click(manage->closeInviteButton->get_gameObject());
    EXPECT_FALSE(Active(manage->squadInviteMemberPopup));
}

TEST_F(FleetModulesTest, EveryFailedSquadronRequestReleasesTheLock)
{
    InFleet(false, Protocol::Fleets::kLeaderRank);
    Enter();
    BuildSquadModules();
    manage->SetupManagement();
    struct Case
    {
        const char* name;
        std::function<void()> route;
        std::function<void()> act;
        bool errorShown;
    };
    const std::string squadMembers = std::string(FleetPath::kMembersWithRankPrefix) + std::to_string(kSquad);
    const std::string fleetMembers = std::string(FleetPath::kMembersWithRankPrefix) + std::to_string(kFleet);
    const Case cases[] = {
        {"members", [&] { RouteMembers(kSquad, {}, 500); }, [&] { manage->GetMembers(); }, true},
        {"invite list", [&] { RouteMembers(kFleet, {}, 500); }, [&] { manage->GetFleetMembersForInvite(); }, true},
        {"enrollment", [&] { Route(FleetPath::kEnrollmentPath, 500, "{}"); }, [&] { manage->SetSquadEnrollment(); }, true},
        {"leave", [&] { Route(FleetPath::kKickPath, 500, "{}"); }, [&] { manage->OnConfirmLeaveSquad(); }, true},
        {"disband", [&] { Route(FleetPath::kDisbandPath, 500, "{}"); }, [&] { manage->OnConfirmDisbandSquad(); }, true},
        {"name check", [&] { server.Route("GET", FleetPath::kCheckNamePath, {{500, "{}", {}}}); }, [&] { squads->CheckSquadName(); }, false},
        {"creation", [&] { Route(FleetPath::kCreateSquadPath, 500, "{}"); }, [&] { squads->CreateSquad(); }, true},
        {"squadron list", [&] { server.Route("GET", FleetPath::kSquadsPath, {{500, "{}", {}}}); }, [&] { squads->GetSquadrons(); }, true},
        {"invite", [&] { Route(FleetPath::kInvitePath, 500, "{}"); }, [&] { SquadronRules::Invite(99); }, false},
        {"join", [&] { Route(FleetPath::kJoinPath, 500, "{}"); },
         [&] {
             SquadronRules::ConfirmJoin(5, String("X"), ScriptRuntime::Delegate<void()>());
             ConfirmPopup();
         },
         false},
        {"member dismissal", [&] { server.Route("GET", FleetPath::kSquadLeaderPath, {{500, "{}", {}}}); },
         [&] {
             account->environment->squadronsEnabled = true;
             const Ref<FleetHubListMembersPrefab> row = ReravUveruv::Object::Instantiate<FleetHubListMembersPrefab>(manage->memberTemplate);
             row->Set(ScriptRuntime::New<FleetMember>(), true, nullptr, manage);
             row->RemoveMember();
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.route();
        server.ClearCalls();
        c.act();
        ASSERT_TRUE(WaitUntil([&] { return !server.Calls().empty(); }));
        ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
        Settle();
        EXPECT_FALSE(Locked());
        EXPECT_EQ(ErrorShown(), c.errorShown);
        if (const Ref<ErrorPanel> shown = UIMgr::get_Instance()->FindPanel<ErrorPanel>(); shown && shown->get_Entered())
        {
            shown->Close();
            RunFrames(2);
        }
        if (ShownPopup())
            ConfirmPopup();
    }
}
} // namespace
} // namespace GameTests
