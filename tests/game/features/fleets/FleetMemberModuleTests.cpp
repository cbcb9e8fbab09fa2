// The hub's members module and its fleet rows on the UI harness against the loopback game server:
// the permission table (viewer rank by target rank, view rows beside hub rows), unknown ranks, the dimmed buttons, kicking
// with the squadron-leader warning, promotions and their failures, and inspection.
#include "tests/game/features/fleets/FleetModulesRig.h"

#include "game/features/fleets/FleetListMembersPrefab.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/features/social/friends/PlayerProfilePanel.h"

namespace GameTests
{
namespace
{
namespace Fleets = Protocol::Fleets;

class FleetMemberRowsTest : public FleetModulesTest
{
protected:
    void SetUp() override
    {
        FleetModulesTest::SetUp();
        for (const char* key : {Fleets::kLeaderLabelKey, Fleets::kOfficerLabelKey, Fleets::kMemberLabelKey, RowText::kAltLeaderLabelKey,
                                RowText::kAltOfficerLabelKey, RowText::kAltMemberLabelKey, RowText::kKickMessagePrefixKey,
                                RowText::kKickMessageSuffixKey, RowText::kKickTitleSuffixKey})
            SetLanguageText(key, key);
        const Ref<ReravUveruv::GameObject> root = hub->fleetHubActivityContainer;
        const Ref<ReravUveruv::GameObject> templates = Element("memberTemplates", root);
        templates->SetActive(false);
        module = Element("members", root)->AddComponent<FleetMemberModule>();
        const Ref<ReravUveruv::GameObject> m = module->get_gameObject();
        module->memberCountText = Label("count", m);
        module->leaderNameText = Label("leaderName", m);
        module->leaderAvatar = Element("leaderAvatar", m)->AddComponent<CrewAvatarDisplay>();
        module->inviteButton = Button("inviteMembers", m);
        module->rowTemplate = MemberRowTemplate(templates);
        module->searchableList = list;
        module->listParent = Element("memberList", m)->get_transform();
        const Ref<ReravUveruv::GameObject> viewRow = Element("viewRow", templates);
        viewTemplate = viewRow->AddComponent<FleetListMembersPrefab>();
        viewTemplate->nameText = Label("name", viewRow);
        viewTemplate->rankText = Label("rank", viewRow);
        viewTemplate->managementGroup = Element("manage", viewRow);
        viewTemplate->promoteButton = Button("promote", viewTemplate->managementGroup);
        viewTemplate->demoteButton = Button("demote", viewTemplate->managementGroup);
        viewTemplate->kickButton = Button("kick", viewTemplate->managementGroup);
        viewParent = Element("viewList", m)->get_transform();
        RunFrames(2);
    }
    void TearDown() override
    {
        module = nullptr;
        viewTemplate = nullptr;
        viewParent = nullptr;
        FleetModulesTest::TearDown();
    }

    void Load(const std::vector<MemberJson>& members)
    {
        RouteMembers(kFleet, members);
        server.ClearCalls();
        module->GetMembers();
        EXPECT_FALSE(Locked()) << "the list takes no lock";
        AwaitCalls((std::string(FleetPath::kMembersWithRankPrefix) + std::to_string(kFleet)).c_str(), 1);
        // The call is seen at the server before its answer is read: wait for the rows.
        ASSERT_TRUE(WaitUntil([&] { return Children(module->listParent) == int32_t(members.size()); }))
            << Children(module->listParent) << " rows";
    }
    Ref<FleetHubListMembersPrefab> Row(int32_t i) const { return ChildAt<FleetHubListMembersPrefab>(module->listParent, i); }
    static bool On(const Ref<UIL::Button>& button, const Ref<ReravUveruv::CanvasGroup>& group)
    {
        return button->get_interactable() && group->get_alpha() == 1.0f;
    }

    // A fleet view row of the member, as the view fills it.
    Ref<FleetListMembersPrefab> ViewRow(const MemberJson& json)
    {
        const Ref<FleetMember> member = ScriptRuntime::New<FleetMember>();
        member->dbid = json.dbid;
        member->inspectId = json.pid;
        member->displayName = String(json.name);
        member->rank = String(json.rank);
        const Ref<FleetListMembersPrefab> row = FleetModuleParts::NewRow(viewTemplate, viewParent);
        row->Set(member);
        return row;
    }
    static bool Shown(const Ref<UIL::Button>& button) { return button->get_gameObject()->get_activeSelf(); }
    static bool Wired(const Ref<UIL::Button>& button) { return button->get_onClick()->GetCallCount() > 0; }

    Ref<FleetMemberModule> module;
    Ref<FleetListMembersPrefab> viewTemplate;
    Ref<ReravUveruv::Transform> viewParent;
};

TEST_F(FleetMemberRowsTest, TheRankIndexAndThePermissionTable)
{
    EXPECT_EQ(FleetRankIndex(String(Fleets::kLeaderRank)), 0);
    EXPECT_EQ(FleetRankIndex(String(Fleets::kOfficerRank)), 1);
    EXPECT_EQ(FleetRankIndex(String(Fleets::kMemberRank)), 2);
    EXPECT_EQ(FleetRankIndex(String("Leader")), -1);
    EXPECT_EQ(FleetRankIndex(String()), -1);

    const std::vector<MemberJson> members = {{1, 11, "lea", Fleets::kLeaderRank},
                                             {2, 12, "oli", Fleets::kOfficerRank},
                                             {3, 13, "mo", Fleets::kMemberRank},
                                             {4, 14, "cap", "captain"}};
    // Per viewer, for the leader, officer and member targets: the hub row's dismiss / promote /
    // demote, and the view row's promote / demote / kick (only the leader manages view rows).
    struct Case
    {
        const char* viewer;
        bool manages;
        bool actions[3][3];
        const char* labels[3];
        bool viewManages;
        bool view[3][3];
    };
    const Case cases[] = {
        {Fleets::kLeaderRank, true, {{false, false, false}, {true, false, true}, {true, true, false}},
         {Fleets::kLeaderLabelKey, Fleets::kOfficerLabelKey, Fleets::kMemberLabelKey}, true,
         {{false, false, false}, {false, true, true}, {true, false, true}}},
        {Fleets::kOfficerRank, true, {{false, false, false}, {false, false, false}, {true, true, false}},
         {RowText::kAltLeaderLabelKey, RowText::kAltOfficerLabelKey, RowText::kAltMemberLabelKey}, false, {}},
        {Fleets::kMemberRank, false, {{false, false, false}, {false, false, false}, {false, false, false}},
         {RowText::kAltLeaderLabelKey, RowText::kAltOfficerLabelKey, RowText::kAltMemberLabelKey}, false, {}},
    };
    const char* const viewLabels[4] = {Fleets::kLeaderLabelKey, Fleets::kOfficerLabelKey, Fleets::kMemberLabelKey, Fleets::kMemberLabelKey};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.viewer);
        InFleet(false);
        account->fleet->rank = String(c.viewer);
        Load(members);
        EXPECT_EQ(Text(module->memberCountText), "4");
        EXPECT_EQ(Text(module->leaderNameText), "lea");
        for (int32_t target = 0; target < 3; ++target)
        {
            SCOPED_TRACE(target);
            const Ref<FleetHubListMembersPrefab> row = Row(target);
            EXPECT_TRUE(row->IsFleet());
            EXPECT_EQ(Active(row->expandMarker), c.manages);
            EXPECT_EQ(Active(row->manageMarker), c.manages);
            EXPECT_EQ(row->rowButton->get_interactable(), c.manages);
            EXPECT_EQ(Text(row->rankLabel), c.labels[target]);
            EXPECT_EQ(On(row->dismissButton, row->dismissGroup), c.actions[target][0]);
            EXPECT_EQ(On(row->promoteButton, row->promoteGroup), c.actions[target][1]);
            EXPECT_EQ(On(row->demoteButton, row->demoteGroup), c.actions[target][2]);
            for (const auto& group : {row->dismissGroup, row->promoteGroup, row->demoteGroup})
                EXPECT_TRUE(group->get_alpha() == 1.0f || group->get_alpha() == 0.3f) << "dimmed, never hidden";

            const Ref<FleetListMembersPrefab> viewRow = ViewRow(members[target]);
            EXPECT_EQ(Text(viewRow->rankText), viewLabels[target]);
            EXPECT_EQ(Active(viewRow->managementGroup), c.viewManages);
            if (c.viewManages)
                for (int32_t button = 0; button < 3; ++button)
                {
                    const Ref<UIL::Button> shown = button == 0 ? viewRow->promoteButton : button == 1 ? viewRow->demoteButton : viewRow->kickButton;
                    EXPECT_EQ(Shown(shown), c.view[target][button]) << button;
                    EXPECT_EQ(Wired(shown), c.view[target][button]) << button;
                }
        }
        // A view row of an unknown rank: the member label; the leader's buttons stay as they were, unwired.
        const Ref<FleetListMembersPrefab> unknownView = ViewRow(members[3]);
        EXPECT_EQ(Text(unknownView->rankText), viewLabels[3]);
        EXPECT_EQ(Active(unknownView->managementGroup), c.viewManages);
        for (const Ref<UIL::Button>& button : {unknownView->promoteButton, unknownView->demoteButton, unknownView->kickButton})
        {
            EXPECT_TRUE(Shown(button));
            EXPECT_FALSE(Wired(button));
        }
        // An unknown rank: the icon object shows; label, icon and buttons stay as the template had them.
        const Ref<FleetHubListMembersPrefab> unknown = Row(3);
        EXPECT_TRUE(Active(unknown->rankIcon->get_gameObject()));
        EXPECT_EQ(Text(unknown->rankLabel), "");
        EXPECT_FALSE(unknown->rankIcon->get_ImageRef());
        EXPECT_TRUE(unknown->dismissButton->get_interactable());
        EXPECT_EQ(unknown->dismissGroup->get_alpha(), 1.0f);
        // A member's row does not fold out.
        Click(Row(2)->rowButton->get_gameObject());
        EXPECT_EQ(Active(Row(2)->actionGroup), c.manages);
        if (c.manages)
        {
            Click(Row(1)->rowButton->get_gameObject());
            EXPECT_FALSE(Active(Row(2)->actionGroup)) << "one row unfolded at a time";
        }
    }
}

TEST_F(FleetMemberRowsTest, KickingAsksOnceOrWarnsFirstAboutASquadronLeader)
{
    InFleet(true);
    Enter();
    const std::vector<MemberJson> members = {{1, 31, "me", Fleets::kLeaderRank}, {2, 12, "oli", Fleets::kMemberRank}};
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
            server.Route("GET", FleetPath::kSquadLeaderPath, {{200, c.leaderReply, {}}});
        Load(members);
        EXPECT_TRUE(Active(Row(0)->selfMarker));
        EXPECT_FALSE(Active(Row(1)->selfMarker));
        Click(Row(1)->rowButton->get_gameObject());
        Click(Row(1)->dismissButton->get_gameObject());
        if (c.squadrons)
            AwaitCalls(FleetPath::kSquadLeaderPath, 1);
        EXPECT_EQ(CallsTo(FleetPath::kSquadLeaderPath).size(), c.squadrons ? 1u : 0u);
        EXPECT_FALSE(Locked());
        const std::string kick = std::string(RowText::kKickMessagePrefixKey) + "oli" + RowText::kKickMessageSuffixKey;
        if (c.warned)
        {
            EXPECT_EQ(PopupMessage(), RowText::kSquadLeaderWarningKey);
            ConfirmPopup();
        }
        EXPECT_EQ(PopupMessage(), kick);
        EXPECT_EQ(ShownPopup()->shown->title.ToUTF8(),
                  std::string(RowText::kKickTitleKey) + RowText::kSeparator + "oli" + RowText::kKickTitleSuffixKey);
        ConfirmPopup();
        AwaitCalls(FleetPath::kKickPath, 1);
        EXPECT_EQ(Own(CallsTo(FleetPath::kKickPath)[0]),
                  (Pairs{{Protocol::Response::kIdMember, std::to_string(kFleet)}, {FleetPath::kPlayer, "2"}, {FleetPath::kRoot, "0"}}));
        ASSERT_TRUE(WaitUntil([&] { return CallsTo(std::string(FleetPath::kMembersWithRankPrefix) + std::to_string(kFleet)).size() == 2; }))
            << "the list reloads";
        Settle();
        EXPECT_FALSE(ShownPopup());
    }
    // A refused removal shows the error, unlocks and keeps the row.
    Route(FleetPath::kKickPath, 500, "{}");
    account->environment->squadronsEnabled = false;
    Load(members);
    server.ClearCalls();
    Row(1)->OnConfirmKicked();
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    Settle();
    EXPECT_FALSE(Locked());
    EXPECT_EQ(Children(module->listParent), 2);
    EXPECT_EQ(Text(Row(1)->rankLabel), Fleets::kMemberLabelKey);
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    RunFrames(2);
}

TEST_F(FleetMemberRowsTest, APromotionChangesTheRowInPlaceAndARefusalKeepsIt)
{
    InFleet(true);
    Enter();
    Load({{1, 31, "me", Fleets::kLeaderRank}, {2, 12, "oli", Fleets::kMemberRank}});
    const Ref<FleetHubListMembersPrefab> row = Row(1);
    Click(row->rowButton->get_gameObject());
    Click(row->promoteButton->get_gameObject());
    EXPECT_TRUE(Locked());
    AwaitCalls(FleetPath::kPromoteOfficerPath, 1);
    EXPECT_EQ(Own(CallsTo(FleetPath::kPromoteOfficerPath)[0]), (Pairs{{Protocol::Response::kIdMember, std::to_string(kFleet)}, {FleetPath::kPlayer, "2"}}));
    EXPECT_FALSE(Locked());
    EXPECT_EQ(Text(row->rankLabel), Fleets::kOfficerLabelKey);
    EXPECT_TRUE(On(row->demoteButton, row->demoteGroup));
    EXPECT_FALSE(On(row->promoteButton, row->promoteGroup));

    Route(FleetPath::kDemoteOfficerPath, 500, "{}");
    Click(row->demoteButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    Settle();
    EXPECT_FALSE(Locked());
    EXPECT_EQ(Text(row->rankLabel), Fleets::kOfficerLabelKey) << "the row keeps its rank";
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    RunFrames(2);
}

TEST_F(FleetMemberRowsTest, InspectionOpensTheProfileAndAFailureOnlyReleasesTheLock)
{
    const Ref<PlayerInspectorPanel> inspector = MakePanel<PlayerInspectorPanel>("inspector");
    RunFrames(2);
    InFleet(false);
    Enter();
    Load({{1, 12, "oli", Fleets::kLeaderRank}, {2, -1, "ghost", Fleets::kMemberRank}});
    server.Route("GET", "/player/inspect/12", {{200, GameServerDouble::PlainReply("\"player\":{\"dbid\":777}"), {}}});
    Click(Row(0)->inspectButton->get_gameObject());
    EXPECT_TRUE(Locked());
    AwaitCalls("/player/inspect/12", 1);
    EXPECT_FALSE(Locked());
    ASSERT_TRUE(inspector->player);
    EXPECT_EQ(inspector->player->dbid, 777);

    inspector->player = nullptr;
    server.Route("GET", "/player/inspect/12", {{500, "{}", {}}});
    server.ClearCalls();
    Click(Row(0)->inspectButton->get_gameObject());
    AwaitCalls("/player/inspect/12", 1);
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(ErrorShown());
    EXPECT_FALSE(inspector->player);

    // inspectId -1: no inspection.
    server.ClearCalls();
    Click(Row(1)->inspectButton->get_gameObject());
    Settle();
    EXPECT_TRUE(server.Calls().empty());
    EXPECT_FALSE(Locked());
}

TEST_F(FleetMemberRowsTest, TheInviteButtonIsTheLeadersAndTheOfficers)
{
    InFleet(false);
    Enter();
    for (const char* rank : {Fleets::kLeaderRank, Fleets::kOfficerRank, Fleets::kMemberRank})
    {
        SCOPED_TRACE(rank);
        InFleet(false);
        account->fleet->rank = String(rank);
        module->SetListeners();
        module->SetListeners(); // wired once
        const bool shown = std::string(rank) != Fleets::kMemberRank;
        EXPECT_EQ(Active(module->inviteButton->get_gameObject()), shown);
        if (!shown)
            continue;
        server.ClearCalls();
        Click(module->inviteButton->get_gameObject());
        Settle();
        EXPECT_TRUE(list->inviteMode);
        EXPECT_EQ(CallsTo(FleetPath::kFindProspectsPath).size(), 1u);
        list->BackToFleetHub();
    }
    module->Cleanup();
}
} // namespace
} // namespace GameTests
