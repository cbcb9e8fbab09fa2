#pragma once
// Object memory: every object is allocated under a label on a cache line of its own start (so the
// fields a frame's walks read first share as few lines as they can) and freed under the label kept
// in its header.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>

constexpr size_t kObjectAlignment = 64;

inline void* ObjectMemoryAllocate(size_t size, MemLabelIdentifier label)
{
    return malloc_internal(size, kObjectAlignment, label, 0, __FILE__, __LINE__);
}

inline void ObjectMemoryFree(void* memory, MemLabelIdentifier label)
{
    free_alloc_internal(memory, label);
}
