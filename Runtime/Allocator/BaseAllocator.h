#pragma once
// The interface every allocator of the memory manager implements.
//
// Allocate, Reallocate, Deallocate, Contains and GetPtrSize are the allocator's own; the rest have
// base versions. Counters are kept by the allocators themselves (under their own locks); the
// getters read them without a lock, so figures read from another thread are approximate.

#include <atomic>
#include <cstddef>
#include <cstdint>

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() {}

    virtual void* Allocate(size_t size, size_t align) = 0;
    virtual void* Reallocate(void* ptr, size_t size, size_t align) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Frees ptr and returns true when this allocator owns it; false and nothing done otherwise.
    virtual bool TryDeallocate(void* ptr);
    virtual bool Contains(const void* ptr) const = 0;
    // The size the allocator records for ptr (the requested size, or the block size for pooled memory).
    virtual size_t GetPtrSize(const void* ptr) const = 0;

    // Whether the allocator can serve the calling thread (the per-thread allocator answers per thread).
    virtual bool IsAssigned() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_TotalRequestedBytes; }
    virtual size_t GetReservedMemorySize() const { return m_TotalReservedMemory; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakRequestedBytes; }
    virtual size_t GetBookKeepingMemorySize() const { return m_BookKeepingMemoryUsage; }
    virtual int GetNumberOfAllocations() const { return m_NumAllocations; }

    virtual void GetFreeBlockCount(int* counts, int n) {}
    virtual void GetUsedBlockCount(int* counts, int n) {}

    virtual void ThreadInitialize(BaseAllocator* allocator) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool atShutdown) {}
    virtual bool IsDelayedRelease() { return false; }

    const char* GetName() const { return m_Name; }
    uint32_t GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    // Counter updates for one live allocation; the caller holds the allocator's lock.
    void RegisterAllocationData(size_t requestedSize, size_t overhead)
    {
        m_TotalRequestedBytes += requestedSize;
        m_BookKeepingMemoryUsage += overhead;
        if (m_TotalRequestedBytes > m_PeakRequestedBytes)
            m_PeakRequestedBytes = m_TotalRequestedBytes;
        m_NumAllocations++;
    }
    void RegisterDeallocationData(size_t requestedSize, size_t overhead)
    {
        m_TotalRequestedBytes -= requestedSize;
        m_BookKeepingMemoryUsage -= overhead;
        m_NumAllocations--;
    }
    void UpdatePeak()
    {
        if (m_TotalRequestedBytes > m_PeakRequestedBytes)
            m_PeakRequestedBytes = m_TotalRequestedBytes;
    }

    const char* m_Name;
    uint32_t m_AllocatorIdentifier;
    int m_NumAllocations = 0;
    // Byte counters are size_t so a 64-bit process can count past 4 GiB.
    size_t m_TotalRequestedBytes = 0;
    size_t m_TotalReservedMemory = 0;
    size_t m_PeakRequestedBytes = 0;
    size_t m_BookKeepingMemoryUsage = 0;
};

// Process-wide source of allocator identifiers; the first allocator gets 17.
extern std::atomic<uint32_t> g_IncrementIdentifier;
