#pragma once
// MurmurHash2A: the incremental variant of MurmurHash2 (32 bits, little-endian block reads).
// The one-shot function and the incremental hasher give the same value for the same bytes,
// however the bytes are split between Add calls.
//
//   uint32_t h = MurmurHash2A(data, size, 0x9747b28c);
//   MurmurHash2AState s; s.Begin(0x9747b28c); s.Add(a, n); s.Add(b, m); uint32_t h2 = s.End();

#include <cstddef>
#include <cstdint>

uint32_t MurmurHash2A(const void* data, size_t size, uint32_t seed);

class MurmurHash2AState
{
public:
    void Begin(uint32_t seed)
    {
        m_Hash = seed;
        m_Tail = 0;
        m_Count = 0;
        m_Size = 0;
    }
    void Add(const void* data, size_t size);
    uint32_t End();

private:
    void MixTail(const uint8_t*& data, size_t& size);

    uint32_t m_Hash = 0;
    uint32_t m_Tail = 0;
    uint32_t m_Count = 0;
    uint32_t m_Size = 0;
};
