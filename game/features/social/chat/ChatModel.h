#pragma once
// The chat's plain records and how each is read from JSON: a message with its ordering, the sender
// record it carries, the account's chat channels (and private conversations), a history page, a
// channel's occupancy, a presence event, and the queue that remembers its last item.
//
// Other players write these texts: a present member of another JSON kind than expected reads as
// absent and logs one line; nothing throws.

#include "game/core/json/JsonValue.h"
#include "game/core/serialize/DataRecord.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Game
{
class CrewAvatar;

// The player id at the front of a session id ("<dbid>.<device>"); 0, with an error logged, when
// the text before the first '.' is no 64-bit decimal number.
int64_t ExtractDBID(std::string_view sessionId);

// One chat message, live or from a history page. Read once, never changed.
class ChatMsg final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ChatMsg, ScriptingObject)
public:
    int64_t recipientId = 0;
    int64_t senderId = 0;
    ScriptRuntime::String senderName;
    int64_t extra = 0; // carried, never read
    ScriptRuntime::String type;
    ScriptRuntime::String message;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> parameters;
    int64_t sentTime = 0;  // orders messages
    int64_t timeToken = 0; // the service's 100 ns ticks since 1970, for display only

    // The URL-escaped JSON text of a message; not an object: every field at its default, logged.
    static ScriptRuntime::Ref<ChatMsg> Parse(int64_t timeToken, const ScriptRuntime::String& escapedText);
    // An already parsed object.
    static ScriptRuntime::Ref<ChatMsg> FromObject(int64_t timeToken, const Json::Value& object);
    void InitContents(int64_t timeToken, const Json::Value& object);

    // The display name of the sender record in the first parameter, else senderName.
    ScriptRuntime::String DisplayName() const;
    // The local time of day of timeToken ("HH:mm").
    ScriptRuntime::String TimeReceivedStr() const;
    bool Older(const ChatMsg& other) const { return sentTime < other.sentTime; }
    // Newer first, then senderId ascending, then message, then type; 0 is the same message.
    int32_t CompareTo(const ChatMsg& other) const;
};

// The sender record inside a message's first parameter.
KORVO_DATA_RECORD(ChatMember)
    int32_t id = -1; // -1: no player to inspect
    ScriptRuntime::String displayName;
    ScriptRuntime::Ref<CrewAvatar> avatar;
};

// One chat channel of the player, or one private conversation (its channel the other player's id).
KORVO_DATA_RECORD(ChatInfo)
    ScriptRuntime::String name;
    ScriptRuntime::String channel;
    ScriptRuntime::String type;
    bool presence = false;

    static ScriptRuntime::Ref<ChatInfo> Make(const ScriptRuntime::String& name, const ScriptRuntime::String& channel,
                                             const ScriptRuntime::String& type, bool presence);
    static ScriptRuntime::Ref<ChatInfo> Copy(const ChatInfo& other);
};

// A chat channel the player wants: its name, chat type and whether presence is followed.
struct ChatChannel
{
    std::string name;
    std::string type;
    bool presence = false;
};

// The account's chat channels, refilled in place by every reply that carries them.
KORVO_DATA_RECORD(ChatInfoList)
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ChatInfo>>> chats;

    ChatInfoList();
    // What the notification client subscribes with, one per entry in order.
    std::vector<ChatChannel> Channels() const;
};

// One page of a channel's history: the accepted entries in page order. An entry whose message is
// not a JSON object ends the page.
class ChannelHistory
{
public:
    explicit ChannelHistory(const Json::Value& entries);
    std::vector<ScriptRuntime::Ref<ChatMsg>> messages;
};

// The occupancy answer for one channel.
class ChannelStatus final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ChannelStatus, ScriptingObject)
public:
    bool ok = false; // the status is 200
    std::map<std::string, std::string> occupants; // session id to its state text
    std::vector<int64_t> playerIds;                // from the occupants' ids, in list order, no zeros
    int64_t occupancy = 0;

    static ScriptRuntime::Ref<ChannelStatus> Read(const Json::Value& response);
    static int64_t ExtractDBID(std::string_view occupantId) { return Game::ExtractDBID(occupantId); }
};

// One presence event on a channel.
class PresenceInfo final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PresenceInfo, ScriptingObject)
public:
    ScriptRuntime::String action;
    int32_t actionKind = 0; // 1 to 5 by the service's five action texts, else 0
    int64_t timestamp = 0;
    ScriptRuntime::String uuid;
    int64_t occupancy = 0;
    Json::Value data;
    int64_t dbid = 0;

    static ScriptRuntime::Ref<PresenceInfo> Read(const Json::Value& event);
    static int64_t ExtractDBID(std::string_view uuid) { return Game::ExtractDBID(uuid); }
};

// A first-in first-out queue that remembers the item last enqueued, also after it has left.
template <class T>
class ChatQueue
{
public:
    using Item = ScriptRuntime::Ref<T>;

    void Enqueue(const Item& item)
    {
        m_Items.push_back(item);
        Last = item;
    }
    Item Dequeue()
    {
        Item oldest = m_Items.front();
        m_Items.pop_front();
        return oldest;
    }
    const Item& Peek() const { return m_Items.front(); }
    int32_t Count() const { return int32_t(m_Items.size()); }
    std::vector<Item> ToArray() const { return std::vector<Item>(m_Items.begin(), m_Items.end()); }
    void Clear() { m_Items.clear(); }

    Item Last; // null before the first Enqueue

private:
    std::deque<Item> m_Items;
};

void RegisterChatClasses(ScriptRuntime::ImageBuilder& image);
}
