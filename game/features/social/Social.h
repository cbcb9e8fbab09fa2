#pragma once
// The notification system's parts start-up reaches, until they land: the item-issued listeners'
// reset and the mail panels (each call recorded, StandInCalls); and the records the account holds,
// the message of the day among them.

#include "game/core/serialize/DataRecord.h"
#include "game/features/social/friends/Friends.h"
#include "game/features/social/mail/Mailbox.h"
#include "game/features/social/PlayerRecords.h"
#include "game/features/social/notification/Notification.h"
#include "game/util/ImageRef.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingDictionary.h"

#include <string>
#include <vector>

namespace Game
{

// The chat information request: the account's chat channel list again, failures ignored.
class NotificationChatMessages
{
public:
    static void RefreshChatInfo();
};

namespace PushHandlers
{
// The chat handlers the sign-in registers on the notification client's lists, and the chat facade
// of the chat screen and the fleet records, over the notification client.
class Chat
{
public:
    // The chat-received, presence, friend-status and channel-status handlers: they do nothing.
    static void ProcessChat(Notification::Sender, ScriptRuntime::String, ScriptRuntime::String) {}
    static void ProcessPresence(Notification::Sender, ScriptRuntime::String, ScriptRuntime::Ref<PresenceInfo>) {}
    static void ProcessFriendStatus(Notification::Sender, int64_t, bool) {}
    static void ProcessChannelStatus(Notification::Sender, ScriptRuntime::String, ScriptRuntime::Ref<Game::ChannelStatus>) {}
    // Asks the server for the chat channel information again.
    static void Update();
    static Notification::ChatList GetNewChats(const std::string& channelKey);
    static Notification::ChatList GetAllChats(const std::string& channelKey);
    static void SendChat(const ScriptRuntime::String& channel, const ScriptRuntime::String& chatType, const ScriptRuntime::String& text,
                         int32_t extra);
    // The account's chat channels in order, then the private conversations (copies).
    static ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ChatInfo>>> GetChatList();
};
}

// The locations' request start-up sends, until it lands.
class LocationMessage
{
public:
    static void GetLocationPlayers(int32_t count);
};

// The account's location channels and message of the day (its chat channels: chat/ChatModel.h).
// Another player's ship at the location: its 64-bit ship id in two halves, the name label's text,
// icon and player id, and the ship's model name.
KORVO_DATA_RECORD(LocationInfo)
    int32_t idLow = 0;
    int32_t idHigh = 0;
    int32_t playerId = 0;
    ScriptRuntime::String label;
    ScriptRuntime::String iconPath;
    ScriptRuntime::String iconBundle;
    ScriptRuntime::String modelName;

    bool SameShip(int32_t low, int32_t high) const { return idLow == low && idHigh == high; }
};
// The other players' ships at the location. A load keeps the first entry of each ship id and
// skips entries without a model name, with a log line.
KORVO_DATA_RECORD(LocationInfoList)
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<LocationInfo>>> ships;
    ScriptRuntime::Delegate<void()> OnChanged;

    LocationInfoList();
    ScriptRuntime::Ref<LocationInfo> FindShipByID(int32_t idLow, int32_t idHigh) const;
    int32_t Count() const { return ships ? ships->Count() : 0; }
    // The list read from JSON text through the load stream (a malformed text gives an empty list).
    static ScriptRuntime::Ref<LocationInfoList> Read(std::string_view json);
};
// The message of the day: a title and its text; a text (not null) means there is a message.
KORVO_DATA_RECORD(MOTD)
    ScriptRuntime::String title;
    ScriptRuntime::String text;
};

// The friends panel's type, until the friends screens land.
class FriendPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(FriendPanel, UIPanel)
};

// The player inspector's type, until the profile screens land: it keeps the player handed to it.
class PlayerInspectorPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(PlayerInspectorPanel, UIPanel)
public:
    void Set(ScriptRuntime::Ref<PlayerPublic> value) { player = std::move(value); }
    ScriptRuntime::Ref<PlayerPublic> player;
};

// The message-of-the-day panel's type, until the mail screens land.
class MOTDPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(MOTDPanel, UIPanel)
};

class GameDataUpdates
{
public:
    static void Reset();
};

void RegisterSocialClasses(ScriptRuntime::ImageBuilder& image);
}
