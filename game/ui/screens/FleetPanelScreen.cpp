#include "game/ui/screens/FleetPanelScreen.h"

#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetEntryPanel.h"
#include "game/features/fleets/FleetListMembersPrefab.h"
#include "game/features/fleets/FleetViewPanel.h"
#include "game/features/fleets/SquadronPanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/screens/FleetScreenParts.h"
#include "game/ui/screens/ListScreenParts.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/Masking.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Transform.h"

#include <string>

namespace Game::Screens
{
namespace
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UI = ReravUveruv::UI;

const Color kFleetAction(0.2f, 0.4f, 0.6f, 1);
const Color kFleetSheet(0.1f, 0.13f, 0.22f, 1);

// The fleet screen's parts: the fleet screens' builders with their small labels.
struct PanelParts : FleetParts
{
    Ref<Text::LumitextUI> Small(const char* name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset, Vector2 size, float fontSize = 9,
                                Text::TextAlignmentOptions alignment = Text::TextAlignmentOptions::Center) const
    {
        const Ref<Text::LumitextUI> label = Label(name, parent, anchor, offset, size);
        label->set_fontSize(fontSize);
        label->set_alignment(int32_t(alignment));
        return label;
    }
    // A view over the content, its canvas group hidden until the panel shows it.
    Ref<GameObject> View(const char* name, const Ref<GameObject>& parent, Ref<ReravUveruv::CanvasGroup>& group) const
    {
        const Ref<GameObject> view = NewPanel(name, parent);
        const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(view->get_transform().Get());
        rect->set_anchorMin(Vector2(0, 0));
        rect->set_anchorMax(Vector2(1, 1));
        rect->set_sizeDelta(Vector2(0, -60));
        rect->set_anchoredPosition(Vector2(0, -30));
        group = AddCanvasGroup(view);
        UIExtensions::SetVisible(group, false);
        return view;
    }
    Ref<GameObject> Row(const char* name, const Ref<GameObject>& templates, float height) const
    {
        const Ref<GameObject> row = Panel(name, templates, Vector2(0.5f, 1), Vector2(0, -height / 2), Vector2(168, height));
        row->AddComponent<ReravUveruv::CanvasRenderer>();
        row->AddComponent<UI::Image>()->set_color(kFleetSheet);
        Parts::KeepSizeInList(row, Vector2(168, height));
        return row;
    }
};

// A listed fleet: its name, members of the limit, and the join (or apply) button.
Ref<FleetListBoxPrefab> FleetRow(const PanelParts& parts, const Ref<GameObject>& templates)
{
    const Ref<GameObject> row = parts.Row("FleetListBox", templates, 22);
    const Ref<FleetListBoxPrefab> prefab = row->AddComponent<FleetListBoxPrefab>();
    prefab->nameText = parts.Small("FleetName", row, Vector2(0, 0.5f), Vector2(48, 0), Vector2(90, 14), 9, Text::TextAlignmentOptions::Left);
    prefab->memberCountText = parts.Small("MemberCount", row, Vector2(0.6f, 0.5f), Vector2(-6, 0), Vector2(20, 14), 9, Text::TextAlignmentOptions::Right);
    prefab->limitText = parts.Small("MemberLimit", row, Vector2(0.6f, 0.5f), Vector2(12, 0), Vector2(20, 14), 9, Text::TextAlignmentOptions::Left);
    prefab->joinButton = parts.Button("Join", row, "", Vector2(1, 0.5f), Vector2(-24, 0), Vector2(44, 16));
    prefab->joinLabel = parts.Small("JoinLabel", prefab->joinButton->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(44, 14), 8);
    return prefab;
}

// A member of the fleet: name and rank, and the leader's promote, demote and kick buttons.
Ref<FleetListMembersPrefab> MemberRow(const PanelParts& parts, const Ref<GameObject>& templates)
{
    const Ref<GameObject> row = parts.Row("FleetListMembers", templates, 20);
    const Ref<FleetListMembersPrefab> prefab = row->AddComponent<FleetListMembersPrefab>();
    prefab->nameText = parts.Small("MemberName", row, Vector2(0, 0.5f), Vector2(34, 0), Vector2(62, 14), 9, Text::TextAlignmentOptions::Left);
    prefab->rankText = parts.Small("MemberRank", row, Vector2(0, 0.5f), Vector2(85, 0), Vector2(44, 14), 8);
    prefab->managementGroup = parts.Panel("Management", row, Vector2(1, 0.5f), Vector2(-30, 0), Vector2(60, 16));
    prefab->promoteButton = parts.Button("Promote", prefab->managementGroup, "+", Vector2(0, 0.5f), Vector2(8, 0), Vector2(16, 14));
    prefab->demoteButton = parts.Button("Demote", prefab->managementGroup, "-", Vector2(0, 0.5f), Vector2(26, 0), Vector2(16, 14));
    prefab->kickButton = parts.Button("Kick", prefab->managementGroup, "X", Vector2(1, 0.5f), Vector2(-8, 0), Vector2(16, 14));
    return prefab;
}

// The squadron page's rows: a squadron to join, a member of the player's squadron, a fleet member
// to invite.
Ref<SquadronListBoxPrefab> SquadronRow(const PanelParts& parts, const Ref<GameObject>& templates)
{
    const Ref<GameObject> row = parts.Row("SquadronListBox", templates, 20);
    const Ref<SquadronListBoxPrefab> prefab = row->AddComponent<SquadronListBoxPrefab>();
    prefab->nameText = parts.Small("SquadronName", row, Vector2(0, 0.5f), Vector2(48, 0), Vector2(90, 14), 9, Text::TextAlignmentOptions::Left);
    prefab->memberCountText = parts.Small("SquadronMembers", row, Vector2(0.6f, 0.5f), Vector2(0, 0), Vector2(24, 14));
    prefab->joinButton = parts.Button("JoinSquadron", row, "", Vector2(1, 0.5f), Vector2(-24, 0), Vector2(44, 16));
    prefab->joinLabel = parts.Small("JoinSquadronLabel", prefab->joinButton->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(44, 14), 8);
    return prefab;
}

Ref<SquadronListMemberPrefab> SquadronMemberRow(const PanelParts& parts, const Ref<GameObject>& templates)
{
    const Ref<GameObject> row = parts.Row("SquadronListMember", templates, 20);
    const Ref<SquadronListMemberPrefab> prefab = row->AddComponent<SquadronListMemberPrefab>();
    prefab->nameText = parts.Small("MemberName", row, Vector2(0, 0.5f), Vector2(34, 0), Vector2(62, 14), 9, Text::TextAlignmentOptions::Left);
    prefab->rankLabel = parts.Small("MemberRank", row, Vector2(0, 0.5f), Vector2(85, 0), Vector2(44, 14), 8);
    prefab->removeButton = parts.Button("Remove", row, "X", Vector2(1, 0.5f), Vector2(-12, 0), Vector2(16, 14));
    return prefab;
}

Ref<SquadronListInvitePrefab> SquadronInviteRow(const PanelParts& parts, const Ref<GameObject>& templates)
{
    const Ref<GameObject> row = parts.Row("SquadronListInvite", templates, 20);
    const Ref<SquadronListInvitePrefab> prefab = row->AddComponent<SquadronListInvitePrefab>();
    prefab->nameText = parts.Small("InviteeName", row, Vector2(0, 0.5f), Vector2(48, 0), Vector2(90, 14), 9, Text::TextAlignmentOptions::Left);
    prefab->inviteButton = parts.Button("InviteToSquadron", row, "Invite", Vector2(1, 0.5f), Vector2(-24, 0), Vector2(44, 16));
    return prefab;
}

// The squadron page beside the members: the fleet's squadrons to join while the player has none,
// else his squadron's members with the invitation of fleet members and the way out.
Ref<SquadronViewPanel> BuildSquadronPage(const PanelParts& parts, const Ref<GameObject>& parent, const Ref<GameObject>& templates)
{
    const Ref<GameObject> root = NewPanel("SquadronPage", parent);
    const Ref<SquadronViewPanel> page = root->AddComponent<SquadronViewPanel>();
    const Ref<GameObject> none = parts.Panel("NoSquadron", root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(170, 150));
    page->noSquadronSection = AddCanvasGroup(none);
    const Ref<Text::LumitextUI> heading = parts.Small("SquadronsHeading", none, Vector2(0.5f, 1), Vector2(0, -6), Vector2(160, 12));
    heading->get_gameObject()->AddComponent<LocalizedText>()->key = ScriptRuntime::String(Game::Protocol::FleetPanel::kSquadronsHeadingKey);
    page->noSquadronObject = heading->get_gameObject();
    page->squadronParent = parts.Column("Squadrons", none, Vector2(0, -80), Vector2(168, 134));
    const Ref<GameObject> in = parts.Panel("InSquadron", root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(170, 150));
    page->inSquadronSection = AddCanvasGroup(in);
    UIExtensions::SetVisible(page->inSquadronSection, false);
    page->inSquadronObject = parts.Panel("SquadronActions", in, Vector2(0.5f, 0), Vector2(0, 10), Vector2(170, 20));
    page->squadronNameText = parts.Small("SquadronName", in, Vector2(0, 1), Vector2(50, -6), Vector2(96, 12), 9, Text::TextAlignmentOptions::Left);
    page->memberCountText = parts.Small("SquadronMemberCount", in, Vector2(1, 1), Vector2(-30, -6), Vector2(56, 12), 8);
    page->memberParent = parts.Column("SquadronMembers", in, Vector2(0, -80), Vector2(168, 120));
    page->showInviteButton = parts.Button("ShowInvite", page->inSquadronObject, "Invite", Vector2(0, 0.5f), Vector2(32, 0), Vector2(56, 16));
    page->memberOnlyObject = parts.Panel("MemberOnly", page->inSquadronObject, Vector2(1, 0.5f), Vector2(-32, 0), Vector2(56, 16));
    page->leaveButton = parts.Button("LeaveSquadron", page->memberOnlyObject, "Leave", Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(56, 16));
    page->inviteOverlay = parts.Popup("SquadronInvite", root);
    Place(page->inviteOverlay, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(170, 150));
    page->inviteOverlay->AddComponent<ReravUveruv::CanvasRenderer>();
    page->inviteOverlay->AddComponent<UI::Image>()->set_color(Color(0.05f, 0.07f, 0.12f, 1));
    page->inviteParent = parts.Column("Invitees", page->inviteOverlay, Vector2(0, -66), Vector2(168, 110));
    page->noEligibleText = parts.Small("NoEligible", page->inviteOverlay, Vector2(0.5f, 1), Vector2(0, -20), Vector2(160, 12));
    page->hideInviteButton = parts.Button("HideInvite", page->inviteOverlay, "Close", Vector2(0.5f, 0), Vector2(0, 12), Vector2(56, 16));
    page->squadronTemplate = SquadronRow(parts, templates);
    page->memberTemplate = SquadronMemberRow(parts, templates);
    page->inviteTemplate = SquadronInviteRow(parts, templates);
    return page;
}

// The squadron creation form over the fleet view: the name with its check, the enrollment choice.
Ref<SquadronCreatePanel> BuildSquadronCreate(const PanelParts& parts, const Ref<GameObject>& parent)
{
    const Ref<GameObject> root = NewPanel("SquadronCreate", parent);
    const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(root->get_transform().Get());
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
    root->AddComponent<ReravUveruv::CanvasRenderer>();
    root->AddComponent<UI::Image>()->set_color(Color(0.05f, 0.07f, 0.12f, 1));
    const Ref<SquadronCreatePanel> create = root->AddComponent<SquadronCreatePanel>();
    create->canvasGroup = AddCanvasGroup(root);
    UIExtensions::SetVisible(create->canvasGroup, false);
    create->nameInput = parts.Input("SquadronNameInput", root, "Squadron name", Vector2(0.5f, 1), Vector2(0, -16), Vector2(150, 18));
    create->statusText = parts.Small("SquadronNameStatus", root, Vector2(0.5f, 1), Vector2(0, -34), Vector2(150, 12));
    create->typeLeftButton = parts.Button("TypeLeft", root, "<", Vector2(0, 1), Vector2(18, -58), Vector2(18, 18));
    create->typeTitleText = parts.Small("SquadronTypeTitle", root, Vector2(0.5f, 1), Vector2(0, -58), Vector2(110, 14), 10);
    create->typeRightButton = parts.Button("TypeRight", root, ">", Vector2(1, 1), Vector2(-18, -58), Vector2(18, 18));
    create->typeDescriptionText = parts.Small("SquadronTypeDescription", root, Vector2(0.5f, 1), Vector2(0, -80), Vector2(160, 24), 8);
    create->typeDescriptionText->set_enableWordWrapping(true);
    create->backButton = parts.Button("BackToFleet", root, "Back", Vector2(0.5f, 1), Vector2(-40, -112), Vector2(64, 20));
    create->createButton = parts.Button("CreateSquadron", root, "Create", Vector2(0.5f, 1), Vector2(40, -112), Vector2(64, 20));
    return create;
}

void BuildJoinView(const PanelParts& parts, FleetPanel& panel, const Ref<GameObject>& content, const Ref<GameObject>& templates)
{
    const Ref<FleetJoinPanel> join = content->AddComponent<FleetJoinPanel>();
    const Ref<GameObject> view = parts.View("JoinView", content, join->group);
    join->searchField = parts.Input("FleetSearch", view, "Fleet name", Vector2(0, 1), Vector2(62, -12));
    join->searchButton = parts.Button("Search", view, "Search", Vector2(1, 1), Vector2(-30, -12), Vector2(52, 18));
    join->listParent = parts.Column("Fleets", view, Vector2(0, -116), Vector2(168, 184));
    const Ref<Text::LumitextUI> none = parts.Small("NothingFound", view, Vector2(0.5f, 1), Vector2(0, -40), Vector2(160, 14));
    none->set_text(ScriptRuntime::String(""));
    none->get_gameObject()->AddComponent<LocalizedText>()->key = ScriptRuntime::String(Game::Protocol::FleetPanel::kNothingFoundKey);
    join->nothingFoundGroup = AddCanvasGroup(none->get_gameObject());
    UIExtensions::SetVisible(join->nothingFoundGroup, false);
    join->rowTemplate = FleetRow(parts, templates);
    panel.joinView = join;
}

void BuildCreateView(const PanelParts& parts, FleetPanel& panel, const Ref<GameObject>& content)
{
    const Ref<FleetCreatePanel> create = content->AddComponent<FleetCreatePanel>();
    const Ref<GameObject> view = parts.View("CreateView", content, create->group);
    create->nameField = parts.Input("FleetName", view, "New fleet name", Vector2(0.5f, 1), Vector2(0, -16), Vector2(150, 18));
    create->statusText = parts.Small("NameStatus", view, Vector2(0.5f, 1), Vector2(0, -34), Vector2(150, 12));
    create->optionLeft = parts.Button("OptionLeft", view, "<", Vector2(0, 1), Vector2(18, -58), Vector2(18, 18));
    create->optionTitle = parts.Small("OptionTitle", view, Vector2(0.5f, 1), Vector2(0, -58), Vector2(110, 14), 10);
    create->optionRight = parts.Button("OptionRight", view, ">", Vector2(1, 1), Vector2(-18, -58), Vector2(18, 18));
    create->optionDescription = parts.Small("OptionDescription", view, Vector2(0.5f, 1), Vector2(0, -80), Vector2(160, 24), 8);
    create->optionDescription->set_enableWordWrapping(true);
    create->createButton = parts.Button("Create", view, "Create Fleet", Vector2(0.5f, 1), Vector2(0, -112), Vector2(90, 20));
    panel.createView = create;
}

void BuildFleetView(const PanelParts& parts, FleetPanel& panel, const Ref<GameObject>& content, const Ref<GameObject>& templates)
{
    const Ref<FleetViewPanel> fleet = content->AddComponent<FleetViewPanel>();
    const Ref<GameObject> view = parts.View("FleetView", content, fleet->group);
    fleet->closeButton = panel.closeButton;

    // The message of the day and its editor.
    fleet->motdText = parts.Small("Motd", view, Vector2(0.5f, 1), Vector2(-14, -10), Vector2(140, 16), 9, Text::TextAlignmentOptions::Left);
    fleet->motdEditButton = parts.Button("EditMotd", view, "Edit", Vector2(1, 1), Vector2(-18, -10), Vector2(28, 14));
    fleet->motdEditor = parts.Popup("MotdEditor", view);
    Place(fleet->motdEditor, Vector2(0.5f, 1), Vector2(0, -30), Vector2(170, 24));
    fleet->motdInput = parts.Input("MotdInput", fleet->motdEditor, "Message of the day", Vector2(0, 0.5f), Vector2(60, 0), Vector2(116, 18));
    fleet->motdSubmitButton = parts.Button("SubmitMotd", fleet->motdEditor, "Save", Vector2(1, 0.5f), Vector2(-38, 0), Vector2(24, 16));
    fleet->motdCancelButton = parts.Button("CancelMotd", fleet->motdEditor, "X", Vector2(1, 0.5f), Vector2(-10, 0), Vector2(16, 16));

    // The members and, beside them in a strip the player swipes, the squadron page.
    const Ref<GameObject> pages = parts.Panel("FleetPages", view, Vector2(0.5f, 1), Vector2(0, -110), Vector2(170, 150));
    pages->AddComponent<UI::RectMask2D>();
    const Ref<ReravUveruv::RectTransform> strip = ReravUveruv::As<ReravUveruv::RectTransform>(NewPanel("PageStrip", pages)->get_transform().Get());
    strip->set_anchorMin(Vector2(0, 0));
    strip->set_anchorMax(Vector2(0, 1));
    strip->set_pivot(Vector2(0, 0.5f));
    strip->set_sizeDelta(Vector2(2 * 170, 0));
    const Ref<UI::ScrollRect> scroll = pages->AddComponent<UI::ScrollRect>();
    scroll->set_content(strip);
    scroll->set_vertical(false);
    const Ref<GameObject> stripObject = strip->get_gameObject();
    fleet->membersSection = parts.Panel("MembersSection", stripObject, Vector2(0, 0.5f), Vector2(85, 0), Vector2(170, 150));
    fleet->squadronViewPanel = BuildSquadronPage(parts, stripObject, templates);
    Place(fleet->squadronViewPanel->get_gameObject(), Vector2(0, 0.5f), Vector2(170 + 85, 0), Vector2(170, 150));
    fleet->squadronObjectB = fleet->squadronViewPanel->get_gameObject();
    fleet->memberCountText = parts.Small("MemberCount", fleet->membersSection, Vector2(0, 1), Vector2(40, -6), Vector2(76, 12), 9,
                                         Text::TextAlignmentOptions::Left);
    fleet->memberListParent = parts.Column("Members", fleet->membersSection, Vector2(0, -80), Vector2(168, 134));
    fleet->memberRowTemplate = MemberRow(parts, templates);

    // The leader's tools: the fleet's enrollment state applied by its button, inviting a player and
    // disbanding the fleet; any other member leaves it.
    fleet->adminArea = parts.Panel("Admin", view, Vector2(0.5f, 0), Vector2(0, 62), Vector2(170, 56));
    fleet->fleetAdminSection = parts.Panel("FleetAdmin", fleet->adminArea, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(170, 56));
    const Ref<GameObject> admin = fleet->fleetAdminSection;
    fleet->fleetOptionLeft = parts.Button("OptionLeft", admin, "<", Vector2(0, 1), Vector2(10, -8), Vector2(16, 14));
    fleet->fleetOptionTitle = parts.Small("OptionTitle", admin, Vector2(0.5f, 1), Vector2(-20, -8), Vector2(100, 12));
    fleet->fleetOptionRight = parts.Button("OptionRight", admin, ">", Vector2(1, 1), Vector2(-54, -8), Vector2(16, 14));
    fleet->fleetApplyButton = parts.Button("ApplyEnrollment", admin, "Apply", Vector2(1, 1), Vector2(-20, -8), Vector2(36, 14));
    fleet->fleetOptionDescription = parts.Small("OptionDescription", admin, Vector2(0.5f, 1), Vector2(0, -24), Vector2(166, 12), 8);
    fleet->inviteButton = parts.Button("Invite", admin, "", Vector2(0, 0), Vector2(36, 9), Vector2(60, 18));
    fleet->inviteMembersText = parts.Small("InviteLabel", fleet->inviteButton->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(60, 14));
    fleet->inviteMembersText->set_text(ScriptRuntime::String("Invite"));
    fleet->disbandButton = parts.Button("Disband", admin, "Disband", Vector2(1, 0), Vector2(-36, 9), Vector2(60, 18));
    fleet->leaveButton = parts.Button("Leave", view, "Leave", Vector2(1, 0), Vector2(-36, 14), Vector2(60, 18));

    // The squadron buttons, with the squadron feature on, and the squadron creation form.
    fleet->squadronObjectA = parts.Panel("SquadronButtons", view, Vector2(0.5f, 1), Vector2(0, -26), Vector2(170, 16));
    fleet->squadronViewButton = parts.Button("Squadron", fleet->squadronObjectA, "Squadron", Vector2(0, 0.5f), Vector2(32, 0), Vector2(60, 14));
    fleet->createSquadronButton = parts.Button("NewSquadron", fleet->squadronObjectA, "New Squadron", Vector2(1, 0.5f), Vector2(-38, 0), Vector2(72, 14));
    fleet->squadronCreatePanel = BuildSquadronCreate(parts, view);
    panel.squadronCreatePanel = fleet->squadronCreatePanel;
    fleet->inviteOverlay = parts.Popup("InviteOverlay", view);
    Place(fleet->inviteOverlay, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(170, 90));
    fleet->inviteOverlay->AddComponent<ReravUveruv::CanvasRenderer>();
    fleet->inviteOverlay->AddComponent<UI::Image>()->set_color(Color(0.05f, 0.07f, 0.12f, 1));
    fleet->inviteInput = parts.Input("InviteInput", fleet->inviteOverlay, "Player id or e-mail", Vector2(0.5f, 1), Vector2(0, -20), Vector2(150, 18));
    const Ref<GameObject> result = parts.Panel("InviteResult", fleet->inviteOverlay, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(150, 14));
    fleet->inviteResultGroup = AddCanvasGroup(result);
    fleet->inviteResultText = parts.Small("InviteResultText", result, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(150, 14));
    fleet->inviteConfirmButton = parts.Button("SendInvite", fleet->inviteOverlay, "Invite", Vector2(0.5f, 0), Vector2(36, 14));
    fleet->inviteCloseButton = parts.Button("CloseInvite", fleet->inviteOverlay, "Close", Vector2(0.5f, 0), Vector2(-36, 14));
    panel.fleetView = fleet;
}
} // namespace

BuiltScreen BuildFleetPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    const Ref<GameObject> content = Parts::NewBackdropRoot(built, "FleetPanel");
    const Ref<FleetPanel> panel = built.root->AddComponent<FleetPanel>();
    const PanelParts parts{{style, kFleetAction}};
    const Ref<GameObject> templates = NewPanel("templates", built.root);
    templates->SetActive(false);
    built.named["templates"] = templates;

    panel->titleText = parts.Small("Title", content, Vector2(0.5f, 1), Vector2(0, -10), Vector2(130, 14), 12);
    panel->subtitleText = parts.Small("Subtitle", content, Vector2(0.5f, 1), Vector2(0, -24), Vector2(130, 12), 9);
    const Ref<GameObject> close = NewButton("Close", content, "X", Color(0.6f, 0.2f, 0.2f, 1), style);
    Place(close, Vector2(1, 1), Vector2(-12, -12), Vector2(16, 16));
    panel->closeButton = close->GetComponent<UI::Button>();
    NameHudPanelClose(panel->closeButton);
    panel->joinTab = parts.Button("JoinTab", content, "Join", Vector2(0.5f, 1), Vector2(-36, -44), Vector2(68, 16));
    panel->createTab = parts.Button("CreateTab", content, "Create", Vector2(0.5f, 1), Vector2(36, -44), Vector2(68, 16));
    BuildJoinView(parts, *panel, content, templates);
    BuildCreateView(parts, *panel, content);
    BuildFleetView(parts, *panel, content, templates);
    // The views' groups sit on their own objects, the components on the content.
    built.named["content"] = content;
    return built;
}
}
