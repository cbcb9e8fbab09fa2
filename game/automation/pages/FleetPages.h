#pragma once
// The page objects of the two fleet screens: the fleet hub (search, join or apply, creation, the
// message of the day, the enrollment state, invitations, members and squadrons) and the fleet
// panel (the tabbed fleet view, its members, squadrons and management, the join and create
// views). List entries are read through their widget classes, so a fleet or member is found by
// the texts it shows. The members that take an entry record a failure and raise for a null one.

#include "game/automation/pages/PageObject.h"

#include "game/features/fleets/FleetEntryPanel.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetViewPanel.h"
#include "game/features/fleets/SquadronPanels.h"

#include "ReravUveruv.UI/InputField.h"

#include <cstdint>
#include <vector>

namespace Game
{
// The object names the fleet pages' finds look for, the labels they compare and their messages.
namespace PageNames::Fleet
{
inline constexpr char kJoinLabel[] = "JOIN";
inline constexpr char kApplyLabel[] = "APPLY";
// Fleets whose names hold either text are left out of the join list.
inline constexpr char kExcludedName[] = "AUTOMATION";
inline constexpr char kExcludedNameOther[] = "DO NOT JOIN";

inline constexpr char kFleetSearchInput[] = "FleetSearchInput";
inline constexpr char kFleetEntry[] = "FleetListBox";
inline constexpr char kFleetCreateNameInput[] = "FleetNameInput";
inline constexpr char kMotdInput[] = "MotdInput";
inline constexpr char kFleetManagePopup[] = "FleetManagePopup";
inline constexpr char kRightArrow[] = "RightArrow";
inline constexpr char kLeftArrow[] = "LeftArrow";
inline constexpr char kEnrollmentLabel[] = "EnrollmentStatus";
inline constexpr char kChangeEnrollment[] = "ChangeEnrollment";
inline constexpr char kInvitePopup[] = "FleetInviteMemberPopup";
inline constexpr char kInviteInput[] = "InviteInput";
inline constexpr char kSendInvite[] = "SendInvite";
inline constexpr char kInviteValidation[] = "InviteValidation";
inline constexpr char kMemberCount[] = "MemberCount";
inline constexpr char kMemberEntry[] = "FleetListMembers";
inline constexpr char kDismiss[] = "Dismiss";
inline constexpr char kSquadCreatePopup[] = "SquadronCreatePopup";
inline constexpr char kSquadNameInput[] = "SquadronNameInput";
inline constexpr char kCheckSquadName[] = "CheckName";
inline constexpr char kSquadRightArrow[] = "TypeRight";
inline constexpr char kSquadLeftArrow[] = "TypeLeft";
inline constexpr char kSaveSquad[] = "SaveSquadron";
inline constexpr char kSquadManagePopup[] = "SquadronManagePopup";
inline constexpr char kPopupClose[] = "ClosePopup";
inline constexpr char kSquadInvite[] = "SquadronInvite";
inline constexpr char kAddMemberPopup[] = "SquadronAddMemberPopup";
inline constexpr char kInviteOption[] = "InviteOption";

inline constexpr char kSearchPanel[] = "SearchPanel";
inline constexpr char kSearchInput[] = "SearchInput";
inline constexpr char kJoinButton[] = "JoinButton";
inline constexpr char kFleetNameLabel[] = "FleetName";
// Also the tabs' count label.
inline constexpr char kMemberCountLabel[] = "Count";
inline constexpr char kTitleArea[] = "TitleArea";
inline constexpr char kTitleLabel[] = "Title";
inline constexpr char kMotdText[] = "MotdText";
inline constexpr char kMotdEdit[] = "EditMotd";
inline constexpr char kMotdPopup[] = "MotdPopup";
inline constexpr char kMotdSubmit[] = "SubmitMotd";
inline constexpr char kMotdClose[] = "CloseMotd";
inline constexpr char kMotdEnteredText[] = "EnteredText";
inline constexpr char kSquadInviteArea[] = "SquadronInviteArea";
inline constexpr char kInviteButton[] = "InviteButton";
inline constexpr char kInvitePlayer[] = "InvitePlayer";
inline constexpr char kInviteIdInput[] = "InviteIdInput";
inline constexpr char kSquadronEntry[] = "SquadronListBox";
inline constexpr char kSquadronMemberEntry[] = "SquadronListMember";
inline constexpr char kDisbandSquadron[] = "DisbandSquadron";

inline constexpr char kNoSquadron[] = "The squadron entry to read is missing.";
inline constexpr char kNoSquadronMember[] = "The squadron member entry to read is missing.";
inline constexpr char kNoFleetMember[] = "The fleet member entry to read is missing.";
inline constexpr char kNoFleet[] = "The fleet entry to read is missing.";
}

class FleetHubPanelTestObject final : public Pages::PanelTestObject<FleetHubPanelTestObject, FleetHubPanel>
{
    KORVO_SCRIPT_CLASS(FleetHubPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    using InputRef = Ref<ReravUveruv::UI::InputField>;

    // The first close button while it is usable, else the second.
    static Pages::ButtonRef get_button_closeFleets();
    static Pages::ButtonRef get_button_leaveFleet();
    static Pages::ButtonRef get_button_searchFleets();
    // The join/create view the hub shows a player without a fleet.
    static Pages::GameObjectRef get_obj_fleetlessView();
    static InputRef get_input_fleetSearch();
    static Pages::GameObjects get_objs_all_fleetJoinOptions();
    static std::vector<Pages::ButtonRef> get_buttons_fleetJoin();
    static std::vector<Pages::ButtonRef> get_buttons_fleetApply();
    // One joinable fleet's name at random; null-reference error with none.
    static Pages::String get_string_randomOpenFleetName();
    static InputRef get_input_fleetCreateName();
    static Pages::LabelRef get_gui_fleetNameAvailable();
    static Pages::LabelRef get_gui_fleetEnrollmentStateText();
    static Pages::ButtonRef get_button_fleetEnrollmentState_rightOptionArrow();
    static Pages::ButtonRef get_button_fleetEnrollmentState_leftOptionArrow();
    static Pages::GameObjectRef get_button_createFleet();
    static Pages::LabelRef get_gui_fleetName();
    static Pages::LabelRef get_gui_motdText();
    static Pages::ButtonRef get_button_editMotd();
    static Pages::ButtonRef get_button_saveMotd();
    static InputRef get_input_motd();
    static Pages::ButtonRef get_button_fleetManage();
    static Pages::ButtonRef get_button_fleetManage_close();
    static Pages::LabelRef get_gui_fleetEnrollmentState();
    static Pages::GameObjectRef get_obj_fleetManagePopup();
    static Pages::GameObjectRef get_button_fleetModify_EnrollmentState_rightOptionArrow();
    static Pages::GameObjectRef get_button_fleetModify_EnrollmentState_leftOptionArrow();
    static Pages::LabelRef get_gui_changeFleetEnrollmentStatus();
    static Pages::GameObjectRef get_button_fleetManage_changeFleetEnrollmentStatus();
    static Pages::ButtonRef get_button_inviteFleetMember();
    static Pages::GameObjectRef get_obj_fleetMemberInvitePopup();
    static InputRef get_input_inviteMember();
    static Pages::GameObjectRef get_button_inviteDbidToFleet();
    static Pages::LabelRef get_gui_invitePlayerValidation();
    static Pages::ButtonRef get_button_closeInviteMemberPopup();
    // The count the member-count label shows; 0 without the label or for a text that is no number.
    static int32_t get_num_fleetMembers();
    static Pages::GameObjects get_objs_fleetMemberList();
    static Pages::GameObjectRef SelectFleetMemberListItemByPlayerName(const Pages::String& playerName);
    static Pages::GameObjects get_obj_squadMembers();
    static Pages::GameObjectRef GetDismissButtonFromSquadMember(const Pages::GameObjectRef& entry);
    static Pages::GameObjectRef get_obj_squadCreatePopup();
    static InputRef get_input_squadCreateName();
    static Pages::GameObjectRef get_button_checkSquadNameAvailability();
    static Pages::GameObjectRef get_button_squadCreate_EnrollmentState_rightOptionArrow();
    static Pages::GameObjectRef get_button_squadCreate_EnrollmentState_leftOptionArrow();
    static Pages::GameObjectRef get_button_saveNewSquad();
    static Pages::GameObjectRef get_obj_squadManagePopup();
    static Pages::GameObjectRef get_button_closeManageSquadronPopup();
    static Pages::GameObjectRef get_button_squadManage_EnrollmentState_rightOptionArrow();
    static Pages::GameObjectRef get_button_squadManage_EnrollmentState_leftOptionArrow();
    static Pages::GameObjectRef get_button_squadManage_changeEnrollmentState();
    static Pages::GameObjectRef get_button_squad_invite();
    static Pages::GameObjectRef get_obj_squadAddMemberPopup();
    static Pages::GameObjects get_buttons_squadInviteOptionList();
    static Pages::GameObjectRef get_button_closeAddMemberPopup();
    // The squadron controls of the hub's two squadron modules, null without the module: the
    // creation form's open button and its name answer, the fleet's squadrons to join (their
    // rows) and a row's join button; the player's squadron: its name, its manage button and its
    // leave-or-disband button.
    static Pages::ButtonRef get_button_createSquadron();
    static Pages::LabelRef get_gui_squadNameAvailable();
    static Pages::GameObjects get_objs_squadronJoinList();
    static Pages::ButtonRef GetJoinButtonFromSquadron(const Pages::GameObjectRef& entry);
    static Pages::LabelRef get_gui_squadronName();
    static Pages::ButtonRef get_button_manageSquadron();
    static Pages::ButtonRef get_button_disbandSquadron();
};

class FleetPanelTestObject final : public Pages::PanelTestObject<FleetPanelTestObject, FleetPanel>
{
    KORVO_SCRIPT_CLASS(FleetPanelTestObject, ReravUveruv::ViroZizuvadez)
public:
    using InputRef = Ref<ReravUveruv::UI::InputField>;

    static Pages::ButtonRef get_button_close();
    static Pages::ButtonRef get_button_joinFleetTab();
    static Pages::ButtonRef get_button_createFleetTab();
    static Ref<FleetCreatePanel> get_panel_fleetCreate();
    static Ref<FleetViewPanel> get_panel_fleetView();
    static Ref<SquadronViewPanel> get_panel_squadView();
    static Ref<FleetJoinPanel> get_panel_fleetJoin();
    static Ref<SquadronCreatePanel> get_panel_squadCreatePanel();
    static Ref<SquadronCreatePanel> get_panel_squadCreate() { return get_panel_squadCreatePanel(); }
    static Pages::GameObjectRef get_panel_fleetSearchPanel();
    static InputRef get_input_searchFleet();
    static Pages::ButtonRef get_button_searchFleet();
    // The join view's fleet entries, less those whose names hold an excluded text.
    static Pages::GameObjects get_objects_joinFleetPrefab();
    static std::vector<Pages::ButtonRef> get_buttons_joinFleet();
    static std::vector<Pages::ButtonRef> get_buttons_applyFleet();
    // Null when there is none.
    static Pages::ButtonRef get_button_joinFleet_random();
    static Pages::ButtonRef get_button_applyFleet_random();
    static Pages::ButtonRef button_joinFleet(const Pages::GameObjectRef& entry);
    static Pages::LabelRef gui_fleetName(const Pages::GameObjectRef& entry);
    static Pages::LabelRef gui_fleetMemberCount(const Pages::GameObjectRef& entry);
    static Pages::ButtonRef get_button_fleetCreate();
    static InputRef get_input_fleetName();
    static Pages::LabelRef get_gui_fleetAvailableFeedback();
    static Pages::ButtonRef get_button_createFleet_leftOptionArrow();
    static Pages::ButtonRef get_button_createFleet_rightOptionArrow();
    static Pages::LabelRef get_gui_createFleet_enrollmentStatus();
    static Pages::GameObjectRef get_button_fleetTab();
    static Pages::GameObjectRef get_button_fleetSquadronTab();
    static Pages::GameObjectRef get_button_managementTab();
    static Pages::GameObjectRef get_button_squadronOptionsTab();
    static Pages::LabelRef get_gui_fleetMembersTab();
    static Pages::LabelRef get_gui_squadMembersTab();
    // Found once and kept while it lives.
    static Pages::LabelRef get_gui_fleetTitle();
    static Pages::ButtonRef get_button_closeFleetViewPanel();
    static Pages::GameObjects get_objects_fleetMemberPrefab();
    static Pages::String string_fleetMember_name(const Pages::GameObjectRef& entry);
    static Pages::String string_fleetMember_rank(const Pages::GameObjectRef& entry);
    static Pages::ButtonRef button_fleetMember_promote(const Pages::GameObjectRef& entry);
    static Pages::ButtonRef button_fleetMember_demote(const Pages::GameObjectRef& entry);
    static Pages::ButtonRef button_fleetMember_remove(const Pages::GameObjectRef& entry);
    static Pages::LabelRef get_gui_messageOfTheDay();
    static Pages::ButtonRef get_button_editMessageOfTheDay();
    static Pages::GameObjectRef get_popup_editMessageOfTheDay();
    static InputRef get_input_messageOfTheDay();
    static Pages::ButtonRef get_button_editMessageSubmit();
    static Pages::ButtonRef get_button_closeMessageOfTheDay();
    static Ref<ReravUveruv::UI::Text> get_text_messageEnteredText();
    static Pages::ButtonRef get_button_disbandFleet();
    static Pages::LabelRef get_gui_manageFleet_enrollmentStatus();
    static Pages::ButtonRef get_button_manage_leftOptionArrow();
    static Pages::ButtonRef get_button_manageFleet_rightOptionArrow();
    static Pages::ButtonRef get_button_manage_confirmEnrollmentStatus();
    static Pages::ButtonRef get_button_inviteFleetMembersBtn();
    static Pages::LabelRef get_gui_inviteMembersBtn();
    static Pages::GameObjectRef get_button_inviteSquadMembersBtn();
    static Pages::ButtonRef get_button_invitePlayer();
    static InputRef get_input_inviteDbid();
    static Pages::ButtonRef get_button_openCreateSquadron();
    static Pages::GameObjects get_objects_existingSquadrons();
    static Pages::ButtonRef button_squad_join(const Pages::GameObjectRef& entry);
    static Pages::GameObjects get_objects_squadronMembers();
    static Pages::ButtonRef button_squadMember_remove(const Pages::GameObjectRef& entry);
    static Pages::ButtonRef get_button_leaveSquadron();
    static Pages::ButtonRef get_button_disbandSquadron();
    static Pages::GameObjects get_objects_squadronInvitees();
    static InputRef get_input_squadronName();
    static Pages::ButtonRef get_button_createSquad();
    static Pages::ButtonRef get_button_backButton();
    static Pages::ButtonRef get_button_squadCreate() { return get_button_createSquad(); }
    static Pages::LabelRef get_gui_squadAvailableFeedback();
};

void RegisterFleetPageClasses(ScriptRuntime::ImageBuilder& image);
} // namespace Game
