#pragma once
// The program's operator new replaced by one that counts its calls, for benchmarks that report
// heap allocations. Include it in one source file of a program only.

#include <atomic>
#include <cstdlib>
#include <new>

namespace korvotest
{
inline std::atomic<long> g_Allocations{0};
}

void* operator new(size_t size)
{
    korvotest::g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The no-throw forms too: their memory meets the deletes above (a sanitizer's own would not).
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    korvotest::g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
