#include "Runtime/Director/Core/PlayableConnections.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>

ConnectionPool::~ConnectionPool()
{
    ClearUnsafe();
}

ConnectionList* ConnectionPool::CreateList(int bucket)
{
    ConnectionList* list = KORVO_NEW(ConnectionList, kMemDirector)();
    list->bucket = bucket;
    list->capacity = BucketCapacity(bucket);
    list->inputs.reserve(size_t(list->capacity));
    list->outputs.reserve(size_t(list->capacity));
    return list;
}

void ConnectionPool::DestroyList(ConnectionList* list)
{
    KORVO_DELETE(list, kMemDirector);
}

ConnectionList* ConnectionPool::Allocate(int bucket)
{
    bucket = std::clamp(bucket, 0, kBucketCount - 1);
    Bucket& b = m_Buckets[bucket];
    if (AtomicNode* node = b.stack.Pop())
    {
        b.inUse.fetch_add(1, std::memory_order_relaxed);
        ConnectionList* list = static_cast<ConnectionList*>(node);
        list->inputs.clear();
        list->outputs.clear();
        return list;
    }
    ConnectionList* list = CreateList(bucket);
    b.created.fetch_add(1, std::memory_order_relaxed);
    b.inUse.fetch_add(1, std::memory_order_relaxed);
    int expected = 0;
    m_GrowRequest.compare_exchange_strong(expected, 1, std::memory_order_relaxed);
    return list;
}

void ConnectionPool::Free(ConnectionList* list)
{
    if (list == nullptr)
        return;
    Bucket& b = m_Buckets[list->bucket];
    b.inUse.fetch_sub(1, std::memory_order_relaxed);
    list->SetNext(nullptr);
    b.stack.Push(list);
}

ConnectionList* ConnectionPool::SwitchBucket(ConnectionList* list)
{
    if (list->bucket >= kBucketCount - 1)
    {
        list->capacity *= 2;
        list->inputs.reserve(size_t(list->capacity));
        list->outputs.reserve(size_t(list->capacity));
        return list;
    }
    ConnectionList* next = Allocate(list->bucket + 1);
    next->inputs = list->inputs;
    next->outputs = list->outputs;
    Free(list);
    return next;
}

void ConnectionPool::GrowEmptyBuckets()
{
    if (m_GrowRequest.load(std::memory_order_relaxed) == 0)
        return;
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
    {
        Bucket& b = m_Buckets[bucket];
        const int created = b.created.load(std::memory_order_relaxed);
        if (created <= 0 || !b.stack.IsEmpty())
            continue;
        const int count = int(m_GrowFactor * float(created));
        for (int i = 0; i < count; ++i)
        {
            b.created.fetch_add(1, std::memory_order_relaxed);
            b.stack.Push(CreateList(bucket));
        }
    }
    m_GrowRequest.store(0, std::memory_order_relaxed);
}

void ConnectionPool::ClearUnsafe()
{
    for (Bucket& b : m_Buckets)
        while (AtomicNode* node = b.stack.Pop())
        {
            // Destroyed lists leave the count, or the next refill would double lists that are gone.
            b.created.fetch_sub(1, std::memory_order_relaxed);
            DestroyList(static_cast<ConnectionList*>(node));
        }
}

void ConnectionPool::Destruct()
{
    // The stacks are members: nothing else to release. The counters stay, since lists held by
    // playables still return here.
    ClearUnsafe();
    m_GrowRequest.store(0, std::memory_order_relaxed);
}
