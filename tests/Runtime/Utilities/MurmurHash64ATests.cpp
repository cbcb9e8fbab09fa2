#include "Runtime/Utilities/MurmurHash64A.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
struct Murmur64Vector
{
    const char* hex;
    size_t size;
    uint64_t seed;
    uint64_t expected;
};

// Computed once by tests/Runtime/Utilities/murmurhash64a_vectors.py, an independent implementation.
const Murmur64Vector kMurmur64Vectors[] = {
    {"", 0, 0x0000000000000000ull, 0x0000000000000000ull},
    {"", 0, 0xDEADBEEF186726FEull, 0xE2EF2636501701D7ull},
    {"61", 1, 0xDEADBEEF186726FEull, 0xE7AE88C30EF19C84ull},
    {"61626364656667", 7, 0xDEADBEEF186726FEull, 0x5E2502B839E939DEull},
    {"6162636465666768", 8, 0xDEADBEEF186726FEull, 0xB4B68593A0FDF3E4ull},
    {"616263646566676869", 9, 0x0000000000001234ull, 0x794A39A6BFB35B0Dull},
    {"54686520717569636b2062726f776e20666f78206a756d7073206f76657220746865206c617a7920646f67", 43,
     0x0000000000000000ull, 0x5589CA33042A861Bull},
};

struct CellVector
{
    int32_t cell[3];
    uint64_t expected;
};

// The cache's keys: three little-endian 32-bit cells with the cache's seed.
const CellVector kCellVectors[] = {
    {{0, 0, 0}, 0x463564B6713E957Bull},
    {{0, 1, 0}, 0x9ECE4A921AEBC2ABull},
    {{-1, 0, 0}, 0x730E848AEEB19510ull},
    {{2147483647, 2147483647, 2147483647}, 0x3555CD51212C1F9Cull},
    {{-2147483647 - 1, 5, -7}, 0xBD845ECEFCD9B176ull},
};

std::vector<uint8_t> FromHex(const char* hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        out.push_back(uint8_t(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return out;
}
} // namespace

TEST(MurmurHash64A, MatchesIndependentVectors)
{
    for (const Murmur64Vector& v : kMurmur64Vectors)
    {
        const std::vector<uint8_t> bytes = FromHex(v.hex);
        ASSERT_EQ(bytes.size(), v.size);
        EXPECT_EQ(MurmurHash64A(bytes.data(), bytes.size(), v.seed), v.expected) << v.hex;
    }
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[size_t(i)] = uint8_t(i);
    EXPECT_EQ(MurmurHash64A(all.data(), all.size(), 0xDEADBEEF186726FEull), 0x4F4CB7E0CB24B389ull);
}

TEST(MurmurHash64A, CellWordsHashAsLittleEndianBytes)
{
    for (const CellVector& v : kCellVectors)
    {
        uint8_t bytes[12];
        for (int i = 0; i < 3; ++i)
            for (int b = 0; b < 4; ++b)
                bytes[i * 4 + b] = uint8_t(uint32_t(v.cell[i]) >> (8 * b));
        EXPECT_EQ(MurmurHash64A(bytes, 12, 0xDEADBEEF186726FEull), v.expected) << v.cell[0] << " " << v.cell[1];
    }
}

TEST(MurmurHash64A, ReadsNoByteBeyondTheSize)
{
    // Every tail length from a buffer ending at the size: ASan sees any read past it.
    for (size_t n = 0; n <= 17; ++n)
    {
        std::vector<uint8_t> exact(n, 0xAB);
        std::vector<uint8_t> padded(n + 8, 0xAB);
        padded.resize(n + 8, 0);
        EXPECT_EQ(MurmurHash64A(exact.data(), n, 7), MurmurHash64A(padded.data(), n, 7)) << n;
    }
}
