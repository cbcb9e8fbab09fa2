#pragma once
// The GI kit's allocator and message hook: every kit allocation goes to the engine's "GI" label,
// and the kit's messages to the engine log. The runtime manager installs both at start-up and
// removes them at shutdown.

#include "Platform/GIKit/GeoCore.h"

class GIKitAllocator : public Geo::MemoryAllocator
{
public:
    void* Allocate(size_t size, size_t alignment) override;
    void Free(void* ptr) override;
};

// The kit's allocations not yet freed.
long GetGIKitLiveAllocationCount();

void InstallGIKitHooks();
void RemoveGIKitHooks();
