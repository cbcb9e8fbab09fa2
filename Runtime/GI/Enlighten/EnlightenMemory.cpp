#include "Runtime/GI/Enlighten/EnlightenMemory.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

#include <atomic>

namespace
{
GIKitAllocator s_Allocator;
std::atomic<long> s_LiveAllocations{0};

void ForwardKitMessage(Geo::MessageSeverity severity, const char* text)
{
    if (severity == Geo::kMessageError)
        ErrorString(text);
    else if (severity == Geo::kMessageWarning)
        WarningString(text);
    else
        LogString(text);
}
}

void* GIKitAllocator::Allocate(size_t size, size_t alignment)
{
    void* p = malloc_internal(size, alignment, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (p != nullptr)
        s_LiveAllocations.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void GIKitAllocator::Free(void* ptr)
{
    if (ptr == nullptr)
        return;
    s_LiveAllocations.fetch_sub(1, std::memory_order_relaxed);
    free_alloc_internal(ptr, kMemGI);
}

long GetGIKitLiveAllocationCount()
{
    return s_LiveAllocations.load(std::memory_order_relaxed);
}

void InstallGIKitHooks()
{
    Geo::SetMemoryAllocator(&s_Allocator);
    Geo::SetMessageHandler(ForwardKitMessage);
}

void RemoveGIKitHooks()
{
    Geo::SetMemoryAllocator(nullptr);
    Geo::SetMessageHandler(nullptr);
}
