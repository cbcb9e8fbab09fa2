#include "Runtime/Allocator/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

// Interim implementation over the C library; the label allocators replace it.

MemoryManager::MemoryManager() {}
MemoryManager::~MemoryManager() {}

static size_t RoundAlign(size_t align)
{
    return (align + 15) & ~(size_t)15;
}

void* MemoryManager::Allocate(size_t size, size_t align, MemLabelIdentifier, int, const char*, int)
{
    void* p = nullptr;
    if (posix_memalign(&p, RoundAlign(align), size ? size : 1) != 0)
        return nullptr;
    return p;
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t align, MemLabelIdentifier label, int options,
                                const char* file, int line)
{
    if (!ptr)
        return Allocate(size, align, label, options, file, line);
    if (size == 0)
    {
        free(ptr);
        return nullptr;
    }
    void* p = Allocate(size, align, label, options, file, line);
    if (!p)
        return nullptr;
    size_t old = malloc_usable_size(ptr);
    memcpy(p, ptr, old < size ? old : size);
    free(ptr);
    return p;
}

void MemoryManager::Deallocate(void* ptr, MemLabelIdentifier)
{
    free(ptr);
}
void MemoryManager::Deallocate(void* ptr)
{
    free(ptr);
}
BaseAllocator* MemoryManager::GetAllocator(MemLabelIdentifier)
{
    return nullptr;
}
BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void*)
{
    return nullptr;
}
BaseAllocator* MemoryManager::GetFallbackAllocator() const
{
    return nullptr;
}
void MemoryManager::StaticInitialize() {}
void MemoryManager::StaticDestroy() {}
void MemoryManager::ThreadInitialize(size_t) {}
void MemoryManager::ThreadCleanup() {}
void MemoryManager::InitializeThread(size_t) {}
void MemoryManager::CleanupThread() {}
void MemoryManager::FrameMaintenance(bool) {}
void MemoryManager::ThreadTempAllocFrameMaintenance() {}
void MemoryManager::SetTempAllocatorSize(size_t) {}

void* MemoryManager::LowLevelAllocate(size_t size)
{
    return malloc(size);
}
void* MemoryManager::LowLevelCAllocate(size_t count, size_t size)
{
    return calloc(count, size);
}
void* MemoryManager::LowLevelReallocate(void* ptr, size_t size, size_t)
{
    return realloc(ptr, size);
}
void MemoryManager::LowLevelFree(void* ptr, size_t)
{
    free(ptr);
}

MemoryManager& GetMemoryManager()
{
    static MemoryManager s_Manager;
    return s_Manager;
}

void* malloc_internal(size_t size, size_t align, MemLabelIdentifier label, int options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, align, label, options, file, line);
}
void* realloc_internal(void* ptr, size_t size, size_t align, MemLabelIdentifier label, int options, const char* file,
                       int line)
{
    return GetMemoryManager().Reallocate(ptr, size, align, label, options, file, line);
}
void free_alloc_internal(void* ptr, MemLabelIdentifier label)
{
    GetMemoryManager().Deallocate(ptr, label);
}

void* operator new(size_t size, MemLabelIdentifier label, size_t align, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, align, label, 0, file, line);
}
void operator delete(void* ptr, MemLabelIdentifier label, size_t, const char*, int)
{
    GetMemoryManager().Deallocate(ptr, label);
}
