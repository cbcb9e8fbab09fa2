// The network manager's frame dispatching 10,000 queued packets against a bare loop reading the
// first byte of the same buffers, a view ID written and read back against 32 raw bits, and an
// unchanged transform state delta-packed against its floats written raw, the echo checksum against
// a plain sum, the ping wrapper's queue push against an empty call, and a 1,000-row host list read
// from the master server's reply against a copy of its bytes, and a transform's state packed and
// unpacked in delta mode (idle and moving, with the bytes an update takes) against a copy of its
// ten floats.
#include "Platform/PeerNet/BitStream.h"
#include "Platform/PeerNet/LightweightDatabase.h"
#include "Platform/PeerNet/Peer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/PackStateBuiltins.h"
#include "Runtime/Network/Ping.h"
#include "tests/Runtime/Network/NetworkManagerDebug.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include <benchmark/benchmark.h>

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
} // namespace
