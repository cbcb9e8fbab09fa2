// The notification client on the frame loop: the client it builds from the subscriber details, the
// operation queue and the reports that move it, errors, the listener lists, the one-second tick,
// the device id and token, the reset, and the heartbeat with its recovery, against the broker, the
// loopback game server and the account service.
#include "tests/game/features/social/notification/NotificationClientFixture.h"
#include "tests/Shared/game/doubles/AccountServiceDouble.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/core/protocol/NotificationProtocol.h"
#include "game/features/social/Social.h"
#include "game/features/social/notification/Notification.h"

#include "Platform/Messaging/Messaging.h"
#include "Platform/Messaging/MessagingProtocol.h"
#include "Runtime/Export/iOS/iOSInternalCalls.h"
#include "Runtime/ScriptApi/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using namespace NotificationFixture;
using Messaging::ErrorRecord;

TEST_F(NotificationClientTest, ASignInBuildsTheClientWithItsSettingsSessionAndQueue)
{
    SignIn();
    const Messaging::Client& client = *note->_pubnub;
    EXPECT_EQ(client.get_PublishKey(), "");
    EXPECT_EQ(client.get_SubscribeKey(), "sub-c");
    EXPECT_EQ(client.get_SecretKey(), "");
    EXPECT_EQ(client.get_CipherKey(), "");
    EXPECT_TRUE(client.get_Ssl());
    EXPECT_EQ(client.get_SubscribeTimeout(), 310);
    EXPECT_EQ(client.get_NonSubscribeTimeout(), 45);
    EXPECT_EQ(client.get_NetworkCheckMaxRetries(), 5);
    EXPECT_EQ(client.get_NetworkCheckRetryInterval(), 30);
    EXPECT_TRUE(client.get_ResumeOnReconnect());
    EXPECT_EQ(client.get_AuthenticationKey(), std::optional<std::string>("auth-1"));
    EXPECT_EQ(client.get_PubnubLogLevel(), 1);
    EXPECT_EQ(client.get_SessionUUID(), "42" + std::string(Keys::kSessionSeparator) + Notification::get_deviceId().ToUTF8());
    EXPECT_EQ(Keys::kSessionSeparator[0], '.');
    EXPECT_TRUE(log->Take(3, Keys::kDeviceIdLog));
    // The notification channel (history, then presence) and the server channel came up in turn.
    EXPECT_EQ(broker->Channels(client.get_SessionUUID()),
              (std::vector<std::string>{kNote + Messaging::Protocol::kPresenceSuffix, kNote, kServer}));
    EXPECT_EQ(AwaitCalls("GET", Game::Protocol::Chat::kChatInfoPath, 1), 1u) << "the chat-list refresh last";
    EXPECT_TRUE(note->_operations.empty());
}

TEST_F(NotificationClientTest, TheQueueAfterSetUpAndWhichChannelBecomesTheNotificationChannel)
{
    struct Case
    {
        bool withFirst;
        std::string notification;
    };
    for (const Case& c : {Case{true, kNote}, Case{false, kPlayerChannel}})
    {
        SCOPED_TRACE(c.withFirst);
        Messaging::SetTransport(nullptr); // nothing answers: the queue stays as set up
        note->_operations.clear();
        note->DoNotificationSubscribe(String(Details(c.withFirst)));
        EXPECT_EQ(note->_notificationChannel, c.notification);
        EXPECT_EQ(note->_playerChannel, kPlayerChannel);
        EXPECT_EQ(note->_serverChannel, kServer);
        // The first operation, (1, notification channel), is running.
        EXPECT_EQ(note->_operations, (std::deque<PubNubOp>{{0, kServer}, {2, ""}}));
    }
}

TEST_F(NotificationClientTest, DetailsWithoutASubscribeKeyOrNotJsonMeanNoClientAndOneLogLine)
{
    for (const std::string& reply : {Details(true, false), std::string("<html>"), std::string("[1,2]"), std::string(R"({"subscribe_key": 7})")})
    {
        SCOPED_TRACE(reply);
        note->DoNotificationSubscribe(String(reply));
        EXPECT_EQ(note->_pubnub, nullptr);
        EXPECT_FALSE(note->_subscribeKey.has_value());
        EXPECT_FALSE(note->_recoveryNeeded);
        EXPECT_TRUE(note->_operations.empty());
        EXPECT_TRUE(log->Take(0, Keys::kDetailsMissingLog));
        EXPECT_FALSE(log->Take(0, Keys::kDetailsMissingLog));
    }
    server->Route("GET", Keys::kDetailsPath, {{500, "{}", {}}});
    note->NotificationAndChatSubscribe();
    ASSERT_TRUE(Until([&] { return note->_recoveryNeeded; })) << "a failed request asks the heartbeat to retry";
    EXPECT_TRUE(log->Take(0, Keys::kDetailsFailedLog));
    log->TakeAll(0);
}

TEST_F(NotificationClientTest, ConnectReportsCountInAnyCaseAndReadyFiresOneSecondAfterEach)
{
    SignIn();
    Advance(1.1); // the sign-in's own ready signal
    int ready = 0;
    note->AddNotificationReadyListener(Notification::NotificationReady::From([&](Notification::Sender) { ++ready; }));
    struct Case
    {
        std::string report;
        bool counts;
    };
    const Case cases[] = {
        {Report(1, "connected", kNote), true}, {Report(1, "CONNECTED", kNote), true}, {Report(1, "Connected", kNote), true},
        {Report(0, "connected", kNote), false}, {Report(1, "joined", kNote), false},   {"[1,\"connected\"]", false},
        {"not json", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.report);
        ready = 0;
        note->OnConnectMessage(c.report);
        Advance(0.96);
        EXPECT_EQ(ready, 0);
        Advance(0.1);
        EXPECT_EQ(ready, c.counts ? 1 : 0);
        loop->Frames(60); // the channel-status answers
    }
    note->_pubnub.reset();
    note->OnConnectMessage(Report(1, "connected", kNote));
    Advance(1.1);
    EXPECT_EQ(ready, 0) << "no client: ignored";
}

TEST_F(NotificationClientTest, ErrorsBySeverityPlatformExceptionAndStatus)
{
    struct Case
    {
        int severity;
        bool platform;
        int status;
        bool recovery, listeners, advances, endsPending;
    };
    const Case cases[] = {
        {2, true, 124, false, false, true, false}, {3, true, 123, false, false, true, false},  {2, false, 500, false, false, true, false},
        {1, true, 124, true, true, false, true},   {1, true, 123, true, true, false, true},    {1, true, 500, false, true, false, true},
        {1, false, 124, false, true, false, false}, {1, false, 500, false, true, false, false},
    };
    SignIn();
    std::vector<std::string> messages;
    note->AddErrorListener(Notification::ErrorDelegate::From([&](Notification::Sender, String m) { messages.push_back(m.ToUTF8()); }));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.severity) + " " + std::to_string(c.platform) + " " + std::to_string(c.status));
        messages.clear();
        note->_recoveryNeeded = false;
        note->_operations = {{2, ""}};
        note->_pubnub->HereNow(kNote, true, true, [](const std::string&) {}, {}); // an answer in flight
        ErrorRecord error{c.severity, ErrorRecord::Source::Subscribe, c.status, "went wrong", kNote, "2026-12-21 08:00:00",
                          c.platform ? std::optional<std::string>("socket closed") : std::nullopt, c.platform};
        note->OnSubscribeError(error);
        EXPECT_EQ(note->_recoveryNeeded, c.recovery);
        EXPECT_EQ(note->_operations.empty(), c.advances);
        EXPECT_EQ(note->_pubnub->DispatchPending() == 0, c.endsPending);
        if (c.listeners)
        {
            const std::string expected = std::string(Keys::kSubscribeSeverityLabels[0]) + "Subscribe" + Keys::kSourceSeparator +
                                         (c.platform ? "socket closed" : "") + "[" + std::to_string(c.status) +
                                         "] went wrong (channel " + kNote + ", at 2026-12-21 08:00:00)";
            EXPECT_EQ(messages, std::vector<std::string>{expected});
            EXPECT_TRUE(log->Take(0, expected));
        }
        else
            EXPECT_TRUE(messages.empty());
    }
    log->ExpectNoUnexpectedErrors();
}

TEST_F(NotificationClientTest, TheErrorLineTakesTheRecordsTextsAsTheyAre)
{
    const ErrorRecord error{1, ErrorRecord::Source::History, 403, "{1} {x} {3", "{0}", "{2}", std::nullopt, false};
    EXPECT_EQ(Notification::ErrorLine(error), "[403] {1} {x} {3 (channel {0}, at {2})");
}

TEST_F(NotificationClientTest, TheElevenListenerKindsAddRemoveAndSurviveAResetAsTheyShould)
{
    int count = 0;
    const Notification::HistoryComplete history = Notification::HistoryComplete::From([&](String) { ++count; });
    note->AddHistoryCompleteListener(history);
    note->AddHistoryCompleteListener(history);
    note->_historyCompleteListeners.Fire(String("a"));
    EXPECT_EQ(count, 2) << "added twice fires twice";
    note->RemoveHistoryCompleteListener(history);
    note->_historyCompleteListeners.Fire(String("a"));
    EXPECT_EQ(count, 3) << "one remove leaves one";
    note->RemoveAllChannelStatusListeners(); // an empty kind
    EXPECT_TRUE(note->_channelStatusListeners.list.empty());

    const auto sender = [](auto&&...) {};
    note->AddNotificationReceivedListener(Notification::NotificationReceivedDelegate::From(sender));
    note->AddChatReceivedListener(Notification::ChatReceivedDelegate::From(sender));
    note->AddPresenceListener(Notification::PresenceDelegate::From(sender));
    note->AddErrorListener(Notification::ErrorDelegate::From(sender));
    note->AddFriendStatusListener(Notification::FriendStatusDelegate::From(sender));
    int locations = 0, friends = 0;
    note->AddLocationChangeListener(Notification::LocationChangeDelegate::From([&](Notification::Sender, Ref<LocationMsg>) { ++locations; }));
    note->AddChannelStatusListener(Notification::ChannelStatusDelegate::From(sender));
    note->AddOnlineFriendsListener(
        Notification::OnlineFriendsDelegate::From([&](Notification::Sender, Ref<ScriptRuntime::List<int64_t>>) { ++friends; }));
    note->AddNotificationReadyListener(Notification::NotificationReady::From(sender));
    Notification::AddChatCountChangedListener(Notification::ChatCountChanged::From([] {}));

    note->Reset();
    EXPECT_TRUE(note->_resetting);
    EXPECT_FALSE(note->_notificationReceivedListeners.Any());
    EXPECT_FALSE(note->_chatReceivedListeners.Any());
    EXPECT_FALSE(note->_presenceListeners.Any());
    EXPECT_FALSE(note->_errorListeners.Any());
    EXPECT_FALSE(note->_friendStatusListeners.Any());
    EXPECT_FALSE(note->_channelStatusListeners.Any());
    EXPECT_FALSE(note->_notificationReadyListeners.Any());
    EXPECT_FALSE(note->_chatCountChangedListeners.Any());
    EXPECT_FALSE(note->_historyCompleteListeners.Any());
    EXPECT_EQ(Notification::ChatCountListenerCount(), 0u);
    note->_locationChangeListeners.Fire(Notification::Sender(note.Get()), ScriptRuntime::New<LocationMsg>());
    note->_onlineFriendsListeners.Fire(Notification::Sender(note.Get()), ScriptRuntime::New<ScriptRuntime::List<int64_t>>());
    EXPECT_EQ(locations, 1);
    EXPECT_EQ(friends, 1);
}

TEST_F(NotificationClientTest, TheOneSecondTickRunsOneRoutineWhileAnyoneListens)
{
    int ticks = 0;
    const ScriptRuntime::Delegate<void()> a = ScriptRuntime::Delegate<void()>::From([&] { ++ticks; });
    const ScriptRuntime::Delegate<void()> b = ScriptRuntime::Delegate<void()>::From([&] { ticks += 10; });
    Notification::add_EverySecond(a);
    const Ref<ReravUveruv::Coroutine> first = note->_everySecondRoutine;
    ASSERT_TRUE(first);
    Advance(0.5);
    Notification::add_EverySecond(b);
    EXPECT_EQ(note->_everySecondRoutine.Get(), first.Get()) << "a second subscriber starts no other";
    Advance(0.52);
    EXPECT_EQ(ticks, 11) << "both on the running phase";
    Notification::remove_EverySecond(a);
    Notification::remove_EverySecond(b);
    EXPECT_FALSE(note->_everySecondRoutine);
    Advance(2);
    EXPECT_EQ(ticks, 11);
    Advance(0.3);
    Notification::add_EverySecond(a);
    EXPECT_NE(note->_everySecondRoutine.Get(), first.Get());
    Advance(0.96);
    EXPECT_EQ(ticks, 11) << "a fresh routine's first tick comes a second later";
    Advance(0.06);
    EXPECT_EQ(ticks, 12);
    Notification::remove_EverySecond(a);
}

TEST_F(NotificationClientTest, TheDeviceIdIsOneStoredGuid)
{
    const std::string id = Notification::get_deviceId().ToUTF8();
    ASSERT_EQ(id.size(), 36u);
    for (const size_t dash : {8u, 13u, 18u, 23u})
        EXPECT_EQ(id[dash], '-');
    EXPECT_EQ(Notification::get_deviceId().ToUTF8(), id);
    EXPECT_EQ(ReravUveruv::PlayerPrefs::GetString(String(Keys::kDeviceIdPref)).ToUTF8(), id) << "kept for the next run";
}

TEST_F(NotificationClientTest, TheTokenIsPolledEveryFiveSecondsAndSentOnceAsLowercaseHex)
{
    UILocalNotifications::Receiver receiver;
    receiver.deviceToken = [](const std::vector<uint8_t>& t) { KorvoSendDeviceToken(t); };
    UILocalNotifications::SetReceiver(receiver);
    server->Route("POST", Keys::kRegisterDevicePath, {{500, "{}", {}}, {200, "{}", {}}});
    UILocalNotifications::SetRemoteRegistrationAnswer({}, std::string("not yet"));
    note->RegisterForNotification();
    ASSERT_FALSE(UILocalNotifications::Registrations().empty());
    EXPECT_EQ(UILocalNotifications::Registrations().back().types, 7u) << "badge, sound and alert";
    Advance(12);
    EXPECT_TRUE(server->Calls().empty()) << "no token, nothing sent";

    KorvoSendDeviceToken({0xDE, 0xAD, 0x0B, 0xEE, 0xF0});
    Advance(2.9);
    EXPECT_TRUE(server->Calls().empty()) << "the poll comes every 5 s";
    ASSERT_TRUE(Until([&] { return !server->Calls().empty() && log->Take(0, Keys::kRegisterFailedLog); }));
    const GameServerDouble::Call call = server->Calls().front();
    EXPECT_EQ(Own(call.form), (KeyValues{{Keys::kTokenField, "dead0beef0"}, {Keys::kPlatformField, Keys::kPlatformValue}}));
    EXPECT_TRUE(note->_deviceTokenSent);
    Advance(11);
    note->RegisterForNotification();
    Advance(11);
    EXPECT_EQ(server->Calls().size(), 1u) << "a failed registration is not sent again";
    log->TakeAll(0);
}

TEST_F(NotificationClientTest, AResetDropsTheClientOnlyAfterTheLastDisconnectReport)
{
    SignIn();
    note->_pendingChannelOps = 5;
    note->_chatChannels = {{"fleet.9", "fleet", false}};
    note->Reset();
    ASSERT_TRUE(note->_pubnub);
    loop->Frame();
    // The presence report, then the server, notification and fleet channels' reports, one each.
    EXPECT_FALSE(note->_serverChannel);
    EXPECT_FALSE(note->_notificationChannel);
    EXPECT_TRUE(note->_chatChannels.empty());
    EXPECT_EQ(note->_pendingChannelOps, 1);
    EXPECT_TRUE(note->_pubnub) << "a counted subscription is still out";
    note->OnDisconnectMessage(Report(0, "Disconnected", "fleet.9"));
    EXPECT_EQ(note->_pendingChannelOps, 0);
    EXPECT_FALSE(note->_pubnub);
    EXPECT_EQ(broker->Occupancy(kNote), 0u);

    // Reports without a client, or shorter than three elements, change nothing.
    note->_serverChannel = kServer;
    note->OnDisconnectMessage(Report(0, "Disconnected", kServer));
    EXPECT_EQ(note->_serverChannel, kServer);
}

TEST_F(NotificationClientTest, AQueuedUnsubscribeRunsTheNextOperationOnItsReportAndOldClientsAreIgnored)
{
    SignIn();
    note->_operations = {{4, "old.place"}, {0, "new.place"}};
    note->RunNextOperation();
    ASSERT_EQ(note->_operations.size(), 1u);
    note->OnDisconnectMessage("[0,\"Disconnected\"]");
    EXPECT_EQ(note->_operations.size(), 1u) << "a short report is ignored";
    ASSERT_TRUE(Until([&] { return note->_operations.empty(); }));
    ASSERT_TRUE(Until([&] { return broker->Occupancy("new.place") == 1; })) << "the new place is subscribed";

    // A rebuilt client never takes the old client's reports as its own.
    const Messaging::ReplyCallback stale = note->Reply(&Notification::OnDisconnectMessage);
    note->_recoveryNeeded = true;
    server->Route("GET", Keys::kDetailsPath, {{200, Details(true), {}}});
    note->CheckForRecovery();
    ASSERT_TRUE(Until([&] { return note->_pubnub && note->_serverChannel; }));
    stale(Report(0, "Disconnected", kServer));
    EXPECT_EQ(note->_serverChannel, kServer);
}

class HeartbeatTest : public NotificationClientTest
{
protected:
    void SetUp() override
    {
        NotificationClientTest::SetUp();
        accounts = std::make_unique<AccountServiceDouble>("client-1");
    }
    void TearDown() override
    {
        NotificationClientTest::TearDown();
        accounts.reset();
    }
    size_t Beats() const
    {
        size_t beats = 0;
        for (const AccountServiceDouble::Call& call : accounts->Calls())
            beats += call.path.rfind(Keys::kHeartbeatPath, 0) == 0;
        return beats;
    }
    std::unique_ptr<AccountServiceDouble> accounts;
};

TEST_F(HeartbeatTest, AFormPostGoesAtOnceAndThenThirtySecondsAfterEachRequest)
{
    note->StartHeartbeat(String(accounts->BaseUrl()), 7, String("Alpha"), kPlayer);
    ASSERT_TRUE(Until([&] { return Beats() == 1; }));
    const AccountServiceDouble::Call call = accounts->Calls().front();
    EXPECT_EQ(call.method, "POST");
    EXPECT_EQ(call.path, std::string(Keys::kHeartbeatPath) + "7/Alpha/42/30");
    EXPECT_EQ(call.form, (std::vector<std::pair<std::string, std::string>>{{Keys::kHeartbeatField, Keys::kHeartbeatValue}}));
    EXPECT_EQ(note->_heartbeat->url.ToUTF8(), accounts->BaseUrl() + Keys::kHeartbeatPath + "7/Alpha/42/30");
    Advance(29.5);
    EXPECT_EQ(Beats(), 1u);
    ASSERT_TRUE(Until([&] { return Beats() == 2; }));

    // A second start: one heartbeat, one more send routine.
    Heartbeat* const heartbeat = note->_heartbeat.get();
    note->StartHeartbeat(String(accounts->BaseUrl()), 7, String("Alpha"), kPlayer);
    EXPECT_EQ(note->_heartbeat.get(), heartbeat);
    ASSERT_TRUE(Until([&] { return Beats() == 3; }));
    Advance(31);
    ASSERT_TRUE(Until([&] { return Beats() == 5; })) << "two requests per period";
}

TEST_F(HeartbeatTest, AFailureIsLoggedAndASuccessRebuildsOnlyWhenRecoveryIsNeeded)
{
    SignIn();
    note->_gameChatChannel = "game.1";
    note->_gameChatSubscribed = true;
    note->_locationChannel = "place.vega";
    note->_locationConnected = true;
    note->_chatChannels = {{"fleet.9", "fleet", true}};
    note->_privateChats.emplace_back("17", ChatInfo::Make(String("Kirra"), String("17"), String(Keys::kPrivateType), false));
    note->_newChats["fleet.9"].Enqueue(ScriptRuntime::New<ChatMsg>());
    Messaging::Client* const before = note->_pubnub.get();

    accounts->FailNext(AccountServiceDouble::Failure::ServerError);
    note->_recoveryNeeded = true;
    note->StartHeartbeat(String(accounts->BaseUrl()), 7, String("Alpha"), kPlayer);
    ASSERT_TRUE(Until([&] { return log->Take(0, Keys::kHeartbeatFailedLog); }));
    EXPECT_TRUE(note->_recoveryNeeded) << "no recovery after a failure";
    EXPECT_EQ(note->_pubnub.get(), before);
    const size_t afterFailure = Beats();
    Advance(29.5);
    EXPECT_EQ(Beats(), afterFailure) << "the next one a period after the failure";

    // The next beat, one period later, succeeds: the client is rebuilt from fresh details.
    server->ClearCalls();
    ASSERT_TRUE(Until([&] { return !note->_recoveryNeeded; }));
    EXPECT_TRUE(note->_chatChannels.empty());
    EXPECT_TRUE(note->_privateChats.empty());
    EXPECT_TRUE(note->_newChats.empty());
    EXPECT_EQ(note->_gameChatChannel, "game.1");
    EXPECT_TRUE(note->_gameChatSubscribed);
    EXPECT_EQ(note->_locationChannel, "place.vega");
    EXPECT_TRUE(note->_locationConnected);
    ASSERT_TRUE(Until([&] { return note->_pubnub != nullptr && note->_serverChannel; }));
    EXPECT_EQ(server->Calls().size() >= 1 ? server->Calls().front().path : "", Keys::kDetailsPath);

    // With the flag clear, a beat touches nothing.
    Messaging::Client* const rebuilt = note->_pubnub.get();
    const size_t beats = Beats();
    ASSERT_TRUE(Until([&] { return Beats() > beats; }));
    loop->Frames(10);
    EXPECT_EQ(note->_pubnub.get(), rebuilt);

    // A rebuild whose details request fails sets the flag again.
    server->Route("GET", Keys::kDetailsPath, {{500, "{}", {}}});
    note->_recoveryNeeded = true;
    note->CheckForRecovery();
    EXPECT_FALSE(note->_pubnub);
    ASSERT_TRUE(Until([&] { return note->_recoveryNeeded; }));
    log->TakeAll(0);
}
}
}
