#include "game/automation/pages/FleetPages.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/pages/PageReads.h"
#include "game/features/fleets/FleetHubLists.h"
#include "game/features/fleets/FleetListMembersPrefab.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/features/fleets/FleetSquadModule.h"
#include "game/ui/widgets/ProgressWidgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <charconv>
#include <string>

namespace Game
{
using namespace Pages;
namespace FleetNames = PageNames::Fleet;
using InputRef = Ref<ReravUveruv::UI::InputField>;

namespace
{
ButtonRef ButtonOf(const GameObjectRef& object) { return object ? object->GetComponent<ReravUveruv::UI::Button>() : nullptr; }
InputRef InputOf(const GameObjectRef& object) { return object ? object->GetComponent<ReravUveruv::UI::InputField>() : nullptr; }
LabelRef LabelOf(const GameObjectRef& object) { return object ? object->GetComponent<Text::LumitextUI>() : nullptr; }

ComponentRef Hub() { return FleetHubPanelTestObject::get_primary(); }
ComponentRef FleetScreen() { return FleetPanelTestObject::get_primary(); }

// The fleet view's member module when the hub has one (the join list's rows show member counts
// too, and keep them while the player is in a fleet); else the hub.
ComponentRef FleetMembers()
{
    const Ref<FleetHubPanel> hub = FleetHubPanelTestObject::get_primary();
    if (hub && DriverDetail::Alive(hub->memberModule.Get()))
        return ComponentRef(hub->memberModule);
    return Hub();
}

// A popup under the panel by its exact name, then the object below it; null (without a failure)
// when the popup is missing, for the members that answer null then.
GameObjectRef UnderPopupOrNull(const char* popup, const char* name, bool partial)
{
    const GameObjectRef parent = Named(Hub(), popup, false);
    return parent ? Named(parent, name, partial) : nullptr;
}

// The entry's component of T; a null entry records the failure of its kind, then raises.
template <class T>
T& EntryOf(const GameObjectRef& entry, const char* missing)
{
    if (!DriverDetail::Alive(entry.Get()))
    {
        Assert::Fail(missing);
        Scripting::RaiseNullException("Object reference not set to an instance of an object.");
    }
    return Live(entry->GetComponent<T>());
}

const GameObjectRef& CheckedEntry(const GameObjectRef& entry, const char* missing)
{
    if (!DriverDetail::Alive(entry.Get()))
    {
        Assert::Fail(missing);
        Scripting::RaiseNullException("Object reference not set to an instance of an object.");
    }
    return entry;
}

std::string Utf8(const LabelRef& label) { return label ? label->get_text().ToUTF8() : std::string(); }

// The action buttons of the hub's fleet entries whose action label reads the label.
std::vector<ButtonRef> HubActions(const char* label)
{
    std::vector<ButtonRef> buttons;
    for (const GameObjectRef& option : FleetHubPanelTestObject::get_objs_all_fleetJoinOptions())
        if (const Ref<FleetHubListBoxPrefab> entry = option ? option->GetComponent<FleetHubListBoxPrefab>() : nullptr)
            if (Utf8(entry->joinLabel) == label)
                buttons.push_back(entry->joinButton);
    return buttons;
}

std::vector<ButtonRef> JoinViewActions(const char* label)
{
    std::vector<ButtonRef> buttons;
    for (const GameObjectRef& option : FleetPanelTestObject::get_objects_joinFleetPrefab())
        if (const Ref<FleetListBoxPrefab> entry = option->GetComponent<FleetListBoxPrefab>(); Utf8(entry->joinLabel) == label)
            buttons.push_back(entry->joinButton);
    return buttons;
}

ButtonRef RandomOf(const std::vector<ButtonRef>& buttons)
{
    if (buttons.empty())
        return nullptr;
    return buttons[size_t(Live(Q::get_help<HelperFunctions>()).RandomIndex(int32_t(buttons.size()) - 1))];
}

// The first object two or more levels below the object named so.
GameObjectRef DeepNamed(const GameObjectRef& object, const char* name, bool partial)
{
    return AutomationExtensions::First(AllNamed(AutomationExtensions::GetChildren(object), name, partial));
}

// The first of the objects under the fleet panel named so (partial) that carries a T.
template <class T>
Ref<T> FirstCarrying(const char* name)
{
    for (const GameObjectRef& object : AllNamed(FleetScreen(), name, true))
        if (const Ref<T> component = object ? object->GetComponent<T>() : nullptr)
            return component;
    return nullptr;
}

Ref<Text::LumitextUI>& TitleCache()
{
    static Ref<Text::LumitextUI> s_Title;
    return s_Title;
}
[[maybe_unused]] const bool s_TitleReset = (ScriptRuntime::RegisterResetHook("FleetPanelTestObject", [] { TitleCache() = nullptr; }), true);
}

// [SECTION] FleetHubPanelTestObject
ButtonRef FleetHubPanelTestObject::get_button_closeFleets()
{
    FleetHubPanel& hub = Open();
    return Driver::IsActiveVisibleAndInteractable(ComponentRef(hub.closeBtn)) ? hub.closeBtn : hub.closeBtnAlt;
}
ButtonRef FleetHubPanelTestObject::get_button_leaveFleet() { return Open().leaveBtn; }
ButtonRef FleetHubPanelTestObject::get_button_searchFleets() { return Open().searchBtn; }
GameObjectRef FleetHubPanelTestObject::get_obj_fleetlessView() { return Open().fleetHubIntroContainer; }
InputRef FleetHubPanelTestObject::get_input_fleetSearch() { return InputOf(Named(Hub(), FleetNames::kFleetSearchInput, false)); }
GameObjects FleetHubPanelTestObject::get_objs_all_fleetJoinOptions() { return AllNamed(Hub(), FleetNames::kFleetEntry, true); }
std::vector<ButtonRef> FleetHubPanelTestObject::get_buttons_fleetJoin() { return HubActions(FleetNames::kJoinLabel); }
std::vector<ButtonRef> FleetHubPanelTestObject::get_buttons_fleetApply() { return HubActions(FleetNames::kApplyLabel); }

String FleetHubPanelTestObject::get_string_randomOpenFleetName()
{
    std::vector<Ref<FleetHubListBoxPrefab>> open;
    for (const GameObjectRef& option : get_objs_all_fleetJoinOptions())
        if (const Ref<FleetHubListBoxPrefab> entry = option ? option->GetComponent<FleetHubListBoxPrefab>() : nullptr)
            if (Utf8(entry->joinLabel) == FleetNames::kJoinLabel)
                open.push_back(entry);
    return TextOf(Live(AutomationExtensions::Random(open)).nameText);
}

InputRef FleetHubPanelTestObject::get_input_fleetCreateName() { return InputOf(Named(Hub(), FleetNames::kFleetCreateNameInput, false)); }
LabelRef FleetHubPanelTestObject::get_gui_fleetNameAvailable() { return Open().nameStatusText; }
LabelRef FleetHubPanelTestObject::get_gui_fleetEnrollmentStateText() { return Live(Open().createEnrollmentFlipper).valueLabel; }
ButtonRef FleetHubPanelTestObject::get_button_fleetEnrollmentState_rightOptionArrow() { return Live(Open().createEnrollmentFlipper).rightButton; }
ButtonRef FleetHubPanelTestObject::get_button_fleetEnrollmentState_leftOptionArrow() { return Live(Open().createEnrollmentFlipper).leftButton; }
GameObjectRef FleetHubPanelTestObject::get_button_createFleet() { return ObjectOf(Open().createBtn); }
LabelRef FleetHubPanelTestObject::get_gui_fleetName() { return Open().fleetName; }
LabelRef FleetHubPanelTestObject::get_gui_motdText() { return Open().motdLabel; }
ButtonRef FleetHubPanelTestObject::get_button_editMotd() { return Open().motdEditBtn; }
ButtonRef FleetHubPanelTestObject::get_button_saveMotd() { return Open().motdSubmitBtn; }
InputRef FleetHubPanelTestObject::get_input_motd() { return InputOf(Named(Hub(), FleetNames::kMotdInput, false)); }
ButtonRef FleetHubPanelTestObject::get_button_fleetManage() { return Open().manageBtn; }
ButtonRef FleetHubPanelTestObject::get_button_fleetManage_close() { return Open().manageCloseBtn; }
LabelRef FleetHubPanelTestObject::get_gui_fleetEnrollmentState() { return Live(Open().manageEnrollmentFlipper).valueLabel; }

GameObjectRef FleetHubPanelTestObject::get_obj_fleetManagePopup() { return Named(Hub(), FleetNames::kFleetManagePopup, false); }
GameObjectRef FleetHubPanelTestObject::get_button_fleetModify_EnrollmentState_rightOptionArrow() { return Named(get_obj_fleetManagePopup(), FleetNames::kRightArrow, true); }
GameObjectRef FleetHubPanelTestObject::get_button_fleetModify_EnrollmentState_leftOptionArrow() { return Named(get_obj_fleetManagePopup(), FleetNames::kLeftArrow, true); }
LabelRef FleetHubPanelTestObject::get_gui_changeFleetEnrollmentStatus() { return LabelOf(UnderPopupOrNull(FleetNames::kFleetManagePopup, FleetNames::kEnrollmentLabel, true)); }
GameObjectRef FleetHubPanelTestObject::get_button_fleetManage_changeFleetEnrollmentStatus() { return Named(get_obj_fleetManagePopup(), FleetNames::kChangeEnrollment, true); }
ButtonRef FleetHubPanelTestObject::get_button_inviteFleetMember() { return Open().manageInviteBtn; }

GameObjectRef FleetHubPanelTestObject::get_obj_fleetMemberInvitePopup() { return Named(Hub(), FleetNames::kInvitePopup, false); }
InputRef FleetHubPanelTestObject::get_input_inviteMember() { return InputOf(UnderPopupOrNull(FleetNames::kInvitePopup, FleetNames::kInviteInput, false)); }
GameObjectRef FleetHubPanelTestObject::get_button_inviteDbidToFleet() { return Named(get_obj_fleetMemberInvitePopup(), FleetNames::kSendInvite, true); }
LabelRef FleetHubPanelTestObject::get_gui_invitePlayerValidation() { return LabelOf(UnderPopupOrNull(FleetNames::kInvitePopup, FleetNames::kInviteValidation, true)); }
ButtonRef FleetHubPanelTestObject::get_button_closeInviteMemberPopup() { return Open().inviteCloseBtn; }

int32_t FleetHubPanelTestObject::get_num_fleetMembers()
{
    const LabelRef label = LabelOf(Named(FleetMembers(), FleetNames::kMemberCount, true));
    if (!label)
        return 0;
    const std::string text = label->get_text().ToUTF8();
    int32_t count = 0;
    const char* last = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), last, count);
    return read.ec == std::errc() && read.ptr == last ? count : 0;
}

GameObjects FleetHubPanelTestObject::get_objs_fleetMemberList() { return AllNamed(FleetMembers(), FleetNames::kMemberEntry, true); }

GameObjectRef FleetHubPanelTestObject::SelectFleetMemberListItemByPlayerName(const String& playerName)
{
    const std::string wanted = playerName.IsNull() ? std::string() : playerName.ToUTF8();
    for (const GameObjectRef& entry : get_objs_fleetMemberList())
        if (const Ref<FleetHubListMembersPrefab> member = entry ? entry->GetComponent<FleetHubListMembersPrefab>() : nullptr)
            if (member->nameText && Utf8(member->nameText) == wanted)
                return entry;
    return nullptr;
}

// The player's squadron's member list when the hub has one; the fleet's member list holds rows of
// the same kind.
GameObjects FleetHubPanelTestObject::get_obj_squadMembers()
{
    const Ref<FleetHubPanel> hub = get_primary();
    const Ref<FleetSquadModuleManage> own = hub ? hub->squadManageModule : nullptr;
    if (own && own->memberParent)
        return AllNamed(ComponentRef(own->memberParent), FleetNames::kMemberEntry, true);
    return AllNamed(Hub(), FleetNames::kMemberEntry, true);
}
GameObjectRef FleetHubPanelTestObject::GetDismissButtonFromSquadMember(const GameObjectRef& entry) { return Named(entry, FleetNames::kDismiss, true); }

GameObjectRef FleetHubPanelTestObject::get_obj_squadCreatePopup() { return Named(Hub(), FleetNames::kSquadCreatePopup, false); }
InputRef FleetHubPanelTestObject::get_input_squadCreateName() { return InputOf(UnderPopupOrNull(FleetNames::kSquadCreatePopup, FleetNames::kSquadNameInput, false)); }
GameObjectRef FleetHubPanelTestObject::get_button_checkSquadNameAvailability() { return Named(get_obj_squadCreatePopup(), FleetNames::kCheckSquadName, true); }
GameObjectRef FleetHubPanelTestObject::get_button_squadCreate_EnrollmentState_rightOptionArrow() { return Named(get_obj_squadCreatePopup(), FleetNames::kSquadRightArrow, true); }
GameObjectRef FleetHubPanelTestObject::get_button_squadCreate_EnrollmentState_leftOptionArrow() { return Named(get_obj_squadCreatePopup(), FleetNames::kSquadLeftArrow, true); }
GameObjectRef FleetHubPanelTestObject::get_button_saveNewSquad() { return Named(get_obj_squadCreatePopup(), FleetNames::kSaveSquad, true); }

GameObjectRef FleetHubPanelTestObject::get_obj_squadManagePopup() { return Named(Hub(), FleetNames::kSquadManagePopup, false); }
GameObjectRef FleetHubPanelTestObject::get_button_closeManageSquadronPopup() { return Named(get_obj_squadManagePopup(), FleetNames::kPopupClose, true); }
GameObjectRef FleetHubPanelTestObject::get_button_squadManage_EnrollmentState_rightOptionArrow() { return Named(get_obj_squadManagePopup(), FleetNames::kRightArrow, true); }
GameObjectRef FleetHubPanelTestObject::get_button_squadManage_EnrollmentState_leftOptionArrow() { return Named(get_obj_squadManagePopup(), FleetNames::kLeftArrow, true); }
GameObjectRef FleetHubPanelTestObject::get_button_squadManage_changeEnrollmentState() { return Named(get_obj_squadManagePopup(), FleetNames::kChangeEnrollment, true); }
GameObjectRef FleetHubPanelTestObject::get_button_squad_invite() { return Named(get_obj_squadManagePopup(), FleetNames::kSquadInvite, true); }

GameObjectRef FleetHubPanelTestObject::get_obj_squadAddMemberPopup() { return Named(Hub(), FleetNames::kAddMemberPopup, false); }
GameObjects FleetHubPanelTestObject::get_buttons_squadInviteOptionList() { return AllNamed(get_obj_squadAddMemberPopup(), FleetNames::kInviteOption, true); }
GameObjectRef FleetHubPanelTestObject::get_button_closeAddMemberPopup() { return Named(get_obj_squadAddMemberPopup(), FleetNames::kPopupClose, true); }

ButtonRef FleetHubPanelTestObject::get_button_createSquadron()
{
    const Ref<FleetSquadModule> list = Open().squadModule;
    return list ? list->newSquadButton : nullptr;
}
LabelRef FleetHubPanelTestObject::get_gui_squadNameAvailable()
{
    const Ref<FleetSquadModule> list = Open().squadModule;
    return list ? list->statusText : nullptr;
}

GameObjects FleetHubPanelTestObject::get_objs_squadronJoinList()
{
    GameObjects rows;
    const Ref<FleetSquadModule> list = Open().squadModule;
    const Ref<ReravUveruv::Transform> parent = list ? list->listParent : nullptr;
    for (int32_t i = 0; parent && i < parent->get_childCount(); ++i)
        if (const Ref<ReravUveruv::Transform> child = parent->GetChild(i))
            if (child->get_gameObject()->get_activeSelf() && child->GetComponent<FleetHubSquadronListPrefab>())
                rows.push_back(child->get_gameObject());
    return rows;
}

ButtonRef FleetHubPanelTestObject::GetJoinButtonFromSquadron(const GameObjectRef& entry)
{
    const Ref<FleetHubSquadronListPrefab> row = DriverDetail::Alive(entry.Get()) ? entry->GetComponent<FleetHubSquadronListPrefab>() : nullptr;
    return row ? row->joinButton : nullptr;
}

LabelRef FleetHubPanelTestObject::get_gui_squadronName()
{
    const Ref<FleetSquadModuleManage> own = Open().squadManageModule;
    return own ? own->nameText : nullptr;
}
ButtonRef FleetHubPanelTestObject::get_button_manageSquadron()
{
    const Ref<FleetSquadModuleManage> own = Open().squadManageModule;
    return own ? own->manageButton : nullptr;
}
ButtonRef FleetHubPanelTestObject::get_button_disbandSquadron()
{
    const Ref<FleetSquadModuleManage> own = Open().squadManageModule;
    return own ? own->leaveOrDisbandButton : nullptr;
}

// [SECTION] FleetPanelTestObject
ButtonRef FleetPanelTestObject::get_button_close() { return Open().closeButton; }
ButtonRef FleetPanelTestObject::get_button_joinFleetTab() { return Open().joinTab; }
ButtonRef FleetPanelTestObject::get_button_createFleetTab() { return Open().createTab; }
Ref<FleetCreatePanel> FleetPanelTestObject::get_panel_fleetCreate() { return Open().createView; }
Ref<FleetViewPanel> FleetPanelTestObject::get_panel_fleetView() { return Open().fleetView; }
Ref<SquadronViewPanel> FleetPanelTestObject::get_panel_squadView() { return Live(get_panel_fleetView()).squadronViewPanel; }
Ref<FleetJoinPanel> FleetPanelTestObject::get_panel_fleetJoin() { return Open().joinView; }
Ref<SquadronCreatePanel> FleetPanelTestObject::get_panel_squadCreatePanel() { return Open().squadronCreatePanel; }
GameObjectRef FleetPanelTestObject::get_panel_fleetSearchPanel() { return DeepNamed(ObjectOf(get_panel_fleetJoin()), FleetNames::kSearchPanel, false); }

InputRef FleetPanelTestObject::get_input_searchFleet()
{
    const String wanted(FleetNames::kSearchInput);
    for (const GameObjectRef& child : AutomationExtensions::GetChildren(ObjectOf(get_primary())))
        if (child->get_name() == wanted)
            if (const InputRef input = child->GetComponent<ReravUveruv::UI::InputField>())
                return input;
    return nullptr;
}

ButtonRef FleetPanelTestObject::get_button_searchFleet() { return Live(get_panel_fleetJoin()).searchButton; }

GameObjects FleetPanelTestObject::get_objects_joinFleetPrefab()
{
    GameObjects kept;
    for (const GameObjectRef& option : AllNamed(ComponentRef(get_panel_fleetJoin()), FleetNames::kFleetEntry, true))
    {
        const Ref<FleetListBoxPrefab> entry = option ? option->GetComponent<FleetListBoxPrefab>() : nullptr;
        if (!entry)
            continue;
        const std::string name = Utf8(entry->nameText);
        if (name.find(FleetNames::kExcludedName) == std::string::npos && name.find(FleetNames::kExcludedNameOther) == std::string::npos)
            kept.push_back(option);
    }
    return kept;
}

std::vector<ButtonRef> FleetPanelTestObject::get_buttons_joinFleet() { return JoinViewActions(FleetNames::kJoinLabel); }
std::vector<ButtonRef> FleetPanelTestObject::get_buttons_applyFleet() { return JoinViewActions(FleetNames::kApplyLabel); }
ButtonRef FleetPanelTestObject::get_button_joinFleet_random() { return RandomOf(get_buttons_joinFleet()); }
ButtonRef FleetPanelTestObject::get_button_applyFleet_random() { return RandomOf(get_buttons_applyFleet()); }

ButtonRef FleetPanelTestObject::button_joinFleet(const GameObjectRef& entry)
{
    return ButtonOf(Named(CheckedEntry(entry, FleetNames::kNoFleet), FleetNames::kJoinButton, false));
}
LabelRef FleetPanelTestObject::gui_fleetName(const GameObjectRef& entry)
{
    return LabelOf(Named(CheckedEntry(entry, FleetNames::kNoFleet), FleetNames::kFleetNameLabel, false));
}
LabelRef FleetPanelTestObject::gui_fleetMemberCount(const GameObjectRef& entry)
{
    return LabelOf(Named(CheckedEntry(entry, FleetNames::kNoFleet), FleetNames::kMemberCountLabel, false));
}

ButtonRef FleetPanelTestObject::get_button_fleetCreate() { return Live(get_panel_fleetCreate()).createButton; }
InputRef FleetPanelTestObject::get_input_fleetName() { return Live(get_panel_fleetCreate()).nameField; }
LabelRef FleetPanelTestObject::get_gui_fleetAvailableFeedback() { return Live(get_panel_fleetCreate()).statusText; }
ButtonRef FleetPanelTestObject::get_button_createFleet_leftOptionArrow() { return Live(get_panel_fleetCreate()).optionLeft; }
ButtonRef FleetPanelTestObject::get_button_createFleet_rightOptionArrow() { return Live(get_panel_fleetCreate()).optionRight; }
LabelRef FleetPanelTestObject::get_gui_createFleet_enrollmentStatus() { return LabelOf(ObjectOf(Live(get_panel_fleetCreate()).optionTitle)); }

GameObjectRef FleetPanelTestObject::get_button_fleetTab() { return ObjectOf(Live(get_panel_fleetView()).membersTab); }
GameObjectRef FleetPanelTestObject::get_button_fleetSquadronTab() { return ObjectOf(Live(get_panel_fleetView()).squadronViewButton); }
GameObjectRef FleetPanelTestObject::get_button_managementTab() { return ObjectOf(Live(get_panel_fleetView()).fleetAdminToggle); }
GameObjectRef FleetPanelTestObject::get_button_squadronOptionsTab() { return ObjectOf(Live(get_panel_fleetView()).squadronAdminToggle); }
LabelRef FleetPanelTestObject::get_gui_fleetMembersTab() { return LabelOf(DeepNamed(get_button_fleetTab(), FleetNames::kMemberCountLabel, true)); }
LabelRef FleetPanelTestObject::get_gui_squadMembersTab() { return LabelOf(DeepNamed(get_button_fleetSquadronTab(), FleetNames::kMemberCountLabel, true)); }

LabelRef FleetPanelTestObject::get_gui_fleetTitle()
{
    Ref<Text::LumitextUI>& kept = TitleCache();
    if (DriverDetail::Alive(kept.Get()))
        return kept;
    const GameObjectRef area = DeepNamed(ObjectOf(get_panel_fleetView()), FleetNames::kTitleArea, true);
    kept = LabelOf(AutomationExtensions::First(AllNamed(area, FleetNames::kTitleLabel, false)));
    return kept;
}

ButtonRef FleetPanelTestObject::get_button_closeFleetViewPanel() { return Live(get_panel_fleetView()).closeButton; }

GameObjects FleetPanelTestObject::get_objects_fleetMemberPrefab()
{
    return AllNamed(AutomationExtensions::GetChildren(ObjectOf(Live(get_panel_fleetView()).memberListParent)), FleetNames::kMemberEntry, true);
}

String FleetPanelTestObject::string_fleetMember_name(const GameObjectRef& entry) { return TextOf(EntryOf<FleetListMembersPrefab>(entry, FleetNames::kNoFleetMember).nameText); }
String FleetPanelTestObject::string_fleetMember_rank(const GameObjectRef& entry) { return TextOf(EntryOf<FleetListMembersPrefab>(entry, FleetNames::kNoFleetMember).rankText); }
ButtonRef FleetPanelTestObject::button_fleetMember_promote(const GameObjectRef& entry) { return EntryOf<FleetListMembersPrefab>(entry, FleetNames::kNoFleetMember).promoteButton; }
ButtonRef FleetPanelTestObject::button_fleetMember_demote(const GameObjectRef& entry) { return EntryOf<FleetListMembersPrefab>(entry, FleetNames::kNoFleetMember).demoteButton; }
ButtonRef FleetPanelTestObject::button_fleetMember_remove(const GameObjectRef& entry) { return EntryOf<FleetListMembersPrefab>(entry, FleetNames::kNoFleetMember).kickButton; }

LabelRef FleetPanelTestObject::get_gui_messageOfTheDay() { return LabelOf(Named(ComponentRef(get_panel_fleetView()), FleetNames::kMotdText, false)); }
ButtonRef FleetPanelTestObject::get_button_editMessageOfTheDay() { return ButtonOf(Named(ComponentRef(get_panel_fleetView()), FleetNames::kMotdEdit, false)); }
GameObjectRef FleetPanelTestObject::get_popup_editMessageOfTheDay() { return Named(FleetScreen(), FleetNames::kMotdPopup, false); }

InputRef FleetPanelTestObject::get_input_messageOfTheDay()
{
    const GameObjectRef popup = get_popup_editMessageOfTheDay();
    return popup ? InputOf(Named(popup, FleetNames::kMotdInput, false)) : nullptr;
}

ButtonRef FleetPanelTestObject::get_button_editMessageSubmit() { return ButtonOf(Named(get_popup_editMessageOfTheDay(), FleetNames::kMotdSubmit, false)); }
ButtonRef FleetPanelTestObject::get_button_closeMessageOfTheDay() { return ButtonOf(Named(get_popup_editMessageOfTheDay(), FleetNames::kMotdClose, false)); }

Ref<ReravUveruv::UI::Text> FleetPanelTestObject::get_text_messageEnteredText()
{
    const GameObjectRef shown = Named(get_popup_editMessageOfTheDay(), FleetNames::kMotdEnteredText, false);
    return shown ? shown->GetComponent<ReravUveruv::UI::Text>() : nullptr;
}

ButtonRef FleetPanelTestObject::get_button_disbandFleet() { return Live(get_panel_fleetView()).disbandButton; }
LabelRef FleetPanelTestObject::get_gui_manageFleet_enrollmentStatus() { return Live(get_panel_fleetView()).fleetOptionTitle; }
ButtonRef FleetPanelTestObject::get_button_manage_leftOptionArrow() { return Live(get_panel_fleetView()).fleetOptionLeft; }
ButtonRef FleetPanelTestObject::get_button_manageFleet_rightOptionArrow() { return Live(get_panel_fleetView()).fleetOptionRight; }
ButtonRef FleetPanelTestObject::get_button_manage_confirmEnrollmentStatus() { return Live(get_panel_fleetView()).fleetApplyButton; }
ButtonRef FleetPanelTestObject::get_button_inviteFleetMembersBtn() { return Live(get_panel_fleetView()).inviteButton; }
LabelRef FleetPanelTestObject::get_gui_inviteMembersBtn() { return Live(get_panel_fleetView()).inviteMembersText; }

GameObjectRef FleetPanelTestObject::get_button_inviteSquadMembersBtn()
{
    return Named(AllNamed(ComponentRef(get_panel_fleetView()), FleetNames::kSquadInviteArea, true), FleetNames::kInviteButton, true);
}

ButtonRef FleetPanelTestObject::get_button_invitePlayer() { return FirstCarrying<ReravUveruv::UI::Button>(FleetNames::kInvitePlayer); }
InputRef FleetPanelTestObject::get_input_inviteDbid() { return FirstCarrying<ReravUveruv::UI::InputField>(FleetNames::kInviteIdInput); }
ButtonRef FleetPanelTestObject::get_button_openCreateSquadron() { return Live(get_panel_fleetView()).createSquadronButton; }

GameObjects FleetPanelTestObject::get_objects_existingSquadrons()
{
    return AllNamed(ComponentRef(Live(get_panel_squadView()).squadronParent), FleetNames::kSquadronEntry, true);
}
ButtonRef FleetPanelTestObject::button_squad_join(const GameObjectRef& entry) { return EntryOf<SquadronListBoxPrefab>(entry, FleetNames::kNoSquadron).joinButton; }

GameObjects FleetPanelTestObject::get_objects_squadronMembers()
{
    return AllNamed(ComponentRef(Live(get_panel_squadView()).memberParent), FleetNames::kSquadronMemberEntry, true);
}
ButtonRef FleetPanelTestObject::button_squadMember_remove(const GameObjectRef& entry)
{
    return EntryOf<SquadronListMemberPrefab>(entry, FleetNames::kNoSquadronMember).removeButton;
}

ButtonRef FleetPanelTestObject::get_button_leaveSquadron() { return Live(get_panel_squadView()).leaveButton; }
ButtonRef FleetPanelTestObject::get_button_disbandSquadron()
{
    return ButtonOf(Named(Live(get_panel_fleetView()).squadronAdminSection, FleetNames::kDisbandSquadron, true));
}

GameObjects FleetPanelTestObject::get_objects_squadronInvitees()
{
    return AllNamed(AllNamed(FleetScreen(), FleetNames::kAddMemberPopup, true), FleetNames::kInviteOption, true);
}

InputRef FleetPanelTestObject::get_input_squadronName() { return Live(get_panel_squadCreatePanel()).nameInput; }
ButtonRef FleetPanelTestObject::get_button_createSquad() { return Live(get_panel_squadCreatePanel()).createButton; }
ButtonRef FleetPanelTestObject::get_button_backButton() { return Live(get_panel_squadCreatePanel()).backButton; }
LabelRef FleetPanelTestObject::get_gui_squadAvailableFeedback() { return Live(get_panel_squadCreatePanel()).statusText; }

void RegisterFleetPageClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FleetHubPanelTestObject>(kAutomationNamespace, "FleetHubPanelTestObject");
    image.Class<FleetPanelTestObject>(kAutomationNamespace, "FleetPanelTestObject");
}
} // namespace Game
