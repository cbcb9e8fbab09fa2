#include "Runtime/Network/NetworkViewID.h"

#include "Platform/PeerNet/BitStream.h"

#include <cstdio>

namespace
{
constexpr uint32_t kShortSceneIDs = 1024;
constexpr uint32_t kShortScenePrefixes = 16;
constexpr uint32_t kShortAllocatedIDs = 16384;
constexpr uint32_t kLongSceneIDs = 16384;
constexpr uint32_t kLongScenePrefixes = 32768;
constexpr uint32_t kLongAllocatedIDs = 1u << 29;
}

int NetworkViewID::GetWireBits() const
{
    if (m_Type == kSceneID)
    {
        if (m_ID < kShortSceneIDs && m_LevelPrefix < kShortScenePrefixes)
            return 16;
        return m_ID < kLongSceneIDs && m_LevelPrefix < kLongScenePrefixes ? 32 : 0;
    }
    if (m_ID < kShortAllocatedIDs)
        return 16;
    return m_ID < kLongAllocatedIDs ? 32 : 0;
}

bool NetworkViewID::Write(PeerNet::BitStream& stream) const
{
    const int bits = GetWireBits();
    if (bits == 0)
        return false;
    const bool scene = m_Type == kSceneID;
    if (bits == 16)
    {
        stream.Write0();
        if (scene)
        {
            stream.Write0();
            stream.WriteBits(m_LevelPrefix, 4);
            stream.WriteBits(m_ID, 10);
        }
        else
        {
            stream.Write1();
            stream.WriteBits(m_ID, 14);
        }
        return true;
    }
    stream.Write1();
    stream.Write0();
    if (scene)
    {
        stream.Write0();
        stream.WriteBits(m_LevelPrefix, 15);
        stream.WriteBits(m_ID, 14);
    }
    else
    {
        stream.Write1();
        stream.WriteBits(m_ID, 29);
    }
    return true;
}

bool NetworkViewID::Read(PeerNet::BitStream& stream)
{
    *this = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool bit = false;
    stream.ReadBit(bit);
    int size = 16;
    if (bit)
    {
        stream.ReadBit(bit);
        size = bit ? 64 : 32;
        if (stream.GetNumberOfUnreadBits() < size_t(size - 2))
            return false;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    m_Type = allocated ? kAllocatedID : kSceneID;
    // The 64-bit form is reserved: nothing of it is read past the kind bit.
    if (size == 64)
        return true;
    uint64_t prefix = 0, id = 0;
    if (allocated)
        stream.ReadBits(id, size == 32 ? 29 : 14);
    else if (size == 32)
    {
        stream.ReadBits(prefix, 15);
        stream.ReadBits(id, 14);
    }
    else
    {
        stream.ReadBits(prefix, 4);
        stream.ReadBits(id, 10);
    }
    m_LevelPrefix = static_cast<uint32_t>(prefix);
    m_ID = static_cast<uint32_t>(id);
    return true;
}

std::string NetworkViewID::ToString() const
{
    char text[128];
    if (m_Type == kSceneID)
        std::snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %u", m_ID);
    return text;
}
