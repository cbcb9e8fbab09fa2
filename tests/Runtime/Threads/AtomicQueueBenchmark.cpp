// Throughput of passing items from one producer thread to one consumer thread: the lock-free
// AtomicQueue against a std::deque guarded by a Mutex. Items per second are reported for both.

#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <vector>

namespace
{
constexpr int kItems = 100000;

struct LockFreeRun
{
    AtomicQueue* queue = nullptr;
    std::vector<AtomicNode*> nodes;
};

void* ProduceLockFree(void* data)
{
    LockFreeRun* run = static_cast<LockFreeRun*>(data);
    for (int i = 0; i < kItems; ++i)
    {
        run->nodes[i]->SetData(0, reinterpret_cast<void*>((uintptr_t)i));
        run->queue->Enqueue(run->nodes[i]);
    }
    return nullptr;
}

void BM_AtomicQueueTwoThreads(benchmark::State& state)
{
    LockFreeRun run;
    run.queue = CreateAtomicQueue();
    for (int i = 0; i < kItems; ++i)
        run.nodes.push_back(CreateAtomicNode());
    uintptr_t sum = 0;
    for (auto _ : state)
    {
        Thread producer;
        producer.Run(&ProduceLockFree, &run);
        std::vector<AtomicNode*> received;
        received.reserve(kItems);
        while ((int)received.size() < kItems)
        {
            if (AtomicNode* node = run.queue->Dequeue())
            {
                sum += reinterpret_cast<uintptr_t>(node->GetData(0));
                received.push_back(node);
            }
        }
        producer.WaitForExit(false);
        run.nodes.swap(received); // nodes come back by count, not identity
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kItems);
    for (AtomicNode* node : run.nodes)
        DestroyAtomicNode(node);
    DestroyAtomicQueue(run.queue);
}
BENCHMARK(BM_AtomicQueueTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

struct LockedRun
{
    Mutex mutex;
    std::deque<uintptr_t> queue;
};

void* ProduceLocked(void* data)
{
    LockedRun* run = static_cast<LockedRun*>(data);
    for (int i = 0; i < kItems; ++i)
    {
        Mutex::AutoLock lock(run->mutex);
        run->queue.push_back((uintptr_t)i);
    }
    return nullptr;
}

void BM_MutexDequeTwoThreads(benchmark::State& state)
{
    LockedRun run;
    uintptr_t sum = 0;
    for (auto _ : state)
    {
        Thread producer;
        producer.Run(&ProduceLocked, &run);
        int received = 0;
        while (received < kItems)
        {
            Mutex::AutoLock lock(run.mutex);
            if (!run.queue.empty())
            {
                sum += run.queue.front();
                run.queue.pop_front();
                ++received;
            }
        }
        producer.WaitForExit(false);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_MutexDequeTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
}
