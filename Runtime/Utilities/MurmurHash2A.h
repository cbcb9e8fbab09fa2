#pragma once
// MurmurHash2A: the incremental, Merkle-Damgard form of the 32-bit MurmurHash2. The one-shot call
// and the incremental hasher give the same value for the same bytes and seed, however the bytes are
// split between Add calls.

#include <cstddef>
#include <cstdint>

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed);

class MurmurHash2AState
{
public:
    explicit MurmurHash2AState(uint32_t seed) : m_Hash(seed) {}
    void Add(const void* data, size_t length);
    uint32_t End();

private:
    void MixTail(const unsigned char*& data, size_t& length);

    uint32_t m_Hash;
    uint32_t m_Tail = 0;
    uint32_t m_Count = 0; // bytes held in m_Tail
    uint32_t m_Size = 0;  // total bytes added (the algorithm keeps 32 bits of it)
};
