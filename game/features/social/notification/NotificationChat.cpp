// The notification client's chat: live messages sorted out of the channels' deliveries, filed per
// channel key in bounded unread and read queues, private conversations, the unread counts, and the
// player's own messages posted to the game server (which publishes them back on the channel).
#include "game/features/social/notification/Notification.h"

#include "game/core/config/Config.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/RequestParams.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/PushProtocol.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/social/Social.h"
#include "game/features/social/friends/Friends.h"
#include "game/ui/framework/LanguageManager.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/WWW.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Game
{
namespace ChatKeys = Protocol::Chat;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void LogChatFault(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }
std::string ChatUtf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
bool IsChatType(const String& type, const char* text) { return !type.IsNull() && type.ToUTF8() == text; }

// A delivery's first three elements: the message text, the time token, the channel. False (logged)
// for fewer elements or elements of another kind.
bool ReadDelivery(const std::string& delivery, const char* shortLog, String& text, int64_t& timeToken, std::string& channel)
{
    const Json::Value value = Json::Read(delivery);
    const Json::List* list = value.AsList();
    if (!list || list->size() < 3)
    {
        LogChatFault(shortLog + delivery);
        return false;
    }
    const Json::Value& message = (*list)[0];
    const Json::Value& token = (*list)[1];
    if (!message.IsText() || !(*list)[2].IsText())
    {
        LogChatFault(std::string(ChatKeys::kWrongKindLog) + delivery);
        return false;
    }
    text = message.ToString();
    channel = std::string((*list)[2].AsText());
    timeToken = 0;
    if (token.IsInt64())
        timeToken = token.AsInt64();
    else if (const std::string_view digits = token.AsText();
             !token.IsText() || std::from_chars(digits.data(), digits.data() + digits.size(), timeToken).ec != std::errc())
    {
        timeToken = 0;
        LogChatFault(std::string(ChatKeys::kWrongKindLog) + delivery);
    }
    return true;
}

bool IsSenderMuted(int64_t senderId)
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->friendsSummary && account->friendsSummary->IsPlayerMuted(senderId);
}

// The realm the server configuration names ("" without one).
std::string RealmName()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (!config || !config->gameConfig || !config->gameConfig->realm || config->gameConfig->realm->name.IsNull())
        return std::string();
    return config->gameConfig->realm->name.ToUTF8();
}

int64_t OwnPlayerId()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->playerId : 0;
}

// Made once and reused: a publish's answer is not read.
CallbackDelegate& Ignored()
{
    static CallbackDelegate s_Handler;
    if (!s_Handler)
        s_Handler = CallbackDelegate::From([](Ref<NetMsgResponse>) {});
    return s_Handler;
}
CallbackDelegate& PublishFailure()
{
    static CallbackDelegate s_Handler;
    if (!s_Handler)
        s_Handler = CallbackDelegate::From([](Ref<NetMsgResponse>) { LogChatFault(ChatKeys::kPublishFailedLog); });
    return s_Handler;
}
[[maybe_unused]] const bool s_CallbacksReset = (ScriptRuntime::RegisterResetHook("Notification.chatCallbacks", [] {
    Ignored() = {};
    PublishFailure() = {};
}), true);
}

// [SECTION] Receiving

void Notification::OnNotificationReceived(const std::string& delivery)
{
    String text;
    int64_t timeToken = 0;
    std::string channel;
    if (!ReadDelivery(delivery, ChatKeys::kShortNotificationLog, text, timeToken, channel))
        return;
    const String unescaped = ReravUveruv::WWW::UnEscapeURL(text);
    const Json::Value object = unescaped.IsNull() ? Json::Value() : Json::Read(unescaped.ToUTF8());
    const Json::ArrayDict* dict = object.AsDict();
    if (!dict)
    {
        LogChatFault(ChatKeys::kBadNotificationLog);
        return;
    }
    namespace PushKeys = Protocol::Push;
    if (dict->ContainsKey(PushKeys::kChatTypeKey))
    {
        OnChatReceived(delivery);
        return;
    }
    try
    {
        if (const Json::Value* realm = dict->Find(PushKeys::kRealmKey))
        {
            const std::string ours = RealmName();
            if (!realm->IsText() || realm->AsText() != ours || !_notificationReceivedListeners.Any())
                return; // another realm's push
            _notificationReceivedListeners.Fire(Sender(this), NotificationMsg::Make(*dict));
            return;
        }
        if (dict->ContainsKey(PushKeys::kLocationKey) && _locationChangeListeners.Any())
            _locationChangeListeners.Fire(Sender(this), LocationMsg::Make(*dict));
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        LogChatFault(PushKeys::kCastLog + std::string(unescaped.ToUTF8()));
    }
}

void Notification::OnChatReceived(const std::string& delivery)
{
    if (!_pubnub)
        return;
    String text;
    int64_t timeToken = 0;
    std::string channel;
    if (!ReadDelivery(delivery, ChatKeys::kShortDeliveryLog, text, timeToken, channel))
        return;
    const Ref<ChatMsg> message = ChatMsg::Parse(timeToken, text);
    const bool privateType = IsChatType(message->type, ChatKeys::kPrivateType);
    if ((privateType || IsChatType(message->type, ChatKeys::kGameChatType)) && IsSenderMuted(message->senderId))
        return;
    bool made = false;
    const std::string key = privateType ? NotePrivateChat(*message, made) : channel;
    QueueNewChatMessage(key, message);
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return; // a count listener destroyed the client
    _chatReceivedListeners.Fire(Sender(this), String(key), message->type);
}

std::string Notification::NotePrivateChat(const ChatMsg& message, bool& made)
{
    const bool ours = message.senderId == OwnPlayerId();
    const std::string key = std::to_string(ours ? message.recipientId : message.senderId);
    const String name = ours ? LanguageManager::Get(String(ChatKeys::kPrivatePlaceholderTitle)) : message.DisplayName();
    made = false;
    if (const Ref<ChatInfo> known = FindPrivateChat(key))
    {
        if (!ours && !(known->name == name))
            known->name = name;
    }
    else
    {
        _privateChats.emplace_back(key, ChatInfo::Make(name, String(key), message.type, false));
        made = true;
    }
    return key;
}

// [SECTION] Queues

void Notification::QueueNewChatMessage(const std::string& key, const Ref<ChatMsg>& message)
{
    ChatQueue<ChatMsg>& unread = _newChats[key];
    const ChatQueue<ChatMsg>* reference = &unread;
    if (unread.Count() == 0)
    {
        const auto old = _oldChats.find(key);
        reference = old != _oldChats.end() && old->second.Count() > 0 ? &old->second : nullptr;
    }
    if (reference && reference->Last && (message->Older(*reference->Last) || message->CompareTo(*reference->Last) == 0))
        return;
    if (unread.Count() >= kNewChatsLimit)
        QueueOldChatMessage(key, unread.Dequeue());
    unread.Enqueue(message);
    _chatCountChangedListeners.Fire();
}

void Notification::QueueOldChatMessage(const std::string& key, const Ref<ChatMsg>& message)
{
    ChatQueue<ChatMsg>& read = _oldChats[key];
    if (read.Count() >= kOldChatsLimit)
        read.Dequeue();
    read.Enqueue(message);
}

int32_t Notification::NewChatsCount(const std::string& key) const
{
    const auto found = _newChats.find(key);
    return found == _newChats.end() ? 0 : found->second.Count();
}

int32_t Notification::NewChatsTotalCount(bool excludeGameChat)
{
    if (!get_exists())
        return 0;
    int32_t total = 0;
    for (const auto& [key, queue] : get_instance()->_newChats)
        if (queue.Count() > 0 && !(excludeGameChat && IsChatType(queue.Peek()->type, ChatKeys::kGameChatType)))
            total += queue.Count();
    return total;
}

Notification::ChatList Notification::GetNewChats(const std::string& key)
{
    ChatList taken;
    if (const auto found = _newChats.find(key); found != _newChats.end())
    {
        taken = found->second.ToArray();
        if (!taken.empty())
        {
            ChatQueue<ChatMsg>& read = _oldChats[key];
            while (found->second.Count() > 0)
            {
                if (read.Count() >= kOldChatsLimit)
                    read.Dequeue();
                read.Enqueue(found->second.Dequeue());
            }
        }
    }
    _chatCountChangedListeners.Fire();
    return taken;
}

Notification::ChatList Notification::GetOldChats(const std::string& key) const
{
    const auto found = _oldChats.find(key);
    return found == _oldChats.end() ? ChatList() : found->second.ToArray();
}

Notification::ChatList Notification::GetAllChats(const std::string& key)
{
    GetNewChats(key);
    return GetOldChats(key);
}

// [SECTION] Private conversations

Ref<ChatInfo> Notification::FindPrivateChat(const std::string& key) const
{
    for (const auto& [name, info] : _privateChats)
        if (name == key)
            return info;
    return nullptr;
}

void Notification::AppendPrivateChatList(ScriptRuntime::List<Ref<ChatInfo>>& list) const
{
    for (const auto& [key, info] : _privateChats)
        list.Add(ChatInfo::Copy(*info));
}

Ref<ChatInfo> Notification::InitiatePrivateChat(int64_t playerId, const String& name)
{
    const std::string key = std::to_string(playerId);
    if (const Ref<ChatInfo> known = FindPrivateChat(key))
        return known;
    const Ref<ChatInfo> made = ChatInfo::Make(name, String(key), String(ChatKeys::kPrivateType), false);
    _privateChats.emplace_back(key, made);
    return made;
}

void Notification::RemovePrivateChat(int64_t playerId) { RemovePrivateChat(std::to_string(playerId)); }

void Notification::RemovePrivateChat(const std::string& key)
{
    std::erase_if(_privateChats, [&](const auto& entry) { return entry.first == key; });
}

// [SECTION] Sending

void Notification::SendChat(const String& channel, const String& chatType, const String& text, int32_t extra)
{
    PublishChat(channel, chatType, text, extra, Ignored(), PublishFailure());
}

Ref<NetMsg> Notification::PublishChat(const String& channel, const String& chatType, const String& text, int32_t extra,
                                      CallbackDelegate onSuccess, CallbackDelegate onError)
{
    const std::string number = std::to_string(extra);
    if (IsChatType(chatType, ChatKeys::kGameChatType))
        return NetMsg::Send(String(ChatKeys::kGameChatPublishPath), NetMsg::kPost, std::move(onSuccess), std::move(onError),
                            RequestParams({{ChatKeys::kChannelKey, ChatUtf8(channel)}, {ChatKeys::kMessageKey, ChatUtf8(text)}, {ChatKeys::kExtraKey, number}}));
    if (IsChatType(chatType, ChatKeys::kPrivateType))
        return NetMsg::Send(String(ChatKeys::kPrivatePublishPath), NetMsg::kPost, std::move(onSuccess), std::move(onError),
                            RequestParams({{ChatKeys::kRecipientKey, ChatUtf8(channel)}, {ChatKeys::kMessageKey, ChatUtf8(text)}, {ChatKeys::kExtraKey, number}}));
    return NetMsg::Send(String(ChatKeys::kChannelPublishPath), NetMsg::kPost, std::move(onSuccess), std::move(onError),
                        RequestParams({{ChatKeys::kChannelKey, ChatUtf8(channel)},
                                       {ChatKeys::kMessageKey, ChatUtf8(text)},
                                       {ChatKeys::kTypeKey, ChatUtf8(chatType)},
                                       {ChatKeys::kExtraKey, number}}));
}

namespace
{
// Fire and forget: nothing is done with the answer. A world without a game server in its
// configuration cannot send; that is a failure like any other, and not logged.
void SendIgnoringFailure(const char* path, int32_t method, bool latestOnly)
{
    if (!Config::HasKey(String(Protocol::ConfigKey::kGameServer)))
        return;
    try
    {
        if (latestOnly)
            NetMsg::SendAndGetLast(String(path), method, Ignored(), Ignored(), RequestParams({}));
        else
            NetMsg::Send(String(path), method, {}, {}, RequestParams({}));
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
    }
}
}

void Notification::PublishNotificationPing() { SendIgnoringFailure(ChatKeys::kNotificationPingPath, NetMsg::kPost, false); }

// The reply carries the account's chat list, which the response processing applies (and so the
// subscriptions follow it); an overtaken reply is dropped.
void NotificationChatMessages::RefreshChatInfo() { SendIgnoringFailure(ChatKeys::kChatInfoPath, 0, true); }

// [SECTION] The chat screen's facade

void PushHandlers::Chat::Update() { NotificationChatMessages::RefreshChatInfo(); }

Notification::ChatList PushHandlers::Chat::GetNewChats(const std::string& channelKey)
{
    return Notification::get_instance()->GetNewChats(channelKey);
}

Notification::ChatList PushHandlers::Chat::GetAllChats(const std::string& channelKey)
{
    return Notification::get_instance()->GetAllChats(channelKey);
}

void PushHandlers::Chat::SendChat(const String& channel, const String& chatType, const String& text, int32_t extra)
{
    Notification::SendChat(channel, chatType, text, extra);
}

Ref<ScriptRuntime::List<Ref<ChatInfo>>> PushHandlers::Chat::GetChatList()
{
    const Ref<ScriptRuntime::List<Ref<ChatInfo>>> list = ScriptRuntime::New<ScriptRuntime::List<Ref<ChatInfo>>>();
    const Ref<Account> account = Account::get_Instance();
    if (account && account->chatChannels && account->chatChannels->chats)
        for (int32_t i = 0; i < account->chatChannels->chats->Count(); ++i)
            if (const Ref<ChatInfo> info = (*account->chatChannels->chats)[i])
                list->Add(ChatInfo::Copy(*info));
    Notification::get_instance()->AppendPrivateChatList(*list);
    return list;
}
}
