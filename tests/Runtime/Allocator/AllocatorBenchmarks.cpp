// Allocation speed of the engine's allocators against the C library in the same run. Each
// benchmark performs alloc/free pairs of mixed sizes in a sliding window; compare items/s of the
// engine row with the matching Malloc row for the ratio.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Mixed sizes, 16 bytes to 4 KiB, skewed small as engine allocations are.
const std::vector<size_t>& MixedSizes()
{
    static std::vector<size_t> sizes = [] {
        std::vector<size_t> s;
        unsigned x = 12345;
        for (int i = 0; i < 1024; i++)
        {
            x = x * 1103515245u + 12345u;
            const unsigned r = (x >> 16) & 1023;
            s.push_back(r < 768 ? 16 + r % 112 : (r < 992 ? 128 + r * 2 : 4096));
        }
        return s;
    }();
    return sizes;
}

const int kWindow = 64;

template <class Alloc, class Free> void RunPairs(benchmark::State& state, Alloc alloc, Free free)
{
    const std::vector<size_t>& sizes = MixedSizes();
    void* window[kWindow] = {};
    size_t i = 0;
    for (auto _ : state)
    {
        void*& slot = window[i % kWindow];
        free(slot);
        slot = alloc(sizes[i % sizes.size()]);
        benchmark::DoNotOptimize(slot);
        i++;
    }
    for (void*& slot : window)
        free(slot);
    state.SetItemsProcessed(state.iterations());
}

void Malloc_MixedPairs(benchmark::State& state)
{
    RunPairs(state, [](size_t n) { return malloc(n); }, [](void* p) { free(p); });
}

void PooledHeap_MixedPairs(benchmark::State& state)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1024 * 1024, 0, true, nullptr, "bench");
    RunPairs(state, [&](size_t n) { return heap.Allocate(n, 16); }, [&](void* p) { heap.Deallocate(p); });
}

// The whole path through the manager: label lookup, the allocator, its header, statistics and
// locks. NewDelete is the global operator new's label; Default the engine's general heap.
void ActiveManager()
{
    static const bool s_Active = (SetMainThreadForLogging(), MemoryManager::StaticInitialize(), true);
    (void)s_Active;
}

void Manager_NewDeletePairs(benchmark::State& state)
{
    ActiveManager();
    RunPairs(state, [](size_t n) { return KORVO_MALLOC(kMemNewDelete, n); },
             [](void* p) { KORVO_FREE(kMemNewDelete, p); });
}

void Manager_DefaultPairs(benchmark::State& state)
{
    ActiveManager();
    RunPairs(state, [](size_t n) { return KORVO_MALLOC(kMemDefault, n); }, [](void* p) { KORVO_FREE(kMemDefault, p); });
}

// Stack order: each iteration allocates a nested run and frees it last-in first-out.
void Malloc_StackPairs(benchmark::State& state)
{
    const std::vector<size_t>& sizes = MixedSizes();
    void* held[8];
    size_t i = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < 8; k++)
            held[k] = malloc(sizes[(i + k) % sizes.size()]);
        benchmark::DoNotOptimize(held);
        for (int k = 7; k >= 0; k--)
            free(held[k]);
        i += 8;
    }
    state.SetItemsProcessed(state.iterations() * 8);
}

void StackAllocator_StackPairs(benchmark::State& state)
{
    StackAllocator stack(1024 * 1024, kMemTempOverflow, "bench");
    const std::vector<size_t>& sizes = MixedSizes();
    void* held[8];
    size_t i = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < 8; k++)
            held[k] = stack.Allocate(sizes[(i + k) % sizes.size()], 16);
        benchmark::DoNotOptimize(held);
        for (int k = 7; k >= 0; k--)
            stack.Deallocate(held[k]);
        i += 8;
    }
    state.SetItemsProcessed(state.iterations() * 8);
}

// The job allocator under contention: every benchmark thread allocates and frees a window.
ThreadsafeLinearAllocator& SharedLinear()
{
    static ThreadsafeLinearAllocator linear(256 * 1024, 64, "bench");
    return linear;
}

void ThreadsafeLinear_Threads(benchmark::State& state)
{
    ThreadsafeLinearAllocator& linear = SharedLinear();
    RunPairs(state, [&](size_t n) { return linear.Allocate(n, 16); }, [&](void* p) { linear.Deallocate(p); });
}

void Malloc_Threads(benchmark::State& state)
{
    Malloc_MixedPairs(state);
}
} // namespace

// Built before the threads start.
const bool s_LinearReady = (SharedLinear(), true);

BENCHMARK(Malloc_MixedPairs);
BENCHMARK(PooledHeap_MixedPairs);
BENCHMARK(Manager_NewDeletePairs);
BENCHMARK(Manager_DefaultPairs);
BENCHMARK(Malloc_StackPairs);
BENCHMARK(StackAllocator_StackPairs);
BENCHMARK(Malloc_Threads)->Threads(8)->UseRealTime();
BENCHMARK(ThreadsafeLinear_Threads)->Threads(8)->UseRealTime();
// Once the process has started threads every lock is a real atomic operation, in the C library's
// heap as in ours: the single-threaded pairs again, after the threaded runs.
BENCHMARK(Malloc_MixedPairs)->Name("Malloc_MixedPairs/afterThreads");
BENCHMARK(PooledHeap_MixedPairs)->Name("PooledHeap_MixedPairs/afterThreads");

