#pragma once
// Squadrons: the rules and shared flows every squadron screen runs (SquadronRules), and the hub's
// two squadron modules: FleetSquadModule (the fleet's squadrons with their join buttons, and the
// creation form) with its row FleetHubSquadronListPrefab, and FleetSquadModuleManage (the
// player's own squadron: members, enrollment, inviting fleet members, leaving or disbanding) with
// its invite row FleetHubSquadronListInvitePrefab. The modules keep no squadron data: every list
// is rebuilt from its reply and every change ends in the hub's status check.

#include "game/core/net/NetMsg.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/ui/framework/Popups.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv::UI
{
class Button;
class InputField;
}

namespace Game
{
class CrewAvatarDisplay;
class FleetHubListMembersPrefab;
class FleetHubPanel;
namespace Text
{
class LumitextUI;
}

namespace SquadronRules
{
constexpr int32_t kPageStart = 0;
constexpr int32_t kPageCount = 50;

int32_t MaxSize();
// A listed squadron is full at count >= max.
bool IsFull(int32_t memberCount, int32_t maxMembers);
// In a fleet and in no squadron.
bool MayCreate();
// May create, and the squadron is neither full nor closed.
bool MayJoin(const FleetDetails& squadron);
// Leads his squadron: invite, change enrollment, disband, remove members.
bool MayManage();
// In a squadron he does not lead.
bool MayLeave();

// Option cycling over the three states; an index outside 0-2 stays.
int32_t CycleLeft(int32_t index);
int32_t CycleRight(int32_t index);
// The lower-case text of a state sent by the squadron screens.
ScriptRuntime::String LowerEnrollmentText(int32_t index);
// The state of a server text, lower-cased first; -1 when it is none of the three.
int32_t LookupEnrollment(const ScriptRuntime::String& text);

// The join flow: the question, then the join request; success runs `refresh` after the unlock.
// Refusal 220 shows the first popup, 206 the second; any other code shows nothing.
void ConfirmJoin(int64_t squadId, const ScriptRuntime::String& name, ScriptRuntime::Delegate<void()> refresh);
void OnJoinFailed(ScriptRuntime::Ref<NetMsgResponse> response);
// The invite flow's request and its two popups (205 and 210 have their own texts).
void Invite(int64_t dbid);
void OnInviteSent(ScriptRuntime::Ref<NetMsgResponse> response);
void OnInviteFailed(ScriptRuntime::Ref<NetMsgResponse> response);
// The leave and disband confirmations; confirming runs the step.
void ConfirmLeave(Action step);
void ConfirmDisband(Action step);
// The requests of the two steps; nothing without a squadron. Success runs `refresh` after the
// unlock; failure is the standard error.
void Leave(ScriptRuntime::Delegate<void()> refresh);
void Disband(ScriptRuntime::Delegate<void()> refresh);
}

class FleetSquadModule;

// One squadron of the hub's list.
class FleetHubSquadronListPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetHubSquadronListPrefab, ReravUveruv::ViroZizuvadez)
public:
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    TextRef nameText;
    TextRef memberCountText;
    TextRef limitText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> joinButton;
    TextRef joinLabel;
    ScriptRuntime::WeakRef<FleetSquadModule> module;
    int64_t squadId = 0;
    ScriptRuntime::String squadName; // in capitals

    void Set(const ScriptRuntime::Ref<FleetDetails>& squadron, const ScriptRuntime::Ref<FleetSquadModule>& owner);
    void SetButtonState(const ScriptRuntime::String& state, bool full);
    void ConfirmJoinSquadron();
    void OnConfirmJoined();
};

class FleetSquadModule final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetSquadModule, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    ScriptRuntime::WeakRef<FleetHubPanel> hub;
    ScriptRuntime::Ref<FleetHubSquadronListPrefab> rowTemplate;
    ScriptRuntime::Ref<ReravUveruv::Transform> listParent;
    ScriptRuntime::Ref<ReravUveruv::GameObject> squadCreatePopup;
    ButtonRef newSquadButton;
    ButtonRef closeFormButton;
    ButtonRef createButton;
    ButtonRef checkNameButton;
    ButtonRef typeLeftButton;
    ButtonRef typeRightButton;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> nameInput;
    TextRef namePlaceholder;
    TextRef statusText;
    TextRef typeTitleText;
    TextRef typeDescriptionText;
    int32_t squadType = 1;

    // The creation form's squadron type (the request carries its name).
    enum class SquadType : int32_t
    {
        restricted = 0,
        open = 1,
        closed = 2,
    };

    void Setup();
    void Teardown();
    void GetSquadrons();
    void SetSquadOptions();
    void SquadOptionsLeft();
    void SquadOptionsRight();
    void InvalidateSquadName();
    void CheckSquadName();
    void CreateSquad();
    void UpdateHub();

private:
    void ShowSquadrons(const ScriptRuntime::Ref<NetMsgResponse>& response);
};

// One fleet member of the invite overlay.
class FleetHubSquadronListInvitePrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetHubSquadronListInvitePrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<CrewAvatarDisplay> avatar;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> inviteButton;
    int64_t dbid = 0;

    void Set(const ScriptRuntime::Ref<FleetMember>& member);
    void InvitePlayer();
};

class FleetSquadModuleManage final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetSquadModuleManage, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using ObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    ScriptRuntime::WeakRef<FleetHubPanel> hub;
    TextRef nameText;
    TextRef motdText;
    TextRef memberCountText;
    TextRef memberLimitText;
    ButtonRef submitMessageButton;
    ButtonRef secondActionButton;
    ButtonRef leaveOrDisbandButton;
    TextRef leaveOrDisbandLabel;
    ButtonRef manageButton;
    ButtonRef inviteButton;
    ButtonRef closeManageButton;
    ButtonRef saveButton;
    ButtonRef optionLeftButton;
    ButtonRef optionRightButton;
    TextRef optionTitleText;
    TextRef optionDescriptionText;
    ObjectRef squadManagePopup;
    ObjectRef leaderOnly;
    ScriptRuntime::Ref<FleetHubListMembersPrefab> memberTemplate;
    ScriptRuntime::Ref<ReravUveruv::Transform> memberParent;
    ObjectRef squadInviteMemberPopup;
    ButtonRef closeInviteButton;
    ScriptRuntime::Ref<FleetHubSquadronListInvitePrefab> inviteTemplate;
    ScriptRuntime::Ref<ReravUveruv::Transform> inviteParent;
    int32_t currentEnrollment = 1;
    int32_t selectedEnrollment = 1;
    ScriptRuntime::String selectedEnrollmentText;

    void Awake();
    void SetupManagement();
    void TeardownManagement();
    void SetName(const ScriptRuntime::String& text);
    void SetMotd(const ScriptRuntime::String& text);
    void SubmitMessage() {}
    void GetMembers();
    void MemberSelected(int64_t memberId);
    void InviteMember();
    void CloseInvite();
    void GetFleetMembersForInvite();
    void ManageSquad();
    void CloseManageSquad();
    void SetSquadOptions();
    void SquadOptionsLeft();
    void SquadOptionsRight();
    void SetEnrollmentState(const ScriptRuntime::String& text);
    void SetSquadEnrollment();
    void ConfirmLeaveSquad();
    void OnConfirmLeaveSquad();
    void ConfirmDisbandSquad();
    void OnConfirmDisbandSquad();
    void UpdateHub();

private:
    void ShowMembers(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void ShowInviteList(const ScriptRuntime::Ref<NetMsgResponse>& response);
};

void RegisterFleetSquadModuleClasses(ScriptRuntime::ImageBuilder& image);
}
