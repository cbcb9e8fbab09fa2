#include "game/ui/screens/FleetHubScreen.h"

#include "game/features/fleets/FleetHubLists.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/features/fleets/FleetActivitiesModule.h"
#include "game/ui/screens/FleetActivitiesScreen.h"
#include "game/ui/screens/FleetScreenParts.h"
#include "game/ui/screens/ListScreenParts.h"
#include "game/ui/screens/FleetSquadronScreen.h"
#include "game/ui/widgets/ProgressWidgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/Masking.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Transform.h"

#include <string>
#include <tuple>
#include <utility>

namespace Game::Screens
{
namespace FleetHubScreenParts
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UI = ReravUveruv::UI;

const Color kAction(0.2f, 0.4f, 0.6f, 1);

// The hub's parts: the fleet screens' builders and its selectors.
struct HubParts : FleetParts
{
    // A selector: its value between its left and right arrows.
    Ref<GenericListLeftRightFlipper> Flipper(const char* name, const char* valueName, const Ref<GameObject>& parent, Vector2 anchor,
                                             Vector2 offset) const
    {
        const Ref<GameObject> root = NewPanel(name, parent);
        Place(root, anchor, offset, Vector2(150, 18));
        const Ref<GenericListLeftRightFlipper> flipper = root->AddComponent<GenericListLeftRightFlipper>();
        flipper->leftButton = Button("LeftArrow", root, "<", Vector2(0, 0.5f), Vector2(9, 0), Vector2(18, 18));
        flipper->rightButton = Button("RightArrow", root, ">", Vector2(1, 0.5f), Vector2(-9, 0), Vector2(18, 18));
        flipper->valueLabel = Label(valueName, root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(100, 16));
        return flipper;
    }
};


// The fleet list's row: the fleet's name and member count, and its join (or apply) action.
Ref<FleetHubListBoxPrefab> FleetRow(const HubParts& parts, const Ref<GameObject>& templates)
{
    const Ref<GameObject> row = NewPanel("FleetListBox", templates);
    Place(row, Vector2(0.5f, 1), Vector2(0, -12), Vector2(170, 24));
    Parts::KeepSizeInList(row, Vector2(170, 24));
    const Ref<FleetHubListBoxPrefab> prefab = row->AddComponent<FleetHubListBoxPrefab>();
    prefab->nameText = parts.Label("FleetName", row, Vector2(0, 0.5f), Vector2(45, 0), Vector2(90, 16));
    prefab->memberCountText = parts.Label("MemberCount", row, Vector2(0.6f, 0.5f), Vector2(0, 0), Vector2(30, 16));
    prefab->minLevelText = parts.Label("MinLevel", row, Vector2(0.6f, 0), Vector2(0, 4), Vector2(30, 8));
    prefab->starbaseLevelText = parts.Label("StarbaseLevel", row, Vector2(0, 0), Vector2(45, 4), Vector2(90, 8));
    prefab->joinButton = parts.Button("Join", row, "", Vector2(1, 0.5f), Vector2(-24, 0), Vector2(44, 18));
    prefab->joinLabel = parts.Label("JoinLabel", prefab->joinButton->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(44, 16));
    return prefab;
}

// The invite list's row: a player and the invite button.
Ref<FleetHubListPlayerPrefab> PlayerRow(const HubParts& parts, const Ref<GameObject>& templates)
{
    const Ref<GameObject> row = NewPanel("PlayerListBox", templates);
    Place(row, Vector2(0.5f, 1), Vector2(0, -12), Vector2(170, 24));
    Parts::KeepSizeInList(row, Vector2(170, 24));
    const Ref<FleetHubListPlayerPrefab> prefab = row->AddComponent<FleetHubListPlayerPrefab>();
    prefab->nameText = parts.Label("PlayerName", row, Vector2(0, 0.5f), Vector2(45, 0), Vector2(90, 16));
    prefab->levelText = parts.Label("Level", row, Vector2(0.6f, 0.5f), Vector2(0, 0), Vector2(30, 16));
    prefab->rankText = parts.Label("Rank", row, Vector2(0.6f, 0), Vector2(0, 4), Vector2(30, 8));
    prefab->activityText = parts.Label("Activity", row, Vector2(0, 0), Vector2(45, 4), Vector2(90, 8));
    prefab->inviteButton = parts.Button("Invite", row, "Invite", Vector2(1, 0.5f), Vector2(-24, 0), Vector2(44, 18));
    return prefab;
}

// A member's row: the name and rank; tapping it folds out the dismiss, promote and demote actions.
Ref<FleetHubListMembersPrefab> MemberRow(const HubParts& parts, const Ref<GameObject>& templates)
{
    const Ref<GameObject> row = NewPanel("FleetListMembers", templates);
    Place(row, Vector2(0.5f, 1), Vector2(0, -10), Vector2(170, 20));
    Parts::KeepSizeInList(row, Vector2(170, 20));
    const Ref<FleetHubListMembersPrefab> prefab = row->AddComponent<FleetHubListMembersPrefab>();
    prefab->rowButton = row->AddComponent<UI::Button>();
    prefab->nameText = parts.Label("MemberName", row, Vector2(0, 0.5f), Vector2(45, 0), Vector2(90, 16));
    prefab->rankLabel = parts.Label("MemberRank", row, Vector2(0.6f, 0.5f), Vector2(0, 0), Vector2(40, 16));
    prefab->selfMarker = parts.Panel("Self", row);
    prefab->actionGroup = parts.Panel("Actions", row);
    prefab->actionGroup->SetActive(false);
    prefab->dismissButton = parts.Button("Dismiss", prefab->actionGroup, "Dismiss", Vector2(1, 0.5f), Vector2(-24, 0), Vector2(44, 16));
    prefab->promoteButton = parts.Button("Promote", prefab->actionGroup, "+", Vector2(1, 0.5f), Vector2(-58, 0), Vector2(18, 16));
    prefab->demoteButton = parts.Button("Demote", prefab->actionGroup, "-", Vector2(1, 0.5f), Vector2(-78, 0), Vector2(18, 16));
    for (const auto& [button, group] : {std::pair{prefab->dismissButton, &prefab->dismissGroup}, std::pair{prefab->promoteButton, &prefab->promoteGroup},
                                        std::pair{prefab->demoteButton, &prefab->demoteGroup}})
        *group = AddCanvasGroup(button->get_gameObject());
    return prefab;
}

// The join/create view: the promotional page, or the list page with the search, the fleet list
// and the creation form.
void BuildJoinView(const HubParts& parts, FleetHubPanel& hub, const Ref<GameObject>& root, const Ref<GameObject>& templates)
{
    const Ref<GameObject> intro = parts.Panel("FleetHubIntro", root);
    hub.fleetHubIntroContainer = intro;
    hub.joinTitle = parts.Label("JoinTitle", intro, Vector2(0.5f, 1), Vector2(0, -14));
    hub.joinIntroText = parts.Label("JoinIntro", intro, Vector2(0.5f, 1), Vector2(0, -30));
    hub.returnToPromoBtn = parts.Button("ReturnToPromo", intro, "Back", Vector2(0, 1), Vector2(34, -14), Vector2(48, 16));

    hub.promoPage = parts.Panel("PromoPage", intro);
    hub.browseBtn = parts.Button("Browse", hub.promoPage, "Browse Fleets", Vector2(0.5f, 0.5f), Vector2(0, 20), Vector2(110, 20));
    hub.autoJoinBtn = parts.Button("AutoJoin", hub.promoPage, "Auto Join", Vector2(0.5f, 0.5f), Vector2(0, -10), Vector2(110, 20));

    hub.listPage = parts.Panel("ListPage", intro);
    hub.listPage->SetActive(false);
    const Ref<GameObject> listObject = parts.Panel("FleetSearchList", hub.listPage);
    const Ref<FleetHubSearchableList> list = listObject->AddComponent<FleetHubSearchableList>();
    hub.searchableList = list;
    list->heading = parts.Label("ListHeading", listObject, Vector2(0.5f, 1), Vector2(0, -48));
    list->subLabel = parts.Label("ListSubLabel", listObject, Vector2(0.5f, 1), Vector2(0, -62));
    list->backBtn = parts.Button("ListBack", listObject, "Back", Vector2(1, 1), Vector2(-34, -48), Vector2(48, 16));
    list->declineAllBtn = parts.Button("DeclineAll", listObject, "Decline All", Vector2(1, 1), Vector2(-34, -64), Vector2(60, 16));

    // The buttons that switch between the tabs and the search, and between the list and the form.
    list->tabGrpBtn = parts.Button("ShowTabs", listObject, "Tabs", Vector2(0, 1), Vector2(24, -120), Vector2(40, 14));
    list->searchGrpBtn = parts.Button("ShowSearch", listObject, "Search", Vector2(0, 1), Vector2(68, -120), Vector2(40, 14));
    list->listGrpBtn = parts.Button("ShowList", listObject, "List", Vector2(1, 1), Vector2(-68, -120), Vector2(40, 14));
    list->createGrpBtn = parts.Button("ShowCreate", listObject, "Create", Vector2(1, 1), Vector2(-24, -120), Vector2(40, 14));

    list->searchGrp = parts.Panel("SearchGroup", listObject);
    hub.searchInput = parts.Input("FleetSearchInput", list->searchGrp, "Fleet name", Vector2(0, 1), Vector2(62, -82));
    hub.searchBtn = parts.Button("SearchFleets", list->searchGrp, "Search", Vector2(1, 1), Vector2(-30, -82), Vector2(52, 18));

    list->tabGrp = parts.Panel("Tabs", listObject);
    for (const auto& [field, name, x] : {std::tuple{&FleetHubSearchableList::openFleetsToggle, "OpenFleets", 0.3f},
                                         std::tuple{&FleetHubSearchableList::invitesToggle, "Invitations", 0.7f}})
    {
        const Ref<GameObject> tab = NewPanel(name, list->tabGrp);
        Place(tab, Vector2(x, 1), Vector2(0, -102), Vector2(70, 16));
        list.Get()->*field = tab->AddComponent<UI::Toggle>();
    }

    list->listGrp = parts.Panel("ListGroup", listObject);
    const Ref<GameObject> rows = parts.Panel("ActiveRows", list->listGrp);
    Place(rows, Vector2(0.5f, 1), Vector2(0, -160), Vector2(176, 96));
    FleetParts::StackRows(rows);
    hub.listContainer = rows->get_transform();

    list->createGrp = parts.Panel("CreateGroup", listObject);
    // The creation form belongs to the join/create view itself: a player without a fleet finds it
    // on the promotional page and the list page alike.
    const Ref<GameObject> create = parts.Panel("CreateForm", intro);
    hub.fleetNameInput = parts.Input("FleetNameInput", create, "New fleet name", Vector2(0, 0), Vector2(62, 104));
    hub.nameStatusText = parts.Label("FleetNameStatus", create, Vector2(1, 0), Vector2(-30, 104), Vector2(56, 16));
    hub.createEnrollmentFlipper = parts.Flipper("CreateEnrollment", "CreateEnrollmentState", create, Vector2(0.5f, 0), Vector2(0, 84));
    hub.iconFlipper = parts.Flipper("CreateIcon", "CreateIconValue", create, Vector2(0.5f, 0), Vector2(0, 64));
    hub.levelFlipper = parts.Flipper("CreateMinLevel", "CreateMinLevelValue", create, Vector2(0.5f, 0), Vector2(0, 44));
    hub.createBtn = parts.Button("CreateFleet", create, "Create Fleet", Vector2(0.5f, 0), Vector2(0, 22), Vector2(100, 20));

    list->fleetRowPrefab = FleetRow(parts, templates);
    list->playerRowPrefab = PlayerRow(parts, templates);
}

// The fleet view: the fleet's name, its message of the day, leave or disband, manage, and the
// members module.
void BuildFleetView(const HubParts& parts, FleetHubPanel& hub, const Ref<GameObject>& root, const Ref<GameObject>& templates)
{
    const Ref<GameObject> view = parts.Panel("FleetHubFleetView", root);
    view->SetActive(false);
    hub.fleetHubActivityContainer = view;
    hub.fleetViewSecond = parts.Panel("FleetViewSecond", view);
    hub.headerTitle = parts.Label("HeaderTitle", root, Vector2(0.5f, 1), Vector2(0, -4), Vector2(120, 12));
    hub.fleetName = parts.Label("FleetTitle", view, Vector2(0.5f, 1), Vector2(0, -20));
    hub.starbaseLevelText = parts.Label("FleetStarbaseLevel", view, Vector2(0.5f, 1), Vector2(0, -34));
    hub.motdHeading = parts.Label("MotdHeading", view, Vector2(0.5f, 1), Vector2(0, -50));
    hub.motdLabel = parts.Label("MotdText", view, Vector2(0.5f, 1), Vector2(0, -66));
    hub.motdEditBtn = parts.Button("EditMotd", view, "Edit", Vector2(1, 1), Vector2(-24, -50), Vector2(40, 16));
    hub.manageBtn = parts.Button("ManageFleet", view, "Manage", Vector2(0, 0), Vector2(40, 14), Vector2(64, 18));
    hub.leaveBtn = parts.Button("LeaveFleet", view, "", Vector2(1, 0), Vector2(-40, 14), Vector2(64, 18));
    hub.leaveLabel = parts.Label("LeaveLabel", hub.leaveBtn->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(64, 16));
    hub.leaveLabel->set_fontSize(9);
    hub.leaveLabel->set_alignment(int32_t(Text::TextAlignmentOptions::Center));
    hub.starbaseBtn = parts.Button("Starbase", view, "Starbase", Vector2(0.5f, 0), Vector2(0, 14), Vector2(52, 18));
    hub.starbaseElementA = hub.starbaseBtn->get_gameObject();
    hub.starbaseElementB = hub.starbaseLevelText->get_gameObject();

    // The modules side by side in a strip the player swipes, the members first and the activities
    // beside them; the strip's view shows one at a time.
    const Ref<GameObject> modules = parts.Panel("FleetModules", view, Vector2(0.5f, 0.5f), Vector2(0, -20), Vector2(176, 150));
    modules->AddComponent<UI::RectMask2D>();
    const Ref<ReravUveruv::RectTransform> strip = ReravUveruv::As<ReravUveruv::RectTransform>(NewPanel("ModuleStrip", modules)->get_transform().Get());
    strip->set_anchorMin(Vector2(0, 0));
    strip->set_anchorMax(Vector2(0, 1));
    strip->set_pivot(Vector2(0, 0.5f));
    strip->set_sizeDelta(Vector2(2 * 176, 0));
    strip->set_anchoredPosition(Vector2(0, 0));
    const Ref<UI::ScrollRect> scroll = modules->AddComponent<UI::ScrollRect>();
    scroll->set_content(strip);
    scroll->set_vertical(false);
    const Ref<GameObject> stripObject = strip->get_gameObject();
    const Ref<GameObject> members = parts.Panel("FleetMembers", stripObject, Vector2(0, 0.5f), Vector2(88, 0), Vector2(176, 150));
    const Ref<FleetActivitiesModule> activities = BuildFleetActivitiesModule(stripObject, templates, parts.style);
    Place(activities->get_gameObject(), Vector2(0, 0.5f), Vector2(176 + 88, 0), Vector2(176, 150));
    hub.fleetActivitiesModule = activities->get_gameObject();
    const Ref<FleetMemberModule> module = members->AddComponent<FleetMemberModule>();
    module->memberCountText = parts.Label("MemberCount", members, Vector2(0, 1), Vector2(20, -8), Vector2(30, 14));
    module->leaderNameText = parts.Label("LeaderName", members, Vector2(0.5f, 1), Vector2(10, -8), Vector2(100, 14));
    module->searchableList = hub.searchableList;
    const Ref<GameObject> rows = parts.Panel("MemberRows", members);
    Place(rows, Vector2(0.5f, 0), Vector2(0, 65), Vector2(176, 130));
    FleetParts::StackRows(rows);
    module->listParent = rows->get_transform();
    module->rowTemplate = MemberRow(parts, templates);
    hub.memberModule = module;
}

// The message, invitation and management popups.
void BuildPopups(const HubParts& parts, FleetHubPanel& hub, const Ref<GameObject>& root)
{
    hub.motdPopup = parts.Popup("MotdPopup", root);
    hub.motdInput = parts.Input("MotdInput", hub.motdPopup, "Message of the day", Vector2(0.5f, 0.5f), Vector2(0, 20), Vector2(160, 18));
    hub.motdCloseBtn = parts.Button("CloseMotd", hub.motdPopup, "Close", Vector2(0.5f, 0.5f), Vector2(-40, -10));
    hub.motdSubmitBtn = parts.Button("SubmitMotd", hub.motdPopup, "Save", Vector2(0.5f, 0.5f), Vector2(40, -10));

    hub.fleetInviteMemberPopup = parts.Popup("FleetInviteMemberPopup", root);
    const Ref<GameObject> invite = hub.fleetInviteMemberPopup;
    hub.inviteInput = parts.Input("InviteInput", invite, "Player id or e-mail", Vector2(0.5f, 0.5f), Vector2(0, 30), Vector2(160, 18));
    hub.inviteStatusText = parts.Label("InviteValidation", invite, Vector2(0.5f, 0.5f), Vector2(0, 10));
    hub.inviteConfirmBtn = parts.Button("SendInvite", invite, "Invite", Vector2(0.5f, 0.5f), Vector2(40, -12));
    hub.inviteCloseBtn = parts.Button("CloseInvite", invite, "Close", Vector2(0.5f, 0.5f), Vector2(-40, -12));

    hub.fleetManagePopup = parts.Popup("FleetManagePopup", root);
    const Ref<GameObject> manage = hub.fleetManagePopup;
    hub.manageCloseBtn = parts.Button("CloseManage", manage, "Close", Vector2(0.5f, 0.5f), Vector2(-40, -40));
    hub.manageInviteBtn = parts.Button("InviteMember", manage, "Invite", Vector2(0.5f, 0.5f), Vector2(40, -40));
    hub.manageLeaderOnly = parts.Panel("LeaderOnly", manage);
    hub.manageEnrollmentFlipper = parts.Flipper("ManageEnrollment", "EnrollmentStatus", hub.manageLeaderOnly, Vector2(0.5f, 0.5f), Vector2(0, 20));
    hub.manageApplyBtn = parts.Button("ChangeEnrollment", hub.manageLeaderOnly, "Apply", Vector2(0.5f, 0.5f), Vector2(0, -6));
}
} // namespace FleetHubScreenParts

void BuildFleetHubContent(const Ref<FleetHubPanel>& hub, const Ref<ReravUveruv::GameObject>& templates, const ScreenStyle& style)
{
    using namespace FleetHubScreenParts;
    const HubParts parts{{style, kAction}};
    // Entering the panel turns its children on: every part sits under one content object, so a
    // view or popup hidden at first stays so.
    const Ref<GameObject> root = NewPanel("content", hub->get_gameObject());
    const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(root->get_transform().Get());
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
    BuildJoinView(parts, *hub, root, templates);
    BuildFleetView(parts, *hub, root, templates);
    BuildPopups(parts, *hub, root);
    BuildFleetSquadronContent(hub, hub->fleetHubActivityContainer, templates, style);
}
}
