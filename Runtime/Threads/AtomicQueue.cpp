#include "Runtime/Threads/AtomicQueue.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <sched.h>

AtomicNode* CreateAtomicNode()
{
    void* memory = KORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), 16);
    return new (memory) AtomicNode();
}

void DestroyAtomicNode(AtomicNode* node)
{
    KORVO_FREE(kMemThread, node);
}

AtomicQueue::AtomicQueue(AtomicNode* dummy)
{
    dummy->SetNext(nullptr);
    AtomicTagged::Store(&m_Head, AtomicTaggedWord{dummy, 0});
    __atomic_store_n(&m_Tail, dummy, __ATOMIC_SEQ_CST);
}

AtomicQueue::~AtomicQueue()
{
    DestroyAtomicNode(AtomicTagged::Load(&m_Head).node);
}

void AtomicQueue::Enqueue(AtomicNode* node)
{
    EnqueueAll(node, node);
}

void AtomicQueue::EnqueueAll(AtomicNode* first, AtomicNode* last)
{
    last->SetNext(nullptr);
    AtomicNode* previous = __atomic_exchange_n(&m_Tail, last, __ATOMIC_SEQ_CST);
    // Publishes the chain and its payload to the consumer that reads previous's next.
    __atomic_store_n(&previous->m_Next, first, __ATOMIC_RELEASE);
}

AtomicNode* AtomicQueue::Dequeue()
{
    AtomicTaggedWord head = AtomicTagged::Load(&m_Head, __ATOMIC_ACQUIRE);
    for (;;)
    {
        AtomicNode* next = __atomic_load_n(&head.node->m_Next, __ATOMIC_ACQUIRE);
        if (!next)
        {
            // Empty only while the node read is still the head and also the tail. A head that moved
            // on was read through a node already dequeued, perhaps reused as the new last node; a
            // tail ahead of the head is an entry whose link is being stored. Either way an entry is
            // there: a consumer woken for it must not answer empty.
            const AtomicTaggedWord now = AtomicTagged::Load(&m_Head, __ATOMIC_ACQUIRE);
            if (now.node == head.node && now.tag == head.tag)
            {
                if (__atomic_load_n(&m_Tail, __ATOMIC_ACQUIRE) == head.node)
                    return nullptr;
                sched_yield();
            }
            head = now;
            continue;
        }
        void* data0 = next->GetData(0);
        void* data1 = next->GetData(1);
        void* data2 = next->GetData(2);
        if (AtomicTagged::CompareExchange(&m_Head, head, AtomicTaggedWord{next, head.tag + 1}, __ATOMIC_SEQ_CST,
                                          __ATOMIC_ACQUIRE))
        {
            AtomicNode* node = head.node;
            node->SetData(0, data0);
            node->SetData(1, data1);
            node->SetData(2, data2);
            return node;
        }
    }
}

bool AtomicQueue::IsEmpty() const
{
    AtomicTaggedWord head = AtomicTagged::Load(&m_Head, __ATOMIC_ACQUIRE);
    return __atomic_load_n(&head.node->m_Next, __ATOMIC_ACQUIRE) == nullptr;
}

AtomicQueue* CreateAtomicQueue()
{
    void* memory = KORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicQueue), alignof(AtomicQueue));
    return new (memory) AtomicQueue(CreateAtomicNode());
}

void DestroyAtomicQueue(AtomicQueue* queue)
{
    if (!queue)
        return;
    queue->~AtomicQueue();
    KORVO_FREE(kMemThread, queue);
}
