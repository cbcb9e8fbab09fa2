#pragma once
// The mailbox: the account's two per-reason counters (the mailbox and fleet invitations), which
// the server refreshes inside the account and the badges read; the message records the mail and
// friend screens list on demand; and the mailbox requests. The client keeps no mailbox of its own:
// every action is a request.

#include "game/core/net/NetMsg.h"
#include "game/core/serialize/DataRecord.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class PlayerBrief;
class Reward;

// Eleven counters of waiting messages, by reason. Reason 10 is declared before reason 9; they are
// streamed in reason order.
KORVO_DATA_RECORD(ReasonCounts)
    int32_t reason1;
    int32_t reason2;
    int32_t reason3;
    int32_t reason4;
    int32_t reason5;
    int32_t reason6;
    int32_t reason7;
    int32_t reason8;
    int32_t reason10;
    int32_t reason9;
    int32_t reason11;

    // The sum of all eleven (held to the int range).
    int32_t GetTotal() const;
};

// One of the account's counters; OnCountChanges is raised after every pass.
KORVO_DATA_RECORD(Counts)
    ScriptRuntime::Ref<ReasonCounts> reasons; // null until the server sends it
    ScriptRuntime::Delegate<void()> OnCountChanges;

    // The reasons' total; 0 while they have not arrived.
    int32_t get_received() const;
};

// A message's rewards: the title and text shown for an expiring reward, and the reward list.
KORVO_DATA_RECORD(MessageRewardDetails)
    ScriptRuntime::String text1; // carried
    ScriptRuntime::String text2; // carried
    ScriptRuntime::String rewardTitle;
    ScriptRuntime::String rewardText;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>> items;
};

// The summary of one message. An empty fromName without a sender is the game's own message.
class MessageSubject : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(MessageSubject, ScriptingObject)
public:
    int64_t id;
    ScriptRuntime::String name; // carried
    int64_t number;             // carried
    ScriptRuntime::String fromName;
    ScriptRuntime::String title;
    ScriptRuntime::String reason;
    int64_t createdMs; // since 1970-01-01 00:00 UTC
    ScriptRuntime::String extraText; // carried
    int64_t expiresIn;               // seconds from now; 0 or less: no expiry
    ScriptRuntime::Ref<MessageRewardDetails> rewards;
    ScriptRuntime::Ref<PlayerBrief> sender; // null when no player sent it

    void Serialize(IStreamSerializer& stream) override;
    bool HasExpiry() const { return expiresIn > 0; }
    bool FromGame() const;
    // The creation time in the mailbox's date format, in UTC.
    ScriptRuntime::String GetDateString() const;
};

class MessageDetails : public MessageSubject
{
    KORVO_SCRIPT_CLASS(MessageDetails, MessageSubject)
public:
    ScriptRuntime::String body;

    void Serialize(IStreamSerializer& stream) override;
};

// Milliseconds since 1970-01-01 00:00 in the mailbox's date format, read as they stand (no zone).
ScriptRuntime::String FormatMailboxDate(int64_t msSinceEpoch);

// The answers of the list, the list with bodies and the get request (their short names are other
// features' too).
namespace Mail
{
KORVO_DATA_RECORD(ListResponse)
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<MessageSubject>>> messages;
};
KORVO_DATA_RECORD(ListBodyResponse)
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<MessageDetails>>> messages;
};
class GetResponse final : public MessageDetails
{
    KORVO_SCRIPT_CLASS(GetResponse, MessageDetails)
};
}

// The mailbox requests, fleet invitations included. Integers travel as decimal text.
class MailboxMessages
{
public:
    // The answer carries the account, which refreshes the mailbox counts; a failure logs an error
    // and keeps them.
    static Ref<NetMsg> RefreshCounts();
    static Ref<NetMsg> List(String category, String type, int32_t first, int32_t count, CallbackDelegate onSuccess,
                            CallbackDelegate onError);
    static Ref<NetMsg> ListWithBody(String category, String type, int32_t first, int32_t count, CallbackDelegate onSuccess,
                                    CallbackDelegate onError);
    static Ref<NetMsg> Get(int64_t messageId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Accept(int64_t messageId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Deny(int64_t messageId, CallbackDelegate onSuccess, CallbackDelegate onError);
    // One request for all the ids, joined in order.
    static Ref<NetMsg> DenyList(Ref<Array<String>> messageIds, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> FleetInvites(CallbackDelegate onSuccess, CallbackDelegate onError);
    // The answer refreshes the fleet-invitation counts; a failure does nothing.
    static Ref<NetMsg> FleetInviteCount();
};

void RegisterMailboxClasses(ScriptRuntime::ImageBuilder& image);
}
