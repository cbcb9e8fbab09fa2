// NAT punch-through, the proxy's server side and the connection tester, with bare kit peers as the
// facilitator, proxy and tester services, in one process on the fake clock.
#include "Platform/PeerNet/Peer.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Network/NetworkManager.h"
#include "tests/Runtime/Network/NetworkManagerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace nettest;

Bytes WithGUID(uint8_t id, uint64_t guid)
{
    BitStream stream;
    stream.Write(id);
    stream.Write(guid);
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

class NATTest : public NetworkManagerTest
{
protected:
    // A manager whose peer is up but not connected to anything.
    NetworkManager* IdleClient()
    {
        NetworkManager* client = world.NewManager();
        EXPECT_TRUE(client->GetPeer()->Startup(4, 0, 0));
        return client;
    }
    void RunWithAll(std::initializer_list<RawPeer*> raws, int ms)
    {
        for (int elapsed = 0; elapsed < ms; elapsed += 10)
        {
            world.Frame();
            for (RawPeer* raw : raws)
                raw->Drain();
        }
    }
};

// [SECTION] Punch-through

TEST_F(NATTest, AClientPunchesThroughItsFacilitatorThenJoinsTheServer)
{
    NetworkManager* server = Server();
    RawPeer facilitator;
    NetworkManager* client = IdleClient();
    client->SetDebugLevel(1);
    Access::SetFacilitator(*client, facilitator.Address(), true);
    Access::SetNATTarget(*client, PeerNet::PeerGUID{99});
    ASSERT_TRUE(client->GetPeer()->Connect("127.0.0.1", facilitator.Address().port, nullptr, 0));
    RunWith(facilitator, 200);
    EXPECT_TRUE(log.Contains("Connected to facilitator at " + facilitator.Address().ToString() + "\n"));
    EXPECT_TRUE(log.Contains("Doing NAT punch through to 99 using " + facilitator.Address().ToString() + "\n"));
    const Bytes* request = facilitator.First(PeerNet::ID_NAT_PUNCHTHROUGH_REQUEST);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(*request, WithGUID(PeerNet::ID_NAT_PUNCHTHROUGH_REQUEST, 99));
    EXPECT_FALSE(client->IsClient()) << "the facilitator is no server";

    // The facilitator reports the open path: this side asked for it, so it connects.
    Access::Dispatch(*client, Bytes{PeerNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1}, Loopback(server->GetPort()));
    EXPECT_TRUE(log.Contains("Successfully performed NAT punchthrough to 127.0.0.1:" + std::to_string(server->GetPort())));
    EXPECT_TRUE(world.RunUntil([&] { return client->IsClient(); }));
    EXPECT_EQ(Access::GetServerAddress(*client), Loopback(server->GetPort()));
}

TEST_F(NATTest, PunchThroughResultsTable)
{
    struct Case
    {
        Bytes packet;
        const char* text;
        const char* heard;
    };
    const Case cases[] = {
        {{PeerNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED, 0}, "Successfully accepted NAT punchthrough connection from 127.0.0.1:4000\n",
         nullptr},
        {{PeerNet::ID_NAT_PUNCHTHROUGH_FAILED, 1}, "Initiating NAT punchthrough attempt to target 7 failed\n",
         "OnFailedToConnect(73)"},
        {{PeerNet::ID_NAT_PUNCHTHROUGH_FAILED, 0}, "Receiving NAT punchthrough attempt from target 7 failed\n", nullptr},
        {WithGUID(PeerNet::ID_NAT_TARGET_NOT_CONNECTED, 42),
         "NAT target 42 not connected to NAT facilitator 127.0.0.1:4000\n", "OnFailedToConnect(69)"},
        {WithGUID(PeerNet::ID_NAT_CONNECTION_TO_TARGET_LOST, 42), "Connection to target 42 lost\n",
         "OnFailedToConnect(71)"},
        {{PeerNet::ID_NAT_TARGET_NOT_CONNECTED, 1, 2}, "Malformed NAT message 69 from 127.0.0.1:4000", nullptr},
    };
    NetworkManager* client = world.NewManager();
    client->SetDebugLevel(1);
    for (const Case& c : cases)
    {
        log.Clear();
        Access::Dispatch(*client, c.packet, Loopback(4000));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.text}) << c.text;
        EXPECT_EQ(nettest::TakeNotifications(),
                  c.heard != nullptr ? std::vector<std::string>{c.heard} : std::vector<std::string>{})
            << c.text;
    }
}

TEST_F(NATTest, AServerFollowsNoPunchThroughItDidNotAskFor)
{
    NetworkManager* server = Server();
    for (uint8_t id : {PeerNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED, PeerNet::ID_NAT_PUNCHTHROUGH_FAILED})
    {
        log.Clear();
        Access::Dispatch(*server, Bytes{id, 1}, Loopback(4000));
        EXPECT_EQ(Errors(), std::vector<std::string>{"NAT punchthrough result " + std::to_string(id) +
                                                     " from 127.0.0.1:4000 ignored: this server asked for no path"});
        EXPECT_TRUE(nettest::TakeNotifications().empty());
    }
    EXPECT_EQ(Access::GetServerAddress(*server), PeerNet::UNASSIGNED_SYSTEM_ADDRESS);
    EXPECT_EQ(server->GetPeer()->NumberOfConnections(), 0u) << "no connection attempt was made";
}

TEST_F(NATTest, APongToThePendingTargetPingConnectsToItsSender)
{
    NetworkManager* server = Server();
    NetworkManager* client = IdleClient();
    Access::Dispatch(*client, Bytes{PeerNet::ID_PONG}, Loopback(server->GetPort()));
    world.RunFor(200);
    EXPECT_FALSE(client->IsClient()) << "no ping pending: a pong is only logged";

    Access::StartNATTargetPing(*client, 0);
    Access::Dispatch(*client, Bytes{PeerNet::ID_PONG}, Loopback(server->GetPort()));
    EXPECT_FALSE(Access::IsNATTargetPingPending(*client));
    EXPECT_TRUE(world.RunUntil([&] { return client->IsClient(); }));
}

TEST_F(NATTest, ATargetPingWithoutAPongGivesUpAfterFiveSeconds)
{
    NetworkManager* client = IdleClient();
    Access::StartNATTargetPing(*client, GetClock().Now());
    world.Frame(4900);
    EXPECT_TRUE(Access::IsNATTargetPingPending(*client));
    EXPECT_TRUE(log.Entries().empty());
    world.Frame(200);
    EXPECT_FALSE(Access::IsNATTargetPingPending(*client));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Unable to connect internally to NAT target(s), no response."});
    world.Frame(6000);
    EXPECT_EQ(world.Heard(client), std::vector<std::string>{"OnFailedToConnect(-5)"}) << "given up once";
}

// A script told of the give-up may end the manager; the packet the frame had taken is still given
// back (the sanitizer build sees a leak otherwise).
NetworkManager* s_Doomed = nullptr;
void EndDoomedOnGiveUp(const std::string& notification)
{
    if (notification == "OnFailedToConnect(-5)" && s_Doomed != nullptr)
    {
        DestroySingleObject(s_Doomed);
        s_Doomed = nullptr;
    }
}

TEST_F(NATTest, AManagerEndedByTheGiveUpNoticeGivesBackTheFramesPacket)
{
    NetworkManager* client = IdleClient();
    const int id = client->GetInstanceID();
    RawPeer other;
    ASSERT_TRUE(other.peer.Connect("127.0.0.1", client->GetPort(), nullptr, 0));
    other.peer.Pump();
    Access::StartNATTargetPing(*client, GetClock().Now());
    s_Doomed = client;
    nettest::SetNotificationHook(&EndDoomedOnGiveUp);
    world.Frame(5100);
    nettest::SetNotificationHook(nullptr);
    EXPECT_EQ(s_Doomed, nullptr);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    world.Frame();
}

TEST_F(NATTest, AServerReconnectsToItsFacilitatorAndIgnoresTheOldOne)
{
    NetworkManager* server = Server();
    RawPeer facilitator;
    Access::SetFacilitator(*server, facilitator.Address(), false);
    Access::Dispatch(*server, Bytes{PeerNet::ID_CONNECTION_LOST}, facilitator.Address());
    EXPECT_TRUE(log.Contains("Connection lost to NAT facilitator, reconnecting.\n"));
    server->SetDebugLevel(1);
    RunWith(facilitator, 200);
    EXPECT_TRUE(server->GetPeer()->IsConnected(facilitator.Address()));
    EXPECT_TRUE(log.Contains("Connected to facilitator at " + facilitator.Address().ToString() + "\n"));
    EXPECT_TRUE(server->IsServer()) << "the facilitator's accept is no client handshake";

    // A new facilitator: the connection moves to it, and the old one's disconnect is ignored from
    // then on.
    RawPeer next;
    server->SwapFacilitatorID(next.Address());
    EXPECT_EQ(Access::GetOldFacilitatorAddress(*server), facilitator.Address());
    EXPECT_EQ(Access::GetFacilitatorAddress(*server), next.Address());
    EXPECT_FALSE(server->GetPeer()->IsConnected(facilitator.Address()));
    RunWithAll({&facilitator, &next}, 200);
    EXPECT_TRUE(server->GetPeer()->IsConnected(next.Address())) << "the old facilitator was connected";
    EXPECT_NE(facilitator.First(PeerNet::ID_DISCONNECTION_NOTIFICATION), nullptr);

    // From one that was not connected there is nothing to move.
    RawPeer unused;
    const SystemAddress nowhere = Loopback(4301);
    Access::SetFacilitator(*server, nowhere, false);
    server->SwapFacilitatorID(unused.Address());
    RunWithAll({&unused}, 200);
    EXPECT_FALSE(server->GetPeer()->IsConnected(unused.Address()));
    EXPECT_TRUE(unused.got.empty());
    EXPECT_EQ(Access::GetOldFacilitatorAddress(*server), nowhere);
    Access::SetOldAddresses(*server, PeerNet::UNASSIGNED_SYSTEM_ADDRESS, facilitator.Address());
    log.Clear();
    Access::Dispatch(*server, Bytes{PeerNet::ID_DISCONNECTION_NOTIFICATION}, facilitator.Address());
    EXPECT_TRUE(log.Entries().empty());

    // A client whose facilitator drops takes it as its server lost.
    NetworkManager* client = ConnectedClient(server);
    Access::SetFacilitator(*client, Loopback(4300), false);
    Access::Dispatch(*client, Bytes{PeerNet::ID_CONNECTION_LOST}, Loopback(4300));
    EXPECT_TRUE(log.Contains("The server has disconnected from the client. Most likely the server has shut down."));
    EXPECT_FALSE(client->IsClient());
}

// [SECTION] The proxy's server side

TEST_F(NATTest, AServerInitialisesItsRelayWithTheProxy)
{
    NetworkManager* server = Server();
    server->SetDebugLevel(2);
    RawPeer proxy;
    Access::SetProxy(*server, proxy.Address(), true);
    ASSERT_TRUE(server->GetPeer()->Connect("127.0.0.1", proxy.Address().port, nullptr, 0));
    RunWith(proxy, 200);
    const Bytes* request = proxy.First(kNetProxyServerInit);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(*request, (Bytes{136, 0, 0, 0, 1}));
    EXPECT_TRUE(log.Contains("Sending init req. to proxy server at " + proxy.Address().ToString()));

    struct Case
    {
        Bytes reply;
        uint16_t relayPort;
        const char* heard;
        const char* text;
    };
    const Case cases[] = {
        {{136, 0, 0, 0, 3, 0x1B, 0x58}, 7000, "OnServerInitialized(-2)",
         "Successfully initialized relay service from proxy server. Using port 7000."},
        {{136, 0, 0, 0, 3, 0, 0}, 7000, "OnServerInitialized(-1)",
         "Failed to initialize relay service from proxy server. No available ports reported."},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        Access::Dispatch(*server, c.reply, proxy.Address());
        EXPECT_TRUE(log.Contains("Proxy version 3"));
        EXPECT_TRUE(log.Contains(c.text)) << c.text;
        EXPECT_EQ(Access::GetRelayPort(*server), c.relayPort);
        EXPECT_EQ(nettest::TakeNotifications(), std::vector<std::string>{c.heard});
    }
    EXPECT_EQ(server->GetPort(-2), 7000);
    Access::Dispatch(*server, Bytes{136, 0, 0}, proxy.Address());
    EXPECT_TRUE(nettest::TakeNotifications().empty()) << "a short reply is refused";

    Access::SetProxy(*server, proxy.Address(), false);
    Access::Dispatch(*server, Bytes{PeerNet::ID_CONNECTION_REQUEST_ACCEPTED}, proxy.Address());
    EXPECT_TRUE(log.Contains("Connected to proxy server but proxy support not enabled."));
}

// [SECTION] The connection tester

TEST_F(NATTest, TheReachabilityTestAsksWithThePortAndTakesTheAnswer)
{
    NetworkManager* server = Server();
    RawPeer tester;
    Access::SetConnectionTester(*server, tester.Address());
    Access::StartConnectionTest(*server, 2);
    RunWith(tester, 200);
    const Bytes* request = tester.First(253);
    ASSERT_NE(request, nullptr);
    const uint16_t port = server->GetPort();
    EXPECT_EQ(*request, (Bytes{253, 0, 0, uint8_t(port >> 8), uint8_t(port & 0xFF)}));
    EXPECT_EQ(server->GetConnectionTestResult(), -1);

    const unsigned char answer = 254;
    ASSERT_TRUE(tester.peer.Send(&answer, 1, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE, 0,
                                 server->GetConnectionTester()->GetPeer()->GetInternalID(), false));
    RunWith(tester, 100);
    EXPECT_EQ(server->GetConnectionTestResult(), 3) << "the tester could not connect back";
    EXPECT_FALSE(server->GetConnectionTester()->GetPeer()->IsActive());

    // The tester reaching this host's own peer: public.
    Access::StartConnectionTest(*server, 2);
    Access::Dispatch(*server, Bytes{PeerNet::ID_NEW_INCOMING_CONNECTION}, tester.Address());
    EXPECT_EQ(server->GetConnectionTestResult(), 2);
    EXPECT_EQ(server->GetConnectionTester()->GetTestMode(), 0);
}

TEST_F(NATTest, NATTypeAnswersMapToResults)
{
    struct Case
    {
        uint8_t type;
        int result;
    };
    const Case cases[] = {{0, 2}, {1, 7}, {2, 8}, {3, 5}, {4, 6}, {5, -2}};
    for (const Case& c : cases)
    {
        log.Clear();
        NetworkManager* server = Server();
        RawPeer tester;
        Access::SetConnectionTester(*server, tester.Address());
        Access::StartConnectionTest(*server, 1);
        RunWith(tester, 200);
        ASSERT_NE(tester.First(PeerNet::ID_NAT_TYPE_DETECTION_REQUEST), nullptr) << int(c.type);
        const unsigned char answer[] = {PeerNet::ID_NAT_TYPE_DETECTION_RESULT, c.type};
        tester.peer.Send(answer, 2, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE, 0,
                         server->GetConnectionTester()->GetPeer()->GetInternalID(), false);
        RunWith(tester, 100);
        EXPECT_EQ(server->GetConnectionTestResult(), c.result) << int(c.type);
        EXPECT_EQ(log.Contains("Connection Tester returned invalid NAT type."), c.result == -2) << int(c.type);
    }
}

TEST_F(NATTest, ATesterThatNeverAnswersTimesOutAfterAMinute)
{
    NetworkManager* server = Server();
    RawPeer tester;
    Access::SetConnectionTester(*server, tester.Address());
    Access::StartConnectionTest(*server, 2);
    for (int second = 0; second < 59; ++second)
        RunWith(tester, 1000);
    EXPECT_EQ(server->GetConnectionTestResult(), -1);
    RunWith(tester, 2000);
    EXPECT_EQ(server->GetConnectionTestResult(), -2);
    EXPECT_TRUE(log.Contains("Timeout during connection test"));

    // A tester that refuses the connection ends the test at once.
    RawPeer full(0);
    Access::SetConnectionTester(*server, full.Address());
    Access::StartConnectionTest(*server, 2);
    RunWith(full, 200);
    EXPECT_EQ(server->GetConnectionTestResult(), -2);
    EXPECT_TRUE(log.Contains("The connection tester is not accepting new connections, test finished."));
}
} // namespace
