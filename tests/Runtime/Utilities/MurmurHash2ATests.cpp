#include "Runtime/Utilities/MurmurHash2A.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
struct MurmurVector
{
    const char* hex;
    size_t size;
    uint32_t seed;
    uint32_t expected;
};

// Computed once by tests/Runtime/Utilities/murmurhash2a_vectors.py, an independent implementation.
const MurmurVector kMurmurVectors[] = {
    {"", 0, 0x00000000u, 0x00000000u},
    {"", 0, 0x9747B28Cu, 0xE37C4F59u},
    {"61", 1, 0x9747B28Cu, 0x541BC5C9u},
    {"6162", 2, 0x9747B28Cu, 0x2C0E0366u},
    {"616263", 3, 0x9747B28Cu, 0x4E0E2AA7u},
    {"61626364", 4, 0x9747B28Cu, 0xBFD2BF11u},
    {"48656c6c6f2c20776f726c6421", 13, 0x9747B28Cu, 0x182FF3E5u},
    {"54686520717569636b2062726f776e20666f78206a756d7073206f76657220746865206c617a7920646f67", 43, 0x9747B28Cu,
     0xE5809C92u},
    {"54686520717569636b2062726f776e20666f78206a756d7073206f76657220746865206c617a7920646f67", 43, 0x00000000u,
     0x53E1B5E5u},
    {"fffe80007f", 5, 0x00000001u, 0x334C9DA8u},
};

std::vector<uint8_t> MurmurFromHex(const char* hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        out.push_back(uint8_t(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return out;
}
} // namespace

TEST(MurmurHash2A, MatchesIndependentVectors)
{
    for (const MurmurVector& v : kMurmurVectors)
    {
        std::vector<uint8_t> bytes = MurmurFromHex(v.hex);
        ASSERT_EQ(bytes.size(), v.size);
        EXPECT_EQ(MurmurHash2A(bytes.data(), bytes.size(), v.seed), v.expected) << v.hex;
        MurmurHash2AState state;
        state.Begin(v.seed);
        state.Add(bytes.data(), bytes.size());
        EXPECT_EQ(state.End(), v.expected) << v.hex;
    }
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = uint8_t(i);
    EXPECT_EQ(MurmurHash2A(all.data(), all.size(), 0x9747B28Cu), 0x01302FA4u);
}

TEST(MurmurHash2A, RandomPiecesGiveTheOneShotValue)
{
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<uint8_t> text(random() % 300);
        for (uint8_t& b : text)
            b = uint8_t(random());
        const uint32_t seed = random();
        MurmurHash2AState state;
        state.Begin(seed);
        size_t at = 0;
        while (at < text.size())
        {
            size_t piece = std::min<size_t>(random() % 9, text.size() - at);
            state.Add(text.data() + at, piece);
            at += piece;
        }
        EXPECT_EQ(state.End(), MurmurHash2A(text.data(), text.size(), seed)) << "round " << round;
    }
}

// The algorithm's verification value: keys {}, {0}, {0,1}, ... {0..254} hashed with seeds 256 - i,
// their 256 hashes (little-endian) hashed again with seed 0.
TEST(MurmurHash2A, MatchesTheReferenceVerificationValue)
{
    unsigned char key[256];
    unsigned char hashes[4 * 256];
    for (int i = 0; i < 256; ++i)
    {
        key[i] = static_cast<unsigned char>(i);
        const uint32_t h = MurmurHash2A(key, size_t(i), uint32_t(256 - i));
        for (int b = 0; b < 4; ++b)
            hashes[i * 4 + b] = static_cast<unsigned char>(h >> (8 * b));
    }
    EXPECT_EQ(0x7FBD4396u, MurmurHash2A(hashes, sizeof hashes, 0));
}
