// Presence, histories, occupancy, where-now and the online friends against the broker and the
// loopback game server: the second sign-in's popup, history filed as read chat with its private
// conversations, private histories, and the online test and window.
#include "tests/Shared/game/doubles/ChatRelay.h"
#include "tests/game/features/social/notification/NotificationClientFixture.h"

#include "game/core/protocol/ChatProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/features/social/friends/Friends.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Platform/Messaging/MessagingProtocol.h"
#include "Runtime/ScriptApi/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace NotificationFixture;
namespace ChatKeys = Protocol::Chat;

constexpr int64_t kOther = 17, kMuted = 66;
const std::string kFleetChannel = "fleet.9";

std::string TextOrNone(const String& text) { return text.IsNull() ? "<none>" : text.ToUTF8(); }

class NotificationPresenceTest : public NotificationClientTest
{
protected:
    void SetUp() override
    {
        NotificationClientTest::SetUp();
        FileAccount()->friendsSummary = ScriptRuntime::New<Friends::Summary>();
        FileAccount()->friendsSummary->Init();
        Ref<Friends::Player> muted = ScriptRuntime::New<Friends::Player>();
        muted->dbid = kMuted;
        FileAccount()->friendsSummary->muted->Add(muted);
        note->AddHistoryCompleteListener(Notification::HistoryComplete::From([this](String channel) { completed.push_back(TextOrNone(channel)); }));
    }
    void Publish(const std::string& channel, int64_t sent, int64_t sender, const std::string& type, const std::string& text,
                 int64_t recipient = 0, const std::string& name = "Vo")
    {
        broker->Publish(channel, ChatRelay::Payload(ChatRelay::Message(recipient, sender, name, 0, type, text, sent)));
    }
    std::vector<std::string> Read(const std::string& key)
    {
        std::vector<std::string> texts;
        for (const Ref<ChatMsg>& message : note->GetOldChats(key))
            texts.push_back(TextOrNone(message->message));
        return texts;
    }
    std::vector<std::string> completed;
};

TEST_F(NotificationPresenceTest, ASecondSessionOnTheNotificationChannelShowsThePopupThenLeavesAndRestarts)
{
    SignIn();
    std::vector<std::string> events;
    note->AddPresenceListener(Notification::PresenceDelegate::From(
        [&](Notification::Sender, String channel, Ref<PresenceInfo> info) { events.push_back(TextOrNone(channel) + "/" + std::to_string(info->occupancy)); }));
    const std::string own = note->_pubnub->get_SessionUUID();
    struct Case
    {
        const char* name;
        std::string channel, uuid;
        int occupancy;
        bool popup;
    };
    const Case cases[] = {
        {"our own session", kNote, own, 2, false},
        {"one session", kNote, "42.other-device", 1, false},
        {"another channel", kFleetChannel, "42.other-device", 2, false},
        {"another session of ours", kNote, "42.other-device", 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        events.clear();
        const std::string event = "[{\"" + std::string(Messaging::Protocol::kActionKey) + "\":\"join\",\"" + Messaging::Protocol::kUuidKey +
                                  "\":\"" + c.uuid + "\",\"" + Messaging::Protocol::kOccupancyKey + "\":" + std::to_string(c.occupancy) +
                                  "},\"1\",\"" + c.channel + "\"]";
        note->OnPresenceAction(event);
        EXPECT_EQ(events, std::vector<std::string>{c.channel + "/" + std::to_string(c.occupancy)}) << "the listeners hear it in every case";
        const Ref<ErrorPanel> popup = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
        EXPECT_EQ(popup && popup->get_Entered(), c.popup);
    }
    const Ref<ErrorPanel> popup = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(TextOrNone(popup->title), TextOrNone(LanguageManager::Get(String(Keys::kSignedInElsewhereTitleKey))));
    EXPECT_EQ(TextOrNone(popup->message), TextOrNone(LanguageManager::Get(String(Keys::kSignedInElsewhereMessageKey))));

    // Either button leaves every channel and restarts at once.
    calls->Take();
    ASSERT_TRUE(popup->primaryAction);
    popup->primaryAction();
    const std::vector<std::string> left = calls->Take();
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front(), "unsubscribe " + kNote + Messaging::Protocol::kPresenceSuffix);
    EXPECT_FALSE(GameInit::RestartSteps().empty()) << "restarted without waiting";
    EXPECT_TRUE(note->_resetting) << "the restart resets the client";
    log->TakeAll(0);
}

TEST_F(NotificationPresenceTest, HistoryFillsTheReadQueuesAndFindsThePrivateConversations)
{
    SignIn();
    ASSERT_TRUE(Until([&] { return note->_operations.empty() && !completed.empty(); })) << "the sign-in's own history";
    loop->Frames(4);
    completed.clear();
    Publish(kFleetChannel, 1001, kOther, ChatKeys::kFleetType, "fleet word");
    Publish(kFleetChannel, 1002, kMuted, ChatKeys::kFleetType, "muted fleet word");
    Publish(kFleetChannel, 1003, kMuted, ChatKeys::kGameChatType, "muted game word");
    Publish(kFleetChannel, 1004, kOther, ChatKeys::kPrivateType, "hello", kPlayer, "Kirra");
    Publish(kFleetChannel, 1005, kOther, ChatKeys::kPrivateType, "again", kPlayer, "Kirra");
    Publish(kFleetChannel, 1006, kMuted, ChatKeys::kPrivateType, "muted private", kPlayer);
    const std::string privateChannel = Notification::PrivateChannelName(kPlayer, kOther);
    Publish(privateChannel, 1004, kOther, ChatKeys::kPrivateType, "hello", kPlayer, "Kirra");
    Publish(privateChannel, 1007, kPlayer, ChatKeys::kPrivateType, "hi back", kOther, "Me");
    calls->Take();

    note->LoadChannelHistory(kFleetChannel); // a channel not subscribed: nothing arrives live
    ASSERT_TRUE(Until([&] { return completed.size() == 2; }));
    EXPECT_EQ(completed, (std::vector<std::string>{kFleetChannel, std::to_string(kOther)}));
    EXPECT_EQ(Read(kFleetChannel), (std::vector<std::string>{"fleet word", "muted fleet word"})) << "a muted player's fleet chat is kept";
    ASSERT_EQ(note->_privateChats.size(), 1u) << "one conversation for two messages of one player";
    EXPECT_EQ(note->_privateChats[0].first, std::to_string(kOther));
    EXPECT_EQ(TextOrNone(note->_privateChats[0].second->name), "Kirra");
    EXPECT_EQ(calls->Take(), (std::vector<std::string>{"history " + kFleetChannel, "history " + privateChannel})) << "one private history load";
    EXPECT_EQ(Read(std::to_string(kOther)), (std::vector<std::string>{"hello", "hi back"})) << "the private history under his id";

    // Ten messages a channel: the most recent.
    for (int i = 0; i < 12; ++i)
        Publish("fleet.10", 2000 + i, kOther, ChatKeys::kFleetType, "word " + std::to_string(i));
    completed.clear();
    note->LoadChannelHistory("fleet.10");
    ASSERT_TRUE(Until([&] { return !completed.empty(); }));
    const std::vector<std::string> ten = Read("fleet.10");
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten.front(), "word 2");

    // An empty reply tells the listeners with none and runs the next operation.
    const size_t refreshes = AwaitCalls("GET", Game::Protocol::Chat::kChatInfoPath, 0); // earlier ones have landed
    completed.clear();
    note->_operations = {{PubNubOp::kRefreshChatList, ""}};
    note->OnHistory("[]");
    EXPECT_EQ(completed, std::vector<std::string>{"<none>"});
    EXPECT_TRUE(note->_operations.empty());
    EXPECT_EQ(AwaitCalls("GET", Game::Protocol::Chat::kChatInfoPath, refreshes + 1), refreshes + 1) << "the chat-list refresh ran";
}

TEST_F(NotificationPresenceTest, ThePrivateChannelPutsTheLargerIdFirstAndABadOneLeavesTheQueue)
{
    EXPECT_EQ(Notification::PrivateChannelName(17, 42), "private.42.17");
    EXPECT_EQ(Notification::PrivateChannelName(42, 17), "private.42.17");
    SignIn();
    struct Case
    {
        std::string channel;
        std::string log; // none: filed under key
        std::string key;
    };
    const Case cases[] = {
        {"private.42.17", "", "17"},
        {"private.50.42", "", "50"},
        {"private.42", std::string(Keys::kPrivateHistoryChannelLog) + "private.42", ""},
        {"private.x.42", std::string(Keys::kPrivateHistoryChannelLog) + "private.x.42" + Keys::kPrivateHistoryIdSeparator + Keys::kNotANumberText, ""},
        {"private.99999999999999999999.42",
         std::string(Keys::kPrivateHistoryChannelLog) + "private.99999999999999999999.42" + Keys::kPrivateHistoryIdSeparator + Keys::kOutOfRangeText, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channel);
        completed.clear();
        note->_operations = {{PubNubOp::kRefreshChatList, ""}};
        const std::string entry = "{\"" + std::string(Messaging::Protocol::kMessageKey) + "\":" +
                                  ChatRelay::Payload(ChatRelay::Message(kPlayer, 50, "Sol", 0, ChatKeys::kPrivateType, c.channel, 2000)) + ",\"" +
                                  Messaging::Protocol::kTimeTokenKey + "\":17000000000000000}";
        note->OnPrivateHistory("[[" + entry + "],\"" + c.channel + "\"]");
        if (c.log.empty())
        {
            EXPECT_EQ(completed, std::vector<std::string>{c.key});
            EXPECT_EQ(Read(c.key).back(), c.channel);
            EXPECT_TRUE(note->_operations.empty());
        }
        else
        {
            EXPECT_TRUE(log->Take(0, c.log));
            EXPECT_TRUE(completed.empty());
            EXPECT_EQ(note->_operations.size(), 1u) << "the queue stays";
        }
    }
}

TEST_F(NotificationPresenceTest, WhereNowOccupancyAndTheOnlineFriends)
{
    SignIn();
    std::vector<std::pair<int64_t, bool>> statuses;
    note->AddFriendStatusListener(
        Notification::FriendStatusDelegate::From([&](Notification::Sender, int64_t id, bool online) { statuses.emplace_back(id, online); }));
    // A friend on the server channel is online; one elsewhere is not.
    Messaging::Client friendClient("", "sub-c", "", "", true);
    friendClient.set_SessionUUID(std::to_string(kOther));
    friendClient.Subscribe(kServer, {}, {}, {});
    note->FriendStatus(kOther);
    note->FriendStatus(99);
    ASSERT_TRUE(Until([&] { return statuses.size() == 2; }));
    EXPECT_EQ(statuses, (std::vector<std::pair<int64_t, bool>>{{kOther, true}, {99, false}}));

    // An id that is no number is logged and heard as 0; an answer of another shape is not online.
    statuses.clear();
    note->OnFriendStatus("[{\"channels\":[\"" + kServer + "\"]},\"abc\"]");
    EXPECT_TRUE(log->Take(0, std::string(Keys::kFriendStatusIdLog) + Keys::kNotANumberText));
    note->OnFriendStatus("[{\"status\":\"ok\"},\"17\"]");
    EXPECT_TRUE(log->Take(0, Keys::kFriendStatusErrorLog));
    EXPECT_EQ(statuses, (std::vector<std::pair<int64_t, bool>>{{0, false}, {kOther, false}}));

    // The occupancy answer reaches the listeners and moves the queue.
    std::vector<std::string> occupancy;
    note->AddChannelStatusListener(Notification::ChannelStatusDelegate::From(
        [&](Notification::Sender, String channel, Ref<Game::ChannelStatus> status) { occupancy.push_back(TextOrNone(channel) + "/" + std::to_string(status->occupancy)); }));
    note->ChannelStatus(kServer);
    ASSERT_TRUE(Until([&] { return !occupancy.empty(); }));
    EXPECT_EQ(occupancy, std::vector<std::string>{kServer + "/2"});

    // The online friends: the window as "30", the ids in reply order.
    std::vector<int64_t> online;
    note->AddOnlineFriendsListener(Notification::OnlineFriendsDelegate::From([&](Notification::Sender, Ref<ScriptRuntime::List<int64_t>> ids) {
        for (int32_t i = 0; i < ids->Count(); ++i)
            online.push_back((*ids)[i]);
    }));
    server->Route("GET", Keys::kOnlineFriendsPath, {{200, "{\"" + std::string(Keys::kOnlineIdsKey) + "\":[17,9000000000]}", {}}, {200, "{}", {}}});
    note->OnlineFriends();
    ASSERT_TRUE(Until([&] { return !online.empty(); }));
    EXPECT_EQ(online, (std::vector<int64_t>{17, 9000000000}));
    // Other requests of the client may come after it: look for the online friends' own.
    const auto calls = server->Calls();
    const auto asked = std::find_if(calls.rbegin(), calls.rend(), [](const auto& call) { return call.path == Keys::kOnlineFriendsPath; });
    ASSERT_NE(asked, calls.rend());
    EXPECT_EQ(Own(asked->query), (KeyValues{{Keys::kOnlineWindowKey, "30"}}));
    note->OnlineFriends();
    ASSERT_TRUE(Until([&] { return log->Take(0, Keys::kOnlineFriendsMissingLog); }));
}

TEST_F(NotificationPresenceTest, APlayerIsOnlineWhileHisHeartbeatIsLessThanThirtySecondsOld)
{
    const int64_t now = (ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_utcNow()) - ReravUveruv::kDateTimeTicksAtUnixEpoch) / 10000000;
    EXPECT_TRUE(Notification::IsPlayerOnline(now - 29));
    EXPECT_FALSE(Notification::IsPlayerOnline(now - 30));
    EXPECT_TRUE(Notification::IsPlayerOnline(now));
}

TEST_F(NotificationPresenceTest, WithoutAClientTheQueriesLogAndTheAnswersAreIgnored)
{
    const struct
    {
        std::function<void()> call;
        const char* log;
    } cases[] = {
        {[&] { note->ChannelStatus(kServer); }, Keys::kChannelStatusNoClientLog},
        {[&] { note->LoadChannelHistory(kServer); }, Keys::kHistoryNoClientLog},
        {[&] { note->LoadPrivateChannelHistory("private.42.17"); }, Keys::kPrivateHistoryNoClientLog},
        {[&] { note->FriendStatus(kOther); }, Keys::kFriendStatusNoClientLog},
    };
    for (const auto& c : cases)
    {
        c.call();
        EXPECT_TRUE(log->Take(0, c.log));
    }
    note->_operations = {{PubNubOp::kRefreshChatList, ""}};
    note->OnHistory("[]");
    note->OnPrivateHistory("[]");
    note->OnChannelStatus("[{},\"x\"]");
    EXPECT_EQ(note->_operations.size(), 1u);
    EXPECT_TRUE(completed.empty());
}
}
}
