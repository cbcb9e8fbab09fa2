#include "Runtime/Containers/MemoryPool.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

namespace
{
int RoundUp(int value, int multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}
} // namespace

MemoryPool::MemoryPool(bool, const char*, int blockSize, int bubbleSize, MemLabelIdentifier label, int alignment)
    : m_Bubbles(label), m_Alignment(alignment), m_Label(label)
{
    m_BlockSize = RoundUp(blockSize < (int)sizeof(void*) ? (int)sizeof(void*) : blockSize, (int)alignof(void*));
    m_BubbleSize = RoundUp(bubbleSize < m_BlockSize ? m_BlockSize : bubbleSize, 4096);
    m_BlocksPerBubble = m_BubbleSize / m_BlockSize;
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

void MemoryPool::AllocNewBubble()
{
    char* bubble = (char*)malloc_internal(m_BubbleSize, m_Alignment, m_Label, kAllocateOptionReturnNullIfOutOfMemory,
                                          __FILE__, __LINE__);
    if (bubble)
    {
        m_Bubbles.push_back(bubble);
        // Blocks in address order, the last one linked to the old head.
        for (int i = 0; i < m_BlocksPerBubble - 1; i++)
            *(void**)(bubble + i * m_BlockSize) = bubble + (i + 1) * m_BlockSize;
        *(void**)(bubble + (m_BlocksPerBubble - 1) * m_BlockSize) = m_HeadOfFreeList;
        m_HeadOfFreeList = bubble;
    }
    if (!m_HeadOfFreeList)
        ErrorString("out of memory!");
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > (size_t)m_BlockSize)
    {
        ErrorString(Format("requested larger amount than block size! requested: %d, blocksize: %d", (int)size,
                           m_BlockSize));
        return nullptr;
    }
    if (!m_HeadOfFreeList && m_AllowGrowth)
        AllocNewBubble();
    if (!m_HeadOfFreeList)
        return nullptr;
    void* block = m_HeadOfFreeList;
    m_HeadOfFreeList = *(void**)block;
    return block;
}

void MemoryPool::Deallocate(void* ptr)
{
    if (!ptr)
        return;
    *(void**)ptr = m_HeadOfFreeList;
    m_HeadOfFreeList = ptr;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        free_alloc_internal(bubble, m_Label);
    m_Bubbles.clear();
    m_HeadOfFreeList = nullptr;
}

// [SECTION] Static pools
namespace
{
dynamic_array<MemoryPool*>* s_StaticPools = nullptr;

void InitializeStaticMemoryPools(void*)
{
    if (!s_StaticPools)
        s_StaticPools = KORVO_NEW(dynamic_array<MemoryPool*>, kMemPoolAlloc)(kMemPoolAlloc);
}

void CleanupStaticMemoryPools(void*)
{
    if (!s_StaticPools)
        return;
    for (MemoryPool* pool : *s_StaticPools)
        KORVO_DELETE(pool, kMemPoolAlloc);
    KORVO_DELETE(s_StaticPools, kMemPoolAlloc);
}

RegisterRuntimeInitializeAndCleanup s_StaticPoolsRegistrar(InitializeStaticMemoryPools, CleanupStaticMemoryPools, 0);
} // namespace

void RegisterStaticMemoryPool(MemoryPool* pool)
{
    InitializeStaticMemoryPools(nullptr);
    s_StaticPools->push_back(pool);
}
