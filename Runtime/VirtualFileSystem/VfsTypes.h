#pragma once
// The core value types the file layer's interfaces carry: DateTime, Hash128, KorvoGUID and the
// growable array of enumeration results.

#include "Runtime/Containers/dynamic_array.h"

#include <cstdint>
#include <cstring>

#ifndef KORVO_HAS_CORE_DATETIME
// 48-bit count of seconds since 1970-01-01 00:00:00 UTC; all zero is the empty value.
struct DateTime
{
    uint16_t highSeconds = 0;
    uint16_t fraction = 0; // 0 in every conversion
    uint32_t lowSeconds = 0;

    bool IsEmpty() const { return highSeconds == 0 && fraction == 0 && lowSeconds == 0; }
    bool operator==(const DateTime& o) const
    {
        return highSeconds == o.highSeconds && fraction == o.fraction && lowSeconds == o.lowSeconds;
    }
};
#endif

#ifndef KORVO_HAS_CORE_HASH128
struct Hash128
{
    uint8_t bytes[16] = {};
    bool IsValid() const
    {
        static const uint8_t kZero[16] = {};
        return std::memcmp(bytes, kZero, 16) != 0;
    }
};
#endif

#ifndef KORVO_HAS_CORE_GUID
struct KorvoGUID
{
    uint32_t data[4] = {};
    bool IsValid() const { return data[0] | data[1] | data[2] | data[3]; }
};
#endif

namespace vfs
{
// A Unix time as the engine's DateTime: low part the seconds, high part their sign extension.
inline DateTime UnixTimeToDateTime(int64_t seconds)
{
    DateTime t;
    t.lowSeconds = static_cast<uint32_t>(seconds);
    t.highSeconds = seconds < 0 ? 0xFFFF : 0;
    t.fraction = 0;
    return t;
}
}
