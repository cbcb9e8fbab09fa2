#include "Runtime/Utilities/PlaneColliderCache.h"

#include "Runtime/Utilities/MurmurHash64A.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Cache = PlaneColliderCache_dense_hashmap;

struct CellCase
{
    Vector3f position;
    int32_t x, y, z;
};

uint64_t Hash(int32_t x, int32_t y, int32_t z)
{
    const int32_t cell[3] = {x, y, z};
    uint8_t bytes[12];
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = uint8_t(uint32_t(cell[i]) >> (8 * b));
    return MurmurHash64A(bytes, 12, 0xDEADBEEF186726FEull);
}
} // namespace

TEST(PlaneColliderCache, CellsAreFourTimesTallerAlongY)
{
    const CellCase cases[] = {
        {Vector3f(0.1f, 1.9f, 0.1f), 0, 0, 0},  {Vector3f(0.4f, 0.1f, 0.4f), 0, 0, 0},
        {Vector3f(0.1f, 2.1f, 0.1f), 0, 1, 0},  {Vector3f(-0.1f, 0.0f, 0.0f), -1, 0, 0},
        {Vector3f(1e30f, -1e30f, 0.0f), INT32_MAX, INT32_MIN, 0},
    };
    for (const CellCase& c : cases)
    {
        int32_t cell[3];
        ASSERT_TRUE(Cache::ComputeCell(c.position, 0.5f, cell));
        EXPECT_EQ(cell[0], c.x) << c.position.x;
        EXPECT_EQ(cell[1], c.y) << c.position.y;
        EXPECT_EQ(cell[2], c.z) << c.position.z;
    }
    int32_t cell[3];
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Cache::ComputeCell(Vector3f(nan, 0.0f, 0.0f), 0.5f, cell));
    EXPECT_FALSE(Cache::ComputeCell(Vector3f(0.0f, std::numeric_limits<float>::infinity(), 0.0f), 0.5f, cell));
    EXPECT_FALSE(Cache::ComputeCell(Vector3f(1.0f, 0.0f, 0.0f), 0.0f, cell));
}

TEST(PlaneColliderCache, DirectionCodes)
{
    const struct
    {
        Vector3f m;
        uint32_t code;
    } cases[] = {
        {Vector3f(1, 0, 0), 0},  {Vector3f(-1, 0, 0), 1}, {Vector3f(0, 0.5f, 0), 2}, {Vector3f(0, -2, 1), 3},
        {Vector3f(0, 0, 3), 4},  {Vector3f(0, 1, -3), 5}, {Vector3f(1, 1, 0), 0},    {Vector3f(0, 1, 1), 2},
        {Vector3f(0, 0, 0), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cache::DirectionCode(c.m), c.code) << c.m.x << " " << c.m.y << " " << c.m.z;
}

TEST(PlaneColliderCache, KeyIsTheCellHashXorTheCode)
{
    const int32_t cell[3] = {0, 1, 0};
    for (uint32_t code = 0; code < 6; ++code)
        EXPECT_EQ(Cache::ComputeKey(cell, code), Hash(0, 1, 0) ^ code);
    // The upper 32 bits are the bucket hash, shared by every direction of the cell.
    Cache::UInt64HashFunctor hash;
    EXPECT_EQ(hash(Cache::ComputeKey(cell, 0)), hash(Cache::ComputeKey(cell, 5)));
    EXPECT_EQ(hash(0xABCDEF0112345678ull), size_t(0xABCDEF01u));
    // The saturated cell without a code is the empty marker: it is stored under another key.
    const int32_t saturated[3] = {INT32_MAX, INT32_MAX, INT32_MAX};
    EXPECT_EQ(Cache::EmptyKey(), Hash(INT32_MAX, INT32_MAX, INT32_MAX));
    EXPECT_NE(Cache::ComputeKey(saturated, 0), Cache::EmptyKey());
    EXPECT_EQ(Cache::ComputeKey(saturated, 1), Cache::EmptyKey() ^ 1u);
}

TEST(PlaneColliderCache, ReplaceAndFind)
{
    Cache cache;
    Plane out(9, 9, 9, 9);
    int collider = 42, body = 43;
    EXPECT_FALSE(cache.Find(Vector3f(0, 0, 0), Vector3f(1, 0, 0), out, collider, body, 0.5f));
    EXPECT_EQ(out.distance, 9.0f);
    EXPECT_EQ(collider, 42);
    EXPECT_EQ(cache.bucket_count(), 32u);

    // The cell (0, 0, 0) with +x motion: the key a set erased marker would have taken.
    ASSERT_TRUE(cache.Replace(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(1, 0, 0), Plane(0, 1, 0, -1), 7, 8, 0.5f));
    ASSERT_TRUE(cache.Find(Vector3f(0.4f, 1.9f, 0.4f), Vector3f(2, 1, 0), out, collider, body, 0.5f));
    EXPECT_EQ(out.normal, Vector3f(0, 1, 0));
    EXPECT_EQ(out.distance, -1.0f);
    EXPECT_EQ(collider, 7);
    EXPECT_EQ(body, 8);
    EXPECT_FALSE(cache.Find(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(-1, 0, 0), out, collider, body, 0.5f));

    ASSERT_TRUE(cache.Replace(Vector3f(0.2f, 0.2f, 0.2f), Vector3f(3, 0, 0), Plane(1, 0, 0, 2), 10, 11, 0.5f));
    EXPECT_EQ(cache.size(), 1u);
    ASSERT_TRUE(cache.Find(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(1, 0, 0), out, collider, body, 0.5f));
    EXPECT_EQ(out.normal, Vector3f(1, 0, 0));
    EXPECT_EQ(collider, 10);
    EXPECT_EQ(body, 11);
}

TEST(PlaneColliderCache, SaturatedAndNonFinitePositionsAreSafe)
{
    Cache cache;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(cache.Replace(Vector3f(nan, 0, 0), Vector3f(1, 0, 0), Plane(), 1, 1, 0.5f));
    EXPECT_FALSE(cache.Replace(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Plane(), 1, 1, nan));
    EXPECT_EQ(cache.size(), 0u);
    // Every direction of the saturated cell, including the one whose key is the empty marker.
    const Vector3f far(1e30f, 1e30f, 1e30f);
    const Vector3f directions[] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                   Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(cache.Replace(far, directions[i], Plane(0, 0, 1, float(i)), i, i, 0.5f));
    EXPECT_EQ(cache.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        Plane out;
        int collider = -1, body = -1;
        ASSERT_TRUE(cache.Find(far, directions[i], out, collider, body, 0.5f));
        EXPECT_EQ(out.distance, float(i));
    }
}

TEST(PlaneColliderCache, GrowsAndKeepsEveryEntry)
{
    Cache cache;
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(cache.Replace(Vector3f(float(i), 0, 0), Vector3f(0, 1, 0), Plane(0, 1, 0, float(i)), i, i, 1.0f));
    EXPECT_EQ(cache.size(), 1000u);
    EXPECT_GE(cache.bucket_count(), 2000u);
    for (int i = 0; i < 1000; i += 37)
    {
        Plane out;
        int collider = 0, body = 0;
        ASSERT_TRUE(cache.Find(Vector3f(float(i) + 0.5f, 3.0f, 0.9f), Vector3f(0, 2, 0), out, collider, body, 1.0f));
        EXPECT_EQ(collider, i);
    }
}
