#pragma once
// The peer kit's message IDs, addresses, identifiers and packets.

#include <cstdint>
#include <string>

namespace PeerNet
{
// Byte 0 of every delivered packet.
enum MessageID : uint8_t
{
    ID_PING = 1,
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_RSA_PUBLIC_KEY_MISMATCH = 21,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,
    // Followed by 8 bytes of milliseconds, then the real message.
    ID_TIMESTAMP = 27,
    ID_PONG = 28,
    // Punch-through results, from the facilitator only. 69 and 71 are followed by the target's
    // 64-bit GUID. 73 and 74 carry a byte that is 1 at the side that asked for the path, and are
    // delivered as from the peer at the other end (its address and GUID); the facilitator sends
    // them with that peer's inverted address, port and GUID after the byte.
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    // A request for a path to a GUID, sent to the facilitator (our form: the 64-bit GUID follows).
    ID_NAT_PUNCHTHROUGH_REQUEST = 70,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,
    ID_NAT_PUNCHTHROUGH_FAILED = 73,
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,
    // A request for the NAT type, sent to the tester (our form: nothing follows).
    ID_NAT_TYPE_DETECTION_REQUEST = 107,
    // The tester's answer: the NAT type byte follows (0 none, 1 full cone, 2 address restricted,
    // 3 port restricted, 4 symmetric).
    ID_NAT_TYPE_DETECTION_RESULT = 108,
    // A call relayed by the proxy: the final target's inverted address and port, then the call.
    ID_PROXY_TO_CLIENT = 134,
};

enum PacketPriority
{
    HIGH_PRIORITY,
    MEDIUM_PRIORITY,
    LOW_PRIORITY,
};

enum PacketReliability
{
    UNRELIABLE,
    UNRELIABLE_SEQUENCED,
    RELIABLE,
    RELIABLE_ORDERED,
};

// An IPv4 address in network byte order and a port. Address 0 means not set; all ones unassigned.
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;

    // "a.b.c.d" or "a.b.c.d:port".
    std::string ToString(bool withPort = true) const;
    // Dotted text, with or without ":port"; false (and nothing changed) for other text.
    bool FromString(const char* text);
    uint64_t Key() const { return (uint64_t(binaryAddress) << 16) | port; }
    friend bool operator==(const SystemAddress&, const SystemAddress&) = default;
};
inline constexpr SystemAddress UNASSIGNED_SYSTEM_ADDRESS{};

// A peer's 64-bit identifier, chosen at random when the peer is made.
struct PeerGUID
{
    uint64_t g = ~uint64_t(0);
    std::string ToString() const { return std::to_string(g); }
    friend bool operator==(const PeerGUID&, const PeerGUID&) = default;
};
inline constexpr PeerGUID UNASSIGNED_PEER_GUID{};

// A received message: byte 0 is its ID. Given back with Peer::DeallocatePacket.
struct Packet
{
    SystemAddress systemAddress;
    PeerGUID guid;
    uint32_t length = 0;
    uint32_t bitSize = 0;
    unsigned char* data = nullptr;
};

// What a registered remote procedure receives.
struct RPCParameters
{
    const unsigned char* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    // Milliseconds of the sender's clock, 0 when the call carried none.
    uint64_t remoteTimestamp = 0;
    const char* functionName = "";
};
using RPCFunction = void (*)(RPCParameters*);
}
