// The kit on loopback against bare UDP: a 64-byte reliable ordered round trip against a
// sendto/recvfrom ping-pong, and 1,000 reliable ordered messages (at 0 % and 5 % injected loss)
// against 1,000 plain datagrams. Both sides run on this thread; waits are on the socket, so the
// figures are real time.
#include "Platform/PeerNet/Peer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace
{
using namespace PeerNet;

constexpr int kMessages = 1000;

struct ConnectedPair
{
    Peer server, client;
    SystemAddress serverAddress, clientAddress;
    bool ok = false;

    ConnectedPair()
    {
        if (!server.Startup(1, 0, 0) || !client.Startup(1, 0, 0))
            return;
        serverAddress = server.GetInternalID();
        clientAddress = client.GetInternalID();
        client.Connect("127.0.0.1", serverAddress.port, "", 0);
        bool serverUp = false, clientUp = false;
        for (int i = 0; i < 1000 && !(serverUp && clientUp); ++i)
        {
            serverUp = Take(server, ID_NEW_INCOMING_CONNECTION) || serverUp;
            clientUp = Take(client, ID_CONNECTION_REQUEST_ACCEPTED) || clientUp;
        }
        ok = serverUp && clientUp;
    }
    static bool Take(Peer& peer, uint8_t id)
    {
        bool seen = false;
        peer.WaitForTraffic(1);
        while (Packet* packet = peer.Receive())
        {
            seen = seen || packet->data[0] == id;
            peer.DeallocatePacket(packet);
        }
        return seen;
    }
};

// Waits for one message on the peer, pumping other on the way.
void AwaitOne(Peer& peer, Peer& other)
{
    for (;;)
    {
        if (Packet* packet = peer.Receive())
        {
            peer.DeallocatePacket(packet);
            return;
        }
        other.Pump();
        peer.WaitForTraffic(1);
    }
}

void BM_ReliableRoundTrip(benchmark::State& state)
{
    ConnectedPair pair;
    if (!pair.ok)
    {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<unsigned char> message(64, 0x7F);
    message[0] = 200;
    for (auto _ : state)
    {
        pair.client.Send(message.data(), message.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.serverAddress, false);
        AwaitOne(pair.server, pair.client);
        pair.server.Send(message.data(), message.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.clientAddress, false);
        AwaitOne(pair.client, pair.server);
    }
}
BENCHMARK(BM_ReliableRoundTrip)->UseRealTime();

void BM_ReliableThroughput(benchmark::State& state)
{
    ConnectedPair pair;
    if (!pair.ok)
    {
        state.SkipWithError("no connection");
        return;
    }
    pair.client.SetFaultInjection({static_cast<int>(state.range(0)), 0, 5});
    std::vector<unsigned char> message(64, 0x11);
    message[0] = 200;
    for (auto _ : state)
    {
        for (int i = 0; i < kMessages; ++i)
            pair.client.Send(message.data(), message.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.serverAddress, false);
        for (int received = 0; received < kMessages;)
        {
            while (Packet* packet = pair.server.Receive())
            {
                ++received;
                pair.server.DeallocatePacket(packet);
            }
            pair.client.Pump();
            if (received < kMessages)
                pair.server.WaitForTraffic(1);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ReliableThroughput)->Arg(0)->Arg(5)->UseRealTime();

struct RawPair
{
    int a = -1, b = -1;
    sockaddr_in addressA{}, addressB{};
    RawPair()
    {
        a = Open(addressA);
        b = Open(addressB);
    }
    ~RawPair()
    {
        close(a);
        close(b);
    }
    static int Open(sockaddr_in& address)
    {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        int buffer = 4 << 20;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        return fd;
    }
};

void BM_RawUdpRoundTrip(benchmark::State& state)
{
    RawPair pair;
    unsigned char message[64] = {200};
    unsigned char buffer[256];
    for (auto _ : state)
    {
        sendto(pair.a, message, sizeof(message), 0, reinterpret_cast<sockaddr*>(&pair.addressB), sizeof(pair.addressB));
        recvfrom(pair.b, buffer, sizeof(buffer), 0, nullptr, nullptr);
        sendto(pair.b, message, sizeof(message), 0, reinterpret_cast<sockaddr*>(&pair.addressA), sizeof(pair.addressA));
        recvfrom(pair.a, buffer, sizeof(buffer), 0, nullptr, nullptr);
    }
}
BENCHMARK(BM_RawUdpRoundTrip)->UseRealTime();

void BM_RawUdpThroughput(benchmark::State& state)
{
    RawPair pair;
    unsigned char message[64] = {200};
    unsigned char buffer[256];
    for (auto _ : state)
    {
        for (int i = 0; i < kMessages; ++i)
            sendto(pair.a, message, sizeof(message), 0, reinterpret_cast<sockaddr*>(&pair.addressB), sizeof(pair.addressB));
        for (int i = 0; i < kMessages; ++i)
            recvfrom(pair.b, buffer, sizeof(buffer), 0, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_RawUdpThroughput)->UseRealTime();
}
