// The hub's member activity page: the roster request and what it copies into the account, the
// flat rows of the four orderings for one pinned roster, scores of far activity times, and rank
// updates in place.
#include "tests/game/features/fleets/FleetModulesRig.h"

#include "game/core/config/WebSprite.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/features/fleets/FleetMemberActivityModule.h"
#include "game/util/UIColor.h"
#include "game/features/fleets/SquadronPopups.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Dropdown.h"

namespace GameTests
{
namespace
{
namespace Fleets = Protocol::Fleets;
namespace Activity = Protocol::MemberActivity;
namespace Cells = Protocol::MemberActivityCells;
namespace Rows = Protocol::FleetMemberRows;
namespace Squads = Protocol::FleetSquads;

struct Roster
{
    const char* name;
    int64_t squad;
    bool leads;
    float lastActive; // seconds
    int32_t rank, daily;
};

class MemberActivityTest : public FleetModulesTest
{
protected:
    void SetUp() override
    {
        FleetModulesTest::SetUp();
        SetLanguageText(Activity::kNoSquadronKey, "loners");
        const Ref<ReravUveruv::GameObject> root = Element("memberActivity", hub->fleetHubActivityContainer);
        module = root->AddComponent<FleetMemberActivityModule>();
        module->memberCountText = Label("count", root);
        module->fleetInviteButton = Button("fleetInvite", root);
        module->orderingDropdown = Element("ordering", root)->AddComponent<UIL::Dropdown>();
        const Ref<ScriptRuntime::List<String>> options = ScriptRuntime::New<ScriptRuntime::List<String>>();
        for (const char* text : Activity::kOrderingTexts)
            options->Add(String(text));
        module->orderingDropdown->AddOptions(options);
        RunFrames(2);
        InFleet(false);
    }
    void TearDown() override
    {
        module = nullptr;
        FleetModulesTest::TearDown();
    }

    static Ref<FleetDetails> Squad(int64_t id, const char* name, const char* enrollment, int32_t rank)
    {
        const Ref<FleetDetails> squad = ScriptRuntime::New<FleetDetails>();
        squad->id = id;
        squad->name = String(name);
        squad->enrollment = String(enrollment);
        squad->leaderboardRank = rank;
        return squad;
    }
    // Twelve members in three squadrons and none (the player is "n1"), listed with leaders late.
    void PinnedRoster()
    {
        const Roster members[] = {
            {"a2", 11, false, 100, 2, 5}, {"a1", 11, true, 500, 7, 1}, {"b2", 12, false, 50, 8, 9}, {"b3", 12, false, 300, 4, 4},
            {"b1", 12, true, 900, 1, 2},  {"c2", 13, false, 20, 5, 2}, {"c3", 13, false, 30, 9, 3}, {"c4", 13, false, 40, 1, 4},
            {"c5", 13, false, 60, 2, 5},  {"c1", 13, true, 10, 3, 1},  {"n2", 0, false, 5, 10, 0},  {"n1", 0, false, 200, 6, 6},
        };
        module->lastReply = ScriptRuntime::New<GetFleetAllMembersAllSquadsResponse>();
        module->lastReply->members = ScriptRuntime::New<ScriptRuntime::List<Ref<FleetMember>>>();
        module->lastReply->squads = ScriptRuntime::New<ScriptRuntime::List<Ref<FleetDetails>>>();
        module->lastReply->squads->Add(Squad(11, "alpha", Fleets::kOpen, 3));
        module->lastReply->squads->Add(Squad(12, "bravo", Fleets::kRestricted, 1));
        module->lastReply->squads->Add(Squad(13, "charlie", Fleets::kOpen, 2));
        int64_t dbid = 100;
        for (const Roster& r : members)
        {
            const Ref<FleetMember> member = ScriptRuntime::New<FleetMember>();
            member->dbid = std::string(r.name) == "n1" ? account->playerId : ++dbid;
            member->displayName = String(r.name);
            member->rank = String(Fleets::kMemberRank);
            member->squadId = r.squad;
            member->squadRank = String(r.leads ? Fleets::kLeaderRank : Fleets::kMemberRank);
            member->lastActive = Timestamp::FromOffset(r.lastActive + 0.5f);
            member->leaderboardRank = r.rank;
            member->dailyActivity = r.daily;
            module->lastReply->members->Add(member);
        }
    }
    // "H name score", "M name", "J name" or "C" per row.
    std::vector<std::string> Rows(int32_t ordering)
    {
        module->orderingDropdown->set_value(ordering);
        module->_drawList();
        std::vector<std::string> out;
        for (int32_t i = 0; i < module->rows->Count(); ++i)
        {
            const Ref<MeberActivityObject> row = (*module->rows)[i];
            switch (row->kind)
            {
            case MeberActivityObject::kSquadron:
                out.push_back("H " + row->squadron->info->name.ToUTF8() + " " + std::to_string(row->score));
                break;
            case MeberActivityObject::kMember:
                out.push_back("M " + row->member->displayName.ToUTF8());
                break;
            case MeberActivityObject::kJoin:
                out.push_back("J " + row->squadron->info->name.ToUTF8());
                break;
            default:
                out.push_back("C");
            }
        }
        return out;
    }

    Ref<FleetMemberActivityModule> module;
};

TEST_F(MemberActivityTest, EachOrderingPinsItsRowsForTwelveMembersInThreeSquadrons)
{
    PinnedRoster();
    using Lines = std::vector<std::string>;
    EXPECT_EQ(Rows(0), (Lines{"H loners 0", "M n1", "M n2", "H alpha 0", "M a1", "M a2", "J alpha", "H bravo 0", "M b1", "M b3", "M b2",
                              "J bravo", "H charlie 0", "M c1", "M c5", "M c4", "M c3", "M c2", "C"}))
        << "the player's own group first; no join row for a full squadron nor for the no-squadron group";
    EXPECT_EQ(Rows(1), (Lines{"H alpha 3", "M a1", "M a2", "J alpha", "H bravo 1", "M b1", "M b2", "M b3", "J bravo", "H charlie 2", "M c1",
                              "M c3", "M c2", "M c5", "M c4", "H loners 0", "M n2", "M n1", "C"}));
    EXPECT_EQ(Rows(2), (Lines{"H alpha 6", "M a1", "M a2", "J alpha", "H bravo 15", "M b1", "M b2", "M b3", "J bravo", "H charlie 15",
                              "M c1", "M c5", "M c4", "M c3", "M c2", "H loners 6", "M n1", "M n2", "C"}));
    EXPECT_EQ(Rows(3), (Lines{"M n2", "M c1", "M c2", "M c3", "M c4", "M b2", "M c5", "M a2", "M n1", "M b3", "M a1", "M b1"}))
        << "flat and ascending: the most recently active first";
    EXPECT_EQ(module->get_Count(), 12);
    EXPECT_EQ(Text(module->memberCountText), "12");
}

TEST_F(MemberActivityTest, ScoresCapFarActivityAndRowFlagsFollowTheOrdering)
{
    const Ref<FleetMember> member = ScriptRuntime::New<FleetMember>();
    member->lastActive = Timestamp::FromOffset(3.0e9f);
    EXPECT_EQ(FleetMemberActivityModule::GetMemberScore(*member, 0), 2147483647);
    EXPECT_EQ(FleetMemberActivityModule::GetMemberScore(*member, 3), 2147483647);
    member->lastActive = Timestamp::FromOffset(-3.0e9f);
    EXPECT_GT(FleetMemberActivityModule::GetMemberScore(*member, 0), INT32_MIN - 1LL);
    member->dailyActivity = 7;
    member->leaderboardRank = 4;
    EXPECT_EQ(FleetMemberActivityModule::GetMemberScore(*member, 1), 4);
    EXPECT_EQ(FleetMemberActivityModule::GetMemberScore(*member, 2), 7);
    EXPECT_EQ(FleetMemberActivityModule::GetMemberScore(*member, 4), 0);

    PinnedRoster();
    account->squadron->id = 11;
    account->squadron->rank = String(Fleets::kLeaderRank);
    for (const int32_t ordering : {0, 3})
    {
        SCOPED_TRACE(ordering);
        const std::vector<std::string> rows = Rows(ordering);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "C"), 0) << "a player in a squadron gets no create row";
        for (int32_t i = 0; i < module->rows->Count(); ++i)
            if (const Ref<MeberActivityObject> row = (*module->rows)[i]; row->kind == MeberActivityObject::kMember)
            {
                EXPECT_EQ(row->canInvite, ordering != 3);
                EXPECT_TRUE(row->showActivityText);
                EXPECT_EQ(row->isSelf, row->member->dbid == account->playerId);
            }
    }
}

TEST_F(MemberActivityTest, TheRosterCopiesThePlayersRanksAndAFailureClearsTheList)
{
    const std::string self = "{\"dbid\":4242,\"" + std::string(Fleets::kRank) + "\":\"officer\",\"" + Fleets::kSquadRank + "\":\"leader\",\"" +
                             Fleets::kSquadId + "\":11}";
    const std::string squads = "[{\"" + std::string(Protocol::Response::kIdMember) + "\":11,\"" + Fleets::kEnrollment + "\":\"invite\"}]";
    Route(FleetPath::kCompleteMembersPath, 200,
          GameServerDouble::PlainReply(std::string("\"") + Fleets::kMembers + "\":[" + self + "],\"" + Fleets::kSquads + "\":" + squads));
    module->GetMembers();
    ASSERT_TRUE(WaitUntil([&] { return bool(module->lastReply); }));
    EXPECT_EQ(account->fleet->rank.ToUTF8(), "officer");
    EXPECT_EQ(account->squadron->rank.ToUTF8(), "leader");
    EXPECT_EQ(account->squadron->id, 11);
    EXPECT_EQ(account->squadron->enrollment.ToUTF8(), "invite");
    EXPECT_TRUE(account->IsSquadLeader());
    EXPECT_EQ(module->get_Count(), 2) << "one header and the player's row";

    module->UpdateMemberRank(999, String(Fleets::kLeaderRank));
    EXPECT_EQ(module->GetDataForMember(4242)->rank.ToUTF8(), "officer") << "an unknown id changes nothing";
    module->UpdateMemberRank(4242, String(Fleets::kMemberRank));
    EXPECT_EQ(module->GetDataForMember(4242)->rank.ToUTF8(), Fleets::kMemberRank);

    Route(FleetPath::kCompleteMembersPath, 500, "{}");
    module->lastReply = nullptr;
    module->GetMembers();
    EXPECT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    EXPECT_EQ(module->get_Count(), 2) << "rows are rebuilt only from a reply";
}
TEST_F(MemberActivityTest, LeavingFromTheSettingsPopupRefreshesTheMemberActivityList)
{
    hub->memberActivityModule = module->get_gameObject();
    const Ref<ReravUveruv::GameObject> root = Element("squadSettings", hub->fleetHubActivityContainer);
    const Ref<SquadronSettingsPopup> settings = root->AddComponent<SquadronSettingsPopup>();
    settings->leaveOrDisbandButton = Button("leave", root);
    settings->leaveOrDisbandLabel = Label("leaveLabel", root);
    hub->squadronSettingsPopup = settings;
    RunFrames(2);
    Route(FleetPath::kKickPath, 200, GameServerDouble::PlainReply(""));
    Route(FleetPath::kCompleteMembersPath, 200, GameServerDouble::PlainReply(std::string("\"") + Fleets::kMembers + "\":[]"));
    InFleet(false, Fleets::kMemberRank);
    settings->Show();
    EXPECT_TRUE(root->get_activeSelf());
    EXPECT_EQ(Text(settings->leaveOrDisbandLabel), Protocol::FleetSquads::kLeaveLabelKey);
    server.ClearCalls();
    settings->Leave();
    EXPECT_EQ(PopupMessage(), Protocol::FleetSquads::kLeaveMessageKey);
    ConfirmPopup();
    Settle();
    EXPECT_EQ(CallsTo(FleetPath::kKickPath).size(), 1u);
    EXPECT_EQ(CallsTo(FleetPath::kCompleteMembersPath).size(), 1u) << "the hub's member activity list is read again";
    EXPECT_TRUE(CallsTo(std::string(FleetPath::kMembersWithRankPrefix) + std::to_string(kSquad)).empty()) << "not the squadron page";
    EXPECT_FALSE(root->get_activeSelf());
}

class MemberActivityCellTest : public MemberActivityTest
{
protected:
    void SetUp() override
    {
        MemberActivityTest::SetUp();
        const Ref<ReravUveruv::GameObject> root = Element("cell", hub->fleetHubActivityContainer);
        cell = root->AddComponent<MemberActivityPrefab>();
        cell->memberGrp = Element("member", root);
        cell->squadronGrp = Element("squad", root);
        cell->joinGrp = Element("join", root);
        cell->createGrp = Element("create", root);
        cell->memberNameText = Label("name", cell->memberGrp);
        cell->activityText = Label("activity", cell->memberGrp);
        cell->rankLabel = Label("rank", cell->memberGrp);
        cell->inviteButton = Button("invite", cell->memberGrp);
        cell->avatar = Element("avatar", cell->memberGrp)->AddComponent<CrewAvatarDisplay>();
        cell->avatar->inspectButton = Button("inspect", cell->avatar->get_gameObject());
        RunFrames(2);
    }
    void TearDown() override
    {
        cell = nullptr;
        MemberActivityTest::TearDown();
    }
    Ref<MeberActivityObject> MemberRow(int64_t dbid, int32_t inspectId = 7, int64_t squadId = 0)
    {
        const Ref<MeberActivityObject> row = ScriptRuntime::New<MeberActivityObject>();
        row->member = ScriptRuntime::New<FleetMember>();
        row->member->dbid = dbid;
        row->member->inspectId = inspectId;
        row->member->squadId = squadId;
        row->member->displayName = String("Ana");
        row->member->rank = String(Fleets::kMemberRank);
        row->canInvite = true;
        return row;
    }

    Ref<MemberActivityPrefab> cell;
};

TEST_F(MemberActivityCellTest, AnInviteHidesTheButtonAndIsOfferedOncePerRunWhateverTheAnswer)
{
    InFleet(false, Fleets::kLeaderRank);
    for (const int status : {200, 500})
    {
        SCOPED_TRACE(status);
        const int64_t dbid = status == 200 ? 9001 : 9002;
        Route(FleetPath::kInvitePath, status, status == 200 ? GameServerDouble::PlainReply("") : ErrorBody(205));
        cell->SetData(MemberRow(dbid));
        EXPECT_TRUE(Active(cell->inviteButton->get_gameObject()));
        server.ClearCalls();
        Click(cell->inviteButton->get_gameObject());
        EXPECT_FALSE(Active(cell->inviteButton->get_gameObject()));
        Settle();
        ASSERT_EQ(CallsTo(FleetPath::kInvitePath).size(), 1u);
        EXPECT_TRUE(MemberActivityPrefab::WasInvited(dbid));
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
        if (ShownPopup())
            ShownPopup()->Close();
        RunFrames(2);
        cell->SetData(MemberRow(dbid));
        EXPECT_FALSE(Active(cell->inviteButton->get_gameObject())) << "not offered again";
    }
    cell->SetData(MemberRow(9003, 7, kSquad));
    EXPECT_FALSE(Active(cell->inviteButton->get_gameObject())) << "a member in a squadron is not invited";
}

TEST_F(MemberActivityCellTest, InspectorFlagsFollowThePlayersRanksAndMinusOneInspectsNobody)
{
    struct Case
    {
        const char* viewer;
        bool viewerLeadsSquad;
        const char* member;
        int64_t memberSquad;
        bool self;
        MemberActivityPrefab::InspectorFlags want;
    };
    const Case cases[] = {
        {Fleets::kLeaderRank, true, Fleets::kMemberRank, kSquad, false, {true, true, true, false, true, false}},
        {Fleets::kLeaderRank, false, Fleets::kOfficerRank, 0, false, {false, true, false, true, true, false}},
        {Fleets::kOfficerRank, false, Fleets::kOfficerRank, 0, false, {false, false, false, false, false, false}},
        {Fleets::kOfficerRank, false, Fleets::kMemberRank, 0, false, {false, true, false, false, false, false}},
        {Fleets::kMemberRank, true, Fleets::kMemberRank, kSquad, false, {true, false, false, false, false, false}},
        {Fleets::kOfficerRank, false, Fleets::kLeaderRank, 0, false, {false, false, false, false, false, false}},
        {Fleets::kLeaderRank, true, Fleets::kLeaderRank, kSquad, true, {false, false, false, false, true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.viewer) + " on " + c.member);
        account->fleet->rank = String(c.viewer);
        account->squadron->id = c.viewerLeadsSquad ? kSquad : 0;
        account->squadron->rank = String(c.viewerLeadsSquad ? Fleets::kLeaderRank : "");
        const Ref<MeberActivityObject> row = MemberRow(c.self ? account->playerId : 77, 7, c.memberSquad);
        row->member->rank = String(c.member);
        const MemberActivityPrefab::InspectorFlags got = MemberActivityPrefab::FlagsFor(*row->member);
        EXPECT_EQ(got.mayRemoveFromSquad, c.want.mayRemoveFromSquad);
        EXPECT_EQ(got.mayRemoveFromFleet, c.want.mayRemoveFromFleet);
        EXPECT_EQ(got.mayPromote, c.want.mayPromote);
        EXPECT_EQ(got.mayDemote, c.want.mayDemote);
        EXPECT_EQ(got.viewerLeadsFleet, c.want.viewerLeadsFleet);
        EXPECT_EQ(got.memberLeadsSquad, c.want.memberLeadsSquad);
    }

    server.ClearCalls();
    cell->SetData(MemberRow(77, -1));
    Click(cell->avatar->inspectButton->get_gameObject());
    Settle();
    EXPECT_TRUE(server.Calls().empty());
}
TEST_F(MemberActivityTest, TheFleetLeaderWithACrewAvatarFillsTheHubsLeaderAvatar)
{
    const Ref<ReravUveruv::GameObject> members = Element("members", hub->fleetHubActivityContainer);
    hub->memberModule = members->AddComponent<FleetMemberModule>();
    hub->memberModule->leaderAvatar = Element("leaderAvatar", members)->AddComponent<CrewAvatarDisplay>();
    module->hub = ScriptRuntime::WeakRef<FleetHubPanel>(hub.Get());
    RunFrames(2);
    PinnedRoster();
    const Ref<FleetMember> plain = (*module->lastReply->members)[0];
    plain->rank = String(Fleets::kLeaderRank); // a leader without an avatar changes nothing
    const Ref<FleetMember> leader = (*module->lastReply->members)[2];
    leader->rank = String(Fleets::kLeaderRank);
    leader->crewAvatar = ScriptRuntime::New<CrewAvatar>();
    Rows(1);
    EXPECT_EQ(hub->memberModule->leaderAvatar->get_crewAvatar().Get(), leader->crewAvatar.Get());
}

TEST_F(MemberActivityTest, DuplicateIdsLeaderlessSquadronsAndFarTimesGiveFiniteRows)
{
    PinnedRoster();
    for (int32_t i = 0; i < module->lastReply->members->Count(); ++i)
    {
        const Ref<FleetMember> member = (*module->lastReply->members)[i];
        member->dbid = 5; // every member under one id
        member->squadRank = String(Fleets::kMemberRank);
        member->lastActive = Timestamp::FromOffset(i % 2 ? 1.0e12f : -1.0e12f);
    }
    for (int32_t ordering = 0; ordering < FleetMemberActivityModule::kOrderings; ++ordering)
    {
        SCOPED_TRACE(ordering);
        const std::vector<std::string> rows = Rows(ordering);
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind("M ", 0) == 0; }), 12);
    }
    EXPECT_EQ(module->GetDataForMember(5).Get(), (*module->lastReply->members)[0].Get()) << "the first of a repeated id";
}

TEST_F(MemberActivityTest, TheHubsStatusCheckReadsTheRosterOnce)
{
    hub->memberActivityModule = module->get_gameObject();
    Route(FleetPath::kCompleteMembersPath, 200, GameServerDouble::PlainReply(std::string("\"") + Fleets::kMembers + "\":[]"));
    server.ClearCalls();
    hub->CheckFleetStatus();
    EXPECT_TRUE(WaitUntil([&] { return bool(module->lastReply); })) << "the reply is applied";
    Settle();
    EXPECT_EQ(CallsTo(FleetPath::kCompleteMembersPath).size(), 1u);
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
}

TEST_F(MemberActivityCellTest, CellsShowRanksColoursJoinHeaderAndCreateRowsAsTheirRowSays)
{
    SetLanguageText(Fleets::kOfficerLabelKey, "Officer");
    SetLanguageText(Fleets::kLeaderLabelKey, "Leader");
    SetLanguageText(Cells::kSquadLeaderLabelKey, "SL");
    SetLanguageText(Squads::kJoinLabelKey, "Join");
    SetLanguageText(Squads::kApplyLabelKey, "Apply");
    cell->rankIcon = Element("rankIcon", cell->memberGrp)->AddComponent<WebSprite>();
    cell->squadronNameText = Label("squadName", cell->squadronGrp);
    cell->squadronScoreText = Label("squadScore", cell->squadronGrp);
    cell->settingsButton = Button("settings", cell->squadronGrp);
    cell->joinButton = Button("joinButton", cell->joinGrp);
    Label("joinLabel", cell->joinButton->get_gameObject());
    cell->notJoinable = Element("notJoinable", cell->joinGrp);
    cell->createButton = Button("createButton", cell->createGrp);
    const auto shown = [&] {
        using Group = std::pair<const char*, Ref<ReravUveruv::GameObject>>;
        std::string out;
        for (const Group& group : {Group{"S", cell->squadronGrp}, Group{"M", cell->memberGrp}, Group{"J", cell->joinGrp}, Group{"C", cell->createGrp}})
            if (group.second->get_activeSelf())
                out += group.first;
        return out;
    };

    struct RankCase
    {
        const char* rank;
        bool leadsSquad;
        const char* label;
        const char* icon;
    };
    const RankCase ranks[] = {
        {Fleets::kMemberRank, false, "", Rows::kMemberIconAsset},
        {Fleets::kOfficerRank, false, "Officer", Rows::kOfficerIconAsset},
        {Fleets::kLeaderRank, false, "Leader", Rows::kLeaderIconAsset},
        {Fleets::kMemberRank, true, "SL", Rows::kMemberIconAsset},
        {Fleets::kOfficerRank, true, "Officer SL", Rows::kOfficerIconAsset},
        {"admiral", false, "Officer SL", Rows::kOfficerIconAsset}, // unknown: icon and label stay
    };
    for (const RankCase& c : ranks)
    {
        SCOPED_TRACE(std::string(c.rank) + (c.leadsSquad ? " leading a squadron" : ""));
        const Ref<MeberActivityObject> row = MemberRow(77);
        row->member->rank = String(c.rank);
        row->member->squadRank = String(c.leadsSquad ? Fleets::kLeaderRank : Fleets::kMemberRank);
        row->member->squadId = c.leadsSquad ? kSquad : 0;
        cell->SetData(row);
        EXPECT_EQ(shown(), "M");
        EXPECT_EQ(Text(cell->rankLabel), c.label);
        ASSERT_TRUE(cell->rankIcon->get_ImageRef());
        EXPECT_EQ(cell->rankIcon->get_ImageRef()->path.ToUTF8(), std::string(Rows::kRankIconBundle) + "/" + c.icon);
    }

    // Name colours, and the score number in its own colour when the ordering shows no activity text.
    for (const bool self : {true, false})
    {
        const Ref<MeberActivityObject> row = MemberRow(self ? account->playerId : 77);
        row->isSelf = self;
        row->score = 42;
        cell->SetData(row);
        EXPECT_EQ(cell->memberNameText->get_color(), UIColor::Get(self ? Cells::kOwnNameColor : Cells::kOtherNameColor));
        EXPECT_EQ(Text(cell->activityText), "42");
        EXPECT_EQ(cell->activityText->get_color(), UIColor::Get(Cells::kScoreColor));
    }

    struct HeaderCase
    {
        int64_t id;
        bool own;
        int32_t score;
        bool scoreShown, settingsShown;
    };
    const HeaderCase headers[] = {{11, true, 15, true, true}, {11, false, 0, false, false}, {0, true, 3, true, false}};
    for (const HeaderCase& c : headers)
    {
        SCOPED_TRACE(std::to_string(c.id) + (c.own ? " own" : " other"));
        const Ref<MeberActivityObject> row = ScriptRuntime::New<MeberActivityObject>();
        row->kind = MeberActivityObject::kSquadron;
        row->score = c.score;
        row->squadron = ScriptRuntime::New<SquadActivityObject>();
        row->squadron->info = Squad(c.id, "ALPHA", Fleets::kOpen, 2);
        row->squadron->isOwn = c.own;
        cell->SetData(row);
        EXPECT_EQ(shown(), "S");
        EXPECT_EQ(Text(cell->squadronNameText), "ALPHA");
        EXPECT_EQ(Active(cell->squadronScoreText->get_gameObject()), c.scoreShown);
        if (c.scoreShown)
            EXPECT_EQ(Text(cell->squadronScoreText), std::to_string(c.score));
        EXPECT_EQ(Active(cell->settingsButton->get_gameObject()), c.settingsShown);
        EXPECT_EQ(cell->squadronNameText->get_color(), UIColor::Get(c.own ? Cells::kOwnNameColor : Cells::kOtherNameColor));
    }

    struct JoinCase
    {
        const char* enrollment;
        bool joinable;
        const char* label;
    };
    const JoinCase joins[] = {{Fleets::kOpen, true, "Join"}, {Fleets::kRestricted, true, "Apply"}, {Fleets::kClosed, false, ""}};
    for (const JoinCase& c : joins)
    {
        SCOPED_TRACE(c.enrollment);
        const Ref<MeberActivityObject> row = ScriptRuntime::New<MeberActivityObject>();
        row->kind = MeberActivityObject::kJoin;
        row->squadron = ScriptRuntime::New<SquadActivityObject>();
        row->squadron->info = Squad(11, "ALPHA", c.enrollment, 2);
        cell->SetData(row);
        EXPECT_EQ(shown(), "J");
        EXPECT_EQ(Active(cell->joinButton->get_gameObject()), c.joinable);
        EXPECT_EQ(Active(cell->notJoinable), !c.joinable);
        if (c.joinable)
            EXPECT_EQ(Text(cell->joinButton->GetComponentInChildren<Text::LumitextUI>()), c.label);
    }

    const Ref<MeberActivityObject> create = ScriptRuntime::New<MeberActivityObject>();
    create->kind = MeberActivityObject::kCreate;
    cell->SetData(create);
    EXPECT_EQ(shown(), "C");
    create->kind = 7;
    cell->SetData(create);
    EXPECT_EQ(shown(), "") << "another kind shows nothing";
}
} // namespace
} // namespace GameTests
