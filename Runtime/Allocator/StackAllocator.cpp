#include "Runtime/Allocator/StackAllocator.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
inline uintptr_t AlignUp(uintptr_t x, size_t align)
{
    return (x + align - 1) & ~(uintptr_t)(align - 1);
}
inline size_t OverflowAlign(size_t align)
{
    return AlignUp(align, 16);
}
} // namespace

StackAllocator::StackAllocator(size_t blockSize, MemLabelIdentifier overflowLabel, const char* name)
    : BaseAllocator(name), m_OverflowLabel(overflowLabel)
{
    m_Block = (char*)MemoryManager::LowLevelAllocate(blockSize);
    m_BlockSize = m_Block ? blockSize : 0;
    m_TotalReservedMemory = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    MemoryManager::LowLevelFree(m_Block, m_BlockSize);
}

BaseAllocator* StackAllocator::OverflowAllocator() const
{
    return GetMemoryManager().GetAllocator(m_OverflowLabel);
}

void* StackAllocator::Allocate(size_t size, size_t align)
{
    // The header in front of every allocation holds a pointer: smaller alignments would misalign it.
    if (align < alignof(Header))
        align = alignof(Header);
    const uintptr_t blockEnd = (uintptr_t)m_Block + m_BlockSize;
    const uintptr_t freeStart = AlignUp(m_Top ? (uintptr_t)m_Top + SizeOf(m_Top) : (uintptr_t)m_Block, align);
    const size_t headerArea = AlignUp(kHeaderSize, align);
    const bool fits = size < 0x80000000u && freeStart < blockEnd &&
                      blockEnd - freeStart >= AlignUp(size + headerArea, align);
    if (!fits)
    {
        BaseAllocator* overflow = OverflowAllocator();
        void* p = overflow ? overflow->Allocate(size, OverflowAlign(align)) : nullptr;
        if (p)
        {
            m_OverflowSize += overflow->GetPtrSize(p);
            if (m_OverflowSize > m_PeakOverflowSize)
                m_PeakOverflowSize = m_OverflowSize;
        }
        return p;
    }

    char* user = (char*)(freeStart + headerArea);
    Header* header = HeaderOf(user);
    header->prevTop = m_Top;
    header->sizeWord = (uint32_t)size << 1;
    header->unused = 0;
    m_Top = user;
    RegisterAllocationData(size, kHeaderSize);
    return user;
}

// Counters and the freed mark of one allocation in the block.
void StackAllocator::Release(void* ptr)
{
    Header* header = HeaderOf(ptr);
    RegisterDeallocationData(header->sizeWord >> 1, kHeaderSize);
    header->sizeWord |= 1;
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    if (!ptr)
        return true;
    if (ptr == m_Top)
    {
        Release(ptr);
        while (m_Top && (HeaderOf(m_Top)->sizeWord & 1))
            m_Top = HeaderOf(m_Top)->prevTop;
        return true;
    }
    if (!InBlock(ptr))
    {
        BaseAllocator* overflow = OverflowAllocator();
        if (overflow)
        {
            m_OverflowSize -= overflow->GetPtrSize(ptr);
            overflow->Deallocate(ptr);
        }
        return true;
    }
    Release(ptr);
    return true;
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (!ptr)
        return Allocate(size, align);
    if (align == 0)
        align = 1;
    if (!InBlock(ptr))
    {
        BaseAllocator* overflow = OverflowAllocator();
        if (!overflow)
            return nullptr;
        const size_t oldSize = overflow->GetPtrSize(ptr);
        void* p = overflow->Reallocate(ptr, size, OverflowAlign(align));
        if (p)
        {
            m_OverflowSize += overflow->GetPtrSize(p);
            m_OverflowSize -= oldSize;
            if (m_OverflowSize > m_PeakOverflowSize)
                m_PeakOverflowSize = m_OverflowSize;
        }
        return p;
    }

    const size_t oldSize = SizeOf(ptr);
    const uintptr_t blockEnd = (uintptr_t)m_Block + m_BlockSize;
    const uintptr_t freeStart = AlignUp(m_Top ? (uintptr_t)m_Top + SizeOf(m_Top) : (uintptr_t)m_Block, align);
    const intptr_t spaceLeft = (intptr_t)blockEnd - (intptr_t)freeStart;
    const bool aligned = ((uintptr_t)ptr & (align - 1)) == 0;
    if ((size <= oldSize || ptr == m_Top) && aligned && (intptr_t)size < (intptr_t)oldSize + spaceLeft &&
        size < 0x80000000u)
    {
        Header* header = HeaderOf(ptr);
        header->sizeWord = ((uint32_t)size << 1) | (header->sizeWord & 1);
        m_TotalRequestedBytes += size;
        m_TotalRequestedBytes -= oldSize;
        UpdatePeak();
        return ptr;
    }

    void* p = Allocate(size, align);
    if (!p)
        return nullptr;
    memcpy(p, ptr, oldSize < size ? oldSize : size);
    TryDeallocate(ptr);
    return p;
}

bool StackAllocator::Contains(const void* ptr) const
{
    if (OwnsInBlock(ptr))
        return true;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow && overflow->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    if (InBlock(ptr))
        return SizeOf(ptr);
    BaseAllocator* overflow = OverflowAllocator();
    return overflow ? overflow->GetPtrSize(ptr) : 0;
}

bool StackAllocator::IsOverflowAllocation(const void* ptr) const
{
    BaseAllocator* overflow = OverflowAllocator();
    return overflow && overflow->Contains(ptr);
}

void StackAllocator::ManageSize()
{
    if (m_Top || m_OverflowSize != 0 || m_PeakOverflowSize == 0)
        return;
    const uint64_t target = m_BlockSize + m_PeakOverflowSize;
    uint64_t size = 1;
    while (size < target && size <= 1024 * 1024)
        size *= 2;
    while (size < target)
        size += 1024 * 1024;
    // The new block is taken before the old one is let go, so a refusal keeps a working block.
    char* block = (char*)MemoryManager::LowLevelAllocate((size_t)size);
    if (!block)
        return;
    MemoryManager::LowLevelFree(m_Block, m_BlockSize);
    m_Block = block;
    m_BlockSize = (size_t)size;
    m_TotalReservedMemory = m_BlockSize;
    m_OverflowSize = 0;
    m_PeakOverflowSize = 0;
}

bool StackAllocator::SetBlockSize(size_t size)
{
    if (m_Top)
        return false;
    char* block = (char*)MemoryManager::LowLevelReallocate(m_Block, size, m_BlockSize);
    if (!block)
        return false;
    m_Block = block;
    m_BlockSize = size;
    m_TotalReservedMemory = size;
    return true;
}
