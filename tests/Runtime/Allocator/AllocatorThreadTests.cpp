#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Allocator/AllocatorLock.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

TEST(AllocatorThreads, AllocatorLockExcludesOtherThreadsAndReentersForItsOwner)
{
    AllocatorLock lock;
    long counter = 0;
    const int kThreads = 6, kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; i++)
            {
                std::lock_guard<AllocatorLock> outer(lock);
                std::lock_guard<AllocatorLock> inner(lock);
                counter++;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, (long)kThreads * kRounds);
    EXPECT_FALSE(lock.IsHeldByCallingThread());
}

TEST(AllocatorThreads, LinearAllocatorHandsOutDisjointSlicesAcrossThreads)
{
    ThreadsafeLinearAllocator linear(16 * 1024, 4, "test");
    const int kThreads = 8, kRounds = 2000;
    std::atomic<int> corrupt{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([&, t] {
            std::vector<unsigned char*> held;
            for (int i = 0; i < kRounds; i++)
            {
                const size_t size = 16 + (size_t)((i * 37 + t) % 700);
                unsigned char* p = (unsigned char*)linear.Allocate(size, 16);
                if (!p)
                    continue;
                memset(p, t + 1, size);
                held.push_back(p);
                if (held.size() > 6 || i % 5 == 0)
                {
                    for (unsigned char* q : held)
                    {
                        const size_t n = linear.GetPtrSize(q);
                        for (size_t k = 0; k < n; k++)
                            if (q[k] != t + 1)
                            {
                                corrupt.fetch_add(1);
                                break;
                            }
                        linear.Deallocate(q);
                    }
                    held.clear();
                }
            }
            for (unsigned char* q : held)
                linear.Deallocate(q);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(corrupt.load(), 0);
    EXPECT_EQ(linear.GetOverflowCount(), 0);
    EXPECT_LE(linear.GetBlockCount(), 4);
    EXPECT_EQ(linear.GetAllocatedMemorySize(), 0u);
}

TEST(AllocatorThreads, EachEngineThreadHasItsOwnStackAndOthersOverflow)
{
    MemoryManager& manager = GetMemoryManager();
    TLSAllocator<StackAllocator>* temp = manager.GetTempAllocator();
    const size_t reservedBefore = temp->GetReservedMemorySize();
    std::atomic<bool> ok{true};
    auto check = [&](bool condition) {
        if (!condition)
            ok = false;
    };

    // An engine thread: initialised through the manager, 64 KiB stack, overflow to TempOverflow.
    std::thread engineThread([&] {
        MemoryManager::ThreadInitialize(0);
        StackAllocator* stack = temp->GetCurrentAllocator();
        check(stack != nullptr && stack->GetBlockSize() == 64 * 1024);
        void* p = KORVO_MALLOC(kMemTempAlloc, 100);
        check(stack && stack->Contains(p) && !stack->IsOverflowAllocation(p));
        void* big = KORVO_MALLOC(kMemTempAlloc, 100 * 1024);
        check(manager.GetAllocator(kMemTempOverflow)->Contains(big));
        KORVO_FREE(kMemTempAlloc, big);
        KORVO_FREE(kMemTempAlloc, p);
        check(stack && stack->IsEmpty());
        manager.SetTempAllocatorSize(256 * 1024);
        check(stack && stack->GetBlockSize() == 256 * 1024);
        MemoryManager::ThreadCleanup();
        check(temp->GetCurrentAllocator() == nullptr);
    });
    engineThread.join();

    // A thread the engine never set up: TempAlloc is served as TempOverflow and freed there.
    std::thread plainThread([&] {
        BaseAllocator* overflow = manager.GetAllocator(kMemTempOverflow);
        const int before = overflow->GetNumberOfAllocations();
        void* p = KORVO_MALLOC(kMemTempAlloc, 100);
        check(overflow->Contains(p));
        check(overflow->GetNumberOfAllocations() == before + 1);
        p = KORVO_REALLOC(kMemTempAlloc, p, 200);
        check(overflow->Contains(p));
        KORVO_FREE(kMemTempAlloc, p);
        check(overflow->GetNumberOfAllocations() == before);
    });
    plainThread.join();
    EXPECT_TRUE(ok.load());
    EXPECT_EQ(temp->GetReservedMemorySize(), reservedBefore);
}

TEST(AllocatorThreads, LabelAllocatorsServeManyThreads)
{
    const int kThreads = 4;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    BaseAllocator* objects = GetMemoryManager().GetAllocator(kMemBaseObject);
    const int before = objects->GetNumberOfAllocations();
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([&] {
            std::vector<void*> held;
            for (int i = 0; i < 3000; i++)
            {
                void* p = KORVO_MALLOC(i % 2 ? kMemBaseObject : kMemNewDelete, 8 + i % 300);
                if (!p || !GetMemoryManager().GetAllocatorContainingPtr(p))
                    failures.fetch_add(1);
                held.push_back(p);
                if (held.size() == 50)
                {
                    for (void* q : held)
                        GetMemoryManager().Deallocate(q);
                    held.clear();
                }
            }
            for (void* q : held)
                GetMemoryManager().Deallocate(q);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(objects->GetNumberOfAllocations(), before);
}
