#include "tests/Runtime/Graphics/Mesh/MeshTestSupport.h"

#include "Runtime/Math/Half.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

using namespace meshtest;

TEST(VertexLayout, ChannelNamesAndFormatSizes)
{
    const char* expected[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};
    for (int c = 0; c < kShaderChannelCount; ++c)
        EXPECT_STREQ(kShaderChannelName[c], expected[c]);
    EXPECT_EQ(GetChannelFormatSize(kChannelFormatFloat), 4);
    EXPECT_EQ(GetChannelFormatSize(kChannelFormatFloat16), 2);
    EXPECT_EQ(GetChannelFormatSize(kChannelFormatColor), 1);
    EXPECT_EQ(GetChannelFormatSize(kChannelFormatByte), 1);
}

TEST(VertexLayout, PositionAndColourInterleaveInStreamZero)
{
    VertexData v;
    v.Resize(3, Bit(kShaderChannelVertex) | Bit(kShaderChannelColor));
    EXPECT_EQ(v.GetStream(0).stride, 16);
    EXPECT_EQ(v.GetChannel(kShaderChannelVertex).offset, 0);
    EXPECT_EQ(v.GetChannel(kShaderChannelColor).offset, 12);
    EXPECT_EQ(v.GetDataSize(), 48u);
    EXPECT_EQ(v.GetVertexSize(), 16u);
    EXPECT_EQ(v.GetChannelMask(), Bit(kShaderChannelVertex) | Bit(kShaderChannelColor));
    for (int s = 1; s < kMaxVertexStreams; ++s)
        EXPECT_TRUE(v.GetStream(s) == StreamInfo());
}

TEST(VertexLayout, HotColdSplitPutsStreamOneOnSixteenByteBoundary)
{
    struct Case
    {
        unsigned count, streamOneOffset;
    } cases[] = {{3, 48}, {5, 64}, {4, 48}, {1, 16}};
    for (const Case& c : cases)
    {
        VertexDataInfo info;
        info.UpdateStreams(c.count, Bit(kShaderChannelVertex) | Bit(kShaderChannelTexCoord0), 0,
                           VertexLayouts::kVertexStreamsSkinnedHotColdSplit);
        EXPECT_EQ(info.GetStream(0).stride, 12) << c.count;
        EXPECT_EQ(info.GetStream(0).offset, 0u);
        EXPECT_EQ(info.GetStream(1).stride, 8);
        EXPECT_EQ(info.GetStream(1).offset, c.streamOneOffset) << c.count;
        EXPECT_EQ(info.GetDataSize(), c.streamOneOffset + 8 * c.count) << c.count;
        EXPECT_EQ(info.GetChannel(kShaderChannelTexCoord0).stream, 1);
        EXPECT_EQ(info.GetChannel(kShaderChannelTexCoord0).offset, 0);
    }
}

TEST(VertexLayout, ChannelInNoStreamMaskStaysAbsent)
{
    const VertexStreamsLayout positionsOnly = {{Bit(kShaderChannelVertex), 0, 0, 0}};
    VertexDataInfo info;
    info.UpdateStreams(4, Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal), 0, positionsOnly);
    EXPECT_EQ(info.GetChannelMask(), Bit(kShaderChannelVertex));
    EXPECT_TRUE(info.GetChannel(kShaderChannelNormal) == ChannelInfo());
    EXPECT_EQ(info.GetDataSize(), 48u);
}

TEST(VertexData, MemoryIsAlignedZeroFilledAndPadded)
{
    VertexData v;
    v.Resize(7, Bit(kShaderChannelVertex) | Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0));
    ASSERT_NE(v.GetDataPtr(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v.GetDataPtr()) % 32, 0u);
    for (unsigned i = 0; i < v.GetDataSize() + 16; ++i)
        ASSERT_EQ(v.GetDataPtr()[i], 0) << i;
}

TEST(VertexData, ResizeKeepsSurvivingVerticesAndZeroesNewOnes)
{
    VertexData v;
    const uint32_t channels = Bit(kShaderChannelVertex) | Bit(kShaderChannelTexCoord0);
    v.Resize(4, channels);
    for (unsigned i = 0; i < 4; ++i)
    {
        WriteAt<float>(v, kShaderChannelVertex, i, 0, float(i + 1));
        WriteAt<float>(v, kShaderChannelTexCoord0, i, 1, float(10 * (i + 1)));
    }
    v.Resize(2, channels);
    ASSERT_EQ(v.GetVertexCount(), 2u);
    EXPECT_EQ(ReadAt<float>(v, kShaderChannelVertex, 1), 2.0f);
    EXPECT_EQ(ReadAt<float>(v, kShaderChannelTexCoord0, 1, 1), 20.0f);

    v.Resize(4, channels);
    EXPECT_EQ(ReadAt<float>(v, kShaderChannelVertex, 0), 1.0f);
    EXPECT_EQ(ReadAt<float>(v, kShaderChannelTexCoord0, 1, 1), 20.0f);
    for (unsigned i = 2; i < 4; ++i)
    {
        EXPECT_EQ(ReadAt<float>(v, kShaderChannelVertex, i), 0.0f) << i;
        EXPECT_EQ(ReadAt<float>(v, kShaderChannelTexCoord0, i, 1), 0.0f) << i;
    }
    for (unsigned i = v.GetDataSize(); i < v.GetDataSize() + 16; ++i)
        EXPECT_EQ(v.GetDataPtr()[i], 0) << i;
}

TEST(VertexData, ResizeWithNewChannelsAndStreamsKeepsOldChannels)
{
    VertexData v;
    v.Resize(3, Bit(kShaderChannelVertex));
    WriteAt<float>(v, kShaderChannelVertex, 2, 2, 7.5f);
    v.Resize(3, Bit(kShaderChannelTexCoord0) | Bit(kShaderChannelNormal), 0,
             VertexLayouts::kVertexStreamsSkinnedHotColdSplit);
    EXPECT_EQ(v.GetChannelMask(), Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelTexCoord0));
    EXPECT_EQ(ReadAt<float>(v, kShaderChannelVertex, 2, 2), 7.5f);
    EXPECT_EQ(ReadAt<float>(v, kShaderChannelNormal, 2, 2), 0.0f);

    v.Resize(3, 0, Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelTexCoord0));
    EXPECT_EQ(v.GetChannelMask(), 0u);
    v.Resize(0, Bit(kShaderChannelVertex));
    EXPECT_EQ(v.GetDataPtr(), nullptr);
    EXPECT_EQ(v.GetDataSize(), 0u);
}

TEST(VertexData, MaskedCopyKeepsOnlyRequestedChannelsTheSourceHas)
{
    VertexData source;
    source.Resize(2, Bit(kShaderChannelVertex) | Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0));
    WriteAt<float>(source, kShaderChannelTexCoord0, 1, 1, 3.25f);
    WriteAt<uint8_t>(source, kShaderChannelColor, 1, 2, 200);

    VertexData whole(source, source.GetChannelMask());
    EXPECT_EQ(whole.GetDataSize(), source.GetDataSize());
    EXPECT_EQ(0, std::memcmp(whole.GetDataPtr(), source.GetDataPtr(), source.GetDataSize()));

    VertexData part(source, Bit(kShaderChannelTexCoord0) | Bit(kShaderChannelTangent));
    EXPECT_EQ(part.GetChannelMask(), Bit(kShaderChannelTexCoord0));
    EXPECT_EQ(part.GetStream(0).stride, 8);
    EXPECT_EQ(ReadAt<float>(part, kShaderChannelTexCoord0, 1, 1), 3.25f);
}

TEST(VertexData, SwapExchangesEverythingAndDeallocateKeepsLayout)
{
    VertexData a, b;
    a.Resize(3, Bit(kShaderChannelVertex));
    uint8_t* memory = a.GetDataPtr();
    swap(a, b);
    EXPECT_EQ(a.GetDataPtr(), nullptr);
    EXPECT_EQ(a.GetVertexCount(), 0u);
    EXPECT_EQ(b.GetDataPtr(), memory);
    EXPECT_EQ(b.GetVertexCount(), 3u);
    b.Deallocate();
    EXPECT_EQ(b.GetDataPtr(), nullptr);
    EXPECT_EQ(b.GetVertexCount(), 3u);
    EXPECT_EQ(b.GetDataSize(), 36u);
    EXPECT_TRUE(b.MakeStrideIterator<float>(kShaderChannelVertex).IsNull());
}

TEST(VertexData, StrideIteratorsAndSingleChannelRecords)
{
    VertexData v;
    v.Resize(3, Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal));
    StrideIterator<float> normal = v.MakeStrideIterator<float>(kShaderChannelNormal, 2);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(normal.GetPointer()), v.GetDataPtr() + 2 * 24 + 12);
    EXPECT_EQ(normal.GetStride(), 24u);
    EXPECT_TRUE(v.MakeStrideIterator<float>(kShaderChannelColor).IsNull());
    EXPECT_TRUE(v.MakeStrideIterator<float>(kShaderChannelNone).IsNull());
    EXPECT_EQ(v.MakeStrideIterator<float>(kShaderChannelNone).GetStride(), 1u);

    float uvs[6] = {};
    VertexDataInfo single;
    single.SetAsSingleChannel(uvs, 3, kShaderChannelTexCoord1, {kChannelFormatFloat, 2});
    EXPECT_EQ(single.GetStream(0).stride, 8);
    EXPECT_EQ(single.GetDataSize(), 24u);
    EXPECT_EQ(single.GetChannelMask(), Bit(kShaderChannelTexCoord1));
    EXPECT_EQ(single.MakeStrideIterator<float>(kShaderChannelTexCoord1, 1).GetPointer(), uvs + 2);
}

TEST(VertexLayout, SingleStreamRecordsAndVertexSize)
{
    uint32_t offsets[kShaderChannelCount] = {};
    const uint32_t mask = Bit(kShaderChannelVertex) | Bit(kShaderChannelColor) | Bit(kShaderChannelTangent);
    EXPECT_EQ(CalculateVertexSize(mask, VertexLayouts::kVertexChannelsDefault, offsets), 32u);
    EXPECT_EQ(offsets[kShaderChannelColor], 12u);
    EXPECT_EQ(offsets[kShaderChannelTangent], 16u);

    ChannelInfo records[kShaderChannelCount];
    records[kShaderChannelNormal].dimension = 9; // outside both masks: untouched
    EXPECT_EQ(BuildSingleStreamChannelInfo(0, VertexLayouts::kVertexChannelsDefault, records), 0u);
    const VertexChannelsLayout halves = UniformLayout(kChannelFormatFloat16, 4);
    EXPECT_EQ(BuildSingleStreamChannelInfo(Bit(kShaderChannelVertex), VertexLayouts::kVertexChannelsDefault,
                                           Bit(kShaderChannelVertex) | Bit(kShaderChannelTexCoord0), halves, records),
              20u);
    EXPECT_EQ(records[kShaderChannelVertex].format, kChannelFormatFloat);
    EXPECT_EQ(records[kShaderChannelTexCoord0].format, kChannelFormatFloat16);
    EXPECT_EQ(records[kShaderChannelTexCoord0].offset, 12);
    EXPECT_EQ(records[kShaderChannelNormal].dimension, 9);
}

namespace
{
// One component converted through CopyChannels between two one-channel layouts.
template <class Out, class In>
Out ConvertOne(In value, uint8_t fromFormat, uint8_t toFormat, int channel = kShaderChannelTexCoord0)
{
    VertexData src, dst;
    src.Resize(1, Bit(channel), 0, VertexLayouts::kVertexStreamsDefault, DefaultWith(channel, fromFormat, 1));
    dst.Resize(1, Bit(channel), 0, VertexLayouts::kVertexStreamsDefault, DefaultWith(channel, toFormat, 1));
    WriteAt<In>(src, channel, 0, 0, value);
    CopyVertexDataChannels(1, Bit(channel), src, dst);
    return ReadAt<Out>(dst, channel, 0);
}
uint16_t HalfBits(uint16_t b) { return b; }
} // namespace

TEST(VertexConversion, TableOfSupportedPairs)
{
    // Float16 -> Float, exact.
    struct HalfCase
    {
        uint16_t half;
        float value;
    } halves[] = {{0x0000, 0.0f}, {0x8000, -0.0f}, {0x3C00, 1.0f}, {0xC000, -2.0f}, {0x0001, std::ldexp(1.0f, -24)},
                  {0x83FF, -std::ldexp(1023.0f, -24)}, {0x7C00, std::numeric_limits<float>::infinity()},
                  {0xFC00, -std::numeric_limits<float>::infinity()}};
    for (const HalfCase& c : halves)
    {
        const float f = ConvertOne<float>(HalfBits(c.half), kChannelFormatFloat16, kChannelFormatFloat);
        EXPECT_EQ(f, c.value) << std::hex << c.half;
        EXPECT_EQ(std::signbit(f), std::signbit(c.value)) << std::hex << c.half;
    }
    EXPECT_TRUE(std::isnan(ConvertOne<float>(HalfBits(0x7E00), kChannelFormatFloat16, kChannelFormatFloat)));

    EXPECT_FLOAT_EQ(ConvertOne<float>(uint8_t(255), kChannelFormatColor, kChannelFormatFloat), 1.0f);
    EXPECT_FLOAT_EQ(ConvertOne<float>(uint8_t(51), kChannelFormatColor, kChannelFormatFloat), 0.2f);
    EXPECT_FLOAT_EQ(ConvertOne<float>(int8_t(-127), kChannelFormatByte, kChannelFormatFloat), -1.0f);
    EXPECT_FLOAT_EQ(ConvertOne<float>(int8_t(64), kChannelFormatByte, kChannelFormatFloat), 64.0f / 127.0f);

    struct FloatCase
    {
        float x;
        int color, byte;
    } floats[] = {{1.5f, 255, 127}, {-0.2f, 0, -25}, {-1.0f, 0, -127}, {-0.5f, 0, -63},
                  {0.5f, 128, 64},  {0.0f, 0, 0},    {1.0f, 255, 127},  {-3.0f, 0, -127},
                  {std::numeric_limits<float>::infinity(), 255, 127},
                  {-std::numeric_limits<float>::infinity(), 0, -127},
                  {std::numeric_limits<float>::quiet_NaN(), 0, 0},
                  {-std::numeric_limits<float>::quiet_NaN(), 0, 0}};
    for (const FloatCase& c : floats)
    {
        EXPECT_EQ(ConvertOne<uint8_t>(c.x, kChannelFormatFloat, kChannelFormatColor), c.color) << c.x;
        EXPECT_EQ(ConvertOne<int8_t>(c.x, kChannelFormatFloat, kChannelFormatByte), c.byte) << c.x;
    }
}

TEST(VertexConversion, WideningFillsWOnlyForPositions)
{
    for (int channel : {int(kShaderChannelVertex), int(kShaderChannelTexCoord0)})
    {
        VertexData src, dst;
        src.Resize(2, Bit(channel), 0, VertexLayouts::kVertexStreamsDefault, DefaultWith(channel, kChannelFormatFloat, 2));
        dst.Resize(2, Bit(channel), 0, VertexLayouts::kVertexStreamsDefault, DefaultWith(channel, kChannelFormatFloat, 4));
        WriteAt<float>(src, channel, 1, 0, 3.0f);
        WriteAt<float>(src, channel, 1, 1, 4.0f);
        CopyVertexDataChannels(2, Bit(channel), src, dst);
        const float w = channel == kShaderChannelVertex ? 1.0f : 0.0f;
        EXPECT_EQ(ReadAt<float>(dst, channel, 1, 0), 3.0f);
        EXPECT_EQ(ReadAt<float>(dst, channel, 1, 1), 4.0f);
        EXPECT_EQ(ReadAt<float>(dst, channel, 1, 2), 0.0f);
        EXPECT_EQ(ReadAt<float>(dst, channel, 1, 3), w) << channel;

        // The same through a conversion (colour bytes into floats).
        VertexData colours, wide;
        colours.Resize(1, Bit(channel), 0, VertexLayouts::kVertexStreamsDefault, DefaultWith(channel, kChannelFormatColor, 2));
        wide.Resize(1, Bit(channel), 0, VertexLayouts::kVertexStreamsDefault, DefaultWith(channel, kChannelFormatFloat, 4));
        CopyVertexDataChannels(1, Bit(channel), colours, wide);
        EXPECT_EQ(ReadAt<float>(wide, channel, 0, 3), w) << channel;
    }
}

TEST(VertexConversion, UnsupportedPairLeavesThatChannelAndCopiesTheOthers)
{
    LogRecorder log;
    const VertexChannelsLayout from = DefaultWith(kShaderChannelNormal, kChannelFormatColor, 3);
    const VertexChannelsLayout to = DefaultWith(kShaderChannelNormal, kChannelFormatByte, 3);
    const uint32_t mask = Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal);
    VertexData src, dst;
    src.Resize(1, mask, 0, VertexLayouts::kVertexStreamsDefault, from);
    dst.Resize(1, mask, 0, VertexLayouts::kVertexStreamsDefault, to);
    WriteAt<float>(src, kShaderChannelVertex, 0, 2, 9.0f);
    WriteAt<uint8_t>(src, kShaderChannelNormal, 0, 0, 200);
    WriteAt<int8_t>(dst, kShaderChannelNormal, 0, 0, 5);
    CopyVertexDataChannels(1, mask, src, dst);
    EXPECT_EQ(log.Count("Unsupported conversion of vertex formats"), 1u);
    EXPECT_EQ(ReadAt<int8_t>(dst, kShaderChannelNormal, 0), 5);
    EXPECT_EQ(ReadAt<float>(dst, kShaderChannelVertex, 0, 2), 9.0f);
}

TEST(VertexData, ClearWritesOpaqueWhiteForColourAndZeroElsewhere)
{
    VertexData v;
    const uint32_t mask = Bit(kShaderChannelVertex) | Bit(kShaderChannelColor);
    v.Resize(3, mask);
    std::memset(v.GetDataPtr(), 0x55, v.GetDataSize());
    ClearVertexDataChannels(1, 2, mask, v);
    EXPECT_EQ(ReadAt<uint32_t>(v, kShaderChannelColor, 0), 0x55555555u);
    for (unsigned i = 1; i < 3; ++i)
    {
        EXPECT_EQ(ReadAt<uint32_t>(v, kShaderChannelColor, i), 0xFFFFFFFFu);
        EXPECT_EQ(ReadAt<float>(v, kShaderChannelVertex, i, 2), 0.0f);
    }
}

TEST(VertexData, SwapEndianessSwapsFloatAndHalfComponentsOnly)
{
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    layout.channels[kShaderChannelNormal] = {kChannelFormatFloat16, 4};
    layout.channels[kShaderChannelTangent] = {kChannelFormatByte, 4};
    const uint32_t mask = Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelColor) |
                          Bit(kShaderChannelTexCoord0) | Bit(kShaderChannelTangent);
    VertexData v;
    v.Resize(2, mask, 0, VertexLayouts::kVertexStreamsSkinnedHotColdSplit, layout);
    for (unsigned i = 0; i < v.GetDataSize(); ++i)
        v.GetDataPtr()[i] = uint8_t(i * 7 + 1);
    std::vector<uint8_t> before(v.GetDataPtr(), v.GetDataPtr() + v.GetDataSize());
    v.SwapEndianess();

    const uint32_t position = ReadAt<uint32_t>(v, kShaderChannelVertex, 1, 2);
    uint32_t original;
    std::memcpy(&original, before.data() + (v.MakeStrideIterator<uint8_t>(kShaderChannelVertex, 1).GetPointer() + 8 - v.GetDataPtr()), 4);
    EXPECT_EQ(position, __builtin_bswap32(original));
    const size_t normalAt = v.MakeStrideIterator<uint8_t>(kShaderChannelNormal, 1).GetPointer() - v.GetDataPtr();
    EXPECT_EQ(v.GetDataPtr()[normalAt + 6], before[normalAt + 7]);
    EXPECT_EQ(v.GetDataPtr()[normalAt + 7], before[normalAt + 6]);
    for (int c : {int(kShaderChannelColor), int(kShaderChannelTangent)})
    {
        const size_t at = v.MakeStrideIterator<uint8_t>(ShaderChannel(c), 1).GetPointer() - v.GetDataPtr();
        EXPECT_EQ(0, std::memcmp(v.GetDataPtr() + at, before.data() + at, 4)) << c;
    }
    v.SwapEndianess();
    EXPECT_EQ(0, std::memcmp(v.GetDataPtr(), before.data(), before.size()));
}
