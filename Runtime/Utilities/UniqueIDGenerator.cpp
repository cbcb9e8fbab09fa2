#include "Runtime/Utilities/UniqueIDGenerator.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// The slots are allocated on the first CreateID, so a generator that hands out nothing owns no memory.
UniqueIDGenerator::UniqueIDGenerator(MemLabelIdentifier label) : m_Slots(label), m_FreeHead(1) {}

UniqueSmallID UniqueIDGenerator::CreateID()
{
    if (m_FreeHead < 0)
    {
        ErrorString("UniqueIDGenerator: CreateID after Cleanup");
        return 0;
    }
    if (m_Slots.empty())
        m_Slots.push_back(kIndexMask); // slot 0: reserved
    const uint32_t index = (uint32_t)m_FreeHead;
    if (index == m_Slots.size())
    {
        if (index >= kIndexMask)
        {
            ErrorString("UniqueIDGenerator: out of IDs");
            return 0;
        }
        m_Slots.push_back(index + 1); // the next free slot lies beyond the end; generation 0
    }
    uint32_t& slot = m_Slots[index];
    m_FreeHead = (int32_t)(slot & kIndexMask);
    const uint32_t generation = ((slot >> kGenerationShift) + 1) & 0xFF;
    slot = index | (generation << kGenerationShift);
    return slot;
}

uint32_t UniqueIDGenerator::CreatePureIndex()
{
    return CreateID() & kIndexMask;
}

void UniqueIDGenerator::Free(uint32_t index)
{
    uint32_t& slot = m_Slots[index];
    slot = (slot & ~(uint32_t)kIndexMask) | ((uint32_t)m_FreeHead & kIndexMask);
    m_FreeHead = (int32_t)index;
}

bool UniqueIDGenerator::DestroyID(UniqueSmallID id)
{
    if (!Exists(id))
    {
        ErrorString(Format("UniqueIDGenerator: DestroyID of 0x%08x, which is not in use", id));
        return false;
    }
    Free(id & kIndexMask);
    return true;
}

bool UniqueIDGenerator::DestroyPureIndex(uint32_t index)
{
    if (index == 0 || index >= m_Slots.size() || (m_Slots[index] & kIndexMask) != index)
    {
        ErrorString(Format("UniqueIDGenerator: DestroyPureIndex of %u, which is not in use", index));
        return false;
    }
    Free(index);
    return true;
}

void UniqueIDGenerator::DestroyAllIndices()
{
    for (uint32_t index = 1; index < m_Slots.size(); ++index)
    {
        if ((m_Slots[index] & kIndexMask) == index)
            Free(index);
    }
}

bool UniqueIDGenerator::Exists(UniqueSmallID id) const
{
    const uint32_t index = id & kIndexMask;
    // Slot 0 holds 0xFFFFFF, which no ID equals, so the reserved slot never exists.
    return index < m_Slots.size() && m_Slots[index] == id;
}

void UniqueIDGenerator::Cleanup()
{
    m_Slots.clear();
    m_Slots.shrink_to_fit();
    m_FreeHead = -1;
}
