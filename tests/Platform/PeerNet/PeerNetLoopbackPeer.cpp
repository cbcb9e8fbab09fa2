// One side of a two-process scenario on 127.0.0.1, on the real clock. Prints checkpoint lines and
// exits 0 when its side of the scenario held.
//   PeerNetLoopbackPeer --server <ordered|sequenced|kill>       prints "listening <port>" first
//   PeerNetLoopbackPeer --client <port> <ordered|sequenced|kill>
#include "Platform/PeerNet/Peer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using namespace PeerNet;

constexpr uint32_t kOrderedCount = 10000;
constexpr uint32_t kSequencedCount = 3000;
constexpr uint8_t kOrdered = 200, kSequenced = 201, kDone = 210, kEnd = 211;

#define Say(...)                                                                                                       \
    do                                                                                                                 \
    {                                                                                                                  \
        std::printf(__VA_ARGS__);                                                                                      \
        std::printf("\n");                                                                                             \
        std::fflush(stdout);                                                                                           \
    } while (false)

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool Message(Packet* packet, uint8_t& id, uint32_t& value)
{
    BitStream in(packet->data, packet->length);
    value = 0;
    return in.Read(id) && (in.GetNumberOfUnreadBits() == 0 || in.Read(value));
}

void SendValue(Peer& peer, uint8_t id, uint32_t value, PacketReliability reliability, const SystemAddress& to)
{
    BitStream out;
    out.Write(id);
    out.Write(value);
    peer.Send(&out, HIGH_PRIORITY, reliability, 0, to, false);
}

int RunServer(const std::string& scenario)
{
    Peer peer;
    if (!peer.Startup(4, 0, 0))
        return 3;
    if (scenario == "ordered")
        peer.SetFaultInjection({20, 0, 11});
    if (scenario == "kill")
        peer.SetTimeoutTime(2000, UNASSIGNED_SYSTEM_ADDRESS);
    Say("listening %u", unsigned(peer.GetInternalID().port));

    uint32_t expected = 0, sequencedCount = 0, newest = 0;
    double finishAt = 0;
    const double giveUp = Seconds() + 100;
    while (Seconds() < giveUp)
    {
        peer.WaitForTraffic(5);
        while (Packet* packet = peer.Receive())
        {
            uint8_t id = 0;
            uint32_t value = 0;
            Message(packet, id, value);
            SystemAddress from = packet->systemAddress;
            peer.DeallocatePacket(packet);
            if (id == ID_NEW_INCOMING_CONNECTION)
                Say("connected");
            else if (id == ID_CONNECTION_LOST)
            {
                Say("lost %d", int(id));
                return scenario == "kill" ? 0 : 1;
            }
            else if (id == ID_DISCONNECTION_NOTIFICATION)
            {
                Say("closed %d", int(id));
                return scenario == "ordered" && expected == kOrderedCount ? 0 : 1;
            }
            else if (id == kOrdered)
            {
                if (value != expected)
                {
                    Say("out of order %u, expected %u", value, expected);
                    return 1;
                }
                if (++expected == kOrderedCount)
                {
                    Say("received %u in order", expected);
                    SendValue(peer, kDone, 0, RELIABLE_ORDERED, from);
                }
            }
            else if (id == kSequenced)
            {
                if (sequencedCount > 0 && value <= newest)
                {
                    Say("older sequenced %u after %u", value, newest);
                    return 1;
                }
                newest = value;
                ++sequencedCount;
            }
            else if (id == kEnd)
                finishAt = Seconds() + 0.3;
        }
        if (scenario == "ordered" && expected == kOrderedCount && peer.UnacknowledgedCount() == 0)
            return 0;
        if (finishAt != 0 && Seconds() > finishAt)
        {
            Say("sequenced %u newer-only of %u", sequencedCount, kSequencedCount);
            return sequencedCount > 0 ? 0 : 1;
        }
    }
    Say("gave up");
    return 2;
}

int RunClient(uint16_t port, const std::string& scenario)
{
    Peer peer;
    if (!peer.Startup(1, 0, 0) || !peer.Connect("127.0.0.1", port, "", 0))
        return 3;
    const double giveUp = Seconds() + 100;
    SystemAddress server;
    bool connected = false;
    uint32_t sequencedSent = 0;
    while (Seconds() < giveUp)
    {
        peer.WaitForTraffic(scenario == "sequenced" && connected ? 1 : 5);
        while (Packet* packet = peer.Receive())
        {
            uint8_t id = 0;
            uint32_t value = 0;
            Message(packet, id, value);
            server = packet->systemAddress;
            peer.DeallocatePacket(packet);
            if (id == ID_CONNECTION_REQUEST_ACCEPTED)
            {
                connected = true;
                Say("connected");
                if (scenario == "ordered")
                {
                    peer.SetFaultInjection({20, 0, 12});
                    for (uint32_t i = 0; i < kOrderedCount; ++i)
                        SendValue(peer, kOrdered, i, RELIABLE_ORDERED, server);
                }
                if (scenario == "sequenced")
                    peer.SetFaultInjection({20, 30, 13});
            }
            else if (id == kDone)
            {
                Say("done");
                return 0;
            }
            else if (id != kDone)
            {
                Say("unexpected %d", int(id));
                return 1;
            }
        }
        if (scenario == "sequenced" && connected && sequencedSent < kSequencedCount)
        {
            for (int i = 0; i < 5 && sequencedSent < kSequencedCount; ++i)
                SendValue(peer, kSequenced, sequencedSent++, UNRELIABLE_SEQUENCED, server);
            if (sequencedSent == kSequencedCount)
            {
                SendValue(peer, kEnd, 0, RELIABLE_ORDERED, server);
                Say("sent %u", sequencedSent);
            }
        }
        if (scenario == "sequenced" && sequencedSent == kSequencedCount && peer.UnacknowledgedCount() == 0)
        {
            // Stay while the server takes its last datagrams in.
            const double until = Seconds() + 0.6;
            while (Seconds() < until)
            {
                peer.WaitForTraffic(5);
                peer.Pump();
            }
            return 0;
        }
    }
    Say("gave up");
    return 2;
}
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--server") == 0)
        return RunServer(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--client") == 0)
        return RunClient(static_cast<uint16_t>(std::atoi(argv[2])), argv[3]);
    std::fprintf(stderr, "usage: %s --server <scenario> | --client <port> <scenario>\n", argv[0]);
    return 2;
}
