#pragma once
// ThreadSharedObject: base of engine objects shared between threads by reference counting. The count
// is 1 when the object is made; the holder that drops it to 0 deletes the object.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicWord.h"

#include <cstdint>

class ThreadSharedObject
{
public:
    void AddRef() const { m_RefCount.fetch_add(1, kAtomicRelaxed); }

    // For an object made with plain new.
    void Release() const
    {
        if (m_RefCount.fetch_sub(1, kAtomicAcqRel) == 1)
            delete this;
    }
    // For an object made with KORVO_NEW under label: destroys it and frees its memory there.
    void Release(MemLabelIdentifier label) const
    {
        if (m_RefCount.fetch_sub(1, kAtomicAcqRel) == 1)
        {
            ThreadSharedObject* self = const_cast<ThreadSharedObject*>(this);
            void* memory = dynamic_cast<void*>(self); // the allocation's start, whatever the derived layout
            self->~ThreadSharedObject();
            free_alloc_internal(memory, label);
        }
    }

    // Acquire: a holder that reads a count of 1 and then writes the object in place (copy on write)
    // is ordered after the reads other holders made before they released it.
    int GetRefCount() const { return m_RefCount.load(kAtomicAcquire); }

protected:
    ThreadSharedObject() = default;
    virtual ~ThreadSharedObject() = default;
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

private:
    mutable AtomicWord<int32_t> m_RefCount{1};
};
