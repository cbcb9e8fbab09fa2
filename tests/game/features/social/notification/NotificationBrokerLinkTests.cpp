// The notification client on the broker served over a socket: the chat it subscribes comes back
// through the game server's relay; a link the broker drops in the middle of the chat reaches the
// error listeners as a lost network and marks the client for a rebuild, which the heartbeat's
// recovery carries out on a new link where the chat goes on; a mailbox push another process
// publishes through the broker (an invitation's) refreshes the mailbox counts.
#include "tests/game/features/social/notification/NotificationClientFixture.h"
#include "tests/Shared/ChildRoles.h"
#include "tests/Shared/game/doubles/ChatRelay.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/PushProtocol.h"
#include "game/features/social/Social.h"
#include "game/features/social/friends/Friends.h"
#include "game/features/social/notification/PushDispatch.h"
#include "game/features/store/StoreTypes.h"

#include "Platform/Messaging/MessagingProtocol.h"
#include "Platform/Messaging/SocketBroker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Chat = Protocol::Chat;
const std::string kFleetChannel = "fleet.9";

// The other process: publishes the payload on the player's note channel through the broker at the
// port ("<port>\n<payload>").
int PublishFromAnotherProcess(const std::string& argument)
{
    const size_t split = argument.find('\n');
    if (split == std::string::npos)
        return 1;
    Messaging::SocketTransport link(std::stoi(argument.substr(0, split)), "inviter");
    return link.Publish(NotificationFixture::kNote, argument.substr(split + 1)) ? 0 : 1;
}
constexpr char kPublisherRole[] = "note-publisher";
const korvotest::RegisterChildRole s_Publisher(kPublisherRole, PublishFromAnotherProcess);

class NotificationBrokerLinkTest : public NotificationFixture::NotificationClientTest
{
protected:
    void SetUp() override
    {
        NotificationClientTest::SetUp();
        service = std::make_unique<Messaging::BrokerServer>();
        Messaging::SetTransport(std::make_shared<Messaging::SocketTransport>(service->Port(), "device-1"));
        relay = std::make_unique<ChatRelay>(*server, service->Local());
        relay->SetSender(17, "Vorna");
        FileAccount()->friendsSummary = ScriptRuntime::New<Friends::Summary>();
        FileAccount()->friendsSummary->Init();
        const std::string list = std::string("{\"") + Chat::kChatListKey + R"(":[{"name":"Fleet","channel":")" + kFleetChannel +
                                 R"(","type":")" + Chat::kFleetType + R"(","presence":false}]})";
        server->Route("GET", Chat::kChatInfoPath,
                      {{200, R"({"action":"update","player":{"id":1,")" + std::string(Protocol::AccountMember::kChatChannels) + "\":" + list + "}}", {}}});
        note->AddChatReceivedListener(Notification::ChatReceivedDelegate::From(
            [this](Notification::Sender, String key, String) { received.push_back(key.ToUTF8()); }));
        note->AddErrorListener(Notification::ErrorDelegate::From([this](Notification::Sender, String text) { errors.push_back(text.ToUTF8()); }));
    }
    void TearDown() override
    {
        relay.reset();
        NotificationClientTest::TearDown();
        service.reset();
    }
    bool OnTheFleetChat()
    {
        if (!note->_pubnub)
            return false;
        const std::vector<std::string> on = service->Local()->Channels(note->_pubnub->get_SessionUUID());
        return std::find(on.begin(), on.end(), kFleetChannel) != on.end();
    }
    // A fleet message sent through the game server, heard back as a delivery.
    bool ChatHeardBack(const std::string& text)
    {
        const size_t before = received.size();
        note->SendChat(String(kFleetChannel), String(Chat::kFleetType), String(text), 0);
        return Until([&] { return received.size() > before; });
    }

    std::unique_ptr<Messaging::BrokerServer> service;
    std::unique_ptr<ChatRelay> relay;
    std::vector<std::string> received, errors;
};

TEST_F(NotificationBrokerLinkTest, ALinkDroppedInTheMiddleOfAChatIsReportedAndTheRecoveryChatsOnANewOne)
{
    SignIn();
    ASSERT_TRUE(Until([&] { return OnTheFleetChat(); })) << "the chat list's channel subscribed through the socket";
    ASSERT_TRUE(ChatHeardBack("first"));
    EXPECT_EQ(received.back(), kFleetChannel);
    EXPECT_EQ(service->Identities().size(), 1u);

    service->DropConnections();
    ASSERT_TRUE(Until([&] { return !errors.empty(); })) << "the lost link reaches the error listeners";
    EXPECT_NE(errors[0].find(std::to_string(Messaging::Protocol::kNetworkLostStatus)), std::string::npos) << errors[0];
    EXPECT_TRUE(note->_recoveryNeeded) << "a lost network marks the client for a rebuild";
    // Logged as an error once per channel the link carried: the fleet chat, the notification and
    // server channels, the notification channel's presence.
    loop->Frames(4);
    for (const std::string& channel : {kFleetChannel, NotificationFixture::kNote, NotificationFixture::kServer, NotificationFixture::kNote + Messaging::Protocol::kPresenceSuffix})
        EXPECT_TRUE(log->Take(0, "(channel " + channel + ",")) << channel;
    EXPECT_EQ(log->Messages(0), std::vector<std::string>{});
    const size_t heard = received.size();
    note->SendChat(String(kFleetChannel), String(Chat::kFleetType), String("while away"), 0);
    loop->Frames(20);
    EXPECT_EQ(received.size(), heard) << "nothing arrives without the link";

    // The heartbeat's next success rebuilds the client; its calls make the link again.
    note->CheckForRecovery();
    EXPECT_FALSE(note->_recoveryNeeded);
    ASSERT_TRUE(Until([&] { return OnTheFleetChat(); })) << "subscribed again after the rebuild";
    EXPECT_EQ(service->Identities().size(), 1u) << "one link again";
    ASSERT_TRUE(ChatHeardBack("second"));
    EXPECT_EQ(note->NewChatsCount(kFleetChannel), 1) << "the rebuild emptied the queues; the new message is unread";
}

TEST_F(NotificationBrokerLinkTest, AnInvitationPushedFromAnotherProcessRefreshesTheMailboxCounts)
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    config->gameConfig = ScriptRuntime::New<Store::Config>();
    config->gameConfig->realm = ScriptRuntime::New<Realm>();
    config->gameConfig->realm->name = String("Alpha");
    SignIn();
    PushHandlers::RegisterPushHandlers(*note);
    server->Route("GET", Protocol::MailRequest::kCountsPath, {{200, GameServerDouble::PlainReply(""), {}}});
    ASSERT_TRUE(Until([&] { return service->Local()->Occupancy(NotificationFixture::kNote) == 1; }));

    namespace Push = Protocol::Push;
    const std::string payload = ChatRelay::Payload(std::string("{\"") + Push::kRealmKey + "\":\"Alpha\",\"" + Push::kTypeKey + "\":\"" +
                                                   Push::kMailboxChanged + "\"}");
    const pid_t inviter = korvotest::SpawnChild(kPublisherRole, std::to_string(service->Port()) + "\n" + payload);
    ASSERT_GT(inviter, 0);
    EXPECT_EQ(korvotest::ReapChild(inviter, 60), 0) << "the other process published";
    EXPECT_TRUE(Until([&] {
        for (const GameServerDouble::Call& call : server->Calls())
            if (call.path == Protocol::MailRequest::kCountsPath)
                return true;
        return false;
    })) << "the mailbox counts asked for";
}
}
}
