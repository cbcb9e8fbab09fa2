#pragma once
// The fleet hub on the UI harness against the loopback game server: the panel with every element
// it reaches, its searchable list with both row templates, the confirmation popup and the error
// panel; helpers for the server's calls, fleet replies and the popups.

#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/PanelKit.h"

#include "game/core/account/AccessToken.h"
#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/fleets/FleetHubLists.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/social/mail/Mailbox.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/screens/StandardPanels.h"
#include "game/ui/widgets/ProgressWidgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
using namespace Game;
using ScriptRuntime::String;
namespace FleetPath = Protocol::FleetRequest;
namespace MailPath = Protocol::MailRequest;
namespace HubText = Protocol::FleetHub;
namespace UIL = ReravUveruv::UI;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// One fleet of a list reply (a JSON object).
struct FleetJson
{
    int64_t id = 0;
    std::string name = "iron wing";
    std::string enrollment = Protocol::Fleets::kOpen;
    int members = 10, max = 50, minLevel = 0, starbaseLevel = 2;
    int64_t invitationId = 0;
    std::string extra; // more members, each beginning with a comma

    std::string Json() const
    {
        namespace K = Protocol::Fleets;
        return std::string("{\"") + Protocol::Response::kIdMember + "\":" + std::to_string(id) + ",\"" + K::kName + "\":\"" + name + "\",\"" +
               K::kEnrollment + "\":\"" + enrollment + "\",\"" + K::kMemberCount + "\":" + std::to_string(members) + ",\"" + K::kMaxMembers +
               "\":" + std::to_string(max) + ",\"" + K::kMinLevel + "\":" + std::to_string(minLevel) + ",\"" + K::kStarbaseLevel +
               "\":" + std::to_string(starbaseLevel) + ",\"" + K::kInvitationId + "\":" + std::to_string(invitationId) + extra + "}";
    }
};

inline std::string FleetListReply(const std::vector<FleetJson>& fleets)
{
    std::string list;
    for (const FleetJson& fleet : fleets)
        list += (list.empty() ? "" : ",") + fleet.Json();
    return GameServerDouble::PlainReply(std::string("\"") + Protocol::Fleets::kFleets + "\":[" + list + "]");
}

inline std::string PlayerListReply(const std::vector<std::pair<int64_t, std::string>>& players)
{
    std::string list;
    for (const auto& [dbid, name] : players)
        list += std::string(list.empty() ? "" : ",") + "{\"dbid\":" + std::to_string(dbid) + ",\"display_name\":\"" + name + "\",\"level\":12}";
    return GameServerDouble::PlainReply(std::string("\"") + Protocol::Fleets::kPlayers + "\":[" + list + "]");
}

// A squadron list reply.
inline std::string SquadsReply(const std::vector<FleetJson>& squads)
{
    std::string list;
    for (const FleetJson& squad : squads)
        list += (list.empty() ? "" : ",") + squad.Json();
    return GameServerDouble::PlainReply(std::string("\"") + Protocol::Fleets::kSquads + "\":[" + list + "]");
}
inline std::string ErrorBody(int code) { return "{\"" + std::string(Protocol::Fleets::kErrorCode) + "\":" + std::to_string(code) + "}"; }

class FleetHubTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        server.SetToken("tok");
        UseGameServer(resources, server.BaseUrl(), "tok");
        account = FileAccount();
        account->fleet->id = 0;
        account->inviteCounts->reasons = ScriptRuntime::New<ReasonCounts>();
        account->character->level = 30;
        account->environment->switch24 = true;
        for (const char* key : {HubText::kJoinLabelKey, HubText::kRequestLabelKey, HubText::kDisbandLabelKey, HubText::kLeaveLabelKey,
                                HubText::kInviteSentKey, HubText::kInviteInvalidKey, HubText::kInviteRefused210Key,
                                HubText::kInviteRefused205Key, HubText::kInviteRefusedKey, HubText::kNameRefusedKey,
                                HubText::kJoinRefusedFirstKey, HubText::kJoinRefusedSecondKey, HubText::kDisbandMessageKey,
                                HubText::kDisbandSecondMessageKey, HubText::kLeaveMessageKey, HubText::kJoinConfirmMessageKey,
                                HubText::kDeclineMessageKey, HubText::kInviteConfirmMessageKey, HubText::kPlayerListKey})
            SetLanguageText(key, key);
        for (const char* path : {FleetPath::kProspectivePath, FleetPath::kRefreshPath, FleetPath::kInvitePath, FleetPath::kInviteByEmailPath,
                                 FleetPath::kDisbandPath, FleetPath::kKickPath, FleetPath::kEnrollmentPath, FleetPath::kJoinPath,
                                 FleetPath::kCreatePath, FleetPath::kSetMotdPath, MailPath::kAcceptPath, MailPath::kDenyPath})
            Route(path, 200, GameServerDouble::PlainReply(""));
        server.Route("GET", FleetPath::kRefreshPath, {{200, GameServerDouble::PlainReply(""), {}}});
        server.Route("GET", FleetPath::kProspectivePath, {{200, GameServerDouble::PlainReply(""), {}}});
        server.Route("GET", FleetPath::kSearchPath, {{200, FleetListReply({}), {}}});
        server.Route("GET", MailPath::kFleetInvitesPath, {{200, FleetListReply({}), {}}});
        server.Route("GET", FleetPath::kCheckNamePath, {{200, GameServerDouble::PlainReply(""), {}}});
        server.Route("POST", FleetPath::kFindProspectsPath, {{200, PlayerListReply({}), {}}});
        server.Route("POST", FleetPath::kSearchProspectsPath, {{200, PlayerListReply({}), {}}});
        canvas = MakeCanvas("canvas")->get_gameObject();
        popup = Screens::BuildConfirmationPopup(Screens::ScreenStyle());
        popup.root->get_transform()->SetParent(canvas->get_transform(), false);
        error = Screens::BuildErrorPanel(Screens::ScreenStyle());
        error.root->get_transform()->SetParent(canvas->get_transform(), false);
        Build();
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "every path releases the lock";
        popup = Screens::BuiltScreen();
        error = Screens::BuiltScreen();
        hub = nullptr;
        list = nullptr;
        canvas = nullptr;
        account = nullptr;
        AccessToken::TokenInstance = nullptr;
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }

    void Route(const char* path, int status, const std::string& body) { server.Route("POST", path, {{status, body, {}}}); }

    Ref<UIL::Button> Button(const char* name, const Ref<ReravUveruv::GameObject>& parent)
    {
        return Screens::NewButton(name, parent, name, ReravUveruv::Color(1, 1, 1), Screens::ScreenStyle())->GetComponent<UIL::Button>();
    }
    Ref<Text::LumitextUI> Label(const char* name, const Ref<ReravUveruv::GameObject>& parent)
    {
        return Screens::NewLabel(name, parent, "", Screens::ScreenStyle())->GetComponent<Text::LumitextUI>();
    }
    Ref<UIL::InputField> Input(const char* name, const Ref<ReravUveruv::GameObject>& parent)
    {
        return Screens::NewInputField(name, parent, "", Screens::ScreenStyle())->GetComponent<UIL::InputField>();
    }
    Ref<ReravUveruv::GameObject> Element(const char* name, const Ref<ReravUveruv::GameObject>& parent)
    {
        return Screens::NewPanel(name, parent);
    }
    Ref<GenericListLeftRightFlipper> Flipper(const char* name, const Ref<ReravUveruv::GameObject>& parent)
    {
        const Ref<GenericListLeftRightFlipper> flipper = Element(name, parent)->AddComponent<GenericListLeftRightFlipper>();
        flipper->valueLabel = Label("value", flipper->get_gameObject());
        return flipper;
    }

    void Build()
    {
        const Ref<ReravUveruv::GameObject> root = Screens::NewCanvas("FleetHub", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        Screens::AddCanvasGroup(root);
        hub = root->AddComponent<FleetHubPanel>();
        hub->fleetHubIntroContainer = Element("intro", root);
        const Ref<ReravUveruv::GameObject> intro = hub->fleetHubIntroContainer;
        hub->joinTitle = Label("joinTitle", intro);
        hub->promoPage = Element("promo", intro);
        hub->listPage = Element("listPage", intro);
        hub->returnToPromoBtn = Button("returnToPromo", intro);
        hub->browseBtn = Button("browse", intro);
        hub->autoJoinBtn = Button("autoJoin", intro);
        hub->createBtn = Button("create", intro);
        hub->fleetNameInput = Input("fleetNameInput", intro);
        hub->nameStatusText = Label("nameStatus", intro);
        hub->createEnrollmentFlipper = Flipper("createEnrollment", intro);
        hub->iconFlipper = Flipper("icon", intro);
        hub->levelFlipper = Flipper("level", intro);
        hub->fleetHubActivityContainer = Element("fleetView", root);
        hub->fleetViewSecond = Element("fleetViewSecond", root);
        hub->closeBtn = Button("close", root);
        hub->headerTitle = Label("header", root);
        const Ref<ReravUveruv::GameObject> view = hub->fleetHubActivityContainer;
        hub->fleetName = Label("fleetName", view);
        hub->starbaseLevelText = Label("starbaseLevel", view);
        hub->leaveBtn = Button("leave", view);
        hub->leaveLabel = Label("leaveLabel", hub->leaveBtn->get_gameObject());
        hub->motdEditBtn = Button("motdEdit", view);
        hub->motdLabel = Label("motd", view);
        hub->fleetActivitiesModule = Element("activities", view);
        hub->motdPopup = Element("motdPopup", root);
        hub->motdInput = Input("motdInput", hub->motdPopup);
        hub->motdCloseBtn = Button("motdClose", hub->motdPopup);
        hub->motdSubmitBtn = Button("motdSubmit", hub->motdPopup);
        hub->fleetInviteMemberPopup = Element("invitePopup", root);
        hub->inviteInput = Input("inviteInput", hub->fleetInviteMemberPopup);
        hub->inviteStatusText = Label("inviteStatus", hub->fleetInviteMemberPopup);
        hub->inviteConfirmBtn = Button("inviteConfirm", hub->fleetInviteMemberPopup);
        hub->inviteCloseBtn = Button("inviteClose", hub->fleetInviteMemberPopup);
        hub->fleetManagePopup = Element("managePopup", root);
        hub->manageBtn = Button("manage", view);
        hub->manageCloseBtn = Button("manageClose", hub->fleetManagePopup);
        hub->manageInviteBtn = Button("manageInvite", hub->fleetManagePopup);
        hub->manageApplyBtn = Button("manageApply", hub->fleetManagePopup);
        hub->manageLeaderOnly = Element("leaderOnly", hub->fleetManagePopup);
        hub->manageEnrollmentFlipper = Flipper("manageEnrollment", hub->fleetManagePopup);
        hub->starbaseBtn = Button("starbase", view);
        hub->starbaseElementA = Element("starbaseA", view);
        hub->starbaseElementB = Element("starbaseB", view);
        hub->motdPopup->SetActive(false);
        hub->fleetInviteMemberPopup->SetActive(false);
        hub->fleetManagePopup->SetActive(false);

        // The list shows in both faces: in the join view's list page and in the fleet view's place.
        list = Element("list", root)->AddComponent<FleetHubSearchableList>();
        const Ref<ReravUveruv::GameObject> lists = list->get_gameObject();
        hub->searchBtn = Button("search", lists);
        hub->searchInput = Input("searchInput", lists);
        list->openFleetsToggle = Element("openToggle", lists)->AddComponent<UIL::Toggle>();
        list->invitesToggle = Element("invitesToggle", lists)->AddComponent<UIL::Toggle>();
        list->heading = Label("heading", lists);
        list->subLabel = Label("subLabel", lists);
        list->backBtn = Button("back", lists);
        list->declineAllBtn = Button("declineAll", lists);
        list->searchGrp = Element("searchGrp", lists);
        list->tabGrp = Element("tabGrp", lists);
        list->listGrp = Element("listGrp", lists);
        list->createGrp = Element("createGrp", lists);
        hub->listContainer = Element("content", list->listGrp)->get_transform();
        hub->searchableList = list;

        const Ref<ReravUveruv::GameObject> templates = Element("templates", root);
        templates->SetActive(false);
        const Ref<ReravUveruv::GameObject> fleetRow = Element("fleetRow", templates);
        list->fleetRowPrefab = fleetRow->AddComponent<FleetHubListBoxPrefab>();
        list->fleetRowPrefab->joinButton = Button("join", fleetRow);
        list->fleetRowPrefab->joinLabel = Label("joinLabel", fleetRow);
        list->fleetRowPrefab->nameText = Label("name", fleetRow);
        list->fleetRowPrefab->memberCountText = Label("members", fleetRow);
        list->fleetRowPrefab->minLevelText = Label("minLevel", fleetRow);
        list->fleetRowPrefab->starbaseLevelText = Label("starbaseLevel", fleetRow);
        list->fleetRowPrefab->starbaseElement = Element("starbase", fleetRow);
        list->fleetRowPrefab->avatarLevelText = Label("avatarLevel", fleetRow);
        list->fleetRowPrefab->avatar = Element("avatar", fleetRow)->AddComponent<CrewAvatarDisplay>();
        const Ref<ReravUveruv::GameObject> playerRow = Element("playerRow", templates);
        list->playerRowPrefab = playerRow->AddComponent<FleetHubListPlayerPrefab>();
        list->playerRowPrefab->inviteButton = Button("invite", playerRow);
        list->playerRowPrefab->nameText = Label("name", playerRow);
        RunFrames(2);
    }

    // Enters the hub and lets its first requests answer.
    void Enter()
    {
        UIMgr::get_Instance()->GotoPanel<FleetHubPanel>();
        Settle();
    }
    void Settle()
    {
        for (int i = 0; i < 400 && UIMgr::get_Instance()->get_IsUILocked(); ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 15; ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void JoinAsLeader(bool leader)
    {
        account->fleet->id = 8589934600;
        account->fleet->name = String("Iron Wing");
        account->fleet->rank = String(leader ? Protocol::Fleets::kLeaderRank : Protocol::Fleets::kOfficerRank);
        server.Route("GET", std::string(FleetPath::kDetailsPrefix) + "8589934600", {{200, GameServerDouble::PlainReply(""), {}}});
    }

    std::vector<GameServerDouble::Call> CallsTo(const std::string& path) const
    {
        std::vector<GameServerDouble::Call> found;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == path && call.accepted)
                found.push_back(call);
        return found;
    }
    static Pairs Own(const GameServerDouble::Call& call)
    {
        Pairs own;
        for (const auto& pair : call.method == "GET" ? call.query : call.form)
            if (pair.first != Protocol::Request::kClientParameter && pair.first != Protocol::Request::kTokenParameter)
                own.push_back(pair);
        return own;
    }
    static std::string Value(const GameServerDouble::Call& call, const std::string& key)
    {
        for (const auto& pair : Own(call))
            if (pair.first == key)
                return pair.second;
        return "<none>";
    }

    Ref<ConfirmationPopupPanel> ShownPopup() const
    {
        const Ref<ConfirmationPopupPanel> shown = UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>();
        return shown && shown->get_Entered() ? shown : nullptr;
    }
    std::string PopupMessage() const
    {
        const Ref<ConfirmationPopupPanel> shown = ShownPopup();
        return shown && shown->shown ? shown->shown->message.ToUTF8() : std::string();
    }
    void ConfirmPopup()
    {
        const Ref<ConfirmationPopupPanel> shown = ShownPopup();
        ASSERT_TRUE(shown);
        shown->Confirm();
        RunFrames(2);
    }
    void CancelPopup()
    {
        const Ref<ConfirmationPopupPanel> shown = ShownPopup();
        ASSERT_TRUE(shown);
        shown->Cancel();
        RunFrames(2);
    }
    bool ErrorShown() const
    {
        const Ref<ErrorPanel> shown = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
        return shown && shown->get_Entered();
    }

    int32_t Rows() const { return hub->listContainer->get_childCount(); }
    Ref<FleetHubListBoxPrefab> FleetRow(int32_t index) const
    {
        return hub->listContainer->GetChild(index)->GetComponent<FleetHubListBoxPrefab>();
    }
    Ref<FleetHubListPlayerPrefab> PlayerRow(int32_t index) const
    {
        return hub->listContainer->GetChild(index)->GetComponent<FleetHubListPlayerPrefab>();
    }
    static bool Active(const Ref<ReravUveruv::GameObject>& go) { return go && go->get_activeSelf(); }
    static std::string Text(const Ref<Text::LumitextUI>& label) { return label ? label->get_text().ToUTF8() : std::string(); }

    GameServerDouble server;
    ResourceRegistry resources;
    Ref<Account> account;
    Ref<FleetHubPanel> hub;
    Ref<FleetHubSearchableList> list;
    Ref<ReravUveruv::GameObject> canvas;
    Screens::BuiltScreen popup, error;
};
} // namespace GameTests
