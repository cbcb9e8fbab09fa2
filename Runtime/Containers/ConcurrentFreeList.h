#pragma once
// ConcurrentFreeList: a lock-free stack of spare nodes of one kind. Allocate pops a spare node or
// allocates a new one (16-byte aligned, under the list's label); Free pushes it back. Any thread.

#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicStack.h"

template <class T> class ConcurrentFreeList
{
public:
    ConcurrentFreeList(int preallocate, MemLabelIdentifier label) : m_Label(label)
    {
        for (int i = 0; i < preallocate; i++)
            if (T* node = NewNode())
                m_Spare.Push(node);
    }
    ~ConcurrentFreeList() { CleanUp(); }
    ConcurrentFreeList(const ConcurrentFreeList&) = delete;
    ConcurrentFreeList& operator=(const ConcurrentFreeList&) = delete;

    T* Allocate()
    {
        if (AtomicNode* node = m_Spare.Pop())
            return new (node) T();
        return NewNode();
    }
    void Free(T* node) { m_Spare.Push(node); }
    // Frees every spare node.
    void CleanUp()
    {
        AtomicNode* node = m_Spare.PopAll();
        while (node)
        {
            AtomicNode* next = node->Next();
            ((T*)node)->~T();
            free_alloc_internal(node, m_Label);
            node = next;
        }
    }

private:
    T* NewNode()
    {
        void* memory = malloc_internal(sizeof(T), 16, m_Label, 0, __FILE__, __LINE__);
        return memory ? new (memory) T() : nullptr;
    }
    AtomicStack m_Spare;
    MemLabelIdentifier m_Label;
};
