// The runtime's block lists: a released block is the next one taken of its size class, classes
// do not mix, the lists keep a bounded number, and the largest sizes bypass them.

#include "Platform/ScriptRuntime/ScriptingBlocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace ScriptRuntime;

TEST(ScriptingBlocks, AReleasedBlockIsTheNextTakenOfItsSizeClassOnly)
{
    // 100 and 120 bytes share a class of 32-byte granules; 200 does not.
    void* first = TakeBlock(100);
    const size_t waiting = FreeBlockCount(100);
    GiveBlock(first, 100);
    EXPECT_EQ(FreeBlockCount(120), waiting + 1);
    void* other = TakeBlock(200);
    EXPECT_NE(other, first);
    EXPECT_EQ(TakeBlock(120), first);
    EXPECT_EQ(FreeBlockCount(100), waiting);
    GiveBlock(first, 120);
    GiveBlock(other, 200);
    GiveBlock(nullptr, 100); // ignored
    EXPECT_EQ(FreeBlockCount(100), waiting + 1);
}

TEST(ScriptingBlocks, TheListsKeepABoundedNumberAndTheLargestSizesBypassThem)
{
    const size_t bytes = 64;
    std::vector<void*> taken;
    for (size_t i = 0; i < kBlocksKeptPerSize + 10; ++i)
        taken.push_back(TakeBlock(bytes));
    for (void* block : taken)
        GiveBlock(block, bytes);
    EXPECT_EQ(FreeBlockCount(bytes), kBlocksKeptPerSize);

    void* large = TakeBlock(kLargestBlock + 1);
    GiveBlock(large, kLargestBlock + 1);
    EXPECT_EQ(FreeBlockCount(kLargestBlock + 1), 0u);
}
}
