#include "Runtime/Threads/AtomicQueue.h"

#include "Runtime/Allocator/MemoryManager.h"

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
            return nullptr;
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
