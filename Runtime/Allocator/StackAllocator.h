#pragma once
// A single-threaded last-in-first-out allocator over one block; what does not fit goes to the
// overflow label's allocator. Frees below the top are marked and reclaimed once everything above
// them is popped. No locks: only the owning thread may use it.
//
// Every allocation in the block is preceded by a header area of 16 bytes rounded up to the
// alignment; its last 16 bytes hold the previous top (a pointer) and a 32-bit word whose bit 0 is
// the freed mark and bits 1 to 31 the size.

#include <cstdint>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryLabels.h"

class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, MemLabelIdentifier overflowLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override { TryDeallocate(ptr); }
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    void FrameMaintenance(bool atShutdown) override { ManageSize(); }

    bool IsOverflowAllocation(const void* ptr) const;
    // Whether ptr is live memory of the block: the top, or anywhere in the block while it has one.
    bool OwnsInBlock(const void* ptr) const { return (ptr && ptr == m_Top) || (m_Top && InBlock(ptr)); }
    // Grows the block after a frame that overflowed, once nothing is allocated in it.
    void ManageSize();
    // A new block size; only while nothing is allocated in the block. False when refused.
    bool SetBlockSize(size_t size);

    size_t GetBlockSize() const { return m_BlockSize; }
    uint64_t GetOverflowSize() const { return m_OverflowSize; }
    uint64_t GetPeakOverflowSize() const { return m_PeakOverflowSize; }
    bool IsEmpty() const { return m_Top == nullptr; }

    // Bytes of the header that precede every allocation in the block.
    enum
    {
        kHeaderSize = 16,
    };

private:
    struct Header
    {
        char* prevTop;
        uint32_t sizeWord; // bit 0: freed; bits 1-31: size
        uint32_t unused;
    };
    static_assert(sizeof(Header) == kHeaderSize, "the header area holds exactly one header");

    static Header* HeaderOf(const void* ptr) { return (Header*)((char*)ptr - sizeof(Header)); }
    static size_t SizeOf(const void* ptr) { return HeaderOf(ptr)->sizeWord >> 1; }
    bool InBlock(const void* ptr) const { return ptr >= m_Block && ptr < m_Block + m_BlockSize; }
    BaseAllocator* OverflowAllocator() const;
    void Release(void* ptr);

    char* m_Block = nullptr;
    size_t m_BlockSize = 0;
    MemLabelIdentifier m_OverflowLabel;
    char* m_Top = nullptr;
    uint64_t m_OverflowSize = 0;
    uint64_t m_PeakOverflowSize = 0;
};
