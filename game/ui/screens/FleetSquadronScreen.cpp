#include "game/ui/screens/FleetSquadronScreen.h"

#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/features/fleets/FleetSquadModule.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/FleetScreenParts.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Transform.h"

#include <string>

namespace Game::Screens
{
namespace FleetSquadronScreenParts
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UI = ReravUveruv::UI;

const Color kSquadAction(0.25f, 0.45f, 0.35f, 1);

using SquadParts = FleetParts;

// A squadron of the fleet's list: its name, members and limit, and its join action.
Ref<FleetHubSquadronListPrefab> SquadronRow(const SquadParts& parts, const Ref<GameObject>& templates)
{
    const Ref<GameObject> row = parts.Panel("SquadronListBox", templates, Vector2(0.5f, 1), Vector2(0, -10), Vector2(150, 20));
    const Ref<FleetHubSquadronListPrefab> prefab = row->AddComponent<FleetHubSquadronListPrefab>();
    prefab->nameText = parts.Label("SquadronName", row, Vector2(0, 0.5f), Vector2(40, 0), Vector2(76, 16));
    prefab->memberCountText = parts.Label("SquadronMembers", row, Vector2(0.6f, 0.5f), Vector2(-6, 0), Vector2(16, 16));
    prefab->limitText = parts.Label("SquadronLimit", row, Vector2(0.6f, 0.5f), Vector2(10, 0), Vector2(16, 16));
    prefab->joinButton = parts.Button("JoinSquadron", row, "", Vector2(1, 0.5f), Vector2(-20, 0), Vector2(38, 16));
    prefab->joinLabel = parts.Label("JoinSquadronLabel", prefab->joinButton->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(38, 14));
    return prefab;
}

// A member of the player's squadron: the hub's member row, folded out by a tap to show dismiss.
Ref<FleetHubListMembersPrefab> SquadronMemberRow(const SquadParts& parts, const Ref<GameObject>& templates)
{
    const Ref<GameObject> row = parts.Panel("SquadronFleetListMembers", templates, Vector2(0.5f, 1), Vector2(0, -10), Vector2(150, 20));
    const Ref<FleetHubListMembersPrefab> prefab = row->AddComponent<FleetHubListMembersPrefab>();
    prefab->rowButton = row->AddComponent<UI::Button>();
    prefab->nameText = parts.Label("SquadronMemberName", row, Vector2(0, 0.5f), Vector2(40, 0), Vector2(76, 16));
    prefab->rankLabel = parts.Label("SquadronMemberRank", row, Vector2(0.6f, 0.5f), Vector2(0, 0), Vector2(36, 16));
    prefab->selfMarker = parts.Panel("Self", row, Vector2(0, 0.5f), Vector2(2, 0), Vector2(4, 16));
    prefab->expandMarker = parts.Panel("Expand", row, Vector2(1, 0.5f), Vector2(-4, 0), Vector2(6, 6));
    prefab->collapseMarker = parts.Panel("Collapse", row, Vector2(1, 0.5f), Vector2(-4, 0), Vector2(6, 6));
    prefab->manageMarker = parts.Panel("Manage", row, Vector2(1, 0), Vector2(-4, 3), Vector2(6, 2));
    prefab->actionGroup = parts.Panel("Actions", row, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(150, 20));
    prefab->actionGroup->SetActive(false);
    prefab->dismissButton = parts.Button("Dismiss", prefab->actionGroup, "Dismiss", Vector2(1, 0.5f), Vector2(-30, 0), Vector2(40, 16));
    prefab->promoteButton = parts.Button("Promote", prefab->actionGroup, "+", Vector2(1, 0.5f), Vector2(-62, 0), Vector2(18, 16));
    prefab->demoteButton = parts.Button("Demote", prefab->actionGroup, "-", Vector2(1, 0.5f), Vector2(-82, 0), Vector2(18, 16));
    prefab->dismissGroup = AddCanvasGroup(prefab->dismissButton->get_gameObject());
    prefab->promoteGroup = AddCanvasGroup(prefab->promoteButton->get_gameObject());
    prefab->demoteGroup = AddCanvasGroup(prefab->demoteButton->get_gameObject());
    return prefab;
}

// A fleet member the squadron can invite: his name and the invite action.
Ref<FleetHubSquadronListInvitePrefab> InviteRow(const SquadParts& parts, const Ref<GameObject>& templates)
{
    const Ref<GameObject> row = parts.Panel("SquadronInviteListBox", templates, Vector2(0.5f, 1), Vector2(0, -10), Vector2(150, 20));
    const Ref<FleetHubSquadronListInvitePrefab> prefab = row->AddComponent<FleetHubSquadronListInvitePrefab>();
    prefab->nameText = parts.Label("InviteeName", row, Vector2(0, 0.5f), Vector2(50, 0), Vector2(96, 16));
    prefab->inviteButton = parts.Button("InviteOption", row, "Invite", Vector2(1, 0.5f), Vector2(-22, 0), Vector2(40, 16));
    return prefab;
}

// The fleet's squadrons and the creation popup.
void BuildSquadronList(const SquadParts& parts, FleetHubPanel& hub, const Ref<GameObject>& view, const Ref<GameObject>& root,
                       const Ref<GameObject>& templates)
{
    const Ref<GameObject> object = parts.Panel("FleetSquadrons", view, Vector2(0.5f, 0), Vector2(0, 64), Vector2(160, 60));
    const Ref<FleetSquadModule> module = object->AddComponent<FleetSquadModule>();
    module->newSquadButton = parts.Button("CreateSquadron", object, "New Squadron", Vector2(0.5f, 1), Vector2(0, -8), Vector2(90, 16));
    const Ref<GameObject> rows = parts.Panel("SquadronRows", object, Vector2(0.5f, 0), Vector2(0, 22), Vector2(160, 44));
    module->listParent = rows->get_transform();
    module->rowTemplate = SquadronRow(parts, templates);

    const Ref<GameObject> popup = parts.Popup("SquadronCreatePopup", root);
    module->squadCreatePopup = popup;
    module->namePlaceholder = parts.Label("SquadronNamePrompt", popup, Vector2(0.5f, 0.5f), Vector2(0, 62));
    module->nameInput = parts.Input("SquadronNameInput", popup, "Squadron name", Vector2(0.5f, 0.5f), Vector2(-24, 44), Vector2(110, 18));
    module->checkNameButton = parts.Button("CheckName", popup, "Check", Vector2(0.5f, 0.5f), Vector2(56, 44), Vector2(44, 18));
    module->statusText = parts.Label("SquadronNameStatus", popup, Vector2(0.5f, 0.5f), Vector2(0, 26));
    module->typeLeftButton = parts.Button("TypeLeft", popup, "<", Vector2(0.5f, 0.5f), Vector2(-66, 6), Vector2(18, 18));
    module->typeTitleText = parts.Label("SquadronTypeTitle", popup, Vector2(0.5f, 0.5f), Vector2(0, 6), Vector2(110, 16));
    module->typeRightButton = parts.Button("TypeRight", popup, ">", Vector2(0.5f, 0.5f), Vector2(66, 6), Vector2(18, 18));
    module->typeDescriptionText = parts.Label("SquadronTypeDescription", popup, Vector2(0.5f, 0.5f), Vector2(0, -12), Vector2(160, 16));
    module->closeFormButton = parts.Button("ClosePopup", popup, "Close", Vector2(0.5f, 0.5f), Vector2(-40, -36));
    module->createButton = parts.Button("SaveSquadron", popup, "Create", Vector2(0.5f, 0.5f), Vector2(40, -36));
    hub.squadModule = module;
}

// The player's own squadron, its management popup and the fleet members to add.
void BuildOwnSquadron(const SquadParts& parts, FleetHubPanel& hub, const Ref<GameObject>& view, const Ref<GameObject>& root,
                      const Ref<GameObject>& templates)
{
    const Ref<GameObject> object = parts.Panel("FleetOwnSquadron", view, Vector2(0.5f, 0), Vector2(0, 126), Vector2(160, 60));
    object->SetActive(false);
    const Ref<FleetSquadModuleManage> module = object->AddComponent<FleetSquadModuleManage>();
    module->nameText = parts.Label("SquadronTitle", object, Vector2(0.5f, 1), Vector2(-20, -6), Vector2(100, 12));
    module->memberCountText = parts.Label("SquadronSize", object, Vector2(1, 1), Vector2(-26, -6), Vector2(14, 12));
    module->memberLimitText = parts.Label("SquadronSizeLimit", object, Vector2(1, 1), Vector2(-10, -6), Vector2(18, 12));
    module->motdText = parts.Label("SquadronMotd", object, Vector2(0.5f, 1), Vector2(0, -18), Vector2(150, 10));
    const Ref<GameObject> rows = parts.Panel("SquadronMemberRows", object, Vector2(0.5f, 0.5f), Vector2(0, -2), Vector2(160, 20));
    module->memberParent = rows->get_transform();
    module->memberTemplate = SquadronMemberRow(parts, templates);
    module->manageButton = parts.Button("ManageSquadron", object, "Manage", Vector2(0, 0), Vector2(30, 8), Vector2(52, 14));
    module->submitMessageButton = parts.Button("SquadronMessage", object, "Message", Vector2(0.5f, 0), Vector2(0, 8), Vector2(52, 14));
    module->leaveOrDisbandButton = parts.Button("LeaveOrDisbandSquadron", object, "", Vector2(1, 0), Vector2(-30, 8), Vector2(52, 14));
    module->leaveOrDisbandLabel =
        parts.Label("LeaveOrDisbandLabel", module->leaveOrDisbandButton->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(52, 12));

    const Ref<GameObject> manage = parts.Popup("SquadronManagePopup", root);
    module->squadManagePopup = manage;
    module->leaderOnly = parts.Panel("SquadronLeaderOnly", manage, Vector2(0.5f, 0.5f), Vector2(0, 16), Vector2(170, 60));
    module->optionLeftButton = parts.Button("LeftArrow", module->leaderOnly, "<", Vector2(0, 1), Vector2(10, -10), Vector2(18, 18));
    module->optionTitleText = parts.Label("SquadronEnrollmentTitle", module->leaderOnly, Vector2(0.5f, 1), Vector2(0, -10), Vector2(110, 16));
    module->optionRightButton = parts.Button("RightArrow", module->leaderOnly, ">", Vector2(1, 1), Vector2(-10, -10), Vector2(18, 18));
    module->optionDescriptionText =
        parts.Label("SquadronEnrollmentDescription", module->leaderOnly, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(160, 16));
    module->saveButton = parts.Button("ChangeEnrollment", module->leaderOnly, "Save", Vector2(0.5f, 0), Vector2(0, 10));
    module->inviteButton = parts.Button("SquadronInvite", manage, "Invite", Vector2(0.5f, 0.5f), Vector2(40, -30));
    module->closeManageButton = parts.Button("ClosePopup", manage, "Close", Vector2(0.5f, 0.5f), Vector2(-40, -30));

    const Ref<GameObject> invite = parts.Popup("SquadronAddMemberPopup", root);
    module->squadInviteMemberPopup = invite;
    const Ref<GameObject> inviteRows = parts.Panel("SquadronInviteRows", invite, Vector2(0.5f, 0.5f), Vector2(0, 20), Vector2(160, 80));
    module->inviteParent = inviteRows->get_transform();
    module->inviteTemplate = InviteRow(parts, templates);
    module->closeInviteButton = parts.Button("ClosePopup", invite, "Close", Vector2(0.5f, 0.5f), Vector2(0, -40));
    hub.squadManageModule = module;
}
} // namespace FleetSquadronScreenParts

void BuildFleetSquadronContent(const Ref<FleetHubPanel>& hub, const Ref<ReravUveruv::GameObject>& view,
                               const Ref<ReravUveruv::GameObject>& templates, const ScreenStyle& style)
{
    using namespace FleetSquadronScreenParts;
    const SquadParts parts{style, kSquadAction};
    // The popups go beside the fleet view, under the hub's content.
    const Ref<ReravUveruv::GameObject> root = view->get_transform()->get_parent()->get_gameObject();
    BuildSquadronList(parts, *hub, view, root, templates);
    BuildOwnSquadron(parts, *hub, view, root, templates);
}
}
