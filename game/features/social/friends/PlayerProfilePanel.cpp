#include "game/features/social/friends/PlayerProfilePanel.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/CharacterPublic.h"
#include "game/core/protocol/CrewAvatarProtocol.h"
#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetMemberActivityModule.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/chat/ChatPanel.h"
#include "game/features/social/friends/FriendPanel.h"
#include "game/features/social/friends/Friends.h"
#include "game/features/social/friends/FriendsRecords.h"
#include "game/features/social/notification/Notification.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/ImageRef.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Keys = Protocol::PlayerInspector;
namespace Rows = Protocol::FleetMemberRows;
using FleetHubParts::ClearListeners;
using FleetHubParts::Localized;
using FleetHubParts::LockUI;
using FleetHubParts::SetActive;
using FleetHubParts::SetText;
using FleetHubParts::Utf8;

namespace PlayerInspectorParts
{
void ShowButton(const Ref<ReravUveruv::UI::Button>& button, bool shown)
{
    if (button)
        button->get_gameObject()->SetActive(shown);
}

void SetButtonLabel(const Ref<ReravUveruv::UI::Button>& button, const char* key)
{
    if (button)
        SetText(button->GetComponentInChildren<Text::LumitextUI>(), Localized(key));
}

Ref<PlayerInspectorPanel> Registered()
{
    return UIMgr::FindRegistered<PlayerInspectorPanel>();
}

// The localized text with the name as its one argument. The name is never made part of a format.
String WithName(const char* key, const String& name) { return LanguageManager::Get(String(key), name); }

// The refresh's handlers, made once and shared; they fill the registered inspector.
CallbackDelegate s_Refreshed, s_RefreshFailed;
[[maybe_unused]] const bool s_HandlersReset = (ScriptRuntime::RegisterResetHook("PlayerInspectorPanel", [] {
                                                  s_Refreshed = {};
                                                  s_RefreshFailed = {};
                                              }),
                                              true);
void OnRefreshed(Ref<NetMsgResponse> response)
{
    const Ref<PlayerInspectorPanel> panel = Registered();
    if (!panel || !IsLiveObject(panel.Get()))
        return;
    panel->player = PlayerInspection::ProfileOf(response);
    panel->CheckOnlineStatus();
    for (void (PlayerInspectorPanel::*step)() :
         {&PlayerInspectorPanel::SetCaptainInfo, &PlayerInspectorPanel::SetLeagueInfo, &PlayerInspectorPanel::CheckFleetJoinInvite,
          &PlayerInspectorPanel::CheckMsgStatus, &PlayerInspectorPanel::CheckFleetStatus, &PlayerInspectorPanel::CheckFriendStatus,
          &PlayerInspectorPanel::CheckBlockStatus, &PlayerInspectorPanel::CheckMuteStatus, &PlayerInspectorPanel::SetBridgeCrewInfo,
          &PlayerInspectorPanel::SetShipInfo})
    {
        if (!IsLiveObject(panel.Get()))
            return;
        (panel.Get()->*step)();
    }
}

bool WasInvitedToFleet(int64_t dbid)
{
    const Ref<ScriptRuntime::List<int64_t>> invited = BasicFleetInfo::invitedPlayerIds();
    if (invited)
        for (int32_t i = 0; i < invited->Count(); ++i)
            if ((*invited)[i] == dbid)
                return true;
    return false;
}
}
namespace PI = PlayerInspectorParts;

// [SECTION] Opening
void PlayerInspectorPanel::Open(const Ref<PlayerPublic>& profile)
{
    if (const Ref<PlayerInspectorPanel> panel = PI::Registered())
        panel->Set(profile);
}

void PlayerInspectorPanel::Set(const Ref<PlayerPublic>& profile)
{
    player = profile;
    SetActive(fleetOptionsGroup, false);
    // An inspector already on screen is not entered again: it shows the new profile at once.
    const bool wasEntered = get_Entered();
    UIPanel::Open();
    if (wasEntered && IsLiveObject(this))
        Fill();
}

void PlayerInspectorPanel::SetWithFleetOptions(const Ref<PlayerPublic>& profile, const Ref<FleetMember>& fleetMember, const FleetOptions& options)
{
    player = profile;
    member = fleetMember;
    memberLeadsSquad = options.memberLeadsSquad;
    const Ref<Account> account = FleetModuleParts::Player();
    const bool any = options.mayRemoveFromSquad || options.mayRemoveFromFleet || options.mayPromote || options.mayDemote || options.viewerLeadsFleet;
    const bool self = member && account && member->dbid == account->playerId;
    const bool wasEntered = get_Entered();
    if (!any || self || !member)
        SetActive(fleetOptionsGroup, false);
    else
    {
        SetActive(fleetOptionsGroup, true);
        if (!IsLiveObject(this))
            return;
        ShowFleetOptionButtons(options);
        SetText(rankText, member->LocalizedRank());
    }
    UIPanel::Open();
    if (wasEntered && IsLiveObject(this))
        Fill();
}

void PlayerInspectorPanel::ShowFleetOptionButtons(const FleetOptions& options)
{
    struct Option
    {
        const ButtonRef& button;
        bool shown;
        void (PlayerInspectorPanel::*action)();
    };
    const Option table[] = {
        {promoteOfficerButton, options.mayPromote, &PlayerInspectorPanel::PromoteMember},
        {promoteLeaderButton, options.mayDemote && options.viewerLeadsFleet, &PlayerInspectorPanel::ShowLeaderPromoteConfirm},
        {demoteButton, options.mayDemote, &PlayerInspectorPanel::DemoteMember},
        {removeFromFleetButton, options.mayRemoveFromFleet, &PlayerInspectorPanel::DismissFleet},
        {removeFromSquadButton, options.mayRemoveFromSquad, &PlayerInspectorPanel::ShowSquadKickConfirm},
        {promoteSquadLeaderButton, options.mayRemoveFromSquad, &PlayerInspectorPanel::ShowSquadLeaderPromoteConfirm},
    };
    for (const Option& option : table)
    {
        ClearListeners(option.button);
        PI::ShowButton(option.button, option.shown);
        if (option.shown)
        {
            const auto action = option.action;
            FleetModuleParts::WireLive(option.button, this, [action](PlayerInspectorPanel& panel) { (panel.*action)(); });
        }
    }
}

void PlayerInspectorPanel::OnEnter()
{
    UIPanel::OnEnter();
    ClearListeners(closeButton);
    FleetModuleParts::WireLive(closeButton, this, [](PlayerInspectorPanel& panel) { panel.Close(); });
    Fill();
}

void PlayerInspectorPanel::Fill()
{
    for (void (PlayerInspectorPanel::*step)() :
         {&PlayerInspectorPanel::CheckOnlineStatus, &PlayerInspectorPanel::SetCaptainInfo, &PlayerInspectorPanel::SetLeagueInfo,
          &PlayerInspectorPanel::CheckFleetJoinInvite, &PlayerInspectorPanel::CheckMsgStatus, &PlayerInspectorPanel::CheckFleetStatus,
          &PlayerInspectorPanel::CheckFriendStatus, &PlayerInspectorPanel::CheckBlockStatus, &PlayerInspectorPanel::CheckMuteStatus,
          &PlayerInspectorPanel::SetShipInfo, &PlayerInspectorPanel::SetBridgeCrewInfo})
    {
        if (!IsLiveObject(this))
            return;
        (this->*step)();
    }
}

void PlayerInspectorPanel::OnExit()
{
    UIPanel::OnExit();
    for (const ButtonRef& button : {closeButton, fleetInviteButton, friendButton, privateMessageButton, blockButton, muteButton,
                                    promoteOfficerButton, promoteLeaderButton, promoteSquadLeaderButton, demoteButton, removeFromSquadButton,
                                    removeFromFleetButton})
        ClearListeners(button);
    if (crewCards)
        for (size_t i = 0; i < crewCards->GetLength(); ++i)
            if (const Ref<InspectorCrewCard> slot = (*crewCards)[i]; slot && slot->holdsCrew && slot->itemDisplay)
                ClearListeners(slot->itemDisplay->button);
}

void PlayerInspectorPanel::RefreshData()
{
    if (!player)
        return;
    LoginMessages::PlayerInspect(player->id, PI::s_Refreshed ? PI::s_Refreshed : (PI::s_Refreshed = CallbackDelegate::From(&PI::OnRefreshed)),
                                 PI::s_RefreshFailed ? PI::s_RefreshFailed
                                                     : (PI::s_RefreshFailed = CallbackDelegate::From([](Ref<NetMsgResponse>) {})));
}

void PlayerInspectorPanel::HandleErrors(const Ref<NetMsgResponse>& response, const String& title)
{
    FriendPanel::HandleErrors(response, title);
}

// [SECTION] Fill steps
String PlayerInspectorPanel::OnlineText(const Ref<OnlineStatus>& status, ReravUveruv::Color& color)
{
    color = ColorOf(Keys::kOfflineColor);
    if (!status)
        return Localized(Keys::kNeverSeenKey);
    if (status->online)
    {
        color = ColorOf(Keys::kOnlineColor);
        return Localized(Keys::kOnlineKey);
    }
    if (status->secondsSinceSeen == -1)
        return Localized(Keys::kNeverSeenKey);
    return LanguageManager::Get(String(Keys::kLastSeenKey), TimeUtil::FormatTimeAgo(status->secondsSinceSeen));
}

void PlayerInspectorPanel::CheckOnlineStatus()
{
    ReravUveruv::Color color;
    const String text = OnlineText(player ? player->onlineStatus : nullptr, color);
    if (onlineText)
    {
        onlineText->set_color(color);
        onlineText->set_text(text);
    }
}

String PlayerInspectorPanel::CaptainName() const
{
    return player && player->character ? player->character->displayName : String("");
}

void PlayerInspectorPanel::SetCaptainInfo()
{
    const Ref<CharacterPublic> character = player ? player->character : nullptr;
    if (!character)
        return;
    SetText(captainNameText, character->displayName);
    SetText(levelText, String(Utf8(Localized(Keys::kLevelPrefixKey)) + std::to_string(character->level)));
    if (captainAvatar)
        captainAvatar->set_crewAvatar(character->crewAvatar);
}

void PlayerInspectorPanel::SetLeagueInfo() { SetActive(leagueGroup, false); }

void PlayerInspectorPanel::CheckFleetStatus()
{
    const Ref<BasicFleetInfo> fleet = player ? player->fleet : nullptr;
    SetText(fleetNameText, fleet && fleet->id > 0 ? fleet->name : Localized(Keys::kNoFleetKey));
}

void PlayerInspectorPanel::CheckMsgStatus()
{
    ClearListeners(privateMessageButton);
    PI::ShowButton(privateMessageButton, true);
    FleetModuleParts::WireLive(privateMessageButton, this, [](PlayerInspectorPanel& panel) { panel.MessageAction(); });
}

void PlayerInspectorPanel::CheckFleetJoinInvite()
{
    ClearListeners(fleetInviteButton);
    PI::ShowButton(fleetInviteButton, false);
    const Ref<Account> account = FleetModuleParts::Player();
    const Ref<CharacterPublic> character = player ? player->character : nullptr;
    if (!character || !account || character->level < Keys::kMinInviteLevel)
        return;
    if ((player->fleet && player->fleet->id != 0) || !account->IsFleetLeaderOrOfficer() || PI::WasInvitedToFleet(player->dbid))
        return;
    PI::ShowButton(fleetInviteButton, true);
    FleetModuleParts::WireLive(fleetInviteButton, this, [](PlayerInspectorPanel& panel) { panel.ConfirmInvite(); });
}

void PlayerInspectorPanel::CheckFriendStatus()
{
    ClearListeners(friendButton);
    const Ref<Friends::Status> status = player ? player->status : nullptr;
    SetActive(isFriendMarker, status && status->friendship);
    if (status && status->friendship)
    {
        PI::SetButtonLabel(friendButton, Keys::kRemoveFriendKey);
        FleetModuleParts::WireLive(friendButton, this, [](PlayerInspectorPanel& panel) { panel.RemoveFriend(); });
    }
    else if (status && status->invitation)
    {
        PI::SetButtonLabel(friendButton, Keys::kCancelRequestKey);
        FleetModuleParts::WireLive(friendButton, this, [](PlayerInspectorPanel& panel) { panel.CancelFriendRequest(); });
    }
    else
    {
        PI::SetButtonLabel(friendButton, Keys::kAddFriendKey);
        FleetModuleParts::WireLive(friendButton, this, [](PlayerInspectorPanel& panel) { panel.AddFriend(); });
    }
}

void PlayerInspectorPanel::CheckBlockStatus()
{
    ClearListeners(blockButton);
    const bool blocked = player && player->status && player->status->blocked;
    SetActive(isBlockedMarker, blocked);
    PI::SetButtonLabel(blockButton, blocked ? Keys::kUnblockKey : Keys::kBlockKey);
    if (blocked)
        FleetModuleParts::WireLive(blockButton, this, [](PlayerInspectorPanel& panel) { panel.UnblockPlayer(); });
    else
        FleetModuleParts::WireLive(blockButton, this, [](PlayerInspectorPanel& panel) { panel.BlockPlayer(); });
}

void PlayerInspectorPanel::CheckMuteStatus()
{
    ClearListeners(muteButton);
    const bool muted = player && player->status && player->status->muted;
    SetActive(isMutedMarker, muted);
    PI::SetButtonLabel(muteButton, muted ? Keys::kUnmuteKey : Keys::kMuteKey);
    if (muted)
        FleetModuleParts::WireLive(muteButton, this, [](PlayerInspectorPanel& panel) { panel.UnMutePlayer(); });
    else
        FleetModuleParts::WireLive(muteButton, this, [](PlayerInspectorPanel& panel) { panel.MutePlayer(); });
}

void PlayerInspectorPanel::SetShipInfo()
{
    const Ref<ShipInfo> ship = player && player->character ? player->character->get_CurrentShip() : nullptr;
    if (ship)
    {
        if (shipImage)
            shipImage->set_ImageRef(ship->icon);
        SetText(shipNameText, ship->name);
    }
    else if (shipImage)
        shipImage->set_ImageRef(ImageRef::New(String(std::string(Keys::kDefaultShipBundle) + "/" + Keys::kDefaultShipAsset)));
}

void PlayerInspectorPanel::SetBridgeCrewInfo()
{
    const Ref<CharacterPublic> character = player ? player->character : nullptr;
    const int32_t count = character && character->crew ? character->crew->Count() : 0;
    SetActive(bridgeCrewSection, count > 0);
    if (count == 0 || !crewCards || !IsLiveObject(this))
        return;
    const auto& colors = UIColor::rarityColors();
    const int32_t slots = int32_t(std::min<size_t>(Keys::kBridgeCrewSlots, crewCards->GetLength()));
    for (int32_t i = 0; i < slots; ++i)
    {
        const Ref<InspectorCrewCard> slot = (*crewCards)[size_t(i)];
        if (!slot)
            continue;
        const Ref<Crew> crew = i < count ? (*character->crew)[i] : nullptr;
        slot->holdsCrew = bool(crew);
        if (!crew)
        {
            if (slot->card)
                slot->card->get_gameObject()->SetActive(false);
            continue;
        }
        if (slot->itemDisplay)
            slot->itemDisplay->Set(crew->name, crew->portrait, crew->rarity, crew->maxRarity, 0, String(), ItemDisplay::ClickAction());
        if (slot->card)
            slot->card->get_gameObject()->SetActive(true);
        if (!IsLiveObject(this))
            return;
        if (slot->rarityDisplay)
            slot->rarityDisplay->SetRarity(crew->rarity, crew->maxRarity);
        if (slot->portrait)
            slot->portrait->set_ImageRef(crew->portrait);
        SetText(slot->levelText, String(std::string(Keys::kCrewLevelPrefix) + std::to_string(crew->level)));
        // The palette has five rarities; others take the nearest.
        if (slot->card)
            slot->card->SetCardColor(colors[size_t(std::clamp<int32_t>(crew->maxRarity - 1, 0, int32_t(colors.size()) - 1))]);
    }
}

// [SECTION] Social actions
void PlayerInspectorPanel::SendSocial(SocialRequest request, const char* errorTitleKey, const char* doneTitleKey, const char* doneMessageKey)
{
    const String name = CaptainName();
    LockUI(true);
    const ScriptRuntime::WeakRef<PlayerInspectorPanel> weak(this);
    request(Dbid(), CallbackDelegate::From([weak, name, doneTitleKey, doneMessageKey](Ref<NetMsgResponse>) {
                if (const Ref<PlayerInspectorPanel> live = FleetModuleParts::LiveOwner(weak))
                    live->RefreshData();
                LockUI(false);
                if (doneTitleKey)
                    ConfirmationPopupPanel::Build()
                        ->Title(Localized(doneTitleKey))
                        ->Message(PI::WithName(doneMessageKey, name))
                        ->UseBigConfirm(true)
                        ->ConfirmText(Localized(Keys::kOkKey))
                        ->Show();
            }),
            CallbackDelegate::From([errorTitleKey](Ref<NetMsgResponse> response) { HandleErrors(response, Localized(errorTitleKey)); }));
}

void PlayerInspectorPanel::ConfirmSocial(SocialRequest request, const char* titleKey, const char* messageKey, bool confirmLabelIsTitle)
{
    const Ref<ConfirmationPopupBuilder> popup = ConfirmationPopupPanel::Build()->Title(Localized(titleKey))->Message(PI::WithName(messageKey, CaptainName()));
    if (confirmLabelIsTitle)
        popup->ConfirmText(Localized(titleKey));
    popup->OnConfirm(FleetModuleParts::LiveAction(this, [request, titleKey](PlayerInspectorPanel& panel) { panel.SendSocial(request, titleKey, nullptr, nullptr); }))
        ->Show();
}

void PlayerInspectorPanel::AddFriend()
{
    SendSocial([](int64_t dbid, CallbackDelegate ok, CallbackDelegate failed) { return FriendMessages::InviteFriend(dbid, ok, failed); },
               Keys::kFriendRequestTitleKey, Keys::kFriendRequestTitleKey, Keys::kRequestSentKey);
}

void PlayerInspectorPanel::RemoveFriend()
{
    SendSocial(&FriendMessages::Unfriend, Keys::kRemoveFailedTitleKey, Keys::kFriendRemovedTitleKey, Keys::kFriendRemovedKey);
}

void PlayerInspectorPanel::CancelFriendRequest()
{
    ConfirmSocial(&FriendMessages::CancelFriendInvite, Keys::kFriendRequestTitleKey, Keys::kCancelMessageKey, false);
}

void PlayerInspectorPanel::BlockPlayer() { ConfirmSocial(&FriendMessages::BlockPlayer, Keys::kBlockKey, Keys::kBlockMessageKey, true); }
void PlayerInspectorPanel::UnblockPlayer() { ConfirmSocial(&FriendMessages::UnBlockPlayer, Keys::kUnblockKey, Keys::kUnblockMessageKey, true); }
void PlayerInspectorPanel::MutePlayer() { ConfirmSocial(&FriendMessages::MutePlayer, Keys::kMuteKey, Keys::kMuteMessageKey, true); }
void PlayerInspectorPanel::UnMutePlayer() { ConfirmSocial(&FriendMessages::UnMutePlayer, Keys::kUnmuteKey, Keys::kUnmuteMessageKey, true); }

void PlayerInspectorPanel::MessageAction()
{
    const int64_t dbid = Dbid();
    const String name = CaptainName();
    Close();
    const Ref<Notification> notification = Notification::get_instance();
    const Ref<ChatInfo> chat = notification ? notification->InitiatePrivateChat(dbid, name) : nullptr;
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (!manager)
        return;
    if (const Ref<ChatPanel> panel = manager->GotoPanel<ChatPanel>(); panel && IsLiveObject(panel.Get()))
        panel->ShowChat(chat);
}

// [SECTION] Fleet actions
void PlayerInspectorPanel::ConfirmInvite()
{
    ConfirmationPopupPanel::Build()
        ->Title(Localized(Keys::kInviteTitleKey))
        ->Message(String(Utf8(Localized(Keys::kInviteTextKey)) + Keys::kSeparator + Utf8(CaptainName())))
        ->OnConfirm(FleetModuleParts::LiveAction(this, [](PlayerInspectorPanel& panel) { panel.InviteToFleet(); }))
        ->Show();
}

void PlayerInspectorPanel::InviteToFleet()
{
    const int64_t dbid = Dbid();
    LockUI(true);
    const ScriptRuntime::WeakRef<PlayerInspectorPanel> weak(this);
    FleetMessages::InviteByDbid(FleetModuleParts::FleetId(), dbid, CallbackDelegate::From([weak, dbid](Ref<NetMsgResponse>) {
                                    LockUI(false);
                                    if (const Ref<ScriptRuntime::List<int64_t>> invited = BasicFleetInfo::invitedPlayerIds())
                                        invited->Add(dbid);
                                    if (const Ref<PlayerInspectorPanel> live = FleetModuleParts::LiveOwner(weak))
                                        live->CheckFleetJoinInvite();
                                }),
                                FleetHubParts::StandardError());
}

void PlayerInspectorPanel::PromoteMember()
{
    LockUI(true);
    FleetMessages::PromoteOfficer(FleetModuleParts::FleetId(), Dbid(), FleetModuleParts::Unlocking(this, [](PlayerInspectorPanel& panel, const Ref<NetMsgResponse>&) {
                                      if (const Ref<FleetMemberActivityModule> module = FleetHubPanel::RegisteredMemberActivity())
                                          module->UpdateMemberRank(panel.Dbid(), String(Protocol::Fleets::kOfficerRank));
                                      if (!IsLiveObject(&panel) || !panel.member)
                                          return;
                                      // The member may be a copy the roster no longer holds.
                                      panel.member->rank = String(Protocol::Fleets::kOfficerRank);
                                      SetText(panel.rankText, panel.member->LocalizedRank());
                                      const Ref<Account> account = FleetModuleParts::Player();
                                      PI::ShowButton(panel.promoteOfficerButton, false);
                                      PI::ShowButton(panel.promoteLeaderButton, account && account->IsFleetLeader());
                                      PI::ShowButton(panel.demoteButton, true);
                                  }),
                                  FleetHubParts::StandardError());
}

void PlayerInspectorPanel::DemoteMember()
{
    LockUI(true);
    FleetMessages::DemoteOfficer(FleetModuleParts::FleetId(), Dbid(), FleetModuleParts::Unlocking(this, [](PlayerInspectorPanel& panel, const Ref<NetMsgResponse>&) {
                                     if (const Ref<FleetMemberActivityModule> module = FleetHubPanel::RegisteredMemberActivity())
                                         module->UpdateMemberRank(panel.Dbid(), String(Protocol::Fleets::kMemberRank));
                                     if (!IsLiveObject(&panel) || !panel.member)
                                         return;
                                     panel.member->rank = String(Protocol::Fleets::kMemberRank);
                                     SetText(panel.rankText, panel.member->LocalizedRank());
                                     PI::ShowButton(panel.promoteOfficerButton, true);
                                     PI::ShowButton(panel.promoteLeaderButton, false);
                                     PI::ShowButton(panel.demoteButton, false);
                                 }),
                                 FleetHubParts::StandardError());
}

void PlayerInspectorPanel::ShowLeaderPromoteConfirm()
{
    const String name = CaptainName();
    ConfirmationPopupPanel::Build()
        ->Title(Localized(Keys::kLeaderPromoteTitleKey))
        ->Message(String(Utf8(PI::WithName(Keys::kLeaderPromoteTextKey, name)) + Keys::kSeparator + Utf8(name) +
                         Utf8(PI::WithName(Keys::kClosingKey, name))))
        ->OnConfirm(FleetModuleParts::LiveAction(this, [](PlayerInspectorPanel& panel) { panel.PromoteLeader(false); }))
        ->Show();
}

void PlayerInspectorPanel::ShowSquadLeaderPromoteConfirm()
{
    const String name = CaptainName();
    ConfirmationPopupPanel::Build()
        ->Title(Localized(Keys::kSquadLeaderPromoteTitleKey))
        ->Message(String(Utf8(PI::WithName(Keys::kSquadLeaderPromoteTextKey, name)) + Keys::kSeparator + Utf8(name) +
                         Utf8(PI::WithName(Keys::kClosingKey, name))))
        ->OnConfirm(FleetModuleParts::LiveAction(this, [](PlayerInspectorPanel& panel) { panel.PromoteLeader(true); }))
        ->Show();
}

void PlayerInspectorPanel::PromoteLeader(bool squadron)
{
    LockUI(true);
    FleetMessages::PromoteLeader(squadron ? FleetModuleParts::SquadId() : FleetModuleParts::FleetId(), Dbid(),
                                 FleetModuleParts::Unlocking(this, [](PlayerInspectorPanel& panel, const Ref<NetMsgResponse>&) {
                                     if (const Ref<UIMgr> manager = UIMgr::get_Instance())
                                         if (const Ref<FleetHubPanel> hub = manager->FindPanel<FleetHubPanel>(); hub && IsLiveObject(hub.Get()))
                                             hub->ResetFleetData();
                                     if (IsLiveObject(&panel))
                                         panel.Close();
                                 }),
                                 FleetHubParts::StandardError());
}

void PlayerInspectorPanel::DismissFleet()
{
    const std::string name = Utf8(CaptainName());
    const String title = FleetModuleParts::KickTitle(name);
    const String message = memberLeadsSquad
                               ? Localized(Rows::kSquadLeaderWarningKey)
                               : FleetModuleParts::KickMessage(name);
    ConfirmationPopupPanel::Build()
        ->Title(title)
        ->Message(message)
        ->OnConfirm(FleetModuleParts::LiveAction(this, [](PlayerInspectorPanel& panel) { panel.OnConfirmKicked(false); }))
        ->Show();
}

void PlayerInspectorPanel::ShowSquadKickConfirm()
{
    const String name = CaptainName();
    ConfirmationPopupPanel::Build()
        ->Title(String(Utf8(Localized(Rows::kSquadKickTitleKey)) + Rows::kSeparator + Utf8(name) + Utf8(Localized(Rows::kKickTitleSuffixKey))))
        ->Message(PI::WithName(Rows::kSquadKickMessageKey, name))
        ->OnConfirm(FleetModuleParts::LiveAction(this, [](PlayerInspectorPanel& panel) { panel.OnConfirmKicked(true); }))
        ->Show();
}

void PlayerInspectorPanel::OnConfirmKicked(bool squadron)
{
    LockUI(true);
    FleetMessages::KickOrLeave(squadron ? FleetModuleParts::SquadId() : FleetModuleParts::FleetId(), Dbid(),
                               FleetModuleParts::Unlocking(this, [](PlayerInspectorPanel& panel, const Ref<NetMsgResponse>&) {
                                   if (const Ref<FleetMemberActivityModule> module = FleetHubPanel::RegisteredMemberActivity())
                                       module->GetMembers();
                                   if (IsLiveObject(&panel))
                                       SetActive(panel.fleetOptionsGroup, false);
                               }),
                               FleetHubParts::StandardError());
}

namespace
{
void OpenInspector(const Ref<PlayerPublic>& player) { PlayerInspectorPanel::Open(player); }
void OpenInspectorWithFleetOptions(const Ref<PlayerPublic>& player, const Ref<FleetMember>& member, const PlayerInspection::FleetOptions& options)
{
    if (const Ref<PlayerInspectorPanel> panel = PI::Registered())
        panel->SetWithFleetOptions(player, member, options);
}
}

void RegisterPlayerInspectorClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<InspectorCrewCard>("", "InspectorCrewCard")
        .Serializable() // kept inline by the inspector's card array
        .Field("card", &InspectorCrewCard::card)
        .Field("itemDisplay", &InspectorCrewCard::itemDisplay)
        .Field("rarityDisplay", &InspectorCrewCard::rarityDisplay)
        .Field("portrait", &InspectorCrewCard::portrait)
        .Field("levelText", &InspectorCrewCard::levelText);
    image.Class<PlayerInspectorPanel>("", "PlayerInspectorPanel")
        .Field("closeButton", &PlayerInspectorPanel::closeButton)
        .Field("privateMessageButton", &PlayerInspectorPanel::privateMessageButton)
        .Field("friendButton", &PlayerInspectorPanel::friendButton)
        .Field("blockButton", &PlayerInspectorPanel::blockButton)
        .Field("muteButton", &PlayerInspectorPanel::muteButton)
        .Field("fleetInviteButton", &PlayerInspectorPanel::fleetInviteButton)
        .Field("isFriendMarker", &PlayerInspectorPanel::isFriendMarker)
        .Field("isBlockedMarker", &PlayerInspectorPanel::isBlockedMarker)
        .Field("isMutedMarker", &PlayerInspectorPanel::isMutedMarker)
        .Field("captainAvatar", &PlayerInspectorPanel::captainAvatar)
        .Field("captainNameText", &PlayerInspectorPanel::captainNameText)
        .Field("levelText", &PlayerInspectorPanel::levelText)
        .Field("fleetNameText", &PlayerInspectorPanel::fleetNameText)
        .Field("leagueGroup", &PlayerInspectorPanel::leagueGroup)
        .Field("onlineText", &PlayerInspectorPanel::onlineText)
        .Field("shipImage", &PlayerInspectorPanel::shipImage)
        .Field("shipNameText", &PlayerInspectorPanel::shipNameText)
        .Field("fleetOptionsGroup", &PlayerInspectorPanel::fleetOptionsGroup)
        .Field("rankText", &PlayerInspectorPanel::rankText)
        .Field("promoteOfficerButton", &PlayerInspectorPanel::promoteOfficerButton)
        .Field("promoteLeaderButton", &PlayerInspectorPanel::promoteLeaderButton)
        .Field("promoteSquadLeaderButton", &PlayerInspectorPanel::promoteSquadLeaderButton)
        .Field("demoteButton", &PlayerInspectorPanel::demoteButton)
        .Field("removeFromSquadButton", &PlayerInspectorPanel::removeFromSquadButton)
        .Field("removeFromFleetButton", &PlayerInspectorPanel::removeFromFleetButton)
        .Field("bridgeCrewSection", &PlayerInspectorPanel::bridgeCrewSection)
        .Field("crewCards", &PlayerInspectorPanel::crewCards);
    PlayerInspection::Install(&OpenInspector, &OpenInspectorWithFleetOptions);
}
}
