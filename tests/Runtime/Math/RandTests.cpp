#include "Runtime/Math/Random/Rand.h"

#include <gtest/gtest.h>

TEST(Rand, SeedingAndSequence)
{
    Rand r(0);
    EXPECT_EQ(0u, r.x);
    EXPECT_EQ(1u, r.y);
    EXPECT_EQ(1812433254u, r.z);
    EXPECT_EQ(1900727103u, r.w);

    // One xorshift128 step by hand.
    const uint32_t t = r.x ^ (r.x << 11);
    const uint32_t expected = r.w ^ (r.w >> 19) ^ t ^ (t >> 8);
    EXPECT_EQ(expected, r.Get());
    EXPECT_EQ(1u, r.x);
    EXPECT_EQ(expected, r.w);

    Rand a(12345), b(12345);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.Get(), b.Get());

    for (int i = 0; i < 1000; ++i)
    {
        const float f = a.GetFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(&GetScriptingRand(), &GetScriptingRand());
}
