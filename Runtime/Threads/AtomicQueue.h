#pragma once
// AtomicQueue: a lock-free FIFO for any number of producers and consumers.
//
// The queue always holds one dummy node: the head is the dummy and the first entry is its next.
// Dequeue moves the payload, not the node: the node returned is the old dummy carrying the payload
// of the oldest entry, whose own node stays behind as the new dummy. Callers own nodes by count,
// not by identity, and keep their data in the payload words.
//
// Since any node may end as the dummy that the queue frees, nodes given to a queue come from
// CreateAtomicNode (or the same allocator under the Thread label).
//
// Dequeue reads the first entry's payload before its swap makes the entry its own; a consumer
// that lost the swap may still be reading a node another consumer has just been handed (its
// reads are atomic and their values dropped). So a node Dequeue returned is reused freely (a free
// stack), but freed only once no other thread can be inside Dequeue on the same queue.
//
// Between a producer's swap of the tail and its link from the previous node, the new entry is not
// yet visible: a consumer that finds it so waits for the link (a producer's next store) instead of
// reporting empty, and so does one whose head was dequeued under it. Dequeue answers empty only
// when the queue was empty, so a consumer woken for an entry (the job queue's workers) finds one.

#include "Runtime/Threads/AtomicNode.h"

class AtomicQueue
{
public:
    // The queue starts with the given node as its dummy and owns it.
    explicit AtomicQueue(AtomicNode* dummy);
    // Frees the current dummy only; entries still queued are not touched.
    ~AtomicQueue();
    AtomicQueue(const AtomicQueue&) = delete;
    AtomicQueue& operator=(const AtomicQueue&) = delete;

    void Enqueue(AtomicNode* node);
    // Enqueues a chain the caller linked from first to last.
    void EnqueueAll(AtomicNode* first, AtomicNode* last);
    // Null when empty.
    AtomicNode* Dequeue();
    bool IsEmpty() const;

    uintptr_t GetCounter() const { return AtomicTagged::Load(&m_Head, __ATOMIC_RELAXED).tag; }

private:
    AtomicTaggedWord m_Head;
    AtomicNode* m_Tail;
};

// A node allocated the way the queue frees its dummy (Thread label, 16-byte aligned).
AtomicNode* CreateAtomicNode();
void DestroyAtomicNode(AtomicNode* node);

// The queue record and its first dummy node, both under the Thread label.
AtomicQueue* CreateAtomicQueue();
// Accepts null.
void DestroyAtomicQueue(AtomicQueue* queue);
