#pragma once
// The friends screen (layer 6): online friends out of all, one row per friend with its online state
// or last-seen time, inspection and a remove mode, the pending friend requests (mailbox messages)
// with accept and dismiss, and a popup sending a friend request by database id or by name. It
// holds no data: the friends are the account's summary, the requests the mailbox's.

#include "game/core/net/NetMsg.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace ReravUveruv::UI
{
class Button;
class InputField;
}

namespace Game
{
class CrewAvatarDisplay;
class MessageDetails;
class WebSprite;
namespace Friends
{
class Player;
}
namespace Text
{
class LumitextUI;
}

// One friend.
class FriendListItemPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FriendListItemPrefab, ReravUveruv::ViroZizuvadez)
public:
    int64_t dbid = 0;
    int32_t playerId = -1; // -1: not inspectable
    bool online = false;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<Text::LumitextUI> statusText;
    ScriptRuntime::Ref<WebSprite> avatarImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> inspectButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> removeButton;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> removeGroup;

    void Set(const ScriptRuntime::Ref<Friends::Player>& player);
    void ToggleFriendRemoval();
    void RemoveFriend();
    void InspectPlayer();
    // The never-seen text for a heartbeat of 0 or less, else the last-seen text for that moment.
    static ScriptRuntime::String LastSeen(int64_t lastHeartbeat);
};

// One pending friend request.
class FriendRequestItemPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FriendRequestItemPrefab, ReravUveruv::ViroZizuvadez)
public:
    int64_t messageId = 0;
    int32_t playerId = -1; // -1: not inspectable
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<Text::LumitextUI> ageText;
    ScriptRuntime::Ref<CrewAvatarDisplay> avatar;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> acceptButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> dismissButton;

    void Set(const ScriptRuntime::Ref<MessageDetails>& message);
    void AcceptRequest();
    void DismissRequest();
    void InspectPlayer();
    void DestroyRequestItem();
};

class FriendPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(FriendPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    using ButtonRef = ScriptRuntime::Ref<ReravUveruv::UI::Button>;
    using GroupRef = ScriptRuntime::Ref<ReravUveruv::CanvasGroup>;

    ButtonRef closeButton;
    ButtonRef menuButton;
    ButtonRef addFriendButton;
    ButtonRef removeFriendsButton;
    ScriptRuntime::Ref<Text::LumitextUI> countText;
    ScriptRuntime::Ref<ReravUveruv::Transform> friendsList;
    ScriptRuntime::Ref<FriendListItemPrefab> friendRowPrefab;
    GroupRef requestsSection;
    ScriptRuntime::Ref<ReravUveruv::Transform> requestsList;
    ScriptRuntime::Ref<FriendRequestItemPrefab> requestRowPrefab;
    GroupRef addFriendPopup;
    ScriptRuntime::Ref<ReravUveruv::UI::InputField> friendInput;
    ButtonRef sendButton;
    ButtonRef popupCloseButton;
    ScriptRuntime::Ref<Text::LumitextUI> resultText;
    GroupRef resultGroup;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnFriendUpdated();
    void DisplayFriends();
    void DisplayFriendRequests();
    void AddFriend();
    void RemoveFriend();
    void SendFriendRequest();
    void CloseFriendPopup();
    // Unlocks, then the standard error with the server's field errors under the title.
    static void HandleErrors(const ScriptRuntime::Ref<NetMsgResponse>& response, const ScriptRuntime::String& title);
    // A signed 64-bit decimal integer with white space around it; none for any other text.
    static std::optional<int64_t> ParseDbid(std::u16string_view text);

private:
    ScriptRuntime::Delegate<void()> m_FriendsLoaded;
};

// A palette colour given as its three bytes, opaque.
ReravUveruv::Color ColorOf(const unsigned char (&rgb)[3]);
// Shows a faded group at once (opaque and reachable) or hides it.
void ShowFadedGroup(const ScriptRuntime::Ref<ReravUveruv::CanvasGroup>& group, bool shown);

void RegisterFriendPanelClasses(ScriptRuntime::ImageBuilder& image);
}
