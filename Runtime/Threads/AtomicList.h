#pragma once
// AtomicList: a singly linked list head of AtomicNodes with a version tag that callers supply, the
// job system's group list. Only Clear advances the tag by itself.

#include "Runtime/Threads/AtomicNode.h"

class AtomicList
{
public:
    AtomicList() : m_Word{nullptr, 0} {}
    AtomicList(const AtomicList&) = delete;
    AtomicList& operator=(const AtomicList&) = delete;

    void Init() { AtomicTagged::Store(&m_Word, AtomicTaggedWord{nullptr, 0}); }
    uintptr_t Tag() const { return AtomicTagged::Load(&m_Word, __ATOMIC_RELAXED).tag; }
    AtomicNode* Peek() const { return AtomicTagged::Load(&m_Word, __ATOMIC_RELAXED).node; }
    // The first node, and the tag read with it.
    AtomicNode* Load(uintptr_t& tag) const;
    // Prepends the chain first..last while the list's tag equals tag; false as soon as it differs.
    bool Add(AtomicNode* first, AtomicNode* last, uintptr_t tag);
    // Takes the whole chain and sets the tag; returns the previous first node.
    AtomicNode* Touch(uintptr_t tag);
    void Reset(AtomicNode* node, uintptr_t tag) { AtomicTagged::Store(&m_Word, AtomicTaggedWord{node, tag}); }
    // Swaps (node, tag) to (null, tag + 1); node on success, else null.
    AtomicNode* Clear(AtomicNode* node, uintptr_t tag);

    // Processor yield hint for spin loops.
    static void Relax();

private:
    AtomicTaggedWord m_Word;
};
