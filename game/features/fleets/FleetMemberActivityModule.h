#pragma once
// The fleet hub's member activity page: the fleet roster grouped by squadron under one of four
// orderings, as a flat list of plain row objects (member rows, squadron headers, join rows and a
// create row) that a virtual list shows on demand.

#include "game/core/net/NetMsg.h"
#include "game/features/fleets/FleetsRecords.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv::UI
{
class Button;
class Dropdown;
}

namespace Game
{
class FleetHubPanel;
class VirtualVerticalList;
namespace Text
{
class LumitextUI;
}

class MeberActivityObject;

// One squadron group of the page (the no-squadron group has a record made here).
class SquadActivityObject final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SquadActivityObject, ScriptingObject)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<MeberActivityObject>>> members;
    ScriptRuntime::Ref<FleetDetails> info;
    bool isOwn = false;

    SquadActivityObject();
    bool IsFull() const;
};

// One row of the page.
class MeberActivityObject final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(MeberActivityObject, ScriptingObject)
public:
    enum Kind : int32_t
    {
        kMember = 0,
        kCreate = 1,
        kJoin = 2,
        kSquadron = 3,
    };

    int32_t kind = kMember;
    int32_t score = 0;
    bool showActivityText = false;
    bool isSelf = false;
    ScriptRuntime::Ref<FleetMember> member;
    ScriptRuntime::Ref<SquadActivityObject> squadron;
    bool canInvite = true;
};

using MemberActivityRows = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<MeberActivityObject>>>;

class FleetMemberActivityModule final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetMemberActivityModule, ReravUveruv::ViroZizuvadez)
public:
    // The orderings of the dropdown, by index.
    static constexpr int32_t kOrderings = 4;
    static constexpr int32_t kFlatTopOffset = 10;
    static constexpr int32_t kGroupedTopOffset = -20;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> fleetInviteButton;
    ScriptRuntime::Ref<Text::LumitextUI> memberCountText;
    ScriptRuntime::Ref<ReravUveruv::UI::Dropdown> orderingDropdown;
    ScriptRuntime::Ref<VirtualVerticalList> list;
    ScriptRuntime::Ref<GetFleetAllMembersAllSquadsResponse> lastReply;
    MemberActivityRows rows;
    ScriptRuntime::WeakRef<FleetHubPanel> hub;

    FleetMemberActivityModule();

    void GetMembers();
    void HandleResponse(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void _sortChange(int32_t index);
    void _drawList();
    // The dropdown's value; 0 without a dropdown.
    int32_t Ordering() const;

    int32_t get_Count();
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index);
    ScriptRuntime::Ref<FleetMember> GetDataForMember(int64_t memberId) const;
    void UpdateMemberRank(int64_t memberId, const ScriptRuntime::String& rank);

    static int32_t GetMemberScore(const FleetMember& member, int32_t ordering);
    // The seconds since the member was active, as the page scores them (capped into int32).
    static int32_t ActivityScore(const FleetMember& member);
};

void RegisterFleetMemberActivityClasses(ScriptRuntime::ImageBuilder& image);
}
