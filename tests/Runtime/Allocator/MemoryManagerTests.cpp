#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AllocatorTestSupport.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/SanitizerHeap.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"

#if KORVO_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace
{
MemoryManager& Manager()
{
    return GetMemoryManager();
}
const char* AllocatorName(MemLabelIdentifier label)
{
    BaseAllocator* a = Manager().GetAllocator(label);
    return a ? a->GetName() : "(none)";
}
} // namespace

TEST(MemoryLabels, NamesFollowTheLabelValues)
{
    EXPECT_STREQ(GetMemLabelName(kMemTempLabels), "TempLabels");
    EXPECT_STREQ(GetMemLabelName(kMemNewDelete), "NewDelete");
    EXPECT_STREQ(GetMemLabelName(kMemManager), "Manager");
    EXPECT_STREQ(GetMemLabelName(kMemBaseObject), "BaseObject");
    EXPECT_STREQ(GetMemLabelName(kMemClusterRenderer), "ClusterRenderer");
    EXPECT_EQ((int)kMemClusterRenderer, 81);
    EXPECT_EQ((int)kMemCADImporter, 104);
    EXPECT_STREQ(GetMemLabelName(kMemEditorMetric), "EditorMetric");
    EXPECT_EQ((int)kMemEditorMetric, 121);
    EXPECT_STREQ(GetMemLabelName((MemLabelIdentifier)122), "Custom");
}

TEST(MemoryManager, LabelsMapToTheirAllocators)
{
    ASSERT_TRUE(Manager().IsActive());
    struct Case
    {
        MemLabelIdentifier label;
        const char* allocator;
    } cases[] = {{kMemDefault, "ALLOC_DEFAULT"},        {kMemTempOverflow, "ALLOC_DEFAULT"},
                 {kMemManager, "ALLOC_DEFAULT"},        {kMemTempAlloc, "ALLOC_TEMP_THREAD"},
                 {kMemTempJobAlloc, "ALLOC_TEMP_JOB"},  {kMemNewDelete, "IOS new_delete"},
                 {kMemBaseObject, "ALLOC_GAMEOBJECT"},  {kMemTexture, "ALLOC_GFX"},
                 {kMemBatchedGeometry, "ALLOC_GFX"},    {kMemMemoryProfilerString, "ALLOC_PROFILER"},
                 {kMemShader, "ALLOC_DEFAULT"}};
    for (const Case& c : cases)
        EXPECT_STREQ(AllocatorName(c.label), c.allocator) << GetMemLabelName(c.label);

    std::string names;
    for (int i = 0; i < Manager().GetAllocatorCount(); i++)
        names += std::string(Manager().GetAllocatorAtIndex(i)->GetName()) + ";";
    EXPECT_EQ(names, "ALLOC_DEFAULT;ALLOC_TEMP_JOB;IOS new_delete;ALLOC_GAMEOBJECT;ALLOC_GFX;ALLOC_PROFILER;"
                     "ALLOC_TEMP_THREAD;");
    EXPECT_STREQ(Manager().GetFallbackAllocator()->GetName(), "ALLOC_FALLBACK");
    EXPECT_GT(Manager().GetAllocatorAtIndex(0)->GetAllocatorIdentifier(), 16u);
}

TEST(MemoryManager, SizesAndAlignments)
{
    void* a = KORVO_MALLOC(kMemDefault, 0);
    void* b = KORVO_MALLOC(kMemDefault, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    for (size_t align : {1, 4, 8, 16})
    {
        void* p = malloc_internal(10, align, kMemBaseObject, 0, __FILE__, __LINE__);
        EXPECT_EQ((uintptr_t)p % 16, 0u);
        KORVO_FREE(kMemBaseObject, p);
    }
    void* p64 = KORVO_MALLOC_ALIGNED(kMemTexture, 10, 64);
    EXPECT_EQ((uintptr_t)p64 % 64, 0u);
    EXPECT_TRUE(Manager().GetAllocator(kMemTexture)->Contains(p64));
    EXPECT_EQ(Manager().GetAllocatorContainingPtr(p64), Manager().GetAllocator(kMemTexture));
    KORVO_FREE(kMemTexture, p64);
    KORVO_FREE(kMemDefault, a);
    KORVO_FREE(kMemDefault, b);
}

TEST(MemoryManager, OverflowingRequestsAreRefused)
{
    LogCapture log;
    const size_t limit = 0xFFFFFFFFull - 65536 - 16;
    EXPECT_EQ(malloc_internal(limit + 1, 16, kMemDefault, 0, "", 0), nullptr);
    EXPECT_EQ(malloc_internal(limit + 1, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "", 0), nullptr);
    EXPECT_EQ(malloc_internal((size_t)1 << 40, 16, kMemDefault, 0, "", 0), nullptr);
    void* p = KORVO_MALLOC(kMemDefault, 16);
    EXPECT_EQ(realloc_internal(p, 0xFFFFFFFFull, 16, kMemDefault, 0, "", 0), nullptr);
    KORVO_FREE(kMemDefault, p);
    ASSERT_EQ(log.Count("Overflow in memory allocator."), 4);
    EXPECT_EQ(log.Types()[0], LogType_Error); // mode 0x11
    EXPECT_EQ(log.Types()[1], LogType_Warning);
    EXPECT_EQ(MemoryManager::LowLevelCAllocate(0x10000, 0x10000), nullptr);
    EXPECT_EQ(log.Count("Overflow in memory allocator."), 5);
}

TEST(MemoryManager, FailuresWithOptionBitZeroAreSilent)
{
    // 2.25 GiB is within the manager's size limit but refused by the heap's 31-bit header.
    const size_t huge = 0x90000000u;
    LogCapture log;
    EXPECT_EQ(KORVO_MALLOC_NULL(kMemDefault, huge), nullptr);
    char* p = (char*)KORVO_MALLOC(kMemDefault, 32);
    memset(p, 9, 32);
    EXPECT_EQ(realloc_internal(p, huge, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "", 0), nullptr);
    EXPECT_EQ(p[31], 9);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(log.Console().empty());

    EXPECT_EQ(KORVO_MALLOC(kMemDefault, huge), nullptr);
    EXPECT_EQ(log.Count("Could not allocate memory: System out of memory!"), 1);
    EXPECT_EQ(log.Types().back(), LogType_Error);
    KORVO_FREE(kMemDefault, p);
}

TEST(MemoryManager, CustomLabelWithoutAllocatorIsRefusedWithAnError)
{
    LogCapture log;
    const MemLabelIdentifier custom = (MemLabelIdentifier)(kMemFirstCustomLabel + 5);
    EXPECT_EQ(Manager().GetAllocator(custom), nullptr);
    EXPECT_EQ(KORVO_MALLOC(custom, 100), nullptr);
    EXPECT_EQ(log.Count("no allocator is registered for custom memory label 127"), 1);
    EXPECT_EQ(KORVO_MALLOC_NULL(custom, 100), nullptr);
    EXPECT_EQ(log.Messages().size(), 1u);

    // Reallocating into it fails and leaves the memory where it was; freeing with it finds the owner.
    char* p = (char*)KORVO_MALLOC(kMemDefault, 32);
    memset(p, 5, 32);
    EXPECT_EQ(KORVO_REALLOC(custom, p, 64), nullptr);
    EXPECT_EQ(p[31], 5);
    const int before = Manager().GetAllocator(kMemDefault)->GetNumberOfAllocations();
    KORVO_FREE(custom, p);
    EXPECT_EQ(Manager().GetAllocator(kMemDefault)->GetNumberOfAllocations(), before - 1);
}

TEST(MemoryManager, WrongLabelsStillReachTheOwner)
{
    BaseAllocator* gfx = Manager().GetAllocator(kMemTexture);
    BaseAllocator* objects = Manager().GetAllocator(kMemBaseObject);
    const int gfxCount = gfx->GetNumberOfAllocations();
    void* p = KORVO_MALLOC(kMemTexture, 100);
    EXPECT_EQ(gfx->GetNumberOfAllocations(), gfxCount + 1);
    KORVO_FREE(kMemBaseObject, p);
    EXPECT_EQ(gfx->GetNumberOfAllocations(), gfxCount);

    // Reallocating with a label whose allocator does not own the memory moves it there.
    char* q = (char*)KORVO_MALLOC(kMemTexture, 100);
    for (int i = 0; i < 100; i++)
        q[i] = (char)i;
    const int objectCount = objects->GetNumberOfAllocations();
    char* moved = (char*)KORVO_REALLOC(kMemBaseObject, q, 60);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(objects->Contains(moved));
    EXPECT_EQ(objects->GetNumberOfAllocations(), objectCount + 1);
    EXPECT_EQ(gfx->GetNumberOfAllocations(), gfxCount);
    for (int i = 0; i < 60; i++)
        ASSERT_EQ(moved[i], (char)i);
    // Null reallocates as an allocation, size 0 frees.
    void* fresh = KORVO_REALLOC(kMemBaseObject, nullptr, 10);
    EXPECT_TRUE(objects->Contains(fresh));
    EXPECT_EQ(KORVO_REALLOC(kMemBaseObject, fresh, 0), nullptr);
    EXPECT_EQ(KORVO_REALLOC(kMemBaseObject, moved, 0), nullptr);
    EXPECT_EQ(objects->GetNumberOfAllocations(), objectCount);
}

// The address-sanitizer build hands every label to one heap over malloc and free, so a freed block
// is the sanitizer's at once; memory moves between it and the allocators whichever way routing
// stands. Elsewhere routing never turns on.
TEST(MemoryManager, SanitizerHeapTakesEveryLabelAndFreesReachTheirOwner)
{
    SetSanitizerHeapRouting(true);
    struct RoutingOff
    {
        ~RoutingOff() { SetSanitizerHeapRouting(false); }
    } restore;
    if (!KORVO_ADDRESS_SANITIZER)
    {
        EXPECT_FALSE(IsRoutingToSanitizerHeap());
        return;
    }
    ASSERT_TRUE(IsRoutingToSanitizerHeap());
    BaseAllocator* heap = Manager().GetAllocator(kMemTexture);
    EXPECT_STREQ(heap->GetName(), "ALLOC_SANITIZER_HEAP");
    void* pooled = nullptr;
    {
        SetSanitizerHeapRouting(false);
        pooled = KORVO_MALLOC(kMemTexture, 64);
        SetSanitizerHeapRouting(true);
    }
    std::vector<void*> blocks;
    for (MemLabelIdentifier label : {kMemTexture, kMemBaseObject, kMemTempAlloc, kMemTempJobAlloc, kMemNewDelete})
    {
        void* p = KORVO_MALLOC(label, 48);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Manager().GetAllocatorContainingPtr(p), heap) << GetMemLabelName(label);
        blocks.push_back(p);
    }
    EXPECT_EQ(Manager().GetAllocator(kMemFirstCustomLabel), nullptr);
    // Pooled memory resized now moves to the heap; heap memory freed with routing off still
    // reaches the heap.
    char* moved = (char*)KORVO_REALLOC(kMemTexture, pooled, 200);
    EXPECT_EQ(Manager().GetAllocatorContainingPtr(moved), heap);
    SetSanitizerHeapRouting(false);
    for (void* p : blocks)
        KORVO_FREE(kMemDefault, p);
    KORVO_FREE(kMemTexture, moved);
    EXPECT_FALSE(heap->Contains(blocks[0]));
#if KORVO_ADDRESS_SANITIZER
    EXPECT_TRUE(__asan_address_is_poisoned(blocks[0])) << "a freed block is the sanitizer's";
#endif
}

TEST(MemoryManager, NewDeleteFreesOfEngineMemoryReachTheOwner)
{
    // The new-delete heap disowns what any other allocator holds: a labelled heap, the thread's
    // stack block and the job allocator.
    BaseAllocator* gfx = Manager().GetAllocator(kMemTexture);
    BaseAllocator* job = Manager().GetAllocator(kMemTempJobAlloc);
    StackAllocator* stack = Manager().GetTempAllocator()->GetCurrentAllocator();
    ASSERT_NE(stack, nullptr);
    const int gfxCount = gfx->GetNumberOfAllocations();
    const int stackCount = stack->GetNumberOfAllocations();

    void* texture = KORVO_MALLOC(kMemTexture, 100);
    void* temp = KORVO_MALLOC(kMemTempAlloc, 64);
    void* jobMemory = KORVO_MALLOC(kMemTempJobAlloc, 64);
    BaseAllocator* newDelete = Manager().GetAllocator(kMemNewDelete);
    for (void* p : {texture, temp, jobMemory})
        EXPECT_FALSE(newDelete->Contains(p));
    EXPECT_EQ(stack->GetNumberOfAllocations(), stackCount + 1);

    KORVO_FREE(kMemNewDelete, jobMemory);
    KORVO_FREE(kMemNewDelete, temp);
    KORVO_FREE(kMemNewDelete, texture);
    EXPECT_EQ(gfx->GetNumberOfAllocations(), gfxCount);
    EXPECT_EQ(stack->GetNumberOfAllocations(), stackCount);
    // The job allocator marked its memory freed: a second free is caught there.
    LogCapture log;
    job->Deallocate(jobMemory);
    EXPECT_EQ(log.Count("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!"), 1);
}

TEST(MemoryManager, NewDeleteAndLabelledNew)
{
    struct Thing
    {
        int value = 42;
        ~Thing() { value = 0; }
    };
    Thing* t = KORVO_NEW(Thing, kMemBaseObject);
    EXPECT_EQ(t->value, 42);
    EXPECT_TRUE(Manager().GetAllocator(kMemBaseObject)->Contains(t));
    KORVO_DELETE(t, kMemBaseObject);
    EXPECT_EQ(t, nullptr);

    void* n = Manager().Allocate(4, 16, kMemNewDelete, 0, "Overloaded New", 0);
    EXPECT_TRUE(Manager().GetAllocator(kMemNewDelete)->Contains(n));
    EXPECT_EQ(Manager().GetAllocatorContainingPtr(n), Manager().GetAllocator(kMemNewDelete));
    Manager().Deallocate(n, kMemNewDelete);
    int* plain = new int(7); // the C++ library's or ours, by build option: both free cleanly
    delete plain;
}

TEST(MemoryManager, TempAllocUsesTheThreadStackAndOverflowsToTheJobAllocator)
{
    TLSAllocator<StackAllocator>* temp = Manager().GetTempAllocator();
    ASSERT_NE(temp, nullptr);
    StackAllocator* stack = temp->GetCurrentAllocator();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->GetBlockSize(), 1024u * 1024);
    void* p = KORVO_MALLOC(kMemTempAlloc, 1000);
    EXPECT_TRUE(stack->Contains(p));
    EXPECT_FALSE(stack->IsOverflowAllocation(p));
    // Larger than the main thread's block: the overflow goes to TempJobAlloc.
    void* big = KORVO_MALLOC(kMemTempAlloc, 2 * 1024 * 1024);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(Manager().GetAllocator(kMemTempJobAlloc)->Contains(big));
    // The owner search finds the job allocator's overflow memory by its user pointer.
    EXPECT_EQ(Manager().GetAllocatorContainingPtr(big), Manager().GetAllocator(kMemTempJobAlloc));
    void* grown = KORVO_REALLOC(kMemTempAlloc, p, 4000);
    EXPECT_EQ(grown, p); // big went to the overflow label, so p is still the top and grows in place
    KORVO_FREE(kMemTempAlloc, big);
    KORVO_FREE(kMemTempAlloc, grown);
    EXPECT_TRUE(stack->IsEmpty());
    Manager().ThreadTempAllocFrameMaintenance();
}

TEST(MemoryManager, OutOfMemoryReportNamesTheRequestAndEveryAllocator)
{
    LogCapture log;
    OutOfMemoryError(1234, 16, kMemTexture, 77, "Foo.cpp");
    const std::string console = log.Console();
    EXPECT_EQ(console.find("Could not allocate memory: System out of memory!\n"
                           "Trying to allocate: 1234B with 16 alignment. MemoryLabel: Texture\n"
                           "Allocation happend at: Line:77 in Foo.cpp\n"
                           "Memory overview\n\n[ ALLOC_DEFAULT ] used: "),
              0u)
        << console;
    EXPECT_NE(console.find("[ ALLOC_TEMP_THREAD ] used: "), std::string::npos);
    EXPECT_EQ(log.Count("Could not allocate memory: System out of memory!"), 1);
    OutOfMemoryError(1, 16, (MemLabelIdentifier)300, 1, "x");
    EXPECT_NE(log.Console().find("MemoryLabel: Custom\n"), std::string::npos);
}

TEST(MemoryManager, FailedTemporaryReallocationLeavesTheMemoryWithItsOwner)
{
    BaseAllocator* job = Manager().GetAllocator(kMemTempJobAlloc);
    char* p = (char*)KORVO_MALLOC(kMemTempJobAlloc, 64);
    ASSERT_TRUE(job->Contains(p));
    memset(p, 6, 64);
    LogCapture log;
    // Too big for any heap's header (but within the manager's size limit): the job allocator's
    // overflow fails, and the memory must not be handed to the overflow label's allocator.
    EXPECT_EQ(realloc_internal(p, 0x90000000u, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__), nullptr);
    EXPECT_TRUE(job->Contains(p));
    EXPECT_EQ(p[63], 6);
    EXPECT_GE(log.Count("Could not allocate memory: System out of memory!"), 1);
    KORVO_FREE(kMemTempJobAlloc, p);
}

TEST(TLSAllocator, OnlyOneInstanceIsAllowed)
{
    LogCapture log;
    {
        TLSAllocator<StackAllocator> second("second");
    }
    EXPECT_EQ(log.Count("Only one instance of the TLS allocator is allowed because of TLS implementation"), 1);
    // The manager's instance still serves the main thread.
    void* p = KORVO_MALLOC(kMemTempAlloc, 10);
    EXPECT_TRUE(Manager().GetTempAllocator()->GetCurrentAllocator()->Contains(p));
    KORVO_FREE(kMemTempAlloc, p);
}
