// The notification client's chat against the broker and the loopback game server's chat relay:
// a sent message coming back as a delivery, the bounded unread and read queues, repeats and older
// messages, the unread counts, the mute filter, private conversations, the chat list and the
// publish requests.
#include "tests/game/features/social/notification/NotificationClientFixture.h"
#include "tests/Shared/game/doubles/ChatRelay.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/serialize/JSONUtil.h"
#include "game/features/social/Social.h"
#include "game/features/social/friends/Friends.h"
#include "game/ui/framework/LanguageManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Keys = Protocol::Chat;

using NotificationFixture::kNote;
using NotificationFixture::kPlayer;
constexpr int64_t kOther = 17;
const std::string kFleet = "fleet.9", kGame = "game.1";

std::string Utf8(const String& text) { return text.IsNull() ? "<null>" : text.ToUTF8(); }

class NotificationChatTest : public NotificationFixture::NotificationClientTest
{
protected:
    void SetUp() override
    {
        NotificationClientTest::SetUp();
        relay = std::make_unique<ChatRelay>(*server, broker);
        relay->SetSender(kPlayer, "Me");
        relay->SetPlayerChannel(kPlayer, kNote);
        FileAccount()->friendsSummary = ScriptRuntime::New<Friends::Summary>();
        FileAccount()->friendsSummary->Init();
        note->AddChatReceivedListener(Notification::ChatReceivedDelegate::From(
            [this](Notification::Sender, String key, String type) { received.push_back(Utf8(key) + "/" + Utf8(type)); }));
        note->AddChatCountChangedListener(Notification::ChatCountChanged::From([this] { ++countChanges; }));
    }
    void TearDown() override
    {
        relay.reset();
        NotificationClientTest::TearDown();
    }
    // A live delivery of a message on the channel, as the client hands it over.
    static std::string Delivery(const std::string& channel, int64_t sent, int64_t sender, const std::string& text, const std::string& type,
                                int64_t recipient = 0, const std::string& name = "Vo")
    {
        return "[" + ChatRelay::Payload(ChatRelay::Message(recipient, sender, name, 0, type, text, sent)) + ",\"" +
               std::to_string(17000000000000000 + sent) + "\",\"" + channel + "\"]";
    }
    std::vector<std::string> Texts(const Notification::ChatList& list)
    {
        std::vector<std::string> texts;
        for (const Ref<ChatMsg>& message : list)
            texts.push_back(Utf8(message->message));
        return texts;
    }

    std::unique_ptr<ChatRelay> relay;
    std::vector<std::string> received;
    int countChanges = 0;
};

TEST_F(NotificationChatTest, ARelayedFleetPublishLandsInTheFleetChannelsUnreadQueue)
{
    SignIn();
    // The account's chat list brings the fleet channel in.
    JsonSerializable::Deserialize(FileAccount()->chatChannels.Get(),
                                  Game::Json::Read(std::string("{\"") + Keys::kChatListKey + R"(":[{"name":"Fleet","channel":")" + kFleet +
                                                   R"(","type":")" + Keys::kFleetType + R"(","presence":false}]})"),
                                  0);
    ASSERT_TRUE(Until([&] {
        const std::vector<std::string> on = broker->Channels(note->_pubnub->get_SessionUUID());
        return std::find(on.begin(), on.end(), kFleet) != on.end();
    }));
    loop->Frames(4);
    PushHandlers::Chat::SendChat(String(kFleet), String(Keys::kFleetType), String("hello, fleet & all"), 3);
    ASSERT_TRUE(Until([&] { return note->NewChatsCount(kFleet) == 1; }));
    EXPECT_EQ(received, (std::vector<std::string>{kFleet + "/" + Keys::kFleetType}));
    const Notification::ChatList unread = PushHandlers::Chat::GetNewChats(kFleet);
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(Utf8(unread[0]->message), "hello, fleet & all");
    EXPECT_EQ(unread[0]->senderId, kPlayer);
    EXPECT_EQ(unread[0]->extra, 3);
    EXPECT_EQ(Utf8(unread[0]->DisplayName()), "Me");
    EXPECT_GT(unread[0]->timeToken, 10000000000000000) << "the broker's 17-digit time token";
    EXPECT_EQ(note->NewChatsCount(kFleet), 0);
    EXPECT_EQ(note->GetOldChats(kFleet).size(), 1u) << "read now";

    for (const std::string& bad : {std::string(R"(["x","1"])"), std::string("[]"), std::string("not json")})
    {
        SCOPED_TRACE(bad);
        note->OnChatReceived(bad);
        EXPECT_TRUE(log->Take(0, Keys::kShortDeliveryLog + bad));
    }
    note->OnNotificationReceived(R"(["x","1"])");
    EXPECT_TRUE(log->Take(0, Keys::kShortNotificationLog));
    note->OnChatReceived(R"([7,"1","fleet.9"])");
    EXPECT_TRUE(log->Take(0, Keys::kWrongKindLog));
    EXPECT_EQ(received.size(), 1u) << "nothing filed or told";
}

TEST_F(NotificationChatTest, TheChatListRefreshAppliesItsReplyAndAFailedOneChangesNothing)
{
    SignIn();
    const std::string list = std::string("{\"") + Keys::kChatListKey + R"(":[{"name":"Fleet","channel":")" + kFleet + R"(","type":")" +
                             Keys::kFleetType + R"(","presence":false}]})";
    server->Route("GET", Keys::kChatInfoPath,
                  {{200, R"({"action":"update","player":{"id":1,")" + std::string(Protocol::AccountMember::kChatChannels) + "\":" + list + "}}", {}}});
    NotificationChatMessages::RefreshChatInfo();
    ASSERT_TRUE(Until([&] {
        const std::vector<std::string> on = broker->Channels(note->_pubnub->get_SessionUUID());
        return std::find(on.begin(), on.end(), kFleet) != on.end();
    })) << "the reply's chat list reaches the subscriptions";
    const auto expectTheFleetList = [&] {
        ASSERT_EQ(FileAccount()->chatChannels->chats->Count(), 1);
        EXPECT_EQ(Utf8((*FileAccount()->chatChannels->chats)[0]->channel), kFleet);
        ASSERT_EQ(note->_chatChannels.size(), 1u);
        EXPECT_EQ(note->_chatChannels[0].name, kFleet);
    };
    expectTheFleetList();
    // The client's own refresh at its start and this one have both landed (under load the first
    // can come late), so the loop below counts only its own requests.
    ASSERT_EQ(AwaitCalls("GET", Keys::kChatInfoPath, 2), 2u);
    loop->Frames(4);
    calls->Take();

    for (const int status : {500, 404})
    {
        SCOPED_TRACE(status);
        server->Refuse("GET", Keys::kChatInfoPath, status);
        const size_t before = CallsOf("GET", Keys::kChatInfoPath);
        PushHandlers::Chat::Update();
        EXPECT_EQ(AwaitCalls("GET", Keys::kChatInfoPath, before + 1), before + 1) << "one request, no retry";
        expectTheFleetList();
        EXPECT_TRUE(calls->Take().empty()) << "the subscriptions stay";
        log->ExpectNoUnexpectedErrors();
    }

    // The ping: a POST without parameters of its own; its answer is not read.
    Notification::PublishNotificationPing();
    ASSERT_EQ(AwaitCalls("POST", Keys::kNotificationPingPath, 1), 1u);
    for (const GameServerDouble::Call& call : server->Calls())
        if (call.path == Keys::kNotificationPingPath)
            EXPECT_TRUE(Own(call.form).empty());
}

TEST_F(NotificationChatTest, ThePublishRequestsFieldsByChatTypeAndAFailureLoggedOnce)
{
    struct Case
    {
        const char* type;
        const char* path;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    const Case cases[] = {
        {Keys::kGameChatType, Keys::kGameChatPublishPath, {{Keys::kChannelKey, kGame}, {Keys::kMessageKey, "hi"}, {Keys::kExtraKey, "-5"}}},
        {Keys::kPrivateType, Keys::kPrivatePublishPath, {{Keys::kRecipientKey, "17"}, {Keys::kMessageKey, "hi"}, {Keys::kExtraKey, "-5"}}},
        {Keys::kFleetType,
         Keys::kChannelPublishPath,
         {{Keys::kChannelKey, kFleet}, {Keys::kMessageKey, "hi"}, {Keys::kTypeKey, Keys::kFleetType}, {Keys::kExtraKey, "-5"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        server->ClearCalls();
        const std::string channel = c.fields[0].second;
        Notification::SendChat(String(channel.c_str()), String(c.type), String("hi"), -5);
        ASSERT_TRUE(Until([&] { return server->Calls().size() == 1; }));
        const GameServerDouble::Call call = server->Calls()[0];
        EXPECT_EQ(call.path, c.path);
        EXPECT_TRUE(call.accepted);
        std::vector<std::pair<std::string, std::string>> fields;
        for (const auto& field : call.form)
            if (field.first != Protocol::Request::kClientParameter)
                fields.push_back(field);
        EXPECT_EQ(fields, c.fields);
    }
    server->Refuse("POST", Keys::kChannelPublishPath, 500);
    server->ClearCalls();
    Notification::SendChat(String(kFleet.c_str()), String(Keys::kFleetType), String("lost"), 0);
    bool failed = false;
    ASSERT_TRUE(Until([&] { return failed = failed || log->Take(0, Keys::kPublishFailedLog); }));
    loop->Frames(30);
    EXPECT_EQ(server->Calls().size(), 1u) << "no retry";
    log->TakeAll(0);
}

TEST_F(NotificationChatTest, TheUnreadQueueHoldsFiftyAndTheReadQueueAHundredOldestOutFirst)
{
    for (int64_t sent = 1; sent <= 51; ++sent)
        note->QueueNewChatMessage(kFleet, ChatMsg::FromObject(sent, Game::Json::Read(ChatRelay::Message(0, 5, "Vo", 0, Keys::kFleetType,
                                                                                                        std::to_string(sent), sent))));
    EXPECT_EQ(note->NewChatsCount(kFleet), 50);
    EXPECT_EQ(Texts(note->GetOldChats(kFleet)), (std::vector<std::string>{"1"})) << "the 51st moved the first";
    EXPECT_EQ(countChanges, 51);
    for (int64_t sent = 52; sent <= 151; ++sent)
        note->QueueNewChatMessage(kFleet, ChatMsg::FromObject(sent, Game::Json::Read(ChatRelay::Message(0, 5, "Vo", 0, Keys::kFleetType,
                                                                                                        std::to_string(sent), sent))));
    const std::vector<std::string> old = Texts(note->GetOldChats(kFleet));
    ASSERT_EQ(old.size(), 100u);
    EXPECT_EQ(old.front(), "2");
    EXPECT_EQ(old.back(), "101");
    const std::vector<std::string> all = Texts(note->GetAllChats(kFleet));
    ASSERT_EQ(all.size(), 100u);
    EXPECT_EQ(all.front(), "52");
    EXPECT_EQ(all.back(), "151");
}

TEST_F(NotificationChatTest, RepeatsAndOlderMessagesAreNotFiledButTheListenersStillRun)
{
    SignIn();
    note->OnChatReceived(Delivery(kFleet, 100, 5, "a", Keys::kFleetType));
    countChanges = 0;
    struct Case
    {
        std::string delivery;
        int unread; // after it
    };
    const Case cases[] = {
        {Delivery(kFleet, 100, 5, "a", Keys::kFleetType), 1},  // the same message (another time token)
        {Delivery(kFleet, 99, 6, "b", Keys::kFleetType), 1},   // older
        {Delivery(kFleet, 100, 5, "a2", Keys::kFleetType), 2}, // same time, another text
        {Delivery(kFleet, 101, 5, "c", Keys::kFleetType), 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delivery);
        received.clear();
        note->OnChatReceived(c.delivery);
        EXPECT_EQ(note->NewChatsCount(kFleet), c.unread);
        EXPECT_EQ(received.size(), 1u);
    }
    EXPECT_EQ(countChanges, 2) << "only the filed ones";
    note->GetNewChats(kFleet);
    note->OnChatReceived(Delivery(kFleet, 100, 9, "late", Keys::kFleetType));
    EXPECT_EQ(note->NewChatsCount(kFleet), 0) << "checked against the read queue's last";
    note->OnChatReceived(Delivery(kFleet, 102, 9, "new", Keys::kFleetType));
    EXPECT_EQ(note->NewChatsCount(kFleet), 1);

    countChanges = 0;
    EXPECT_TRUE(note->GetNewChats("nobody").empty());
    EXPECT_EQ(countChanges, 1) << "an unknown key still tells";
}

TEST_F(NotificationChatTest, TheUnreadTotalLeavesOutGameChatWhenAskedAndMutedPlayersAreFiltered)
{
    SignIn();
    for (int64_t sent = 1; sent <= 3; ++sent)
        note->OnChatReceived(Delivery(kGame, sent, 5, "g", Keys::kGameChatType));
    for (int64_t sent = 1; sent <= 2; ++sent)
        note->OnChatReceived(Delivery(kFleet, sent, 5, "f", Keys::kFleetType));
    EXPECT_EQ(Notification::NewChatsTotalCount(true), 2);
    EXPECT_EQ(Notification::NewChatsTotalCount(false), 5);

    const Ref<Friends::Player> muted = ScriptRuntime::New<Friends::Player>();
    muted->dbid = 66;
    FileAccount()->friendsSummary->muted->Add(muted);
    received.clear();
    countChanges = 0;
    note->OnChatReceived(Delivery(kGame, 10, 66, "spam", Keys::kGameChatType));
    note->OnChatReceived(Delivery("66", 10, 66, "spam", Keys::kPrivateType, kPlayer));
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(countChanges, 0);
    EXPECT_EQ(note->NewChatsCount(kGame), 3);
    EXPECT_FALSE(note->FindPrivateChat("66"));
    note->OnChatReceived(Delivery(kFleet, 10, 66, "fleet talk", Keys::kFleetType));
    EXPECT_EQ(note->NewChatsCount(kFleet), 3) << "his fleet message is filed";
    EXPECT_EQ(received, (std::vector<std::string>{kFleet + "/" + Keys::kFleetType}));
}

TEST_F(NotificationChatTest, PrivateConversationsAreMadeRenamedRemovedAndOutliveAReset)
{
    SignIn();
    relay->SetPlayerChannel(kOther, "note.17");
    Notification::SendChat(String("17"), String(Keys::kPrivateType), String("hi you"), 0);
    ASSERT_TRUE(Until([&] { return note->NewChatsCount("17") == 1; })) << "our message, relayed to our channel";
    Ref<ChatInfo> chat = note->FindPrivateChat("17");
    ASSERT_TRUE(chat);
    EXPECT_EQ(Utf8(chat->name), Utf8(LanguageManager::Get(String(Keys::kPrivatePlaceholderTitle)))) << "the placeholder title";
    EXPECT_EQ(Utf8(chat->channel), "17");
    EXPECT_EQ(Utf8(chat->type), Keys::kPrivateType);
    EXPECT_EQ(received, (std::vector<std::string>{std::string("17/") + Keys::kPrivateType}));

    note->OnChatReceived(Delivery("note.42", 5000, kOther, "hello back", Keys::kPrivateType, kPlayer, "Kirra"));
    EXPECT_EQ(Utf8(note->FindPrivateChat("17")->name), "Kirra");
    EXPECT_EQ(note->FindPrivateChat("17").Get(), chat.Get()) << "renamed in place";
    EXPECT_EQ(note->InitiatePrivateChat(kOther, String("Other name")).Get(), chat.Get());
    EXPECT_EQ(Utf8(chat->name), "Kirra") << "not renamed by the initiation";
    const Ref<ChatInfo> started = note->InitiatePrivateChat(99, String("Nine"));
    EXPECT_EQ(note->InitiatePrivateChat(99, String("Nine")).Get(), started.Get());

    note->RemovePrivateChat(kOther);
    EXPECT_FALSE(note->FindPrivateChat("17"));
    EXPECT_EQ(note->NewChatsCount("17"), 2) << "the queues stay";
    note->OnChatReceived(Delivery("note.42", 5001, kOther, "still there?", Keys::kPrivateType, kPlayer, "Kirra"));
    ASSERT_TRUE(note->FindPrivateChat("17"));
    EXPECT_EQ(note->NewChatsCount("17"), 3);
    note->RemovePrivateChat("nobody");

    // The account's channels first, in order, then the conversations in the order they came.
    FileAccount()->chatChannels->chats->Add(ChatInfo::Make(String("Fleet"), String(kFleet.c_str()), String(Keys::kFleetType), true));
    FileAccount()->chatChannels->chats->Add(ChatInfo::Make(String("Game"), String(kGame.c_str()), String(Keys::kGameChatType), false));
    const Ref<ScriptRuntime::List<Ref<ChatInfo>>> list = PushHandlers::Chat::GetChatList();
    std::vector<std::string> names;
    for (int32_t i = 0; i < list->Count(); ++i)
        names.push_back(Utf8((*list)[i]->channel));
    EXPECT_EQ(names, (std::vector<std::string>{kFleet, kGame, "99", "17"}));
    EXPECT_NE((*list)[3].Get(), note->FindPrivateChat("17").Get()) << "copies";

    note->Reset();
    ASSERT_TRUE(Until([&] { return note->_pubnub == nullptr; }));
    SignIn();
    EXPECT_TRUE(note->FindPrivateChat("17"));
    EXPECT_TRUE(note->FindPrivateChat("99"));
    EXPECT_EQ(note->NewChatsCount("17"), 3) << "a reset and a new sign-in keep them";
}
TEST_F(NotificationChatTest, AClientDestroyedByACountListenerTellsNoOneElse)
{
    SignIn();
    note->AddChatCountChangedListener(Notification::ChatCountChanged::From(
        [this] { ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(note->get_gameObject().Get())); }));
    note->OnChatReceived(Delivery(kFleet, 1, 5, "last words", Keys::kFleetType));
    EXPECT_TRUE(received.empty());
}
}
}
