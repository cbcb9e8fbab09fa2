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
class CrewAvatarDisplay;
class FleetHubPanel;
class VirtualVerticalList;
class WebSprite;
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

// One cell of the page, bound to a row object by the virtual list.
class MemberActivityPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MemberActivityPrefab, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using ObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    // What the inspector may offer on a member, from the player's ranks.
    struct InspectorFlags
    {
        bool mayRemoveFromSquad = false;
        bool mayRemoveFromFleet = false;
        bool mayPromote = false;
        bool mayDemote = false;
        bool viewerLeadsFleet = false;
        bool memberLeadsSquad = false;
    };

    ObjectRef squadronGrp;
    ObjectRef memberGrp;
    ObjectRef joinGrp;
    ObjectRef createGrp;
    TextRef squadronNameText;
    TextRef squadronScoreText;
    ButtonRef settingsButton;
    ScriptRuntime::Ref<CrewAvatarDisplay> avatar;
    ScriptRuntime::Ref<WebSprite> rankIcon;
    TextRef memberNameText;
    TextRef activityText;
    TextRef rankLabel;
    ButtonRef inviteButton;
    ObjectRef activeRecentlyMarker;
    ObjectRef squadLeaderMarker;
    ButtonRef joinButton;
    ObjectRef notJoinable;
    ButtonRef createButton;
    ScriptRuntime::Ref<MeberActivityObject> row;

    // The dbids invited from this page while the program runs.
    static bool WasInvited(int64_t dbid);
    static InspectorFlags FlagsFor(const FleetMember& member);

    void SetData(const ScriptRuntime::Ref<MeberActivityObject>& data);
    void SetMemberRank();
    void InspectPlayer();
    void ConfirmJoinSquadron();
    void OnConfirmJoined();
    void InviteToMySquad();

private:
    void _showMember();
    void _showCreate();
    void _showJoin();
    void _showSquad();
    void _openSettings();
    void _showCreatePopup();
};

void RegisterFleetMemberActivityClasses(ScriptRuntime::ImageBuilder& image);
}
