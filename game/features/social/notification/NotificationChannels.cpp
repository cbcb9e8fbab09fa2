// The chat channel set that follows the account's chat list, the game chat and location channels,
// and leaving every channel.
#include "game/features/social/notification/Notification.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/NotificationProtocol.h"

#include "Platform/Messaging/MessagingProtocol.h"

#include <algorithm>

namespace Game
{
namespace Keys = Protocol::Notification;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void JoinChannel(std::string& list, const std::string& name)
{
    if (!list.empty())
        list += Messaging::Protocol::kChannelListSeparator;
    list += name;
}
}

// [SECTION] Chat channel set

namespace
{
bool HasChannel(const std::vector<ChatChannel>& channels, const std::string& name)
{
    return std::any_of(channels.begin(), channels.end(), [&](const ChatChannel& chat) { return chat.name == name; });
}
}

void Notification::UnsubscribeChannels(const std::string& channels, const std::string& presence, bool chatMessages)
{
    if (!presence.empty())
        _pubnub->PresenceUnsubscribe(presence, Reply(&Notification::OnPresenceAction), Reply(&Notification::OnPresenceConnectMessage),
                                     Reply(&Notification::OnPresenceDisconnectMessage), Error(&Notification::OnPresenceError));
    if (!channels.empty())
        _pubnub->Unsubscribe(channels, Reply(chatMessages ? &Notification::OnChatReceived : &Notification::OnNotificationReceived),
                             Reply(&Notification::OnConnectMessage), Reply(&Notification::OnDisconnectMessage),
                             Error(&Notification::OnUnsubscribeError));
}

void Notification::ChatUpdate(const std::vector<ChatChannel>& channels)
{
    if (!_pubnub)
        return;
    std::string unsubscribe, presenceUnsubscribe, presenceSubscribe;
    for (const ChatChannel& chat : _chatChannels)
        if (chat.type != Keys::kPrivateType && !HasChannel(channels, chat.name))
        {
            JoinChannel(unsubscribe, chat.name);
            if (chat.presence)
                JoinChannel(presenceUnsubscribe, chat.name);
        }
    std::vector<ChatChannel> fresh;
    fresh.reserve(channels.size());
    for (const ChatChannel& chat : channels)
    {
        if (IsGameChat(chat.type))
            _gameChatChannel = chat.name;
        else if (chat.type != Keys::kPrivateType && !HasChannel(_chatChannels, chat.name))
        {
            ++_pendingChannelOps;
            _operations.emplace_back(PubNubOp::kSubscribeWithHistory, chat.name);
            if (chat.presence)
            {
                ++_pendingChannelOps;
                JoinChannel(presenceSubscribe, chat.name);
            }
        }
        fresh.push_back(ChatChannel{chat.name, chat.type, chat.presence});
    }
    _chatChannels = std::move(fresh);
    UnsubscribeChannels(unsubscribe, presenceUnsubscribe, true);
    if (!presenceSubscribe.empty())
        _pubnub->Presence(presenceSubscribe, Reply(&Notification::OnPresenceAction), Reply(&Notification::OnPresenceConnectMessage),
                          Error(&Notification::OnPresenceError));
    RunNextOperation();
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
    UnsubscribeChannels(channels, presence, false);
}

void Notification::UnsubscribeByChatChannel(const std::string& channel)
{
    if (!_pubnub)
        return;
    const auto found = std::find_if(_chatChannels.begin(), _chatChannels.end(), [&](const ChatChannel& chat) { return chat.name == channel; });
    if (found == _chatChannels.end() || found->type == Keys::kPrivateType)
        return;
    const bool presence = found->presence;
    std::erase_if(_chatChannels, [&](const ChatChannel& chat) { return chat.name == channel; });
    UnsubscribeChannels(channel, presence ? channel : std::string(), true);
    _oldChats.erase(channel);
    _newChats.erase(channel);
}

void Notification::UnsubscribeByChatType(const std::string& type)
{
    if (type == Keys::kPrivateType || !_pubnub)
        return;
    std::string channels, presence;
    if (IsGameChat(type))
    {
        if (_gameChatChannel && _gameChatSubscribed)
            channels = *_gameChatChannel;
    }
    else
        for (const ChatChannel& chat : _chatChannels)
            if (chat.type == type)
            {
                JoinChannel(channels, chat.name);
                if (chat.presence)
                    JoinChannel(presence, chat.name);
            }
    if (channels.empty())
        return;
    std::erase_if(_chatChannels, [&](const ChatChannel& chat) { return chat.type == type; });
    UnsubscribeChannels(channels, presence, true);
    if (IsGameChat(type))
    {
        _oldChats.erase(*_gameChatChannel);
        _newChats.erase(*_gameChatChannel);
    }
}

std::optional<std::string> Notification::ChannelByType(const std::string& type) const
{
    for (const ChatChannel& chat : _chatChannels)
        if (chat.type == type)
            return chat.name;
    return std::nullopt;
}

bool Notification::IsGameChat(const std::string& type) { return type == Keys::kGameChatType; }

void Notification::EnqueueAndStart(int32_t kind, const std::string& channel)
{
    _operations.emplace_back(kind, channel);
    if (_operations.size() == 1)
        RunNextOperation();
}

void Notification::SubscribeToGameChat()
{
    if (_gameChatChannel && !_gameChatSubscribed)
        EnqueueAndStart(PubNubOp::kSubscribeWithHistory, *_gameChatChannel);
}

void Notification::UnsubscribeFromGameChat()
{
    if (_gameChatChannel && _gameChatSubscribed)
        EnqueueAndStart(PubNubOp::kUnsubscribe, *_gameChatChannel);
}

void Notification::SubscribeLocation(const String& place)
{
    const Ref<Notification> self = get_instance();
    if (!self)
        return;
    if (self->_locationConnected && self->_locationChannel)
        self->_operations.emplace_back(PubNubOp::kUnsubscribe, *self->_locationChannel);
    const Ref<Game::Account> account = Game::Account::get_Instance();
    const String base = account && account->character ? account->character->locationChannel : String();
    if (!base.IsNull() && base.Length() > 0)
    {
        self->_locationChannel = base.ToUTF8() + Keys::kLocationChannelSeparator + (place.IsNull() ? std::string() : place.ToUTF8());
        self->_operations.emplace_back(PubNubOp::kSubscribe, *self->_locationChannel);
    }
    if (!self->_operations.empty())
        self->RunNextOperation();
}

void Notification::ChatDetails(const std::vector<std::string>& parameters, CallbackDelegate success, CallbackDelegate failure)
{
    std::string path = Keys::kChatDetailsPath;
    for (size_t i = 0; i < parameters.size(); ++i)
        path += (i == 0 ? Keys::kQueryOpen : Keys::kQueryJoin) + parameters[i];
    NetMsg::Send(String(path), 0, std::move(success), std::move(failure), ScriptRuntime::NewArray<String>(0));
}
}
