#pragma once
// The player inspector (layer 9): another player's public profile (captain, online state, fleet,
// ship and up to five bridge crew) with the social actions on him (private message, friend, block,
// mute), the fleet invitation when the viewer may recruit, and, opened from the fleet member list
// with management rights, the fleet and squadron actions. Social actions fetch the profile again;
// fleet actions update the fleet hub. The screens below reach it through PlayerInspection.

#include "game/core/net/NetMsg.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/social/PlayerRecords.h"
#include "game/features/social/Social.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv::UI
{
class Button;
}

namespace Game
{
class CrewAvatarDisplay;
class CrewCard;
class ItemDisplay;
class RarityDisplay;
class WebSprite;
namespace Text
{
class LumitextUI;
}

// One bridge crew card of the inspector: the card and its tile, pips, portrait and level.
class InspectorCrewCard final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(InspectorCrewCard, ScriptingObject)
public:
    ScriptRuntime::Ref<CrewCard> card;
    ScriptRuntime::Ref<ItemDisplay> itemDisplay;
    ScriptRuntime::Ref<RarityDisplay> rarityDisplay;
    ScriptRuntime::Ref<WebSprite> portrait;
    ScriptRuntime::Ref<Text::LumitextUI> levelText;
    bool holdsCrew = false; // the last fill put a crew member in the slot
};

class PlayerInspectorPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(PlayerInspectorPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 9;
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using TextRef = ScriptRuntime::Ref<Text::LumitextUI>;
    using ObjectRef = ScriptRuntime::Ref<ReravUveruv::GameObject>;
    using FleetOptions = PlayerInspection::FleetOptions;

    // [SECTION] Buttons
    ButtonRef closeButton;
    ButtonRef privateMessageButton;
    ButtonRef friendButton; // its label is a child
    ButtonRef blockButton;
    ButtonRef muteButton;
    ButtonRef fleetInviteButton;
    // [SECTION] Markers
    ObjectRef isFriendMarker;
    ObjectRef isBlockedMarker;
    ObjectRef isMutedMarker;
    // [SECTION] Profile
    ScriptRuntime::Ref<CrewAvatarDisplay> captainAvatar;
    TextRef captainNameText;
    TextRef levelText;
    TextRef fleetNameText;
    ObjectRef leagueGroup;
    TextRef onlineText;
    ScriptRuntime::Ref<WebSprite> shipImage;
    TextRef shipNameText;
    // [SECTION] Fleet options
    ObjectRef fleetOptionsGroup;
    TextRef rankText;
    ButtonRef promoteOfficerButton;
    ButtonRef promoteLeaderButton;
    ButtonRef promoteSquadLeaderButton;
    ButtonRef demoteButton;
    ButtonRef removeFromSquadButton;
    ButtonRef removeFromFleetButton;
    // [SECTION] Bridge crew
    ObjectRef bridgeCrewSection;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<InspectorCrewCard>>> crewCards;

    // [SECTION] State
    ScriptRuntime::Ref<PlayerPublic> player;
    ScriptRuntime::Ref<FleetMember> member;
    bool memberLeadsSquad = false;

    int32_t get_Layer() override { return kLayer; }

    // Set on the registered inspector.
    static void Open(const ScriptRuntime::Ref<PlayerPublic>& profile);
    void Set(const ScriptRuntime::Ref<PlayerPublic>& profile);
    void SetWithFleetOptions(const ScriptRuntime::Ref<PlayerPublic>& profile, const ScriptRuntime::Ref<FleetMember>& fleetMember,
                             const FleetOptions& options);
    void OnEnter() override;
    void OnExit() override;
    void RefreshData();
    // Unlocks, then the standard error with the server's field errors under the title.
    static void HandleErrors(const ScriptRuntime::Ref<NetMsgResponse>& response, const ScriptRuntime::String& title);

    // [SECTION] Fill steps
    void CheckOnlineStatus();
    void SetCaptainInfo();
    void SetLeagueInfo();
    void CheckFleetJoinInvite();
    void CheckMsgStatus();
    void CheckFleetStatus();
    void CheckFriendStatus();
    void CheckBlockStatus();
    void CheckMuteStatus();
    void SetShipInfo();
    void SetBridgeCrewInfo();

    // [SECTION] Social actions
    void AddFriend();
    void RemoveFriend();
    void CancelFriendRequest();
    void BlockPlayer();
    void UnblockPlayer();
    void MutePlayer();
    void UnMutePlayer();
    void MessageAction();
    // [SECTION] Fleet actions
    void ConfirmInvite();
    void InviteToFleet();
    void PromoteMember();
    void DemoteMember();
    void ShowLeaderPromoteConfirm();
    void ShowSquadLeaderPromoteConfirm();
    void PromoteLeader(bool squadron);
    void DismissFleet();
    void ShowSquadKickConfirm();
    void OnConfirmKicked(bool squadron);

    // The online text and colour of a profile's online part (none: never seen).
    static ScriptRuntime::String OnlineText(const ScriptRuntime::Ref<OnlineStatus>& status, ReravUveruv::Color& color);

private:
    // The fill steps in the entry's order.
    void Fill();
    void ShowFleetOptionButtons(const FleetOptions& options);
    ScriptRuntime::String CaptainName() const;
    int64_t Dbid() const { return player ? player->dbid : 0; }
    // The social request after an optional confirmation; success refreshes, then unlocks.
    using SocialRequest = Ref<NetMsg> (*)(int64_t, CallbackDelegate, CallbackDelegate);
    void SendSocial(SocialRequest request, const char* errorTitleKey, const char* doneTitleKey, const char* doneMessageKey);
    void ConfirmSocial(SocialRequest request, const char* titleKey, const char* messageKey, bool confirmLabelIsTitle);
};

void RegisterPlayerInspectorClasses(ScriptRuntime::ImageBuilder& image);
}
