#include "Runtime/Utilities/MurmurHash2A.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

TEST(MurmurHash2A, IncrementalFeedingGivesTheOneShotValueForEverySplit)
{
    const std::string text = "Assembly-CSharp:Game:Outer+Inner";
    for (uint32_t seed : {0u, 0xd00dd00du, 0x9747b28cu})
    {
        const uint32_t whole = MurmurHash2A(text.data(), text.size(), seed);
        for (size_t a = 0; a <= text.size(); ++a)
            for (size_t b = a; b <= text.size(); b += 3)
            {
                MurmurHash2AState state(seed);
                state.Add(text.data(), a);
                state.Add(text.data() + a, b - a);
                state.Add(text.data() + b, text.size() - b);
                ASSERT_EQ(whole, state.End()) << a << " " << b;
            }
    }
    EXPECT_NE(MurmurHash2A("", 0, 0), MurmurHash2A("", 0, 1)) << "the seed counts";
    EXPECT_NE(MurmurHash2A("ab", 2, 0), MurmurHash2A("ba", 2, 0));
}
