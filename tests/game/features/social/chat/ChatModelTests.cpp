// The chat records read from JSON: a message's members and defaults, its ordering and display
// name, members of another kind, the session id's player, a channel's occupancy, a history page, a
// presence event, the channel list and the queue's last item.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/core/serialize/JSONUtil.h"
#include "game/features/social/chat/ChatModel.h"

#include "Platform/Messaging/Messaging.h"
#include "Platform/Messaging/MessagingProtocol.h"
#include "Runtime/ScriptApi/WWW.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Keys = Protocol::Chat;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

std::string Utf8(const String& text) { return text.IsNull() ? "<null>" : text.ToUTF8(); }

Ref<ChatMsg> FromJson(const std::string& json, int64_t token = 7) { return ChatMsg::FromObject(token, Json::Read(json)); }

// A message of the sent time, sender, text and type.
Ref<ChatMsg> Message(int64_t sent, int64_t sender, const char* text, const char* type = "fleet", int64_t token = 1)
{
    return FromJson(std::string("{\"") + Keys::kSentTimeKey + "\":" + std::to_string(sent) + ",\"" + Keys::kSenderIdKey +
                        "\":" + std::to_string(sender) + ",\"" + Keys::kMessageKey + "\":\"" + text + "\",\"" + Keys::kTypeKey +
                        "\":\"" + type + "\"}",
                    token);
}

using ChatModelTest = GameWorld;

TEST_F(ChatModelTest, AMessageReadsItsMembersInOrderAndDefaultsWhatIsAbsent)
{
    const std::string json = std::string("{\"") + Keys::kRecipientKey + "\":5,\"" + Keys::kSenderIdKey + "\":9007199254740993,\"" +
                             Keys::kSenderNameKey + "\":\"Kirra\",\"" + Keys::kExtraKey + "\":-3,\"" + Keys::kTypeKey +
                             "\":\"fleet\",\"" + Keys::kMessageKey + "\":\"hi there\",\"" + Keys::kParametersKey +
                             "\":[\"a\",2,null,{\"k\":1}],\"" + Keys::kSentTimeKey + "\":1700000000123}";
    const Ref<ChatMsg> full = ChatMsg::Parse(99, String(ReravUveruv::WWW::EscapeURL(String(json))));
    EXPECT_EQ(full->timeToken, 99);
    EXPECT_EQ(full->recipientId, 5);
    EXPECT_EQ(full->senderId, 9007199254740993) << "64-bit ids stay whole";
    EXPECT_EQ(Utf8(full->senderName), "Kirra");
    EXPECT_EQ(full->extra, -3);
    EXPECT_EQ(Utf8(full->type), "fleet");
    EXPECT_EQ(Utf8(full->message), "hi there") << "the text is URL-unescaped first";
    ASSERT_TRUE(full->parameters);
    ASSERT_EQ(full->parameters->GetLength(), 4u);
    EXPECT_EQ(Utf8((*full->parameters)[0]), "a");
    EXPECT_EQ(Utf8((*full->parameters)[1]), "2");
    EXPECT_TRUE((*full->parameters)[2].IsNull());
    EXPECT_EQ(Utf8((*full->parameters)[3]), R"({"k":1})");
    EXPECT_EQ(full->sentTime, 1700000000123);

    const Ref<ChatMsg> empty = FromJson("{}");
    EXPECT_EQ(empty->recipientId, 0);
    EXPECT_EQ(empty->senderId, 0);
    EXPECT_EQ(Utf8(empty->senderName), "");
    EXPECT_EQ(Utf8(empty->type), "");
    EXPECT_EQ(Utf8(empty->message), "");
    EXPECT_FALSE(empty->parameters);
    EXPECT_EQ(empty->sentTime, 0);
    EXPECT_EQ(Utf8(empty->DisplayName()), "");

    const Ref<ChatMsg> nulls = FromJson(std::string("{\"") + Keys::kSenderNameKey + "\":null}");
    EXPECT_TRUE(nulls->senderName.IsNull()) << "null stays apart from the empty text";
}

TEST_F(ChatModelTest, ATextThatIsNoObjectGivesTheEmptyMessageAndOneError)
{
    for (const char* text : {"[1,2]", "not json", "%7B%22type", "42"})
    {
        SCOPED_TRACE(text);
        const Ref<ChatMsg> message = ChatMsg::Parse(55, String(text));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->timeToken, 0);
        EXPECT_TRUE(message->type.IsNull());
        EXPECT_TRUE(message->message.IsNull());
        EXPECT_TRUE(log->Take(0, Keys::kBadMessageLog));
        EXPECT_FALSE(log->Take(0, ""));
    }
}

TEST_F(ChatModelTest, AMemberOfAnotherKindReadsAsAbsentAndLogsOneLine)
{
    struct Case
    {
        const char* key;
        const char* value;
    };
    for (const Case& c : {Case{Keys::kSenderIdKey, "\"12\""}, Case{Keys::kSentTimeKey, "1.5"}, Case{Keys::kSenderNameKey, "7"},
                          Case{Keys::kMessageKey, "{\"x\":1}"}, Case{Keys::kParametersKey, "\"p\""}, Case{Keys::kExtraKey, "true"},
                          Case{Keys::kRecipientKey, "18446744073709551616"}})
    {
        SCOPED_TRACE(c.key);
        const Ref<ChatMsg> message = FromJson(std::string("{\"") + Keys::kTypeKey + "\":\"fleet\",\"" + c.key + "\":" + c.value + "}");
        EXPECT_EQ(Utf8(message->type), "fleet") << "the other members are read";
        EXPECT_EQ(message->senderId, 0);
        EXPECT_EQ(message->sentTime, 0);
        EXPECT_EQ(message->extra, 0);
        EXPECT_EQ(message->recipientId, 0);
        EXPECT_FALSE(message->parameters);
        EXPECT_EQ(Utf8(message->senderName), "");
        EXPECT_EQ(Utf8(message->message), "");
        EXPECT_TRUE(log->Take(0, std::string(Keys::kWrongKindLog) + c.key));
        EXPECT_FALSE(log->Take(0, "")) << "one line";
    }
}

TEST_F(ChatModelTest, DisplayNameComesFromTheSenderRecordElseTheSenderName)
{
    struct Case
    {
        const char* parameters;
        const char* expected;
    };
    const std::string member = std::string("\"{\\\"") + Keys::kMemberNameKey + "\\\":\\\"Captain Vo\\\"}\"";
    const std::string memberNull = std::string("\"{\\\"") + Keys::kMemberNameKey + "\\\":null}\"";
    const std::string other = "\"{\\\"level\\\":3}\"";
    for (const Case& c : {Case{member.c_str(), "Captain Vo"}, Case{memberNull.c_str(), "<null>"}, Case{other.c_str(), "Kirra"},
                          Case{"\"not json\"", "Kirra"}, Case{"", "Kirra"}})
    {
        SCOPED_TRACE(c.parameters);
        const Ref<ChatMsg> message = FromJson(std::string("{\"") + Keys::kSenderNameKey + "\":\"Kirra\",\"" + Keys::kParametersKey +
                                              "\":[" + c.parameters + "]}");
        EXPECT_EQ(Utf8(message->DisplayName()), c.expected);
    }
}

TEST_F(ChatModelTest, CompareToOrdersNewerFirstThenSenderTextAndTypeAndIgnoresTheTimeToken)
{
    const Ref<ChatMsg> base = Message(100, 5, "b", "fleet", 1);
    struct Case
    {
        Ref<ChatMsg> other;
        int expected; // base.CompareTo(other)
    };
    for (const Case& c : {Case{Message(100, 5, "b", "fleet", 999), 0}, Case{Message(200, 1, "a"), 1}, Case{Message(50, 9, "z"), -1},
                          Case{Message(100, 6, "a"), -1}, Case{Message(100, 4, "z"), 1}, Case{Message(100, 5, "c"), -1},
                          Case{Message(100, 5, "a"), 1}, Case{Message(100, 5, "b", "game"), -1}, Case{Message(100, 5, "b", "event"), 1}})
    {
        SCOPED_TRACE(Utf8(c.other->message) + " " + std::to_string(c.other->sentTime) + " " + Utf8(c.other->type));
        EXPECT_EQ(base->CompareTo(*c.other), c.expected);
        EXPECT_EQ(c.other->CompareTo(*base), -c.expected);
    }
    EXPECT_TRUE(Message(99, 1, "x")->Older(*base));
    EXPECT_FALSE(Message(100, 1, "x")->Older(*base));
    EXPECT_FALSE(Message(-1, 1, "x")->Older(*Message(-2, 1, "x"))) << "signed";
}

TEST_F(ChatModelTest, TheSessionIdsPlayerAndAChannelsOccupancy)
{
    struct Case
    {
        const char* id;
        int64_t expected;
        bool logged;
    };
    for (const Case& c : {Case{"1234.5678abc", 1234, false}, Case{"1234", 1234, false}, Case{"-7.x", -7, false}, Case{"abc.1", 0, true},
                          Case{"", 0, true}, Case{"12a.1", 0, true}, Case{"99999999999999999999.1", 0, true}})
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ChannelStatus::ExtractDBID(c.id), c.expected);
        EXPECT_EQ(log->Take(0, Keys::kBadIdLog), c.logged);
    }

    const Ref<ChannelStatus> status = ChannelStatus::Read(Json::Read(
        R"({"status":200,"occupancy":3,"uuids":[{"uuid":"17.dev","state":"busy"},{"uuid":"abc.dev"},{"uuid":"0.dev"},{"uuid":"42.dev"}]})"));
    EXPECT_TRUE(status->ok);
    EXPECT_EQ(status->occupancy, 3);
    EXPECT_EQ(status->playerIds, (std::vector<int64_t>{17, 42})) << "zeros left out, list order kept";
    EXPECT_EQ(status->occupants.size(), 4u);
    EXPECT_EQ(status->occupants["17.dev"], "busy");
    EXPECT_EQ(status->occupants["42.dev"], "");
    EXPECT_TRUE(log->Take(0, Keys::kBadIdLog));

    const Ref<ChannelStatus> refused = ChannelStatus::Read(Json::Read(R"({"status":403})"));
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->occupancy, 0);
    EXPECT_FALSE(ChannelStatus::Read(Json::Read(R"({"occupancy":1})"))->ok);
    EXPECT_FALSE(ChannelStatus::Read(Json::Read(R"({"status":"200","uuids":["1.a"]})"))->ok);
    EXPECT_TRUE(log->Take(0, std::string(Keys::kWrongKindLog) + Messaging::Protocol::kStatusKey));
    EXPECT_TRUE(log->Take(0, std::string(Keys::kWrongKindLog) + Messaging::Protocol::kUuidKey));
}

std::string Entry(const std::string& messageJson, int64_t token)
{
    return std::string("{\"") + Messaging::Protocol::kMessageKey + "\":" + Messaging::JsonQuote(ReravUveruv::WWW::EscapeURL(String(messageJson)).ToUTF8()) +
           ",\"" + Messaging::Protocol::kTimeTokenKey + "\":" + std::to_string(token) + "}";
}

TEST_F(ChatModelTest, AHistoryPageKeepsTypedEntriesAndEndsAtTheFirstThatIsNoJson)
{
    const std::string typed = std::string("{\"") + Keys::kTypeKey + "\":\"fleet\",\"" + Keys::kMessageKey + "\":\"one\"}";
    const std::string untyped = std::string("{\"") + Keys::kMessageKey + "\":\"two\"}";
    const ChannelHistory stopped(Json::Read("[" + Entry(typed, 11) + "," + Entry("not json", 12) + "," + Entry(typed, 13) + "]"));
    ASSERT_EQ(stopped.messages.size(), 1u);
    EXPECT_EQ(stopped.messages[0]->timeToken, 11);
    EXPECT_EQ(Utf8(stopped.messages[0]->message), "one");
    EXPECT_TRUE(log->Take(0, Keys::kBadHistoryLog));

    const std::string noToken = std::string("{\"") + Messaging::Protocol::kMessageKey + "\":" + Messaging::JsonQuote(typed) + "}";
    const ChannelHistory skipped(Json::Read("[{\"other\":1}," + Entry(untyped, 21) + "," + noToken + "," + Entry(typed, 23) + "]"));
    ASSERT_EQ(skipped.messages.size(), 1u) << "entries without a message, a type or a time token are skipped";
    EXPECT_EQ(skipped.messages[0]->timeToken, 23);
    EXPECT_TRUE(ChannelHistory(Json::Read("{}")).messages.empty());
}

TEST_F(ChatModelTest, APresenceEventsActionKindAndPlayer)
{
    struct Case
    {
        const char* action;
        int32_t kind;
    };
    for (const Case& c : {Case{"join", 1}, Case{"leave", 2}, Case{"timeout", 3}, Case{"state-change", 4}, Case{"interval", 5}, Case{"Join", 0}})
    {
        SCOPED_TRACE(c.action);
        const Ref<PresenceInfo> info = PresenceInfo::Read(Json::Read(std::string(R"({"action":")") + c.action +
                                                                     R"(","uuid":"42.dev","occupancy":2,"timestamp":170,"data":{"a":1}})"));
        EXPECT_EQ(info->actionKind, c.kind);
        EXPECT_EQ(Utf8(info->action), c.action);
        EXPECT_EQ(info->dbid, 42);
        EXPECT_EQ(info->occupancy, 2);
        EXPECT_EQ(info->timestamp, 170);
        EXPECT_TRUE(info->data.IsDict());
    }
    const Ref<PresenceInfo> bare = PresenceInfo::Read(Json::Read("{}"));
    EXPECT_EQ(bare->actionKind, 0);
    EXPECT_EQ(bare->dbid, 0);
    EXPECT_TRUE(bare->uuid.IsNull());
    EXPECT_FALSE(log->Take(0, "")) << "no uuid is no error";
}

TEST_F(ChatModelTest, TheChannelListLoadsAndGivesItsChannelsInOrder)
{
    const Ref<ChatInfoList> list = ScriptRuntime::New<ChatInfoList>();
    ASSERT_TRUE(list->chats);
    EXPECT_EQ(list->chats->Count(), 0);
    JsonSerializable::Deserialize(list.Get(),
                                  Json::Read(std::string("{\"") + Keys::kChatListKey + R"(":[{"name":"Fleet","channel":"fleet.9","type":"fleet","presence":true},)" +
                                             R"({"name":"Game","channel":"game.1","type":"game"}]})"),
                                  0);
    ASSERT_EQ(list->chats->Count(), 2);
    EXPECT_EQ(Utf8((*list->chats)[0]->name), "Fleet");
    const std::vector<ChatChannel> channels = list->Channels();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0].name, "fleet.9");
    EXPECT_EQ(channels[0].type, "fleet");
    EXPECT_TRUE(channels[0].presence);
    EXPECT_EQ(channels[1].name, "game.1");
    EXPECT_FALSE(channels[1].presence);

    const Ref<ChatInfo> copy = ChatInfo::Copy(*(*list->chats)[0]);
    EXPECT_NE(copy.Get(), (*list->chats)[0].Get());
    EXPECT_EQ(Utf8(copy->channel), "fleet.9");
    EXPECT_TRUE(copy->presence);
}

TEST_F(ChatModelTest, TheQueueKeepsItsLastItemAfterEveryItemHasLeft)
{
    ChatQueue<ChatMsg> queue;
    EXPECT_FALSE(queue.Last);
    const Ref<ChatMsg> items[3] = {Message(1, 1, "a"), Message(2, 1, "b"), Message(3, 1, "c")};
    for (const Ref<ChatMsg>& item : items)
        queue.Enqueue(item);
    EXPECT_EQ(queue.Peek().Get(), items[0].Get());
    for (const Ref<ChatMsg>& item : items)
        EXPECT_EQ(queue.Dequeue().Get(), item.Get()) << "oldest first";
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.Last.Get(), items[2].Get());
}

TEST_F(ChatModelTest, UnescapingChangesTextOnlyWithAPercentOrAPlus)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    for (const Case& c : {Case{"plain text", "plain text"}, Case{"a%20b", "a b"}, Case{"a+b", "a b"}, Case{"50%25", "50%"}})
    {
        SCOPED_TRACE(c.text);
        const String text(c.text);
        const String result = ReravUveruv::WWW::UnEscapeURL(text);
        EXPECT_EQ(Utf8(result), c.expected);
        if (std::string(c.text).find_first_of("%+") == std::string::npos)
            EXPECT_EQ(result.Get(), text.Get()) << "the same text, untouched";
    }
}
}
}
