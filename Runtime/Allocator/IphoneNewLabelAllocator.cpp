#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Runtime/Allocator/MemoryManager.h"

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t align)
{
    if (align > 4)
    {
        void* p = nullptr;
        if (align < sizeof(void*))
            align = sizeof(void*);
        return posix_memalign(&p, align, size) == 0 ? p : nullptr;
    }
    return malloc(size);
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (size != 0 && align > 4)
    {
        void* p = Allocate(size, align);
        if (!p)
            return nullptr;
        if (ptr && Contains(ptr))
        {
            size_t old = malloc_usable_size(ptr);
            memcpy(p, ptr, size < old ? size : old);
            free(ptr);
        }
        return p;
    }
    return realloc(ptr, size);
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    free(ptr);
}

bool IphoneNewLabelAllocator::Contains(const void* ptr) const
{
    return ptr != nullptr && !GetMemoryManager().IsOwnedByEngineHeap(ptr, this);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr) const
{
    return malloc_usable_size(const_cast<void*>(ptr));
}
