#pragma once
// The static source of system memory of the heap allocators: the C library through the manager's
// low-level calls. Size arguments of Realloc and Free are informational. Sleep paces the retries of
// a heap that cannot get memory; tests substitute a policy of their own.

#include <cstddef>

struct LowLevelAllocator
{
    static void* Malloc(size_t size);
    static void* Realloc(void* ptr, size_t size, size_t oldSize);
    static void Free(void* ptr, size_t size);
    static void Sleep(double seconds);
};
