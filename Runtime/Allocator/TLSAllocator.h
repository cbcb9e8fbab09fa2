#pragma once
// The allocator of the label TempAlloc: routes each request to the calling thread's own allocator
// (a StackAllocator). A thread without one gets null or false, and the manager sends its request
// on as TempOverflow. Only one instance may exist: the per-thread reference is a class static.

#include <mutex>

#include "Runtime/Allocator/BaseAllocator.h"

template <class T> class TLSAllocator : public BaseAllocator
{
public:
    enum
    {
        kMaxThreadAllocators = 128,
    };

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;

    bool IsAssigned() const override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;

    // Makes allocator the calling thread's own and lists it for the statistics.
    void ThreadInitialize(BaseAllocator* allocator) override;
    // Unlists, destroys and frees the calling thread's allocator (label Manager).
    void ThreadCleanup() override;
    void FrameMaintenance(bool atShutdown) override;

    // The calling thread's allocator, or null.
    T* GetCurrentAllocator() const;

private:
    template <class Fn> size_t Sum(Fn fn) const;

    T* m_ThreadAllocators[kMaxThreadAllocators] = {};
    static int s_NumberOfInstances;
    static thread_local T* s_Current;
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
