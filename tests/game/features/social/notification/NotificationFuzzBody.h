#pragma once
// The notification client's fuzz body: arbitrary bytes, their reader chosen by the first byte,
// through the client's report handling and the chat's receive path (other players and the service
// write these texts), then the chat's rules read on the result. Shared by the fuzz target and the
// replay of its seeds in the ordinary test run.
//   0 subscriber details, 1 connect reports, 2 disconnect reports, 3 a delivery (live message),
//   4 a history reply and page, 5 JSON as a chat message, 6 JSON as the channel list, a channel's
//   occupancy and a presence event, 7 occupancy and presence replies

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/features/social/Social.h"
#include "game/features/social/chat/ChatModel.h"
#include "game/features/social/notification/Notification.h"

#include "Platform/Messaging/Messaging.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GameTests::NotificationFuzz
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

inline void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

inline void ReadMessage(const Ref<Game::ChatMsg>& message)
{
    Check(bool(message));
    (void)message->DisplayName().Length();
    (void)message->TimeReceivedStr().Length();
    Check(message->CompareTo(*message) == 0);
    Check(!message->Older(*message));
}

// The queues stay in their bounds; the counts agree.
inline void AskTheQueueRules(Game::Notification& note)
{
    int32_t total = 0;
    for (const auto& [key, queue] : note._newChats)
    {
        Check(queue.Count() <= Game::Notification::kNewChatsLimit);
        Check(note.NewChatsCount(key) == queue.Count());
        total += queue.Count();
        for (const Ref<Game::ChatMsg>& message : queue.ToArray())
            ReadMessage(message);
    }
    for (const auto& [key, queue] : note._oldChats)
        Check(queue.Count() <= Game::Notification::kOldChatsLimit);
    Check(Game::Notification::NewChatsTotalCount(false) == total);
    Check(Game::Notification::NewChatsTotalCount(true) <= total);
    for (const auto& [key, chat] : note._privateChats)
        Check(chat && chat->channel.ToUTF8() == key);
}

inline void Feed(Game::Notification& note, const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    note._newChats.clear();
    note._oldChats.clear();
    note._privateChats.clear();
    note._operations.clear();
    if (!note._friendStatusListeners.Any())
        note.AddFriendStatusListener(Game::Notification::FriendStatusDelegate::From([](Game::Notification::Sender, int64_t, bool) {}));
    if (!note._pubnub)
        note._pubnub = std::make_unique<Messaging::Client>("", "sub", "", "", true);
    const Game::Json::Value value = Game::Json::Read(text);
    switch (data[0] % 8)
    {
    case 0: note.DoNotificationSubscribe(String(text)); break;
    case 1:
        note.OnConnectMessage(text);
        note.OnConnectWithHistory(text);
        break;
    case 2:
        note.OnDisconnectMessage(text);
        note.OnPresenceDisconnectMessage(text);
        break;
    case 3:
        note.OnNotificationReceived(text);
        note.OnChatReceived(text);
        note.OnChatReceived(text); // the same again: a repeat
        break;
    case 4:
    {
        note.OnHistory(text);
        note.OnPrivateHistory(text);
        const Game::ChannelHistory page(value);
        for (const Ref<Game::ChatMsg>& message : page.messages)
        {
            ReadMessage(message);
            note.QueueOldChatMessage("history", message);
        }
        break;
    }
    case 5:
        ReadMessage(Game::ChatMsg::FromObject(1, value));
        ReadMessage(Game::ChatMsg::Parse(1, String(text)));
        break;
    case 6:
    {
        const Ref<Game::ChatInfoList> list = ScriptRuntime::New<Game::ChatInfoList>();
        Game::NetMsg::StartedProcessingResponse();
        Game::JsonSerializable::Deserialize(list.Get(), value, 0);
        Game::NetMsg::FinishedProcessingResponse(nullptr);
        Check(list->Channels().size() <= size_t(list->chats ? list->chats->Count() : 0));
        const Ref<Game::ChannelStatus> status = Game::ChannelStatus::Read(value);
        for (const int64_t id : status->playerIds)
            Check(id != 0);
        const Ref<Game::PresenceInfo> presence = Game::PresenceInfo::Read(value);
        Check(presence->actionKind >= 0 && presence->actionKind <= 5);
        break;
    }
    case 7:
        note.OnChannelStatus(text);
        note.OnPresenceAction(text);
        note.OnFriendStatus(text);
        break;
    }
    AskTheQueueRules(note);
}
}
