// The notification client's queries and events beyond plain messages: presence on the player's own
// channel (a second sign-in forces a restart), channel histories and private histories filed as
// read chat, occupancy, where-now, the online friends and the online test.
#include "game/features/social/notification/Notification.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/NotificationProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/features/social/friends/Friends.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"

#include "Platform/Messaging/MessagingProtocol.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/WWW.h"

#include <charconv>

namespace Game
{
namespace Keys = Protocol::Notification;
namespace ChatKeys = Protocol::Chat;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void LogPresenceError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

// The reply's elements; none when it is no array of at least the given size.
const Json::List* ReplyList(const Json::Value& reply, size_t atLeast)
{
    const Json::List* list = reply.AsList();
    return list && list->size() >= atLeast ? list : nullptr;
}

std::string TextOf(const Json::Value& value) { return value.IsText() ? std::string(value.AsText()) : std::string(); }

// The decimal text as a 64-bit number; false with the reason when it is none.
bool ParseId(std::string_view text, int64_t& id, std::string& failure)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error == std::errc() && end == text.data() + text.size())
        return true;
    failure = error == std::errc::result_out_of_range ? Keys::kOutOfRangeText : Keys::kNotANumberText;
    id = 0;
    return false;
}

int64_t OwnId()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->playerId : 0;
}

bool IsMuted(int64_t playerId)
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->friendsSummary && account->friendsSummary->IsPlayerMuted(playerId);
}

bool IsType(const String& type, const char* text) { return !type.IsNull() && type.ToUTF8() == text; }
}

// [SECTION] Presence

void Notification::OnPresenceAction(const std::string& event)
{
    if (!_pubnub)
        return;
    const Json::Value value = Json::Read(event);
    const Json::List* list = ReplyList(value, 3);
    if (!list || !_presenceListeners.Any())
        return;
    const std::string channel = TextOf((*list)[2]);
    const Ref<PresenceInfo> info = PresenceInfo::Read((*list)[0]);
    if (_notificationChannel && *_notificationChannel == channel && info->occupancy >= 2 &&
        !(!info->uuid.IsNull() && info->uuid.ToUTF8() == _pubnub->get_SessionUUID()))
    {
        // Another connection of this player: leave and start again.
        const Action restart = Action::From([] {
            if (get_exists())
                get_instance()->UnsubscribeAll();
            GameInit::ForceRestart(true);
        });
        ErrorPanel::DoStandardError(LanguageManager::Get(String(Keys::kSignedInElsewhereTitleKey)),
                                    LanguageManager::Get(String(Keys::kSignedInElsewhereMessageKey)), restart, restart);
    }
    _presenceListeners.Fire(Sender(this), String(channel), info);
}

void Notification::OnPresenceError(const Messaging::ErrorRecord& error) { LogPresenceError(Keys::kPresenceErrorLog + ErrorLine(error)); }

// [SECTION] Channel status

void Notification::ChannelStatus(const std::string& channel)
{
    if (!_pubnub)
    {
        LogPresenceError(Keys::kChannelStatusNoClientLog);
        return;
    }
    _pubnub->HereNow(channel, true, true, Reply(&Notification::OnChannelStatus), Error(&Notification::OnChannelStatusError));
}

void Notification::OnChannelStatus(const std::string& reply)
{
    if (!_pubnub)
        return;
    const Json::Value value = Json::Read(reply);
    if (const Json::List* list = ReplyList(value, 2); list && _channelStatusListeners.Any())
    {
        const Ref<Game::ChannelStatus> status = Game::ChannelStatus::Read((*list)[0]);
        _channelStatusListeners.Fire(Sender(this), String(TextOf((*list)[1])), status);
    }
    RunNextOperation();
}

void Notification::OnChannelStatusError(const Messaging::ErrorRecord& error)
{
    LogPresenceError(Keys::kChannelStatusErrorLog + ErrorLine(error));
    RunNextOperation();
}

// [SECTION] History

void Notification::LoadChannelHistory(const std::string& channel)
{
    if (!_pubnub)
    {
        LogPresenceError(Keys::kHistoryNoClientLog);
        return;
    }
    _pubnub->DetailedHistory(channel, Keys::kHistoryCount, true, Reply(&Notification::OnHistory), Error(&Notification::OnHistoryError));
}

void Notification::LoadPrivateChannelHistory(const std::string& channel)
{
    if (!_pubnub)
    {
        LogPresenceError(Keys::kPrivateHistoryNoClientLog);
        return;
    }
    _pubnub->DetailedHistory(channel, Keys::kHistoryCount, true, Reply(&Notification::OnPrivateHistory), Error(&Notification::OnHistoryError));
}

std::string Notification::PrivateChannelName(int64_t first, int64_t second)
{
    const int64_t larger = std::max(first, second), smaller = std::min(first, second);
    return Keys::kPrivateChannelPrefix + std::string(1, Keys::kPrivateChannelSeparator) + std::to_string(larger) +
           Keys::kPrivateChannelSeparator + std::to_string(smaller);
}

const Json::List* Notification::HistoryPage(const Json::Value& reply)
{
    if (const Json::List* list = ReplyList(reply, 1))
        return list;
    // No history: the listeners hear none and the queue moves on.
    _historyCompleteListeners.Fire(String());
    RunNextOperation();
    return nullptr;
}

void Notification::OnHistory(const std::string& reply)
{
    if (!_pubnub)
        return;
    const Json::Value value = Json::Read(reply);
    const Json::List* list = HistoryPage(value);
    if (!list)
        return;
    const std::string channel = TextOf(list->back());
    const ChannelHistory history((*list)[0]);
    const int64_t own = OwnId();
    for (const Ref<ChatMsg>& message : history.messages)
    {
        const bool privateType = IsType(message->type, ChatKeys::kPrivateType);
        if ((privateType || IsType(message->type, ChatKeys::kGameChatType)) && IsMuted(message->senderId))
            continue;
        if (!privateType)
        {
            QueueOldChatMessage(channel, message);
            continue;
        }
        bool made = false;
        NotePrivateChat(*message, made);
        if (made)
            _operations.emplace_back(PubNubOp::kPrivateHistory,
                                     PrivateChannelName(own, message->senderId == own ? message->recipientId : message->senderId));
    }
    _historyCompleteListeners.Fire(String(channel));
    RunNextOperation();
}

void Notification::OnPrivateHistory(const std::string& reply)
{
    if (!_pubnub)
        return;
    const Json::Value value = Json::Read(reply);
    const Json::List* list = HistoryPage(value);
    if (!list)
        return;
    const std::string channel = TextOf(list->back());
    std::vector<std::string_view> parts;
    for (size_t start = 0;;)
    {
        const size_t end = channel.find(Keys::kPrivateChannelSeparator, start);
        parts.push_back(std::string_view(channel).substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (parts.size() != 3)
    {
        LogPresenceError(Keys::kPrivateHistoryChannelLog + channel);
        return;
    }
    int64_t first = 0;
    std::string failure;
    if (!ParseId(parts[1], first, failure))
    {
        LogPresenceError(Keys::kPrivateHistoryChannelLog + channel + Keys::kPrivateHistoryIdSeparator + failure);
        return;
    }
    const std::string key(first == OwnId() ? parts[2] : parts[1]);
    const ChannelHistory history((*list)[0]);
    for (const Ref<ChatMsg>& message : history.messages)
        QueueOldChatMessage(key, message);
    _historyCompleteListeners.Fire(String(key));
    RunNextOperation();
}

void Notification::OnHistoryError(const Messaging::ErrorRecord& error)
{
    LogPresenceError(Keys::kHistoryErrorLog + ErrorLine(error));
    _historyCompleteListeners.Fire(String());
    RunNextOperation();
}

// [SECTION] Friend status

void Notification::FriendStatus(int64_t playerId)
{
    if (!_pubnub)
    {
        LogPresenceError(Keys::kFriendStatusNoClientLog);
        return;
    }
    _pubnub->WhereNow(std::to_string(playerId), Reply(&Notification::OnFriendStatus), Error(&Notification::OnFriendStatusError));
}

void Notification::OnFriendStatus(const std::string& reply)
{
    if (!_pubnub)
        return;
    const Json::Value value = Json::Read(reply);
    const Json::List* list = ReplyList(value, 2);
    if (!list || !_friendStatusListeners.Any())
        return;
    int64_t id = 0;
    std::string failure;
    if (!ParseId((*list)[1].IsText() ? (*list)[1].AsText() : std::string_view(), id, failure))
        LogPresenceError(Keys::kFriendStatusIdLog + failure);
    Ref<Game::FriendStatus> status;
    try
    {
        status = Game::FriendStatus::New((*list)[0]);
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        // Another player's answer of an unexpected shape: not online.
        LogPresenceError(Keys::kFriendStatusErrorLog + reply);
    }
    bool online = false;
    if (status && status->channels && _serverChannel)
        for (int32_t i = 0; i < status->channels->Count() && !online; ++i)
            online = (*status->channels)[i].ToUTF8() == *_serverChannel;
    _friendStatusListeners.Fire(Sender(this), id, online);
}

void Notification::OnFriendStatusError(const Messaging::ErrorRecord& error) { LogPresenceError(Keys::kFriendStatusErrorLog + ErrorLine(error)); }

// [SECTION] Online friends

void Notification::OnlineFriends()
{
    const auto parameters = ScriptRuntime::NewArray<String>(2);
    (*parameters)[0] = String(Keys::kOnlineWindowKey);
    (*parameters)[1] = String(std::to_string(Protocol::Friends::kOnlineSeconds));
    NetMsg::Send(String(Keys::kOnlineFriendsPath), 0, CallbackDelegate::From([](Ref<NetMsgResponse> response) {
                     const Ref<ReravUveruv::WWW> www = response ? response->www : nullptr;
                     const String text = www ? www->get_text() : String();
                     const Json::Value reply = Json::Read(text.IsNull() ? std::string() : text.ToUTF8());
                     const Json::ArrayDict* object = reply.AsDict();
                     const Json::Value* ids = object ? object->Find(Keys::kOnlineIdsKey) : nullptr;
                     if (!ids || !ids->AsList())
                     {
                         LogPresenceError(Keys::kOnlineFriendsMissingLog);
                         return;
                     }
                     const auto players = ScriptRuntime::New<ScriptRuntime::List<int64_t>>();
                     for (const Json::Value& id : *ids->AsList())
                         if (id.IsInt64())
                             players->Add(id.AsInt64());
                     // The client may have gone while the request ran.
                     if (get_exists())
                         get_instance()->_onlineFriendsListeners.Fire(Sender(get_instance().Get()), players);
                 }),
                 CallbackDelegate::From([](Ref<NetMsgResponse>) { LogPresenceError(Keys::kOnlineFriendsFailedLog); }), parameters);
}
}
