#pragma once
// PlaneColliderCache_dense_hashmap: the surface a world-collision cast found in a small cell of
// space for one main direction of motion, kept so that particles not cast this frame can collide
// against it. Entries are added or overwritten, never removed.
//
// Key: the cell (floor(x / v), floor(y / 4v), floor(z / v)) hashed with MurmurHash64A (seed
// 0xDEADBEEF186726FE), XOR the direction code (0 / 1 for +x / -x, 2 / 3 for y, 4 / 5 for z).

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector3.h"

#include <sparsehash/dense_hash_map>

#include <cstddef>
#include <cstdint>

struct PlaneData
{
    Plane plane;
    int colliderInstanceID = 0;
    int rigidBodyOrColliderInstanceID = 0;
};

class PlaneColliderCache_dense_hashmap
{
public:
    static constexpr uint64_t kSeed = 0xDEADBEEF186726FEull;

    // The upper 32 bits: the six directions of one cell start probing at one bucket.
    struct UInt64HashFunctor
    {
        size_t operator()(uint64_t key) const { return size_t(key >> 32); }
    };

    PlaneColliderCache_dense_hashmap();

    // False for a position whose cell is not finite (NaN, infinite, or a cell size of 0); nothing is
    // stored then.
    bool Replace(const Vector3f& position, const Vector3f& displacement, const Plane& plane, int colliderInstanceID,
                 int rigidBodyOrColliderInstanceID, float cellSize);
    // Leaves the outputs alone when nothing is stored for the key.
    bool Find(const Vector3f& position, const Vector3f& displacement, Plane& plane, int& colliderInstanceID,
              int& rigidBodyOrColliderInstanceID, float cellSize) const;
    size_t size() const { return m_Map.size(); }
    size_t bucket_count() const { return m_Map.bucket_count(); }

    // The cell of a position; false when it is not finite. Cells beyond the 32-bit range saturate.
    static bool ComputeCell(const Vector3f& position, float cellSize, int32_t cell[3]);
    static uint32_t DirectionCode(const Vector3f& displacement);
    // The stored key of a cell and code; a key equal to the map's empty marker has bit 3 flipped.
    static uint64_t ComputeKey(const int32_t cell[3], uint32_t code);
    // The empty marker: the saturated cell (2147483647, 2147483647, 2147483647) without a code.
    static uint64_t EmptyKey();

private:
    // No erased marker: nothing is erased, and the cell (0, 0, 0) with code 0 is a live key.
    google::dense_hash_map<uint64_t, PlaneData, UInt64HashFunctor> m_Map;
};
