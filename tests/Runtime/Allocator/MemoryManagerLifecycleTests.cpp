// The global manager's life: fallback heap before start-up, label table while active, fallback heap
// again after shut-down. One test, in order, because the states follow each other once per process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/SanitizerHeap.h"
#include "Runtime/Logging/LogAssert.h"

// Of the allocators themselves: the address-sanitizer build's heap stays out.
const bool s_RealPools = (SetSanitizerHeapRouting(false), true);

TEST(MemoryManagerLifecycle, FallbackThenLabelsThenFallback)
{
    ASSERT_TRUE(s_RealPools);
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* fallback = manager.GetFallbackAllocator();
    ASSERT_FALSE(manager.IsActive());
    EXPECT_EQ(manager.GetAllocator(kMemTexture), fallback);
    EXPECT_EQ(manager.GetAllocatorCount(), 0);

    // Before start-up: labels are ignored.
    const int fallbackCount = fallback->GetNumberOfAllocations();
    char* early = (char*)KORVO_MALLOC(kMemTexture, 100);
    memset(early, 3, 100);
    EXPECT_TRUE(fallback->Contains(early));
    EXPECT_EQ(fallback->GetNumberOfAllocations(), fallbackCount + 1);
    char* temp = (char*)KORVO_MALLOC(kMemTempAlloc, 100);
    EXPECT_TRUE(fallback->Contains(temp));
    KORVO_FREE(kMemTempAlloc, temp); // temporary memory from before start-up is freed before it

    SetMainThreadForLogging();
    MemoryManager::StaticInitialize();
    ASSERT_TRUE(manager.IsActive());
    EXPECT_STREQ(manager.GetAllocator(kMemTexture)->GetName(), "ALLOC_GFX");

    // Memory from the fallback heap, freed later with its regular label, still reaches it.
    EXPECT_EQ(manager.GetAllocatorContainingPtr(early), fallback);
    char* moved = (char*)KORVO_REALLOC(kMemTexture, early, 200);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved[99], 3);
    EXPECT_TRUE(manager.GetAllocator(kMemTexture)->Contains(moved));
    EXPECT_EQ(fallback->GetNumberOfAllocations(), fallbackCount);
    char* early2 = nullptr;
    {
        // The same path for a plain free: allocate in the fallback through the manager's own API.
        early2 = (char*)fallback->Allocate(64, 16);
        KORVO_FREE(kMemBaseObject, early2);
        EXPECT_EQ(fallback->GetNumberOfAllocations(), fallbackCount);
    }
    void* late = KORVO_MALLOC(kMemDefault, 10);
    KORVO_FREE(kMemTexture, moved);
    manager.FrameMaintenance(false);

    MemoryManager::StaticDestroy();
    EXPECT_FALSE(manager.IsActive());
    EXPECT_EQ(manager.GetAllocatorCount(), 0);
    EXPECT_EQ(manager.GetAllocator(kMemTexture), fallback);
    // Memory of the destroyed allocators is no longer owned by anyone and is left alone.
    EXPECT_EQ(manager.GetAllocatorContainingPtr(late), nullptr);
    KORVO_FREE(kMemDefault, late);
    free(AllocationHeader::GetBlock(late)); // the test hands the block back itself
    void* after = KORVO_MALLOC(kMemTexture, 10);
    EXPECT_TRUE(fallback->Contains(after));
    KORVO_FREE(kMemTexture, after);
}
