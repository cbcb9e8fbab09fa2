#pragma once
// MemoryPool: fixed-size blocks carved from bubbles (large allocations of the pool's label). A free
// block's first word links to the next free block, so allocation and release are a pop and a push.
// Memory goes back to the system only with DeallocateAll. Single-threaded.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"

class MemoryPool
{
public:
    // The flag and the name are accepted and not used. Blocks hold at least one pointer and are
    // pointer-aligned; bubbles are rounded up to a multiple of 4096 bytes and hold at least a block.
    MemoryPool(bool threadCheck, const char* name, int blockSize, int bubbleSize,
               MemLabelIdentifier label = kMemPoolAlloc, int alignment = 16);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    void* Allocate() { return Allocate(m_BlockSize); }
    // Null (with an error) when size exceeds the block size, or when no block can be had.
    void* Allocate(size_t size);
    // Returns a block this pool handed out; null is ignored.
    void Deallocate(void* ptr);
    // Frees every bubble; blocks handed out before become invalid.
    void DeallocateAll();

    void SetAllowGrowth(bool allow) { m_AllowGrowth = allow; }
    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

private:
    void AllocNewBubble();

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_HeadOfFreeList = nullptr;
    int m_Alignment;
    MemLabelIdentifier m_Label;
    bool m_AllowGrowth = true;
};

// Static pools live until the runtime cleans up: the registry then destroys and frees every pool
// registered here (each allocated with KORVO_NEW under kMemPoolAlloc).
void RegisterStaticMemoryPool(MemoryPool* pool);
