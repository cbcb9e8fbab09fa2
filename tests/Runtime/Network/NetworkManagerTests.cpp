// The network manager over the peer kit, in one process on the fake clock: its class and stored
// settings, connections and the handshake between two managers, look-ups, init indices, the log
// gates, the wire bytes of the engine messages, the dispatch of every kit and engine message,
// relayed messages, the frame's pump and state rounds, and random packets in both roles.
#include "Platform/PeerNet/Peer.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Network/NetworkManagerDebug.h"
#include "tests/Runtime/Network/NetworkManagerFixture.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"
#include "tests/Shared/StreamedTransfer.h"
#include "tests/Shared/TypeTreeNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

using namespace nettest;

namespace
{

class NetworkEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { nettest::InitializeNetworkTestWorld(); }
};
const auto* s_Environment = ::testing::AddGlobalTestEnvironment(new NetworkEnvironment());

// [SECTION] Class, settings and defaults

TEST_F(NetworkManagerTest, ClassSlotAndDefaults)
{
    static_assert(std::is_base_of_v<GlobalGameManager, NetworkManager>);
    EXPECT_EQ(NetworkManager::GetClassIDStatic(), 149);
    EXPECT_STREQ(NetworkManager::GetClassStringStatic(), "NetworkManager");
    EXPECT_EQ(GlobalGameManager::GetClassIDStatic(), 6);
    NetworkManager* manager = world.NewManager();
    EXPECT_EQ(GetNetworkManagerPtr(), nullptr);
    SetManagerPtrInContext(kNetworkManager, manager);
    EXPECT_EQ(GetNetworkManagerPtr(), manager);
    EXPECT_EQ(&GetNetworkManager(), manager);
    SetManagerPtrInContext(kNetworkManager, nullptr);

    EXPECT_EQ(manager->GetSendRate(), 15.0f);
    EXPECT_EQ(manager->GetMinimumViewIDs(), 100);
    EXPECT_EQ(manager->GetDebugLevel(), 0);
    EXPECT_EQ(manager->GetPeerRole(), 0);
    EXPECT_EQ(manager->GetPlayerID(), -1);
    EXPECT_EQ(manager->GetConnectionCount(), 0);
    EXPECT_FALSE(manager->GetUseNat());
    EXPECT_EQ(Access::GetFacilitatorAddress(*manager).ToString(), "0.0.0.0:50005");
    EXPECT_EQ(Access::GetConnectionTesterAddress(*manager).ToString(), "0.0.0.0:10737");
    EXPECT_EQ(Access::GetProxyAddress(*manager).ToString(), "0.0.0.0:10746");
    EXPECT_EQ(Access::GetLastSendTime(*manager), -1.0f);
    EXPECT_TRUE(Access::GetProcessIncomingPackets(*manager));
    EXPECT_FALSE(manager->GetPeer()->IsActive()) << "the constructor's Disconnect leaves the peer down";
    EXPECT_TRUE(nettest::TakeNotifications().empty()) << "nothing was connected";
}

TEST_F(NetworkManagerTest, StoredSettingsRoundTripAndReset)
{
    NetworkManager* manager = world.NewManager();
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, manager, int(sizeof(NetworkManager)));
    manager->VirtualRedirectTransfer(proxy);
    const std::vector<std::string> names = korvotest::ChildNames(tree.Root());
    auto first = std::find(names.begin(), names.end(), "m_DebugLevel");
    EXPECT_EQ(std::vector<std::string>(first, names.end()),
              (std::vector<std::string>{"m_DebugLevel", "m_Sendrate", "m_AssetToPrefab"}));
    manager->SetDebugLevel(2);
    manager->SetSendRate(30.5f);
    for (uint32_t i = 1; i <= 3; ++i)
        manager->GetAssetToPrefab()[KorvoGUID(i, 0x10 + i, 0x20 + i, 0x30 + i)] = PPtr<Korvo::GameObject>();
    const dynamic_array<uint8_t> bytes = korvotest::WriteStreamed(*manager);
    // int32, float, an int32 count, then three pairs: a GUID of four words and a PPtr (an int file
    // ID and a 64-bit path ID).
    ASSERT_EQ(bytes.size(), size_t(4 + 4 + 4 + 3 * (16 + 12)));
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + 8, 4);
    EXPECT_EQ(count, 3);
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + 12 + 4, 4);
    EXPECT_EQ(word, 0x11u) << "the second word of the first GUID";

    NetworkManager* back = world.NewManager();
    EXPECT_EQ(korvotest::ReadStreamed(*back, bytes), bytes.size());
    EXPECT_EQ(back->GetDebugLevel(), 2);
    EXPECT_EQ(back->GetSendRate(), 30.5f);
    EXPECT_EQ(back->GetAssetToPrefab(), manager->GetAssetToPrefab());

    back->Reset();
    EXPECT_EQ(back->GetDebugLevel(), 0);
    EXPECT_EQ(back->GetSendRate(), 15.0f);
    EXPECT_TRUE(back->GetAssetToPrefab().empty());
}

TEST_F(NetworkManagerTest, AwakeFromLoadRebuildsTheReverseMap)
{
    NetworkManager* manager = world.NewManager();
    for (int i = 1; i <= 3; ++i)
        manager->GetAssetToPrefab()[KorvoGUID(uint32_t(i), 0, 0, 0)] = PPtr<Korvo::GameObject>::FromInstanceID(100 + i);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(manager->GetPrefabToAsset().size(), 3u);
    EXPECT_EQ(manager->GetPrefabToAsset().at(PPtr<Korvo::GameObject>::FromInstanceID(102)), KorvoGUID(2, 0, 0, 0));
}

TEST_F(NetworkManagerTest, LogGatesByDebugLevel)
{
    NetworkManager* manager = world.NewManager();
    struct Case
    {
        int level;
        bool error, warning, info, logLine;
    };
    const Case cases[] = {{0, true, true, false, false}, {1, true, true, true, false}, {2, true, true, true, true}};
    for (const Case& c : cases)
    {
        log.Clear();
        manager->SetDebugLevel(c.level);
        manager->NetworkError(nullptr, "error %d", 1);
        manager->NetworkWarning(nullptr, "warning %s", "two");
        manager->NetworkInfo(nullptr, "info %d", 3);
        manager->NetworkLog(nullptr, "log %d", 4);
        EXPECT_EQ(log.Contains("error 1"), c.error) << c.level;
        EXPECT_EQ(log.Contains("warning two"), c.warning) << c.level;
        EXPECT_EQ(log.Contains("info 3"), c.info) << c.level;
        EXPECT_EQ(log.Contains("log 4"), c.logLine) << c.level;
        for (const LogCapture::Entry& entry : log.Entries())
            EXPECT_EQ(entry.type, entry.message.rfind("error", 0) == 0 || entry.message.rfind("warning", 0) == 0
                                      ? LogType_Error
                                      : LogType_Log)
                << entry.message;
    }
}

TEST_F(NetworkManagerTest, NotificationsCarryTheirNamesAndArgumentTypes)
{
    struct Case
    {
        const MessageIdentifier& message;
        const char* name;
        const char* argument;
    };
    const Case cases[] = {
        {kServerInitialized, "OnServerInitialized", "NetworkPlayer"},
        {kPlayerConnected, "OnPlayerConnected", "NetworkPlayer"},
        {kConnectedToServer, "OnConnectedToServer", nullptr},
        {kPlayerDisconnected, "OnPlayerDisconnected", "NetworkPlayer"},
        {kDisconnectedFromServer, "OnDisconnectedFromServer", "NetworkDisconnection"},
        {kConnectionAttemptFailed, "OnFailedToConnect", "NetworkConnectionError"},
        {kMasterServerConnectionAttemptFailed, "OnFailedToConnectToMasterServer", "NetworkConnectionError"},
        {kDisconnectedFromMasterServer, "OnDisconnectedFromMasterServer", "NetworkDisconnection"},
        {kMasterServerEvent, "OnMasterServerEvent", "MasterServerEvent"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.message.messageName, c.name);
        if (c.argument == nullptr)
            EXPECT_EQ(c.message.scriptParameterName, nullptr) << c.name;
        else
            EXPECT_STREQ(c.message.scriptParameterName, c.argument) << c.name;
    }
}

// [SECTION] Connections and the handshake

TEST_F(NetworkManagerTest, HandshakeGivesTheClientItsIndexAndBatches)
{
    NetworkManager* server = world.NewManager();
    ASSERT_TRUE(Access::StartServer(*server, 4));
    EXPECT_EQ(nettest::TakeNotifications(), std::vector<std::string>{"OnServerInitialized(0)"});
    NetworkManager* client = world.NewManager();
    client->SetDebugLevel(1);
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetPort(), ""), 0);
    EXPECT_TRUE(log.Contains("Running as client. No player ID set yet."));
    ASSERT_TRUE(world.RunUntil([&] { return client->IsClient(); }));

    EXPECT_TRUE(log.Contains("Set player ID to 1\n"));
    EXPECT_EQ(world.Heard(client), std::vector<std::string>{"OnConnectedToServer"});
    EXPECT_EQ(world.Heard(server), std::vector<std::string>{"OnPlayerConnected(1)"});
    EXPECT_EQ(client->GetPeerRole(), 2);
    EXPECT_EQ(client->GetPlayerID(), 1);
    EXPECT_EQ(Access::GetSendingEnabledGroups(*client), 0xFFFFFFFFu);
    EXPECT_EQ(Access::GetServerAddress(*client), Loopback(server->GetPort()));

    ASSERT_EQ(client->GetConnectionCount(), 1);
    const PlayerTable serverEntry = client->GetPlayerAddresses()[0];
    EXPECT_EQ(serverEntry.playerIndex, 0);
    EXPECT_EQ(serverEntry.address, Loopback(server->GetPort()));
    EXPECT_EQ(serverEntry.guid, "");
    ASSERT_EQ(server->GetConnectionCount(), 1);
    const PlayerTable clientEntry = server->GetPlayerAddresses()[0];
    EXPECT_EQ(clientEntry.playerIndex, 1);
    EXPECT_EQ(clientEntry.initIndex, 0);
    EXPECT_EQ(clientEntry.address, Loopback(client->GetPort()));
    EXPECT_EQ(clientEntry.guid, client->GetGUID());
    EXPECT_FALSE(clientEntry.relayed);

    // Addresses and identities through the player indices.
    EXPECT_EQ(server->GetIPAddress(1), "127.0.0.1");
    EXPECT_EQ(server->GetPort(1), client->GetPort());
    EXPECT_EQ(server->GetGUID(1), client->GetGUID());
    EXPECT_EQ(client->GetIPAddress(0), "127.0.0.1");
    EXPECT_EQ(client->GetGUID(0), "");
    EXPECT_EQ(server->GetIndexFromSystemAddress(Loopback(client->GetPort())), 1);
    EXPECT_EQ(server->GetSystemAddressFromIndex(1), Loopback(client->GetPort()));
    EXPECT_EQ(client->GetExternalIP(), "127.0.0.1");
    EXPECT_NE(client->GetGUID(), server->GetGUID());

    // Two batches of 50 for the minimum of 100, owned by player 1 on the server.
    EXPECT_EQ(client->GetViewIDAllocator().GetReceivedBatches(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(server->GetViewIDAllocator().GetBatchOwners(), (std::vector<int>{1, 1}));
    EXPECT_TRUE(client->WasViewIdAllocatedByMe(NetworkViewID::Allocated(99)));
    EXPECT_FALSE(client->WasViewIdAllocatedByMe(NetworkViewID::Allocated(100)));
    EXPECT_EQ(server->GetNetworkViewIDOwner(NetworkViewID::Allocated(60)), 1);
    EXPECT_EQ(server->GetNetworkViewIDOwner(NetworkViewID::Allocated(100)), -1);

    // The server's orderly close reaches the client as 19.
    server->Disconnect(0, true);
    EXPECT_EQ(nettest::TakeNotifications(), std::vector<std::string>{"OnDisconnectedFromServer(19)"});
    ASSERT_TRUE(world.RunUntil([&] { return !client->IsClient(); }));
    EXPECT_EQ(world.Heard(client), (std::vector<std::string>{"OnConnectedToServer", "OnDisconnectedFromServer(19)"}));
    EXPECT_TRUE(log.Contains("The server has disconnected from the client. Most likely the server has shut down."));
    EXPECT_EQ(client->GetConnectionCount(), 0);
}

TEST_F(NetworkManagerTest, BatchCountsFollowTheMinimum)
{
    struct Case
    {
        int minimum, batchSize;
        size_t batches;
    };
    for (const Case& c : {Case{100, 50, 2}, Case{100, 100, 1}, Case{101, 50, 3}, Case{1, 50, 1}})
    {
        NetworkManager* server = Server();
        server->GetViewIDAllocator().Clear(c.batchSize, 100, 0, -1);
        Access::SetMinimumViewIDs(*server, c.minimum);
        NetworkManager* client = ConnectedClient(server);
        EXPECT_EQ(client->GetViewIDAllocator().GetReceivedBatches().size(), c.batches) << c.minimum << "/" << c.batchSize;
        EXPECT_EQ(client->GetViewIDAllocator().GetBatchSize(), c.batchSize);
        EXPECT_EQ(server->GetViewIDAllocator().GetBatchOwners().size(), c.batches);
        server->Disconnect(0, true);
        client->Disconnect(0, true);
    }
}

TEST_F(NetworkManagerTest, PlayersGetIndicesInOrderAndTheLowestFreeInitIndex)
{
    NetworkManager* server = Server();
    NetworkManager* first = ConnectedClient(server);
    NetworkManager* second = ConnectedClient(server);
    EXPECT_EQ(first->GetPlayerID(), 1);
    EXPECT_EQ(second->GetPlayerID(), 2);
    EXPECT_EQ(server->GetPlayerAddresses()[1].initIndex, 1);

    first->Disconnect(0, true);
    ASSERT_TRUE(world.RunUntil([&] { return server->GetConnectionCount() == 1; }));
    ASSERT_FALSE(world.Heard(server).empty());
    EXPECT_EQ(world.Heard(server).back(), "OnPlayerDisconnected(1)");
    EXPECT_EQ(Access::GetUsedInitIndices(*server), (std::vector<bool>{false, true}));

    NetworkManager* third = ConnectedClient(server);
    EXPECT_EQ(third->GetPlayerID(), 3);
    const std::vector<PlayerTable> players = server->GetPlayerAddresses();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[1].playerIndex, 3);
    EXPECT_EQ(players[1].initIndex, 0) << "the freed init index again";
}

TEST_F(NetworkManagerTest, ConnectResults)
{
    NetworkManager* client = world.NewManager();
    EXPECT_EQ(client->Connect("not a host name!", 4000, ""), -3);
    EXPECT_TRUE(log.Contains("Failed to connect. This is caused by an incorrect parameters, internal error or too "
                             "many existing connections."));
    EXPECT_EQ(client->Connect("127.0.0.1", 70000, ""), -3);

    RawPeer proxy;
    NetworkManager* proxied = world.NewManager();
    Access::SetProxy(*proxied, proxy.Address(), true);
    EXPECT_EQ(proxied->Connect("127.0.0.1", 7777, "pw"), 0);
    // A second attempt to the same proxy is refused while the first runs.
    EXPECT_EQ(proxied->Connect("127.0.0.1", 7777, "pw"), -2);
    EXPECT_TRUE(log.Contains("Failed to connect to proxy server at " + proxy.Address().ToString() + "\n"));
    EXPECT_EQ(Access::GetServerAddress(*proxied), Loopback(7777));
}

TEST_F(NetworkManagerTest, KitRefusalsReachTheScripts)
{
    NetworkManager* server = Server(1);
    server->SetIncomingPassword("secret");
    EXPECT_TRUE(server->IsPasswordProtected());

    NetworkManager* wrong = world.NewManager();
    ASSERT_EQ(wrong->Connect("127.0.0.1", server->GetPort(), "guess"), 0);
    world.RunFor(200);
    EXPECT_EQ(world.Heard(wrong), std::vector<std::string>{"OnFailedToConnect(23)"});
    EXPECT_TRUE(log.Contains("The remote system is using a password and has refused our connection because we did "
                             "not set the correct password."));

    NetworkManager* right = ConnectedClient(server, "secret");
    EXPECT_EQ(right->GetPlayerID(), 1);
    NetworkManager* late = world.NewManager();
    ASSERT_EQ(late->Connect("127.0.0.1", server->GetPort(), "secret"), 0);
    world.RunFor(200);
    EXPECT_EQ(world.Heard(late), std::vector<std::string>{"OnFailedToConnect(18)"});

    server->SetIncomingPassword("");
    EXPECT_FALSE(server->IsPasswordProtected());
}

TEST_F(NetworkManagerTest, AnUnreachableServerFailsAfterEveryAttempt)
{
    RawPeer silent;
    const uint16_t port = silent.Address().port;
    silent.peer.Shutdown(0);
    NetworkManager* client = world.NewManager();
    ASSERT_EQ(client->Connect("127.0.0.1", port, ""), 0);
    world.RunFor(5900);
    EXPECT_TRUE(world.Heard(client).empty());
    world.RunFor(300);
    EXPECT_EQ(world.Heard(client), std::vector<std::string>{"OnFailedToConnect(15)"});
    EXPECT_TRUE(log.Contains("The connection request to 127.0.0.1:" + std::to_string(port) +
                             " failed. Are you sure the server can be connected to?"));
}

TEST_F(NetworkManagerTest, DisconnectIsSilentWhileNotConnected)
{
    NetworkManager* manager = world.NewManager();
    manager->Disconnect(0, true);
    EXPECT_TRUE(nettest::TakeNotifications().empty());

    NetworkManager* server = Server();
    ConnectedClient(server);
    world.RunFor(100);
    EXPECT_NE(Access::GetLastSendTime(*server), -1.0f) << "a round went out with a player connected";
    server->Disconnect(0, false);
    EXPECT_EQ(Access::GetLastSendTime(*server), -1.0f);
    EXPECT_EQ(server->GetPeerRole(), 0);
    EXPECT_EQ(server->GetPlayerID(), -1);
    EXPECT_EQ(server->GetConnectionCount(), 0);
    EXPECT_EQ(server->GetPort(), 0);
}

TEST_F(NetworkManagerTest, ApplicationQuitDisconnectsOnlyWhileTheQuitRequestStands)
{
    InputManager* input = ProduceObject<InputManager>();
    input->Reset();
    SetManagerPtrInContext(kInputManager, input);
    NetworkManager* server = Server();
    server->NetworkOnApplicationQuit();
    EXPECT_TRUE(server->IsServer());
    input->QuitApplication();
    server->NetworkOnApplicationQuit();
    EXPECT_FALSE(server->IsServer());
    EXPECT_EQ(nettest::TakeNotifications(), std::vector<std::string>{"OnDisconnectedFromServer(19)"});
    SetManagerPtrInContext(kInputManager, nullptr);
    DestroySingleObject(input);
}

// [SECTION] Look-ups

TEST_F(NetworkManagerTest, LookUpsOfUnknownPlayersAndTheRelay)
{
    NetworkManager* manager = world.NewManager();
    for (int index : {-2, -1, 0, 1, 99})
    {
        EXPECT_EQ(manager->GetIPAddress(index), "") << index;
        EXPECT_EQ(manager->GetPort(index), 0) << index;
        EXPECT_EQ(manager->GetGUID(index), "0") << index;
    }
    EXPECT_EQ(manager->GetSystemAddressFromIndex(5), PeerNet::UNASSIGNED_SYSTEM_ADDRESS);
    EXPECT_EQ(manager->GetIndexFromSystemAddress(Loopback(5)), -1);

    manager->SetDebugLevel(1);
    EXPECT_FALSE(manager->MaySendToPlayer(Loopback(4000), 0));
    EXPECT_TRUE(log.Contains("NetworkPlayer instance not found for address 127.0.0.1:4000, probably not connected"));
    EXPECT_FALSE(manager->MayReceiveFromPlayer(Loopback(4000), 0));

    PlayerTable relay;
    relay.playerIndex = -2;
    relay.address = Loopback(4001);
    relay.maySendGroups = 0x5;
    Access::AddPlayer(*manager, relay);
    Access::SetProxy(*manager, Loopback(4002), true, "", 9000);
    Access::SetRole(*manager, NetworkManager::kRoleClient, 1);
    EXPECT_EQ(manager->GetPort(-2), 4001) << "a client asks the player, not the relay";
    EXPECT_EQ(manager->GetIPAddress(-2), "127.0.0.1");
    Access::SetRole(*manager, NetworkManager::kRoleServer, 0);
    EXPECT_EQ(manager->GetPort(-2), 9000) << "a proxied server's relay port";
    EXPECT_EQ(manager->GetGUID(-2), PeerNet::UNASSIGNED_PEER_GUID.ToString());

    // Group masks: bit (group mod 256); groups of 32 and above are never set.
    EXPECT_TRUE(manager->MaySendToPlayer(Loopback(4001), 2));
    EXPECT_FALSE(manager->MaySendToPlayer(Loopback(4001), 1));
    EXPECT_TRUE(manager->MaySendToPlayer(Loopback(4001), 256 + 2));
    EXPECT_TRUE(manager->MayReceiveFromPlayer(Loopback(4001), 31));
    EXPECT_FALSE(manager->MayReceiveFromPlayer(Loopback(4001), 32));
}

// [SECTION] Wire bytes

TEST_F(NetworkManagerTest, ConnectRequestsAreByteExact)
{
    RawPeer server;
    NetworkManager* client = world.NewManager();
    ASSERT_EQ(client->Connect("127.0.0.1", server.Address().port, ""), 0);
    RunWith(server, 100);
    ASSERT_NE(server.First(kNetConnectRequest), nullptr) << ::testing::PrintToString(server.Ids());
    EXPECT_EQ(*server.First(kNetConnectRequest), (Bytes{0x83, 0x00, 0x00, 0x00, 0x01}));

    // Through the proxy: the final server's inverted address and port, the password, the NAT bit.
    RawPeer proxy;
    NetworkManager* proxied = world.NewManager();
    Access::SetProxy(*proxied, proxy.Address(), true);
    ASSERT_EQ(proxied->Connect("127.0.0.1", 7777, "pw"), 0);
    RunWith(proxy, 100);
    ASSERT_NE(proxy.First(kNetProxiedConnectRequest), nullptr);
    EXPECT_EQ(*proxy.First(kNetProxiedConnectRequest),
              (Bytes{0x84, 0x00, 0x00, 0x00, 0x01, 0x80, 0xFF, 0xFF, 0xFE, 0x1E, 0x61, 0x80, 0x00, 0x00, 0x01, 0x38,
                     0x3B, 0x80, 0x00, 0x00, 0x00, 0x40}));
}

TEST_F(NetworkManagerTest, ClientInitIsByteExact)
{
    NetworkManager* server = Server();
    RawPeer client;
    ASSERT_TRUE(client.peer.Connect("127.0.0.1", server->GetPort(), nullptr, 0));
    RunWith(client, 50);
    const Bytes request{0x83, 0x00, 0x00, 0x00, 0x01};
    ASSERT_TRUE(client.peer.Send(request.data(), request.size(), PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0,
                                 Loopback(server->GetPort()), false));
    RunWith(client, 50);
    ASSERT_NE(client.First(kNetClientInit), nullptr) << ::testing::PrintToString(client.Ids());
    EXPECT_EQ(*client.First(kNetClientInit),
              (Bytes{0x81, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(NetworkManagerTest, RemoveRPCsIsReadFromItsGoldenBytes)
{
    NetworkManager* server = Server();
    server->SetDebugLevel(2);
    const BitStream parameters;
    server->AddRPC("Kept", 2, NetworkViewID::Allocated(51), 0, parameters);
    server->AddRPC("Gone", 3, NetworkViewID::Allocated(51), 2, parameters);
    // Player 3, allocated view 51 (16 bits), groups 5.
    Access::Dispatch(*server, Bytes{0x82, 0, 0, 0, 3, 0x40, 0x33, 0, 0, 0, 5}, Loopback(4000));
    EXPECT_TRUE(log.Contains("1 RPC function were removed with RemoveRPC"));
    ASSERT_EQ(server->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server->GetRPCBuffer().front().name, "Kept");
    log.Clear();
    Access::Dispatch(*server, Bytes{0x82, 0, 0, 0, 3, 0x40}, Loopback(4000));
    EXPECT_TRUE(log.Contains("Malformed remove-calls message from 127.0.0.1:4000"));
}

// [SECTION] Dispatch

TEST_F(NetworkManagerTest, KitMessagesDispatchTable)
{
    NetworkManager* client = world.NewManager();
    Access::SetProxy(*client, Loopback(4100), false);
    struct Case
    {
        int id;
        uint16_t fromPort;
        const char* text;
        const char* heard;
    };
    const Case cases[] = {
        {15, 4000, "The connection request to 127.0.0.1:4000 failed. Are you sure the server can be connected to?",
         "OnFailedToConnect(15)"},
        {16, 4000,
         "Failed to connect to 127.0.0.1:4000 because this system is already connected. This can occur when the "
         "network connection is disconnected too quickly for the remote system to receive the disconnect "
         "notification, for example when using Network.Disconnect(0).",
         "OnFailedToConnect(16)"},
        {18, 4000, "The system we attempted to connect to is not accepting new connections.", "OnFailedToConnect(18)"},
        {21, 4000, "We preset an RSA public key which does not match what the system we connected to is using.",
         "OnFailedToConnect(21)"},
        {22, 4000, "We are banned from the system we attempted to connect to.", "OnFailedToConnect(22)"},
        {23, 4000,
         "The remote system is using a password and has refused our connection because we did not set the correct "
         "password.",
         "OnFailedToConnect(23)"},
        {23, 4100,
         "The proxy server is using a password and has refused our connection because we did not set it correctly.",
         "OnFailedToConnect(23)"},
        {26, 4000, "A packet has been tampered with in transit.", nullptr},
        {28, 4000, "Received pong from 127.0.0.1:4000", nullptr},
        {17, 4000, "New incoming connection but not a server.", nullptr},
        {99, 4000, "Unhandled message 99 from 127.0.0.1:4000", nullptr},
        {2, 4000, "Unhandled message 2 from 127.0.0.1:4000", nullptr},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        Access::Dispatch(*client, Bytes{uint8_t(c.id)}, Loopback(c.fromPort));
        ASSERT_EQ(log.Messages(), std::vector<std::string>{c.text}) << c.id;
        EXPECT_EQ(nettest::TakeNotifications(), c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{})
            << c.id;
    }
    log.Clear();
    Access::Dispatch(*client, Bytes{1}, Loopback(4000));
    EXPECT_TRUE(log.Entries().empty()) << "pings are ignored";
}

TEST_F(NetworkManagerTest, TimestampedPacketsAreDispatchedByTheirInnerID)
{
    NetworkManager* manager = world.NewManager();
    Access::Dispatch(*manager, Bytes{27, 0, 0, 0, 0, 0, 0, 0, 1}, Loopback(4000));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unhandled message 27 from 127.0.0.1:4000"});
    log.Clear();
    Access::Dispatch(*manager, Bytes{27, 0, 0, 0, 0, 0, 0, 0, 1, 99}, Loopback(4000));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unhandled message 99 from 127.0.0.1:4000"});
}

TEST_F(NetworkManagerTest, ConnectionEndsFollowTheirChecksInOrder)
{
    NetworkManager* server = Server();
    server->SetDebugLevel(2);
    Access::SetConnectionTester(*server, Loopback(4001));
    Access::SetOldAddresses(*server, Loopback(4002), Loopback(4003));
    Access::SetProxy(*server, Loopback(4004), false);
    for (uint16_t port : {4001, 4002, 4003})
        for (uint8_t id : {19, 20})
            Access::Dispatch(*server, Bytes{id}, Loopback(port));
    EXPECT_TRUE(log.Entries().empty()) << log.Messages()[0];
    EXPECT_TRUE(nettest::TakeNotifications().empty());

    Access::Dispatch(*server, Bytes{20}, Loopback(4004));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Lost connection to proxy server at 127.0.0.1:4004"});
    EXPECT_TRUE(nettest::TakeNotifications().empty()) << "a server is not told";
    log.Clear();

    Access::Dispatch(*server, Bytes{19}, Loopback(4005));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "A client has disconnected from this server. Player ID -1, IP 127.0.0.1:4005",
                                  "A client which was not in the connected player list disconnected. ???"}));

    // A client: old addresses are no server's business; losing the server tells the scripts.
    NetworkManager* client = world.NewManager();
    Access::SetRole(*client, NetworkManager::kRoleClient, 1);
    Access::SetOldAddresses(*client, Loopback(4002), Loopback(4003));
    Access::SetProxy(*client, Loopback(4004), false);
    PlayerTable serverEntry;
    serverEntry.playerIndex = 0;
    serverEntry.address = Loopback(4010);
    Access::AddPlayer(*client, serverEntry);
    Access::Dispatch(*client, Bytes{20}, Loopback(4004));
    EXPECT_EQ(nettest::TakeNotifications(), std::vector<std::string>{"OnDisconnectedFromServer(20)"});
    EXPECT_TRUE(client->IsClient());
    Access::Dispatch(*client, Bytes{20}, Loopback(4010));
    EXPECT_EQ(nettest::TakeNotifications(), std::vector<std::string>{"OnDisconnectedFromServer(20)"});
    EXPECT_EQ(client->GetPeerRole(), 0);
    EXPECT_EQ(client->GetConnectionCount(), 0);
}

TEST_F(NetworkManagerTest, NewConnectionsOnAServerAndASecondRequestFromOneClient)
{
    NetworkManager* server = Server();
    server->SetDebugLevel(2);
    Access::Dispatch(*server, Bytes{17}, Loopback(4000));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"New connection established (127.0.0.1:4000)"});
    log.Clear();
    Access::SetConnectionTester(*server, Loopback(4001));
    Access::Dispatch(*server, Bytes{17}, Loopback(4001));
    EXPECT_TRUE(log.Entries().empty());

    const Bytes request{0x83, 0, 0, 0, 1};
    Access::Dispatch(*server, request, Loopback(4000), PeerNet::PeerGUID{42});
    Access::Dispatch(*server, request, Loopback(4000), PeerNet::PeerGUID{42});
    EXPECT_TRUE(log.Contains("Network protocol version 1 connected"));
    EXPECT_TRUE(log.Contains("Allocated 2 batches of size 50 for player 1"));
    EXPECT_TRUE(log.Contains("Failed to send initialization message to new client")) << "no kit connection";
    EXPECT_EQ(nettest::TakeNotifications(), (std::vector<std::string>{"OnPlayerConnected(1)", "OnPlayerConnected(2)"}));
    const std::vector<PlayerTable> players = server->GetPlayerAddresses();
    ASSERT_EQ(players.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(players[i].playerIndex, i + 1);
        EXPECT_EQ(players[i].initIndex, i);
        EXPECT_EQ(players[i].address, Loopback(4000));
        EXPECT_EQ(players[i].guid, "42");
        EXPECT_EQ(players[i].mayReceiveGroups, 0xFFFFFFFFu);
        EXPECT_EQ(players[i].maySendGroups, 0xFFFFFFFFu);
    }
    EXPECT_EQ(server->GetViewIDAllocator().GetBatchOwners(), (std::vector<int>{1, 1, 2, 2}));
}

Bytes Relayed(const SystemAddress& client, const Bytes& inner)
{
    BitStream stream;
    stream.Write(uint8_t(kNetProxyFromClient));
    const uint32_t inverted = ~client.binaryAddress;
    stream.WriteBytes(&inverted, 4);
    stream.Write(client.port);
    stream.WriteBytes(inner.data(), inner.size());
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST_F(NetworkManagerTest, RelayedMessagesTakeTheirInnerID)
{
    NetworkManager* server = Server();
    server->SetDebugLevel(2);
    const SystemAddress proxy = Loopback(4100), client = Loopback(5000);

    Access::Dispatch(*server, Relayed(client, {0x83, 0, 0, 0, 1}), proxy, PeerNet::PeerGUID{9});
    EXPECT_EQ(Access::GetProxyAddress(*server), proxy);
    EXPECT_TRUE(log.Contains("Proxy version 1"));
    EXPECT_TRUE(log.Contains("Registering new proxied client 127.0.0.1:5000"));
    ASSERT_EQ(server->GetConnectionCount(), 1);
    EXPECT_EQ(server->GetPlayerAddresses()[0].address, client);
    EXPECT_TRUE(server->GetPlayerAddresses()[0].relayed);
    EXPECT_EQ(nettest::TakeNotifications(), std::vector<std::string>{"OnPlayerConnected(1)"});

    log.Clear();
    Access::Dispatch(*server, Relayed(client, {27, 0, 0, 0, 0, 0, 0, 0, 5, 99}), proxy);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unhandled relayed message 99 from 127.0.0.1:4100"});
    log.Clear();
    Access::Dispatch(*server, Relayed(client, {98}), proxy);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unhandled relayed message 98 from 127.0.0.1:4100"});

    log.Clear();
    Access::Dispatch(*server, Relayed(client, {127, 0x40, 0x33}), proxy);
    EXPECT_TRUE(log.Contains("State update from client 127.0.0.1:5000, through proxy"));
    EXPECT_TRUE(log.Contains("Received state update for view id' AllocatedID: 51' but the NetworkView doesn't exist"));

    log.Clear();
    Access::Dispatch(*server, Relayed(client, {11, 1, 2}), proxy);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Messages()[0].rfind("Error receiving proxy RPC: ", 0), 0u) << log.Messages()[0];

    log.Clear();
    Access::Dispatch(*server, Relayed(client, {19}), proxy);
    EXPECT_TRUE(log.Contains("A proxied client has disconnected from this server. Player ID 1, IP 127.0.0.1:5000"));
    EXPECT_EQ(server->GetConnectionCount(), 0);
    EXPECT_EQ(nettest::TakeNotifications(), std::vector<std::string>{"OnPlayerDisconnected(1)"});

    log.Clear();
    Access::Dispatch(*server, Bytes{135, 1, 2, 3, 4, 5}, proxy);
    Access::Dispatch(*server, Bytes{135, 1, 2, 3, 4, 5, 6}, proxy);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Relayed message from 127.0.0.1:4100 is too short (6 bytes)",
                                                        "Relayed message from 127.0.0.1:4100 is too short (7 bytes)"}));
}

TEST_F(NetworkManagerTest, StateUpdatesReachTheirReader)
{
    NetworkManager* manager = world.NewManager();
    Access::Dispatch(*manager, Bytes{127, 0x40, 0x33}, Loopback(4000));
    Access::Dispatch(*manager, Bytes{27, 0, 0, 0, 0, 0, 0, 3, 232, 128, 0x0F, 0xFF}, Loopback(4000));
    Access::Dispatch(*manager, Bytes{128, 0x40}, Loopback(4000));
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{
                  "View ID AllocatedID: 51 not found during lookup. Strange behaviour may occur",
                  "Received state update for view id' AllocatedID: 51' but the NetworkView doesn't exist",
                  "View ID SceneID: 1023 Level Prefix: 3 not found during lookup. Strange behaviour may occur",
                  "Received state update for view id' SceneID: 1023 Level Prefix: 3' but the NetworkView doesn't exist",
                  "Received state update without a view id from 127.0.0.1:4000"}));
}

TEST_F(NetworkManagerTest, AMalformedClientInitChangesNothing)
{
    NetworkManager* client = world.NewManager();
    Access::SetServerAddress(*client, Loopback(4000));
    // A batch count of 2^32 - 1 in a packet that holds one batch number.
    Access::Dispatch(*client, Bytes{0x81, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
                     Loopback(4000));
    Access::Dispatch(*client, Bytes{0x81, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, Loopback(4000));
    Access::Dispatch(*client, Bytes{0x81, 0, 0}, Loopback(4000));
    EXPECT_EQ(log.Messages(), std::vector<std::string>(3, "Malformed client init message from 127.0.0.1:4000"));
    EXPECT_EQ(client->GetPeerRole(), 0);
    EXPECT_EQ(client->GetPlayerID(), -1);
    EXPECT_TRUE(client->GetViewIDAllocator().GetReceivedBatches().empty());
    EXPECT_TRUE(nettest::TakeNotifications().empty());
}

TEST_F(NetworkManagerTest, RandomPacketsInBothRolesAreLoggedAndNeverCrash)
{
    NetworkManager* server = Server();
    NetworkManager* client = world.NewManager();
    Access::SetRole(*client, NetworkManager::kRoleClient, 1);
    std::mt19937 random(217);
    for (NetworkManager* manager : {server, client})
        for (int id = 0; id < 256; ++id)
            for (int round = 0; round < 8; ++round)
            {
                Bytes bytes(random() % 40 + 1);
                for (unsigned char& byte : bytes)
                    byte = static_cast<unsigned char>(random());
                bytes[0] = static_cast<unsigned char>(id);
                Access::Dispatch(*manager, bytes, Loopback(uint16_t(4000 + round)));
            }
    SUCCEED();
}

// [SECTION] The frame

class RecordingMasterServer : public NetworkMasterServerLink
{
public:
    SystemAddress address;
    std::vector<Bytes> packets;
    int unregistered = 0, disconnected = 0;
    NetworkManager* stopping = nullptr;
    SystemAddress GetMasterServerAddress() const override { return address; }
    void ProcessPacket(Packet& packet) override
    {
        packets.emplace_back(packet.data, packet.data + packet.length);
        if (stopping != nullptr)
            Access::SetProcessIncomingPackets(*stopping, false);
    }
    void UnregisterHost() override { ++unregistered; }
    void Disconnect() override { ++disconnected; }
};

TEST_F(NetworkManagerTest, ThePumpHandsMasterServerPacketsOnAndStopsWhenAHandlerSaysSo)
{
    NetworkManager* server = Server();
    RawPeer master;
    RecordingMasterServer link;
    link.address = master.Address();
    SetNetworkMasterServerLink(&link);
    ASSERT_TRUE(master.peer.Connect("127.0.0.1", server->GetPort(), nullptr, 0));
    RunWith(master, 50);
    ASSERT_EQ(link.packets.size(), 1u);
    EXPECT_EQ(link.packets[0], Bytes{17}) << "the master server's connection is the master client's";

    link.stopping = server;
    for (uint8_t id : {200, 201})
        master.peer.Send(&id, 1, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0, Loopback(server->GetPort()), false);
    RunWith(master, 50);
    ASSERT_EQ(link.packets.size(), 2u) << "the pump stopped after the packet whose handler cleared the flag";
    EXPECT_EQ(link.packets[1], Bytes{200});

    link.stopping = nullptr;
    server->Disconnect(0, true);
    EXPECT_TRUE(Access::GetProcessIncomingPackets(*server));
    EXPECT_EQ(link.unregistered, 1);
    EXPECT_EQ(link.disconnected, 1);
    SetNetworkMasterServerLink(nullptr);
}

class RecordingView : public NetworkViewLink
{
public:
    NetworkViewID id = NetworkViewID::Allocated(51);
    uint8_t group = 0;
    SystemAddress owner;
    int sends = 0, sendsToAll = 0, clears = 0;
    std::vector<std::string> unpacked;
    NetworkViewID GetViewID() const override { return id; }
    uint8_t GetGroup() const override { return group; }
    SystemAddress GetOwnerAddress() const override { return owner; }
    void Send(const SystemAddress&) override { ++sends; }
    void SendToAllButOwner() override { ++sendsToAll; }
    void ClearInitStateAndOwner() override { ++clears; }
    void SetInitState(int, bool) override {}
    void SetScope(int, bool) override {}
    void Unpack(BitStream& stream, double timestamp, int sender, bool initial) override
    {
        unpacked.push_back(std::to_string(stream.GetNumberOfUnreadBits()) + " bits, t " + std::to_string(timestamp) +
                           ", from " + std::to_string(sender) + (initial ? ", initial" : ""));
    }
};

TEST_F(NetworkManagerTest, StateRoundsGoOutAtTheSendRateOnlyWithPlayers)
{
    NetworkManager* server = Server();
    RecordingView view;
    server->AddNetworkView(view);
    server->AddAllNetworkView(view);
    world.RunFor(1000);
    EXPECT_EQ(view.sendsToAll, 0) << "no players, no rounds";

    NetworkManager* client = ConnectedClient(server);
    view.sendsToAll = 0;
    world.RunFor(1000);
    EXPECT_GE(view.sendsToAll, 14);
    EXPECT_LE(view.sendsToAll, 15);

    // Disabled groups send nothing.
    view.group = 40;
    view.sendsToAll = 0;
    world.RunFor(500);
    EXPECT_EQ(view.sendsToAll, 0);

    // A client sends only the views it owns, to its server.
    RecordingView owned;
    owned.owner = client->GetPlayerAddress();
    client->AddNetworkView(owned);
    RecordingView foreign;
    client->AddNetworkView(foreign);
    world.RunFor(500);
    EXPECT_GE(owned.sends, 7);
    EXPECT_EQ(foreign.sends, 0);

    server->Disconnect(0, true);
    EXPECT_EQ(view.clears, 1) << "every view clears its init state and owner";
    server->RemoveNetworkView(view);
    client->RemoveNetworkView(owned);
    client->RemoveNetworkView(foreign);
}

TEST_F(NetworkManagerTest, AKnownViewGetsItsStateFromTheServerOnly)
{
    NetworkManager* server = Server();
    NetworkManager* client = ConnectedClient(server);
    RecordingView view;
    client->AddNonSyncNetworkView(view);
    const SystemAddress serverAddress = Loopback(server->GetPort());
    Access::Dispatch(*client, Bytes{127, 0x40, 0x33, 0xAB}, serverAddress);
    Access::Dispatch(*client, Bytes{27, 0, 0, 0, 0, 0, 0, 3, 232, 128, 0x40, 0x33}, serverAddress);
    EXPECT_EQ(view.unpacked, (std::vector<std::string>{"8 bits, t -1.000000, from 0", "0 bits, t 1.000000, from 0, initial"}));

    // Another sender (not in the table), then a view this client owns.
    Access::Dispatch(*client, Bytes{127, 0x40, 0x33}, Loopback(4000));
    view.owner = client->GetPlayerAddress();
    Access::Dispatch(*client, Bytes{127, 0x40, 0x33}, serverAddress);
    EXPECT_EQ(view.unpacked.size(), 2u);
    EXPECT_TRUE(log.Contains("State update for an object this players owns has been received. Packet was ignored."));
    client->RemoveNetworkView(view);
}

TEST_F(NetworkManagerTest, RemoteCallsOfRegisteredNamesRunAndUnknownOnesAreLogged)
{
    NetworkManager* server = Server();
    SetManagerPtrInContext(kNetworkManager, server);
    server->SetDebugLevel(2);
    RawPeer caller;
    ASSERT_TRUE(caller.peer.Connect("127.0.0.1", server->GetPort(), nullptr, 0));
    RunWith(caller, 50);
    BitStream parameters;
    parameters.Write(uint32_t(5));
    for (const char* name : {"__RPCNetworkInstantiate", "__RPCReceiveViewIDBatch", "__RPCRequestViewIDBatch",
                             "__RPCNetworkDestroy", "NoSuchCall"})
        caller.peer.RPC(name, &parameters, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0,
                        Loopback(server->GetPort()), false, nullptr);
    RunWith(caller, 50);
    // The built-in calls run (and refuse a caller who is not a player); only the unknown name is
    // the kit's error.
    EXPECT_TRUE(log.Contains("Failed to send RPC batch to because he is not in the player list!"));
    EXPECT_TRUE(log.Contains("Failed receiving RPC batch index"));
    EXPECT_TRUE(log.Contains("Network.Instantiate was ignored since the group of the network view is disabled."));
    EXPECT_TRUE(log.Contains("Network destroying view ID"));
    std::vector<std::string> unregistered;
    for (const std::string& error : Errors())
        if (error.find("unregistered") != std::string::npos)
            unregistered.push_back(error);
    EXPECT_EQ(unregistered, std::vector<std::string>{"Call to unregistered RPC NoSuchCall"});
    SetManagerPtrInContext(kNetworkManager, nullptr);
}

TEST_F(NetworkManagerTest, AManagerDestroyedByANotificationStopsItsPump)
{
    NetworkManager* server = Server();
    NetworkManager* client = world.NewManager();
    static NetworkManager* s_Victim;
    s_Victim = client;
    nettest::SetNotificationHook([](const std::string& heard) {
        if (heard == "OnConnectedToServer" && s_Victim != nullptr)
        {
            DestroySingleObject(s_Victim);
            s_Victim = nullptr;
        }
    });
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetPort(), ""), 0);
    world.RunFor(200);
    EXPECT_EQ(s_Victim, nullptr);
    nettest::SetNotificationHook(nullptr);
    // The destroyed manager's peer said goodbye on its way out.
    EXPECT_EQ(server->GetConnectionCount(), 0);
    EXPECT_EQ(world.Heard(server), (std::vector<std::string>{"OnPlayerConnected(1)", "OnPlayerDisconnected(1)"}));
}
} // namespace

namespace
{
TEST_F(NetworkManagerTest, TheFramesNetworkStepUpdatesSlot13ThenSlot14)
{
    NetworkManager* first = Server();
    NetworkManager* second = Server();
    first->SetDebugLevel(1);
    second->SetDebugLevel(1);
    RawPeer toFirst, toSecond;
    // Each server holds a new connection's 17 for its next update.
    ASSERT_TRUE(toSecond.peer.Connect("127.0.0.1", second->GetPort(), nullptr, 0));
    ASSERT_TRUE(toFirst.peer.Connect("127.0.0.1", first->GetPort(), nullptr, 0));
    for (int i = 0; i < 20; ++i)
    {
        first->GetPeer()->Pump();
        second->GetPeer()->Pump();
        toFirst.peer.Pump();
        toSecond.peer.Pump();
        world.time.Frame(0.010);
    }
    SetManagerPtrInContext(kNetworkManager, first);
    SetManagerPtrInContext(kMasterServerInterface, second);
    log.Clear();
    GetEnginePlayerLoopServices().NetworkUpdate();
    SetManagerPtrInContext(kNetworkManager, nullptr);
    SetManagerPtrInContext(kMasterServerInterface, nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"New connection established (" + toFirst.Address().ToString() + ")",
                                                        "New connection established (" + toSecond.Address().ToString() + ")"}));
    // Empty slots are skipped.
    GetEnginePlayerLoopServices().NetworkUpdate();
}
} // namespace

namespace
{
TEST_F(NetworkManagerTest, OnlyTheJoinedServersClientInitIsTaken)
{
    const Bytes init{0x81, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 1, 0, 0, 0, 0};
    NetworkManager* server = Server();
    Access::Dispatch(*server, init, Loopback(4000));
    EXPECT_TRUE(server->IsServer()) << "a server never becomes a client";
    EXPECT_EQ(server->GetPlayerID(), 0);

    NetworkManager* client = world.NewManager();
    Access::SetServerAddress(*client, Loopback(4000));
    Access::Dispatch(*client, init, Loopback(4001));
    EXPECT_EQ(client->GetPeerRole(), 0);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Client init message from 127.0.0.1:4000 ignored: it is not the server this peer connected to",
                                  "Client init message from 127.0.0.1:4001 ignored: it is not the server this peer connected to"}));
    Access::Dispatch(*client, init, Loopback(4000));
    EXPECT_TRUE(client->IsClient());
    EXPECT_EQ(client->GetPlayerID(), 1);

    // Through the proxy the init comes from the proxy.
    NetworkManager* proxied = world.NewManager();
    Access::SetServerAddress(*proxied, Loopback(4000));
    Access::SetProxy(*proxied, Loopback(4100), true);
    Access::Dispatch(*proxied, init, Loopback(4000));
    EXPECT_FALSE(proxied->IsClient());
    Access::Dispatch(*proxied, init, Loopback(4100));
    EXPECT_TRUE(proxied->IsClient());
    EXPECT_EQ(Access::GetServerAddress(*proxied), Loopback(4100));
}

TEST_F(NetworkManagerTest, AClientClosesAConnectionMadeToIt)
{
    NetworkManager* client = world.NewManager();
    // A peer with room for more than its server (Connect alone starts it with one connection,
    // which refuses any other as full).
    ASSERT_TRUE(client->GetPeer()->Startup(4, 0, 0));
    RawPeer server;
    ASSERT_EQ(client->Connect("127.0.0.1", server.Address().port, ""), 0);
    RunWith(server, 100);
    ASSERT_TRUE(client->GetPeer()->IsActive());
    RawPeer intruder;
    ASSERT_TRUE(intruder.peer.Connect("127.0.0.1", client->GetPort(), nullptr, 0));
    RunWith(intruder, 100);
    EXPECT_EQ(intruder.Ids(), (std::vector<int>{PeerNet::ID_CONNECTION_REQUEST_ACCEPTED, PeerNet::ID_DISCONNECTION_NOTIFICATION}));
    EXPECT_TRUE(log.Contains("New incoming connection but not a server."));
}
} // namespace

namespace
{
TEST_F(NetworkManagerTest, AHandlerThatDisconnectsMidPumpLeavesAQuietManager)
{
    NetworkManager* server = Server();
    static NetworkManager* s_Server;
    s_Server = server;
    nettest::SetNotificationHook([](const std::string& heard) {
        if (heard == "OnPlayerConnected(1)")
            s_Server->Disconnect(0, true);
    });
    NetworkManager* client = world.NewManager();
    ASSERT_EQ(client->Connect("127.0.0.1", server->GetPort(), ""), 0);
    world.RunFor(300);
    nettest::SetNotificationHook(nullptr);
    EXPECT_EQ(server->GetPeerRole(), 0);
    EXPECT_EQ(server->GetConnectionCount(), 0);
    EXPECT_FALSE(server->GetPeer()->IsActive());
    EXPECT_EQ(world.Heard(server), (std::vector<std::string>{"OnPlayerConnected(1)", "OnDisconnectedFromServer(19)"}));
    // The client got its init before the server went; then it heard the server leave.
    EXPECT_EQ(world.Heard(client), (std::vector<std::string>{"OnConnectedToServer", "OnDisconnectedFromServer(19)"}));
    world.RunFor(100);
}
} // namespace
