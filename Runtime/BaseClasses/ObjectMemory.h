#pragma once
// Object memory: every object is allocated under a label with 16-byte alignment (more when its class
// asks for more) and freed under the label kept in its header.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>

inline void* ObjectMemoryAllocate(size_t size, MemLabelIdentifier label, size_t alignment = 16)
{
    return malloc_internal(size, alignment > 16 ? alignment : 16, label, 0, __FILE__, __LINE__);
}

inline void ObjectMemoryFree(void* memory, MemLabelIdentifier label)
{
    free_alloc_internal(memory, label);
}
