#include "Runtime/Utilities/MurmurHash64A.h"

namespace
{
const uint64_t kMurmur64M = 0xc6a4a7935bd1e995ull;
const int kMurmur64R = 47;

inline uint64_t ReadBlock64(const uint8_t* p)
{
    uint64_t k = 0;
    for (int i = 7; i >= 0; --i)
        k = (k << 8) | p[i];
    return k;
}
} // namespace

uint64_t MurmurHash64A(const void* data, size_t size, uint64_t seed)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint64_t h = seed ^ (uint64_t(size) * kMurmur64M);
    for (; size >= 8; size -= 8, bytes += 8)
    {
        uint64_t k = ReadBlock64(bytes);
        k *= kMurmur64M;
        k ^= k >> kMurmur64R;
        k *= kMurmur64M;
        h ^= k;
        h *= kMurmur64M;
    }
    if (size != 0)
    {
        for (size_t i = size; i-- > 0;)
            h ^= uint64_t(bytes[i]) << (8 * i);
        h *= kMurmur64M;
    }
    h ^= h >> kMurmur64R;
    h *= kMurmur64M;
    h ^= h >> kMurmur64R;
    return h;
}
