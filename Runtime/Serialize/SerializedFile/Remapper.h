#pragma once
// Remapper: the pairing of stored object identities (stream index, path ID) with the positive even
// instance IDs of loaded objects, both ways; and the block of one scene load, whose instance IDs are
// computed rather than stored. No lock of its own: callers hold the persistent manager's lock.
//
// Instance IDs are computed in 64 bits; an identity or a block that would pass the int32 range is
// refused with a logged error (instance ID 0, block not set).

#include <cstddef>
#include <cstdint>
#include <map>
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

class Remapper
{
public:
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

private:
    std::map<SerializedObjectIdentifier, int> m_IDToInstance;
    std::map<int, SerializedObjectIdentifier> m_InstanceToID;
    int m_HighestInstanceID = 0;
    int m_BlockBase = 0;
    int m_BlockEnd = 0;
    int m_BlockStream = -1;
};
