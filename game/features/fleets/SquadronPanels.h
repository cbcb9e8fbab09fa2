#pragma once
// The fleet view's squadron page: SquadronViewPanel (the fleet's squadrons while the player is in
// none, else his squadron's members, and inviting eligible fleet members), SquadronCreatePanel
// (the creation page) and their rows. Every list is rebuilt from its reply; after a change the
// page re-reads the player's state.

#include "game/core/net/NetMsg.h"
#include "game/features/fleets/FleetsRecords.h"

#include "Runtime/ScriptApi/Canvas.h"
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
class FleetViewPanel;
class SquadronViewPanel;
namespace Text
{
class LumitextUI;
}

// One squadron of the page's list.
class SquadronListBoxPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SquadronListBoxPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> joinButton;
    ScriptRuntime::Ref<Text::LumitextUI> joinLabel;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<Text::LumitextUI> memberCountText;

    void Set(const ScriptRuntime::Ref<FleetDetails>& squadron);
};

// One eligible fleet member of the invite overlay.
class SquadronListInvitePrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SquadronListInvitePrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<CrewAvatarDisplay> avatar;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> inviteButton;
    int64_t dbid = 0;
    ScriptRuntime::WeakRef<SquadronViewPanel> page;

    void Set(const ScriptRuntime::Ref<FleetMember>& member);
    void InvitePlayer();
};

// One member of the player's squadron.
class SquadronListMemberPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SquadronListMemberPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<Text::LumitextUI> rankLabel;
    ScriptRuntime::Ref<CrewAvatarDisplay> avatar;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> removeButton;
    ScriptRuntime::WeakRef<SquadronViewPanel> page;
    int64_t dbid = 0;
    int64_t squadId = 0;
    int32_t inspectId = -1;
    ScriptRuntime::String rank;

    void Set(const ScriptRuntime::Ref<FleetMember>& member);
    void SetMemberRankText();
    void RemoveMember();
    void OnConfirmKicked();
    void InspectPlayer();
};

class SquadronViewPanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SquadronViewPanel, ReravUveruv::ViroZizuvadez)
public:
    using ObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
    using GroupRef = ScriptRuntime::Ref<ReravUveruv::CanvasGroup>;
    using TransformRef = ScriptRuntime::Ref<ReravUveruv::Transform>;

    ScriptRuntime::WeakRef<FleetViewPanel> fleetView;
    ScriptRuntime::Ref<SquadronListBoxPrefab> squadronTemplate;
    ScriptRuntime::Ref<SquadronListMemberPrefab> memberTemplate;
    ScriptRuntime::Ref<SquadronListInvitePrefab> inviteTemplate;
    TransformRef squadronParent;
    TransformRef memberParent;
    TransformRef inviteParent;
    ScriptRuntime::Ref<Text::LumitextUI> memberCountText;
    GroupRef noSquadronSection;
    GroupRef inSquadronSection;
    ObjectRef inSquadronObject;
    ObjectRef noSquadronObject;
    ObjectRef memberOnlyObject;
    ScriptRuntime::Ref<Text::LumitextUI> squadronNameText;
    ObjectRef inviteOverlay;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> showInviteButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> hideInviteButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> leaveButton; // asks to leave the squadron
    ScriptRuntime::Ref<Text::LumitextUI> noEligibleText;

    void Start();
    void CheckSquadStatus();
    void ListSquadrons();
    void ViewSquadList() { ListSquadrons(); }
    void ListSquadMembers();
    void ShowInviteMembers() { ListFleetMembers(); }
    void ListFleetMembers();
    void HideInviteMembers();
    void ResetMemberCount();
    void ConfirmLeaveSquad();
    void OnConfirmLeaveSquad();
    void ConfirmDisbandSquad();
    void OnConfirmDisbandSquad();
    void ConfirmJoinSquadron(const ScriptRuntime::String& name, int64_t squadId);
    void OnConfirmJoined(int64_t squadId);

private:
    void ShowSquadrons(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void ShowMembers(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void ShowEligible(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void ShowSections(bool inSquadron);
};

class SquadronCreatePanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SquadronCreatePanel, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    ScriptRuntime::WeakRef<FleetViewPanel> fleetView;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> canvasGroup;
    ScriptRuntime::WeakRef<SquadronViewPanel> squadronPage;
    ButtonRef backButton;
    ButtonRef createButton;
    ButtonRef typeLeftButton;
    ButtonRef typeRightButton;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> nameInput;
    TextRef typeTitleText;
    TextRef typeDescriptionText;
    TextRef statusText;
    int32_t minNameLength = 3; // shown in the too-short text
    int32_t squadType = 1;

    static bool AllowedToCreate();

    void Start();
    void Show();
    void Hide();
    void BackToList();
    void CheckSquadName();
    void SetSquadOptions();
    void SquadOptionsLeft();
    void SquadOptionsRight();
    void ConfirmCreateSquad();
    void OnConfirmCreateSquad();
};

void RegisterSquadronPanelClasses(ScriptRuntime::ImageBuilder& image);
}
