#include "Runtime/Threads/AtomicList.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
void* Payload(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}
uintptr_t Value(const AtomicNode* node, int index = 0)
{
    return reinterpret_cast<uintptr_t>(node->GetData(index));
}
}

TEST(AtomicQueue, PayloadsMoveAndNodesShiftByOne)
{
    AtomicQueue* queue = CreateAtomicQueue();
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(nullptr, queue->Dequeue());
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(0u, queue->GetCounter());

    AtomicNode* nodes[3];
    for (int i = 0; i < 3; ++i)
    {
        nodes[i] = CreateAtomicNode();
        nodes[i]->SetData(0, Payload('A' + i));
        nodes[i]->SetData(2, Payload(100 + i));
        queue->Enqueue(nodes[i]);
    }
    EXPECT_FALSE(queue->IsEmpty());

    std::vector<AtomicNode*> returned;
    for (int i = 0; i < 3; ++i)
    {
        AtomicNode* node = queue->Dequeue();
        ASSERT_NE(nullptr, node);
        EXPECT_EQ((uintptr_t)('A' + i), Value(node));
        EXPECT_EQ((uintptr_t)(100 + i), Value(node, 2));
        returned.push_back(node);
    }
    // First the initial dummy, then A's node, then B's; C's node is the dummy now.
    EXPECT_NE(nodes[0], returned[0]);
    EXPECT_EQ(nodes[0], returned[1]);
    EXPECT_EQ(nodes[1], returned[2]);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(nullptr, queue->Dequeue());
    EXPECT_EQ(3u, queue->GetCounter());

    // A chain goes in order.
    returned[0]->SetData(0, Payload(1));
    returned[1]->SetData(0, Payload(2));
    returned[0]->Link(returned[1]);
    queue->EnqueueAll(returned[0], returned[1]);
    AtomicNode* first = queue->Dequeue();
    EXPECT_EQ(1u, Value(first));
    AtomicNode* second = queue->Dequeue();
    EXPECT_EQ(2u, Value(second));
    EXPECT_EQ(nullptr, queue->Dequeue());

    DestroyAtomicNode(first);
    DestroyAtomicNode(second);
    DestroyAtomicNode(returned[2]);
    DestroyAtomicQueue(queue); // frees the node it holds as its dummy
    DestroyAtomicQueue(nullptr);
}

TEST(AtomicStack, LifoPopAllAndCounter)
{
    AtomicStack* stack = CreateAtomicStack();
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(nullptr, stack->Pop());
    AtomicNode a, b, c;
    const uintptr_t start = stack->GetCounter();
    stack->Push(&a);
    stack->Push(&b);
    AtomicNode* all = stack->PopAll();
    EXPECT_EQ(&b, all);
    EXPECT_EQ(&a, all->Next());
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(start + 3, stack->GetCounter());

    // A chain pushed at once pops first to last, above what was there.
    stack->Push(&c);
    a.Link(&b);
    stack->PushAll(&a, &b);
    EXPECT_EQ(&a, stack->Pop());
    EXPECT_EQ(&b, stack->Pop());
    EXPECT_EQ(&c, stack->Pop());
    EXPECT_EQ(nullptr, stack->Pop());
    DestroyAtomicStack(stack);
}

TEST(AtomicList, TagGuardsAddAndClear)
{
    AtomicList list;
    list.Init();
    AtomicNode a, b, c;
    EXPECT_TRUE(list.Add(&a, &a, 0));
    EXPECT_FALSE(list.Add(&b, &b, 7)); // stale tag: nothing changes
    EXPECT_EQ(&a, list.Peek());
    EXPECT_EQ(0u, list.Tag());

    b.Link(&c);
    EXPECT_TRUE(list.Add(&b, &c, 0));
    uintptr_t tag = 99;
    EXPECT_EQ(&b, list.Load(tag));
    EXPECT_EQ(0u, tag);
    EXPECT_EQ(&a, c.Next());

    EXPECT_EQ(nullptr, list.Clear(&a, 0)); // not the first node
    EXPECT_EQ(&b, list.Clear(&b, 0));
    EXPECT_EQ(nullptr, list.Peek());
    EXPECT_EQ(1u, list.Tag());

    list.Reset(&a, 5);
    EXPECT_EQ(&a, list.Touch(6));
    EXPECT_EQ(nullptr, list.Peek());
    EXPECT_EQ(6u, list.Tag());
    AtomicList::Relax();
}

// [SECTION] Real threads
namespace
{
constexpr int kProducers = 2;
constexpr int kConsumers = 2;
constexpr int kPerProducer = 20000;

struct QueueRun
{
    AtomicQueue* queue;
    std::vector<AtomicNode*> nodes[kProducers];
    int producer = 0;
    std::atomic<int> nextProducer{0};
    std::atomic<int> consumed{0};
    std::atomic<uint64_t> sum{0};
    std::vector<AtomicNode*> out[kConsumers];
    std::atomic<int> nextConsumer{0};
    std::atomic<bool> orderBroken{false};
};

void* Produce(void* data)
{
    QueueRun* run = static_cast<QueueRun*>(data);
    const int index = run->nextProducer++;
    for (int i = 0; i < kPerProducer; ++i)
    {
        AtomicNode* node = run->nodes[index][i];
        node->SetData(0, Payload(index));
        node->SetData(1, Payload(i));
        run->queue->Enqueue(node);
    }
    return nullptr;
}

void* Consume(void* data)
{
    QueueRun* run = static_cast<QueueRun*>(data);
    const int index = run->nextConsumer++;
    int last[kProducers] = {-1, -1};
    while (run->consumed.load() < kProducers * kPerProducer)
    {
        AtomicNode* node = run->queue->Dequeue();
        if (!node)
        {
            AtomicList::Relax();
            continue;
        }
        const int producer = (int)Value(node, 0);
        const int sequence = (int)Value(node, 1);
        // Entries of one producer leave in the order they were enqueued.
        if (sequence <= last[producer])
            run->orderBroken = true;
        last[producer] = sequence;
        run->sum += (uint64_t)sequence;
        run->out[index].push_back(node);
        run->consumed++;
    }
    return nullptr;
}
}

namespace
{
// Runs the producers and consumers to the end; every entry left once, in order per producer.
template <class Run>
void RunProducersAndConsumers(Run& run, void* (*produce)(void*), void* (*consume)(void*))
{
    Thread producers[kProducers], consumers[kConsumers];
    for (Thread& t : consumers)
        t.Run(consume, &run);
    for (Thread& t : producers)
        t.Run(produce, &run);
    for (Thread& t : producers)
        t.WaitForExit(false);
    for (Thread& t : consumers)
        t.WaitForExit(false);

    EXPECT_FALSE(run.orderBroken.load());
    const uint64_t perProducer = (uint64_t)kPerProducer * (kPerProducer - 1) / 2;
    EXPECT_EQ(perProducer * kProducers, run.sum.load());
    EXPECT_TRUE(run.queue->IsEmpty());
}
}

TEST(AtomicQueue, ManyProducersAndConsumersLoseNothing)
{
    QueueRun run;
    run.queue = CreateAtomicQueue();
    for (auto& list : run.nodes)
        for (int i = 0; i < kPerProducer; ++i)
            list.push_back(CreateAtomicNode());

    RunProducersAndConsumers(run, &Produce, &Consume);
    size_t returned = 0;
    for (auto& list : run.out)
    {
        returned += list.size();
        for (AtomicNode* node : list)
            DestroyAtomicNode(node);
    }
    EXPECT_EQ((size_t)kProducers * kPerProducer, returned);
    DestroyAtomicQueue(run.queue);
}

// The job system's pattern: a few nodes cycle through a free stack, so the read-ahead of one
// consumer meets nodes that others have dequeued, recycled and enqueued again meanwhile. The
// payload points at a record its producer wrote with plain stores, which the consumer then reads.
// Producers enqueue chains of `chain` entries at once (the job batches): links inside a chain are
// relaxed stores, so a consumer sees the records of a chain's later entries only through the
// consumer before it, by way of the head word's swap.
namespace
{
constexpr int kRecycledNodes = 6;

struct Record
{
    int producer;
    int sequence;
};

struct RecycleRun
{
    AtomicQueue* queue;
    AtomicStack freeNodes;
    int chain = 1;
    std::vector<Record> records[kProducers];
    std::atomic<int> nextProducer{0};
    std::atomic<int> nextConsumer{0};
    std::atomic<int> consumed{0};
    std::atomic<uint64_t> sum{0};
    std::atomic<bool> orderBroken{false};
};

void* ProduceRecycled(void* data)
{
    RecycleRun* run = static_cast<RecycleRun*>(data);
    const int index = run->nextProducer++;
    for (int i = 0; i < kPerProducer;)
    {
        AtomicNode* first = nullptr;
        AtomicNode* last = nullptr;
        for (int n = 0; n < run->chain && i < kPerProducer; ++n, ++i)
        {
            Record& record = run->records[index][size_t(i)];
            record.producer = index;
            record.sequence = i;
            AtomicNode* node;
            while ((node = run->freeNodes.Pop()) == nullptr)
                AtomicList::Relax();
            node->SetData(0, &record);
            if (last)
                last->Link(node);
            else
                first = node;
            last = node;
        }
        run->queue->EnqueueAll(first, last);
    }
    return nullptr;
}

void* ConsumeRecycled(void* data)
{
    RecycleRun* run = static_cast<RecycleRun*>(data);
    run->nextConsumer++;
    int last[kProducers] = {-1, -1};
    while (run->consumed.load() < kProducers * kPerProducer)
    {
        AtomicNode* node = run->queue->Dequeue();
        if (!node)
        {
            AtomicList::Relax();
            continue;
        }
        const Record* record = static_cast<const Record*>(node->GetData(0));
        run->freeNodes.Push(node);
        if (record->sequence <= last[record->producer])
            run->orderBroken = true;
        last[record->producer] = record->sequence;
        run->sum += (uint64_t)record->sequence;
        run->consumed++;
    }
    return nullptr;
}

void RunRecycled(int chain)
{
    RecycleRun run;
    run.queue = CreateAtomicQueue();
    run.chain = chain;
    // Enough that every producer can hold a whole chain while one node is the dummy.
    const int nodes = kRecycledNodes + (chain - 1) * kProducers;
    for (int i = 0; i < nodes; ++i)
        run.freeNodes.Push(CreateAtomicNode());
    for (auto& list : run.records)
        list.resize(kPerProducer);

    RunProducersAndConsumers(run, &ProduceRecycled, &ConsumeRecycled);
    int freed = 0;
    while (AtomicNode* node = run.freeNodes.Pop())
    {
        DestroyAtomicNode(node);
        ++freed;
    }
    EXPECT_EQ(nodes, freed) << "every node back on the free stack, one always the dummy";
    DestroyAtomicQueue(run.queue);
}
}

TEST(AtomicQueue, RecycledNodesCarryEveryPayloadOnceInOrder)
{
    RunRecycled(1);
}

TEST(AtomicQueue, ChainsOfRecycledNodesCarryTheirRecordsThroughTheHeadSwap)
{
    RunRecycled(3);
}

namespace
{
struct StackRun
{
    AtomicStack stack;
    std::atomic<int> popped{0};
};

// Each thread pops a node and pushes it back, so the same nodes cycle through the top: the case
// the counter protects against.
void* Churn(void* data)
{
    StackRun* run = static_cast<StackRun*>(data);
    for (int i = 0; i < 20000; ++i)
    {
        AtomicNode* node = run->stack.Pop();
        if (!node)
            continue;
        node->SetData(0, Payload(Value(node) + 1));
        run->popped++;
        run->stack.Push(node);
    }
    return nullptr;
}
}

// The job queue's wake-up pattern: the producer enqueues an entry and then signals once, and each
// consumer takes one entry per signal it receives. A woken consumer must find an entry, even when
// the head it read has meanwhile been dequeued by another consumer, recycled through the free
// stack and enqueued again as the new last node (whose next is null): otherwise its wake-up is
// spent, and an entry waits with every consumer asleep.
namespace
{
struct WakeRun
{
    AtomicQueue* queue;
    AtomicStack freeNodes;
    Semaphore wake;
    std::atomic<bool> stop{false};
    std::atomic<int> consumed{0};
    std::atomic<int> emptyAfterWake{0};
};

void* ConsumeOnePerWake(void* data)
{
    WakeRun* run = static_cast<WakeRun*>(data);
    for (;;)
    {
        run->wake.WaitForSignal();
        if (run->stop.load())
            return nullptr;
        AtomicNode* node = run->queue->Dequeue();
        if (node == nullptr)
        {
            run->emptyAfterWake++;
            while ((node = run->queue->Dequeue()) == nullptr)
                AtomicList::Relax();
        }
        run->freeNodes.Push(node);
        run->consumed++;
    }
}
}

TEST(AtomicQueue, AConsumerWokenForAnEntryFindsIt)
{
    WakeRun run;
    run.queue = CreateAtomicQueue();
    for (int i = 0; i < 3; ++i)
        run.freeNodes.Push(CreateAtomicNode());
    constexpr int kConsumers = 3;
    constexpr int kEntries = 200000;
    Thread consumers[kConsumers];
    for (Thread& consumer : consumers)
        consumer.Run(&ConsumeOnePerWake, &run);
    for (int i = 0; i < kEntries; ++i)
    {
        AtomicNode* node;
        while ((node = run.freeNodes.Pop()) == nullptr)
            AtomicList::Relax();
        node->SetData(0, Payload(uintptr_t(i)));
        run.queue->Enqueue(node);
        run.wake.Signal();
    }
    while (run.consumed.load() < kEntries)
        AtomicList::Relax();
    run.stop = true;
    for (int i = 0; i < kConsumers; ++i)
        run.wake.Signal();
    for (Thread& consumer : consumers)
        consumer.WaitForExit(false);
    EXPECT_EQ(0, run.emptyAfterWake.load()) << "woken consumers that found the queue empty";
    while (AtomicNode* node = run.freeNodes.Pop())
        DestroyAtomicNode(node);
    DestroyAtomicQueue(run.queue);
}

TEST(AtomicStack, NodesCycleBetweenThreadsWithoutLoss)
{
    StackRun run;
    AtomicNode nodes[4];
    for (AtomicNode& node : nodes)
        run.stack.Push(&node);
    Thread threads[4];
    for (Thread& t : threads)
        t.Run(&Churn, &run);
    for (Thread& t : threads)
        t.WaitForExit(false);

    uintptr_t total = 0;
    int count = 0;
    while (AtomicNode* node = run.stack.Pop())
    {
        total += Value(node);
        ++count;
    }
    EXPECT_EQ(4, count);
    EXPECT_EQ((uintptr_t)run.popped.load(), total);
}

namespace
{
constexpr int kListAdders = 2;
constexpr int kPerAdder = 5000;

struct ListRun
{
    AtomicList list;
    AtomicNode nodes[kListAdders][kPerAdder];
    std::atomic<int> nextAdder{0};
    std::atomic<int> added{0};
    std::atomic<int> refused{0};
};

// Adds nodes under the tag it last loaded; once the version moves on, further adds are refused.
void* AddUnderTag(void* data)
{
    ListRun* run = static_cast<ListRun*>(data);
    const int index = run->nextAdder++;
    for (int i = 0; i < kPerAdder; ++i)
    {
        AtomicNode* node = &run->nodes[index][i];
        if (run->list.Add(node, node, 0))
            run->added++;
        else
            run->refused++;
    }
    return nullptr;
}
}

TEST(AtomicList, ConcurrentAddsUntilTheVersionMovesOn)
{
    ListRun run;
    run.list.Init();
    Thread adders[kListAdders];
    for (Thread& t : adders)
        t.Run(&AddUnderTag, &run);
    // Take the chain and move to version 1 while the adders run.
    while (run.added.load() < 100)
        AtomicList::Relax();
    AtomicNode* taken = run.list.Touch(1);
    for (Thread& t : adders)
        t.WaitForExit(false);

    int count = 0;
    for (AtomicNode* node = taken; node; node = node->Next())
        ++count;
    uintptr_t tag = 0;
    EXPECT_EQ(nullptr, run.list.Load(tag)); // nothing slipped in under the old version
    EXPECT_EQ(1u, tag);
    EXPECT_EQ(run.added.load(), count);
    EXPECT_EQ(kListAdders * kPerAdder, run.added.load() + run.refused.load());
}
