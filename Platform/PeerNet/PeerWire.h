#pragma once
// The wire forms the peer, the network manager and its services share: a message's ID behind a
// timestamp, and an address as the inverted address word and the port.

#include "Platform/PeerNet/BitStream.h"
#include "Platform/PeerNet/PeerTypes.h"

#include <cstddef>
#include <cstdint>

namespace PeerNet
{
// A timestamped message: ID_TIMESTAMP, 8 bytes of milliseconds, then its ID.
constexpr size_t kTimestampedIDOffset = 9;

// The ID of the message that starts at `at`: its first byte, or after ID_TIMESTAMP the real ID when
// the data holds it; 0 when the data ends before `at`.
inline uint8_t MessageIDAt(const unsigned char* data, size_t length, size_t at = 0)
{
    if (data == nullptr || length <= at)
        return 0;
    const uint8_t id = data[at];
    return id == ID_TIMESTAMP && length > at + kTimestampedIDOffset ? data[at + kTimestampedIDOffset] : id;
}

// The address word as it lies in memory (network order), inverted: no byte swap; then the port.
inline void WriteAddress(BitStream& stream, const SystemAddress& address)
{
    const uint32_t inverted = ~address.binaryAddress;
    stream.WriteBytes(&inverted, sizeof(inverted));
    stream.Write(address.port);
}

// False, the address untouched, when fewer than the 6 bytes are left.
inline bool ReadAddress(BitStream& stream, SystemAddress& address)
{
    uint32_t inverted = 0;
    uint16_t port = 0;
    if (stream.GetNumberOfUnreadBits() < 48 || !stream.ReadBytes(&inverted, sizeof(inverted)) || !stream.Read(port))
        return false;
    address.binaryAddress = ~inverted;
    address.port = port;
    return true;
}
} // namespace PeerNet
