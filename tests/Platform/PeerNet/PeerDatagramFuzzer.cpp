// Datagrams of any bytes into a peer that holds one connection (half of them carrying that
// connection's id), its facilitator's, or bit-stream reads over any bytes; the first input byte
// chooses which.
#include "Platform/PeerNet/Peer.h"
#include "tests/Shared/FuzzInput.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{
using namespace PeerNet;

void ReadStream(korvotest::FuzzInput input)
{
    BitStream stream(input.data, input.size);
    korvotest::FuzzInput ops{input.data, input.size};
    for (int i = 0; i < 64 && stream.GetNumberOfUnreadBits() > 0; ++i)
    {
        uint8_t op = ops.Take<uint8_t>();
        uint64_t bits = 0;
        std::string text;
        unsigned char block[64];
        switch (op % 7)
        {
        case 0: stream.ReadBits(bits, op % 65); break;
        case 1: stream.ReadString(text); break;
        case 2: stream.ReadBytes(block, op % sizeof(block)); break;
        case 3: stream.ReadBitsInto(block, op % (sizeof(block) * 8)); break;
        case 4: stream.IgnoreBits(op); break;
        case 5: { double value; stream.Read(value); break; }
        default: stream.AlignReadToByteBoundary(); break;
        }
    }
}

struct ConnectedPeer
{
    Peer peer;
    int fd = -1;
    SystemAddress remote;
    uint32_t connectionId = 0;
    uint32_t attempt = 0;

    ConnectedPeer()
    {
        peer.Startup(2, 0, 0);
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(local);
        bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
        timeval wait{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        remote = SystemAddress{local.sin_addr.s_addr, ntohs(local.sin_port)};
        // The remote's punch-through results are read, not dropped.
        peer.SetFacilitator(remote);
    }
    // Connects from the fake remote (again, after a fuzzed datagram closed the connection) and
    // learns the connection's id from the accept.
    void Establish()
    {
        if (peer.IsConnected(remote))
            return;
        BitStream request;
        request.Write(uint8_t(1));
        for (int i = 0; i < 4; ++i)
            request.Write(uint32_t(0));
        request.Write(uint64_t(42));
        request.Write(++attempt);
        request.WriteString("");
        peer.ProcessDatagram(request.GetData(), request.GetNumberOfBytesUsed(), remote);
        unsigned char answer[256];
        if (recv(fd, answer, sizeof(answer), 0) >= 5)
            connectionId = (uint32_t(answer[1]) << 24) | (uint32_t(answer[2]) << 16) | (uint32_t(answer[3]) << 8) | answer[4];
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvotest::FuzzInput input{data, size};
    if (input.Take<uint8_t>() % 2 == 0)
    {
        ReadStream(input);
        return 0;
    }
    static ConnectedPeer connected;
    connected.Establish();
    while (input.size > 0)
    {
        size_t length = input.Take<uint8_t>();
        bool withId = length & 0x80;
        korvotest::FuzzInput body = input.Split(length & 0x7F ? length & 0x7F : 1);
        std::vector<unsigned char> datagram(body.data, body.data + body.size);
        if (withId && datagram.size() >= 5)
            for (int i = 0; i < 4; ++i)
                datagram[1 + i] = static_cast<unsigned char>(connected.connectionId >> (24 - 8 * i));
        connected.peer.ProcessDatagram(datagram.data(), datagram.size(), connected.remote);
    }
    while (Packet* packet = connected.peer.Receive())
        connected.peer.DeallocatePacket(packet);
    return 0;
}
