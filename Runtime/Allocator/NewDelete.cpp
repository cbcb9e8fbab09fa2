// The global operator new and delete through the memory manager (label NewDelete). Linked into an
// executable only when KORVO_OVERRIDE_NEW is on; sanitizer and valgrind builds keep the C library's.
//
// The engine does not throw: a failed request returns null after the manager's out-of-memory report.

#include <new>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
inline void* NewDeleteAllocate(size_t size, size_t align, const char* file)
{
    return GetMemoryManager().Allocate(size, align, kMemNewDelete, 0, file, 0);
}
inline void NewDeleteFree(void* ptr)
{
    GetMemoryManager().Deallocate(ptr, kMemNewDelete);
}
} // namespace

void* operator new(size_t size)
{
    return NewDeleteAllocate(size ? size : 4, 16, "Overloaded New");
}
void* operator new[](size_t size)
{
    return NewDeleteAllocate(size ? size : 4, 16, "Overloaded New[]");
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocate(size, 16, "Overloaded New");
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocate(size, 16, "Overloaded New[]");
}
void* operator new(size_t size, std::align_val_t align)
{
    return NewDeleteAllocate(size ? size : 4, (size_t)align, "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t align)
{
    return NewDeleteAllocate(size ? size : 4, (size_t)align, "Overloaded New[]");
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocate(size, (size_t)align, "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocate(size, (size_t)align, "Overloaded New[]");
}

void operator delete(void* ptr) noexcept
{
    NewDeleteFree(ptr);
}
void operator delete[](void* ptr) noexcept
{
    NewDeleteFree(ptr);
}
void operator delete(void* ptr, size_t) noexcept
{
    NewDeleteFree(ptr);
}
void operator delete[](void* ptr, size_t) noexcept
{
    NewDeleteFree(ptr);
}
void operator delete(void* ptr, const std::nothrow_t&) noexcept
{
    NewDeleteFree(ptr);
}
void operator delete[](void* ptr, const std::nothrow_t&) noexcept
{
    NewDeleteFree(ptr);
}
void operator delete(void* ptr, std::align_val_t) noexcept
{
    NewDeleteFree(ptr);
}
void operator delete[](void* ptr, std::align_val_t) noexcept
{
    NewDeleteFree(ptr);
}
void operator delete(void* ptr, size_t, std::align_val_t) noexcept
{
    NewDeleteFree(ptr);
}
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept
{
    NewDeleteFree(ptr);
}
