#pragma once
// The allocator every create and destroy function of the evaluator takes: Allocate(size, align)
// and Deallocate(pointer), which accepts null.
//
// ArkimoAllocator: allocates and frees under a memory label (kMemTempAlloc gives the calling
// thread's stack allocator). InPlaceAllocator: carves allocations out of a caller's buffer and
// returns null once it is exhausted; it frees nothing.

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace arkimo
{
namespace memory
{
// The smallest power of two at or above align (1 for 0).
inline size_t AlignmentPow2(size_t align)
{
    size_t a = 1;
    while (a < align && a != 0)
        a <<= 1;
    return a;
}

class Allocator
{
public:
    virtual ~Allocator() {}
    virtual void* Allocate(size_t size, size_t align) = 0;
    virtual void Deallocate(void* p) = 0;

    // Allocates and default-constructs count objects of T (null when out of memory).
    template <class T>
    T* ConstructArray(size_t count, size_t align = alignof(T))
    {
        void* p = Allocate(sizeof(T) * count, align);
        if (p == nullptr)
            return nullptr;
        T* t = static_cast<T*>(p);
        for (size_t i = 0; i < count; i++)
            new (t + i) T();
        return t;
    }
    template <class T>
    T* Construct(size_t align = alignof(T))
    {
        return ConstructArray<T>(1, align);
    }
};

class ArkimoAllocator : public Allocator
{
public:
    explicit ArkimoAllocator(MemLabelIdentifier label) : m_Label(label) {}
    void* Allocate(size_t size, size_t align) override;
    void Deallocate(void* p) override;
    MemLabelIdentifier GetLabel() const { return m_Label; }

private:
    MemLabelIdentifier m_Label;
};

class InPlaceAllocator : public Allocator
{
public:
    InPlaceAllocator(void* buffer, size_t size)
        : m_Cursor(static_cast<uint8_t*>(buffer)), m_End(static_cast<uint8_t*>(buffer) + size)
    {
    }
    void* Allocate(size_t size, size_t align) override;
    void Deallocate(void*) override {}
    size_t Remaining() const { return size_t(m_End - m_Cursor); }

private:
    uint8_t* m_Cursor;
    uint8_t* m_End;
};
}
}
