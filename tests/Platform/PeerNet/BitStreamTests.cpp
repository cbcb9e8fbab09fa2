// The kit's bit stream: bit fields, big-endian typed values, unread counts, failing reads and
// strings.
#include "Platform/PeerNet/BitStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using PeerNet::BitStream;

std::vector<unsigned char> Bytes(const BitStream& stream)
{
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST(BitStream, WriteBitsIsRightAlignedAndMostSignificantFirst)
{
    struct Case
    {
        uint64_t value;
        unsigned count;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {0b101, 3, {0xA0}},
        {0b1, 1, {0x80}},
        {0x1FF, 9, {0xFF, 0x80}},
        {0xFFFF'FFFF'FFFF'FFFFull, 64, std::vector<unsigned char>(8, 0xFF)},
        {0xF0F, 8, {0x0F}}, // only the low bits count
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        stream.WriteBits(c.value, c.count);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.count);
        EXPECT_EQ(Bytes(stream), c.bytes) << c.value << "/" << c.count;
        uint64_t back = 0;
        ASSERT_TRUE(stream.ReadBits(back, c.count));
        EXPECT_EQ(back, c.count == 64 ? c.value : c.value & ((1ull << c.count) - 1));
    }
}

TEST(BitStream, TypedValuesAreBigEndianAndReadBack)
{
    BitStream stream;
    stream.Write(uint16_t(0x1234));
    stream.Write(int32_t(-2));
    stream.Write(uint64_t(0x0102030405060708ull));
    stream.Write(1.5f);
    stream.Write(-0.25);
    const std::vector<unsigned char> start = {0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8,
                                              0x3F, 0xC0, 0x00, 0x00};
    std::vector<unsigned char> bytes = Bytes(stream);
    ASSERT_EQ(bytes.size(), start.size() + 8);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + start.size()), start);

    uint16_t a = 0;
    int32_t b = 0;
    uint64_t c = 0;
    float d = 0;
    double e = 0;
    ASSERT_TRUE(stream.Read(a) && stream.Read(b) && stream.Read(c) && stream.Read(d) && stream.Read(e));
    EXPECT_EQ(a, 0x1234);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 0x0102030405060708ull);
    EXPECT_EQ(d, 1.5f);
    EXPECT_EQ(e, -0.25);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(BitStream, UnreadBitsFollowMixedBitAndByteWrites)
{
    BitStream stream;
    stream.Write1();
    stream.WriteBits(0b01, 2);
    const unsigned char block[] = {0xAB, 0xCD};
    stream.WriteBytes(block, 2); // not byte-aligned: goes bit by bit
    stream.Write(uint16_t(7));
    stream.Write(true);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 3u + 16 + 16 + 1);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 36u);

    bool bit = false;
    ASSERT_TRUE(stream.ReadBit(bit));
    EXPECT_TRUE(bit);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 35u);
    uint64_t two = 0;
    ASSERT_TRUE(stream.ReadBits(two, 2));
    EXPECT_EQ(two, 1u);
    unsigned char back[2] = {};
    ASSERT_TRUE(stream.ReadBytes(back, 2));
    EXPECT_EQ(back[0], 0xAB);
    EXPECT_EQ(back[1], 0xCD);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 17u);
    ASSERT_TRUE(stream.IgnoreBytes(2));
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 1u);

    stream.ResetReadPointer();
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 36u);
    stream.Reset();
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(BitStream, ReadPastTheEndFailsAndKeepsThePosition)
{
    BitStream stream;
    stream.WriteBits(0x5, 3);
    stream.Write(uint8_t(0x42));
    bool bit = false;
    ASSERT_TRUE(stream.ReadBit(bit));

    uint32_t word = 0;
    uint64_t bits = 0;
    unsigned char bytes[2] = {};
    std::string text;
    EXPECT_FALSE(stream.Read(word));
    EXPECT_FALSE(stream.ReadBits(bits, 11));
    EXPECT_FALSE(stream.ReadBytes(bytes, 2));
    EXPECT_FALSE(stream.IgnoreBits(11));
    EXPECT_FALSE(stream.ReadString(text));
    EXPECT_EQ(stream.GetReadOffset(), 1u);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 10u);
    ASSERT_TRUE(stream.ReadBits(bits, 10));
    EXPECT_EQ(bits, (0b01ull << 8) | 0x42);
}

TEST(BitStream, StringsRoundTripUpTo4096AndAreCutBeyond)
{
    for (size_t length : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097), size_t(10000)})
    {
        std::string text(length, 'x');
        if (length > 0)
            text[0] = 'a';
        BitStream stream;
        stream.Write1(); // off the byte boundary
        stream.WriteString(text);
        bool bit = false;
        stream.ReadBit(bit);
        std::string back = "unchanged";
        ASSERT_TRUE(stream.ReadString(back)) << length;
        EXPECT_EQ(back, text.substr(0, 4096)) << length;
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
}

TEST(BitStream, StringDecoderRefusesALengthAbove4096)
{
    BitStream stream;
    stream.Write(uint16_t(4097));
    const std::string body(4097, 'y');
    stream.WriteBytes(body.data(), body.size());
    std::string text = "kept";
    EXPECT_FALSE(stream.ReadString(text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(stream.GetReadOffset(), 0u);

    BitStream shortBody;
    shortBody.Write(uint16_t(10));
    shortBody.WriteBytes("abc", 3);
    EXPECT_FALSE(shortBody.ReadString(text));
    EXPECT_EQ(shortBody.GetReadOffset(), 0u);
}

TEST(BitStream, BitBlocksCopyTheirLeadingBits)
{
    const unsigned char source[] = {0xDE, 0xAD, 0xBE};
    BitStream stream;
    stream.Write0();
    stream.WriteBitsFrom(source, 20);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 21u);
    bool bit = true;
    stream.ReadBit(bit);
    unsigned char back[3] = {0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(stream.ReadBitsInto(back, 20));
    EXPECT_EQ(back[0], 0xDE);
    EXPECT_EQ(back[1], 0xAD);
    EXPECT_EQ(back[2], 0xB0);

    BitStream copy(source, sizeof(source));
    EXPECT_EQ(copy.GetNumberOfUnreadBits(), 24u);
}
}
