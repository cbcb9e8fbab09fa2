#include "Runtime/Utilities/MurmurHash2A.h"

#include <cstring>

namespace
{
const uint32_t kMurmurM = 0x5bd1e995;
const int kMurmurR = 24;

inline void MurmurMix(uint32_t& h, uint32_t k)
{
    k *= kMurmurM;
    k ^= k >> kMurmurR;
    k *= kMurmurM;
    h *= kMurmurM;
    h ^= k;
}

inline uint32_t ReadLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed)
{
    MurmurHash2AState state(seed);
    state.Add(data, length);
    return state.End();
}

void MurmurHash2AState::MixTail(const unsigned char*& data, size_t& length)
{
    while (length && (length < 4 || m_Count))
    {
        m_Tail |= uint32_t(*data++) << (m_Count * 8);
        ++m_Count;
        --length;
        if (m_Count == 4)
        {
            MurmurMix(m_Hash, m_Tail);
            m_Tail = 0;
            m_Count = 0;
        }
    }
}

void MurmurHash2AState::Add(const void* bytes, size_t length)
{
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    m_Size += uint32_t(length);
    MixTail(data, length);
    while (length >= 4)
    {
        MurmurMix(m_Hash, ReadLE32(data));
        data += 4;
        length -= 4;
    }
    MixTail(data, length);
}

uint32_t MurmurHash2AState::End()
{
    MurmurMix(m_Hash, m_Tail);
    MurmurMix(m_Hash, m_Size);
    m_Hash ^= m_Hash >> 13;
    m_Hash *= kMurmurM;
    m_Hash ^= m_Hash >> 15;
    return m_Hash;
}
