#pragma once
// ChainedAllocator: the memory of an asset's evaluator constants. Allocations are carved in order
// out of a chain of blocks and never freed one by one; Reset (or destruction) returns every block.
//
// All blocks of one allocator lie in one address range that it reserves on first use, so any two
// allocations are less than 2 GiB apart and a constant whose arrays spill into a later block is
// still reachable through 32-bit relative pointers. The range is virtual until a block commits its
// pages; a block's bookkeeping lives under the animation memory label. An allocation the range
// cannot hold returns null. A released range with few committed pages is zeroed and kept for the
// next allocator of its size (a few at most), so allocations always start out zero.

#include "Runtime/arkimo/memory/Allocator.h"

namespace arkimo
{
namespace memory
{
class ChainedAllocator : public Allocator
{
public:
    static constexpr size_t kDefaultBlockSize = 4096;
    static constexpr size_t kDefaultRangeSize = size_t(256) << 20;

    explicit ChainedAllocator(size_t blockSize = kDefaultBlockSize, size_t rangeSize = kDefaultRangeSize);
    ~ChainedAllocator() override { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    // Allocates the first block when there is none.
    void Init();
    void* Allocate(size_t size, size_t align) override;
    void Deallocate(void*) override {}
    // Chains a new current block of capacity n (at least the block size once blocks exist).
    bool Reserve(size_t n);
    // Frees every block; the next allocation starts a new chain.
    void Reset();

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetBlockCount() const;
    // The capacity of the current block, 0 without one.
    size_t GetCurrentCapacity() const;

private:
    struct Block
    {
        Block* next;
        uint8_t* data; // 16-byte aligned, inside the reserved range
        size_t cursor;
        size_t capacity;
    };
    bool AddBlock(size_t capacity);

    Block* m_Head = nullptr;
    Block* m_Current = nullptr;
    size_t m_BlockSize;
    uint8_t* m_Range = nullptr;
    size_t m_RangeSize;
    size_t m_RangeUsed = 0;
    size_t m_RangeCommitted = 0;
};
}
}
