#include "Runtime/Allocator/TLSAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Guards the table of registered thread allocators; constant-initialised, so usable at any time.
std::mutex g_AllocatorTableLock;
} // namespace

template <class T> int TLSAllocator<T>::s_NumberOfInstances = 0;
template <class T> thread_local T* TLSAllocator<T>::s_Current = nullptr;

template <class T> TLSAllocator<T>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    if (s_NumberOfInstances != 0)
        DebugStringToFile("Only one instance of the TLS allocator is allowed because of TLS implementation", 0,
                          __FILE__, __LINE__, kModeError);
    s_NumberOfInstances++;
}

template <class T> TLSAllocator<T>::~TLSAllocator()
{
    s_NumberOfInstances--;
}

// The thread-local reference is only touched in this file, where it is defined.
template <class T> bool TLSAllocator<T>::IsAssigned() const
{
    return s_Current != nullptr;
}

template <class T> T* TLSAllocator<T>::GetCurrentAllocator() const
{
    return s_Current;
}

template <class T> void* TLSAllocator<T>::Allocate(size_t size, size_t align)
{
    T* a = s_Current;
    return a ? a->Allocate(size, align) : nullptr;
}

template <class T> void* TLSAllocator<T>::Reallocate(void* ptr, size_t size, size_t align)
{
    T* a = s_Current;
    return a ? a->Reallocate(ptr, size, align) : nullptr;
}

template <class T> void TLSAllocator<T>::Deallocate(void* ptr)
{
    if (T* a = s_Current)
        a->Deallocate(ptr);
}

template <class T> bool TLSAllocator<T>::TryDeallocate(void* ptr)
{
    T* a = s_Current;
    return a ? a->TryDeallocate(ptr) : false;
}

template <class T> bool TLSAllocator<T>::Contains(const void* ptr) const
{
    T* a = s_Current;
    return a ? a->Contains(ptr) : false;
}

template <class T> size_t TLSAllocator<T>::GetPtrSize(const void* ptr) const
{
    T* a = s_Current;
    return a ? a->GetPtrSize(ptr) : 0;
}

template <class T> template <class Fn> size_t TLSAllocator<T>::Sum(Fn fn) const
{
    std::lock_guard<std::mutex> lock(g_AllocatorTableLock);
    size_t total = 0;
    for (T* a : m_ThreadAllocators)
        if (a)
            total += fn(a);
    return total;
}

template <class T> size_t TLSAllocator<T>::GetAllocatedMemorySize() const
{
    return Sum([](T* a) { return a->GetAllocatedMemorySize(); });
}
template <class T> size_t TLSAllocator<T>::GetReservedMemorySize() const
{
    return Sum([](T* a) { return a->GetReservedMemorySize(); });
}
template <class T> size_t TLSAllocator<T>::GetBookKeepingMemorySize() const
{
    return Sum([](T* a) { return a->GetBookKeepingMemorySize(); });
}

template <class T> void TLSAllocator<T>::ThreadInitialize(BaseAllocator* allocator)
{
    T* a = static_cast<T*>(allocator);
    s_Current = a;
    std::lock_guard<std::mutex> lock(g_AllocatorTableLock);
    for (T*& slot : m_ThreadAllocators)
    {
        if (!slot)
        {
            slot = a;
            break;
        }
    }
}

template <class T> void TLSAllocator<T>::ThreadCleanup()
{
    T* a = s_Current;
    if (!a)
        return;
    s_Current = nullptr;
    std::lock_guard<std::mutex> lock(g_AllocatorTableLock);
    for (T*& slot : m_ThreadAllocators)
        if (slot == a)
            slot = nullptr;
    a->~T();
    GetMemoryManager().Deallocate(a, kMemManager);
}

template <class T> void TLSAllocator<T>::FrameMaintenance(bool atShutdown)
{
    if (T* a = s_Current)
        a->FrameMaintenance(atShutdown);
}

template class TLSAllocator<StackAllocator>;
