// The network manager against the netsvc services in their own processes on 127.0.0.1: the
// connection tester's NAT-type answers and its reachability test, connecting back or not; the
// master server's registration, host list, unknown game type, text message, password refusal and
// redirect; a client punching through the facilitator to a server, and results from anyone else
// ignored; a client joining a server through the proxy, the server's relay port, and a proxy that
// refuses a wrong password.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkUtility.h"
#include "tests/Runtime/Network/NetworkManagerFixture.h"
#include "tests/Shared/ChildProcess.h"
#include "tests/Shared/TestWatchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace nettest;

class NetworkEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { InitializeNetworkTestWorld(); }
};
const auto* s_Environment = ::testing::AddGlobalTestEnvironment(new NetworkEnvironment());

class NetService : public ChildProcess
{
public:
    explicit NetService(std::vector<std::string> arguments) : ChildProcess(NETSVC_PROGRAM, std::move(arguments)) {}
    // The port it serves on, 0 when it never said.
    uint16_t Port()
    {
        std::string line;
        return ReadUntil("listening ", &line) ? uint16_t(std::atoi(line.c_str() + 10)) : 0;
    }
};

class NetServiceTest : public NetworkManagerTest
{
protected:
    // Frames of one fake millisecond each, in step with the service's real time, until the
    // connection test has a result; that result (-1 when none came within 20 s).
    int AwaitTestResult(NetworkManager& manager)
    {
        for (int i = 0; i < 20000 && manager.GetConnectionTestResult() == -1; ++i)
        {
            world.Frame(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return manager.GetConnectionTestResult();
    }
    // A master server interface in the manager context, for the manager, talking to the port.
    MasterServerInterface* StartMaster(NetworkManager* manager, uint16_t port)
    {
        static const std::vector<std::string> s_Addresses{"192.0.2.2"};
        SetInterfaceAddressesForTests(&s_Addresses);
        // Its informational lines logged.
        manager->SetDebugLevel(3);
        SetManagerPtrInContext(kNetworkManager, manager);
        m_Master = ProduceObject<MasterServerInterface>();
        SetManagerPtrInContext(kMasterServerInterface, m_Master);
        m_Master->SetMasterServerAddress(Loopback(port));
        return m_Master;
    }
    void TearDown() override
    {
        if (m_Master == nullptr)
            return;
        SetManagerPtrInContext(kMasterServerInterface, nullptr);
        SetManagerPtrInContext(kNetworkManager, nullptr);
        DestroySingleObject(m_Master);
        m_Master = nullptr;
        SetInterfaceAddressesForTests(nullptr);
    }
    // Frames of ms fake milliseconds each (one by default, in step with real time), the master
    // server interface's update included, until the condition holds (20,000 frames at most);
    // whether it held.
    template <class Condition>
    bool RunUntil(Condition condition, int ms = 1)
    {
        for (int i = 0; i < 20000 && !condition(); ++i)
        {
            world.Frame(ms);
            if (m_Master != nullptr)
                m_Master->NetworkUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    // A server, its informational lines logged, connected to the facilitator on the port; null
    // when the facilitator never accepted it.
    NetworkManager* ServerAtFacilitator(uint16_t port)
    {
        NetworkManager* server = Server();
        server->SetDebugLevel(1);
        Access::SetFacilitator(*server, Loopback(port), false);
        const std::string accepted = "Connected to facilitator at " + Loopback(port).ToString() + "\n";
        if (!server->GetPeer()->Connect("127.0.0.1", port, nullptr, 0) || !RunUntil([&] { return log.Contains(accepted); }))
            return nullptr;
        return server;
    }
    bool Heard(NetworkManager* manager, const std::string& text)
    {
        const std::vector<std::string>& all = world.Heard(manager);
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    MasterServerInterface* m_Master = nullptr;
};

TEST_F(NetServiceTest, TheTestersNATTypeAnswersGiveTheirResults)
{
    TestWatchdog watchdog("netsvc NAT types", std::chrono::seconds(120));
    struct Case
    {
        const char* type;
        int result;
    };
    const Case cases[] = {{"0", 2}, {"1", 7}, {"2", 8}, {"3", 5}, {"4", 6}, {"5", -2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        log.Clear();
        NetService tester({"--tester", "--nat-type", c.type});
        const uint16_t port = tester.Port();
        ASSERT_NE(port, 0) << tester.Transcript();
        NetworkManager* server = Server();
        Access::SetConnectionTester(*server, Loopback(port));
        Access::StartConnectionTest(*server, 1);
        EXPECT_EQ(AwaitTestResult(*server), c.result);
        EXPECT_TRUE(tester.ReadUntil(std::string("nat-type ") + c.type)) << tester.Transcript();
        EXPECT_EQ(log.Contains("Connection Tester returned invalid NAT type."), c.result == -2);
    }
}

// The request carries this host's port; a tester that connects back finds it public (2), one that
// cannot answers 254 (3).
TEST_F(NetServiceTest, TheReachabilityTestConnectsBackOrAnswersThatItCannot)
{
    TestWatchdog watchdog("netsvc reachability", std::chrono::seconds(120));
    struct Case
    {
        std::vector<std::string> arguments;
        int result;
        const char* checkpoint;
    };
    const Case cases[] = {{{"--tester"}, 2, "connected back "}, {{"--tester", "--cannot-connect"}, 3, "answered 254"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.checkpoint);
        NetService tester(c.arguments);
        const uint16_t port = tester.Port();
        ASSERT_NE(port, 0) << tester.Transcript();
        NetworkManager* server = Server();
        Access::SetConnectionTester(*server, Loopback(port));
        Access::StartConnectionTest(*server, 2);
        EXPECT_EQ(AwaitTestResult(*server), c.result);
        EXPECT_TRUE(tester.ReadUntil("request " + std::to_string(server->GetPort()))) << tester.Transcript();
        EXPECT_TRUE(tester.ReadUntil(c.checkpoint)) << tester.Transcript();
    }
}

// A server registers its host with the master server process; a query lists it with the cells it
// sent and its GUID, and an unknown game type is refused.
TEST_F(NetServiceTest, TheMasterServerListsARegisteredHost)
{
    TestWatchdog watchdog("netsvc master server", std::chrono::seconds(120));
    NetService service({"--master", "--text", "welcome aboard"});
    const uint16_t port = service.Port();
    ASSERT_NE(port, 0) << service.Transcript();
    const std::vector<std::string> addresses{"192.0.2.2"};
    SetInterfaceAddressesForTests(&addresses);
    NetworkManager* server = Server();
    SetManagerPtrInContext(kNetworkManager, server);
    MasterServerInterface* master = ProduceObject<MasterServerInterface>();
    SetManagerPtrInContext(kMasterServerInterface, master);
    master->SetMasterServerAddress(Loopback(port));
    auto runUntil = [&](auto condition) {
        for (int i = 0; i < 20000 && !condition(); ++i)
        {
            world.Frame(1);
            master->NetworkUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    };

    master->RegisterHost("space", "Game", "note");
    EXPECT_TRUE(runUntil([&] { return master->GetRowID() != -1; }));
    EXPECT_EQ(master->GetRowID(), 0);
    EXPECT_TRUE(service.ReadUntil("update space row 0 cells 8 version 2.0.0")) << service.Transcript();
    EXPECT_TRUE(runUntil([&] { return log.Contains("Message from master server: welcome aboard"); }));

    master->QueryHostList("space");
    EXPECT_TRUE(runUntil([&] { return !master->GetHostList().empty(); }));
    ASSERT_EQ(master->GetHostList().size(), 1u);
    const HostData& host = master->GetHostList()[0];
    EXPECT_EQ(host.gameType, "space");
    EXPECT_EQ(host.gameName, "Game");
    EXPECT_EQ(host.comment, "note");
    EXPECT_EQ(host.ip, std::vector<std::string>{"192.0.2.2"});
    EXPECT_EQ(host.port, server->GetPort());
    EXPECT_EQ(host.guid, server->GetGUID());
    EXPECT_TRUE(service.ReadUntil("query space rows 1")) << service.Transcript();

    log.Clear();
    master->ClearHostList();
    master->QueryHostList("other");
    EXPECT_TRUE(runUntil([&] { return log.Contains("Unkown game type"); }));
    EXPECT_TRUE(service.ReadUntil("query other unknown")) << service.Transcript();

    SetManagerPtrInContext(kMasterServerInterface, nullptr);
    SetManagerPtrInContext(kNetworkManager, nullptr);
    DestroySingleObject(master);
    SetInterfaceAddressesForTests(nullptr);
}

// Tables behind a password the manager never sends: the registration and the query are refused
// with 80, which is logged.
TEST_F(NetServiceTest, APasswordProtectedMasterServerRefusesUpdatesAndQueries)
{
    TestWatchdog watchdog("netsvc master server password", std::chrono::seconds(120));
    NetService service({"--master", "--password-protected"});
    const uint16_t port = service.Port();
    ASSERT_NE(port, 0) << service.Transcript();
    MasterServerInterface* master = StartMaster(Server(), port);

    master->RegisterHost("space", "Game", "note");
    EXPECT_TRUE(RunUntil([&] { return log.Contains("Incorrect master server password"); }));
    EXPECT_TRUE(service.ReadUntil("refused 76")) << service.Transcript();
    EXPECT_EQ(master->GetRowID(), -1);

    log.Clear();
    master->QueryHostList("space");
    EXPECT_TRUE(RunUntil([&] { return log.Contains("Incorrect master server password"); }));
    EXPECT_TRUE(service.ReadUntil("refused 75")) << service.Transcript();
    EXPECT_TRUE(master->GetHostList().empty());
}

// A master server that redirects (201) names the new master server and facilitator: the old
// master server is remembered and the facilitator swapped; a server registers its host with the
// new one, a client sends its query there.
TEST_F(NetServiceTest, ARedirectMovesHostUpdatesAndQueriesToTheNewMasterServer)
{
    TestWatchdog watchdog("netsvc master server redirect", std::chrono::seconds(120));
    for (const bool asServer : {true, false})
    {
        SCOPED_TRACE(asServer ? "server" : "client");
        NetService next({"--master"});
        const uint16_t nextPort = next.Port();
        ASSERT_NE(nextPort, 0) << next.Transcript();
        NetService first({"--master", "--redirect", std::to_string(nextPort), std::to_string(nextPort)});
        const uint16_t firstPort = first.Port();
        ASSERT_NE(firstPort, 0) << first.Transcript();
        NetworkManager* manager = asServer ? Server() : world.NewManager();
        MasterServerInterface* master = StartMaster(manager, firstPort);
        log.Clear();

        // Frames of a millisecond: the registration after the redirect comes within two seconds of
        // the one redirected, and still goes out.
        const double start = GetClock().Now();
        if (asServer)
            master->RegisterHost("space", "Game", "note");
        else
            master->QueryHostList("space");
        EXPECT_TRUE(RunUntil([&] { return log.Contains("Changing facilitator location to"); }));
        EXPECT_TRUE(first.ReadUntil("redirect " + std::to_string(nextPort))) << first.Transcript();
        EXPECT_EQ(master->GetMasterServerAddress(), Loopback(nextPort));
        EXPECT_EQ(Access::GetOldMasterServerAddress(*manager), Loopback(firstPort));
        EXPECT_EQ(Access::GetFacilitatorAddress(*manager), Loopback(nextPort));
        if (asServer)
        {
            EXPECT_TRUE(log.Contains("Redirecting master server host updates to"));
            EXPECT_TRUE(RunUntil([&] { return master->GetRowID() != -1; }));
            EXPECT_LT(GetClock().Now() - start, 2.0);
            EXPECT_EQ(master->GetRowID(), 0);
            EXPECT_TRUE(next.ReadUntil("update space row 0 cells 8")) << next.Transcript();
            EXPECT_TRUE(master->IsRegistered());
        }
        else
        {
            EXPECT_TRUE(log.Contains("Redirecting master server host list queries to"));
            EXPECT_TRUE(RunUntil([&] { return log.Contains("Unkown game type"); }));
            EXPECT_TRUE(next.ReadUntil("query space unknown")) << next.Transcript();
        }
        TearDown();
    }
}

// A server registers with the facilitator by connecting; a client that asks it for a path to the
// server's GUID is told where the server is (74, byte 1) and joins it, while the server is told
// of the client (74, byte 0). An unknown GUID gives 69; a failed attempt (73) fails the client's
// connection and only logs at the server.
TEST_F(NetServiceTest, AClientPunchesThroughTheFacilitatorToAServer)
{
    TestWatchdog watchdog("netsvc facilitator", std::chrono::seconds(120));
    struct Case
    {
        std::vector<std::string> arguments;
        bool knownTarget;
        const char* checkpoint;
        const char* clientHeard;
    };
    const Case cases[] = {{{"--facilitator"}, true, "punched ", nullptr},
                          {{"--facilitator"}, false, "not connected ", "OnFailedToConnect(69)"},
                          {{"--facilitator", "--fail"}, true, "failed ", "OnFailedToConnect(73)"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.checkpoint);
        log.Clear();
        NetService facilitator(c.arguments);
        const uint16_t port = facilitator.Port();
        ASSERT_NE(port, 0) << facilitator.Transcript();
        NetworkManager* server = ServerAtFacilitator(port);
        ASSERT_NE(server, nullptr);
        EXPECT_TRUE(facilitator.ReadUntil("registered " + server->GetPeer()->GetGuid().ToString()))
            << facilitator.Transcript();

        NetworkManager* client = world.NewManager();
        client->SetDebugLevel(1);
        ASSERT_TRUE(client->GetPeer()->Startup(4, 0, 0));
        const PeerNet::PeerGUID target = c.knownTarget ? server->GetPeer()->GetGuid() : PeerNet::PeerGUID{12345};
        Access::SetFacilitator(*client, Loopback(port), true);
        Access::SetNATTarget(*client, target);
        ASSERT_TRUE(client->GetPeer()->Connect("127.0.0.1", port, nullptr, 0));
        const std::string serverAt = Loopback(server->GetPort()).ToString();
        const std::string clientAt = Loopback(client->GetPort()).ToString();
        if (c.clientHeard == nullptr)
        {
            EXPECT_TRUE(RunUntil([&] { return client->IsClient() && Heard(server, "OnPlayerConnected(1)"); }));
            EXPECT_EQ(Access::GetServerAddress(*client), Loopback(server->GetPort()));
            EXPECT_TRUE(log.Contains("Successfully performed NAT punchthrough to " + serverAt + "\n"));
            EXPECT_TRUE(log.Contains("Successfully accepted NAT punchthrough connection from " + clientAt + "\n"));
            EXPECT_TRUE(facilitator.ReadUntil(c.checkpoint)) << facilitator.Transcript();
            continue;
        }
        EXPECT_TRUE(RunUntil([&] { return Heard(client, c.clientHeard); }));
        EXPECT_TRUE(facilitator.ReadUntil(c.checkpoint)) << facilitator.Transcript();
        EXPECT_FALSE(client->IsClient());
        if (c.knownTarget)
        {
            const std::string clientGuid = client->GetPeer()->GetGuid().ToString();
            EXPECT_TRUE(RunUntil([&] {
                return log.Contains("Receiving NAT punchthrough attempt from target " + clientGuid + " failed\n");
            }));
            EXPECT_TRUE(log.Contains("Initiating NAT punchthrough attempt to target " +
                                     server->GetPeer()->GetGuid().ToString() + " failed\n"));
        }
        else
            EXPECT_TRUE(log.Contains("NAT target 12345 not connected to NAT facilitator " + Loopback(port).ToString() +
                                     "\n"));
        EXPECT_TRUE(std::none_of(world.Heard(server).begin(), world.Heard(server).end(),
                                 [](const std::string& heard) { return heard.rfind("OnFailedToConnect", 0) == 0; }));
    }
}

// Punch-through results from a peer that is not the facilitator are dropped by the kit: a client
// connected to a server hands the server 74 and 73 naming itself, which nothing follows or logs.
TEST_F(NetServiceTest, PunchThroughResultsFromAnyoneButTheFacilitatorAreIgnored)
{
    TestWatchdog watchdog("netsvc facilitator impostor", std::chrono::seconds(120));
    NetService facilitator({"--facilitator"});
    const uint16_t port = facilitator.Port();
    ASSERT_NE(port, 0) << facilitator.Transcript();
    NetworkManager* server = ServerAtFacilitator(port);
    ASSERT_NE(server, nullptr);
    NetworkManager* client = ConnectedClient(server);
    log.Clear();
    nettest::TakeNotifications();
    const SystemAddress decoy = Loopback(4900);
    for (const uint8_t id : {PeerNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED, PeerNet::ID_NAT_PUNCHTHROUGH_FAILED,
                             PeerNet::ID_NAT_TARGET_NOT_CONNECTED})
        for (const uint8_t asked : {0, 1})
        {
            BitStream result;
            result.Write(id);
            result.Write(asked);
            NetworkManager::WriteAddress(result, decoy);
            result.Write(uint64_t(5));
            ASSERT_TRUE(client->GetPeer()->Send(&result, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0,
                                                Loopback(server->GetPort()), false));
        }
    // A marker behind them: once it is handled, so were they.
    BitStream marker;
    marker.Write(uint8_t(200));
    ASSERT_TRUE(client->GetPeer()->Send(&marker, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0,
                                        Loopback(server->GetPort()), false));
    EXPECT_TRUE(RunUntil([&] { return log.Contains("Unhandled message 200 from " + Loopback(client->GetPort()).ToString()); }));
    for (const LogCapture::Entry& entry : log.Entries())
        EXPECT_EQ(entry.message.find("NAT"), std::string::npos) << entry.message;
    EXPECT_FALSE(server->GetPeer()->IsConnected(decoy));
    EXPECT_TRUE(nettest::TakeNotifications().empty());
}

// The server asks the proxy for its relay (port p: initialised with -2, and GetPort(-2) is p; none:
// -1); a client that connects through the proxy joins the server, which sees it relayed, and takes
// the proxy for its server.
TEST_F(NetServiceTest, AClientJoinsThroughTheProxy)
{
    TestWatchdog watchdog("netsvc proxy", std::chrono::seconds(120));
    struct Case
    {
        const char* relayPort;
        const char* heard;
    };
    const Case cases[] = {{"4567", "OnServerInitialized(-2)"}, {"0", "OnServerInitialized(-1)"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.relayPort);
        NetService proxy({"--proxy", "--relay-port", c.relayPort});
        const uint16_t port = proxy.Port();
        ASSERT_NE(port, 0) << proxy.Transcript();
        NetworkManager* server = Server();
        Access::SetProxy(*server, Loopback(port), true);
        ASSERT_TRUE(server->GetPeer()->Connect("127.0.0.1", port, nullptr, 0));
        auto heard = [&](NetworkManager* manager, const std::string& text) {
            const std::vector<std::string>& all = world.Heard(manager);
            return std::find(all.begin(), all.end(), text) != all.end();
        };
        auto runUntil = [&](auto condition) {
            for (int i = 0; i < 20000 && !condition(); ++i)
            {
                world.Frame(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return condition();
        };
        EXPECT_TRUE(runUntil([&] { return heard(server, c.heard); })) << proxy.Transcript();
        if (std::string(c.relayPort) != "0")
            EXPECT_EQ(server->GetPort(-2), std::atoi(c.relayPort));

        NetworkManager* client = world.NewManager();
        Access::SetProxy(*client, Loopback(port), true);
        ASSERT_EQ(client->Connect("127.0.0.1", server->GetPort(), ""), 0);
        EXPECT_TRUE(runUntil([&] { return client->IsClient(); })) << proxy.Transcript();
        EXPECT_TRUE(proxy.ReadUntil("client ")) << proxy.Transcript();
        EXPECT_TRUE(proxy.ReadUntil("to client 129")) << proxy.Transcript();
        EXPECT_EQ(Access::GetServerAddress(*client), Loopback(port)) << "the proxy stands for the server";
        EXPECT_EQ(client->GetPlayerID(), 1);
        EXPECT_TRUE(runUntil([&] { return heard(server, "OnPlayerConnected(1)"); }));
    }
}

// A proxy with a password refuses a client without it (23, with the proxy's text) and lets one
// with it through to the server.
TEST_F(NetServiceTest, AProxyWithAPasswordRefusesAWrongOne)
{
    TestWatchdog watchdog("netsvc proxy password", std::chrono::seconds(120));
    NetService proxy({"--proxy", "--password", "sesame"});
    const uint16_t port = proxy.Port();
    ASSERT_NE(port, 0) << proxy.Transcript();
    NetworkManager* server = Server();
    Access::SetProxy(*server, Loopback(port), true, "sesame");
    ASSERT_TRUE(server->GetPeer()->Connect("127.0.0.1", port, "sesame", 6));
    EXPECT_TRUE(RunUntil([&] { return Heard(server, "OnServerInitialized(-1)"); })) << proxy.Transcript();
    for (const char* password : {"", "open"})
    {
        SCOPED_TRACE(password);
        log.Clear();
        NetworkManager* client = world.NewManager();
        Access::SetProxy(*client, Loopback(port), true, password);
        ASSERT_EQ(client->Connect("127.0.0.1", server->GetPort(), ""), 0);
        EXPECT_TRUE(RunUntil([&] { return Heard(client, "OnFailedToConnect(23)"); }));
        EXPECT_TRUE(log.Contains("The proxy server is using a password and has refused our connection because we "
                                 "did not set it correctly."));
        EXPECT_FALSE(client->IsClient());
    }
    NetworkManager* client = world.NewManager();
    Access::SetProxy(*client, Loopback(port), true, "sesame");
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetPort(), ""), 0);
    EXPECT_TRUE(RunUntil([&] { return client->IsClient(); })) << proxy.Transcript();
    EXPECT_TRUE(RunUntil([&] { return Heard(server, "OnPlayerConnected(1)"); }));
}
} // namespace
