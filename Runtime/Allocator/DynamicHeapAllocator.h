#pragma once
// The pooled heap: pools of a fixed increment size, each managed by TLSF, plus large allocations
// straight from the system. Serves as the manager's fallback heap before start-up and after
// shut-down ("ALLOC_FALLBACK": 1 MiB pools, split limit 0, locking on).
//
// The most recently successful pool is tried first; all pools are scanned only for requests below
// a quarter of the increment; requests of half a pool or more go to the system. A pool is released
// as soon as its last allocation is freed.

#include <cstring>
#include <mutex>

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/AllocatorLock.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/tlsf/tlsf.h"
#include "Runtime/Logging/LogAssert.h"

template <class LLAllocator> class DynamicHeapAllocator final : public BaseAllocator
{
public:
    DynamicHeapAllocator(size_t poolIncrementSize, size_t splitLimit, bool useLocking, BaseAllocator* smallBlocks,
                         const char* name)
        : BaseAllocator(name), m_SplitLimit(splitLimit), m_UseLocking(useLocking), m_PoolIncrementSize(poolIncrementSize)
    {
    }

    ~DynamicHeapAllocator() override
    {
        std::lock_guard<AllocatorLock> lock(m_Mutex);
        for (PoolList* list : {&m_SmallPools, &m_LargePools})
        {
            while (PoolElement* pool = list->front)
            {
                Unlink(*list, pool);
                tlsf_destroy(pool->tlsf);
                LLAllocator::Free(pool->memory, pool->size);
                LLAllocator::Free(pool, sizeof(PoolElement));
            }
        }
        // Large allocations are left to the system.
    }

    // The size asked of TLSF: rounded to align, then above 32 bytes to 1/32 of its power-of-two
    // range (TLSF's second-level classes). 0 when the rounding overflows 32 bits.
    static size_t RoundRequestSize(size_t size, size_t align)
    {
        uint64_t aligned = ((uint64_t)size + align - 1) & ~(uint64_t)(align - 1);
        if (aligned > 32)
        {
            const int log2 = 63 - __builtin_clzll(aligned);
            const uint64_t step = (uint64_t)1 << (log2 - 5);
            aligned = (aligned + step - 1) & ~(step - 1);
        }
        return aligned > 0xFFFFFFFFull ? 0 : (size_t)aligned;
    }

    void* Allocate(size_t size, size_t align) override
    {
        Lock lock(*this);
        if (size == 0)
            size = 1;
        const size_t alignedSize = RoundRequestSize(size, align);
        PoolList& list = alignedSize < m_SplitLimit ? m_SmallPools : m_LargePools;
        if (alignedSize != 0 && size < m_PoolIncrementSize && list.front)
        {
            if (void* p = tlsf_memalign(list.front->tlsf, align, alignedSize))
                return PoolSuccess(list, p);
        }
        return AllocateSlow(size, align, alignedSize, list);
    }

    bool TryDeallocate(void* ptr) override
    {
        if (!ptr)
            return true;
        Lock lock(*this);
        if (PoolElement* pool = FindPoolFromPtr(ptr))
        {
            m_TotalRequestedBytes -= tlsf_block_size(ptr);
            m_NumAllocations--;
            tlsf_free(pool->tlsf, ptr);
            if (--pool->allocations == 0)
                ReleasePool(pool);
            return true;
        }
        return TryDeallocateLarge(ptr);
    }

    void Deallocate(void* ptr) override { TryDeallocate(ptr); }

    void* Reallocate(void* ptr, size_t size, size_t align) override
    {
        if (!ptr)
            return Allocate(size, align);
        if (size == 0)
        {
            Deallocate(ptr);
            return nullptr;
        }
        Lock lock(*this);
        size_t oldSize;
        if (PoolElement* pool = FindPoolFromPtr(ptr))
        {
            oldSize = tlsf_block_size(ptr);
            const size_t aligned = (size + align - 1) & ~(align - 1);
            if (void* p = tlsf_realloc_align(pool->tlsf, ptr, align, aligned))
            {
                m_TotalRequestedBytes += tlsf_block_size(p);
                UpdatePeak();
                m_TotalRequestedBytes -= oldSize;
                return p;
            }
        }
        else
            oldSize = AllocationHeader::GetSize(ptr);

        void* moved = Allocate(size, align);
        if (!moved)
            return nullptr;
        memcpy(moved, ptr, oldSize < size ? oldSize : size);
        Deallocate(ptr);
        return moved;
    }

    bool Contains(const void* ptr) const override
    {
        ContainsLock lock(*this);
        if (FindPoolFromPtr(ptr))
            return true;
        for (const LargeAllocation* record = m_LargeAllocations; record; record = record->next)
            if (record->user == ptr)
                return true;
        return false;
    }

    size_t GetPtrSize(const void* ptr) const override
    {
        ContainsLock lock(*this);
        if (FindPoolFromPtr(ptr))
            return tlsf_block_size(ptr);
        return AllocationHeader::GetSize(ptr);
    }

    bool CheckIntegrity() override
    {
        std::lock_guard<AllocatorLock> lock(m_Mutex);
        for (const PoolList* list : {&m_SmallPools, &m_LargePools})
        {
            for (PoolElement* pool = list->front; pool; pool = pool->next)
            {
                int status = tlsf_check_heap(pool->tlsf);
                AssertMsg(status == 0, "TLSF heap check failed");
                tlsf_walk_heap(pool->tlsf, [](void*, size_t, int, void*) {}, nullptr);
            }
        }
        return true;
    }

    int GetPoolCount() const
    {
        std::lock_guard<AllocatorLock> lock(m_Mutex);
        int n = 0;
        for (const PoolList* list : {&m_SmallPools, &m_LargePools})
            for (PoolElement* pool = list->front; pool; pool = pool->next)
                n++;
        return n;
    }

private:
    struct PoolElement
    {
        PoolElement* prev;
        PoolElement* next;
        tlsf_t tlsf;
        void* memory;
        size_t size;
        int allocations;
    };
    struct PoolList
    {
        PoolElement* front = nullptr;
        PoolElement* back = nullptr;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* block;
        void* user;
        size_t rawSize;
        size_t size;
    };

    // Locks when locking is on; list changes take the mutex regardless.
    struct Lock
    {
        explicit Lock(const DynamicHeapAllocator& a) : m_Allocator(a.m_UseLocking ? &a : nullptr)
        {
            if (m_Allocator)
                m_Allocator->m_Mutex.lock();
        }
        ~Lock()
        {
            if (m_Allocator)
                m_Allocator->m_Mutex.unlock();
        }
        const DynamicHeapAllocator* m_Allocator;
    };
    struct ContainsLock
    {
        explicit ContainsLock(const DynamicHeapAllocator& a)
            : m_Allocator(a.m_UseLocking || !IsMainThreadForLogging() ? &a : nullptr)
        {
            if (m_Allocator)
                m_Allocator->m_Mutex.lock();
        }
        ~ContainsLock()
        {
            if (m_Allocator)
                m_Allocator->m_Mutex.unlock();
        }
        const DynamicHeapAllocator* m_Allocator;
    };

    // Allocate past the front pool: the other pools, a new pool, or the system. Under the lock.
    __attribute__((noinline)) void* AllocateSlow(size_t size, size_t align, size_t alignedSize, PoolList& list)
    {
        if (alignedSize == 0)
        {
            DebugStringToFile("Size overflow in allocator.", 0, __FILE__, __LINE__, kModeAssert);
            return nullptr;
        }
        if (size < m_PoolIncrementSize / 4)
        {
            for (PoolElement* pool = list.back; pool; pool = pool->prev)
            {
                if (void* p = tlsf_memalign(pool->tlsf, align, alignedSize))
                {
                    MoveToFront(list, pool);
                    return PoolSuccess(list, p);
                }
            }
        }
        if (size * 2 < m_PoolIncrementSize)
        {
            if (PoolElement* pool = CreatePool(list, size))
            {
                if (void* p = tlsf_memalign(pool->tlsf, align, alignedSize))
                    return PoolSuccess(list, p);
            }
        }
        return AllocateLarge(size, align);
    }

    // A pointer outside every pool: one of the large allocations, or not this heap's. Under the lock.
    __attribute__((noinline)) bool TryDeallocateLarge(void* ptr)
    {
        LargeAllocation** link = &m_LargeAllocations;
        while (LargeAllocation* record = *link)
        {
            if (record->user == ptr)
            {
                *link = record->next;
                m_TotalRequestedBytes -= record->size;
                m_BookKeepingMemoryUsage -= record->rawSize - record->size;
                m_NumAllocations--;
                m_TotalReservedMemory -= record->size;
                LLAllocator::Free(record->block, record->rawSize);
                LLAllocator::Free(record, sizeof(LargeAllocation));
                return true;
            }
            link = &record->next;
        }
        return false;
    }

    void* PoolSuccess(PoolList& list, void* p)
    {
        list.front->allocations++;
        m_TotalRequestedBytes += tlsf_block_size(p);
        UpdatePeak();
        m_NumAllocations++;
        return p;
    }

    PoolElement* FindPoolFromPtr(const void* ptr) const
    {
        if (PoolElement* pool = FindPoolInList(m_SmallPools, ptr))
            return pool;
        return FindPoolInList(m_LargePools, ptr);
    }
    static PoolElement* FindPoolInList(const PoolList& list, const void* ptr)
    {
        for (PoolElement* pool = list.front; pool; pool = pool->next)
            if ((uintptr_t)ptr - (uintptr_t)pool->memory < pool->size)
                return pool;
        return nullptr;
    }

    void Unlink(PoolList& list, PoolElement* pool)
    {
        std::lock_guard<AllocatorLock> lock(m_Mutex);
        (pool->prev ? pool->prev->next : list.front) = pool->next;
        (pool->next ? pool->next->prev : list.back) = pool->prev;
        pool->prev = pool->next = nullptr;
    }
    void PushFront(PoolList& list, PoolElement* pool)
    {
        std::lock_guard<AllocatorLock> lock(m_Mutex);
        pool->prev = nullptr;
        pool->next = list.front;
        (list.front ? list.front->prev : list.back) = pool;
        list.front = pool;
    }
    void MoveToFront(PoolList& list, PoolElement* pool)
    {
        std::lock_guard<AllocatorLock> lock(m_Mutex);
        if (list.front == pool)
            return;
        Unlink(list, pool);
        PushFront(list, pool);
    }

    // A new pool of the increment size, halved while the system refuses and it stays above twice
    // the request. A size below TLSF's minimum fails and the request becomes a large allocation.
    PoolElement* CreatePool(PoolList& list, size_t request)
    {
        size_t poolSize = m_PoolIncrementSize;
        void* memory = nullptr;
        for (;;)
        {
            memory = LLAllocator::Malloc(poolSize);
            if (memory)
                break;
            poolSize /= 2;
            if (poolSize <= request * 2)
                return nullptr;
        }
        tlsf_t tlsf = tlsf_create_with_pool(memory, poolSize);
        PoolElement* pool = tlsf ? (PoolElement*)LLAllocator::Malloc(sizeof(PoolElement)) : nullptr;
        if (!pool)
        {
            LLAllocator::Free(memory, poolSize);
            return nullptr;
        }
        m_TotalReservedMemory += poolSize;
        pool->tlsf = tlsf;
        pool->memory = memory;
        pool->size = poolSize;
        pool->allocations = 0;
        PushFront(list, pool);
        return pool;
    }

    void ReleasePool(PoolElement* pool)
    {
        PoolList& list = ListOf(pool);
        Unlink(list, pool);
        tlsf_destroy(pool->tlsf);
        LLAllocator::Free(pool->memory, pool->size);
        m_TotalReservedMemory -= pool->size;
        LLAllocator::Free(pool, sizeof(PoolElement));
    }

    PoolList& ListOf(PoolElement* pool)
    {
        for (PoolElement* p = m_SmallPools.front; p; p = p->next)
            if (p == pool)
                return m_SmallPools;
        return m_LargePools;
    }

    void* AllocateLarge(size_t size, size_t align)
    {
        if (!AllocationHeader::FitsSize(size))
            return nullptr;
        const size_t rawSize = AllocationHeader::GetRawSize(size, align);
        void* block = nullptr;
        for (int probe = 1;; probe++)
        {
            block = LLAllocator::Malloc(rawSize);
            if (block)
                break;
            if (probe == 5)
            {
                printf_console("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                               (unsigned long long)size);
                return nullptr;
            }
            printf_console("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large "
                           "allocation %llu.\n",
                           probe, (unsigned long long)size);
            LLAllocator::Sleep(probe * 0.05);
        }
        LargeAllocation* record = (LargeAllocation*)LLAllocator::Malloc(sizeof(LargeAllocation));
        if (!record)
        {
            LLAllocator::Free(block, rawSize);
            return nullptr;
        }
        m_TotalReservedMemory += size;
        {
            std::lock_guard<AllocatorLock> lock(m_Mutex);
            record->next = m_LargeAllocations;
            m_LargeAllocations = record;
        }
        record->block = block;
        record->user = AllocationHeader::Init(block, size, align);
        record->rawSize = rawSize;
        record->size = size;
        RegisterAllocationData(size, rawSize - size);
        return record->user;
    }

    size_t m_SplitLimit;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    mutable AllocatorLock m_Mutex;
    bool m_UseLocking;
    size_t m_PoolIncrementSize;
    LargeAllocation* m_LargeAllocations = nullptr;
};
