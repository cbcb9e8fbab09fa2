// Two peers in one process on real loopback sockets, their time on a virtual clock: connection
// results, refusals, closing and silence, delivery kinds under injected faults, remote procedures,
// the clock and the identifiers.
#include "Platform/PeerNet/Peer.h"

#include "Runtime/Interfaces/IClock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace PeerNet;

struct Received
{
    std::vector<unsigned char> bytes;
    SystemAddress from;
    PeerGUID guid;
    uint64_t atMs = 0;
};

void Drain(Peer& peer, std::vector<Received>& into, uint64_t now)
{
    while (Packet* packet = peer.Receive())
    {
        into.push_back({std::vector<unsigned char>(packet->data, packet->data + packet->length), packet->systemAddress,
                        packet->guid, now});
        peer.DeallocatePacket(packet);
    }
}

std::vector<int> Ids(const std::vector<Received>& packets)
{
    std::vector<int> ids;
    for (const Received& packet : packets)
        ids.push_back(packet.bytes.empty() ? -1 : packet.bytes[0]);
    return ids;
}

// A UDP socket on loopback that never answers.
class SilentSocket
{
public:
    SilentSocket()
    {
        m_Fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(local);
        bind(m_Fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        getsockname(m_Fd, reinterpret_cast<sockaddr*>(&local), &size);
        m_Port = ntohs(local.sin_port);
    }
    ~SilentSocket() { close(m_Fd); }
    uint16_t Port() const { return m_Port; }
    int Count()
    {
        int count = 0;
        unsigned char buffer[2048];
        while (recv(m_Fd, buffer, sizeof(buffer), 0) >= 0)
            ++count;
        return count;
    }
    void SendTo(uint16_t port, const std::vector<unsigned char>& bytes)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        sendto(m_Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    }

private:
    int m_Fd = -1;
    uint16_t m_Port = 0;
};

class PeerPair : public testing::Test
{
protected:
    void SetUp() override
    {
        for (Peer* peer : {&server, &client, &other})
            peer->SetClock(&clock);
        ASSERT_TRUE(server.Startup(4, 0, 0));
        ASSERT_TRUE(client.Startup(1, 0, 0));
        ASSERT_TRUE(other.Startup(1, 0, 0));
    }

    uint64_t NowMs() { return static_cast<uint64_t>(clock.Now() * 1000.0 + 0.5); }

    // Moves the clock on in 10 ms steps, pumping the given peers after each.
    void Run(int ms, std::initializer_list<Peer*> peers = {})
    {
        std::vector<Peer*> pumped = peers.size() ? std::vector<Peer*>(peers) : std::vector<Peer*>{&server, &client, &other};
        for (int elapsed = 0; elapsed <= ms; elapsed += 10)
        {
            for (Peer* peer : pumped)
                Drain(*peer, Got(*peer), NowMs());
            if (elapsed < ms)
                clock.Advance(0.010);
        }
    }
    std::vector<Received>& Got(Peer& peer) { return &peer == &server ? serverGot : &peer == &client ? clientGot : otherGot; }

    void ConnectClient(Peer& peer, const char* password = "")
    {
        ASSERT_TRUE(peer.Connect("127.0.0.1", server.GetInternalID().port, password, int(std::strlen(password))));
        Run(50);
    }

    VirtualClock clock{100.0};
    Peer server, client, other;
    std::vector<Received> serverGot, clientGot, otherGot;
};

TEST_F(PeerPair, ConnectGives14AtTheClientAnd17AtTheServerWithTheGuids)
{
    ConnectClient(client);
    EXPECT_EQ(Ids(clientGot), std::vector<int>{ID_CONNECTION_REQUEST_ACCEPTED});
    EXPECT_EQ(Ids(serverGot), std::vector<int>{ID_NEW_INCOMING_CONNECTION});
    ASSERT_EQ(clientGot.size(), 1u);
    EXPECT_EQ(clientGot[0].from, server.GetInternalID());
    EXPECT_EQ(clientGot[0].guid, server.GetGuid());
    EXPECT_EQ(serverGot[0].from, client.GetInternalID());
    EXPECT_EQ(serverGot[0].guid, client.GetGuid());
    EXPECT_EQ(client.GetGuidFromSystemAddress(server.GetInternalID()), server.GetGuid());
    EXPECT_EQ(server.GetGuidFromSystemAddress(client.GetInternalID()), client.GetGuid());
    EXPECT_EQ(server.GetGuidFromSystemAddress(other.GetInternalID()), UNASSIGNED_PEER_GUID);
    EXPECT_TRUE(server.IsConnected(client.GetInternalID()));
    EXPECT_TRUE(client.IsConnected(server.GetInternalID()));
    EXPECT_EQ(server.NumberOfConnections(), 1u);
    EXPECT_EQ(server.GetMaximumNumberOfPeers(), 4u);
    EXPECT_EQ(client.GetExternalID(server.GetInternalID()).ToString(false), "127.0.0.1");
}

TEST_F(PeerPair, RefusalsArriveWithTheirKitIds)
{
    server.SetIncomingPassword("secret", 6);
    EXPECT_EQ(server.GetIncomingPassword(), "secret");
    ConnectClient(client, "wrong");
    EXPECT_EQ(Ids(clientGot), std::vector<int>{ID_INVALID_PASSWORD});
    EXPECT_TRUE(serverGot.empty());
    EXPECT_FALSE(client.IsConnected(server.GetInternalID()));

    clientGot.clear();
    ConnectClient(client, "secret");
    EXPECT_EQ(Ids(clientGot), std::vector<int>{ID_CONNECTION_REQUEST_ACCEPTED});

    // A second connect to the same server.
    clientGot.clear();
    serverGot.clear();
    ConnectClient(client, "secret");
    EXPECT_EQ(Ids(clientGot), std::vector<int>{ID_ALREADY_CONNECTED});
    EXPECT_TRUE(serverGot.empty());
    EXPECT_TRUE(client.IsConnected(server.GetInternalID()));
    EXPECT_EQ(server.NumberOfConnections(), 1u);

    server.SetIncomingPassword(nullptr, 0);
    EXPECT_EQ(server.GetIncomingPassword(), "");
}

TEST_F(PeerPair, AFullServerAnswers18)
{
    // The client peer takes one connection.
    const uint16_t port = client.GetInternalID().port;
    ASSERT_TRUE(server.Connect("127.0.0.1", port, "", 0));
    Run(50);
    ASSERT_EQ(Ids(clientGot), std::vector<int>{ID_NEW_INCOMING_CONNECTION});
    ASSERT_TRUE(other.Connect("127.0.0.1", port, "", 0));
    Run(50);
    EXPECT_EQ(Ids(otherGot), std::vector<int>{ID_NO_FREE_INCOMING_CONNECTIONS});
    EXPECT_EQ(Ids(clientGot), std::vector<int>{ID_NEW_INCOMING_CONNECTION});
    EXPECT_EQ(client.NumberOfConnections(), 1u);
    EXPECT_FALSE(other.IsConnected(client.GetInternalID()));
}

TEST_F(PeerPair, AnUnreachablePortFailsWith15After12Attempts500MsApart)
{
    SilentSocket silent;
    uint64_t start = NowMs();
    ASSERT_TRUE(client.Connect("127.0.0.1", silent.Port(), "", 0));
    EXPECT_FALSE(client.Connect("127.0.0.1", silent.Port(), "", 0)) << "an attempt to it is running";
    EXPECT_FALSE(client.IsConnected(SystemAddress{htonl(INADDR_LOOPBACK), silent.Port()}));
    Run(5990, {&client});
    EXPECT_TRUE(clientGot.empty());
    EXPECT_EQ(silent.Count(), 12);
    Run(10, {&client});
    ASSERT_EQ(Ids(clientGot), std::vector<int>{ID_CONNECTION_ATTEMPT_FAILED});
    EXPECT_EQ(clientGot[0].atMs - start, 6000u);
    EXPECT_EQ(clientGot[0].from.port, silent.Port());
    EXPECT_EQ(silent.Count(), 0);
}

TEST_F(PeerPair, AnOrderlyCloseGives19AtTheOtherSide)
{
    ConnectClient(client);
    ConnectClient(other);
    serverGot.clear();
    client.CloseConnection(server.GetInternalID(), true);
    EXPECT_FALSE(client.IsConnected(server.GetInternalID()));
    other.Shutdown(100);
    EXPECT_FALSE(other.IsActive());
    Run(20, {&server});
    ASSERT_EQ(Ids(serverGot), (std::vector<int>{ID_DISCONNECTION_NOTIFICATION, ID_DISCONNECTION_NOTIFICATION}));
    EXPECT_EQ(serverGot[0].from, client.GetInternalID());
    EXPECT_EQ(server.NumberOfConnections(), 0u);
}

TEST_F(PeerPair, SilenceGives20AfterTheTimeOut)
{
    const uint64_t lastHeard = NowMs();
    ConnectClient(client);
    serverGot.clear();
    clientGot.clear();
    // The client keeps its socket but answers nothing.
    Run(10000 - 50, {&server});
    EXPECT_TRUE(serverGot.empty());
    Run(20, {&server});
    ASSERT_EQ(Ids(serverGot), std::vector<int>{ID_CONNECTION_LOST});
    EXPECT_GT(serverGot[0].atMs - lastHeard, Peer::kDefaultTimeoutMs);
    EXPECT_LE(serverGot[0].atMs - lastHeard, Peer::kDefaultTimeoutMs + 10);
    EXPECT_EQ(serverGot[0].from, client.GetInternalID());
    EXPECT_FALSE(server.IsConnected(client.GetInternalID()));
}

TEST_F(PeerPair, KeepAlivesHoldAnIdleConnection)
{
    ConnectClient(client);
    serverGot.clear();
    clientGot.clear();
    Run(30000, {&server, &client});
    EXPECT_TRUE(serverGot.empty());
    EXPECT_TRUE(clientGot.empty());
    EXPECT_TRUE(server.IsConnected(client.GetInternalID()));
}

TEST_F(PeerPair, DeliveryKindsHoldUnderLossDelayAndReorder)
{
    ConnectClient(client);
    serverGot.clear();
    clientGot.clear();
    client.SetFaultInjection({30, 40, 7});
    server.SetFaultInjection({30, 40, 8});
    const SystemAddress to = client.GetInternalID();
    for (uint32_t i = 0; i < 500; ++i)
    {
        BitStream ordered;
        ordered.Write(uint8_t(200));
        ordered.Write(i);
        ASSERT_TRUE(server.Send(&ordered, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false));
        BitStream sequenced;
        sequenced.Write(uint8_t(201));
        sequenced.Write(i);
        ASSERT_TRUE(server.Send(&sequenced, HIGH_PRIORITY, UNRELIABLE_SEQUENCED, 0, to, false));
        BitStream reliable;
        reliable.Write(uint8_t(202));
        reliable.Write(i);
        ASSERT_TRUE(server.Send(&reliable, LOW_PRIORITY, RELIABLE, 0, to, false));
        if (i % 10 == 0)
            Run(10, {&server, &client});
    }
    Run(5000, {&server, &client});
    EXPECT_EQ(server.UnacknowledgedCount(), 0u);

    std::vector<uint32_t> ordered, sequenced;
    std::set<uint32_t> reliable;
    for (const Received& packet : clientGot)
    {
        BitStream in(packet.bytes.data(), packet.bytes.size());
        uint8_t id = 0;
        uint32_t value = 0;
        ASSERT_TRUE(in.Read(id) && in.Read(value));
        if (id == 200)
            ordered.push_back(value);
        else if (id == 201)
            sequenced.push_back(value);
        else if (id == 202)
            EXPECT_TRUE(reliable.insert(value).second) << "duplicate " << value;
    }
    ASSERT_EQ(ordered.size(), 500u);
    for (uint32_t i = 0; i < 500; ++i)
        EXPECT_EQ(ordered[i], i);
    EXPECT_EQ(reliable.size(), 500u);
    ASSERT_FALSE(sequenced.empty());
    EXPECT_LT(sequenced.size(), 500u);
    for (size_t i = 1; i < sequenced.size(); ++i)
        EXPECT_GT(sequenced[i], sequenced[i - 1]);
}

TEST_F(PeerPair, BroadcastReachesEveryConnectionButTheTarget)
{
    ConnectClient(client);
    ConnectClient(other);
    clientGot.clear();
    otherGot.clear();
    const unsigned char message[] = {150, 1};
    EXPECT_TRUE(server.Send(message, 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client.GetInternalID(), true));
    EXPECT_TRUE(server.Send(message, 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0, UNASSIGNED_SYSTEM_ADDRESS, true));
    EXPECT_FALSE(server.Send(message, 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0, SystemAddress{htonl(INADDR_LOOPBACK), 1}, false));
    EXPECT_FALSE(server.Send(message, 0, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client.GetInternalID(), false));
    Run(50);
    EXPECT_EQ(Ids(clientGot), std::vector<int>{150});
    EXPECT_EQ(Ids(otherGot), (std::vector<int>{150, 150}));
}

struct CallRecord
{
    int calls = 0;
    std::vector<unsigned char> bits;
    uint32_t bitCount = 0;
    SystemAddress sender;
    uint64_t timestamp = 0;
    std::string name;
};
CallRecord g_Call;

void RecordCall(RPCParameters* parameters)
{
    ++g_Call.calls;
    g_Call.bitCount = parameters->numberOfBitsOfData;
    g_Call.bits.assign(parameters->input, parameters->input + (parameters->numberOfBitsOfData + 7) / 8);
    g_Call.sender = parameters->sender;
    g_Call.timestamp = parameters->remoteTimestamp;
    g_Call.name = parameters->functionName;
}

TEST_F(PeerPair, ARegisteredProcedureReceivesItsCall)
{
    g_Call = {};
    ConnectClient(client);
    serverGot.clear();
    server.RegisterAsRemoteProcedureCall("__Greet", RecordCall);
    BitStream parameters;
    parameters.WriteBits(0x1ABC, 13);
    const uint64_t stamp = 123456789;
    ASSERT_TRUE(client.RPC("__Greet", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false, &stamp));
    Run(20, {&server, &client});
    ASSERT_EQ(Ids(serverGot), std::vector<int>{ID_RPC});
    const Received& packet = serverGot[0];
    EXPECT_EQ(server.HandleRPCPacket(packet.bytes.data(), packet.bytes.size(), packet.from), nullptr);
    EXPECT_EQ(g_Call.calls, 1);
    EXPECT_EQ(g_Call.bitCount, 13u);
    EXPECT_EQ(g_Call.bits, (std::vector<unsigned char>{0xD5, 0xE0}));
    EXPECT_EQ(g_Call.sender, client.GetInternalID());
    EXPECT_EQ(g_Call.timestamp, stamp);
    EXPECT_EQ(g_Call.name, "__Greet");

    // Unknown, unregistered and malformed calls give an error text and call nothing.
    server.UnregisterAsRemoteProcedureCall("__Greet");
    const char* error = server.HandleRPCPacket(packet.bytes.data(), packet.bytes.size(), packet.from);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("__Greet"), std::string::npos);
    server.RegisterAsRemoteProcedureCall("__Greet", RecordCall);
    for (size_t cut = 1; cut < packet.bytes.size(); ++cut)
        EXPECT_NE(server.HandleRPCPacket(packet.bytes.data(), cut, packet.from), nullptr) << cut;
    const unsigned char notACall[] = {ID_TIMESTAMP, 0, 0};
    EXPECT_NE(server.HandleRPCPacket(notACall, sizeof(notACall), packet.from), nullptr);
    EXPECT_EQ(g_Call.calls, 1);
}

TEST_F(PeerPair, TheProxyFormReachesTheProxyAs134WithTheInvertedAddress)
{
    g_Call = {};
    ConnectClient(client);
    serverGot.clear();
    BitStream parameters;
    parameters.Write(uint8_t(0x5A));
    SystemAddress finalTarget;
    ASSERT_TRUE(finalTarget.FromString("10.1.2.3:4660"));
    ASSERT_TRUE(client.RPC("__Relay", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), finalTarget,
                           nullptr));
    Run(20, {&server, &client});
    ASSERT_EQ(serverGot.size(), 1u);
    const std::vector<unsigned char>& bytes = serverGot[0].bytes;
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
              (std::vector<unsigned char>{134, 0xF5, 0xFE, 0xFD, 0xFC, 0x12, 0x34, ID_RPC}));
    server.RegisterAsRemoteProcedureCall("__Relay", RecordCall);
    EXPECT_EQ(server.HandleRPCPacket(bytes.data() + 7, bytes.size() - 7, finalTarget), nullptr);
    EXPECT_EQ(g_Call.calls, 1);
    EXPECT_EQ(g_Call.bits, std::vector<unsigned char>{0x5A});
    EXPECT_EQ(g_Call.timestamp, 0u);
}

// Punch-through results come from the facilitator only: 73 and 74 arrive as from the peer they
// name, 69 and 71 as sent; from any other peer, timestamped, or cut short they are dropped. A
// request (70) is no result.
TEST_F(PeerPair, PunchThroughResultsAreTakenFromTheFacilitatorOnly)
{
    ConnectClient(client);
    ConnectClient(other);
    serverGot.clear();
    server.SetFacilitator(client.GetInternalID());
    SystemAddress named;
    ASSERT_TRUE(named.FromString("10.1.2.3:4660"));
    auto result = [&](uint8_t id, uint8_t asked) {
        BitStream stream;
        stream.Write(id);
        stream.Write(asked);
        const uint32_t inverted = ~named.binaryAddress;
        stream.WriteBytes(&inverted, sizeof(inverted));
        stream.Write(named.port);
        stream.Write(uint64_t(77));
        return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    };
    auto withGuid = [](uint8_t id) {
        BitStream stream;
        stream.Write(id);
        stream.Write(uint64_t(42));
        return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    };
    std::vector<unsigned char> timestamped{ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 9};
    const std::vector<unsigned char> success = result(ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1);
    timestamped.insert(timestamped.end(), success.begin(), success.end());
    struct Case
    {
        Peer* sender;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {&client, success},
        {&client, result(ID_NAT_PUNCHTHROUGH_FAILED, 0)},
        {&client, withGuid(ID_NAT_TARGET_NOT_CONNECTED)},
        {&client, withGuid(ID_NAT_CONNECTION_TO_TARGET_LOST)},
        {&client, {ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1}},
        {&client, std::vector<unsigned char>(success.begin(), success.end() - 1)},
        {&client, timestamped},
        {&other, success},
        {&other, result(ID_NAT_PUNCHTHROUGH_FAILED, 1)},
        {&other, withGuid(ID_NAT_TARGET_NOT_CONNECTED)},
        {&other, withGuid(ID_NAT_CONNECTION_TO_TARGET_LOST)},
        {&other, timestamped},
        {&other, withGuid(ID_NAT_PUNCHTHROUGH_REQUEST)},
        {&other, {160}},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(c.sender->Send(c.bytes.data(), c.bytes.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                                   server.GetInternalID(), false));
    Run(50);
    ASSERT_EQ(Ids(serverGot), (std::vector<int>{ID_NAT_PUNCHTHROUGH_SUCCEEDED, ID_NAT_PUNCHTHROUGH_FAILED,
                                                ID_NAT_TARGET_NOT_CONNECTED, ID_NAT_CONNECTION_TO_TARGET_LOST,
                                                ID_NAT_PUNCHTHROUGH_REQUEST, 160}));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(serverGot[i].bytes.size(), 2u);
        EXPECT_EQ(serverGot[i].bytes[1], i == 0 ? 1 : 0);
        EXPECT_EQ(serverGot[i].from, named);
        EXPECT_EQ(serverGot[i].guid.g, 77u);
    }
    EXPECT_EQ(serverGot[2].bytes, withGuid(ID_NAT_TARGET_NOT_CONNECTED));
    EXPECT_EQ(serverGot[2].from, client.GetInternalID());
    EXPECT_EQ(serverGot[4].from, other.GetInternalID()) << "a request is the facilitator's to take";

    // Asking a facilitator for a path makes it the one.
    ASSERT_TRUE(server.OpenNAT(PeerGUID{1}, other.GetInternalID()));
    serverGot.clear();
    const std::vector<unsigned char> accepted = result(ID_NAT_PUNCHTHROUGH_SUCCEEDED, 0);
    ASSERT_TRUE(other.Send(success.data(), success.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(),
                           false));
    ASSERT_TRUE(client.Send(accepted.data(), accepted.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                            server.GetInternalID(), false));
    Run(50);
    ASSERT_EQ(serverGot.size(), 1u);
    EXPECT_EQ(serverGot[0].bytes, (std::vector<unsigned char>{ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1}));
}

TEST_F(PeerPair, BadDatagramsChangeNothing)
{
    ConnectClient(client);
    serverGot.clear();
    SilentSocket attacker;
    std::mt19937 random(3);
    const uint16_t port = server.GetInternalID().port;
    for (int i = 0; i < 2000; ++i)
    {
        std::vector<unsigned char> bytes(random() % 80);
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(random());
        if (!bytes.empty() && i % 2)
            bytes[0] = static_cast<unsigned char>(1 + random() % 9); // a known kind
        attacker.SendTo(port, bytes);
    }
    // A connect request whose password length runs past the datagram.
    attacker.SendTo(port, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 1, 0xFF, 0xFF, 'a'});
    Run(20, {&server});
    const unsigned char message[] = {160};
    ASSERT_TRUE(client.Send(message, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false));
    Run(20, {&server, &client});
    EXPECT_EQ(Ids(serverGot), std::vector<int>{160});
    EXPECT_EQ(server.NumberOfConnections(), 1u);
}

TEST(PeerClock, GetTimeIsMonotonic)
{
    VirtualClock clock(5.0);
    Peer peer;
    peer.SetClock(&clock);
    EXPECT_EQ(peer.GetTime(), 5000u);
    clock.Advance(-2.0);
    EXPECT_EQ(peer.GetTime(), 5000u);
    clock.Advance(3.0);
    EXPECT_EQ(peer.GetTime(), 6000u);

    Peer real;
    uint64_t last = real.GetTime();
    for (int i = 0; i < 1000; ++i)
    {
        uint64_t now = real.GetTime();
        EXPECT_GE(now, last);
        last = now;
    }
}

TEST(PeerIdentity, EveryPeerHasItsOwnGuidAndAddressForms)
{
    std::set<uint64_t> guids;
    for (int i = 0; i < 64; ++i)
    {
        Peer* peer = CreatePeer();
        EXPECT_NE(peer->GetGuid(), UNASSIGNED_PEER_GUID);
        guids.insert(peer->GetGuid().g);
        DestroyPeer(peer);
    }
    EXPECT_EQ(guids.size(), 64u);

    Peer peer;
    EXPECT_FALSE(peer.IsActive());
    EXPECT_EQ(peer.GetInternalID(), UNASSIGNED_SYSTEM_ADDRESS);
    EXPECT_FALSE(peer.Connect("127.0.0.1", 9, "", 0)) << "not started";
    ASSERT_TRUE(peer.Startup(2, 0, 0));
    EXPECT_NE(peer.GetInternalID().port, 0);
    EXPECT_EQ(peer.GetInternalID().ToString(false), "127.0.0.1");
    EXPECT_FALSE(peer.Connect("no such host.invalid", 9, "", 0));

    struct Case
    {
        const char* text;
        bool ok;
        const char* back;
    };
    for (const Case& c : {Case{"127.0.0.1:80", true, "127.0.0.1:80"}, Case{"10.0.0.255:65535", true, "10.0.0.255:65535"},
                          Case{"1.2.3.4:65536", false, ""}, Case{"1.2.3:5", false, ""}, Case{"1.2.3.4:", false, ""},
                          Case{"", false, ""}})
    {
        SystemAddress address{0, 0};
        EXPECT_EQ(address.FromString(c.text), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(address.ToString(), c.back);
    }
    uint32_t binary = 0;
    EXPECT_TRUE(Peer::ResolveHostName("localhost", binary));
    EXPECT_EQ(binary, htonl(INADDR_LOOPBACK));
}
}

// Writes PeerDatagramFuzzer's seeds: KORVO_PEER_DATAGRAM_SEED_DIR=tests/Platform/PeerNet/PeerDatagramCorpus
// PeerNetTests --gtest_also_run_disabled_tests --gtest_filter=*WriteFuzzSeeds
// A bit stream the stream writes (an even first byte: read back by the fuzzer's stream reads), and
// the datagrams one peer sends while it connects to another through a recording relay, sends,
// calls and leaves (an odd first byte, then each datagram after its length, marked from the accept
// on so that the fuzzer puts its connection's id in).
TEST(PeerDatagramSeeds, DISABLED_WriteFuzzSeeds)
{
    const char* dir = std::getenv("KORVO_PEER_DATAGRAM_SEED_DIR");
    ASSERT_NE(nullptr, dir);
    const auto save = [&](const char* name, const std::vector<unsigned char>& bytes) {
        FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };

    BitStream stream;
    stream.Write(uint8_t(0));
    stream.Write(uint32_t(0xC0FFEE));
    stream.WriteString("player one");
    stream.Write(2.5);
    stream.Write(true);
    stream.Write(uint64_t(1) << 40);
    stream.WriteString("");
    save("bitstream", std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()));

    Peer writer, target;
    ASSERT_TRUE(writer.Startup(1, 0, 0));
    ASSERT_TRUE(target.Startup(2, 0, 0));
    target.RegisterAsRemoteProcedureCall("Hello", [](RPCParameters*) {});
    const int relay = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(local);
    ASSERT_EQ(0, bind(relay, reinterpret_cast<sockaddr*>(&local), sizeof(local)));
    getsockname(relay, reinterpret_cast<sockaddr*>(&local), &length);
    const SystemAddress relayAddress{local.sin_addr.s_addr, ntohs(local.sin_port)};
    const uint16_t writerPort = writer.GetInternalID().port;

    std::vector<std::vector<unsigned char>> sent;
    bool connected = false;
    int step = 0;
    ASSERT_TRUE(writer.Connect("127.0.0.1", relayAddress.port, "", 0));
    for (int i = 0; i < 400 && step < 4; ++i)
    {
        writer.Pump();
        target.Pump();
        unsigned char buffer[2048];
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        ssize_t got;
        while ((got = recvfrom(relay, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength)) > 0)
        {
            if (ntohs(from.sin_port) == writerPort)
            {
                sent.emplace_back(buffer, buffer + got);
                target.ProcessDatagram(buffer, size_t(got), relayAddress);
            }
            else
            {
                sockaddr_in to = from;
                to.sin_port = htons(writerPort);
                sendto(relay, buffer, size_t(got), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
            }
            fromLength = sizeof(from);
        }
        while (Packet* packet = writer.Receive())
        {
            connected |= packet->length > 0 && packet->data[0] == 14;
            Peer::DeallocatePacket(packet);
        }
        while (Packet* packet = target.Receive())
            Peer::DeallocatePacket(packet);
        if (connected && i % 20 == 0)
        {
            BitStream message;
            message.Write(uint8_t(200));
            message.WriteString("fleet");
            message.Write(int32_t(-3));
            BitStream parameters;
            parameters.Write(uint16_t(7));
            const uint64_t stamp = 1234;
            switch (step++)
            {
            case 0: writer.Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, relayAddress, false); break;
            case 1: writer.Send(&message, LOW_PRIORITY, UNRELIABLE_SEQUENCED, 0, relayAddress, false); break;
            case 2: writer.RPC("Hello", &parameters, HIGH_PRIORITY, RELIABLE, 0, relayAddress, false, &stamp); break;
            default: writer.CloseConnection(relayAddress, true); break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(relay);
    ASSERT_TRUE(connected);
    std::vector<unsigned char> seed{1};
    for (size_t i = 0; i < sent.size(); ++i)
    {
        if (sent[i].size() > 0x7F)
            continue;
        seed.push_back(static_cast<unsigned char>(sent[i].size() | (i > 0 ? 0x80 : 0)));
        seed.insert(seed.end(), sent[i].begin(), sent[i].end());
    }
    EXPECT_GE(sent.size(), 4u);
    save("connect-send-call-leave", seed);
}
