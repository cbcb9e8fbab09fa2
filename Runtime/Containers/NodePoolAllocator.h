#pragma once
// Node pools for the list, set and map nodes of small containers: one process-wide pool per node
// size ("mempoolalloc", 32 KiB bubbles under kMemPoolAlloc), created on first use and shared by
// every container whose nodes have that size. The pools are thread-safe; they keep their memory for
// the rest of the process, so a container may outlive any clean-up order.
//
//   std::list<Entry, NodePoolAllocator<Entry>> entries;

#include "Runtime/Containers/MemoryPool.h"
#include "Runtime/Threads/Mutex.h"

#include <cstddef>
#include <cstdlib>
#include <new>

template <size_t NodeSize>
class memory_pool_impl
{
public:
    static memory_pool_impl& get_pool()
    {
        static memory_pool_impl* s_Pool = new memory_pool_impl();
        return *s_Pool;
    }

    void* Allocate(size_t size)
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_Pool.Allocate(size);
    }
    void Deallocate(void* block)
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Pool.Deallocate(block);
    }
    size_t GetBubbleCount()
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_Pool.GetBubbleCount();
    }

private:
    memory_pool_impl() : m_Pool(true, "mempoolalloc", int(NodeSize), 32 * 1024, kMemPoolAlloc) {}

    Mutex m_Mutex;
    MemoryPool m_Pool;
};

// Single nodes come from the pool of their size; arrays (which node containers do not ask for) from
// the general heap.
template <class T>
class NodePoolAllocator
{
public:
    typedef T value_type;
    NodePoolAllocator() = default;
    template <class U>
    NodePoolAllocator(const NodePoolAllocator<U>&)
    {
    }

    T* allocate(size_t n)
    {
        void* p = n == 1 ? memory_pool_impl<sizeof(T)>::get_pool().Allocate(sizeof(T)) : ::operator new(n * sizeof(T));
        // The pool has logged its failure; a container cannot go on without its node.
        if (p == nullptr)
            std::abort();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n)
    {
        if (n == 1)
            memory_pool_impl<sizeof(T)>::get_pool().Deallocate(p);
        else
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const NodePoolAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const NodePoolAllocator<U>&) const
    {
        return false;
    }
};
