#pragma once
// DateTime: a 48-bit count of seconds since 1970-01-01 00:00:00 UTC, split into a 16-bit high
// part and a 32-bit low part, with a 16-bit field between them that every conversion sets to 0.
// All zero is the default (empty) value.

#include <cstdint>

#define KORVO_HAS_CORE_DATETIME 1

struct DateTime
{
    uint16_t highSeconds = 0;
    uint16_t fraction = 0;
    uint32_t lowSeconds = 0;

    bool IsEmpty() const { return highSeconds == 0 && fraction == 0 && lowSeconds == 0; }
    bool operator==(const DateTime& o) const
    {
        return highSeconds == o.highSeconds && fraction == o.fraction && lowSeconds == o.lowSeconds;
    }
    bool operator!=(const DateTime& o) const { return !(*this == o); }
};

// Low part the seconds, high part their sign extension (0 or 0xFFFF).
inline void UnixTimeToKorvoTime(long seconds, DateTime& out)
{
    out.lowSeconds = (uint32_t)seconds;
    out.highSeconds = seconds < 0 ? 0xFFFF : 0;
    out.fraction = 0;
}

// Ticks of the platform's high-resolution clock (CLOCK_MONOTONIC here) and their conversion to
// nanoseconds through the clock's time base, queried once on first use.
uint64_t GetHighResolutionTicks();
uint64_t TimeToNanoseconds(uint64_t ticks);
