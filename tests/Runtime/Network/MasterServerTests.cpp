// The master server client against a bare kit peer as the master server, in one process on the
// fake clock: registration through the network manager's peer and its row, automatic updates,
// row identifiers and removal, host-list queries over the query peer and their replies, redirects
// and the master server's other messages.
#include "Platform/PeerNet/LightweightDatabase.h"
#include "Platform/PeerNet/Peer.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "tests/Runtime/Network/NetworkManagerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace
{
using namespace nettest;
using PeerNet::DataTable;
using PeerNet::TableCell;

// Every notification, whichever update raised it.
std::vector<std::string> s_MasterHeard;
void HearMaster(const std::string& notification) { s_MasterHeard.push_back(notification); }

class MasterServerTest : public NetworkManagerTest
{
protected:
    void SetUp() override
    {
        s_MasterHeard.clear();
        nettest::SetNotificationHook(&HearMaster);
        SetInterfaceAddressesForTests(&m_Addresses);
        master = ProduceObject<MasterServerInterface>();
        SetManagerPtrInContext(kMasterServerInterface, master);
        master->SetMasterServerAddress(service.Address());
    }
    void TearDown() override
    {
        nettest::SetNotificationHook(nullptr);
        SetInterfaceAddressesForTests(nullptr);
        SetManagerPtrInContext(kMasterServerInterface, nullptr);
        SetManagerPtrInContext(kNetworkManager, nullptr);
        DestroySingleObject(master);
    }
    // A running server in slot 13.
    NetworkManager* SlottedServer()
    {
        NetworkManager* server = Server();
        SetManagerPtrInContext(kNetworkManager, server);
        return server;
    }
    // Frames of the managers and of the master server's own updates, the service drained.
    void Run(int ms)
    {
        for (int elapsed = 0; elapsed < ms; elapsed += 10)
        {
            world.Frame();
            master->NetworkUpdate();
            service.Drain();
        }
    }
    int Count(int id) const
    {
        int count = 0;
        for (const Bytes& bytes : service.got)
            count += !bytes.empty() && bytes[0] == id ? 1 : 0;
        return count;
    }
    void Reply(const BitStream& message, const SystemAddress& to)
    {
        ASSERT_TRUE(service.peer.Send(&message, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0, to, false));
        Run(50);
    }
    // Registers "space" / "Game" / "hi" through a server; the server.
    NetworkManager* Registered()
    {
        NetworkManager* server = SlottedServer();
        server->SetDebugLevel(2);
        master->RegisterHost("space", "Game", "hi");
        EXPECT_TRUE(master->IsRegistrationPending());
        Run(200);
        EXPECT_EQ(Count(PeerNet::ID_DATABASE_UPDATE_ROW), 1);
        return server;
    }

    std::vector<std::string> m_Addresses{"192.0.2.2"};
    RawPeer service;
    MasterServerInterface* master = nullptr;
};

struct UpdateRow
{
    uint8_t version[3] = {};
    std::string table;
    bool password = true;
    uint8_t mode = 0;
    bool hasRowID = false;
    uint32_t rowID = 0;
    std::vector<PeerNet::DatabaseCellUpdate> cells;
};

UpdateRow ReadUpdateRow(const Bytes& bytes)
{
    BitStream stream(bytes.data(), bytes.size());
    UpdateRow row;
    uint8_t count = 0;
    EXPECT_TRUE(stream.IgnoreBytes(1) && stream.ReadBytes(row.version, 3) && stream.ReadString(row.table) &&
                stream.Read(row.password) && stream.Read(row.mode) && stream.Read(row.hasRowID));
    if (row.hasRowID)
        EXPECT_TRUE(stream.Read(row.rowID));
    EXPECT_TRUE(stream.Read(count));
    row.cells.resize(count);
    for (PeerNet::DatabaseCellUpdate& cell : row.cells)
        EXPECT_TRUE(stream.ReadString(cell.columnName) && stream.Read(cell.columnType) && cell.cell.Deserialize(stream));
    EXPECT_LT(stream.GetNumberOfUnreadBits(), 8u) << "only the padding of the last byte";
    return row;
}

const Bytes* Last(const RawPeer& raw, int id)
{
    const Bytes* last = nullptr;
    for (const Bytes& bytes : raw.got)
        if (!bytes.empty() && bytes[0] == id)
            last = &bytes;
    return last;
}

// [SECTION] Registration and updates

TEST_F(MasterServerTest, ClassAndSlot)
{
    EXPECT_EQ(MasterServerInterface::GetClassIDStatic(), 155);
    EXPECT_STREQ(MasterServerInterface::GetClassStringStatic(), "MasterServerInterface");
    EXPECT_EQ(GetMasterServerInterfacePtr(), master);
    EXPECT_EQ(GetNetworkMasterServerLink(), master);
    EXPECT_TRUE((std::is_same_v<MasterServerInterface::Super, GlobalGameManager>));
    EXPECT_EQ(GlobalGameManager::GetClassIDStatic(), 6);
    EXPECT_EQ(int(kMasterServerInterface), 14);

    // The defaults, as quitting restores them.
    master->SetUpdateRate(3);
    master->SetDedicatedServer(true);
    master->NetworkOnApplicationQuit();
    EXPECT_EQ(master->GetMasterServerAddress(), (SystemAddress{0, 23466}));
    EXPECT_EQ(master->GetUpdateRate(), 10);
    EXPECT_FALSE(master->GetDedicatedServer());
    EXPECT_EQ(master->GetRowID(), -1);
}

TEST_F(MasterServerTest, RegistrationSendsTheRowThroughTheServersPeer)
{
    Registered();
    const UpdateRow row = ReadUpdateRow(*Last(service, PeerNet::ID_DATABASE_UPDATE_ROW));
    EXPECT_EQ(std::vector<int>(row.version, row.version + 3), (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(row.table, "space");
    EXPECT_FALSE(row.password);
    EXPECT_EQ(row.mode, 1);
    EXPECT_FALSE(row.hasRowID);
    ASSERT_EQ(row.cells.size(), 8u);
    const std::vector<std::string> names{"NAT", "Game name", "Connected players", "Player limit",
                                         "Password protected", "IP address", "Port", "Comment"};
    const std::vector<int> types{0, 1, 0, 0, 0, 2, 0, 1};
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(row.cells[i].columnName, names[i]);
        EXPECT_EQ(row.cells[i].columnType, types[i]) << names[i];
    }
    EXPECT_EQ(row.cells[1].cell.bytes, "Game");
    EXPECT_EQ(row.cells[2].cell.number, 1) << "no clients: the host counts itself";
    EXPECT_EQ(row.cells[3].cell.number, 9) << "8 connections and the host";
    std::string ip(16, '\0');
    ip.replace(0, 9, "192.0.2.2");
    EXPECT_EQ(row.cells[5].cell.bytes, ip);
    EXPECT_EQ(row.cells[7].cell.bytes, "hi");
    EXPECT_TRUE(log.Contains("Sent host registration to master server, registering a non-NAT assisted game as\n "
                             "\"Game\", 1, 9, not password protected, \"hi\""));
    EXPECT_TRUE(master->IsRegistered());

    // The master server's identifier.
    BitStream identifier;
    identifier.Write(uint8_t(MasterServerInterface::kRowIdentifier));
    identifier.Write(uint32_t(17));
    s_MasterHeard.clear();
    Reply(identifier, Loopback(GetNetworkManagerPtr()->GetPort()));
    EXPECT_EQ(master->GetRowID(), 17);
    EXPECT_EQ(s_MasterHeard, std::vector<std::string>{"OnMasterServerEvent(3)"});

    // A second registration within two seconds is dropped.
    master->RegisterHost("space", "Game", "hi");
    Run(100);
    EXPECT_EQ(Count(PeerNet::ID_DATABASE_UPDATE_ROW), 1);
}

// The master server forgets the server's connection without a word: the server's peer hears
// nothing more, loses the connection, reconnects and registers its row again.
TEST_F(MasterServerTest, AServerThatLosesTheMasterServerReconnectsAndRegistersAgain)
{
    NetworkManager* server = Registered();
    ASSERT_TRUE(master->IsRegistered());
    const SystemAddress serverAddress = Loopback(server->GetPort());
    ASSERT_TRUE(service.peer.IsConnected(serverAddress));
    service.peer.CloseConnection(serverAddress, false);
    log.Clear();
    for (int elapsed = 0; elapsed < 2 * int(PeerNet::Peer::kDefaultTimeoutMs) && !log.Contains("Lost connection"); elapsed += 100)
        Run(100);
    ASSERT_TRUE(log.Contains("Lost connection to master server, reconnecting and resending host info")) << ::testing::PrintToString(log.Messages());
    Run(2000);
    // In order: the loss, the new attempt, the connection.
    std::vector<std::string> steps;
    for (const std::string& message : log.Messages())
        for (const char* step : {"Lost connection to master server", "Attempting to connect to master server at ", "Connected to master server at "})
            if (message.find(step) != std::string::npos)
                steps.push_back(step);
    EXPECT_EQ(steps, (std::vector<std::string>{"Lost connection to master server", "Attempting to connect to master server at ",
                                              "Connected to master server at "}));
    EXPECT_EQ(Count(PeerNet::ID_DATABASE_UPDATE_ROW), 2) << "the row again, through the new connection";
    EXPECT_TRUE(master->IsRegistered());
    EXPECT_FALSE(master->IsRegistrationPending());
}

TEST_F(MasterServerTest, RegistrationsThatCannotBeMadeTellTheScripts)
{
    struct Case
    {
        const char* type;
        const char* name;
        const char* error;
        const char* heard;
    };
    const Case cases[] = {
        {"", "Game", "Empty game type given during host registration, aborting", "OnMasterServerEvent(0)"},
        {"space", "", "Empty game name given during host registration, aborting", "OnMasterServerEvent(1)"},
        {"space", "Game", "It's not possible to register a host until it is running.", "OnMasterServerEvent(2)"},
    };
    SetManagerPtrInContext(kNetworkManager, world.NewManager());
    for (const Case& c : cases)
    {
        log.Clear();
        master->RegisterHost(c.type, c.name, "");
        EXPECT_TRUE(log.Contains(c.error)) << c.error;
        EXPECT_EQ(s_MasterHeard, std::vector<std::string>{c.heard});
        s_MasterHeard.clear();
    }
    EXPECT_FALSE(master->IsRegistered());
    EXPECT_FALSE(master->IsRegistrationPending());
}

TEST_F(MasterServerTest, AutomaticUpdatesGoOutOnlyForAChangedRow)
{
    NetworkManager* server = Registered();
    BitStream identifier;
    identifier.Write(uint8_t(MasterServerInterface::kRowIdentifier));
    identifier.Write(uint32_t(17));
    Reply(identifier, Loopback(server->GetPort()));
    for (int second = 0; second < 12; ++second)
        Run(1000);
    EXPECT_EQ(Count(PeerNet::ID_DATABASE_UPDATE_ROW), 1) << "nothing changed";

    server->SetIncomingPassword("pw");
    for (int second = 0; second < 12; ++second)
        Run(1000);
    ASSERT_EQ(Count(PeerNet::ID_DATABASE_UPDATE_ROW), 2);
    const UpdateRow row = ReadUpdateRow(*Last(service, PeerNet::ID_DATABASE_UPDATE_ROW));
    EXPECT_TRUE(row.hasRowID);
    EXPECT_EQ(row.rowID, 17u);
    EXPECT_EQ(row.cells[4].cell.number, 1) << "password protected";
    EXPECT_TRUE(log.Contains("Sent host update to master server with identifier 17"));

    // No interface address: every update counts as changed.
    m_Addresses.clear();
    EXPECT_TRUE(master->PopulateUpdate());
    EXPECT_TRUE(master->PopulateUpdate());
    EXPECT_TRUE(log.Contains("Could not retrieve internal IP address. Host registration failed."));

    // Leaving removes the row.
    server->Disconnect(0, true);
    const Bytes* removal = Last(service, PeerNet::ID_DATABASE_REMOVE_ROW);
    Run(50);
    removal = Last(service, PeerNet::ID_DATABASE_REMOVE_ROW);
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(*removal, (Bytes{77, 0, 5, 's', 'p', 'a', 'c', 'e', 0, 0, 0, 8, 0x80}));
    EXPECT_EQ(master->GetRowID(), -1);
    EXPECT_FALSE(master->IsRegistered());
}

TEST_F(MasterServerTest, AOneCharacterNameIsNeverUpdatedAutomatically)
{
    NetworkManager* server = SlottedServer();
    master->RegisterHost("space", "G", "");
    Run(200);
    ASSERT_EQ(Count(PeerNet::ID_DATABASE_UPDATE_ROW), 1);
    server->SetIncomingPassword("pw");
    for (int second = 0; second < 12; ++second)
        Run(1000);
    EXPECT_EQ(Count(PeerNet::ID_DATABASE_UPDATE_ROW), 1);
}

// [SECTION] Host lists

TableCell Number(double value)
{
    TableCell cell;
    cell.SetNumber(value);
    return cell;
}
TableCell Text(const std::string& text)
{
    TableCell cell;
    cell.SetText(text);
    return cell;
}
TableCell Binary(const std::string& bytes)
{
    TableCell cell;
    cell.SetBinary(bytes.data(), bytes.size());
    return cell;
}

// A host row: the master server's four columns, then the host's nine.
DataTable::Row HostRow(const std::string& name, const std::string& ips, const TableCell& guid)
{
    DataTable::Row row;
    row.cells = {Number(0), Number(0), Number(0), Number(0), Number(1), Text(name), Number(3.9), Number(8),
                 Number(1), Binary(ips), Number(25000), Text("note"), guid};
    return row;
}

TEST_F(MasterServerTest, AQueryConnectsThenAsksAndTheReplyFillsTheHostList)
{
    master->QueryHostList("space");
    EXPECT_TRUE(master->IsQueryPending());
    master->QueryHostList("other");
    EXPECT_EQ(master->GetGameType(), "space") << "a query while one connects is dropped";
    Run(200);
    const Bytes* query = Last(service, PeerNet::ID_DATABASE_QUERY_REQUEST);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(*query, (Bytes{75, 2, 0, 0, 0, 5, 's', 'p', 'a', 'c', 'e', 0, 0, 0, 0}));
    EXPECT_FALSE(master->IsQueryPending());

    std::string twoIPs(32, '\0');
    twoIPs.replace(0, 8, "10.0.0.1");
    twoIPs.replace(16, 8, "10.0.0.2");
    DataTable table;
    table.columns.resize(13);
    table.rows = {HostRow("First", twoIPs, Text("77")), HostRow("NoGUID", twoIPs, TableCell()),
                  HostRow("OddIP", std::string(20, 'x'), Text("78"))};
    BitStream reply;
    reply.Write(uint8_t(PeerNet::ID_DATABASE_QUERY_REPLY));
    table.Serialize(reply);
    s_MasterHeard.clear();
    Reply(reply, master->GetQueryPeer()->GetInternalID());
    ASSERT_EQ(master->GetHostList().size(), 2u);
    const HostData& first = master->GetHostList()[0];
    EXPECT_EQ(first.useNat, 1);
    EXPECT_EQ(first.gameType, "space");
    EXPECT_EQ(first.gameName, "First");
    EXPECT_EQ(first.connectedPlayers, 3) << "truncated";
    EXPECT_EQ(first.playerLimit, 8);
    EXPECT_TRUE(first.passwordProtected);
    EXPECT_EQ(first.ip, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(first.port, 25000);
    EXPECT_EQ(first.comment, "note");
    EXPECT_EQ(first.guid, "77");
    EXPECT_EQ(master->GetHostList()[1].gameName, "OddIP");
    EXPECT_TRUE(master->GetHostList()[1].ip.empty());
    EXPECT_TRUE(log.Contains("Received malformed data in the host list from the master server\n"));
    EXPECT_TRUE(log.Contains("Malformed data inside IP information packet. Size was 20.000000"));
    EXPECT_EQ(s_MasterHeard, std::vector<std::string>{"OnMasterServerEvent(4)"});

    // A reply that is no table still ends the query.
    s_MasterHeard.clear();
    Reply(BitStream(Bytes{78, 0xFF}.data(), 2), master->GetQueryPeer()->GetInternalID());
    EXPECT_TRUE(master->GetHostList().empty());
    EXPECT_EQ(s_MasterHeard, std::vector<std::string>{"OnMasterServerEvent(4)"});

    // The query peer goes down 20 seconds after the last query.
    for (int second = 0; second < 19; ++second)
        Run(1000);
    EXPECT_TRUE(master->GetQueryPeer()->IsActive());
    Run(2000);
    EXPECT_FALSE(master->GetQueryPeer()->IsActive());
}

TEST_F(MasterServerTest, ARedirectMovesQueriesToTheNewMasterServer)
{
    SetManagerPtrInContext(kNetworkManager, world.NewManager());
    master->QueryHostList("space");
    Run(200);
    RawPeer next;
    BitStream redirect;
    redirect.Write(uint8_t(MasterServerInterface::kRedirect));
    NetworkManager::WriteAddress(redirect, next.Address());
    NetworkManager::WriteAddress(redirect, Loopback(4700));
    Reply(redirect, master->GetQueryPeer()->GetInternalID());
    EXPECT_EQ(master->GetMasterServerAddress(), next.Address());
    EXPECT_EQ(Access::GetFacilitatorAddress(*GetNetworkManagerPtr()), Loopback(4700));
    for (int i = 0; i < 30 && next.First(PeerNet::ID_DATABASE_QUERY_REQUEST) == nullptr; ++i)
    {
        Run(10);
        next.Drain();
    }
    EXPECT_NE(next.First(PeerNet::ID_DATABASE_QUERY_REQUEST), nullptr);
}

// A client's interface whose query peer is gone (cleaned up) still takes the new address.
TEST_F(MasterServerTest, ARedirectWithoutAQueryPeerOnlyMovesTheAddresses)
{
    SetManagerPtrInContext(kNetworkManager, world.NewManager());
    master->MainThreadCleanup();
    ASSERT_EQ(master->GetQueryPeer(), nullptr);
    BitStream redirect;
    redirect.Write(uint8_t(MasterServerInterface::kRedirect));
    NetworkManager::WriteAddress(redirect, Loopback(4800));
    NetworkManager::WriteAddress(redirect, Loopback(4700));
    Bytes bytes(redirect.GetData(), redirect.GetData() + redirect.GetNumberOfBytesUsed());
    PeerNet::Packet packet;
    packet.systemAddress = service.Address();
    packet.data = bytes.data();
    packet.length = uint32_t(bytes.size());
    master->ProcessPacket(packet);
    EXPECT_EQ(master->GetMasterServerAddress(), Loopback(4800));
    EXPECT_EQ(Access::GetFacilitatorAddress(*GetNetworkManagerPtr()), Loopback(4700));
}

// Queries and connects of an interface whose query peer is gone (cleaned up) do nothing.
TEST_F(MasterServerTest, QueriesAndConnectsWithoutAQueryPeerDoNothing)
{
    master->MainThreadCleanup();
    ASSERT_EQ(master->GetQueryPeer(), nullptr);
    master->QueryHostList("space");
    master->ClientConnect();
    master->QueryHostList();
    EXPECT_FALSE(master->IsQueryPending());
    EXPECT_EQ(master->GetQueryPeer(), nullptr);
    Run(100);
    EXPECT_TRUE(service.got.empty());
    EXPECT_TRUE(s_MasterHeard.empty());
}

// [SECTION] The master server's other messages

TEST_F(MasterServerTest, MessagesTable)
{
    SetManagerPtrInContext(kNetworkManager, world.NewManager());
    struct Case
    {
        Bytes packet;
        const char* text;
        const char* heard;
    };
    const Case cases[] = {
        {{15}, "Failed to connect to master server at 127.0.0.1:4000", "OnFailedToConnectToMasterServer(15)"},
        {{16},
         "Already connected to the master server, the server probably hasn't cleaned up because of an abrupt "
         "disconnection.",
         "OnFailedToConnectToMasterServer(16)"},
        {{19}, nullptr, "OnDisconnectedFromMasterServer(19)"},
        {{20}, "Connection with master server lost", "OnDisconnectedFromMasterServer(20)"},
        {{22}, "Temporarily banned from the master server", "OnFailedToConnectToMasterServer(22)"},
        {{79}, "Unkown game type", nullptr},
        {{80}, "Incorrect master server password", nullptr},
        {{202, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'}, "Message from master server: hello", nullptr},
        {{202, 0, 0, 0, 50, 'h', 'i'}, "Message from master server: hi", nullptr},
        {{200, 1}, "Malformed identifier from master server (127.0.0.1:4000)", nullptr},
        {{201, 1, 2}, "Malformed redirect from master server (127.0.0.1:4000)", nullptr},
        {{99}, "Unknown message from master server (127.0.0.1:4000) 99", nullptr},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        Bytes bytes = c.packet;
        PeerNet::Packet packet;
        packet.systemAddress = Loopback(4000);
        packet.data = bytes.data();
        packet.length = uint32_t(bytes.size());
        master->ProcessPacket(packet);
        if (c.text != nullptr)
            EXPECT_TRUE(log.Contains(c.text)) << c.text;
        EXPECT_EQ(s_MasterHeard, c.heard != nullptr ? std::vector<std::string>{c.heard} : std::vector<std::string>{})
            << int(c.packet[0]);
        s_MasterHeard.clear();
    }
}
} // namespace
