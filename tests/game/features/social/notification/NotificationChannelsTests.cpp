// The chat channel set against the broker: the chat list's diff, the private and game-chat
// entries, the location channel, leaving every channel and the lookups.
#include "tests/game/features/social/notification/NotificationClientFixture.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/ChatProtocol.h"

#include "Platform/Messaging/MessagingProtocol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using namespace NotificationFixture;

const std::string kPresence = Messaging::Protocol::kPresenceSuffix;

class NotificationChannelsTest : public NotificationClientTest
{
protected:
    // Signed in with the chat list in place and its subscriptions up.
    void SignInWith(const std::vector<ChatChannel>& chats)
    {
        SignIn();
        note->ChatUpdate(chats);
        ASSERT_TRUE(Until([&] { return note->_operations.empty() && AllUp(chats); }));
        loop->Frames(4);
        calls->Take();
    }
    bool AllUp(const std::vector<ChatChannel>& chats) const
    {
        for (const ChatChannel& chat : chats)
            if (chat.type != Keys::kPrivateType && chat.type != Keys::kGameChatType && broker->Occupancy(chat.name) == 0)
                return false;
        return true;
    }
};

const ChatChannel kFleet{"fleet.9", "fleet", true}, kSquad{"squad.3", "squadron", false}, kGame{"game.1", Keys::kGameChatType, false},
    kPrivate{"17", Keys::kPrivateType, false};

TEST_F(NotificationChannelsTest, ChatUpdateDiffsTheChatList)
{
    struct Case
    {
        const char* name;
        std::vector<ChatChannel> next;
        std::vector<std::string> calls; // at once
        int64_t pendingAdded;
        std::vector<PubNubOp> queued; // behind the operation that was waiting, which runs
    };
    const ChatChannel team{"team.5", "team", true};
    const Case cases[] = {
        {"an equal list", {kFleet, kGame, kPrivate}, {}, 0, {}},
        {"a dropped fleet channel with presence", {kGame, kPrivate}, {"unsubscribe fleet.9" + kPresence, "unsubscribe fleet.9"}, 0, {}},
        {"a new entry without presence", {kFleet, kGame, kPrivate, kSquad}, {}, 1, {{PubNubOp::kSubscribeWithHistory, kSquad.name}}},
        {"a new entry with presence", {kFleet, kGame, kPrivate, team}, {"subscribe team.5" + kPresence}, 2,
         {{PubNubOp::kSubscribeWithHistory, team.name}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        note->_chatChannels.clear();
        note->_pendingChannelOps = 0;
        note->_operations.clear();
        SignInWith({kFleet, kGame, kPrivate});
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the sign-in's own refresh lands, no frame runs
        const size_t refreshes = CallsOf("GET", Game::Protocol::Chat::kChatInfoPath);
        const int64_t pending = note->_pendingChannelOps;
        note->_operations = {{PubNubOp::kRefreshChatList, ""}};
        note->ChatUpdate(c.next);
        EXPECT_EQ(calls->Take(), c.calls);
        EXPECT_EQ(note->_pendingChannelOps - pending, c.pendingAdded);
        EXPECT_EQ(note->_operations, (std::deque<PubNubOp>(c.queued.begin(), c.queued.end())));
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // no frame: the sign-in still running stays behind
        EXPECT_EQ(CallsOf("GET", Game::Protocol::Chat::kChatInfoPath), refreshes + 1) << "the next operation runs";
        ASSERT_EQ(note->_chatChannels.size(), c.next.size());
        for (size_t i = 0; i < c.next.size(); ++i)
        {
            EXPECT_EQ(note->_chatChannels[i].name, c.next[i].name);
            EXPECT_EQ(note->_chatChannels[i].type, c.next[i].type);
            EXPECT_EQ(note->_chatChannels[i].presence, c.next[i].presence);
        }
        EXPECT_EQ(note->_gameChatChannel, kGame.name);
        loop->Frames(6);
    }
}

TEST_F(NotificationChannelsTest, PrivateEntriesAreNeverSubscribedAndTheGameChatOnlyByTheChatScreenOnce)
{
    SignInWith({kFleet, kGame, kPrivate});
    EXPECT_EQ(broker->Occupancy(kPrivate.name), 0u);
    EXPECT_EQ(broker->Occupancy(kGame.name), 0u) << "the chat list does not subscribe the game chat";
    EXPECT_FALSE(note->_gameChatSubscribed);

    note->SubscribeToGameChat();
    EXPECT_EQ(calls->Take(), (std::vector<std::string>{"subscribe game.1"}));
    ASSERT_TRUE(Until([&] { return note->_gameChatSubscribed && note->_operations.empty(); }));
    loop->Frames(4);
    calls->Take();
    note->SubscribeToGameChat();
    loop->Frames(4);
    EXPECT_TRUE(calls->Take().empty()) << "opened again while subscribed";
    EXPECT_TRUE(note->_operations.empty());

    note->UnsubscribeFromGameChat();
    EXPECT_EQ(calls->Take(), (std::vector<std::string>{"unsubscribe game.1"}));
    ASSERT_TRUE(Until([&] { return !note->_gameChatSubscribed; }));
    EXPECT_EQ(broker->Occupancy(kGame.name), 0u);
    note->UnsubscribeFromGameChat();
    EXPECT_TRUE(calls->Take().empty()) << "closed again while not subscribed";
}

TEST_F(NotificationChannelsTest, ASecondLocationLeavesTheFirstOnceItConnectedAndJoinsTheNew)
{
    FileAccount()->character = ScriptRuntime::New<Character>();
    FileAccount()->character->locationChannel = String("loc");
    const std::string vega = "loc" + std::string(Keys::kLocationChannelSeparator) + "vega";
    const std::string rigel = "loc" + std::string(Keys::kLocationChannelSeparator) + "rigel";
    SignInWith({kFleet});

    Notification::SubscribeLocation(String("vega"));
    EXPECT_EQ(calls->Take(), (std::vector<std::string>{"subscribe " + vega}));
    ASSERT_TRUE(Until([&] { return note->_locationConnected && note->_operations.empty(); }));
    loop->Frames(4);
    calls->Take();

    Notification::SubscribeLocation(String("rigel"));
    EXPECT_EQ(calls->Take(), (std::vector<std::string>{"unsubscribe " + vega}));
    EXPECT_EQ(note->_operations, (std::deque<PubNubOp>{{PubNubOp::kSubscribe, rigel}}));
    ASSERT_TRUE(Until([&] { return broker->Occupancy(rigel) == 1; })) << "the unsubscribe's report runs the subscribe";
    EXPECT_EQ(broker->Occupancy(vega), 0u);
    EXPECT_EQ(note->_locationChannel, rigel);
    EXPECT_TRUE(note->_locationConnected) << "never cleared";

    // Without a base text no channel is joined; the current one is still left.
    FileAccount()->character->locationChannel = String("");
    loop->Frames(4);
    calls->Take();
    Notification::SubscribeLocation(String("deneb"));
    EXPECT_EQ(calls->Take(), (std::vector<std::string>{"unsubscribe " + rigel}));
    EXPECT_EQ(note->_locationChannel, rigel);
    loop->Frames(4);
}

TEST_F(NotificationChannelsTest, UnsubscribeAllListsItsChannelsInOrderWithSeparatorsOnlyBetween)
{
    struct Case
    {
        const char* name;
        bool serverGone, gameChatSubscribed;
        std::string channels;
    };
    const Case cases[] = {
        {"everything", false, true, kServer + ",game.1," + kNote + ",fleet.9,squad.3"},
        {"the game chat not subscribed", false, false, kServer + "," + kNote + ",fleet.9,squad.3"},
        {"the server channel gone", true, true, "game.1," + kNote + ",fleet.9,squad.3"},
    };
    SignIn();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        calls->Take();
        note->_serverChannel = c.serverGone ? std::nullopt : std::optional<std::string>(kServer);
        note->_notificationChannel = kNote;
        note->_gameChatChannel = kGame.name;
        note->_gameChatSubscribed = c.gameChatSubscribed;
        note->_chatChannels = {kFleet, kPrivate, kSquad};
        note->UnsubscribeAll();
        EXPECT_EQ(calls->Take(), (std::vector<std::string>{"unsubscribe " + kNote + kPresence + ",fleet.9" + kPresence, "unsubscribe " + c.channels}));
        EXPECT_TRUE(note->_chatChannels.empty());
        loop->Frames(4);
    }
}

TEST_F(NotificationChannelsTest, LookupsAndWhatNeedsAClient)
{
    SignInWith({kFleet, kSquad, kGame});
    EXPECT_EQ(note->ChannelByType("squadron"), kSquad.name);
    EXPECT_EQ(note->ChannelByType("guild"), std::nullopt);
    EXPECT_TRUE(Notification::IsGameChat(Keys::kGameChatType));
    EXPECT_FALSE(Notification::IsGameChat("Game"));

    // One channel, and one type, leave by themselves; a private entry does not.
    note->_newChats[kSquad.name];
    note->UnsubscribeByChatChannel(kSquad.name);
    EXPECT_EQ(calls->Take(), (std::vector<std::string>{"unsubscribe squad.3"}));
    EXPECT_FALSE(note->_newChats.contains(kSquad.name));
    note->UnsubscribeByChatType("fleet");
    EXPECT_EQ(calls->Take(), (std::vector<std::string>{"unsubscribe fleet.9" + kPresence, "unsubscribe fleet.9"}));
    note->_chatChannels.push_back(kPrivate);
    note->UnsubscribeByChatChannel(kPrivate.name);
    note->UnsubscribeByChatType(Keys::kPrivateType);
    note->UnsubscribeByChatType(Keys::kGameChatType); // not subscribed
    EXPECT_TRUE(calls->Take().empty());
    loop->Frames(6);

    note->_pubnub.reset();
    const std::vector<ChatChannel> before = note->_chatChannels;
    note->ChatUpdate({kFleet});
    note->UnsubscribeAll();
    note->UnsubscribeByChatChannel(kGame.name);
    note->UnsubscribeByChatType("fleet");
    EXPECT_TRUE(calls->Take().empty());
    EXPECT_EQ(note->_chatChannels.size(), before.size()) << "without a client nothing changes";
}
}
}
