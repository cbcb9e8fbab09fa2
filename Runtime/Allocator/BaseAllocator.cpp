#include "Runtime/Allocator/BaseAllocator.h"

#include <ctime>

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

std::atomic<uint32_t> g_IncrementIdentifier{16};

BaseAllocator::BaseAllocator(const char* name) : m_Name(name), m_AllocatorIdentifier(++g_IncrementIdentifier) {}

bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void* LowLevelAllocator::Malloc(size_t size)
{
    return MemoryManager::LowLevelAllocate(size);
}
void* LowLevelAllocator::Realloc(void* ptr, size_t size, size_t oldSize)
{
    return MemoryManager::LowLevelReallocate(ptr, size, oldSize);
}
void LowLevelAllocator::Free(void* ptr, size_t size)
{
    MemoryManager::LowLevelFree(ptr, size);
}
void LowLevelAllocator::Sleep(double seconds)
{
    timespec ts;
    ts.tv_sec = (time_t)seconds;
    ts.tv_nsec = (long)((seconds - (double)ts.tv_sec) * 1e9);
    while (nanosleep(&ts, &ts) != 0)
    {
    }
}
