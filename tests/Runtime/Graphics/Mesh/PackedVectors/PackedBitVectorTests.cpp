#include "tests/Runtime/Graphics/Mesh/PackedVectors/PackedBitVectorGolden.h"

#include "Runtime/Graphics/Mesh/PackedVectors/PackedBitVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<uint8_t> BytesOf(const dynamic_array<uint8_t>& data) { return std::vector<uint8_t>(data.begin(), data.end()); }

// The stored codes, least significant bit first.
std::vector<uint64_t> CodesOf(const PackedFloatVector& v)
{
    std::vector<uint64_t> codes;
    for (uint32_t i = 0; i < v.m_NumItems; ++i)
    {
        uint64_t code = 0;
        for (unsigned b = 0; b < v.m_BitSize; ++b)
        {
            const uint64_t bit = uint64_t(i) * v.m_BitSize + b;
            code |= uint64_t((v.m_Data[bit / 8] >> (bit % 8)) & 1) << b;
        }
        codes.push_back(code);
    }
    return codes;
}
} // namespace

TEST(PackedFloatVector, QuantisesInSinglePrecision)
{
    // The multiply and the rounding term are float operations: 0.49999997 + 0.5 rounds to 1 in
    // single precision; the top code of a wide field stays inside the field.
    struct Case
    {
        const char* name;
        std::vector<float> values;
        int bits;
        bool adjust;
        std::vector<uint64_t> codes;
    } cases[] = {
        {"half rounds up at 1 bit", {0.0f, 0.49999997f, 1.0f}, 1, false, {0, 1, 1}},
        {"middle of 20 bits", {36.7435302734375f, -9.314265251159668f, -86.32173919677734f}, 20, false,
         {1048575, 656141, 0}},
        {"top of 25 bits", {0.0f, 1.0f}, 25, false, {0, (1u << 25) - 1}},
        {"top of 32 bits", {0.0f, 1.0e9f}, 24, true, {0, 0xFFFFFFFFu}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PackedFloatVector v;
        v.PackFloats(c.values.data(), 1, sizeof(float), int(c.values.size()), c.bits, c.adjust);
        EXPECT_EQ(CodesOf(v), c.codes);
    }
}

TEST(PackedFloatVector, ConstantArrayPacksToNoBits)
{
    const float values[4] = {2.5f, 2.5f, 2.5f, 2.5f};
    PackedFloatVector v;
    v.PackFloats(values, 1, sizeof(float), 4, 16, false);
    EXPECT_EQ(0, v.m_BitSize);
    EXPECT_TRUE(v.m_Data.empty());
    EXPECT_EQ(4u, v.m_NumItems);
    float out[4] = {};
    v.UnpackFloats(out, 1, sizeof(float));
    for (float f : out)
        EXPECT_EQ(2.5f, f);
}

TEST(PackedFloatVector, ZeroOneWithEightBits)
{
    const float values[2] = {0.0f, 1.0f};
    PackedFloatVector v;
    v.PackFloats(values, 1, sizeof(float), 2, 8, false);
    EXPECT_EQ(0.0f, v.m_Start);
    EXPECT_EQ(1.0f, v.m_Range);
    EXPECT_EQ(8, v.m_BitSize);
    EXPECT_EQ(packedgolden::kZeroOneEightBits, BytesOf(v.m_Data));
    float out[2] = {-1, -1};
    v.UnpackFloats(out, 1, sizeof(float));
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(1.0f, out[1]);
}

TEST(PackedFloatVector, AdjustedBitsGrowWithTheRange)
{
    const float uvs[3] = {0.0f, 2.0f, 4.0f};
    PackedFloatVector v;
    v.PackFloats(uvs, 1, sizeof(float), 3, 10, true);
    EXPECT_EQ(12, v.m_BitSize);
    EXPECT_EQ(5u, v.m_Data.size()); // 36 bits
    // Adjustment never goes past 32 bits.
    const float wide[2] = {0.0f, 1.0e9f};
    v.PackFloats(wide, 1, sizeof(float), 2, 24, true);
    EXPECT_EQ(32, v.m_BitSize);
}

TEST(PackedFloatVector, ChunksWithStrideAndFirstIndex)
{
    // Two values out of every three-float chunk; values cross byte boundaries at 7 bits.
    const float data[9] = {0.0f, 0.5f, 9.0f, 1.0f, 0.25f, 9.0f, 0.75f, 0.125f, 9.0f};
    PackedFloatVector v;
    v.PackFloats(data, 2, 3 * sizeof(float), 3, 7, false);
    EXPECT_EQ(6u, v.m_NumItems);
    EXPECT_EQ(6u, v.m_Data.size()); // 42 bits
    float out[4] = {};
    v.UnpackFloats(out, 2, 2 * sizeof(float), 2, 2);
    EXPECT_NEAR(1.0f, out[0], 1.0f / 127);
    EXPECT_NEAR(0.25f, out[1], 1.0f / 127);
    EXPECT_NEAR(0.75f, out[2], 1.0f / 127);
    EXPECT_NEAR(0.125f, out[3], 1.0f / 127);
}

TEST(PackedIntVector, WidthFromTheLargestValue)
{
    PackedIntVector v;
    const uint32_t values[3] = {0, 5, 3};
    v.PackInts(values, 3);
    EXPECT_EQ(3, v.m_BitSize);
    EXPECT_EQ(packedgolden::kIntsZeroFiveThree, BytesOf(v.m_Data));
    uint16_t out[3] = {};
    v.UnpackInts(out);
    EXPECT_EQ(5, out[1]);
    EXPECT_EQ(3, out[2]);

    const uint16_t zeros[2] = {0, 0};
    v.PackInts(zeros, 2);
    EXPECT_EQ(0, v.m_BitSize);
    EXPECT_TRUE(v.m_Data.empty());
    EXPECT_EQ(2u, v.m_NumItems);

    const uint32_t big[2] = {0xFFFFFFFFu, 1};
    v.PackInts(big, 2);
    EXPECT_EQ(32, v.m_BitSize);
    uint32_t back[2] = {};
    v.UnpackInts(back);
    EXPECT_EQ(0xFFFFFFFFu, back[0]);
    EXPECT_EQ(1u, back[1]);
}

TEST(PackedQuatVector, IdentityAndRoundTrip)
{
    const Quaternionf q[3] = {Quaternionf(0, 0, 0, 1), Quaternionf(0.5f, -0.5f, 0.5f, 0.5f), Quaternionf(0, -0.8f, 0.6f, 0)};
    PackedQuatVector v;
    v.PackQuats(q, 3);
    ASSERT_EQ(12u, v.m_Data.size());
    const uint32_t word = uint32_t(v.m_Data[0]) | uint32_t(v.m_Data[1]) << 8 | uint32_t(v.m_Data[2]) << 16 |
                          uint32_t(v.m_Data[3]) << 24;
    EXPECT_EQ(packedgolden::IdentityQuatWord(), word);
    // Of equal magnitudes the lowest index is omitted.
    EXPECT_EQ(0, v.m_Data[4] & 3);
    // The largest is negative: bit 2 set, omitted index 1.
    EXPECT_EQ(1 | 4, v.m_Data[8] & 7);

    Quaternionf out[3];
    v.UnpackQuats(out);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(q[i].x, out[i].x, 0.005f);
        EXPECT_NEAR(q[i].y, out[i].y, 0.005f);
        EXPECT_NEAR(q[i].z, out[i].z, 0.005f);
        EXPECT_NEAR(q[i].w, out[i].w, 0.005f);
    }
}

TEST(PackedQuatVector, NaNComponentsPackAsTheLowestCode)
{
    // A loaded rotation key may hold NaN: its stored components take code 0 (value -1).
    const Quaternionf q[1] = {Quaternionf(0.0f, std::nanf(""), 0.0f, 1.0f)};
    PackedQuatVector v;
    v.PackQuats(q, 1);
    const uint32_t word = uint32_t(v.m_Data[0]) | uint32_t(v.m_Data[1]) << 8 | uint32_t(v.m_Data[2]) << 16 |
                          uint32_t(v.m_Data[3]) << 24;
    EXPECT_EQ(3u, word & 3u);
    EXPECT_EQ(255u, (word >> 3) & 0x1ffu); // x: 9 bits
    EXPECT_EQ(0u, (word >> 12) & 0x3ffu);  // y, the NaN: 10 bits
}

TEST(PackedBitVectors, ConsistencyOfStoredLengths)
{
    PackedFloatVector f;
    f.m_NumItems = 3;
    f.m_BitSize = 10;
    f.m_Data.resize_initialized(4, 0);
    EXPECT_TRUE(f.IsConsistent()); // 30 bits
    f.m_Data.resize_initialized(3, 0);
    EXPECT_FALSE(f.IsConsistent());
    f.m_BitSize = 40;
    EXPECT_FALSE(f.IsConsistent());
    PackedQuatVector q;
    q.m_NumItems = 2;
    q.m_Data.resize_initialized(7, 0);
    EXPECT_FALSE(q.IsConsistent());
}
