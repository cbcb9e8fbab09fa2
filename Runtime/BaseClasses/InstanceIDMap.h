#pragma once
// The instance-ID table: an open-addressing map from instance ID to object.

#include <sparsehash/dense_hash_map>

#include <cstdint>

class Object;

// The published 32-bit integer mixing hash; all arithmetic modulo 2^32.
struct InstanceIDHashFunctor
{
    size_t operator()(int id) const
    {
        uint32_t a = uint32_t(id);
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c23cu) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4f09u) ^ (a >> 16);
        return a;
    }
};

class InstanceIdToObjectPtrHashMap : public google::dense_hash_map<int, Object*, InstanceIDHashFunctor>
{
public:
    explicit InstanceIdToObjectPtrHashMap(size_t expectedEntries)
        : google::dense_hash_map<int, Object*, InstanceIDHashFunctor>(expectedEntries)
    {
        set_empty_key(-1);
        set_deleted_key(-2);
    }
};
