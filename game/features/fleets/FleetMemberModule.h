#pragma once
// The hub's member rows: FleetHubListMembersPrefab (one member, folding out to dismiss, promote
// and demote him) under either the hub's members module FleetMemberModule (a fleet row) or the
// player's own squadron, FleetSquadModuleManage (a squadron row). Every change goes to the server;
// a removal reloads the list that holds the row.

#include "game/core/net/NetMsg.h"
#include "game/features/fleets/FleetsRecords.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv::UI
{
class Button;
}

namespace Game
{
class CrewAvatarDisplay;
class FleetHubSearchableList;
class FleetMemberModule;
class FleetSquadModuleManage;
class WebSprite;
namespace Text
{
class LumitextUI;
}

// The rank texts' indices: leader 0, officer 1, member 2; any other text (or none) has none, -1.
int32_t FleetRankIndex(const ScriptRuntime::String& rank);

class FleetHubListMembersPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetHubListMembersPrefab, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using GroupRef = ScriptRuntime::Ref<ReravUveruv::CanvasGroup>;
    using ObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;

    ScriptRuntime::Ref<CrewAvatarDisplay> avatar;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ObjectRef expandMarker;
    ObjectRef collapseMarker;
    ObjectRef manageMarker;
    ScriptRuntime::Ref<WebSprite> rankIcon;
    ScriptRuntime::Ref<Text::LumitextUI> rankLabel;
    ObjectRef actionGroup;
    ObjectRef selfMarker;
    ButtonRef rowButton; // folds the row out
    ButtonRef inspectButton;
    ButtonRef dismissButton;
    GroupRef dismissGroup;
    ButtonRef promoteButton;
    GroupRef promoteGroup;
    ButtonRef demoteButton;
    GroupRef demoteGroup;
    int32_t inspectId = -1;
    int64_t memberId = 0;
    ScriptRuntime::WeakRef<FleetMemberModule> fleetOwner;
    ScriptRuntime::WeakRef<FleetSquadModuleManage> squadOwner;

    void Set(const ScriptRuntime::Ref<FleetMember>& member, bool canManage, const ScriptRuntime::Ref<FleetMemberModule>& fleet,
             const ScriptRuntime::Ref<FleetSquadModuleManage>& squad);
    void SetMemberRank(const ScriptRuntime::String& rank);
    bool IsFleet() const;
    bool IsLeader() const;
    bool IsOfficer() const;
    void EnableDismiss(bool on);
    void EnablePromote(bool on);
    void EnableDemote(bool on);
    void ExpandCollapseMember();
    void CollapseMember();
    int64_t MemberDBID() const { return memberId; }
    void SelectMember() {}
    void DeselectMember() {}
    void RemoveMember();
    void ShowFleetKickConfirm();
    void ShowSquadKickConfirm();
    void ShowKickSquadronConfirm();
    void OnConfirmKicked();
    void PromoteMember();
    void DemoteMember();
    void InspectPlayer();

private:
    ScriptRuntime::String MemberName() const;
};

// The hub's members tab: the fleet's members with their leader, and the invite button.
class FleetMemberModule final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetMemberModule, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> memberCountText;
    ScriptRuntime::Ref<Text::LumitextUI> leaderNameText;
    ScriptRuntime::Ref<CrewAvatarDisplay> leaderAvatar;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> inviteButton;
    ScriptRuntime::Ref<FleetHubListMembersPrefab> rowTemplate;
    ScriptRuntime::Ref<FleetHubSearchableList> searchableList;
    ScriptRuntime::Ref<ReravUveruv::Transform> listParent;

    void GetMembers();
    // Rebuilds the rows from a members reply.
    void ShowMembers(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void MemberSelected(int64_t memberId);
    void SetListeners();
    void Cleanup();
};

// Folds every row under the parent but the one of the given member.
void CollapseOtherMembers(const ScriptRuntime::Ref<ReravUveruv::Transform>& parent, int64_t memberId);
// Whether the player environment's squadron feature flag is on (off without an environment).
bool SquadronsEnabled();

void RegisterFleetMemberModuleClasses(ScriptRuntime::ImageBuilder& image);
}
