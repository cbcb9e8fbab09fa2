#include "Runtime/arkimo/memory/Allocator.h"

#include "Runtime/Allocator/MemoryManager.h"

namespace arkimo
{
namespace memory
{
void* ArkimoAllocator::Allocate(size_t size, size_t align)
{
    return malloc_internal(size, align, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void ArkimoAllocator::Deallocate(void* p)
{
    if (p != nullptr)
        free_alloc_internal(p, m_Label);
}

void* InPlaceAllocator::Allocate(size_t size, size_t align)
{
    align = AlignmentPow2(align);
    if (align == 0)
        return nullptr;
    const uintptr_t cursor = reinterpret_cast<uintptr_t>(m_Cursor);
    const uintptr_t aligned = (cursor + align - 1) & ~uintptr_t(align - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_End);
    if (aligned < cursor || aligned > end || size > end - aligned)
        return nullptr;
    m_Cursor = reinterpret_cast<uint8_t*>(aligned + size);
    return reinterpret_cast<void*>(aligned);
}
}
}
