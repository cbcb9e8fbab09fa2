#pragma once
// Hash128: a 128-bit hash value. Sixteen bytes, also seen as four 32-bit or two 64-bit words
// (little-endian); all zero means no hash. Sorted containers order it by the first 64-bit word,
// then the second, as unsigned integers.

#include <cstdint>
#include <cstring>
#include <string>

struct Hash128
{
    union
    {
        uint8_t bytes[16];
        uint32_t u32[4];
        uint64_t u64[2];
    } hashData;

    Hash128() { Reset(); }
    Hash128(uint64_t first, uint64_t second)
    {
        hashData.u64[0] = first;
        hashData.u64[1] = second;
    }

    void Reset() { memset(hashData.bytes, 0, sizeof(hashData.bytes)); }
    bool IsValid() const { return hashData.u64[0] != 0 || hashData.u64[1] != 0; }

    bool operator==(const Hash128& other) const
    {
        return hashData.u64[0] == other.hashData.u64[0] && hashData.u64[1] == other.hashData.u64[1];
    }
    bool operator!=(const Hash128& other) const { return !(*this == other); }
    bool operator<(const Hash128& other) const
    {
        if (hashData.u64[0] != other.hashData.u64[0])
            return hashData.u64[0] < other.hashData.u64[0];
        return hashData.u64[1] < other.hashData.u64[1];
    }
};
static_assert(sizeof(Hash128) == 16, "Hash128 is sixteen bytes");

// 32 lowercase hexadecimal digits, two per byte, in memory order.
std::string Hash128ToString(const Hash128& hash);
// The same for the hash made of four words, each stored little-endian (the script API's form).
std::string Hash128ToString(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3);
