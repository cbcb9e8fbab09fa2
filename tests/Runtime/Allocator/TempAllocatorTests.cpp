#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AllocatorTestSupport.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

TEST(StackAllocator, FreesInAnyOrderEmptyTheBlock)
{
    StackAllocator stack(64 * 1024, kMemTempOverflow, "test");
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(200, 16);
    void* c = stack.Allocate(300, 16);
    EXPECT_TRUE(stack.Contains(a) && stack.Contains(c));
    EXPECT_EQ(stack.GetPtrSize(b), 200u);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 3);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 600u);
    EXPECT_EQ(stack.GetBookKeepingMemorySize(), 3u * StackAllocator::kHeaderSize);
    // Reverse order.
    stack.Deallocate(c);
    stack.Deallocate(b);
    stack.Deallocate(a);
    EXPECT_TRUE(stack.IsEmpty());
    // Lower first, then the top: the pop skips the freed entry.
    void* d = stack.Allocate(100, 16);
    EXPECT_EQ(d, a); // the space was reclaimed
    void* e = stack.Allocate(100, 16);
    stack.Deallocate(d);
    EXPECT_FALSE(stack.IsEmpty());
    stack.Deallocate(e);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetNumberOfAllocations(), 0);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(stack.GetBookKeepingMemorySize(), 0u);
    // Alignment is honoured in the block.
    void* f = stack.Allocate(10, 256);
    EXPECT_EQ((uintptr_t)f % 256, 0u);
    stack.Deallocate(f);
}

TEST(StackAllocator, OverflowGoesToTheOverflowLabelAndGrowsTheBlockAfterwards)
{
    struct Case
    {
        size_t block, request, grown;
    } cases[] = {{64 * 1024, 100 * 1024, 256 * 1024}, {1024 * 1024, 1536 * 1024, 3 * 1024 * 1024}};
    for (const Case& c : cases)
    {
        StackAllocator stack(c.block, kMemTempOverflow, "test");
        char* big = (char*)stack.Allocate(c.request, 16);
        ASSERT_NE(big, nullptr);
        EXPECT_TRUE(stack.IsOverflowAllocation(big));
        EXPECT_TRUE(GetMemoryManager().GetAllocator(kMemTempOverflow)->Contains(big));
        EXPECT_EQ(stack.GetOverflowSize(), c.request);
        memset(big, 1, c.request);
        stack.ManageSize(); // still allocated: no growth
        EXPECT_EQ(stack.GetBlockSize(), c.block);
        stack.Deallocate(big);
        EXPECT_EQ(stack.GetOverflowSize(), 0u);
        EXPECT_EQ(stack.GetPeakOverflowSize(), c.request);
        stack.FrameMaintenance(false);
        EXPECT_EQ(stack.GetBlockSize(), c.grown);
        EXPECT_EQ(stack.GetReservedMemorySize(), c.grown);
        EXPECT_EQ(stack.GetPeakOverflowSize(), 0u);
        stack.FrameMaintenance(false); // no overflow since: unchanged
        EXPECT_EQ(stack.GetBlockSize(), c.grown);
    }
}

TEST(StackAllocator, TopGrowsInPlaceLowerAllocationsMove)
{
    StackAllocator stack(64 * 1024, kMemTempOverflow, "test");
    char* lower = (char*)stack.Allocate(100, 16);
    memset(lower, 'l', 100);
    char* top = (char*)stack.Allocate(100, 16);
    EXPECT_EQ(stack.Reallocate(top, 1000, 16), top);
    EXPECT_EQ(stack.GetPtrSize(top), 1000u);
    EXPECT_EQ(stack.Reallocate(lower, 50, 16), lower); // shrinking stays
    char* moved = (char*)stack.Reallocate(lower, 200, 16);
    EXPECT_NE(moved, lower);
    for (int i = 0; i < 50; i++)
        ASSERT_EQ(moved[i], 'l');
    EXPECT_EQ(stack.GetNumberOfAllocations(), 2);
    // The top cannot outgrow the block: it moves to the overflow label.
    char* outgrown = (char*)stack.Reallocate(moved, 128 * 1024, 16);
    EXPECT_TRUE(stack.IsOverflowAllocation(outgrown));
    stack.Deallocate(outgrown);
    stack.Deallocate(top);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetOverflowSize(), 0u);
}

TEST(ThreadsafeLinearAllocator, SlicesThatDoNotFitABlockOverflow)
{
    ThreadsafeLinearAllocator linear(256 * 1024, 64, "ALLOC_TEMP_JOB");
    const size_t limit = 262144 - 16 - 11;
    void* fits = linear.Allocate(limit - 1, 16);
    EXPECT_EQ(linear.GetOverflowCount(), 0);
    void* overflows = linear.Allocate(limit, 16);
    EXPECT_EQ(linear.GetOverflowCount(), 1);
    EXPECT_TRUE(linear.Contains(fits));
    EXPECT_TRUE(linear.Contains(overflows));
    EXPECT_EQ(linear.GetPtrSize(overflows), limit);
    EXPECT_EQ((uintptr_t)fits % 16, 0u);
    linear.Deallocate(overflows);
    linear.Deallocate(fits);
    EXPECT_EQ(linear.GetOverflowCount(), 0);
}

TEST(ThreadsafeLinearAllocator, FullBlocksOverflowUntilOneEmpties)
{
    ThreadsafeLinearAllocator linear(4096, 4, "test");
    std::vector<std::vector<void*>> perBlock(4);
    // 1000-byte requests: slices of 1027 bytes, three per 4096-byte block.
    for (int i = 0; i < 12; i++)
    {
        void* p = linear.Allocate(1000, 16);
        ASSERT_NE(p, nullptr);
        perBlock[i / 3].push_back(p);
    }
    EXPECT_EQ(linear.GetBlockCount(), 4);
    EXPECT_EQ(linear.GetOverflowCount(), 0);
    EXPECT_EQ(linear.GetReservedMemorySize(), 4u * 4096);
    void* spill = linear.Allocate(1000, 16);
    EXPECT_EQ(linear.GetOverflowCount(), 1);
    EXPECT_EQ(linear.GetCurrentBlockIndex(), -1);
    EXPECT_EQ(linear.GetBlockCount(), 4);
    for (void* p : perBlock[2])
        linear.Deallocate(p);
    EXPECT_EQ(linear.GetCurrentBlockIndex(), 2);
    void* again = linear.Allocate(1000, 16);
    EXPECT_EQ(linear.GetOverflowCount(), 1);
    EXPECT_TRUE(linear.Contains(again));
    linear.Deallocate(again);
    linear.Deallocate(spill);
    for (int b : {0, 1, 3})
        for (void* p : perBlock[b])
            linear.Deallocate(p);
    EXPECT_EQ(linear.GetAllocatedMemorySize(), 0u);
}

TEST(ThreadsafeLinearAllocator, ReallocKeepsBytesAndBadPointersAreReported)
{
    ThreadsafeLinearAllocator linear(64 * 1024, 2, "test");
    char* p = (char*)linear.Allocate(100, 16);
    memset(p, 9, 100);
    EXPECT_EQ(linear.Reallocate(p, 80, 16), p);
    char* q = (char*)linear.Reallocate(p, 500, 16);
    ASSERT_NE(q, p);
    EXPECT_EQ(q[99], 9);

    LogCapture log;
    alignas(16) char foreign[64] = {};
    linear.Deallocate(foreign + 16);
    linear.Deallocate(p); // already freed by the move
    EXPECT_EQ(log.Count("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!"), 2);

    linear.FrameMaintenance(true);
    EXPECT_EQ(log.Count("There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact "
                        "performance"),
              1);
    linear.Deallocate(q);
    linear.FrameMaintenance(true);
    EXPECT_EQ(log.Count("This is a leak"), 1);
}
