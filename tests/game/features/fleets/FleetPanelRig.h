#pragma once
// The player's fleet screen on the UI harness against the loopback game server: the entry panel
// with its join, create and fleet views, their row templates, the squadron page and its rows, the
// confirmation popup and the error panel; helpers for the server's calls and the popups. Every
// localised text is its own key.

#include "tests/game/features/fleets/FleetHubRig.h"

#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/features/fleets/FleetEntryPanel.h"
#include "game/features/fleets/FleetListMembersPrefab.h"
#include "game/features/fleets/FleetViewPanel.h"
#include "game/features/fleets/SquadronPanels.h"
#include "game/features/store/Entitlements.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Image.h"

#include <functional>

namespace GameTests
{
namespace PanelText = Protocol::FleetPanel;

inline constexpr int64_t kFleetId = 8589934600;
inline const std::string kMembersPath = std::string(FleetPath::kMembersWithRankPrefix) + "8589934600";
inline constexpr int64_t kSquadId = 8589934700;
inline const std::string kSquadMembersPath = std::string(FleetPath::kMembersWithRankPrefix) + "8589934700";
inline const std::string kEligibleMembersPath = std::string(FleetPath::kEligibleMembersPrefix) + "8589934600";
inline const std::string kDetailsPath = std::string(FleetPath::kDetailsPrefix) + "8589934600";

// One member of a members reply.
struct MemberJson
{
    int64_t dbid = 0;
    std::string name;
    std::string rank = Protocol::Fleets::kMemberRank;
    int32_t inspectId = 0;

    std::string Json() const
    {
        return "{\"dbid\":" + std::to_string(dbid) + ",\"display_name\":\"" + name + "\",\"" + Protocol::Fleets::kRank + "\":\"" + rank +
               "\",\"pid\":" + std::to_string(inspectId) + "}";
    }
};

inline std::string MembersReply(const std::vector<MemberJson>& members)
{
    std::string list;
    for (const MemberJson& member : members)
        list += (list.empty() ? "" : ",") + member.Json();
    return GameServerDouble::PlainReply("\"fleet\":{\"members\":[" + list + "]}");
}

// A fleet's details under the reply's key (fleet or squad); members such as the message of the
// day are added as they stand.
inline std::string DetailsMember(const char* key, const std::string& enrollment, const std::string& extra = "")
{
    return std::string("\"") + key + "\":{\"" + Protocol::Fleets::kEnrollment + "\":\"" + enrollment + "\"" + extra + "}";
}

class FleetPanelTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        server.SetToken("tok");
        UseGameServer(resources, server.BaseUrl(), "tok");
        account = FileAccount();
        account->fleet->id = 0;
        account->squadron->id = 0;
        account->environment->squadronsEnabled = false;
        account->entitlements->granted = ScriptRuntime::New<ScriptRuntime::List<Ref<Entitlement>>>();
        const Ref<Entitlement> founder = ScriptRuntime::New<Entitlement>();
        founder->symbol = String(PanelText::kFoundingEntitlement);
        account->entitlements->granted->Add(founder);
        for (const char* key :
             {PanelText::kTitleKey, PanelText::kTitleSquadronsKey, PanelText::kFleetLabelKey, PanelText::kNameAvailableKey, PanelText::kNameTakenKey,
              PanelText::kCreateMessageLeadKey, PanelText::kCreateMessageTrailKey, PanelText::kJoinQuestionKey, PanelText::kJoinFullMessageKey,
              PanelText::kInviteInvalidKey, PanelText::kInviteSentKey, PanelText::kInviteRefused205Key, PanelText::kInviteRefused210Key,
              PanelText::kInviteRefusedKey, PanelText::kLeaveMessageKey, PanelText::kDisbandMessageKey, PanelText::kDisbandSquadronsKey,
              HubText::kJoinLabelKey, HubText::kRequestLabelKey, HubText::kRestrictedNameKey, HubText::kOpenNameKey, HubText::kClosedNameKey,
              PanelText::kSquadRestrictedNameKey, PanelText::kSquadOpenNameKey, PanelText::kSquadClosedNameKey,
              Protocol::Fleets::kLeaderLabelKey, Protocol::Fleets::kOfficerLabelKey, Protocol::Fleets::kMemberLabelKey})
            SetLanguageText(key, key);
        namespace Pages = Protocol::SquadronPages;
        namespace Squads = Protocol::FleetSquads;
        for (const char* key : {Pages::kMemberCountKey, Pages::kMemberCountResetKey, Pages::kNoEligibleKey, Pages::kNameTooShortKey,
                                Pages::kRemoveTitleKey, Pages::kRemoveMessageKey, Squads::kJoinLabelKey, Squads::kApplyLabelKey,
                                Squads::kNameAvailableKey, Squads::kNameTakenKey, Squads::kJoinMessageKey, Squads::kJoinRefusedSecondKey})
            SetLanguageText(key, key);
        SetLanguageText(Pages::kNameTooShortKey, "at least {0}");
        SetLanguageText(Pages::kRemoveTitleKey, "remove {0}");
        Get(FleetPath::kSquadsPath, 200, SquadsReply({}));
        Get(kEligibleMembersPath, 200, MembersReply({}));
        Get(kSquadMembersPath, 200, MembersReply({}));
        for (const char* path : {FleetPath::kCreatePath, FleetPath::kCreateSquadPath, FleetPath::kJoinPath, FleetPath::kKickPath, FleetPath::kDisbandPath,
                                 FleetPath::kPromoteOfficerPath, FleetPath::kDemoteOfficerPath,
                                 FleetPath::kEnrollmentPath, FleetPath::kSetMotdPath, FleetPath::kInvitePath, FleetPath::kInviteByEmailPath})
            Post(path, 200, GameServerDouble::PlainReply(""));
        Get(FleetPath::kCheckNamePath, 200, GameServerDouble::PlainReply(""));
        Get(FleetPath::kSquadLeaderPath, 200, GameServerDouble::PlainReply(""));
        Get(FleetPath::kSearchPath, 200, FleetListReply({}));
        Get(kMembersPath, 200, MembersReply({}));
        Get(kDetailsPath, 200, GameServerDouble::PlainReply(""));
        Get(FleetPath::kFleetAndSquadPath, 200, GameServerDouble::PlainReply(""));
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
        panel = nullptr;
        create = nullptr;
        join = nullptr;
        view = nullptr;
        page = nullptr;
        createPage = nullptr;
        canvas = nullptr;
        account = nullptr;
        AccessToken::TokenInstance = nullptr;
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }

    void Post(const std::string& path, int status, const std::string& body) { server.Route("POST", path, {{status, body, {}}}); }
    void Get(const std::string& path, int status, const std::string& body) { server.Route("GET", path, {{status, body, {}}}); }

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
    Ref<ReravUveruv::GameObject> Element(const char* name, const Ref<ReravUveruv::GameObject>& parent) { return Screens::NewPanel(name, parent); }
    Ref<UIL::Toggle> Toggle(const char* name, const Ref<ReravUveruv::GameObject>& parent)
    {
        return Element(name, parent)->AddComponent<UIL::Toggle>();
    }

    void Build()
    {
        const Ref<ReravUveruv::GameObject> root = Screens::NewCanvas("FleetPanel", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        Screens::AddCanvasGroup(root);
        panel = root->AddComponent<FleetPanel>();
        panel->titleText = Label("title", root);
        panel->subtitleText = Label("subtitle", root);
        panel->joinTab = Button("joinTab", root);
        panel->createTab = Button("createTab", root);
        panel->closeButton = Button("close", root);
        const Ref<ReravUveruv::GameObject> createPageRoot = Element("squadronCreate", root);
        createPage = createPageRoot->AddComponent<SquadronCreatePanel>();
        createPage->canvasGroup = Screens::AddCanvasGroup(createPageRoot);
        createPage->backButton = Button("back", createPageRoot);
        createPage->createButton = Button("create", createPageRoot);
        createPage->typeLeftButton = Button("typeLeft", createPageRoot);
        createPage->typeRightButton = Button("typeRight", createPageRoot);
        createPage->nameInput = Input("squadName", createPageRoot);
        createPage->typeTitleText = Label("typeTitle", createPageRoot);
        createPage->typeDescriptionText = Label("typeDescription", createPageRoot);
        createPage->statusText = Label("status", createPageRoot);
        panel->squadronCreatePanel = createPage;

        const Ref<ReravUveruv::GameObject> createRoot = Element("create", root);
        create = createRoot->AddComponent<FleetCreatePanel>();
        create->fleetPanel = ScriptRuntime::WeakRef<FleetPanel>(panel.Get());
        create->group = Screens::AddCanvasGroup(createRoot);
        create->optionLeft = Button("optionLeft", createRoot);
        create->optionRight = Button("optionRight", createRoot);
        create->optionTitle = Label("optionTitle", createRoot);
        create->optionDescription = Label("optionDescription", createRoot);
        create->nameField = Input("name", createRoot);
        create->statusText = Label("status", createRoot);
        create->createButton = Button("createButton", createRoot);
        panel->createView = create;

        const Ref<ReravUveruv::GameObject> joinRoot = Element("join", root);
        join = joinRoot->AddComponent<FleetJoinPanel>();
        join->fleetPanel = ScriptRuntime::WeakRef<FleetPanel>(panel.Get());
        join->group = Screens::AddCanvasGroup(joinRoot);
        join->nothingFoundGroup = Screens::AddCanvasGroup(Element("nothingFound", joinRoot));
        join->listParent = Element("list", joinRoot)->get_transform();
        join->searchButton = Button("search", joinRoot);
        join->searchField = Input("searchField", joinRoot);
        panel->joinView = join;

        const Ref<ReravUveruv::GameObject> viewRoot = Element("view", root);
        view = viewRoot->AddComponent<FleetViewPanel>();
        view->fleetPanel = ScriptRuntime::WeakRef<FleetPanel>(panel.Get());
        view->group = Screens::AddCanvasGroup(viewRoot);
        view->memberListParent = Element("members", viewRoot)->get_transform();
        view->memberCountText = Label("memberCount", viewRoot);
        view->membersSection = Element("membersSection", viewRoot);
        view->membersTab = Toggle("membersTab", viewRoot);
        view->leaveButton = Button("leave", viewRoot);
        view->disbandButton = Button("disband", viewRoot);
        view->inviteButton = Button("invite", viewRoot);
        view->createSquadronButton = Button("createSquadron", viewRoot);
        view->squadronViewButton = Button("squadronView", viewRoot);
        view->squadronCreatePanel = panel->squadronCreatePanel;
        BuildSquadronPage(Element("squadronViewPanel", viewRoot));
        view->squadronViewPanel = page;
        view->squadronObjectA = Element("squadronA", viewRoot);
        view->squadronObjectB = Element("squadronB", viewRoot);
        view->adminArea = Element("admin", viewRoot);
        view->fleetAdminToggle = Toggle("fleetAdminToggle", view->adminArea);
        view->squadronAdminToggle = Toggle("squadronAdminToggle", view->adminArea);
        view->fleetAdminSection = Element("fleetAdmin", view->adminArea);
        view->squadronAdminSection = Element("squadronAdmin", view->adminArea);
        view->motdText = Label("motd", viewRoot);
        view->motdEditButton = Button("motdEdit", viewRoot);
        view->motdEditor = Element("motdEditor", viewRoot);
        view->motdInput = Input("motdInput", view->motdEditor);
        view->motdSubmitButton = Button("motdSubmit", view->motdEditor);
        view->motdCancelButton = Button("motdCancel", view->motdEditor);
        view->fleetOptionTitle = Label("fleetOptionTitle", view->fleetAdminSection);
        view->fleetOptionDescription = Label("fleetOptionDescription", view->fleetAdminSection);
        view->fleetOptionLeft = Button("fleetLeft", view->fleetAdminSection);
        view->fleetOptionRight = Button("fleetRight", view->fleetAdminSection);
        view->fleetApplyButton = Button("fleetApply", view->fleetAdminSection);
        view->squadOptionTitle = Label("squadOptionTitle", view->squadronAdminSection);
        view->squadOptionDescription = Label("squadOptionDescription", view->squadronAdminSection);
        view->squadOptionLeft = Button("squadLeft", view->squadronAdminSection);
        view->squadOptionRight = Button("squadRight", view->squadronAdminSection);
        view->squadApplyButton = Button("squadApply", view->squadronAdminSection);
        view->inviteOverlay = Element("inviteOverlay", viewRoot);
        view->inviteInput = Input("inviteInput", view->inviteOverlay);
        view->inviteConfirmButton = Button("inviteConfirm", view->inviteOverlay);
        view->inviteCloseButton = Button("inviteClose", view->inviteOverlay);
        view->inviteResultGroup = Screens::AddCanvasGroup(Element("inviteResult", view->inviteOverlay));
        view->inviteResultText = Label("inviteResultText", view->inviteResultGroup->get_gameObject());
        panel->fleetView = view;
        createPage->fleetView = ScriptRuntime::WeakRef<FleetViewPanel>(view.Get());
        createPage->squadronPage = ScriptRuntime::WeakRef<SquadronViewPanel>(page.Get());
        page->fleetView = ScriptRuntime::WeakRef<FleetViewPanel>(view.Get());

        const Ref<ReravUveruv::GameObject> templates = Element("templates", root);
        templates->SetActive(false);
        const Ref<ReravUveruv::GameObject> fleetRow = Element("fleetRow", templates);
        join->rowTemplate = fleetRow->AddComponent<FleetListBoxPrefab>();
        join->rowTemplate->joinButton = Button("join", fleetRow);
        join->rowTemplate->joinLabel = Label("joinLabel", fleetRow);
        join->rowTemplate->nameText = Label("name", fleetRow);
        join->rowTemplate->memberCountText = Label("members", fleetRow);
        join->rowTemplate->limitText = Label("limit", fleetRow);
        const Ref<ReravUveruv::GameObject> memberRow = Element("memberRow", templates);
        view->memberRowTemplate = memberRow->AddComponent<FleetListMembersPrefab>();
        view->memberRowTemplate->nameText = Label("name", memberRow);
        view->memberRowTemplate->rankText = Label("rank", memberRow);
        view->memberRowTemplate->managementGroup = Element("manage", memberRow);
        view->memberRowTemplate->avatar = Element("avatar", memberRow)->AddComponent<CrewAvatarDisplay>();
        view->memberRowTemplate->avatar->inspectButton = Button("inspect", view->memberRowTemplate->avatar->get_gameObject());
        view->memberRowTemplate->promoteButton = Button("promote", view->memberRowTemplate->managementGroup);
        view->memberRowTemplate->demoteButton = Button("demote", view->memberRowTemplate->managementGroup);
        view->memberRowTemplate->kickButton = Button("kick", view->memberRowTemplate->managementGroup);
        BuildSquadronRows(templates);
        RunFrames(2);
    }

    void BuildSquadronPage(const Ref<ReravUveruv::GameObject>& root)
    {
        page = root->AddComponent<SquadronViewPanel>();
        page->squadronParent = Element("squadrons", root)->get_transform();
        page->memberParent = Element("squadMembers", root)->get_transform();
        page->memberCountText = Label("squadCount", root);
        page->noSquadronSection = Screens::AddCanvasGroup(Element("noSquadron", root));
        page->inSquadronSection = Screens::AddCanvasGroup(Element("inSquadron", root));
        page->inSquadronObject = Element("inSquadronState", root);
        page->noSquadronObject = Element("noSquadronState", root);
        page->memberOnlyObject = Element("memberOnly", root);
        page->squadronNameText = Label("squadName", root);
        page->inviteOverlay = Element("squadInvite", root);
        page->inviteParent = Element("eligible", page->inviteOverlay)->get_transform();
        page->showInviteButton = Button("showInvite", root);
        page->hideInviteButton = Button("hideInvite", page->inviteOverlay);
        page->noEligibleText = Label("noEligible", page->inviteOverlay);
        page->inviteOverlay->SetActive(false);
    }
    void BuildSquadronRows(const Ref<ReravUveruv::GameObject>& templates)
    {
        const Ref<ReravUveruv::GameObject> box = Element("squadRow", templates);
        page->squadronTemplate = box->AddComponent<SquadronListBoxPrefab>();
        page->squadronTemplate->joinButton = Button("join", box);
        page->squadronTemplate->joinLabel = Label("joinLabel", box);
        page->squadronTemplate->nameText = Label("name", box);
        page->squadronTemplate->memberCountText = Label("count", box);
        const Ref<ReravUveruv::GameObject> member = Element("squadMemberRow", templates);
        page->memberTemplate = member->AddComponent<SquadronListMemberPrefab>();
        page->memberTemplate->nameText = Label("name", member);
        page->memberTemplate->rankLabel = Label("rank", member);
        page->memberTemplate->avatar = Element("avatar", member)->AddComponent<CrewAvatarDisplay>();
        page->memberTemplate->avatar->inspectButton = Button("inspect", page->memberTemplate->avatar->get_gameObject());
        page->memberTemplate->removeButton = Button("remove", member);
        const Ref<ReravUveruv::GameObject> invite = Element("squadInviteRow", templates);
        page->inviteTemplate = invite->AddComponent<SquadronListInvitePrefab>();
        page->inviteTemplate->nameText = Label("name", invite);
        page->inviteTemplate->inviteButton = Button("invite", invite);
    }

    // A member of the fleet, with his fleet rank and, when positive, his squadron and its rank.
    void InFleet(const char* rank, int64_t squadId = 0, const char* squadRank = Protocol::Fleets::kMemberRank)
    {
        account->fleet->id = kFleetId;
        account->fleet->name = String("Iron Wing");
        account->fleet->rank = String(rank);
        account->squadron->id = squadId;
        account->squadron->rank = String(squadRank);
    }
    void Enter()
    {
        UIMgr::get_Instance()->GotoPanel<FleetPanel>();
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

    std::vector<GameServerDouble::Call> CallsTo(const std::string& path) const
    {
        std::vector<GameServerDouble::Call> found;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == path && call.accepted)
                found.push_back(call);
        return found;
    }
    static std::string Value(const GameServerDouble::Call& call, const std::string& key)
    {
        for (const auto& pair : call.method == "GET" ? call.query : call.form)
            if (pair.first == key)
                return pair.second;
        return "<none>";
    }
    // Waits for the first call to the path; its value under the key.
    std::string Sent(const std::string& path, const std::string& key)
    {
        if (!WaitUntil([&] { return !CallsTo(path).empty(); }))
            return "<no call>";
        Settle();
        return Value(CallsTo(path)[0], key);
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
    bool ErrorShown() const
    {
        const Ref<ErrorPanel> shown = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
        return shown && shown->get_Entered();
    }
    void CloseError()
    {
        if (const Ref<ErrorPanel> shown = UIMgr::get_Instance()->FindPanel<ErrorPanel>())
            shown->Close();
        RunFrames(2);
    }

    static bool Visible(const Ref<ReravUveruv::CanvasGroup>& group) { return group && group->get_alpha() > 0; }
    static bool Active(const Ref<ReravUveruv::GameObject>& go) { return go && go->get_activeSelf(); }
    static bool Active(const Ref<UIL::Button>& button) { return button && button->get_gameObject()->get_activeSelf(); }
    static bool Active(const Ref<UIL::Toggle>& toggle) { return toggle && toggle->get_gameObject()->get_activeSelf(); }
    static std::string Text(const Ref<Text::LumitextUI>& label) { return label ? label->get_text().ToUTF8() : std::string(); }
    static bool Red(const Ref<Text::LumitextUI>& label) { return label->get_color().r > label->get_color().g; }
    static bool Tinted(const Ref<UIL::Button>& tab, int paletteIndex)
    {
        const ReravUveruv::Color want = UIColor::Get(paletteIndex), have = tab->get_image()->get_color();
        return want.r == have.r && want.g == have.g && want.b == have.b;
    }

    GameServerDouble server;
    ResourceRegistry resources;
    Ref<Account> account;
    Ref<FleetPanel> panel;
    Ref<FleetCreatePanel> create;
    Ref<FleetJoinPanel> join;
    Ref<FleetViewPanel> view;
    Ref<SquadronViewPanel> page;
    Ref<SquadronCreatePanel> createPage;
    Ref<ReravUveruv::GameObject> canvas;
    Screens::BuiltScreen popup, error;
};
} // namespace GameTests
