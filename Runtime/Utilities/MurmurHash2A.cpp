#include "Runtime/Utilities/MurmurHash2A.h"

#include <cstring>

namespace
{
const uint32_t kMurmurM = 0x5bd1e995u;
const int kMurmurR = 24;

inline void MurmurMix(uint32_t& h, uint32_t k)
{
    k *= kMurmurM;
    k ^= k >> kMurmurR;
    k *= kMurmurM;
    h *= kMurmurM;
    h ^= k;
}

inline uint32_t ReadBlock(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline uint32_t Finish(uint32_t h)
{
    h ^= h >> 13;
    h *= kMurmurM;
    h ^= h >> 15;
    return h;
}
} // namespace

uint32_t MurmurHash2A(const void* data, size_t size, uint32_t seed)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const uint32_t length = uint32_t(size); // the length mixes in as 32 bits
    uint32_t h = seed;
    while (size >= 4)
    {
        MurmurMix(h, ReadBlock(bytes));
        bytes += 4;
        size -= 4;
    }
    uint32_t t = 0;
    switch (size)
    {
        case 3: t ^= uint32_t(bytes[2]) << 16; [[fallthrough]];
        case 2: t ^= uint32_t(bytes[1]) << 8; [[fallthrough]];
        case 1: t ^= uint32_t(bytes[0]);
    }
    MurmurMix(h, t);
    MurmurMix(h, length);
    return Finish(h);
}

void MurmurHash2AState::MixTail(const uint8_t*& data, size_t& size)
{
    while (size && (size < 4 || m_Count))
    {
        m_Tail |= uint32_t(*data++) << (m_Count * 8);
        m_Count++;
        size--;
        if (m_Count == 4)
        {
            MurmurMix(m_Hash, m_Tail);
            m_Tail = 0;
            m_Count = 0;
        }
    }
}

void MurmurHash2AState::Add(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Size += uint32_t(size);
    MixTail(bytes, size);
    while (size >= 4)
    {
        MurmurMix(m_Hash, ReadBlock(bytes));
        bytes += 4;
        size -= 4;
    }
    MixTail(bytes, size);
}

uint32_t MurmurHash2AState::End()
{
    MurmurMix(m_Hash, m_Tail);
    MurmurMix(m_Hash, m_Size);
    return Finish(m_Hash);
}
