#include "Runtime/GI/GIHashSets.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
Hash128 H(uint64_t first, uint64_t second)
{
    return Hash128(first, second);
}

struct Named
{
    Hash128 hash;
    int payload;
};

std::vector<Hash128> Members(const SortedHashArray<Hash128>& set)
{
    return std::vector<Hash128>(set.begin(), set.end());
}
}

TEST(GIHashSets, SortsLazilyByFirstThenSecondHalfAndDropsDuplicates)
{
    SortedHashArray<Hash128> set;
    // Word 1 is the high word of the first half: 0x1'00000000 sorts after 0xFFFFFFFF.
    set.add(H(0x100000000ull, 0));
    set.add(H(0xFFFFFFFFull, 5));
    set.add(H(0xFFFFFFFFull, 2));
    set.add(H(0xFFFFFFFFull, 5));
    set.add(H(0x8000000000000000ull, 0));
    const std::vector<Hash128> expected = {H(0xFFFFFFFFull, 2), H(0xFFFFFFFFull, 5), H(0x100000000ull, 0),
                                           H(0x8000000000000000ull, 0)};
    EXPECT_EQ(expected, Members(set));
    EXPECT_EQ(4u, set.size());
    EXPECT_NE(set.end(), set.find(H(0xFFFFFFFFull, 2)));
    EXPECT_EQ(set.end(), set.find(H(0xFFFFFFFFull, 3)));
}

TEST(GIHashSets, AddingTwiceAndRemovingOnceLeavesTheHashAbsent)
{
    SortedHashArray<Hash128> set;
    set.add(H(7, 7));
    set.add(H(7, 7));
    set.add(H(1, 1));
    set.remove(H(7, 7));
    EXPECT_EQ(set.end(), set.find(H(7, 7)));
    EXPECT_EQ(std::vector<Hash128>{H(1, 1)}, Members(set));
    set.remove(H(99, 99)); // absent: nothing changes
    EXPECT_EQ(1u, set.size());
}

TEST(GIHashSets, CombinedHashIgnoresInsertionOrderAndIsZeroWhenEmpty)
{
    SortedHashArray<Hash128> a, b, empty1, empty2;
    for (uint64_t i = 1; i <= 20; ++i)
        a.add(H(i * 31, i));
    for (uint64_t i = 20; i >= 1; --i)
    {
        b.add(H(i * 31, i));
        b.add(H(i * 31, i));
    }
    EXPECT_TRUE(a.GetCombinedHash().IsValid());
    EXPECT_EQ(a.GetCombinedHash(), b.GetCombinedHash());
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(empty1.GetCombinedHash().IsValid());
    EXPECT_TRUE(empty1 == empty2);

    // The chain: SpookyHash over each member in order, seeds carried from call to call.
    SortedHashArray<Hash128> two;
    two.add(H(2, 0));
    two.add(H(1, 0));
    uint64_t h1 = 0, h2 = 0;
    const Hash128 first = H(1, 0), second = H(2, 0);
    SpookyHash::Hash128(&first, 16, &h1, &h2);
    SpookyHash::Hash128(&second, 16, &h1, &h2);
    EXPECT_EQ(H(h1, h2), two.GetCombinedHash());

    b.remove(H(31, 1));
    EXPECT_NE(a.GetCombinedHash(), b.GetCombinedHash());
}

TEST(GIHashSets, CompareHashesListsAddsAndRemovesByHashAlone)
{
    SortedHashArray<Hash128> held;
    SortedHashArray<Named> wanted;
    held.add(H(1, 0));
    held.add(H(2, 0));
    held.add(H(4, 0));
    wanted.add(Named{H(2, 0), 20});
    wanted.add(Named{H(3, 0), 30});
    wanted.add(Named{H(5, 0), 50});
    JobArray<Named, Hash128> jobs;
    EXPECT_EQ(4u, CompareHashes(held, wanted, jobs));
    ASSERT_EQ(2u, jobs.add.size());
    EXPECT_EQ(H(3, 0), jobs.add[0].hash);
    EXPECT_EQ(30, jobs.add[0].payload);
    EXPECT_EQ(H(5, 0), jobs.add[1].hash);
    ASSERT_EQ(2u, jobs.remove.size());
    EXPECT_EQ(H(1, 0), jobs.remove[0]);
    EXPECT_EQ(H(4, 0), jobs.remove[1]);
}

TEST(GIHashSets, CompareHashesOfEqualSetsIsOneHashComparison)
{
    // Same hashes, different payloads: equal combined hashes answer at once, whatever the payload.
    SortedHashArray<Named> held, wanted;
    held.add(Named{H(1, 0), 1});
    wanted.add(Named{H(1, 0), 2});
    JobArray<Named, Named> jobs;
    jobs.add.push_back(Named{H(9, 9), 9}); // a stale result is cleared
    EXPECT_EQ(0u, CompareHashes(held, wanted, jobs));
    EXPECT_TRUE(jobs.add.empty());
    EXPECT_TRUE(jobs.remove.empty());

    SortedHashArray<Hash128> none1, none2;
    JobArray<Hash128, Hash128> empty;
    EXPECT_EQ(0u, CompareHashes(none1, none2, empty));
    EXPECT_TRUE(empty.add.empty() && empty.remove.empty());
}
