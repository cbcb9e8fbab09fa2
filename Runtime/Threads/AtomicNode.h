#pragma once
// AtomicNode: the intrusive node of the lock-free structures, and the tagged double word they
// swap as a whole.
//
// A node carries a next pointer and three pointer-sized payload words that its owner defines. A
// node belongs to one structure at a time; the structures never allocate or free nodes. Concurrent
// structures may read a node's fields while its owner reuses it (the read is then discarded by a
// failed swap), so the fields are accessed as relaxed atomics: plain moves on the processor.
//
// The double word holds a pointer and a tag side by side. On a 64-bit host that is 16 bytes, swapped
// with the 128-bit compare-and-swap, so the tag stays a full-width counter.

#include <cstdint>

class AtomicNode
{
public:
    // Stores as relaxed atomics too: a node is constructed in place over memory that a concurrent
    // Pop may still be reading.
    AtomicNode()
    {
        SetNext(nullptr);
        for (int i = 0; i < 3; ++i)
            SetData(i, nullptr);
    }

    AtomicNode* Next() const { return __atomic_load_n(&m_Next, __ATOMIC_RELAXED); }
    void SetNext(AtomicNode* next) { __atomic_store_n(&m_Next, next, __ATOMIC_RELAXED); }
    // Stores a new next pointer and returns the old one. Not atomic: for chains built by one
    // thread before PushAll or EnqueueAll.
    AtomicNode* Link(AtomicNode* next)
    {
        AtomicNode* previous = Next();
        SetNext(next);
        return previous;
    }

    void* GetData(int index) const { return __atomic_load_n(&m_Data[index], __ATOMIC_RELAXED); }
    void SetData(int index, void* value) { __atomic_store_n(&m_Data[index], value, __ATOMIC_RELAXED); }

private:
    friend class AtomicStack;
    friend class AtomicQueue;
    friend class AtomicList;
    AtomicNode* m_Next;
    void* m_Data[3];
};

// A pointer and its tag (modification counter or list version), read and written only as a whole.
struct alignas(16) AtomicTaggedWord
{
    AtomicNode* node;
    uintptr_t tag;
};

namespace AtomicTagged
{
    inline AtomicTaggedWord Load(const AtomicTaggedWord* word, int order = __ATOMIC_ACQUIRE)
    {
        AtomicTaggedWord value;
        __atomic_load(const_cast<AtomicTaggedWord*>(word), &value, order);
        return value;
    }
    inline void Store(AtomicTaggedWord* word, AtomicTaggedWord value, int order = __ATOMIC_SEQ_CST)
    {
        __atomic_store(word, &value, order);
    }
    inline AtomicTaggedWord Exchange(AtomicTaggedWord* word, AtomicTaggedWord value, int order = __ATOMIC_SEQ_CST)
    {
        AtomicTaggedWord previous;
        __atomic_exchange(word, &value, &previous, order);
        return previous;
    }
    // On failure expected receives the current value.
    inline bool CompareExchange(AtomicTaggedWord* word, AtomicTaggedWord& expected, AtomicTaggedWord desired,
                                int success = __ATOMIC_ACQ_REL, int failure = __ATOMIC_ACQUIRE)
    {
        return __atomic_compare_exchange(word, &expected, &desired, false, success, failure);
    }
}
