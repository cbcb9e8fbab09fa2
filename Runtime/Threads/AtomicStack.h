#pragma once
// AtomicStack: a lock-free LIFO of AtomicNodes. Top node and a modification counter live in one
// double word; every successful push or pop advances the counter, so a pop cannot succeed against a
// top that was popped and pushed again in between.

#include "Runtime/Threads/AtomicNode.h"

class AtomicStack
{
public:
    AtomicStack() : m_Top{nullptr, 0} {}
    AtomicStack(const AtomicStack&) = delete;
    AtomicStack& operator=(const AtomicStack&) = delete;

    void Push(AtomicNode* node);
    // Pushes a chain the caller linked from first to last.
    void PushAll(AtomicNode* first, AtomicNode* last);
    // Null when empty.
    AtomicNode* Pop();
    // Takes the whole chain, top first; null when empty.
    AtomicNode* PopAll();
    bool IsEmpty() const { return AtomicTagged::Load(&m_Top, __ATOMIC_RELAXED).node == nullptr; }

    // The modification counter (for diagnostics and tests).
    uintptr_t GetCounter() const { return AtomicTagged::Load(&m_Top, __ATOMIC_RELAXED).tag; }

private:
    AtomicTaggedWord m_Top;
};

// Allocated under the Thread label, aligned for the double word, empty.
AtomicStack* CreateAtomicStack();
void DestroyAtomicStack(AtomicStack* stack);
