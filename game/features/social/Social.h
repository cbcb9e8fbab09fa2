#pragma once
// The notification system's parts start-up reaches: the item-issued listeners' reset and the mail
// panels; the records the account holds, the message of the day among them; and the way in to the
// player inspector.

#include "game/core/protocol/CrewAvatarProtocol.h"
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
#include <string_view>
#include <vector>

namespace Game
{

// The chat information request: the account's chat channel list again, failures ignored.
class NotificationChatMessages
{
public:
    static void RefreshChatInfo();
};

// The subscriber details (a GET without parameters), the request the subscription sends.
class NotificationMessages
{
public:
    static void SubscriberDetails(CallbackDelegate success, CallbackDelegate error) { Notification::NotificationDetails(std::move(success), std::move(error)); }
};

namespace PushHandlers
{
// The chat handlers the sign-in registers on the notification client's lists, and the chat facade
// of the chat screen and the fleet records, over the notification client.
class Chat
{
public:
    // The chat-received, presence, friend-status and channel-status handlers: they do nothing.
    static void ProcessChat(Game::Notification::Sender, ScriptRuntime::String, ScriptRuntime::String) {}
    static void ProcessPresence(Game::Notification::Sender, ScriptRuntime::String, ScriptRuntime::Ref<PresenceInfo>) {}
    static void ProcessFriendStatus(Game::Notification::Sender, int64_t, bool) {}
    static void ProcessChannelStatus(Game::Notification::Sender, ScriptRuntime::String, ScriptRuntime::Ref<Game::ChannelStatus>) {}
    // Asks the server for the chat channel information again.
    static void Update();
    static Game::Notification::ChatList GetNewChats(const std::string& channelKey);
    static Game::Notification::ChatList GetAllChats(const std::string& channelKey);
    static void SendChat(const ScriptRuntime::String& channel, const ScriptRuntime::String& chatType, const ScriptRuntime::String& text,
                         int32_t extra);
    // The account's chat channels in order, then the private conversations (copies).
    static ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ChatInfo>>> GetChatList();
};
}

// The players at the location: a send-and-get-last GET whose answer refills the account's
// location list (a newer request of the same count overtakes an older one's answer).
class LocationMessage
{
public:
    static void GetLocationPlayers(int32_t count);
};

// The account's location channels and message of the day (its chat channels: chat/ChatModel.h;
// a ship: notification/NotificationTypes.h).
// The other players' ships at the location. A load keeps the first entry of each ship id and
// skips entries without a model name, with a log line.
KORVO_DATA_RECORD(LocationInfoList)
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<LocationInfo>>> ships;
    ScriptRuntime::Delegate<void()> OnChanged;

    LocationInfoList();
    void add_OnChanged(const ScriptRuntime::Delegate<void()>& listener) { OnChanged += listener; }
    void remove_OnChanged(const ScriptRuntime::Delegate<void()>& listener) { OnChanged -= listener; }
    ScriptRuntime::Ref<LocationInfo> FindShipByID(int32_t idLow, int32_t idHigh) const;
    ScriptRuntime::Ref<LocationInfo> FindShipByID(int64_t id) const;
    int32_t Count() const { return ships ? ships->Count() : 0; }
    // The list read from JSON text through the load stream (a malformed text gives an empty list).
    static ScriptRuntime::Ref<LocationInfoList> Read(std::string_view json);
};
// The message of the day: a title, its body (not null: there is a message), a number and a
// second image carried along, the banner and the link the banner opens. Every read raises
// OnMOTDUpdated.
KORVO_DATA_RECORD(MOTD)
    ScriptRuntime::String title;
    ScriptRuntime::String body;
    int32_t priority = 0;
    ScriptRuntime::Ref<ImageRef> banner;
    ScriptRuntime::Ref<ImageRef> image;
    ScriptRuntime::String url;
    ScriptRuntime::Delegate<void()> OnMOTDUpdated;

    void add_OnMOTDUpdated(const ScriptRuntime::Delegate<void()>& listener) { OnMOTDUpdated += listener; }
    void remove_OnMOTDUpdated(const ScriptRuntime::Delegate<void()>& listener) { OnMOTDUpdated -= listener; }
};

// Opening the player inspector from the screens that name another player. The inspector panel
// sits above them (it reaches the chat screen and the fleet hub) and installs the two entries when
// its classes register; before that nothing opens.
class FleetMember;
class NetMsgResponse;
class PlayerInspection
{
public:
    // What the fleet member lists allow on the inspected member.
    struct FleetOptions
    {
        bool mayRemoveFromSquad = false;
        bool mayRemoveFromFleet = false;
        bool mayPromote = false;
        bool mayDemote = false;
        bool viewerLeadsFleet = false;
        bool memberLeadsSquad = false;
    };
    using OpenEntry = void (*)(const ScriptRuntime::Ref<PlayerPublic>& player);
    using FleetOptionsEntry = void (*)(const ScriptRuntime::Ref<PlayerPublic>& player, const ScriptRuntime::Ref<FleetMember>& member,
                                       const FleetOptions& options);

    static void Install(OpenEntry open, FleetOptionsEntry withFleetOptions);
    // The profile an inspect request answered with, read from the key; an empty profile when there
    // is no answer.
    static ScriptRuntime::Ref<PlayerPublic> ProfileOf(const ScriptRuntime::Ref<NetMsgResponse>& response,
                                                      std::string_view key = Protocol::CrewAvatarDisplay::kPlayerPublicMember);
    // The registered inspector shows the profile.
    static void Open(const ScriptRuntime::Ref<PlayerPublic>& player);
    // The registered inspector shows the profile with the member's fleet options.
    static void OpenWithFleetOptions(const ScriptRuntime::Ref<PlayerPublic>& player, const ScriptRuntime::Ref<FleetMember>& member,
                                     const FleetOptions& options);
};

// The item-issued listeners: a combined delegate and the list of those added, in order; the
// restart of the game clears them.
class GameDataUpdates
{
public:
    using GameItemIssuedDelegate = ScriptRuntime::Delegate<void(ScriptRuntime::String)>;
    static void AddGameItemIssuedListener(const GameItemIssuedDelegate& listener);
    // The first equal entry leaves the list.
    static void RemoveGameItemIssuedListener(const GameItemIssuedDelegate& listener);
    static void RemoveAllGameItemIssuedListeners();
    static void Reset() { RemoveAllGameItemIssuedListeners(); }
    static void GameItemIssued(const ScriptRuntime::String& itemId);
    static size_t ListenerCount();
};

void RegisterSocialClasses(ScriptRuntime::ImageBuilder& image);
}
