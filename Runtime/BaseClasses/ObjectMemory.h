#pragma once
// Object memory: every object is allocated under a label with 16-byte alignment and freed under the
// label kept in its header.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>

inline void* ObjectMemoryAllocate(size_t size, MemLabelIdentifier label)
{
    return malloc_internal(size, 16, label, 0, __FILE__, __LINE__);
}

inline void ObjectMemoryFree(void* memory, MemLabelIdentifier label)
{
    free_alloc_internal(memory, label);
}
