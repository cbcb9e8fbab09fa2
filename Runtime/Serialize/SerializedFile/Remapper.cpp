#include "Runtime/Serialize/SerializedFile/Remapper.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <climits>

Remapper::Remapper()
    : m_Pool(false, "Remapper pool", kPoolBlockSize, kPoolBubbleSize, kMemPoolAlloc),
      m_IDToInstance(std::less<SerializedObjectIdentifier>(), RemapperPoolAllocator<IDToInstanceEntry>(&m_Pool)),
      m_InstanceToID(std::less<int>(), RemapperPoolAllocator<InstanceToIDEntry>(&m_Pool))
{
}

int Remapper::GetOrGenerateMemoryID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return 0;
    if (m_BlockStream != -1 && identifier.serializedFileIndex == m_BlockStream)
    {
        const int64_t id = int64_t(m_BlockBase) + 2 * identifier.pathID;
        if (identifier.pathID < 0 || id > m_BlockEnd)
        {
            ErrorString(Format("Path ID %lld lies outside the instance-ID block of its scene.", (long long)identifier.pathID));
            return 0;
        }
        return int(id);
    }
    auto found = m_IDToInstance.find(identifier);
    if (found != m_IDToInstance.end())
        return found->second;
    const int64_t next = int64_t(m_HighestInstanceID) + 2;
    if (next > INT_MAX)
    {
        ErrorString("Out of instance IDs for objects stored in files.");
        return 0;
    }
    m_HighestInstanceID = int(next);
    m_IDToInstance.emplace(identifier, m_HighestInstanceID);
    m_InstanceToID.emplace(m_HighestInstanceID, identifier);
    return m_HighestInstanceID;
}

bool Remapper::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& out) const
{
    if (m_BlockStream != -1 && instanceID >= m_BlockBase && instanceID <= m_BlockEnd)
    {
        out.serializedFileIndex = m_BlockStream;
        out.pathID = int64_t(instanceID - m_BlockBase) / 2;
        return true;
    }
    auto found = m_InstanceToID.find(instanceID);
    if (found == m_InstanceToID.end())
    {
        out = SerializedObjectIdentifier();
        return false;
    }
    out = found->second;
    return true;
}

void Remapper::Remove(int instanceID)
{
    auto found = m_InstanceToID.find(instanceID);
    if (found == m_InstanceToID.end())
        return;
    m_IDToInstance.erase(found->second);
    m_InstanceToID.erase(found);
}

void Remapper::RemoveCompletePathID(int fileIndex, std::vector<int>& outInstanceIDs)
{
    auto begin = m_IDToInstance.lower_bound(SerializedObjectIdentifier{fileIndex, INT64_MIN});
    auto end = begin;
    for (; end != m_IDToInstance.end() && end->first.serializedFileIndex == fileIndex; ++end)
    {
        m_InstanceToID.erase(end->second);
        outInstanceIDs.push_back(end->second);
    }
    m_IDToInstance.erase(begin, end);
}

void Remapper::GetAllLoadedObjectsAtPath(int fileIndex, std::set<int>& outSet) const
{
    for (auto it = m_IDToInstance.lower_bound(SerializedObjectIdentifier{fileIndex, INT64_MIN});
         it != m_IDToInstance.end() && it->first.serializedFileIndex == fileIndex; ++it)
        if (Object::IDToPointer(it->second) != nullptr)
            outSet.insert(it->second);
}

bool Remapper::SetupBlock(int fileIndex, int64_t largestPathID)
{
    const int64_t base = int64_t(m_HighestInstanceID) + 2;
    const int64_t end = base + 2 * largestPathID;
    if (largestPathID < 0 || largestPathID > INT_MAX || end > INT_MAX)
    {
        ErrorString(Format("A scene whose largest path ID is %lld does not fit the instance-ID range.",
                           (long long)largestPathID));
        return false;
    }
    m_BlockBase = int(base);
    m_BlockEnd = int(end);
    m_BlockStream = fileIndex;
    m_HighestInstanceID = int(end);
    return true;
}

void Remapper::ClearBlock()
{
    m_BlockBase = 0;
    m_BlockEnd = 0;
    m_BlockStream = -1;
}
