#include "game/features/social/chat/ChatModel.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/social/notification/Notification.h"

#include "Platform/Messaging/MessagingProtocol.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/WWW.h"

#include <charconv>
#include <ctime>

namespace Game
{
namespace ChatKeys = Protocol::Chat;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void LogChatError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

// The member under the key; null when absent or when the value is not a dictionary.
const Json::Value* MemberOf(const Json::Value& object, const char* key)
{
    const Json::ArrayDict* dict = object.AsDict();
    return dict ? dict->Find(key) : nullptr;
}

void WrongChatKind(const char* key) { LogChatError(std::string(ChatKeys::kWrongKindLog) + key); }

// A whole number; absent, or of another kind (logged), gives the fallback.
int64_t ReadChatInt64(const Json::Value& object, const char* key, int64_t fallback = 0)
{
    const Json::Value* value = MemberOf(object, key);
    if (!value)
        return fallback;
    if (value->IsInt64())
        return value->AsInt64();
    WrongChatKind(key);
    return fallback;
}

// A text; JSON null gives null; absent, or of another kind (logged), gives the fallback.
String ReadChatText(const Json::Value& object, const char* key, const String& fallback)
{
    const Json::Value* value = MemberOf(object, key);
    if (!value)
        return fallback;
    if (value->IsText())
        return value->ToString();
    if (value->IsNull())
        return String();
    WrongChatKind(key);
    return fallback;
}

// The text form of a list element: a text as it stands, null as null, anything else its JSON.
String ChatTextForm(const Json::Value& value)
{
    if (value.IsText())
        return value.ToString();
    if (value.IsNull())
        return String();
    return String(Json::Write(value));
}

int32_t CompareSign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Ordinal order; null before any text.
int32_t CompareChatTexts(const String& a, const String& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
    return CompareSign(a.Units().compare(b.Units()));
}

Json::Value ParseEscapedChat(const String& escapedText)
{
    const String text = ReravUveruv::WWW::UnEscapeURL(escapedText);
    return text.IsNull() ? Json::Value() : Json::Read(text.ToUTF8());
}
}

int64_t ExtractDBID(std::string_view sessionId)
{
    std::string_view piece = sessionId.substr(0, sessionId.find('.'));
    if (piece.size() > 1 && piece.front() == '+')
        piece.remove_prefix(1);
    int64_t id = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
    if (error == std::errc::result_out_of_range)
    {
        LogChatError(std::string(ChatKeys::kBadIdLog) + std::string(sessionId) + ": the number lies outside the 64-bit range");
        return 0;
    }
    if (error != std::errc() || end != piece.data() + piece.size())
    {
        LogChatError(std::string(ChatKeys::kBadIdLog) + std::string(sessionId) + ": the text is not a decimal number");
        return 0;
    }
    return id;
}

// [SECTION] ChatMsg

Ref<ChatMsg> ChatMsg::Parse(int64_t timeToken, const String& escapedText)
{
    const Json::Value object = ParseEscapedChat(escapedText);
    if (!object.IsDict())
    {
        LogChatError(ChatKeys::kBadMessageLog);
        return ScriptRuntime::New<ChatMsg>();
    }
    return FromObject(timeToken, object);
}

Ref<ChatMsg> ChatMsg::FromObject(int64_t timeToken, const Json::Value& object)
{
    const Ref<ChatMsg> message = ScriptRuntime::New<ChatMsg>();
    message->InitContents(timeToken, object);
    return message;
}

void ChatMsg::InitContents(int64_t token, const Json::Value& object)
{
    const String empty("");
    timeToken = token;
    recipientId = ReadChatInt64(object, ChatKeys::kRecipientKey);
    senderId = ReadChatInt64(object, ChatKeys::kSenderIdKey);
    senderName = ReadChatText(object, ChatKeys::kSenderNameKey, empty);
    extra = ReadChatInt64(object, ChatKeys::kExtraKey);
    type = ReadChatText(object, ChatKeys::kTypeKey, empty);
    message = ReadChatText(object, ChatKeys::kMessageKey, empty);
    parameters = nullptr;
    if (const Json::Value* list = MemberOf(object, ChatKeys::kParametersKey))
    {
        if (const Json::List* elements = list->AsList())
        {
            parameters = ScriptRuntime::NewArray<String>(elements->size());
            for (size_t i = 0; i < elements->size(); ++i)
                (*parameters)[i] = ChatTextForm((*elements)[i]);
        }
        else if (!list->IsNull())
            WrongChatKind(ChatKeys::kParametersKey);
    }
    sentTime = ReadChatInt64(object, ChatKeys::kSentTimeKey);
}

String ChatMsg::DisplayName() const
{
    if (parameters && parameters->GetLength() > 0 && !(*parameters)[0].IsNull())
    {
        const Json::Value member = Json::Read((*parameters)[0].ToUTF8());
        const Json::Value* name = MemberOf(member, ChatKeys::kMemberNameKey);
        if (name && (name->IsText() || name->IsNull()))
            return name->ToString();
        if (name)
            WrongChatKind(ChatKeys::kMemberNameKey);
    }
    return senderName;
}

String ChatMsg::TimeReceivedStr() const
{
    const std::time_t seconds = std::time_t(timeToken / 10000000);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return String("");
    char text[16];
    const size_t length = std::strftime(text, sizeof text, "%H:%M", &local);
    return String(text, length);
}

int32_t ChatMsg::CompareTo(const ChatMsg& other) const
{
    if (sentTime != other.sentTime)
        return sentTime < other.sentTime ? 1 : -1;
    if (senderId != other.senderId)
        return senderId < other.senderId ? -1 : 1;
    if (!(message == other.message))
        return CompareChatTexts(message, other.message);
    if (!(type == other.type))
        return CompareChatTexts(type, other.type);
    return 0;
}

// [SECTION] ChatMember, ChatInfo, ChatInfoList

void ChatMember::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(ChatKeys::kMemberIdKey, id);
    stream.Serialize(ChatKeys::kMemberNameKey, displayName);
    stream.Serialize(ChatKeys::kMemberAvatarKey, avatar);
}

void ChatInfo::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(ChatKeys::kNameKey, name);
    stream.Serialize(ChatKeys::kChannelKey, channel);
    stream.Serialize(ChatKeys::kTypeKey, type);
    stream.Serialize(ChatKeys::kPresenceKey, presence);
}

Ref<ChatInfo> ChatInfo::Make(const String& name, const String& channel, const String& type, bool presence)
{
    const Ref<ChatInfo> info = ScriptRuntime::New<ChatInfo>();
    info->name = name;
    info->channel = channel;
    info->type = type;
    info->presence = presence;
    return info;
}

Ref<ChatInfo> ChatInfo::Copy(const ChatInfo& other) { return Make(other.name, other.channel, other.type, other.presence); }

ChatInfoList::ChatInfoList() : chats(ScriptRuntime::New<ScriptRuntime::List<Ref<ChatInfo>>>()) {}

void ChatInfoList::Serialize(IStreamSerializer& stream)
{
    stream.SerializeList(ChatKeys::kChatListKey, chats);
    // The subscriptions follow every pass (the client does nothing without a connection).
    if (Notification::get_exists())
        Notification::get_instance()->ChatUpdate(Channels());
}

std::vector<ChatChannel> ChatInfoList::Channels() const
{
    std::vector<ChatChannel> channels;
    for (int32_t i = 0; chats && i < chats->Count(); ++i)
        if (const Ref<ChatInfo> info = (*chats)[i])
            channels.push_back({info->channel.ToUTF8(), info->type.ToUTF8(), info->presence});
    return channels;
}

// [SECTION] ChannelHistory, ChannelStatus, PresenceInfo

ChannelHistory::ChannelHistory(const Json::Value& entries)
{
    const Json::List* list = entries.AsList();
    if (!list)
        return;
    for (const Json::Value& entry : *list)
    {
        const Json::Value* text = MemberOf(entry, ChatKeys::kMessageKey);
        if (!text)
            continue;
        if (!text->IsText())
        {
            // Other than a text, the entry's message is no JSON object either.
            LogChatError(ChatKeys::kBadHistoryLog);
            return;
        }
        const Json::Value object = ParseEscapedChat(text->ToString());
        if (!object.IsDict())
        {
            LogChatError(ChatKeys::kBadHistoryLog);
            return;
        }
        const Json::Value* token = MemberOf(entry, Messaging::Protocol::kTimeTokenKey);
        if (!MemberOf(object, ChatKeys::kTypeKey) || !token)
            continue;
        if (!token->IsInt64())
        {
            WrongChatKind(Messaging::Protocol::kTimeTokenKey);
            continue;
        }
        messages.push_back(ChatMsg::FromObject(token->AsInt64(), object));
    }
}

Ref<ChannelStatus> ChannelStatus::Read(const Json::Value& response)
{
    const Ref<ChannelStatus> status = ScriptRuntime::New<ChannelStatus>();
    status->ok = ReadChatInt64(response, Messaging::Protocol::kStatusKey) == 200;
    if (const Json::Value* uuids = MemberOf(response, Messaging::Protocol::kUuidsKey))
    {
        if (const Json::List* list = uuids->AsList())
            for (const Json::Value& occupant : *list)
            {
                const Json::Value* id = MemberOf(occupant, Messaging::Protocol::kUuidKey);
                if (!id || !id->IsText())
                {
                    WrongChatKind(Messaging::Protocol::kUuidKey);
                    continue;
                }
                const std::string session(id->AsText());
                const Json::Value* state = MemberOf(occupant, Messaging::Protocol::kStateKey);
                status->occupants[session] = state && state->IsText() ? std::string(state->AsText()) : std::string();
                if (state && !state->IsText() && !state->IsNull())
                    WrongChatKind(Messaging::Protocol::kStateKey);
                if (const int64_t dbid = ExtractDBID(session))
                    status->playerIds.push_back(dbid);
            }
        else
            WrongChatKind(Messaging::Protocol::kUuidsKey);
    }
    status->occupancy = ReadChatInt64(response, Messaging::Protocol::kOccupancyKey);
    return status;
}

Ref<PresenceInfo> PresenceInfo::Read(const Json::Value& event)
{
    const Ref<PresenceInfo> info = ScriptRuntime::New<PresenceInfo>();
    if (const Json::Value* action = MemberOf(event, Messaging::Protocol::kActionKey))
    {
        info->action = ReadChatText(event, Messaging::Protocol::kActionKey, String());
        const std::string_view text = action->AsText();
        for (int32_t i = 0; action->IsText() && i < 5; ++i)
            if (text == Messaging::Protocol::kPresenceActions[i])
                info->actionKind = i + 1;
    }
    info->timestamp = ReadChatInt64(event, Messaging::Protocol::kTimestampKey);
    info->uuid = ReadChatText(event, Messaging::Protocol::kUuidKey, String());
    info->occupancy = ReadChatInt64(event, Messaging::Protocol::kOccupancyKey);
    if (const Json::Value* data = MemberOf(event, Messaging::Protocol::kDataKey))
        info->data = *data;
    info->dbid = info->uuid.IsNull() ? 0 : ExtractDBID(info->uuid.ToUTF8());
    return info;
}

void RegisterChatClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ChatMsg>("", "ChatMsg");
    image.Class<ChatMember>("", "ChatMember");
    image.Class<ChatInfo>("", "ChatInfo");
    image.Class<ChatInfoList>("", "ChatInfoList");
    image.Class<ChannelStatus>("", "ChannelStatus");
    image.Class<PresenceInfo>("", "PresenceInfo");
}
}
