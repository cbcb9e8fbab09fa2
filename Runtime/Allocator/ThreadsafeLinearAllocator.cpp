#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

#include <cstring>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
struct HeaderWords
{
    uint32_t size;
    uint32_t location;
    uint32_t mark;
};

inline HeaderWords* HeaderOf(const void* ptr)
{
    return (HeaderWords*)((char*)ptr - sizeof(HeaderWords));
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(size_t blockSize, int maxBlocks, const char* name)
    : BaseAllocator(name), m_BlockSize((uint32_t)blockSize), m_MaxBlocks(maxBlocks > 256 ? 256 : maxBlocks)
{
    static_assert(sizeof(Block) == kCacheLine, "one block per cache line");
    // The table starts on a cache line: room for the blocks and for the alignment.
    m_BlockTable = MemoryManager::LowLevelAllocate(sizeof(Block) * m_MaxBlocks + kCacheLine);
    if (!m_BlockTable)
    {
        m_MaxBlocks = 0;
        return;
    }
    m_Blocks = (Block*)(((uintptr_t)m_BlockTable + kCacheLine - 1) & ~(uintptr_t)(kCacheLine - 1));
    for (int i = 0; i < m_MaxBlocks; i++)
        new (&m_Blocks[i]) Block{nullptr, {0}, {}};
    std::lock_guard<std::mutex> lock(m_Mutex);
    SelectFreeBlock(-1);
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (int i = 0; i < m_NumBlocks.load(); i++)
        MemoryManager::LowLevelFree(m_Blocks[i].memory, m_BlockSize);
    for (int i = 0; i < m_MaxBlocks; i++)
        m_Blocks[i].~Block();
    MemoryManager::LowLevelFree(m_BlockTable, sizeof(Block) * m_MaxBlocks + kCacheLine);
}

void ThreadsafeLinearAllocator::SetCurrentBlock(int index)
{
    int current = m_CurrentBlock.load();
    while (!m_CurrentBlock.compare_exchange_weak(current, index))
    {
    }
}

// Under m_Mutex: empties a block that has no live allocations. A request that counted itself into
// the block meanwhile makes it fail, so a slice in use is never handed out again.
bool ThreadsafeLinearAllocator::ResetIfIdle(Block& block)
{
    uint64_t state = block.state.load();
    return LiveOf(state) == 0 && block.state.compare_exchange_strong(state, 0);
}

// A block whose last allocation went while every block was full becomes current again.
void ThreadsafeLinearAllocator::ReopenIfIdle(int index)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_CurrentBlock.load() == -1 && ResetIfIdle(m_Blocks[index]))
    {
        int expected = -1;
        m_CurrentBlock.compare_exchange_strong(expected, index);
    }
}

// Counts one allocation of the block out.
inline void ThreadsafeLinearAllocator::ReleaseSlice(int index)
{
    const uint64_t before = m_Blocks[index].state.fetch_sub(kLiveOne);
    if (LiveOf(before) == 1 && m_CurrentBlock.load() == -1)
        ReopenIfIdle(index);
}

// Under m_Mutex: reopen an idle block other than the current one, or create one.
bool ThreadsafeLinearAllocator::SelectFreeBlock(int current)
{
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; i++)
    {
        if (i != current && ResetIfIdle(m_Blocks[i]))
        {
            SetCurrentBlock(i);
            return true;
        }
    }
    if (count >= m_MaxBlocks)
        return false;
    char* memory = (char*)MemoryManager::LowLevelAllocate(m_BlockSize);
    if (!memory)
        return false;
    m_Blocks[count].memory = memory;
    m_Blocks[count].state.store(0);
    m_NumBlocks.store(count + 1);
    SetCurrentBlock(count);
    return true;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t align)
{
    if (align < 4)
        align = 4; // the header words are read as 32-bit values
    const uint64_t slice = (uint64_t)size + align + kHeaderSize - 1;
    if (slice > 0xFFFFFFFFull)
        return nullptr;
    const uint32_t sliceLength = (uint32_t)slice;

    char* start = nullptr;
    uint32_t location = 0;
    if (sliceLength < m_BlockSize)
    {
        for (;;)
        {
            const int index = m_CurrentBlock.load();
            if (index < 0)
                break;
            Block& block = m_Blocks[index];
            const uint32_t used = UsedOf(block.state.fetch_add(kLiveOne + sliceLength)) + sliceLength;
            if (used <= m_BlockSize)
            {
                start = block.memory + (used - sliceLength);
                location = (uint32_t)index;
                break;
            }
            ReleaseSlice(index);
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_CurrentBlock.load() == index && !SelectFreeBlock(index))
            {
                int expected = index;
                m_CurrentBlock.compare_exchange_strong(expected, -1);
            }
        }
    }
    OverflowLink* link = nullptr;
    if (!start)
    {
        m_OverflowCount.fetch_add(1);
        link = (OverflowLink*)malloc_internal(sizeof(OverflowLink) + sliceLength, 16, kMemTempOverflow, 0, __FILE__,
                                              __LINE__);
        if (!link)
        {
            m_OverflowCount.fetch_sub(1);
            return nullptr;
        }
        start = (char*)(link + 1);
        location = kOverflowBit;
    }

    char* user = (char*)(((uintptr_t)start + kHeaderSize + align - 1) & ~(uintptr_t)(align - 1));
    if (link)
    {
        link->user = user;
        std::lock_guard<std::mutex> lock(m_OverflowMutex);
        link->prev = nullptr;
        link->next = m_OverflowList;
        if (m_OverflowList)
            m_OverflowList->prev = link;
        m_OverflowList = link;
    }
    HeaderWords* header = HeaderOf(user);
    header->size = (uint32_t)size;
    header->location = location | ((uint32_t)(user - start) << 9);
    header->mark = kAllocationMark | (m_FrameNumber.load(std::memory_order_relaxed) << 28);
    return user;
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (!ptr)
        return;
    HeaderWords* header = HeaderOf(ptr);
    if ((header->mark & kMarkMask) != kAllocationMark)
    {
        DebugStringToFile("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", 0,
                          __FILE__, __LINE__, kModeError);
        return;
    }
    header->mark = (header->mark & ~kMarkMask) | kFreedMark;
    if (header->location & kOverflowBit)
    {
        OverflowLink* link = (OverflowLink*)((char*)ptr - (header->location >> 9)) - 1;
        {
            std::lock_guard<std::mutex> lock(m_OverflowMutex);
            (link->prev ? link->prev->next : m_OverflowList) = link->next;
            if (link->next)
                link->next->prev = link->prev;
        }
        free_alloc_internal(link, kMemTempOverflow);
        m_OverflowCount.fetch_sub(1);
        return;
    }
    ReleaseSlice((int)(header->location & 0xFF));
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (!ptr)
        return Allocate(size, align);
    const size_t oldSize = HeaderOf(ptr)->size;
    if (oldSize >= size && ((uintptr_t)ptr & (align - 1)) == 0)
        return ptr;
    void* p = Allocate(size, align);
    if (!p)
        return nullptr;
    memcpy(p, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return p;
}

bool ThreadsafeLinearAllocator::Contains(const void* ptr) const
{
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; i++)
        if (ptr >= m_Blocks[i].memory && ptr < m_Blocks[i].memory + m_BlockSize)
            return true;
    if (m_OverflowCount.load() >= 1)
    {
        std::lock_guard<std::mutex> lock(m_OverflowMutex);
        for (const OverflowLink* link = m_OverflowList; link; link = link->next)
            if (link->user == ptr)
                return true;
    }
    return false;
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* ptr) const
{
    return HeaderOf(ptr)->size;
}

size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; i++)
    {
        const uint64_t state = m_Blocks[i].state.load();
        if (LiveOf(state) > 0)
            total += UsedOf(state) < m_BlockSize ? UsedOf(state) : m_BlockSize;
    }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedMemorySize() const
{
    return (size_t)m_NumBlocks.load() * m_BlockSize;
}

void ThreadsafeLinearAllocator::FrameMaintenance(bool atShutdown)
{
    m_FrameNumber.store((m_FrameNumber.load() + 1) % 4);
    if (!atShutdown)
        return;
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; i++)
    {
        if (LiveOf(m_Blocks[i].state.load()) > 0)
        {
            DebugStringToFile("There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact "
                              "performance",
                              0, __FILE__, __LINE__, kModeError);
            return;
        }
    }
}
