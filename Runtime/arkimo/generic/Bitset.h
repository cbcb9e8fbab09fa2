#pragma once
// arkimo::bitset<N>: a fixed set of N bits in 32-bit words; bit i lives in word i / 32 at bit
// i mod 32, and the bits of the last word above N − 1 stay 0.

#include <cstdint>

namespace arkimo
{
template <int N>
struct bitset
{
    static constexpr int kWords = (N + 31) / 32;
    uint32_t words[kWords] = {};

    bool test(int i) const { return (words[i >> 5] >> (i & 31)) & 1u; }
    void set(int i, bool value = true)
    {
        const uint32_t bit = 1u << (i & 31);
        words[i >> 5] = value ? (words[i >> 5] | bit) : (words[i >> 5] & ~bit);
    }
    void set_all()
    {
        for (int w = 0; w < kWords; w++)
            words[w] = 0xFFFFFFFFu;
        if (N % 32 != 0)
            words[kWords - 1] = (1u << (N % 32)) - 1u;
    }
    bool operator==(const bitset& other) const
    {
        for (int w = 0; w < kWords; w++)
            if (words[w] != other.words[w])
                return false;
        return true;
    }
    bool operator!=(const bitset& other) const { return !(*this == other); }
};
}
