#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace arkimo
{
namespace memory
{
namespace
{
size_t PageSize()
{
    static const size_t s_Page = size_t(sysconf(_SC_PAGESIZE));
    return s_Page;
}

size_t RoundUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// Released ranges kept for the next allocator of the same range size, so loading one constant
// after another maps, commits and faults in no pages. A kept range is zero again up to its
// committed end, as a fresh mapping reads.
struct KeptRange
{
    uint8_t* range;
    size_t size;
    size_t committed;
};
constexpr size_t kKeptRanges = 4;
constexpr size_t kKeptCommitted = size_t(1) << 20;

struct RangeCache
{
    std::mutex mutex;
    KeptRange ranges[kKeptRanges] = {};
    size_t count = 0;
};
RangeCache& Ranges()
{
    static RangeCache* s_Cache = new RangeCache(); // lives to the end, ranges with it
    return *s_Cache;
}

bool TakeRange(size_t size, uint8_t*& range, size_t& committed)
{
    RangeCache& cache = Ranges();
    std::lock_guard<std::mutex> guard(cache.mutex);
    for (size_t i = cache.count; i-- > 0;)
    {
        if (cache.ranges[i].size != size)
            continue;
        range = cache.ranges[i].range;
        committed = cache.ranges[i].committed;
        cache.ranges[i] = cache.ranges[--cache.count];
        return true;
    }
    return false;
}

// False when the cache is full or the range holds too many committed pages to keep.
bool KeepRange(uint8_t* range, size_t size, size_t used, size_t committed)
{
    if (committed > kKeptCommitted)
        return false;
    std::memset(range, 0, used);
    RangeCache& cache = Ranges();
    std::lock_guard<std::mutex> guard(cache.mutex);
    if (cache.count == kKeptRanges)
        return false;
    cache.ranges[cache.count++] = KeptRange{range, size, committed};
    return true;
}
}

ChainedAllocator::ChainedAllocator(size_t blockSize, size_t rangeSize)
    : m_BlockSize(blockSize > 0 ? blockSize : kDefaultBlockSize), m_RangeSize(RoundUp(rangeSize, PageSize()))
{
    // Offsets between two allocations must fit in 32 signed bits.
    if (m_RangeSize > (size_t(1) << 31) - PageSize())
        m_RangeSize = (size_t(1) << 31) - PageSize();
}

void ChainedAllocator::Init()
{
    if (m_Head == nullptr)
        AddBlock(m_BlockSize);
}

bool ChainedAllocator::AddBlock(size_t capacity)
{
    if (m_Range == nullptr && TakeRange(m_RangeSize, m_Range, m_RangeCommitted))
        m_RangeUsed = 0;
    if (m_Range == nullptr)
    {
        void* range = mmap(nullptr, m_RangeSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED)
            return false;
        m_Range = static_cast<uint8_t*>(range);
        m_RangeUsed = 0;
        m_RangeCommitted = 0;
    }
    const size_t start = RoundUp(m_RangeUsed, 16);
    if (start > m_RangeSize || capacity > m_RangeSize - start)
        return false;
    const size_t end = RoundUp(start + capacity, PageSize());
    if (end > m_RangeCommitted)
    {
        if (mprotect(m_Range + m_RangeCommitted, end - m_RangeCommitted, PROT_READ | PROT_WRITE) != 0)
            return false;
        m_RangeCommitted = end;
    }
    void* header = malloc_internal(sizeof(Block), alignof(Block), kMemAnimation,
                                   kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (header == nullptr)
        return false;
    Block* block = new (header) Block{nullptr, m_Range + start, 0, capacity};
    m_RangeUsed = start + capacity;
    if (m_Current != nullptr)
        m_Current->next = block;
    else
        m_Head = block;
    m_Current = block;
    return true;
}

void* ChainedAllocator::Allocate(size_t size, size_t align)
{
    Init();
    if (m_Current == nullptr)
        return nullptr;
    align = AlignmentPow2(align);
    if (align == 0)
        return nullptr;
    if (size > m_RangeSize || align > m_RangeSize)
        return nullptr;
    const size_t need = size + align - 1;
    if (m_Current->capacity - m_Current->cursor < need)
    {
        if (!AddBlock(need > m_BlockSize ? need : m_BlockSize))
            return nullptr;
    }
    Block& block = *m_Current;
    const uintptr_t base = reinterpret_cast<uintptr_t>(block.data);
    const uintptr_t aligned = (base + block.cursor + align - 1) & ~uintptr_t(align - 1);
    block.cursor = size_t(aligned - base) + size;
    return reinterpret_cast<void*>(aligned);
}

bool ChainedAllocator::Reserve(size_t n)
{
    if (n == 0)
        return true;
    return AddBlock(m_Head != nullptr && n < m_BlockSize ? m_BlockSize : n);
}

void ChainedAllocator::Reset()
{
    for (Block* block = m_Head; block != nullptr;)
    {
        Block* next = block->next;
        free_alloc_internal(block, kMemAnimation);
        block = next;
    }
    m_Head = nullptr;
    m_Current = nullptr;
    if (m_Range != nullptr && !KeepRange(m_Range, m_RangeSize, m_RangeUsed, m_RangeCommitted))
        munmap(m_Range, m_RangeSize);
    m_Range = nullptr;
    m_RangeUsed = 0;
    m_RangeCommitted = 0;
}

size_t ChainedAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (const Block* block = m_Head; block != nullptr; block = block->next)
        count++;
    return count;
}

size_t ChainedAllocator::GetCurrentCapacity() const
{
    return m_Current != nullptr ? m_Current->capacity : 0;
}
}
}
