#include "Runtime/Utilities/HashFunctions.h"

#include <climits>
#include <zlib.h>

uint32_t CRCFeed(uint32_t crc, const void* data, size_t length)
{
    // zlib's crc32 takes and returns the finished (complemented) value.
    uLong value = ~crc & 0xFFFFFFFFu;
    const Bytef* bytes = static_cast<const Bytef*>(data);
    while (length > 0)
    {
        const uInt chunk = length > UINT_MAX ? UINT_MAX : (uInt)length;
        value = crc32(value, bytes, chunk);
        bytes += chunk;
        length -= chunk;
    }
    return ~(uint32_t)value;
}

uint32_t FNVHash(const char* text)
{
    uint32_t h = 0x811C9DC5u;
    for (const signed char* c = reinterpret_cast<const signed char*>(text); *c; ++c)
        h = (h ^ (uint32_t)(int32_t)*c) * 16777619u;
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
