#include "Runtime/Containers/DateTime.h"

#include <atomic>
#include <ctime>

namespace
{
struct TimeBase
{
    uint64_t numerator;
    uint64_t denominator;
};

// CLOCK_MONOTONIC counts nanoseconds: its time base is 1/1. Queried once; the query is idempotent,
// so racing first uses agree.
TimeBase QueryTimeBase()
{
    timespec resolution;
    clock_getres(CLOCK_MONOTONIC, &resolution);
    return TimeBase{1, 1};
}

std::atomic<uint64_t> s_Numerator{0};
std::atomic<uint64_t> s_Denominator{0};
} // namespace

uint64_t GetHighResolutionTicks()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000000ull + (uint64_t)ts.tv_nsec;
}

uint64_t TimeToNanoseconds(uint64_t ticks)
{
    uint64_t denominator = s_Denominator.load(std::memory_order_acquire);
    if (denominator == 0)
    {
        TimeBase base = QueryTimeBase();
        s_Numerator.store(base.numerator, std::memory_order_relaxed);
        s_Denominator.store(base.denominator, std::memory_order_release);
        denominator = base.denominator;
    }
    return ticks * s_Numerator.load(std::memory_order_relaxed) / denominator;
}
