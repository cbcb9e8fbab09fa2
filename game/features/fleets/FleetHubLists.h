#pragma once
// The fleet hub's list: in the join state the fleets a search found or the fleets that invited
// the player (one FleetHubListBoxPrefab each, with decline-all), in the invite state the players
// looking for a fleet (one FleetHubListPlayerPrefab each).

#include "game/core/net/NetMsg.h"
#include "game/features/fleets/FleetsRecords.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv::UI
{
class Button;
class Image;
class Toggle;
}

namespace Game
{
class CrewAvatarDisplay;
class FleetHubPanel;
namespace Text
{
class LumitextUI;
}

// One fleet row.
class FleetHubListBoxPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetHubListBoxPrefab, ReravUveruv::ViroZizuvadez)
public:
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> joinButton;
    TextRef joinLabel;
    TextRef nameText;
    TextRef memberCountText;
    ScriptRuntime::Ref<ImageRef> icon; // what the icon shows
    TextRef rankText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> statusA;
    ScriptRuntime::Ref<ReravUveruv::GameObject> statusB;
    TextRef minLevelText;
    TextRef descriptionText;
    ScriptRuntime::Ref<CrewAvatarDisplay> avatar;
    TextRef avatarLevelText;
    TextRef starbaseLevelText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> starbaseElement;
    ScriptRuntime::WeakRef<FleetHubPanel> hub;

    void Set(const ScriptRuntime::Ref<FleetDetails>& details, const ScriptRuntime::Ref<FleetHubPanel>& panel);
    void SetButtonState(const ScriptRuntime::String& enrollment, bool invited);
    void JoinFleet(const ScriptRuntime::Ref<FleetDetails>& details);
    void OnConfirmAcceptInvite(int64_t invitationId);
    void OnConfirmJoined(int64_t fleetId);
    void HandleFleetJoinResponse();
    // Known refusals show a popup (206 and 400 the first message, 220 the second); the UI unlocks.
    static void HandleFleetJoinResponseError(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void ApplyToFleet();

    // The rows that are live and active in the scene, for tests that wait for the list to fill.
    static ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<FleetHubListBoxPrefab>>> get_ActiveRows();
};

// One player row of the invite state.
class FleetHubListPlayerPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetHubListPlayerPrefab, ReravUveruv::ViroZizuvadez)
public:
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    ScriptRuntime::Ref<CrewAvatarDisplay> avatar;
    TextRef nameText;
    TextRef activityText;
    TextRef rankText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> statusA;
    ScriptRuntime::Ref<ReravUveruv::GameObject> statusB;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> inviteButton;
    TextRef levelText;
    ScriptRuntime::Ref<LeaderboardEntry> entry;
    int64_t playerId = -1;

    void SetData(const ScriptRuntime::Ref<LeaderboardEntry>& data);
    void ConfirmInvite();
    // Records the id before sending; the button hides when the reply arrives, whatever it says.
    void OnConfirmInvite();
    void SetToInvitedState();
};

class FleetHubSearchableList final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FleetHubSearchableList, ReravUveruv::ViroZizuvadez)
public:
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using ObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;

    ScriptRuntime::WeakRef<FleetHubPanel> hub;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> openFleetsToggle;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> invitesToggle;
    TextRef heading;
    TextRef subLabel;
    ButtonRef searchGrpBtn;
    ButtonRef tabGrpBtn;
    ButtonRef listGrpBtn;
    ButtonRef createGrpBtn;
    ObjectRef searchGrp;
    ObjectRef tabGrp;
    ObjectRef listGrp;
    ObjectRef createGrp;
    ScriptRuntime::Ref<ImageRef> banner; // the banner's image
    ScriptRuntime::Ref<ImageRef> bannerImage;
    ButtonRef backBtn;
    ButtonRef declineAllBtn;
    ScriptRuntime::Ref<FleetHubListBoxPrefab> fleetRowPrefab;
    ScriptRuntime::Ref<FleetHubListPlayerPrefab> playerRowPrefab;
    ScriptRuntime::Ref<ReravUveruv::Transform> listContainer;

    bool inviteMode = false;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> declineIds;

    void Awake();
    void SetJoinState();
    void SetInviteState();
    void Cleanup();
    void SetAll();
    void ShowListGrp();
    void ShowCreateGrp();
    void ShowTabGrp();
    void ShowSearchGrp();
    // Players in the invite state, fleets otherwise; the text goes out as it stands.
    void DoSearch(const ScriptRuntime::String& text);
    void ListFleets(const ScriptRuntime::String& query);
    void ListInvites();
    void ViewFleetsThatInvitedMe();
    void viewOpenFleets(bool on);
    void viewFleetInvites(bool on);
    void GetProspects();
    void ViewProspects(bool on);
    void GetSearchPlayers(const ScriptRuntime::String& text);
    void SearchPlayers(bool on);
    void ParseFleetListResponse(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void ParsePlayerListResponse(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void ConfirmDeclineInvites();
    void DoDeclineInvites();
    void DeclineResponse();
    void BackToFleetHub();

private:
    void EmptyContainer();
    void SetDeclineInteractable(bool interactable);
};

void RegisterFleetHubListClasses(ScriptRuntime::ImageBuilder& image);
}
