#include "Runtime/Threads/AtomicList.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

AtomicNode* AtomicList::Load(uintptr_t& tag) const
{
    AtomicTaggedWord word = AtomicTagged::Load(&m_Word, __ATOMIC_ACQUIRE);
    tag = word.tag;
    return word.node;
}

bool AtomicList::Add(AtomicNode* first, AtomicNode* last, uintptr_t tag)
{
    AtomicTaggedWord word = AtomicTagged::Load(&m_Word, __ATOMIC_RELAXED);
    while (word.tag == tag)
    {
        last->SetNext(word.node);
        if (AtomicTagged::CompareExchange(&m_Word, word, AtomicTaggedWord{first, tag}, __ATOMIC_ACQ_REL,
                                          __ATOMIC_RELAXED))
            return true;
    }
    return false;
}

AtomicNode* AtomicList::Touch(uintptr_t tag)
{
    return AtomicTagged::Exchange(&m_Word, AtomicTaggedWord{nullptr, tag}, __ATOMIC_SEQ_CST).node;
}

AtomicNode* AtomicList::Clear(AtomicNode* node, uintptr_t tag)
{
    AtomicTaggedWord expected{node, tag};
    if (AtomicTagged::CompareExchange(&m_Word, expected, AtomicTaggedWord{nullptr, tag + 1}, __ATOMIC_ACQ_REL,
                                      __ATOMIC_RELAXED))
        return node;
    return nullptr;
}

void AtomicList::Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}
