#pragma once
// One member of the fleet view's list: avatar, name and rank label, and for the fleet leader the
// management group (promote, demote, kick). A promotion or demotion changes the row in place; a
// removal reloads the view's list.

#include "game/features/fleets/FleetsRecords.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv::UI
{
class Button;
}

namespace Game
{
class CrewAvatarDisplay;
class FleetViewPanel;
namespace Text
{
class LumitextUI;
}

class FleetListMembersPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetListMembersPrefab, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;

    ScriptRuntime::WeakRef<FleetViewPanel> view;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<Text::LumitextUI> rankText;
    int64_t memberId = 0;
    int64_t fleetId = 0;
    ScriptRuntime::Ref<CrewAvatarDisplay> avatar;
    ButtonRef promoteButton;
    ButtonRef demoteButton;
    ButtonRef kickButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> managementGroup;
    int32_t inspectId = -1;
    ScriptRuntime::String memberRank;

    void Set(const ScriptRuntime::Ref<FleetMember>& member);
    // Leader 0, officer 1, member 2; another text or none: the member label.
    void SetMemberRankText();
    // The buttons the leader has on this member; an unknown rank leaves them as they are.
    void ShowManagementMode();
    // Sent without a UI lock; a refusal leaves the row as it was.
    void PromoteMember();
    void DemoteMember();
    // With squadrons on, asks the server first whether the member leads a squadron.
    void RemoveMember();
    void ShowKickConfirm();
    // The warning that the member leads a squadron; confirming it asks for the kick.
    void ShowKickSquadronConfirm();
    void OnConfirmKicked();
    void InspectPlayer();

private:
    ScriptRuntime::String MemberName() const;
};

void RegisterFleetListMembersClasses(ScriptRuntime::ImageBuilder& image);
}
