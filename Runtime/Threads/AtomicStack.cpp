#include "Runtime/Threads/AtomicStack.h"

#include "Runtime/Allocator/MemoryManager.h"

void AtomicStack::Push(AtomicNode* node)
{
    PushAll(node, node);
}

void AtomicStack::PushAll(AtomicNode* first, AtomicNode* last)
{
    AtomicTaggedWord top = AtomicTagged::Load(&m_Top, __ATOMIC_RELAXED);
    for (;;)
    {
        last->SetNext(top.node);
        if (AtomicTagged::CompareExchange(&m_Top, top, AtomicTaggedWord{first, top.tag + 1}, __ATOMIC_RELEASE,
                                          __ATOMIC_RELAXED))
            return;
    }
}

AtomicNode* AtomicStack::Pop()
{
    AtomicTaggedWord top = AtomicTagged::Load(&m_Top, __ATOMIC_ACQUIRE);
    while (top.node)
    {
        // top may already be popped and reused by another thread; the counter then fails the swap.
        AtomicNode* next = top.node->Next();
        if (AtomicTagged::CompareExchange(&m_Top, top, AtomicTaggedWord{next, top.tag + 1}, __ATOMIC_ACQUIRE,
                                          __ATOMIC_ACQUIRE))
            return top.node;
    }
    return nullptr;
}

AtomicNode* AtomicStack::PopAll()
{
    AtomicTaggedWord top = AtomicTagged::Load(&m_Top, __ATOMIC_RELAXED);
    while (!AtomicTagged::CompareExchange(&m_Top, top, AtomicTaggedWord{nullptr, top.tag + 1}, __ATOMIC_ACQUIRE,
                                          __ATOMIC_RELAXED))
    {
    }
    return top.node;
}

AtomicStack* CreateAtomicStack()
{
    void* memory = KORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicStack), alignof(AtomicStack));
    return new (memory) AtomicStack();
}

void DestroyAtomicStack(AtomicStack* stack)
{
    if (!stack)
        return;
    stack->~AtomicStack();
    KORVO_FREE(kMemThread, stack);
}
