#include "game/features/social/mail/Mailbox.h"

#include "game/core/net/RequestParams.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/PlayerRecords.h"
#include "game/util/SafeEvent.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace Game
{
namespace MailKey = Protocol::Mail;
namespace MailPath = Protocol::MailRequest;
using ScriptRuntime::String;

namespace
{
void LogInfo(const char* pattern, const std::string& argument)
{
    ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(FormatLogLine(pattern, {argument}).c_str()).Get()));
}

// The callbacks of the two count requests, made once.
struct CountCallbacks
{
    CallbackDelegate ignore;
    CallbackDelegate countsFailed;
};
CountCallbacks& Callbacks()
{
    static CountCallbacks s_Callbacks;
    if (!s_Callbacks.ignore)
    {
        s_Callbacks.ignore = CallbackDelegate::From([](Ref<NetMsgResponse>) {});
        s_Callbacks.countsFailed = CallbackDelegate::From([](Ref<NetMsgResponse> response) {
            const String error = response && response->www ? response->www->get_error() : String();
            ReravUveruv::Debug::LogError(Ref<ScriptingObject>(
                String(FormatLogLine(MailPath::kCountsFailed, {error.IsNull() ? std::string() : error.ToUTF8()}).c_str()).Get()));
        });
    }
    return s_Callbacks;
}
[[maybe_unused]] const bool s_CallbacksReset =
    (ScriptRuntime::RegisterResetHook("MailboxMessages.callbacks", [] { Callbacks() = CountCallbacks(); }), true);

Ref<Array<String>> ListParams(const String& category, const String& type, int32_t first, int32_t count, bool withBody)
{
    const std::string categoryText = category.IsNull() ? std::string() : category.ToUTF8();
    const std::string typeText = type.IsNull() ? std::string() : type.ToUTF8();
    if (withBody)
        return RequestParams({{MailPath::kFirstKey, std::to_string(first)},
                              {MailPath::kCountKey, std::to_string(count)},
                              {MailPath::kCategoryKey, categoryText},
                              {MailPath::kTypeKey, typeText},
                              {MailPath::kBodyKey, MailPath::kWithBodyValue}});
    return RequestParams({{MailPath::kFirstKey, std::to_string(first)},
                          {MailPath::kCountKey, std::to_string(count)},
                          {MailPath::kCategoryKey, categoryText},
                          {MailPath::kTypeKey, typeText}});
}
}

// [SECTION] Counts
void ReasonCounts::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(MailKey::kReason1, reason1);
    stream.Serialize(MailKey::kReason2, reason2);
    stream.Serialize(MailKey::kReason3, reason3);
    stream.Serialize(MailKey::kReason4, reason4);
    stream.Serialize(MailKey::kReason5, reason5);
    stream.Serialize(MailKey::kReason6, reason6);
    stream.Serialize(MailKey::kReason7, reason7);
    stream.Serialize(MailKey::kReason8, reason8);
    stream.Serialize(MailKey::kReason9, reason9);
    stream.Serialize(MailKey::kReason10, reason10);
    stream.Serialize(MailKey::kReason11, reason11);
}

int32_t ReasonCounts::GetTotal() const
{
    const int64_t sum = int64_t(reason1) + reason2 + reason3 + reason4 + reason5 + reason6 + reason7 + reason8 + reason9 +
                        reason10 + reason11;
    return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void Counts::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(MailKey::kReasonCounts, reasons);
    RaiseEvent(OnCountChanges);
}

int32_t Counts::get_received() const { return reasons ? reasons->GetTotal() : 0; }

// [SECTION] Messages
void MessageRewardDetails::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(MailKey::kRewardText1, text1);
    stream.Serialize(MailKey::kRewardText2, text2);
    stream.Serialize(MailKey::kRewardTitle, rewardTitle);
    stream.Serialize(MailKey::kRewardText, rewardText);
    stream.SerializeList(MailKey::kRewardItems, items);
}

void MessageSubject::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(MailKey::kMessageId, id);
    stream.Serialize(MailKey::kName, name);
    stream.Serialize(MailKey::kNumber, number);
    stream.Serialize(MailKey::kFrom, fromName);
    stream.Serialize(MailKey::kTitle, title);
    stream.Serialize(MailKey::kReason, reason);
    stream.Serialize(MailKey::kCreatedAt, createdMs);
    stream.Serialize(MailKey::kExtraText, extraText);
    stream.Serialize(MailKey::kExpiresIn, expiresIn);
    stream.Serialize(MailKey::kRewards, rewards);
    stream.Serialize(MailKey::kSender, sender);
}

bool MessageSubject::FromGame() const { return fromName.IsEmpty() && !sender; }

String MessageSubject::GetDateString() const { return FormatMailboxDate(createdMs); }

String FormatMailboxDate(int64_t msSinceEpoch)
{
    using namespace std::chrono;
    // Held to the years 1 to 9999 so that the calendar conversion stays in range.
    constexpr int64_t kFirst = -62135596800000;
    constexpr int64_t kLast = 253402300799999;
    const int64_t ms = std::clamp(msSinceEpoch, kFirst, kLast);
    const sys_time<milliseconds> when{milliseconds(ms)};
    const sys_days day = floor<days>(when);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{floor<milliseconds>(when - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d", int(date.year()), unsigned(date.month()), unsigned(date.day()),
                  int(time.hours().count()), int(time.minutes().count()));
    return String(text);
}

void MessageDetails::Serialize(IStreamSerializer& stream)
{
    MessageSubject::Serialize(stream);
    stream.Serialize(MailKey::kBody, body);
}

void Mail::ListResponse::Serialize(IStreamSerializer& stream) { stream.SerializeList(MailKey::kMessages, messages); }
void Mail::ListBodyResponse::Serialize(IStreamSerializer& stream) { stream.SerializeList(MailKey::kMessages, messages); }

// [SECTION] Requests
Ref<NetMsg> MailboxMessages::RefreshCounts()
{
    return NetMsg::SendAndGetLast(String(MailPath::kCountsPath), 0, Callbacks().ignore, Callbacks().countsFailed, RequestParams({}));
}

Ref<NetMsg> MailboxMessages::List(String category, String type, int32_t first, int32_t count, CallbackDelegate onSuccess,
                                  CallbackDelegate onError)
{
    return NetMsg::Get(String(MailPath::kListPath), std::move(onSuccess), std::move(onError), ListParams(category, type, first, count, false));
}

Ref<NetMsg> MailboxMessages::ListWithBody(String category, String type, int32_t first, int32_t count, CallbackDelegate onSuccess,
                                          CallbackDelegate onError)
{
    return NetMsg::Get(String(MailPath::kListPath), std::move(onSuccess), std::move(onError), ListParams(category, type, first, count, true));
}

Ref<NetMsg> MailboxMessages::Get(int64_t messageId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    LogInfo(MailPath::kGetLine, std::to_string(messageId));
    return NetMsg::Get(String((MailPath::kGetPathPrefix + std::to_string(messageId)).c_str()), std::move(onSuccess), std::move(onError),
                       RequestParams({}));
}

Ref<NetMsg> MailboxMessages::Accept(int64_t messageId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    LogInfo(MailPath::kAcceptLine, std::to_string(messageId));
    return NetMsg::Post(String(MailPath::kAcceptPath), std::move(onSuccess), std::move(onError),
                        RequestParams({{MailPath::kIdKey, std::to_string(messageId)}}));
}

Ref<NetMsg> MailboxMessages::Deny(int64_t messageId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    LogInfo(MailPath::kDenyLine, std::to_string(messageId));
    return NetMsg::Post(String(MailPath::kDenyPath), std::move(onSuccess), std::move(onError),
                        RequestParams({{MailPath::kIdKey, std::to_string(messageId)}}));
}

Ref<NetMsg> MailboxMessages::DenyList(Ref<Array<String>> messageIds, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    std::string joined;
    for (size_t i = 0; messageIds && i < messageIds->GetLength(); ++i)
    {
        if (i > 0)
            joined += MailPath::kListSeparator;
        if (!(*messageIds)[i].IsNull())
            joined += (*messageIds)[i].ToUTF8();
    }
    LogInfo(MailPath::kDenyListLine, joined);
    return NetMsg::Post(String(MailPath::kDenyPath), std::move(onSuccess), std::move(onError), RequestParams({{MailPath::kIdKey, joined}}));
}

Ref<NetMsg> MailboxMessages::FleetInvites(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(MailPath::kFleetInvitesPath), std::move(onSuccess), std::move(onError), RequestParams({}));
}

Ref<NetMsg> MailboxMessages::FleetInviteCount()
{
    return NetMsg::Get(String(MailPath::kFleetInviteCountPath), Callbacks().ignore, Callbacks().ignore, RequestParams({}));
}

void RegisterMailboxClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ReasonCounts>("", "ReasonCounts");
    image.Class<Counts>("", "Counts").Field("reasons", &Counts::reasons);
    image.Class<MessageRewardDetails>("", "MessageRewardDetails").Field("items", &MessageRewardDetails::items);
    image.Class<MessageSubject>("", "MessageSubject").Field("rewards", &MessageSubject::rewards);
    image.Class<MessageDetails>("", "MessageDetails").Field("body", &MessageDetails::body);
    image.Class<Mail::GetResponse>("Mail", "GetResponse");
    image.Class<Mail::ListResponse>("Mail", "ListResponse").Field("messages", &Mail::ListResponse::messages);
    image.Class<Mail::ListBodyResponse>("Mail", "ListBodyResponse").Field("messages", &Mail::ListBodyResponse::messages);
}
}
