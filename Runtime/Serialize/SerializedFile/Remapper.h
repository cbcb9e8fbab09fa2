#pragma once
// Remapper: the pairing of stored object identities (stream index, path ID) with the positive even
// instance IDs of loaded objects, both ways; and the block of one scene load, whose instance IDs are
// computed rather than stored. No lock of its own: callers hold the persistent manager's lock.
//
// Instance IDs are computed in 64 bits; an identity or a block that would pass the int32 range is
// refused with a logged error (instance ID 0, block not set).

#include "Runtime/Containers/MemoryPool.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <set>
#include <vector>

struct SerializedObjectIdentifier
{
    int32_t serializedFileIndex = -1;
    int64_t pathID = 0;

    bool operator<(const SerializedObjectIdentifier& o) const
    {
        return serializedFileIndex != o.serializedFileIndex ? serializedFileIndex < o.serializedFileIndex
                                                            : pathID < o.pathID;
    }
    bool operator==(const SerializedObjectIdentifier& o) const
    {
        return serializedFileIndex == o.serializedFileIndex && pathID == o.pathID;
    }
};

// The maps' nodes come one at a time from the remapper's block pool; anything else (never asked
// for by the maps) from the heap.
template <class T>
class RemapperPoolAllocator
{
public:
    typedef T value_type;

    explicit RemapperPoolAllocator(MemoryPool* pool) : m_Pool(pool) {}
    template <class U>
    RemapperPoolAllocator(const RemapperPoolAllocator<U>& other) : m_Pool(other.m_Pool)
    {
    }

    T* allocate(size_t n)
    {
        if (n == 1 && sizeof(T) <= size_t(m_Pool->GetBlockSize()))
        {
            if (void* block = m_Pool->Allocate())
                return static_cast<T*>(block);
            throw std::bad_alloc();
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n)
    {
        if (n == 1 && sizeof(T) <= size_t(m_Pool->GetBlockSize()))
            m_Pool->Deallocate(p);
        else
            ::operator delete(p);
    }

    template <class U>
    bool operator==(const RemapperPoolAllocator<U>& other) const
    {
        return m_Pool == other.m_Pool;
    }

private:
    template <class U>
    friend class RemapperPoolAllocator;
    MemoryPool* m_Pool;
};

class Remapper
{
public:
    // The node pool: 64-byte blocks (a map node of a 64-bit build is 56 bytes) in 16 KB bubbles.
    static constexpr int kPoolBlockSize = 64;
    static constexpr int kPoolBubbleSize = 16 * 1024;

    Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    int GetOrGenerateMemoryID(const SerializedObjectIdentifier& identifier);
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out) const;
    void Remove(int instanceID);
    void RemoveCompletePathID(int fileIndex, std::vector<int>& outInstanceIDs);
    void GetAllLoadedObjectsAtPath(int fileIndex, std::set<int>& outSet) const;

    // Reserves base = highest + 2 ... end = base + 2 * largestPathID for one stream. False (logged)
    // when largestPathID is negative or the block would pass the int32 range.
    bool SetupBlock(int fileIndex, int64_t largestPathID);
    void ClearBlock();
    bool IsBlockActive() const { return m_BlockStream != -1; }
    int GetBlockBase() const { return m_BlockBase; }
    int GetBlockEnd() const { return m_BlockEnd; }

    int GetHighestInstanceID() const { return m_HighestInstanceID; }
    void RaiseHighestInstanceID(int atLeast)
    {
        if (m_HighestInstanceID < atLeast)
            m_HighestInstanceID = atLeast;
    }
    size_t GetPairCount() const { return m_IDToInstance.size(); }
    const MemoryPool& GetPool() const { return m_Pool; }

private:
    typedef std::pair<const SerializedObjectIdentifier, int> IDToInstanceEntry;
    typedef std::pair<const int, SerializedObjectIdentifier> InstanceToIDEntry;

    // Declared first: the maps hand their nodes back to it when they are destroyed.
    MemoryPool m_Pool;
    std::map<SerializedObjectIdentifier, int, std::less<SerializedObjectIdentifier>,
             RemapperPoolAllocator<IDToInstanceEntry>>
        m_IDToInstance;
    std::map<int, SerializedObjectIdentifier, std::less<int>, RemapperPoolAllocator<InstanceToIDEntry>> m_InstanceToID;
    int m_HighestInstanceID = 0;
    int m_BlockBase = 0;
    int m_BlockEnd = 0;
    int m_BlockStream = -1;
};
