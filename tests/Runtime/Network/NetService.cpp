// netsvc: a service the network manager talks to, on 127.0.0.1 over the peer kit, for the
// loopback tests. Prints "listening <port>" once it serves and one line for each thing it does;
// runs until it is killed or a minute has passed.
//
//   netsvc --tester [--nat-type <byte>] [--cannot-connect]
//       the connection tester: a NAT-type request (107) is answered with 108 and the byte (0);
//       a reachability request (253, then the host's port as a big-endian int32) makes it connect
//       back to that port of the sender, or, with --cannot-connect or when the connection fails,
//       answer 254
#include "Platform/PeerNet/BitStream.h"
#include "Platform/PeerNet/Peer.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr uint8_t kTesterRequest = 253;
constexpr uint8_t kTesterAnswer = 254;

uint64_t Key(const PeerNet::SystemAddress& address) { return (uint64_t(address.binaryAddress) << 16) | address.port; }

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void SendByte(PeerNet::Peer& peer, const PeerNet::SystemAddress& target, const unsigned char* bytes, size_t length)
{
    peer.Send(bytes, length, PeerNet::HIGH_PRIORITY, PeerNet::RELIABLE_ORDERED, 0, target, false);
}

int Tester(int natType, bool cannotConnect)
{
    PeerNet::Peer peer;
    if (!peer.Startup(8, 0, 0))
        return 1;
    Say("listening " + std::to_string(peer.GetInternalID().port));
    // The hosts whose reachability test is under way: the address connected back to, by requester.
    std::map<uint64_t, PeerNet::SystemAddress> backTo;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline)
    {
        peer.WaitForTraffic(5);
        while (PeerNet::Packet* packet = peer.Receive())
        {
            const PeerNet::SystemAddress sender = packet->systemAddress;
            const uint8_t id = packet->length > 0 ? packet->data[0] : 0;
            if (id == PeerNet::ID_NAT_TYPE_DETECTION_REQUEST)
            {
                const unsigned char answer[] = {PeerNet::ID_NAT_TYPE_DETECTION_RESULT, uint8_t(natType)};
                SendByte(peer, sender, answer, sizeof(answer));
                Say("nat-type " + std::to_string(natType));
            }
            else if (id == kTesterRequest)
            {
                PeerNet::BitStream request(packet->data, packet->length);
                int32_t port = 0;
                uint8_t ignored = 0;
                if (!request.Read(ignored) || !request.Read(port) || port <= 0 || port > 0xFFFF)
                    Say("malformed request");
                else
                {
                    Say("request " + std::to_string(port));
                    PeerNet::SystemAddress target = sender;
                    target.port = uint16_t(port);
                    if (cannotConnect || !peer.Connect(target.ToString(false).c_str(), target.port, nullptr, 0))
                    {
                        const unsigned char answer = kTesterAnswer;
                        SendByte(peer, sender, &answer, 1);
                        Say("answered 254");
                    }
                    else
                        backTo[Key(target)] = sender;
                }
            }
            else if (id == PeerNet::ID_CONNECTION_REQUEST_ACCEPTED && backTo.count(Key(sender)) != 0)
            {
                Say("connected back " + std::to_string(sender.port));
                backTo.erase(Key(sender));
            }
            else if (id == PeerNet::ID_CONNECTION_ATTEMPT_FAILED && backTo.count(Key(sender)) != 0)
            {
                const unsigned char answer = kTesterAnswer;
                SendByte(peer, backTo[Key(sender)], &answer, 1);
                Say("answered 254");
                backTo.erase(Key(sender));
            }
            PeerNet::Peer::DeallocatePacket(packet);
        }
    }
    return 0;
}

int Run(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--tester") == 0)
    {
        int natType = 0;
        bool cannotConnect = false;
        for (int i = 2; i < argc; ++i)
        {
            if (std::strcmp(argv[i], "--nat-type") == 0 && i + 1 < argc)
                natType = std::atoi(argv[++i]);
            else if (std::strcmp(argv[i], "--cannot-connect") == 0)
                cannotConnect = true;
        }
        return Tester(natType, cannotConnect);
    }
    std::fprintf(stderr, "usage: netsvc --tester [--nat-type <byte>] [--cannot-connect]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
