#pragma once
// The hub's modules on the fleet hub rig: the squadron list and creation form, the player's own
// squadron with its member and invite rows, the settings page and the leaderboard card, each with
// every element it reaches; replies of squadrons and members; the player's squadron.

#include "tests/game/features/fleets/FleetHubRig.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/features/fleets/FleetSettingsModule.h"
#include "game/features/fleets/FleetSquadModule.h"

#include "ReravUveruv.UI/ScrollRect.h"

namespace GameTests
{
namespace SquadText = Protocol::FleetSquads;
namespace RowText = Protocol::FleetMemberRows;

struct MemberJson
{
    int64_t dbid = 0;
    int32_t pid = 0;
    std::string name = "ann";
    std::string rank = Protocol::Fleets::kMemberRank;

    std::string Json() const
    {
        return "{\"dbid\":" + std::to_string(dbid) + ",\"pid\":" + std::to_string(pid) + ",\"display_name\":\"" + name + "\",\"" +
               Protocol::Fleets::kRank + "\":\"" + rank + "\"}";
    }
};

inline std::string MembersReply(const std::vector<MemberJson>& members)
{
    std::string list;
    for (const MemberJson& member : members)
        list += (list.empty() ? "" : ",") + member.Json();
    return GameServerDouble::PlainReply(std::string("\"") + Protocol::AccountMember::kFleet + "\":{\"" + Protocol::Fleets::kMembers + "\":[" +
                                        list + "]}");
}

class FleetModulesTest : public FleetHubTest
{
protected:
    static constexpr int64_t kFleet = 8589934600;
    static constexpr int64_t kSquad = 8589934777;

    void SetUp() override
    {
        FleetHubTest::SetUp();
        for (const char* key : {SquadText::kJoinLabelKey, SquadText::kApplyLabelKey, SquadText::kClosedLabelKey, SquadText::kFullLabelKey,
                                SquadText::kJoinMessageKey, SquadText::kJoinRefusedFirstKey, SquadText::kJoinRefusedSecondKey,
                                SquadText::kInviteSentKey, SquadText::kInviteRefused205Key, SquadText::kInviteRefused210Key,
                                SquadText::kInviteRefusedKey, SquadText::kLeaveMessageKey, SquadText::kDisbandMessageKey,
                                SquadText::kLeaveLabelKey, SquadText::kDisbandLabelKey, SquadText::kNameAvailableKey, SquadText::kNameTakenKey,
                                SquadText::kCreateRestrictedTitleKey, SquadText::kCreateOpenTitleKey, SquadText::kCreateClosedTitleKey,
                                SquadText::kManageRestrictedTitleKey, SquadText::kManageOpenTitleKey, SquadText::kManageClosedTitleKey,
                                RowText::kSquadKickMessageKey, RowText::kSquadKickTitleKey, RowText::kKickTitleKey,
                                RowText::kSquadLeaderWarningKey, Protocol::FleetSettings::kUnrankedKey})
            SetLanguageText(key, key);
        account->playerId = 4242;
        account->character->id = 31;
        for (const char* path : {FleetPath::kJoinPath, FleetPath::kCreateSquadPath, FleetPath::kSettingsPath, FleetPath::kDescriptionPath,
                                 FleetPath::kLeaderboardPath, FleetPath::kPromoteOfficerPath, FleetPath::kDemoteOfficerPath})
            Route(path, 200, GameServerDouble::PlainReply(""));
        server.Route("GET", FleetPath::kSquadsPath, {{200, SquadsReply({}), {}}});
        server.Route("GET", FleetPath::kSquadLeaderPath, {{200, GameServerDouble::PlainReply(""), {}}});
        RouteMembers(kFleet, {});
        RouteMembers(kSquad, {});
    }
    void TearDown() override
    {
        squads = nullptr;
        manage = nullptr;
        settings = nullptr;
        board = nullptr;
        FleetHubTest::TearDown();
    }

    void RouteMembers(int64_t group, const std::vector<MemberJson>& members, int status = 200)
    {
        server.Route("GET", std::string(FleetPath::kMembersWithRankPrefix) + std::to_string(group),
                     {{status, status == 200 ? MembersReply(members) : "{}", {}}});
    }

    // The player in the fleet (leader or not) and, with a rank, in the squadron.
    void InFleet(bool fleetLeader, const char* squadRank = nullptr)
    {
        JoinAsLeader(fleetLeader);
        account->fleet->rank = String(fleetLeader ? Protocol::Fleets::kLeaderRank : Protocol::Fleets::kMemberRank);
        account->squadron->id = squadRank ? kSquad : 0;
        account->squadron->rank = String(squadRank ? squadRank : "");
    }

    Ref<UIL::Button> NewButton(const char* name, const Ref<ReravUveruv::GameObject>& parent) { return Button(name, parent); }

    Ref<FleetHubListMembersPrefab> MemberRowTemplate(const Ref<ReravUveruv::GameObject>& parent)
    {
        const Ref<ReravUveruv::GameObject> go = Element("memberRow", parent);
        const Ref<FleetHubListMembersPrefab> row = go->AddComponent<FleetHubListMembersPrefab>();
        row->nameText = Label("name", go);
        row->expandMarker = Element("expand", go);
        row->collapseMarker = Element("collapse", go);
        row->manageMarker = Element("manage", go);
        row->rankIcon = Element("rankIcon", go)->AddComponent<WebSprite>();
        row->rankLabel = Label("rank", go);
        row->actionGroup = Element("actions", go);
        row->selfMarker = Element("self", go);
        row->rowButton = Button("row", go);
        row->inspectButton = Button("inspect", go);
        row->dismissButton = Button("dismiss", row->actionGroup);
        row->dismissGroup = Screens::AddCanvasGroup(row->dismissButton->get_gameObject());
        row->promoteButton = Button("promote", row->actionGroup);
        row->promoteGroup = Screens::AddCanvasGroup(row->promoteButton->get_gameObject());
        row->demoteButton = Button("demote", row->actionGroup);
        row->demoteGroup = Screens::AddCanvasGroup(row->demoteButton->get_gameObject());
        row->actionGroup->SetActive(false);
        return row;
    }

    void BuildSquadModules()
    {
        const Ref<ReravUveruv::GameObject> root = hub->fleetHubActivityContainer;
        const Ref<ReravUveruv::GameObject> templates = Element("moduleTemplates", root);
        templates->SetActive(false);

        squads = Element("squads", root)->AddComponent<FleetSquadModule>();
        const Ref<ReravUveruv::GameObject> s = squads->get_gameObject();
        squads->hub = ScriptRuntime::WeakRef<FleetHubPanel>(hub.Get());
        const Ref<ReravUveruv::GameObject> row = Element("squadRow", templates);
        squads->rowTemplate = row->AddComponent<FleetHubSquadronListPrefab>();
        squads->rowTemplate->nameText = Label("name", row);
        squads->rowTemplate->memberCountText = Label("count", row);
        squads->rowTemplate->limitText = Label("limit", row);
        squads->rowTemplate->joinButton = Button("join", row);
        squads->rowTemplate->joinLabel = Label("joinLabel", row);
        squads->listParent = Element("squadList", s)->get_transform();
        squads->squadCreatePopup = Element("createPopup", s);
        squads->squadCreatePopup->SetActive(false);
        squads->newSquadButton = Button("newSquad", s);
        squads->closeFormButton = Button("closeForm", squads->squadCreatePopup);
        squads->createButton = Button("createSquad", squads->squadCreatePopup);
        squads->checkNameButton = Button("checkName", squads->squadCreatePopup);
        squads->typeLeftButton = Button("typeLeft", squads->squadCreatePopup);
        squads->typeRightButton = Button("typeRight", squads->squadCreatePopup);
        squads->nameInput = Input("squadName", squads->squadCreatePopup);
        squads->namePlaceholder = Label("placeholder", squads->squadCreatePopup);
        squads->statusText = Label("status", squads->squadCreatePopup);
        squads->typeTitleText = Label("typeTitle", squads->squadCreatePopup);
        squads->typeDescriptionText = Label("typeDescription", squads->squadCreatePopup);

        manage = Element("manageSquad", root)->AddComponent<FleetSquadModuleManage>();
        const Ref<ReravUveruv::GameObject> m = manage->get_gameObject();
        manage->hub = ScriptRuntime::WeakRef<FleetHubPanel>(hub.Get());
        manage->nameText = Label("name", m);
        manage->motdText = Label("motd", m);
        manage->memberCountText = Label("count", m);
        manage->memberLimitText = Label("limit", m);
        manage->submitMessageButton = Button("submitMessage", m);
        manage->secondActionButton = Button("second", m);
        manage->leaveOrDisbandButton = Button("leaveOrDisband", m);
        manage->leaveOrDisbandLabel = Label("leaveOrDisbandLabel", m);
        manage->manageButton = Button("manageSquad", m);
        manage->inviteButton = Button("inviteSquad", m);
        manage->leaderOnly = Element("leaderOnly", m);
        manage->squadManagePopup = Element("managePopup", m);
        manage->squadManagePopup->SetActive(false);
        manage->closeManageButton = Button("closeManage", manage->squadManagePopup);
        manage->saveButton = Button("save", manage->squadManagePopup);
        manage->optionLeftButton = Button("optionLeft", manage->squadManagePopup);
        manage->optionRightButton = Button("optionRight", manage->squadManagePopup);
        manage->optionTitleText = Label("optionTitle", manage->squadManagePopup);
        manage->optionDescriptionText = Label("optionDescription", manage->squadManagePopup);
        manage->memberTemplate = MemberRowTemplate(templates);
        manage->memberParent = Element("members", m)->get_transform();
        manage->squadInviteMemberPopup = Element("invitePopup", m);
        manage->squadInviteMemberPopup->SetActive(false);
        manage->closeInviteButton = Button("closeInvite", manage->squadInviteMemberPopup);
        const Ref<ReravUveruv::GameObject> inviteRow = Element("inviteRow", templates);
        manage->inviteTemplate = inviteRow->AddComponent<FleetHubSquadronListInvitePrefab>();
        manage->inviteTemplate->nameText = Label("name", inviteRow);
        manage->inviteTemplate->inviteButton = Button("invite", inviteRow);
        manage->inviteParent = Element("inviteList", manage->squadInviteMemberPopup)->get_transform();
        RunFrames(2);
    }

    void BuildSettingsModules()
    {
        const Ref<ReravUveruv::GameObject> root = hub->fleetHubActivityContainer;
        settings = Element("settings", root)->AddComponent<FleetSettingsModule>();
        const Ref<ReravUveruv::GameObject> s = settings->get_gameObject();
        settings->savedIndicator = Element("saved", s);
        settings->unsavedIndicator = Element("unsaved", s);
        settings->saveButton = Button("saveSettings", s);
        const Ref<ReravUveruv::GameObject> page = Element("page", s);
        settings->scrollView = page->AddComponent<UIL::ScrollRect>();
        settings->content = Element("content", page)->GetComponent<ReravUveruv::RectTransform>();
        settings->scrollView->set_content(settings->content);
        const Ref<ReravUveruv::GameObject> group = Element("group", s);
        settings->settingsGroup = Screens::AddCanvasGroup(group);
        settings->leaderOnlyA = Element("leaderA", s);
        settings->leaderOnlyB = Element("leaderB", s);
        settings->disbandButton = Button("disbandFleet", s);
        settings->memberOnlyA = Element("memberA", s);
        settings->memberOnlyB = Element("memberB", s);
        settings->descriptionField = Input("description", group);
        settings->enrollmentFlipper = Flipper("enrollment", group);
        settings->levelFlipper = Flipper("level", group);
        settings->insigniaFlipper = Flipper("insignia", group);
        settings->leaveButton = Button("leaveFleet", s);

        board = Element("board", root)->AddComponent<FleetLeaderboardModule>();
        const Ref<ReravUveruv::GameObject> b = board->get_gameObject();
        board->rankAText = Label("rankA", b);
        board->rankBText = Label("rankB", b);
        board->rankCText = Label("rankC", b);
        board->titleText = Label("title", b);
        board->nextButton = Button("next", b);
        board->previousButton = Button("previous", b);
        board->squadronRow = Element("squadronRow", b);
        board->pageImage = Element("image", b)->AddComponent<WebSprite>();
        RunFrames(2);
    }

    // Waits for the calls to the path to reach the count, then for the UI to settle.
    void AwaitCalls(const char* path, size_t count)
    {
        ASSERT_TRUE(WaitUntil([&] { return CallsTo(path).size() >= count; })) << path;
        Settle();
    }
    bool Locked() const { return UIMgr::get_Instance()->get_IsUILocked(); }
    int32_t Children(const Ref<ReravUveruv::Transform>& parent) const { return parent ? parent->get_childCount() : 0; }
    template <class T>
    Ref<T> ChildAt(const Ref<ReravUveruv::Transform>& parent, int32_t index) const
    {
        return parent->GetChild(index)->GetComponent<T>();
    }

    Ref<FleetSquadModule> squads;
    Ref<FleetSquadModuleManage> manage;
    Ref<FleetSettingsModule> settings;
    Ref<FleetLeaderboardModule> board;
};
} // namespace GameTests
