#include "game/features/social/friends/FriendPanel.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/ErrorHandlingUtil.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/fleets/FleetHubParts.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/features/social/PlayerRecords.h"
#include "game/features/social/Social.h"
#include "game/features/social/friends/Friends.h"
#include "game/features/social/mail/Mailbox.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/Extensions.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <charconv>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Screen = Protocol::FriendScreen;
namespace Seen = Protocol::PlayerInspector;

namespace FriendPanelParts
{
using FleetHubParts::Localized;
using Game::ColorOf;

void SetText(const Ref<Text::LumitextUI>& label, const String& text, const unsigned char (*rgb)[3] = nullptr)
{
    if (!label)
        return;
    if (rgb)
        label->set_color(ColorOf(*rgb));
    label->set_text(text);
}

using FleetHubParts::ClearListeners;
using FleetHubParts::LockUI;
using FleetHubParts::StandardError;
using FleetModuleParts::NewRow;

using FleetModuleParts::WireLive;

Ref<FriendPanel> Registered()
{
    return UIMgr::FindRegistered<FriendPanel>();
}

// Both row kinds' inspection handlers, made once and shared; a failure is ignored.
CallbackDelegate s_Inspected, s_InspectFailed, s_Ignored;
[[maybe_unused]] const bool s_HandlersReset = (ScriptRuntime::RegisterResetHook("FriendPanel", [] {
                                                  s_Inspected = {};
                                                  s_InspectFailed = {};
                                                  s_Ignored = {};
                                              }),
                                              true);
void OnInspected(Ref<NetMsgResponse> response)
{
    const Ref<PlayerPublic> profile = PlayerInspection::ProfileOf(response);
    PlayerInspection::Open(profile);
}
const CallbackDelegate& Held(CallbackDelegate& handler, void (*function)(Ref<NetMsgResponse>))
{
    if (!handler)
        handler = CallbackDelegate::From(function);
    return handler;
}
void Ignore(Ref<NetMsgResponse>) {}

void Inspect(int32_t playerId)
{
    if (playerId == -1)
        return;
    LoginMessages::PlayerInspect(playerId, Held(s_Inspected, &OnInspected), Held(s_InspectFailed, &Ignore));
}
}
namespace FP = FriendPanelParts;

ReravUveruv::Color ColorOf(const unsigned char (&rgb)[3]) { return ReravUveruv::Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f); }

void ShowFadedGroup(const Ref<ReravUveruv::CanvasGroup>& group, bool shown)
{
    if (!group)
        return;
    group->set_alpha(shown ? 1.0f : 0.0f);
    group->set_interactable(shown);
    group->set_blocksRaycasts(shown);
}

// [SECTION] FriendListItemPrefab
String FriendListItemPrefab::LastSeen(int64_t lastHeartbeat)
{
    if (lastHeartbeat <= 0)
        return FP::Localized(Seen::kNeverSeenKey);
    return LanguageManager::Get(String(Seen::kLastSeenKey), TimeUtil::FormatTimeAgo(TimeUtil::TimeSinceHeartbeat(lastHeartbeat)));
}

void FriendListItemPrefab::Set(const Ref<Friends::Player>& player)
{
    FP::ClearListeners(inspectButton);
    FP::WireLive(inspectButton, this, [](FriendListItemPrefab& row) { row.InspectPlayer(); });
    if (!player)
        return;
    FP::SetText(nameText, player->displayName);
    online = player->online;
    dbid = player->dbid;
    playerId = player->playerId;
    if (player->avatar && avatarImage)
        avatarImage->set_ImageRef(player->avatar->portrait);
    if (online)
    {
        if (nameText)
            nameText->set_color(FP::ColorOf(Screen::kOnlineNameColor));
        FP::SetText(statusText, FP::Localized(Seen::kOnlineKey), &Seen::kOnlineColor);
    }
    else
    {
        if (nameText)
            nameText->set_color(FP::ColorOf(Seen::kOfflineColor));
        FP::SetText(statusText, LastSeen(player->lastHeartbeat), &Seen::kOfflineColor);
    }
}

void FriendListItemPrefab::ToggleFriendRemoval()
{
    if (!removeGroup)
        return;
    if (removeGroup->get_alpha() != 0.0f)
    {
        ShowFadedGroup(removeGroup, false);
        FP::ClearListeners(removeButton);
        return;
    }
    ShowFadedGroup(removeGroup, true);
    FP::ClearListeners(removeButton);
    FP::WireLive(removeButton, this, [](FriendListItemPrefab& row) { row.RemoveFriend(); });
}

void FriendListItemPrefab::RemoveFriend()
{
    const WeakRef<FriendListItemPrefab> weak(this);
    FriendMessages::Unfriend(dbid, CallbackDelegate::From([weak](Ref<NetMsgResponse>) {
                                 // The count keeps its numbers until the summary is loaded again.
                                 if (const Ref<FriendListItemPrefab> row = weak.Lock(); row && IsLiveObject(row.Get()))
                                     ReravUveruv::Object::Destroy(row->get_gameObject());
                             }),
                             FP::StandardError());
}

void FriendListItemPrefab::InspectPlayer() { FP::Inspect(playerId); }

// [SECTION] FriendRequestItemPrefab
void FriendRequestItemPrefab::Set(const Ref<MessageDetails>& message)
{
    if (!message)
        return;
    if (message->sender)
    {
        FP::SetText(nameText, message->sender->displayName);
        playerId = message->sender->id;
        if (avatar)
            avatar->set_crewAvatar(message->sender->avatar);
    }
    else
        FP::SetText(nameText, message->fromName);
    messageId = message->id;
    for (const Ref<ReravUveruv::UI::Button>& button : {acceptButton, dismissButton, avatar ? avatar->inspectButton : nullptr})
        FP::ClearListeners(button);
    FP::WireLive(acceptButton, this, [](FriendRequestItemPrefab& row) { row.AcceptRequest(); });
    FP::WireLive(dismissButton, this, [](FriendRequestItemPrefab& row) { row.DismissRequest(); });
    if (avatar)
        FP::WireLive(avatar->inspectButton, this, [](FriendRequestItemPrefab& row) { row.InspectPlayer(); });
    FP::SetText(ageText, String(std::string(Screen::kRequestAgePrefix) +
                                TimeUtil::FormatTimeAgo(TimeUtil::TimeSinceEpoch(message->createdMs)).ToUTF8()));
}

void FriendRequestItemPrefab::AcceptRequest()
{
    const WeakRef<FriendRequestItemPrefab> weak(this);
    MailboxMessages::Accept(messageId, CallbackDelegate::From([weak](Ref<NetMsgResponse>) {
                                if (const Ref<FriendRequestItemPrefab> row = weak.Lock(); row && IsLiveObject(row.Get()))
                                    row->DestroyRequestItem();
                            }),
                            FP::StandardError());
}

void FriendRequestItemPrefab::DismissRequest()
{
    const WeakRef<FriendRequestItemPrefab> weak(this);
    MailboxMessages::Deny(messageId, CallbackDelegate::From([weak](Ref<NetMsgResponse>) {
                              if (const Ref<FriendRequestItemPrefab> row = weak.Lock(); row && IsLiveObject(row.Get()))
                                  row->DestroyRequestItem();
                          }),
                          FP::StandardError());
}

void FriendRequestItemPrefab::InspectPlayer() { FP::Inspect(playerId); }

void FriendRequestItemPrefab::DestroyRequestItem()
{
    const Ref<FriendRequestItemPrefab> self(this);
    if (const Ref<FriendPanel> panel = FP::Registered(); panel && IsLiveObject(panel.Get()))
    {
        panel->DisplayFriendRequests();
        if (IsLiveObject(panel.Get()))
            panel->DisplayFriends();
    }
    if (!IsLiveObject(this))
        return;
    for (const Ref<ReravUveruv::UI::Button>& button : {acceptButton, dismissButton, avatar ? avatar->inspectButton : nullptr})
        FP::ClearListeners(button);
    if (avatar)
        avatar->set_crewAvatar(nullptr);
    playerId = -1;
    ReravUveruv::Object::Destroy(get_gameObject());
}

// [SECTION] FriendPanel
void FriendPanel::Start()
{
    TransformExtensions::ClearChildren(friendsList);
    TransformExtensions::ClearChildren(requestsList);
}

void FriendPanel::OnEnter()
{
    UIPanel::OnEnter();
    FP::WireLive(closeButton, this, [](FriendPanel& panel) { panel.Close(); });
    FP::WireLive(menuButton, this, [](FriendPanel& panel) {
        panel.Close();
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->GotoPanel<MenuPanel>();
    });
    FP::WireLive(addFriendButton, this, [](FriendPanel& panel) { panel.AddFriend(); });
    FP::WireLive(removeFriendsButton, this, [](FriendPanel& panel) { panel.RemoveFriend(); });
    const Ref<Account> account = Account::get_Instance();
    if (account && account->friendsSummary)
    {
        if (m_FriendsLoaded)
            account->friendsSummary->OnFriendsLoaded -= m_FriendsLoaded;
        const WeakRef<FriendPanel> weak(this);
        m_FriendsLoaded = ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<FriendPanel> live = weak.Lock(); live && IsLiveObject(live.Get()))
                live->OnFriendUpdated();
        });
        account->friendsSummary->OnFriendsLoaded += m_FriendsLoaded;
    }
    FriendMessages::GetFriends(FP::Held(FP::s_Ignored, &FP::Ignore), FP::Held(FP::s_Ignored, &FP::Ignore));
}

void FriendPanel::OnExit()
{
    UIPanel::OnExit();
    for (const ButtonRef& button : {closeButton, menuButton, addFriendButton, removeFriendsButton})
        FP::ClearListeners(button);
    TransformExtensions::ClearChildren(friendsList);
    TransformExtensions::ClearChildren(requestsList);
    const Ref<Account> account = Account::get_Instance();
    if (account && account->friendsSummary && m_FriendsLoaded)
        account->friendsSummary->OnFriendsLoaded -= m_FriendsLoaded;
    m_FriendsLoaded = {};
}

void FriendPanel::OnFriendUpdated()
{
    DisplayFriendRequests();
    if (IsLiveObject(this))
        DisplayFriends();
}

void FriendPanel::DisplayFriends()
{
    TransformExtensions::ClearChildren(friendsList);
    const Ref<Account> account = Account::get_Instance();
    const Ref<Friends::Summary> summary = account ? account->friendsSummary : nullptr;
    if (!summary)
        return;
    FP::SetText(countText, String(std::to_string(summary->FriendOnlineCount()) + Screen::kCountSeparator +
                                  std::to_string(summary->FriendTotalCount())));
    const auto friends = summary->friends;
    if (!friends)
        return;
    for (int32_t i = 0; i < friends->Count(); ++i)
    {
        const Ref<FriendListItemPrefab> row = FP::NewRow(friendRowPrefab, friendsList);
        if (!IsLiveObject(this))
            return;
        if (row && IsLiveObject(row.Get()))
            row->Set((*friends)[i]);
    }
}

void FriendPanel::DisplayFriendRequests()
{
    ShowFadedGroup(requestsSection, false);
    if (requestsSection)
        requestsSection->get_gameObject()->SetActive(false);
    if (!IsLiveObject(this))
        return;
    const WeakRef<FriendPanel> weak(this);
    MailboxMessages::ListWithBody(String(Screen::kRequestCategory), String(Screen::kRequestType), 0, Screen::kMaxRequests,
                                  CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                      const Ref<FriendPanel> panel = weak.Lock();
                                      if (!panel || !IsLiveObject(panel.Get()))
                                          return;
                                      const Ref<Mail::ListBodyResponse> reply = ScriptRuntime::New<Mail::ListBodyResponse>();
                                      if (response)
                                          response->DeserializeInto(reply.Get());
                                      const auto messages = reply->messages;
                                      if (messages && messages->Count() > 0)
                                      {
                                          if (panel->requestsSection)
                                              panel->requestsSection->get_gameObject()->SetActive(true);
                                          TransformExtensions::ClearChildren(panel->requestsList);
                                          ShowFadedGroup(panel->requestsSection, true);
                                      }
                                      for (int32_t i = 0; messages && i < messages->Count(); ++i)
                                      {
                                          const Ref<FriendRequestItemPrefab> row = FP::NewRow(panel->requestRowPrefab, panel->requestsList);
                                          if (!IsLiveObject(panel.Get()))
                                              return;
                                          if (row && IsLiveObject(row.Get()))
                                              row->Set((*messages)[i]);
                                      }
                                  }),
                                  FP::StandardError());
}

void FriendPanel::RemoveFriend()
{
    if (!friendsList)
        return;
    for (int32_t i = 0; i < friendsList->get_childCount(); ++i)
        if (const Ref<ReravUveruv::Transform> child = friendsList->GetChild(i))
            if (const Ref<FriendListItemPrefab> row = child->GetComponent<FriendListItemPrefab>())
                row->ToggleFriendRemoval();
}

void FriendPanel::AddFriend()
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->character || !account->character->EnsureCharacterName(Ref<UIPanel>(this)))
        return;
    if (!IsLiveObject(this))
        return;
    ShowFadedGroup(addFriendPopup, true);
    FP::ClearListeners(popupCloseButton);
    FP::ClearListeners(sendButton);
    FP::WireLive(popupCloseButton, this, [](FriendPanel& panel) { panel.CloseFriendPopup(); });
    FP::WireLive(sendButton, this, [](FriendPanel& panel) { panel.SendFriendRequest(); });
}

void FriendPanel::CloseFriendPopup()
{
    ShowFadedGroup(addFriendPopup, false);
    FP::ClearListeners(sendButton);
    FP::ClearListeners(popupCloseButton);
}

std::optional<int64_t> FriendPanel::ParseDbid(std::u16string_view text)
{
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    std::string ascii;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        const bool sign = i == 0 && (c == u'+' || c == u'-');
        if (!sign && (c < u'0' || c > u'9'))
            return std::nullopt;
        ascii.push_back(char(c));
    }
    const char* first = ascii.data() + (!ascii.empty() && ascii[0] == '+' ? 1 : 0);
    const char* last = ascii.data() + ascii.size();
    int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

void FriendPanel::SendFriendRequest()
{
    const String text = friendInput ? friendInput->get_text() : String("");
    if (text.IsEmpty())
    {
        FP::SetText(resultText, FP::Localized(Screen::kEnterNameKey), &Screen::kErrorColor);
        ShowFadedGroup(resultGroup, true);
        return;
    }
    const WeakRef<FriendPanel> weak(this);
    const CallbackDelegate sent = CallbackDelegate::From([weak](Ref<NetMsgResponse>) {
        const Ref<FriendPanel> panel = weak.Lock();
        if (!panel || !IsLiveObject(panel.Get()))
            return;
        if (panel->friendInput)
            panel->friendInput->set_text(String(""));
        FP::SetText(panel->resultText, FP::Localized(Screen::kRequestSentKey), &Seen::kOnlineColor);
        ShowFadedGroup(panel->resultGroup, true);
    });
    const CallbackDelegate failed = CallbackDelegate::From([](Ref<NetMsgResponse> response) { HandleErrors(response, String(Screen::kSendFailedTitle)); });
    if (const std::optional<int64_t> dbid = ParseDbid(text.Units()))
        FriendMessages::InviteFriend(*dbid, sent, failed);
    else
        FriendMessages::InviteFriend(text, sent, failed);
}

void FriendPanel::HandleErrors(const Ref<NetMsgResponse>& response, const String& title)
{
    FP::LockUI(false);
    ErrorPanel::DoStandardError(title, ErrorHandlingUtil::ParseResponseErrors(response, String(Protocol::ServerError::kErrorsMember)));
}

void RegisterFriendPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FriendListItemPrefab>("", "FriendListItemPrefab")
        .Field("nameText", &FriendListItemPrefab::nameText)
        .Field("statusText", &FriendListItemPrefab::statusText)
        .Field("avatarImage", &FriendListItemPrefab::avatarImage)
        .Field("inspectButton", &FriendListItemPrefab::inspectButton)
        .Field("removeButton", &FriendListItemPrefab::removeButton)
        .Field("removeGroup", &FriendListItemPrefab::removeGroup);
    image.Class<FriendRequestItemPrefab>("", "FriendRequestItemPrefab")
        .Field("nameText", &FriendRequestItemPrefab::nameText)
        .Field("ageText", &FriendRequestItemPrefab::ageText)
        .Field("avatar", &FriendRequestItemPrefab::avatar)
        .Field("acceptButton", &FriendRequestItemPrefab::acceptButton)
        .Field("dismissButton", &FriendRequestItemPrefab::dismissButton);
    image.Class<FriendPanel>("", "FriendPanel")
        .Field("closeButton", &FriendPanel::closeButton)
        .Field("menuButton", &FriendPanel::menuButton)
        .Field("addFriendButton", &FriendPanel::addFriendButton)
        .Field("removeFriendsButton", &FriendPanel::removeFriendsButton)
        .Field("countText", &FriendPanel::countText)
        .Field("friendsList", &FriendPanel::friendsList)
        .Field("friendRowPrefab", &FriendPanel::friendRowPrefab)
        .Field("requestsSection", &FriendPanel::requestsSection)
        .Field("requestsList", &FriendPanel::requestsList)
        .Field("requestRowPrefab", &FriendPanel::requestRowPrefab)
        .Field("addFriendPopup", &FriendPanel::addFriendPopup)
        .Field("friendInput", &FriendPanel::friendInput)
        .Field("sendButton", &FriendPanel::sendButton)
        .Field("popupCloseButton", &FriendPanel::popupCloseButton)
        .Field("resultText", &FriendPanel::resultText)
        .Field("resultGroup", &FriendPanel::resultGroup)
        .Method<&FriendPanel::Start>("Start");
}
}
