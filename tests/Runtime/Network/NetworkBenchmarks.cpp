// The network manager's frame dispatching 10,000 queued packets against a bare loop reading the
// first byte of the same buffers, a view ID written and read back against 32 raw bits, and an
// unchanged transform state delta-packed against its floats written raw.
#include "Platform/PeerNet/BitStream.h"
#include "Platform/PeerNet/Peer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "tests/Runtime/Network/NetworkManagerDebug.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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
} // namespace
