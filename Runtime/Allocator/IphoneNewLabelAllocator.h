#pragma once
// The allocator of the global operator new and delete: the C library's heap, without statistics.
//
// The C library cannot tell whether it owns an arbitrary pointer, so Contains answers "a block of
// the C library" as: not null and owned by no other allocator of the memory manager (the fallback
// heap, the label allocators and the calling thread's temporary allocator).

#include "Runtime/Allocator/BaseAllocator.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
};
