#include "Runtime/Utilities/PlaneColliderCache.h"

#include "Runtime/Utilities/MurmurHash64A.h"

#include <cmath>
#include <cstring>

namespace
{
// floor(q) as a 32-bit cell, saturated at both ends of the range; q must be finite.
int32_t SaturatedCell(float q)
{
    const double f = std::floor(double(q));
    if (f >= 2147483647.0)
        return INT32_MAX;
    if (f <= -2147483648.0)
        return INT32_MIN;
    return int32_t(f);
}

bool PlaneCacheKey(const Vector3f& position, const Vector3f& displacement, float cellSize, uint64_t& key)
{
    int32_t cell[3];
    if (!PlaneColliderCache_dense_hashmap::ComputeCell(position, cellSize, cell))
        return false;
    key = PlaneColliderCache_dense_hashmap::ComputeKey(cell, PlaneColliderCache_dense_hashmap::DirectionCode(displacement));
    return true;
}
} // namespace

PlaneColliderCache_dense_hashmap::PlaneColliderCache_dense_hashmap() : m_Map(0)
{
    m_Map.set_empty_key(EmptyKey());
}

bool PlaneColliderCache_dense_hashmap::ComputeCell(const Vector3f& position, float cellSize, int32_t cell[3])
{
    const float q[3] = {position.x / cellSize, position.y / (4.0f * cellSize), position.z / cellSize};
    for (int i = 0; i < 3; ++i)
    {
        if (!std::isfinite(q[i]))
            return false;
        cell[i] = SaturatedCell(q[i]);
    }
    return true;
}

uint32_t PlaneColliderCache_dense_hashmap::DirectionCode(const Vector3f& m)
{
    const float ax = std::fabs(m.x), ay = std::fabs(m.y), az = std::fabs(m.z);
    if (ax >= ay && ax >= az)
        return m.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return m.y > 0.0f ? 2 : 3;
    return m.z > 0.0f ? 4 : 5;
}

uint64_t PlaneColliderCache_dense_hashmap::ComputeKey(const int32_t cell[3], uint32_t code)
{
    uint8_t bytes[12];
    for (int i = 0; i < 3; ++i)
    {
        const uint32_t word = uint32_t(cell[i]);
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = uint8_t(word >> (8 * b));
    }
    uint64_t key = MurmurHash64A(bytes, sizeof(bytes), kSeed) ^ uint64_t(code);
    // The map asserts on its empty marker; that key is stored beside it.
    if (key == EmptyKey())
        key ^= 8u;
    return key;
}

uint64_t PlaneColliderCache_dense_hashmap::EmptyKey()
{
    static const uint64_t s_Key = [] {
        uint8_t bytes[12];
        std::memset(bytes, 0xFF, sizeof(bytes));
        for (int i = 0; i < 3; ++i)
            bytes[i * 4 + 3] = 0x7F;
        return MurmurHash64A(bytes, sizeof(bytes), kSeed);
    }();
    return s_Key;
}

bool PlaneColliderCache_dense_hashmap::Replace(const Vector3f& position, const Vector3f& displacement,
                                               const Plane& plane, int colliderInstanceID,
                                               int rigidBodyOrColliderInstanceID, float cellSize)
{
    uint64_t key;
    if (!PlaneCacheKey(position, displacement, cellSize, key))
        return false;
    PlaneData& data = m_Map[key];
    data.plane = plane;
    data.colliderInstanceID = colliderInstanceID;
    data.rigidBodyOrColliderInstanceID = rigidBodyOrColliderInstanceID;
    return true;
}

bool PlaneColliderCache_dense_hashmap::Find(const Vector3f& position, const Vector3f& displacement, Plane& plane,
                                            int& colliderInstanceID, int& rigidBodyOrColliderInstanceID,
                                            float cellSize) const
{
    uint64_t key;
    if (!PlaneCacheKey(position, displacement, cellSize, key))
        return false;
    auto it = m_Map.find(key);
    if (it == m_Map.end())
        return false;
    plane = it->second.plane;
    colliderInstanceID = it->second.colliderInstanceID;
    rigidBodyOrColliderInstanceID = it->second.rigidBodyOrColliderInstanceID;
    return true;
}
