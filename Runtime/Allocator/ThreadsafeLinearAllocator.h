#pragma once
// The allocator of the label TempJobAlloc: any thread allocates from a shared ring of blocks with
// no lock on the fast path: a read of the current block and one atomic addition that takes the
// slice and counts it live; a free is one atomic subtraction. A block is reused once all its
// allocations are freed. Requests that do not fit, or that arrive while every block is full, go
// to TempOverflow.
//
// The 12 bytes before every user pointer hold three 32-bit words: the requested size; the distance
// from the slice start to the user pointer (bits 9-31), the overflow flag (bit 8) and the block
// index (bits 0-7); and the allocation or freed mark (bits 0-27) with the frame number (bits 28-31).
//
// An overflow slice is preceded by a link in the list of live overflow allocations, so ownership
// of an overflow pointer is answered exactly (the overflow allocator only knows the slice's start).

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Runtime/Allocator/BaseAllocator.h"

class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    ThreadsafeLinearAllocator(size_t blockSize, int maxBlocks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override
    {
        Deallocate(ptr);
        return true;
    }
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    void FrameMaintenance(bool atShutdown) override;

    int GetBlockCount() const { return m_NumBlocks.load(); }
    int GetCurrentBlockIndex() const { return m_CurrentBlock.load(); }
    int GetOverflowCount() const { return m_OverflowCount.load(); }

    enum : uint32_t
    {
        kAllocationMark = 0x0A11C8E,
        kFreedMark = 0x0F4EED5,
        kMarkMask = 0x0FFFFFFF,
        kHeaderSize = 12,
        kOverflowBit = 1u << 8,
        kCacheLine = 64,
    };

private:
    // One block of the ring, alone on its cache line so frees into an old block do not slow down
    // allocation in the current one. The low 32 bits of state are the bytes used, the high 32 bits
    // the live allocations: one atomic addition takes a slice and counts it.
    struct Block
    {
        char* memory;
        std::atomic<uint64_t> state;
        char unused[kCacheLine - sizeof(char*) - sizeof(std::atomic<uint64_t>)];
    };
    enum : uint64_t
    {
        kLiveOne = (uint64_t)1 << 32,
    };
    static uint32_t UsedOf(uint64_t state) { return (uint32_t)state; }
    static uint32_t LiveOf(uint64_t state) { return (uint32_t)(state >> 32); }

    struct OverflowLink
    {
        OverflowLink* prev;
        OverflowLink* next;
        const void* user;
        void* unused;
    };

    bool SelectFreeBlock(int current);
    bool ResetIfIdle(Block& block);
    void SetCurrentBlock(int index);
    void ReopenIfIdle(int index);
    void ReleaseSlice(int index);

    // Read by every request.
    Block* m_Blocks = nullptr;
    uint32_t m_BlockSize;
    int m_MaxBlocks;
    std::atomic<int> m_CurrentBlock{-1};
    std::atomic<uint32_t> m_FrameNumber{0};
    // What follows changes when blocks switch or requests overflow; it keeps off the line above.
    [[maybe_unused]] char m_Separator[kCacheLine];
    void* m_BlockTable = nullptr;
    std::atomic<int> m_NumBlocks{0};
    std::atomic<int> m_OverflowCount{0};
    std::mutex m_Mutex;
    mutable std::mutex m_OverflowMutex;
    OverflowLink* m_OverflowList = nullptr;
};
