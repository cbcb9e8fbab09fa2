#pragma once
// Temporary: memory labels until the memory manager lands.
enum MemLabelIdentifier
{
    kMemTempAlloc = 1,
    kMemDefault = 5,
    kMemPermanent = 6,
    kMemNewDelete = 8,
    kMemManager = 12,
    kMemGarbageCollector = 44,
    kMemBaseObject = 50,
    kMemSTL = 65,
    kMemString = 66,
    kMemPoolAlloc = 72,
};
#include <cstddef>
#include <new>
inline void* ObjectMemoryAllocate(size_t size, MemLabelIdentifier) { return ::operator new(size, std::align_val_t(16)); }
inline void ObjectMemoryFree(void* p, MemLabelIdentifier) { ::operator delete(p, std::align_val_t(16)); }
