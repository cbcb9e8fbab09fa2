// The echo request, its checksum, and the local address.

#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/Ping.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> ChecksumBytes(const std::vector<uint8_t>& data)
{
    const uint16_t checksum = MakeChecksum(data.data(), data.size());
    std::vector<uint8_t> bytes(2);
    std::memcpy(bytes.data(), &checksum, 2);
    return bytes;
}
}

TEST(PingTest, ChecksumVectors)
{
    struct Case
    {
        std::vector<uint8_t> data;
        std::vector<uint8_t> expected; // as it lies in the packet
    };
    const Case cases[] = {
        {{0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7}, {0x22, 0x0D}}, // the RFC's example
        {{0x01}, {0xFE, 0xFF}},                                           // odd length: a zero pad byte
        {{0x00, 0x01, 0xF2}, {0x0D, 0xFE}},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}, {0xFE, 0xFF}}, // the first fold carries again
        {{0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00}},
        {{}, {0xFF, 0xFF}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChecksumBytes(c.data), c.expected) << c.data.size() << " bytes";
}

TEST(PingTest, TheEchoRequestLayout)
{
    uint8_t packet[kEchoRequestSize];
    std::memset(packet, 0xAB, sizeof(packet));
    BuildEchoRequest(packet);
    EXPECT_EQ(packet[0], 8);
    EXPECT_EQ(packet[1], 0);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(packet[i], 0) << "identifier and sequence, byte " << i;
    for (size_t i = 8; i < 63; ++i)
        EXPECT_EQ(packet[i], 'X') << i;
    EXPECT_EQ(packet[63], 0);
    EXPECT_EQ(MakeChecksum(packet, sizeof(packet)), 0) << "the checksum field makes the sum complete";
}

TEST(PingTest, AnEmptyAddressIsNeverSent)
{
    int milliseconds = 5;
    EXPECT_FALSE(SendIcmpEcho("", milliseconds));
    EXPECT_EQ(milliseconds, -1);
    EXPECT_FALSE(SendIcmpEcho("not.an.address", milliseconds));
}

TEST(PingTest, TheLocalAddressIsDottedIPv4)
{
    const std::vector<std::string> interfaces = {"127.0.0.1", "192.0.2.7"};
    SetInterfaceAddressesForTests(&interfaces);
    const std::string local = GetLocalIP();
    SetInterfaceAddressesForTests(nullptr);
    in_addr parsed;
    EXPECT_EQ(inet_pton(AF_INET, local.c_str(), &parsed), 1) << local;
}
