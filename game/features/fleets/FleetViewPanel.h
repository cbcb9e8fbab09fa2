#pragma once
// The fleet screen's view of the player's own fleet: the member list with its count, the message
// of the day and, by the player's ranks, the leader tools (the message editor, the fleet's and the
// squadron's enrollment, invitations by id or e-mail, disbanding); a player who does not lead the
// fleet can leave it. It keeps only its option indices and reads the fleet and squadron records
// from the account.

#include "game/core/net/NetMsg.h"
#include "game/features/fleets/FleetsRecords.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv::UI
{
class Button;
class InputField;
class Toggle;
}

namespace Game
{
class FleetListMembersPrefab;
class FleetPanel;
class SquadronCreatePanel;
class SquadronViewPanel;
namespace Text
{
class LumitextUI;
}

class FleetViewPanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetViewPanel, ReravUveruv::ViroZizuvadez)
public:
    // The squadron's enrollment by index, sent by name.
    enum class SquadType : int32_t
    {
        restricted = 0,
        open = 1,
        closed = 2,
    };

    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;
    using ObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
    using ToggleRef = ScriptRuntime::Ref<ReravUveruv::UI::Toggle>;
    using InputRef = ScriptRuntime::Ref<ReravUveruv::UI::InputField>;

    // [SECTION] Members
    ScriptRuntime::Ref<ReravUveruv::Transform> memberListParent;
    ScriptRuntime::Ref<FleetListMembersPrefab> memberRowTemplate;
    ScriptRuntime::WeakRef<FleetPanel> fleetPanel;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> group;
    TextRef memberCountText;
    ObjectRef membersSection;
    ToggleRef membersTab;
    // [SECTION] Buttons
    ButtonRef leaveButton;
    ButtonRef disbandButton;
    ButtonRef inviteButton;
    ButtonRef createSquadronButton;
    ButtonRef squadronViewButton;
    ButtonRef closeButton;
    TextRef inviteMembersText; // the invite button's label
    // [SECTION] Squadrons
    ScriptRuntime::Ref<SquadronCreatePanel> squadronCreatePanel;
    ScriptRuntime::Ref<SquadronViewPanel> squadronViewPanel;
    ObjectRef squadronObjectA;
    ObjectRef squadronObjectB;
    // [SECTION] Leader tools
    ObjectRef adminArea;
    ToggleRef fleetAdminToggle;
    ToggleRef squadronAdminToggle;
    ObjectRef fleetAdminSection;
    ObjectRef squadronAdminSection;
    // [SECTION] Message of the day
    TextRef motdText;
    ButtonRef motdEditButton;
    ObjectRef motdEditor;
    InputRef motdInput;
    ButtonRef motdSubmitButton;
    ButtonRef motdCancelButton;
    // [SECTION] Enrollment
    TextRef fleetOptionTitle;
    TextRef fleetOptionDescription;
    ButtonRef fleetOptionLeft;
    ButtonRef fleetOptionRight;
    ButtonRef fleetApplyButton;
    TextRef squadOptionTitle;
    TextRef squadOptionDescription;
    ButtonRef squadOptionLeft;
    ButtonRef squadOptionRight;
    ButtonRef squadApplyButton;
    // [SECTION] Inviting
    ObjectRef inviteOverlay;
    InputRef inviteInput;
    ButtonRef inviteConfirmButton;
    ButtonRef inviteCloseButton;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> inviteResultGroup;
    TextRef inviteResultText;
    // [SECTION] State
    int32_t fleetEnrollmentIndex = 1;
    int32_t squadEnrollmentIndex = 1;
    ScriptRuntime::String selectedEnrollmentText; // lower case, sent on apply

    void Start();
    void Show();
    void Hide();
    void UpdatePanelStatus();
    void GetMembers();
    // One row per member of the reply, in reply order, and the count text.
    void ShowMembers(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void GetDetails();

    // [SECTION] Enrollment
    void activateSquads(bool on);
    // The server's text, lower-cased; one that is none of the three keeps the shown option.
    void SetEnrollmentState(const ScriptRuntime::String& text);
    void SetSquadEnrollmentState(const ScriptRuntime::String& text);
    void SetFleetOptions();
    void SetSquadOptions();
    void FleetOptionsLeft();
    void FleetOptionsRight();
    void SquadOptionsLeft();
    void SquadOptionsRight();
    void SetFleetEnrollment();
    void SetSquadEnrollment();

    // [SECTION] Inviting, the message, leaving
    void InviteMembers();
    void CloseInvite();
    // By e-mail when the text has the marker, else by a decimal id; anything else sends nothing.
    void AddMemberConfirm();
    void SubmitMessage();
    void ConfirmLeaveFleet();
    void LeaveFleet();
    void ConfirmDisbandFleet();
    // With squadrons on, a second confirmation warns of them.
    void ConfirmDisbandFleetSquad();
    void DisbandFleet();
    void ShowCreateSquadron();
    void ResetFleetPanel() {}

    // The lower-case texts' states: restricted 0, open 1, closed 2; -1 for any other text.
    static int32_t EnrollmentIndex(const ScriptRuntime::String& text);
    static ScriptRuntime::String EnrollmentText(int32_t index); // lower case; none outside 0..2
    static const char* SquadTypeName(int32_t index);

private:
    void ReturnToJoinView();
    void ShowInviteResult(const char* key, bool refused);
    void ShowDetails(const ScriptRuntime::Ref<FleetDetails>& fleet);
};

void RegisterFleetViewPanelClasses(ScriptRuntime::ImageBuilder& image);
}
