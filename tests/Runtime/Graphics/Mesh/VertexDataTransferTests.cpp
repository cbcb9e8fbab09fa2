#include "tests/Runtime/Graphics/Mesh/MeshTestSupport.h"

#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <gtest/gtest.h>

using namespace meshtest;

namespace
{
template <bool kSwap>
dynamic_array<uint8_t> WriteBlock(VertexData& v)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    v.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template <bool kSwap>
bool ReadBlock(VertexData& v, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    v.Transfer(reader);
    return !reader.HasError();
}

// A hand-made little-endian vertex block.
struct BlockBuilder
{
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    BlockBuilder& Header(uint32_t mask, uint32_t count)
    {
        U32(mask);
        U32(count);
        return *this;
    }
    BlockBuilder& Records(std::initializer_list<ChannelInfo> records)
    {
        U32(uint32_t(records.size()));
        for (const ChannelInfo& r : records)
            for (uint8_t b : {r.stream, r.offset, r.format, r.dimension})
                bytes.push_back(b);
        return *this;
    }
    BlockBuilder& Data(uint32_t size, uint8_t fill = 0xAB)
    {
        U32(size);
        for (uint32_t i = 0; i < size; ++i)
            bytes.push_back(fill);
        while (bytes.size() % 4)
            bytes.push_back(0);
        return *this;
    }
};

ChannelInfo Rec(uint8_t stream, uint8_t offset, uint8_t format, uint8_t dimension) { return {stream, offset, format, dimension}; }
} // namespace

TEST(VertexDataTransfer, RoundTripInBothByteOrders)
{
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    layout.channels[kShaderChannelNormal] = {kChannelFormatFloat16, 4};
    const uint32_t mask = Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelColor) |
                          Bit(kShaderChannelTexCoord0);
    VertexData v;
    v.Resize(5, mask, 0, VertexLayouts::kVertexStreamsSkinnedHotColdSplit, layout);
    for (unsigned i = 0; i < v.GetDataSize(); ++i)
        v.GetDataPtr()[i] = uint8_t(i);

    const dynamic_array<uint8_t> plain = WriteBlock<false>(v);
    // mask, count, record count + 8 records, byte count, the bytes (already a multiple of 4).
    EXPECT_EQ(plain.size(), 4 + 4 + 4 + 32 + 4 + v.GetDataSize());
    VertexData back;
    ASSERT_TRUE(ReadBlock<false>(back, plain));
    EXPECT_TRUE(back.GetChannelsInfo() == v.GetChannelsInfo());
    for (int s = 0; s < kMaxVertexStreams; ++s)
        EXPECT_TRUE(back.GetStream(s) == v.GetStream(s)) << s;
    ASSERT_EQ(back.GetDataSize(), v.GetDataSize());
    EXPECT_EQ(0, std::memcmp(back.GetDataPtr(), v.GetDataPtr(), v.GetDataSize()));

    const dynamic_array<uint8_t> swapped = WriteBlock<true>(v);
    EXPECT_EQ(swapped[3], mask); // the mask's low byte last
    VertexData other;
    ASSERT_TRUE(ReadBlock<true>(other, swapped));
    EXPECT_TRUE(other.GetChannelsInfo() == v.GetChannelsInfo());
    EXPECT_EQ(0, std::memcmp(other.GetDataPtr(), v.GetDataPtr(), v.GetDataSize()));
}

TEST(VertexDataTransfer, EmptyDataWritesZeroCount)
{
    VertexData v;
    v.Resize(3, Bit(kShaderChannelVertex));
    v.Deallocate();
    const dynamic_array<uint8_t> bytes = WriteBlock<false>(v);
    EXPECT_EQ(bytes.size(), 4u + 4 + 4 + 32 + 4);
    EXPECT_EQ(bytes[bytes.size() - 4], 0);
}

TEST(VertexDataTransfer, StoredOffsetsAreRecomputed)
{
    // Position and colour in stream 0 with nonsense offsets; the layout rule gives 0 and 12.
    BlockBuilder b;
    b.Header(0x5, 2).Records({Rec(0, 99, 0, 3), Rec(0, 0, 0, 0), Rec(0, 77, 2, 4), {}, {}, {}, {}, {}}).Data(32);
    VertexData v;
    LogRecorder log;
    ASSERT_TRUE(ReadBlock<false>(v, b.bytes));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(v.GetChannel(kShaderChannelVertex).offset, 0);
    EXPECT_EQ(v.GetChannel(kShaderChannelColor).offset, 12);
    EXPECT_EQ(v.GetDataSize(), 32u);
    EXPECT_EQ(v.GetDataPtr()[31], 0xAB);
}

TEST(VertexDataTransfer, SixRecordAssetsMapToTheEightChannels)
{
    // Position, normal, colour (Color x 1), uv0, uv1, tangent.
    BlockBuilder b;
    b.Header(0x3F, 1)
        .Records({Rec(0, 0, 0, 3), Rec(0, 12, 0, 3), Rec(0, 24, 2, 1), Rec(0, 28, 0, 2), Rec(0, 36, 0, 2), Rec(0, 44, 0, 4)})
        .Data(60);
    VertexData v;
    ASSERT_TRUE(ReadBlock<false>(v, b.bytes));
    EXPECT_EQ(v.GetChannelMask(), 0x9Fu);
    EXPECT_EQ(v.GetChannel(kShaderChannelColor).dimension, 4);
    EXPECT_EQ(v.GetChannel(kShaderChannelTangent).dimension, 4);
    EXPECT_FALSE(v.HasChannel(kShaderChannelTexCoord2));
    EXPECT_EQ(v.GetDataSize(), 60u);
    EXPECT_NE(v.GetDataPtr(), nullptr);
}

TEST(VertexDataTransfer, MaskOnlyAssetsConvertTheSixChannelMask)
{
    BlockBuilder b;
    b.Header(0x23, 2).Records({}).Data(2 * (12 + 12 + 16));
    VertexData v;
    ASSERT_TRUE(ReadBlock<false>(v, b.bytes));
    EXPECT_EQ(v.GetChannelMask(), Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelTangent));
    EXPECT_EQ(v.GetStream(0).channelMask, v.GetChannelMask());
    EXPECT_EQ(v.GetChannel(kShaderChannelTangent).format, kChannelFormatFloat);
    EXPECT_EQ(v.GetChannel(kShaderChannelTangent).dimension, 4);
    EXPECT_EQ(v.GetStream(0).stride, 40);
}

TEST(VertexDataTransfer, RefusedBlocksLeaveTheDataEmpty)
{
    struct Case
    {
        const char* name;
        BlockBuilder block;
        const char* message;
    };
    std::vector<Case> cases;
    {
        Case c{"stored size larger than the layout", {}, "but its layout of 4 vertices needs 48"};
        c.block.Header(0x1, 4).Records({Rec(0, 0, 0, 3), {}, {}, {}, {}, {}, {}, {}}).Data(64);
        cases.push_back(c);
    }
    {
        Case c{"stored size smaller than the layout", {}, "but its layout of 1000 vertices needs 12000"};
        c.block.Header(0x1, 1000).Records({Rec(0, 0, 0, 3), {}, {}, {}, {}, {}, {}, {}}).Data(12);
        cases.push_back(c);
    }
    {
        Case c{"layout beyond 32 bits", {}, "but its layout of 4294967295 vertices needs 51539607540"};
        c.block.Header(0x1, 0xFFFFFFFFu).Records({Rec(0, 0, 0, 3), {}, {}, {}, {}, {}, {}, {}}).Data(4);
        cases.push_back(c);
    }
    for (ChannelInfo bad : {Rec(4, 0, 0, 3), Rec(0, 0, 4, 3), Rec(0, 0, 0, 5), Rec(255, 0, 255, 255)})
    {
        Case c{"record out of range", {}, "channel record out of range"};
        c.block.Header(0x3, 1).Records({Rec(0, 0, 0, 3), bad, {}, {}, {}, {}, {}, {}}).Data(24);
        cases.push_back(c);
    }
    for (const Case& c : cases)
    {
        VertexData v;
        v.Resize(2, Bit(kShaderChannelColor)); // old contents go either way
        LogRecorder log;
        EXPECT_TRUE(ReadBlock<false>(v, c.block.bytes)) << c.name;
        EXPECT_EQ(log.Count(c.message), 1u) << c.name;
        EXPECT_EQ(v.GetDataPtr(), nullptr) << c.name;
        EXPECT_EQ(v.GetChannelMask(), 0u) << c.name;
        EXPECT_EQ(v.GetVertexCount(), 0u) << c.name;
        EXPECT_EQ(v.GetDataSize(), 0u) << c.name;
        EXPECT_TRUE(v.MakeStrideIterator<float>(kShaderChannelVertex).IsNull()) << c.name;
    }
}

TEST(VertexDataTransfer, BlocksWithoutChannelsKeepTheirBytes)
{
    // No channel is laid out, yet the stored bytes are read as they stand; every later use keeps to them.
    struct Case
    {
        const char* name;
        BlockBuilder block;
        uint32_t bytes;
        const char* message; // the one line logged, or null
    };
    std::vector<Case> cases;
    {
        Case c{"unknown record count", {}, 12, "Unknown shader channel count"};
        c.block.Header(0x1, 1).Records({Rec(0, 0, 0, 3), Rec(0, 0, 0, 3), Rec(0, 0, 0, 3)}).Data(12);
        cases.push_back(c);
    }
    {
        Case c{"unknown record count, no bytes", {}, 0, "Unknown shader channel count"};
        c.block.Header(0x3, 2).Records({Rec(0, 0, 0, 3)}).Data(0);
        cases.push_back(c);
    }
    {
        Case c{"eight empty records", {}, 24, nullptr};
        c.block.Header(0, 2).Records({{}, {}, {}, {}, {}, {}, {}, {}}).Data(24);
        cases.push_back(c);
    }
    {
        Case c{"no records and an empty mask", {}, 7, nullptr};
        c.block.Header(0, 3).Records({}).Data(7);
        cases.push_back(c);
    }
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexData v;
        v.Resize(2, Bit(kShaderChannelColor));
        LogRecorder log;
        EXPECT_TRUE(ReadBlock<false>(v, c.block.bytes));
        EXPECT_EQ(log.Lines().size(), c.message ? 1u : 0u);
        if (c.message)
            EXPECT_EQ(log.Count(c.message), 1u);
        EXPECT_EQ(v.GetChannelMask(), 0u);
        EXPECT_EQ(v.GetVertexSize(), 0u);
        ASSERT_EQ(v.GetDataSize(), c.bytes);
        for (unsigned i = 0; i < c.bytes; ++i)
            ASSERT_EQ(v.GetDataPtr()[i], 0xAB) << i;
        EXPECT_TRUE(v.MakeStrideIterator<float>(kShaderChannelVertex).IsNull());

        // Written back as read.
        const dynamic_array<uint8_t> written = WriteBlock<false>(v);
        ASSERT_GE(written.size(), size_t(4 + 4 + 4 + 32 + 4) + c.bytes);
        EXPECT_EQ(written[4 + 4 + 4 + 32], uint8_t(c.bytes));
        EXPECT_TRUE(std::equal(written.begin() + 48, written.begin() + 48 + c.bytes, v.GetDataPtr()));

        // Copies, swaps and resizes see no channel, so they read none of the bytes.
        v.SwapEndianess();
        VertexData copy(v, 0xFF);
        EXPECT_EQ(copy.GetDataSize(), 0u);
        v.Resize(v.GetVertexCount(), Bit(kShaderChannelVertex));
        EXPECT_EQ(v.GetDataSize(), v.GetVertexCount() * 12);
        StrideIterator<Vector3f> p = v.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        for (unsigned i = 0; i < v.GetVertexCount(); ++i, ++p)
            EXPECT_EQ(*p, Vector3f(0, 0, 0)) << i;
    }
}

TEST(VertexDataTransfer, TypeTreeAndTolerantRead)
{
    VertexData v;
    v.Resize(3, Bit(kShaderChannelVertex) | Bit(kShaderChannelColor));
    for (unsigned i = 0; i < v.GetDataSize(); ++i)
        v.GetDataPtr()[i] = uint8_t(i + 1);

    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &v, int(sizeof v));
    proxy.Transfer(v, "Base");
    std::string shape;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        shape += std::string(it.GetNode().m_Level, ' ') + it.Type().c_str() + " " + it.Name() + "\n";
    }
    EXPECT_EQ(shape, "VertexData Base\n"
                     " unsigned int m_CurrentChannels\n"
                     " unsigned int m_VertexCount\n"
                     " vector m_Channels\n"
                     "  Array Array\n"
                     "   int size\n"
                     "   ChannelInfo data\n"
                     "    UInt8 stream\n"
                     "    UInt8 offset\n"
                     "    UInt8 format\n"
                     "    UInt8 dimension\n"
                     " TypelessData m_DataSize\n"
                     "  int size\n"
                     "  UInt8 data\n");

    const dynamic_array<uint8_t> bytes = WriteBlock<false>(v);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    VertexData back;
    reader.Transfer(back, "Base");
    EXPECT_TRUE(back.GetChannelsInfo() == v.GetChannelsInfo());
    ASSERT_EQ(back.GetDataSize(), v.GetDataSize());
    ASSERT_NE(back.GetDataPtr(), nullptr);
    EXPECT_EQ(0, std::memcmp(back.GetDataPtr(), v.GetDataPtr(), v.GetDataSize()));
}
