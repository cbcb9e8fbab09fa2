#pragma once
// The port storage of playables: a connection list holds one playable's input and output ports and
// comes from a single lock-free pool of five buckets; a list of bucket b has room for 4 << b ports
// on each side (4, 8, 16, 32, 64). A list grows by moving to the next bucket; a bucket-4 list
// doubles in place. Lists are taken and returned on any thread; empty buckets are refilled on the
// main thread once per frame (GrowEmptyBuckets).

#include "Runtime/Threads/AtomicStack.h"

#include <atomic>
#include <cstdint>
#include <vector>

class Playable;

struct PortConnection
{
    float weight = 0.0f;
    Playable* playable = nullptr;
};

// The pool link is the AtomicNode base: a free list sits on its bucket's stack through it.
struct ConnectionList : AtomicNode
{
    std::vector<PortConnection> inputs;
    std::vector<PortConnection> outputs;
    int bucket = 0;
    // Room on each side; reaching it on an append moves the list to the next bucket.
    int capacity = 0;
};

class ConnectionPool
{
public:
    static constexpr int kBucketCount = 5;

    ConnectionPool() = default;
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;
    ~ConnectionPool();

    static constexpr int BucketCapacity(int bucket) { return 4 << bucket; }

    // An empty list (no inputs, no outputs) of that bucket (clamped to 0..4).
    ConnectionList* Allocate(int bucket);
    void Free(ConnectionList* list);
    // Buckets 0-3: a list of the next bucket with the same ports; the old list is freed. Bucket 4:
    // the same list with twice the room.
    ConnectionList* SwitchBucket(ConnectionList* list);
    // Main thread: when a bucket ran empty since the last call, every bucket that ever created
    // lists and has none free gets grow factor × created new free lists.
    void GrowEmptyBuckets();
    // Destroys the free lists; lists held by playables are untouched.
    void ClearUnsafe();
    // ClearUnsafe at shutdown.
    void Destruct();

    void SetGrowFactor(float factor) { m_GrowFactor = factor; }
    int GetCreatedCount(int bucket) const { return m_Buckets[bucket].created.load(std::memory_order_relaxed); }
    int GetInUseCount(int bucket) const { return m_Buckets[bucket].inUse.load(std::memory_order_relaxed); }
    bool IsGrowRequested() const { return m_GrowRequest.load(std::memory_order_relaxed) != 0; }
    bool IsBucketEmpty(int bucket) const { return m_Buckets[bucket].stack.IsEmpty(); }

private:
    static ConnectionList* CreateList(int bucket);
    static void DestroyList(ConnectionList* list);

    struct Bucket
    {
        std::atomic<int> created{0}; // lists of the bucket that exist (held or free)
        std::atomic<int> inUse{0};
        AtomicStack stack;
    };
    float m_GrowFactor = 1.0f;
    std::atomic<int> m_GrowRequest{0};
    Bucket m_Buckets[kBucketCount];
};
