#pragma once
// Allocation under a memory label for the file layer: the memory manager's heap, answering null
// instead of ending the process when a request cannot be met (sizes read from corrupt files can
// be absurd).

#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <new>
#include <utility>

inline void* VfsMalloc(MemLabelIdentifier label, size_t size)
{
    return malloc_internal(size, kDefaultMemoryAlignment, label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                           __LINE__);
}

inline void* VfsRealloc(MemLabelIdentifier label, void* p, size_t size)
{
    return realloc_internal(p, size, kDefaultMemoryAlignment, label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                            __LINE__);
}

inline void VfsFree(MemLabelIdentifier label, void* p)
{
    if (p)
        free_alloc_internal(p, label);
}

// An object under a label; null when the allocation fails.
template <typename T, typename... Args> T* VfsNew(MemLabelIdentifier label, Args&&... args)
{
    void* p = VfsMalloc(label, sizeof(T));
    return p ? new (p) T(std::forward<Args>(args)...) : nullptr;
}

template <typename T> void VfsDelete(MemLabelIdentifier label, T* p)
{
    if (!p)
        return;
    p->~T();
    VfsFree(label, p);
}
