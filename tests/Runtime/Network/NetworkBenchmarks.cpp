// The network manager's frame dispatching 10,000 queued packets against a bare loop reading the
// first byte of the same buffers, a view ID written and read back against 32 raw bits, and an
// unchanged transform state delta-packed against its floats written raw, the echo checksum against
// a plain sum, the ping wrapper's queue push against an empty call, and a 1,000-row host list read
// from the master server's reply against a copy of its bytes, and a transform's state packed and
// unpacked in delta mode (idle and moving, with the bytes an update takes) against a copy of its
// ten floats. On the fake clock with client managers on loopback: one send pass over 500 views and
// 16 players against a loop over the same views that sends nothing, the wire bytes a second of an
// idle and a moving view at send rate 15 against the ten floats sent raw on the same rounds, and a
// remote call broadcast to 32 players against 32 raw kit sends of the same call.
#include "Platform/PeerNet/BitStream.h"
#include "Platform/PeerNet/LightweightDatabase.h"
#include "Platform/PeerNet/Peer.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/PackStateBuiltins.h"
#include "Runtime/Network/Ping.h"
#include "tests/Runtime/Network/NetworkManagerDebug.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
constexpr int kPackets = 10000;
constexpr int kBatch = 500;
constexpr int kViewIDs = 1000;

// A server manager and a bare kit peer connected to it.
struct QueuedServer
{
    NetworkManager* manager = nullptr;
    PeerNet::Peer sender;
    PeerNet::SystemAddress target;
    bool ok = false;

    QueuedServer()
    {
        nettest::InitializeNetworkTestWorld();
        SetConsoleFile(std::fopen("/dev/null", "w"));
        manager = ProduceObject<NetworkManager>();
        manager->Reset();
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        if (!NetworkManagerTestAccess::StartServer(*manager, 4) || !sender.Startup(1, 0, 0))
            return;
        PeerNet::Peer::ResolveHostName("127.0.0.1", target.binaryAddress);
        target.port = uint16_t(manager->GetPort());
        sender.Connect("127.0.0.1", target.port, nullptr, 0);
        for (int i = 0; i < 2000 && !sender.IsConnected(target); ++i)
        {
            manager->NetworkUpdate();
            sender.Pump();
            sender.WaitForTraffic(1);
        }
        manager->NetworkUpdate(); // the new connection's 17
        ok = sender.IsConnected(target);
    }
    ~QueuedServer() { DestroySingleObject(manager); }

    // kPackets pings acknowledged, so they wait in the manager's peer.
    void Queue()
    {
        const unsigned char ping[] = {PeerNet::ID_PING, 1, 2, 3};
        for (int sent = 0; sent < kPackets; sent += kBatch)
        {
            for (int i = 0; i < kBatch; ++i)
                sender.Send(ping, sizeof(ping), PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0, target, false);
            while (sender.UnacknowledgedCount() > 0)
            {
                manager->GetPeer()->Pump();
                sender.Pump();
                sender.WaitForTraffic(1);
            }
        }
    }
};

void BM_NetworkUpdateDispatch(benchmark::State& state)
{
    QueuedServer server;
    if (!server.ok)
    {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        server.Queue();
        state.ResumeTiming();
        server.manager->NetworkUpdate();
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_NetworkUpdateDispatch)->Unit(benchmark::kMicrosecond);

void BM_FirstByteLoop(benchmark::State& state)
{
    std::vector<std::vector<unsigned char>> packets(kPackets, std::vector<unsigned char>{PeerNet::ID_PING, 1, 2, 3});
    for (auto _ : state)
    {
        unsigned sum = 0;
        for (const std::vector<unsigned char>& packet : packets)
        {
            const unsigned char* data = packet.data();
            benchmark::DoNotOptimize(data);
            sum += data[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_FirstByteLoop)->Unit(benchmark::kMicrosecond);

void BM_ViewIDWriteRead(benchmark::State& state)
{
    std::vector<NetworkViewID> ids;
    for (int i = 0; i < kViewIDs; ++i)
        ids.push_back(i % 2 ? NetworkViewID::Allocated(uint32_t(i) * 997u) : NetworkViewID::Scene(uint32_t(i), uint32_t(i % 40)));
    PeerNet::BitStream stream;
    for (auto _ : state)
    {
        stream.Reset();
        for (const NetworkViewID& id : ids)
            id.Write(stream);
        NetworkViewID back;
        for (int i = 0; i < kViewIDs; ++i)
            back.Read(stream);
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations() * kViewIDs);
}
BENCHMARK(BM_ViewIDWriteRead);

void BM_Raw32BitsWriteRead(benchmark::State& state)
{
    PeerNet::BitStream stream;
    for (auto _ : state)
    {
        stream.Reset();
        for (int i = 0; i < kViewIDs; ++i)
            stream.WriteBits(uint64_t(i) * 997u, 32);
        uint64_t value = 0;
        for (int i = 0; i < kViewIDs; ++i)
            stream.ReadBits(value, 32);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * kViewIDs);
}
BENCHMARK(BM_Raw32BitsWriteRead);

// A transform's state (position, rotation, scale: ten floats) packed 1,000 times against the pack
// state of the last send, unchanged (one bit a float), against writing the ten floats raw.
constexpr int kStates = 1000;

void BM_PackUnchangedTransformDelta(benchmark::State& state)
{
    Vector3f position(1, 2, 3), scale(1, 1, 1);
    Quaternionf rotation = Quaternionf::identity();
    std::vector<uint8_t> previous, next;
    {
        PeerNet::BitStream first;
        BitstreamPacker packer(first, &previous, nullptr, 0, false);
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(scale, 0.00001f);
    }
    PeerNet::BitStream stream;
    for (auto _ : state)
    {
        stream.Reset();
        for (int i = 0; i < kStates; ++i)
        {
            next.clear();
            BitstreamPacker packer(stream, &next, previous.data(), int(previous.size()), false);
            packer.Serialize(position, 0.00001f);
            packer.Serialize(rotation, 0.0001f);
            packer.Serialize(scale, 0.00001f);
            benchmark::DoNotOptimize(packer.HasChanged());
        }
    }
    state.SetItemsProcessed(state.iterations() * kStates);
}
BENCHMARK(BM_PackUnchangedTransformDelta);

void BM_WriteTransformFloatsRaw(benchmark::State& state)
{
    const float values[10] = {1, 2, 3, 0, 0, 0, 1, 1, 1, 1};
    PeerNet::BitStream stream;
    for (auto _ : state)
    {
        stream.Reset();
        for (int i = 0; i < kStates; ++i)
            for (float value : values)
                stream.Write(value);
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetItemsProcessed(state.iterations() * kStates);
}
BENCHMARK(BM_WriteTransformFloatsRaw);

void BM_EchoChecksum(benchmark::State& state)
{
    uint8_t packet[kEchoRequestSize];
    BuildEchoRequest(packet);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(packet);
        benchmark::DoNotOptimize(MakeChecksum(packet, sizeof(packet)));
    }
}
BENCHMARK(BM_EchoChecksum);

void BM_Plain16BitSum(benchmark::State& state)
{
    uint8_t packet[kEchoRequestSize];
    BuildEchoRequest(packet);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(packet);
        uint16_t sum = 0;
        for (size_t i = 0; i < sizeof(packet); i += 2)
        {
            uint16_t word;
            std::memcpy(&word, packet + i, 2);
            sum = uint16_t(sum + word);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Plain16BitSum);

// The ping thread stays in its first echo's receive, so every later ping is only queued.
std::mutex s_EchoMutex;
std::condition_variable s_EchoReleased;
bool s_EchoHeld = true;
class HeldSocket : public PingSocket
{
public:
    int Open() override { return 0; }
    int SetReceiveTimeout(int) override { return 0; }
    int Connect(const sockaddr_in&) override { return 0; }
    ssize_t Send(const void*, size_t length) override { return ssize_t(length); }
    ssize_t Receive(void*, size_t length) override
    {
        std::unique_lock<std::mutex> lock(s_EchoMutex);
        s_EchoReleased.wait(lock, [] { return !s_EchoHeld; });
        return ssize_t(length);
    }
    int Close() override { return 0; }
};
std::unique_ptr<PingSocket> NewHeldSocket() { return std::make_unique<HeldSocket>(); }

constexpr int kPings = 1000;

void BM_PingWrapperQueue(benchmark::State& state)
{
    nettest::InitializeNetworkTestWorld();
    SetConsoleFile(std::fopen("/dev/null", "w"));
    SetPingSocketFactoryForTests(&NewHeldSocket);
    NetworkManager* manager = ProduceObject<NetworkManager>();
    manager->Reset();
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    Ping* first = new Ping("192.0.2.1");
    manager->PingWrapper(first);
    std::vector<Ping*> pings;
    for (int i = 0; i < kPings; ++i)
        pings.push_back(new Ping("192.0.2.2"));
    for (auto _ : state)
    {
        for (Ping* ping : pings)
            manager->PingWrapper(ping);
        state.PauseTiming();
        NetworkManagerTestAccess::ReleaseQueuedPings(*manager);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPings);
    {
        std::lock_guard<std::mutex> lock(s_EchoMutex);
        s_EchoHeld = false;
    }
    s_EchoReleased.notify_all();
    DestroySingleObject(manager);
    SetPingSocketFactoryForTests(nullptr);
    first->Release();
    for (Ping* ping : pings)
        ping->Release();
}
BENCHMARK(BM_PingWrapperQueue);

__attribute__((noinline)) void TakePing(Ping* ping) { benchmark::DoNotOptimize(ping); }

void BM_EmptyCall(benchmark::State& state)
{
    std::vector<Ping*> pings(kPings, nullptr);
    for (auto _ : state)
        for (Ping* ping : pings)
            TakePing(ping);
    state.SetItemsProcessed(state.iterations() * kPings);
}
BENCHMARK(BM_EmptyCall);

// The reply to a host-list query with 1,000 hosts: the master server's four columns, then the nine
// cells of each host.
constexpr int kHosts = 1000;
std::vector<unsigned char> HostListReply()
{
    auto number = [](double value) {
        PeerNet::TableCell cell;
        cell.SetNumber(value);
        return cell;
    };
    auto text = [](const std::string& value) {
        PeerNet::TableCell cell;
        cell.SetText(value);
        return cell;
    };
    PeerNet::DataTable table;
    table.columns.resize(13);
    std::string ips(32, '\0');
    ips.replace(0, 8, "10.0.0.1");
    ips.replace(16, 8, "10.0.0.2");
    for (int i = 0; i < kHosts; ++i)
    {
        PeerNet::DataTable::Row row;
        row.rowID = uint32_t(i);
        PeerNet::TableCell ipCell;
        ipCell.SetBinary(ips.data(), ips.size());
        row.cells = {number(0), number(0), number(0), number(0), number(1), text("Game " + std::to_string(i)),
                     number(3), number(8), number(0), ipCell, number(25000), text("a comment"),
                     text(std::to_string(1000000 + i))};
        table.rows.push_back(std::move(row));
    }
    PeerNet::BitStream stream;
    stream.Write(uint8_t(PeerNet::ID_DATABASE_QUERY_REPLY));
    table.Serialize(stream);
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

void BM_ReadHostList(benchmark::State& state)
{
    nettest::InitializeNetworkTestWorld();
    SetConsoleFile(std::fopen("/dev/null", "w"));
    MasterServerInterface* master = ProduceObject<MasterServerInterface>();
    master->Reset();
    master->AwakeFromLoad(kDefaultAwakeFromLoad);
    std::vector<unsigned char> bytes = HostListReply();
    PeerNet::Packet packet;
    packet.systemAddress = master->GetMasterServerAddress();
    packet.data = bytes.data();
    packet.length = uint32_t(bytes.size());
    packet.bitSize = packet.length * 8;
    for (auto _ : state)
    {
        master->ProcessPacket(packet);
        benchmark::DoNotOptimize(master->GetHostList().data());
    }
    if (master->GetHostList().size() != size_t(kHosts))
        state.SkipWithError("the host list was not read");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    DestroySingleObject(master);
}
BENCHMARK(BM_ReadHostList)->Unit(benchmark::kMicrosecond);

void BM_CopyHostListBytes(benchmark::State& state)
{
    const std::vector<unsigned char> bytes = HostListReply();
    std::vector<unsigned char> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_CopyHostListBytes)->Unit(benchmark::kMicrosecond);

Transform* NewTransform(const char* name)
{
    Korvo::GameObject* object = ProduceObject<Korvo::GameObject>();
    object->SetName(name);
    Transform* transform = ProduceObject<Transform>();
    object->AddComponentInternal(transform);
    return transform;
}

// Arg 0: the sender's transform stays where it is; 1: it moves every update.
void BM_PackUnpackTransformDelta(benchmark::State& state)
{
    nettest::InitializeNetworkTestWorld();
    const bool moving = state.range(0) != 0;
    Transform* sender = NewTransform("Sender");
    Transform* receiver = NewTransform("Receiver");
    std::vector<uint8_t> sent, sentNext, received, receivedNext;
    PeerNet::BitStream stream;
    size_t bytes = 0;
    float x = 0;
    for (auto _ : state)
    {
        if (moving)
            sender->SetLocalPosition(Vector3f(x += 0.01f, 1, 2));
        stream.Reset();
        sentNext.clear();
        BitstreamPacker writer(stream, &sentNext, sent.data(), int(sent.size()), false);
        PackTransform(*sender, writer);
        sent.swap(sentNext);
        bytes += stream.GetNumberOfBytesUsed();
        receivedNext.clear();
        BitstreamPacker reader(stream, &receivedNext, received.data(), int(received.size()), true);
        UnpackTransform(*receiver, reader);
        received.swap(receivedNext);
    }
    state.counters["bytes_per_update"] = state.iterations() > 0 ? double(bytes) / double(state.iterations()) : 0.0;
    DestroyObjectHighLevel(sender->GetGameObjectPtr());
    DestroyObjectHighLevel(receiver->GetGameObjectPtr());
}
BENCHMARK(BM_PackUnpackTransformDelta)->Arg(0)->Arg(1);

void BM_CopyTransformFloats(benchmark::State& state)
{
    float from[10] = {1, 2, 3, 0, 0, 0, 1, 1, 1, 1}, to[10];
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(from);
        std::memcpy(to, from, sizeof(from));
        benchmark::DoNotOptimize(to);
    }
}
BENCHMARK(BM_CopyTransformFloats);
// The network test world once, with the console quiet.
void QuietNetworkWorld()
{
    static FILE* s_Quiet = nullptr;
    if (s_Quiet != nullptr)
        return;
    nettest::InitializeNetworkTestWorld();
    s_Quiet = std::fopen("/dev/null", "w");
    SetConsoleFile(s_Quiet);
}

// A live object whose view, of that ID and sync mode, observes its transform, listed by manager.
NetworkView* ObservedView(NetworkManager& manager, const NetworkViewID& id, int sync)
{
    SetManagerPtrInContext(kNetworkManager, &manager);
    Korvo::GameObject* object = NewTransform("Synced")->GetGameObjectPtr();
    NetworkView* view = ProduceObject<NetworkView>();
    object->AddComponentInternal(view);
    view->SetViewID(id);
    view->Reset();
    view->SetStateSynchronization(sync);
    object->Activate();
    view->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(kNetworkManager, nullptr);
    return view;
}

void DestroyViews(std::vector<NetworkView*>& views)
{
    for (NetworkView* view : views)
        DestroyObjectHighLevel(view->GetGameObjectPtr());
    views.clear();
}

void DrainPeer(PeerNet::Peer& peer)
{
    while (PeerNet::Packet* packet = peer.Receive())
        PeerNet::Peer::DeallocatePacket(packet);
}

// A server on the fake clock with client managers through the handshake and views of the given
// sync mode observing their transforms, every initial state delivered and acknowledged. After the
// handshake the clients' managers no longer run: their peers are drained raw, which acknowledges
// what arrives.
struct SyncedServer
{
    bool quiet = (QuietNetworkWorld(), true);
    bool wasPlaying = IsWorldPlaying();
    nettest::NetworkWorld world;
    NetworkManager* server = nullptr;
    std::vector<NetworkManager*> clients;
    std::vector<NetworkView*> views;
    bool ok = false;

    SyncedServer(int players, int viewCount, int sync)
    {
        SetIsWorldPlaying(true);
        server = world.NewManager();
        if (!NetworkManagerTestAccess::StartServer(*server, unsigned(players)))
            return;
        for (int i = 0; i < players; ++i)
        {
            clients.push_back(world.NewManager());
            if (clients.back()->Connect("127.0.0.1", uint16_t(server->GetPort()), "") != 0)
                return;
        }
        auto connected = [&] {
            return server->GetConnectionCount() == players &&
                   std::all_of(clients.begin(), clients.end(), [](NetworkManager* client) { return client->IsClient(); });
        };
        for (int ms = 0; ms < 10000 && !connected(); ms += 10)
            world.Frame();
        if (!connected())
            return;
        for (int i = 0; i < viewCount; ++i)
            views.push_back(ObservedView(*server, NetworkViewID::Scene(uint32_t(i + 1)), sync));
        // A round sends the initial states; then frames until they are all acknowledged.
        for (int ms = 0; ms < 200; ms += 10)
            Frame(0.01);
        for (int ms = 0; ms < 30000 && server->GetPeer()->UnacknowledgedCount() > 0; ms += 10)
            Frame(0.01);
        ok = server->GetPeer()->UnacknowledgedCount() == 0;
    }
    ~SyncedServer()
    {
        DestroyViews(views);
        SetIsWorldPlaying(wasPlaying);
    }

    void Drain()
    {
        for (NetworkManager* client : clients)
            DrainPeer(*client->GetPeer());
    }
    // The clock advanced, the server's frame, the clients drained.
    void Frame(double seconds)
    {
        world.time.Frame(seconds);
        server->NetworkUpdate();
        Drain();
    }
    // Until the clients acknowledged every reliable message of the server (the clock moves on for
    // a resend when a datagram was dropped).
    void Settle()
    {
        PeerNet::Peer& peer = *server->GetPeer();
        for (int i = 0; i < 10000 && peer.UnacknowledgedCount() > 0; ++i)
        {
            if (i % 100 == 99)
                world.time.Frame(0.1);
            Drain();
            peer.Pump();
        }
    }
};

constexpr int kSyncedViews = 500;
constexpr int kSyncPlayers = 16;

// One send pass of the server over 500 views and 16 players. Arg 1: the views stand still in
// reliable delta mode, so each packs its transform against the last state sent and sends nothing;
// 2: unreliable views, each sending its whole state to every player.
void BM_SendPass(benchmark::State& state)
{
    SyncedServer fixture(kSyncPlayers, kSyncedViews, int(state.range(0)));
    if (!fixture.ok)
    {
        state.SkipWithError("the initial states were not delivered");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        fixture.world.time.Frame(0.1); // past the next round
        state.ResumeTiming();
        fixture.server->NetworkUpdate();
        state.PauseTiming();
        fixture.Drain();
        state.ResumeTiming();
    }
    const float now = static_cast<float>(fixture.world.time.time->GetRealtime());
    if (NetworkManagerTestAccess::GetLastSendTime(*fixture.server) != now)
        state.SkipWithError("the frame sent no round");
    state.SetItemsProcessed(state.iterations() * kSyncedViews);
}
BENCHMARK(BM_SendPass)->Arg(NetworkView::kSyncReliableDelta)->Arg(NetworkView::kSyncUnreliable)->Unit(benchmark::kMicrosecond);

// The same views and players walked with nothing packed or sent: each player's initial-state bit.
void BM_ViewLoopSendingNothing(benchmark::State& state)
{
    SyncedServer fixture(kSyncPlayers, kSyncedViews, NetworkView::kSyncReliableDelta);
    if (!fixture.ok)
    {
        state.SkipWithError("the initial states were not delivered");
        return;
    }
    const std::vector<PlayerTable> players = fixture.server->GetPlayerAddresses();
    for (auto _ : state)
    {
        int sent = 0;
        for (NetworkView* view : fixture.views)
        {
            const std::vector<bool>& initial = view->GetInitialStateSent();
            for (const PlayerTable& player : players)
                sent += size_t(player.initIndex) < initial.size() && initial[size_t(player.initIndex)] ? 1 : 0;
        }
        benchmark::DoNotOptimize(sent);
    }
    state.SetItemsProcessed(state.iterations() * kSyncedViews);
}
BENCHMARK(BM_ViewLoopSendingNothing)->Unit(benchmark::kMicrosecond);

// Forwards datagrams between a kit client and its server on loopback, counting the bytes each way;
// the client connects to the relay's port.
class CountingRelay
{
public:
    explicit CountingRelay(uint16_t serverPort) : m_Buffer(65536)
    {
        m_Socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in own{};
        own.sin_family = AF_INET;
        own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(own);
        if (m_Socket < 0 || bind(m_Socket, reinterpret_cast<sockaddr*>(&own), sizeof(own)) != 0 ||
            getsockname(m_Socket, reinterpret_cast<sockaddr*>(&own), &length) != 0)
            return;
        m_Port = ntohs(own.sin_port);
        m_Server = own;
        m_Server.sin_port = htons(serverPort);
    }
    ~CountingRelay()
    {
        if (m_Socket >= 0)
            close(m_Socket);
    }
    CountingRelay(const CountingRelay&) = delete;
    CountingRelay& operator=(const CountingRelay&) = delete;

    bool Ok() const { return m_Port != 0; }
    uint16_t Port() const { return m_Port; }
    // Every datagram waiting, forwarded.
    void Pump()
    {
        for (;;)
        {
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            const ssize_t got = recvfrom(m_Socket, m_Buffer.data(), m_Buffer.size(), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &length);
            if (got < 0)
                return;
            const bool fromServer =
                from.sin_port == m_Server.sin_port && from.sin_addr.s_addr == m_Server.sin_addr.s_addr;
            if (!fromServer)
            {
                m_Client = from;
                m_HaveClient = true;
            }
            else if (!m_HaveClient)
                continue;
            (fromServer ? toClient : toServer) += uint64_t(got);
            const sockaddr_in& to = fromServer ? m_Client : m_Server;
            sendto(m_Socket, m_Buffer.data(), size_t(got), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        }
    }

    uint64_t toClient = 0, toServer = 0;

private:
    int m_Socket = -1;
    uint16_t m_Port = 0;
    sockaddr_in m_Server{}, m_Client{};
    bool m_HaveClient = false;
    std::vector<unsigned char> m_Buffer;
};

constexpr int kFramesASecond = 100;

// Arg 0: the server's view stands still; 1: it moves along x every frame. An iteration is one
// second of the fake clock in 10 ms frames at send rate 15. wire_bytes_per_second: the UDP payload
// bytes the server sends to the view's client; plain_wire_bytes_per_second: a bare kit pair
// sending the ten floats raw (after an ID byte, reliable ordered) on the same rounds. Both go
// through counting relays.
void BM_ViewWireBytesAtRate15(benchmark::State& state)
{
    QuietNetworkWorld();
    const bool moving = state.range(0) != 0;
    const bool wasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(true);
    {
        nettest::NetworkWorld world;
        NetworkManager* server = world.NewManager();
        NetworkManager* client = world.NewManager();
        PeerNet::Peer rawSender, rawReceiver;
        bool ok = NetworkManagerTestAccess::StartServer(*server, 1) && rawSender.Startup(1, 0, 0) &&
                  rawReceiver.Startup(1, 0, 0);
        server->SetSendRate(15);
        CountingRelay relay(uint16_t(server->GetPort())), rawRelay(rawSender.GetInternalID().port);
        ok = ok && relay.Ok() && rawRelay.Ok() && client->Connect("127.0.0.1", relay.Port(), "") == 0 &&
             rawReceiver.Connect("127.0.0.1", rawRelay.Port(), nullptr, 0);
        std::vector<NetworkView*> views = {ObservedView(*server, NetworkViewID::Scene(5), NetworkView::kSyncReliableDelta),
                                           ObservedView(*client, NetworkViewID::Scene(5), NetworkView::kSyncReliableDelta)};
        Transform& moved = *views[0]->GetGameObjectPtr()->QueryComponent<Transform>();
        PeerNet::SystemAddress rawTarget;
        bool rawUp = false;
        float lastRound = -1, x = 0;
        auto frame = [&] {
            if (moving)
                moved.SetLocalPosition(Vector3f(x += 0.01f, 1, 2));
            world.Frame();
            relay.Pump();
            rawRelay.Pump();
            while (PeerNet::Packet* packet = rawSender.Receive())
            {
                if (packet->length > 0 && packet->data[0] == PeerNet::ID_NEW_INCOMING_CONNECTION)
                {
                    rawTarget = packet->systemAddress;
                    rawUp = true;
                }
                PeerNet::Peer::DeallocatePacket(packet);
            }
            DrainPeer(rawReceiver);
            // The manager's round rule on the same clock.
            const float now = static_cast<float>(world.time.time->GetRealtime());
            if (rawUp && now > lastRound + 1.0f / server->GetSendRate())
            {
                PeerNet::BitStream floats;
                floats.Write(uint8_t(200));
                const Vector3f position = moved.GetLocalPosition(), scale = moved.GetLocalScale();
                const Quaternionf rotation = moved.GetLocalRotation();
                for (float value : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z,
                                    rotation.w, scale.x, scale.y, scale.z})
                    floats.Write(value);
                rawSender.Send(&floats, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0, rawTarget, false);
                lastRound = now;
            }
        };
        for (int i = 0; ok && i < 10 * kFramesASecond && !(views[1]->GetInitialStateReceived() && rawUp); ++i)
            frame();
        ok = ok && views[1]->GetInitialStateReceived() && rawUp;
        for (int i = 0; ok && i < kFramesASecond; ++i)
            frame();
        relay.toClient = rawRelay.toClient = 0;
        for (auto _ : state)
            for (int i = 0; ok && i < kFramesASecond; ++i)
                frame();
        if (!ok)
            state.SkipWithError("no connection");
        const double seconds = double(state.iterations());
        state.counters["wire_bytes_per_second"] = seconds > 0 ? double(relay.toClient) / seconds : 0.0;
        state.counters["plain_wire_bytes_per_second"] = seconds > 0 ? double(rawRelay.toClient) / seconds : 0.0;
        DestroyViews(views);
    }
    SetIsWorldPlaying(wasPlaying);
}
BENCHMARK(BM_ViewWireBytesAtRate15)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

constexpr int kBroadcastPlayers = 32;
constexpr char kBroadcastName[] = "ShipMoved";

// A call's parameters: an int, a float and a Vector3.
PeerNet::BitStream BroadcastParameters()
{
    PeerNet::BitStream parameters;
    parameters.Write(int32_t(7));
    for (float value : {0.5f, 1.0f, 2.0f, 3.0f})
        parameters.Write(value);
    return parameters;
}

// A call from the server to its 32 players, with a timestamp as relays send it.
void BM_BroadcastRPC(benchmark::State& state)
{
    SyncedServer fixture(kBroadcastPlayers, 0, NetworkView::kSyncReliableDelta);
    if (!fixture.ok)
    {
        state.SkipWithError("no connections");
        return;
    }
    const PeerNet::BitStream parameters = BroadcastParameters();
    const uint64_t timestamp = fixture.server->GetPeer()->GetTime();
    for (auto _ : state)
    {
        fixture.server->BroadcastRPC(kBroadcastName, &parameters, PeerNet::HIGH_PRIORITY,
                                     PeerNet::UNASSIGNED_SYSTEM_ADDRESS, &timestamp, 0);
        state.PauseTiming();
        fixture.Settle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBroadcastPlayers);
}
BENCHMARK(BM_BroadcastRPC)->Unit(benchmark::kMicrosecond);

// The same call's bytes, built once in the kit's call form, sent to each of the 32 players.
void BM_RawSendsToEveryPlayer(benchmark::State& state)
{
    SyncedServer fixture(kBroadcastPlayers, 0, NetworkView::kSyncReliableDelta);
    if (!fixture.ok)
    {
        state.SkipWithError("no connections");
        return;
    }
    const PeerNet::BitStream parameters = BroadcastParameters();
    PeerNet::BitStream call;
    call.Write(uint8_t(PeerNet::ID_RPC));
    call.Write(uint8_t(1));
    call.Write(fixture.server->GetPeer()->GetTime());
    call.WriteString(kBroadcastName);
    call.Write(uint32_t(parameters.GetNumberOfBitsUsed()));
    call.WriteBitsFrom(parameters.GetData(), parameters.GetNumberOfBitsUsed());
    const std::vector<PlayerTable> players = fixture.server->GetPlayerAddresses();
    PeerNet::Peer& peer = *fixture.server->GetPeer();
    for (auto _ : state)
    {
        for (const PlayerTable& player : players)
            peer.Send(call.GetData(), call.GetNumberOfBytesUsed(), PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0,
                      player.address, false);
        state.PauseTiming();
        fixture.Settle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBroadcastPlayers);
}
BENCHMARK(BM_RawSendsToEveryPlayer)->Unit(benchmark::kMicrosecond);
} // namespace
