// The channel work the operation queue runs: occupancy, history, presence and leaving every
// channel. Each answer hands the queue on; the chat pipeline files what the answers carry.
#include "game/features/social/notification/Notification.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/NotificationProtocol.h"

#include "Platform/Messaging/MessagingProtocol.h"
#include "Runtime/ScriptApi/Logging.h"

namespace Game
{
namespace Keys = Protocol::Notification;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void LogChannelError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

void JoinChannel(std::string& list, const std::string& name)
{
    if (!list.empty())
        list += Messaging::Protocol::kChannelListSeparator;
    list += name;
}

// The last element of a reply array when it is a text.
std::optional<std::string> LastReplyText(const Json::Value& reply)
{
    const Json::List* list = reply.AsList();
    if (!list || list->empty() || !list->back().IsText())
        return std::nullopt;
    return std::string(list->back().AsText());
}
}

void Notification::ChannelStatus(const std::string& channel)
{
    if (_pubnub)
        _pubnub->HereNow(channel, true, true, Reply(&Notification::OnChannelStatus), Error(&Notification::OnChannelStatusError));
}

void Notification::OnChannelStatus(const std::string& reply)
{
    if (!_pubnub)
        return;
    const Json::Value value = Json::Read(reply);
    const Json::List* list = value.AsList();
    if (list && list->size() >= 2 && _channelStatusListeners.Any())
    {
        const Ref<Game::ChannelStatus> status = Game::ChannelStatus::Read((*list)[0]);
        _channelStatusListeners.Fire(Sender(this), String(LastReplyText(value).value_or("")), status);
    }
    RunNextOperation();
}

void Notification::OnChannelStatusError(const Messaging::ErrorRecord& error)
{
    LogChannelError(Keys::kChannelStatusErrorLog + ErrorMessage(error, Keys::kSubscribeSeverityLabels));
    RunNextOperation();
}

void Notification::LoadChannelHistory(const std::string& channel)
{
    if (_pubnub)
        _pubnub->DetailedHistory(channel, Keys::kHistoryCount, true, Reply(&Notification::OnHistory), Error(&Notification::OnHistoryError));
}

void Notification::LoadPrivateChannelHistory(const std::string& channel) { LoadChannelHistory(channel); }

void Notification::OnHistory(const std::string& reply)
{
    if (!_pubnub)
        return;
    const std::optional<std::string> channel = LastReplyText(Json::Read(reply));
    _historyCompleteListeners.Fire(channel ? String(*channel) : String());
    RunNextOperation();
}

void Notification::OnHistoryError(const Messaging::ErrorRecord& error)
{
    LogChannelError(Keys::kHistoryErrorLog + ErrorMessage(error, Keys::kSubscribeSeverityLabels));
    _historyCompleteListeners.Fire(String());
    RunNextOperation();
}

void Notification::OnPresenceAction(const std::string&) {}
void Notification::OnPresenceError(const Messaging::ErrorRecord& error)
{
    LogChannelError(Keys::kPresenceErrorLog + ErrorMessage(error, Keys::kSubscribeSeverityLabels));
}

void Notification::UnsubscribeAll()
{
    if (!_pubnub)
        return;
    std::string channels, presence;
    if (_serverChannel)
        JoinChannel(channels, *_serverChannel);
    if (_gameChatChannel && _gameChatSubscribed)
        JoinChannel(channels, *_gameChatChannel);
    if (_notificationChannel)
    {
        JoinChannel(channels, *_notificationChannel);
        JoinChannel(presence, *_notificationChannel);
    }
    for (const ChatChannel& chat : _chatChannels)
        if (chat.type != Keys::kPrivateType)
        {
            JoinChannel(channels, chat.name);
            if (chat.presence)
                JoinChannel(presence, chat.name);
        }
    _chatChannels.clear();
    if (!presence.empty())
        _pubnub->PresenceUnsubscribe(presence, Reply(&Notification::OnPresenceAction), Reply(&Notification::OnPresenceConnectMessage),
                                     Reply(&Notification::OnPresenceDisconnectMessage), Error(&Notification::OnUnsubscribeError));
    _pubnub->Unsubscribe(channels, Reply(&Notification::OnNotificationReceived), Reply(&Notification::OnConnectMessage),
                         Reply(&Notification::OnDisconnectMessage), Error(&Notification::OnUnsubscribeError));
}
}
