#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "AllocatorTestSupport.h"
#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/KorvoDefaultAllocator.h"

typedef KorvoDefaultAllocator<LowLevelAllocator> DefaultHeap;
typedef DynamicHeapAllocator<LowLevelAllocator> PooledHeap;

TEST(AllocationHeader, SixteenAlignedBlockGetsTwelveBytesOfPadding)
{
    alignas(16) unsigned char block[64 + 16 + 3];
    memset(block, 0, sizeof block);
    unsigned char* user = (unsigned char*)AllocationHeader::Init(block, 64, 16);
    EXPECT_EQ(user, block + 16);
    uint32_t length, word;
    memcpy(&length, user - 8, 4);
    memcpy(&word, user - 4, 4);
    EXPECT_EQ(length, 12u);
    EXPECT_EQ(word, (64u << 1) | 1u);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(block[i], 0xAA);
    EXPECT_EQ(AllocationHeader::GetSize(user), 64u);
    EXPECT_EQ(AllocationHeader::GetBlock(user), block);

    // A block 12 bytes past a 16-byte boundary needs no padding.
    unsigned char* unpadded = (unsigned char*)AllocationHeader::Init(block + 12, 8, 16);
    EXPECT_EQ(unpadded, block + 16);
    memcpy(&word, unpadded - 4, 4);
    EXPECT_EQ(word, 8u << 1);
    EXPECT_EQ(AllocationHeader::GetBlock(unpadded), block + 12);
}

TEST(DefaultHeap, ContainsOnlyItsOwnUserPointersAndCleansUpItsTree)
{
    DefaultHeap heap("test");
    std::vector<char*> blocks;
    for (size_t size : {1, 16, 100, 4096, 70000})
    {
        char* p = (char*)heap.Allocate(size, 16);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((uintptr_t)p % 16, 0u);
        EXPECT_EQ(heap.GetPtrSize(p), size);
        blocks.push_back(p);
    }
    char* aligned64 = (char*)heap.Allocate(10, 64);
    EXPECT_EQ((uintptr_t)aligned64 % 64, 0u);
    blocks.push_back(aligned64);

    EXPECT_EQ(heap.GetNumberOfAllocations(), 6);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 1u + 16 + 100 + 4096 + 70000 + 10);
    EXPECT_GT(heap.GetBookKeepingMemorySize(), 6u * 19);
    for (char* p : blocks)
    {
        EXPECT_TRUE(heap.Contains(p));
        EXPECT_FALSE(heap.Contains(p + 1));
        EXPECT_FALSE(heap.Contains(p + 16));
    }
    int onStack = 0;
    EXPECT_FALSE(heap.Contains(&onStack));
    for (char* p : blocks)
        heap.Deallocate(p);
    EXPECT_FALSE(heap.Contains(blocks[0]));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetBookKeepingMemorySize(), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(heap.GetPeakAllocatedMemorySize(), 1u + 16 + 100 + 4096 + 70000 + 10);
}

TEST(DefaultHeap, TryDeallocateFreesOnlyItsOwnPointers)
{
    DefaultHeap heap("test");
    DefaultHeap other("other");
    void* mine = heap.Allocate(100, 16);
    void* theirs = other.Allocate(100, 16);
    EXPECT_FALSE(heap.TryDeallocate(theirs));
    EXPECT_FALSE(heap.TryDeallocate((char*)mine + 16));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1);
    EXPECT_TRUE(other.Contains(theirs));
    EXPECT_TRUE(heap.TryDeallocate(mine));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetBookKeepingMemorySize(), 0u);
    EXPECT_FALSE(heap.TryDeallocate(theirs)); // an empty heap owns nothing
    EXPECT_TRUE(other.TryDeallocate(theirs));
}

TEST(DefaultHeap, ReallocateKeepsTheBytesAndTheRegistration)
{
    DefaultHeap heap("test");
    for (size_t align : {16, 64, 256})
    {
        char* p = (char*)heap.Allocate(100, align);
        for (int i = 0; i < 100; i++)
            p[i] = (char)i;
        char* q = (char*)heap.Reallocate(p, 1 << 20, align);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ((uintptr_t)q % align, 0u);
        for (int i = 0; i < 100; i++)
            ASSERT_EQ(q[i], (char)i);
        EXPECT_TRUE(heap.Contains(q));
        EXPECT_EQ(heap.GetPtrSize(q), 1u << 20);
        char* r = (char*)heap.Reallocate(q, 50, align);
        for (int i = 0; i < 50; i++)
            ASSERT_EQ(r[i], (char)i);
        heap.Deallocate(r);
    }
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
    EXPECT_EQ(heap.GetBookKeepingMemorySize(), 0u);
    EXPECT_EQ(heap.Allocate(0x80000000u, 16), nullptr); // does not fit the 31-bit header size
}

TEST(PooledHeap, RequestSizesFollowTheSecondLevelClasses)
{
    struct Case
    {
        size_t size, align, expected;
    } cases[] = {{33, 16, 48}, {100, 16, 112}, {5000, 16, 5120}, {70000, 16, 71680}, {1, 16, 16}, {32, 16, 32},
                 {20, 64, 64}, {0xFFFFFFF0u, 16, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PooledHeap::RoundRequestSize(c.size, c.align), c.expected) << c.size;
}

TEST(PooledHeap, PoolsComeAndGoWithTheirAllocations)
{
    PooledHeap heap(1024 * 1024, 0, true, nullptr, "ALLOC_FALLBACK");
    void* small = heap.Allocate(100, 16);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_EQ(heap.GetReservedMemorySize(), 1024u * 1024);
    EXPECT_TRUE(heap.Contains(small));
    EXPECT_GE(heap.GetPtrSize(small), 112u);
    heap.Deallocate(small);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);

    // Half a pool or more goes straight to the system.
    char* large = (char*)heap.Allocate(600 * 1024, 16);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_TRUE(heap.Contains(large));
    EXPECT_FALSE(heap.Contains(large + 16));
    EXPECT_EQ(heap.GetPtrSize(large), 600u * 1024);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 600u * 1024);
    memset(large, 7, 600 * 1024);
    char* grown = (char*)heap.Reallocate(large, 700 * 1024, 16);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[600 * 1024 - 1], 7);
    EXPECT_TRUE(heap.TryDeallocate(grown));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetBookKeepingMemorySize(), 0u);

    int other;
    EXPECT_FALSE(heap.TryDeallocate(&other));
    EXPECT_TRUE(heap.TryDeallocate(nullptr));
}

TEST(PooledHeap, ManyAllocationsSpreadOverPoolsAndReallocateKeepsBytes)
{
    PooledHeap heap(64 * 1024, 0, false, nullptr, "pools");
    std::vector<char*> blocks;
    for (int i = 0; i < 300; i++)
    {
        char* p = (char*)heap.Allocate(1000, 16);
        ASSERT_NE(p, nullptr);
        memset(p, i & 0xFF, 1000);
        blocks.push_back(p);
    }
    EXPECT_GT(heap.GetPoolCount(), 3);
    EXPECT_TRUE(heap.CheckIntegrity());
    for (int i = 0; i < 300; i += 2)
    {
        char* q = (char*)heap.Reallocate(blocks[i], 3000, 16);
        ASSERT_NE(q, nullptr);
        for (int k = 0; k < 1000; k++)
            ASSERT_EQ((unsigned char)q[k], (unsigned)(i & 0xFF));
        blocks[i] = q;
    }
    for (char* p : blocks)
        heap.Deallocate(p);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
}

namespace
{
// A system heap that refuses every request above a threshold and records the pauses between probes.
struct RefusingLowLevel
{
    static inline size_t s_Limit = 0;
    static inline std::vector<double> s_Sleeps;
    static void* Malloc(size_t size) { return size > s_Limit ? nullptr : malloc(size); }
    static void* Realloc(void* p, size_t size, size_t) { return size > s_Limit ? nullptr : realloc(p, size); }
    static void Free(void* p, size_t) { free(p); }
    static void Sleep(double seconds) { s_Sleeps.push_back(seconds); }
};
} // namespace

TEST(PooledHeap, LargeAllocationProbesFiveTimesThenGivesUp)
{
    RefusingLowLevel::s_Limit = 1024 * 1024 + 4096;
    RefusingLowLevel::s_Sleeps.clear();
    DynamicHeapAllocator<RefusingLowLevel> heap(1024 * 1024, 0, true, nullptr, "ALLOC_FALLBACK");
    LogCapture log;
    EXPECT_EQ(heap.Allocate(2 * 1024 * 1024, 16), nullptr);
    const std::string probe = "DynamicHeapAllocator allocation probe %d failed - Could not get memory for large "
                              "allocation 2097152.\n";
    std::string expected;
    for (int i = 1; i <= 4; i++)
    {
        char line[160];
        snprintf(line, sizeof line, probe.c_str(), i);
        expected += line;
    }
    expected += "DynamicHeapAllocator out of memory - Could not get memory for large allocation 2097152!\n";
    EXPECT_EQ(log.Console(), expected);
    ASSERT_EQ(RefusingLowLevel::s_Sleeps.size(), 4u);
    for (int i = 0; i < 4; i++)
        EXPECT_DOUBLE_EQ(RefusingLowLevel::s_Sleeps[i], 0.05 * (i + 1));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);

    // A refused pool is halved while it stays above twice the request.
    RefusingLowLevel::s_Limit = 300 * 1024;
    void* p = heap.Allocate(100, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(heap.GetReservedMemorySize(), 256u * 1024);
    heap.Deallocate(p);
}

TEST(NewDeleteHeap, ContainsEveryCLibraryBlockAndNothingElse)
{
    IphoneNewLabelAllocator heap("IOS new_delete");
    EXPECT_FALSE(heap.Contains(nullptr));
    void* c = malloc(10);
    EXPECT_TRUE(heap.Contains(c));
    free(c);
    void* p = heap.Allocate(100, 64);
    EXPECT_EQ((uintptr_t)p % 64, 0u);
    memset(p, 3, 100);
    char* q = (char*)heap.Reallocate(p, 1000, 64);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ((uintptr_t)q % 64, 0u);
    EXPECT_EQ(q[99], 3);
    EXPECT_GE(heap.GetPtrSize(q), 1000u);
    EXPECT_TRUE(heap.TryDeallocate(q));
}
