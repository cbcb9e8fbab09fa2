#pragma once
// The network name of a view: a scene ID (qualified by the level prefix current when its scene was
// loaded) or an ID allocated at run time from a player's batch. On the wire it takes 16 bits when
// small enough, else 32.

#include <cstdint>
#include <string>

namespace PeerNet
{
class BitStream;
}

class NetworkViewID
{
public:
    enum Type : uint32_t
    {
        kAllocatedID = 0,
        kSceneID = 1,
    };

    NetworkViewID() = default;
    NetworkViewID(uint32_t levelPrefix, uint32_t id, uint32_t type) : m_LevelPrefix(levelPrefix), m_ID(id), m_Type(type) {}
    static NetworkViewID Allocated(uint32_t id) { return NetworkViewID(0, id, kAllocatedID); }
    static NetworkViewID Scene(uint32_t id, uint32_t levelPrefix = 0) { return NetworkViewID(levelPrefix, id, kSceneID); }
    static NetworkViewID GetUnassigned() { return NetworkViewID(); }

    // False (nothing written) for an ID without a wire form: a scene ID with id >= 16384 or prefix
    // >= 32768, an allocated ID >= 2^29.
    bool Write(PeerNet::BitStream& stream) const;
    // False (the ID unassigned) when the stream holds too few bits for the form it announces.
    bool Read(PeerNet::BitStream& stream);
    // The bits Write takes, 0 without a wire form.
    int GetWireBits() const;

    void SetSceneID(uint32_t id) { *this = Scene(id); }
    void SetAllocatedID(uint32_t id) { *this = Allocated(id); }
    void ReplaceLevelPrefix(uint32_t prefix) { m_LevelPrefix = prefix; }

    uint32_t GetLevelPrefix() const { return m_LevelPrefix; }
    uint32_t GetIDNumber() const { return m_ID; }
    uint32_t GetType() const { return m_Type; }
    bool IsSceneID() const { return m_Type == kSceneID; }
    bool IsAllocatedID() const { return m_Type == kAllocatedID; }

    // "SceneID: <id> Level Prefix: <prefix>" or "AllocatedID: <id>".
    std::string ToString() const;

    friend bool operator==(const NetworkViewID& a, const NetworkViewID& b)
    {
        return a.m_ID == b.m_ID && a.m_LevelPrefix == b.m_LevelPrefix && a.m_Type == b.m_Type;
    }
    friend bool operator!=(const NetworkViewID& a, const NetworkViewID& b) { return !(a == b); }

private:
    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Type = 0;
};
