#pragma once
// The kernel's absolute time on Linux: the monotonic clock in nanoseconds, so the timebase is 1/1.

#include "Runtime/Containers/DateTime.h"

#include <cstdint>

struct mach_timebase_info_data_t
{
    uint32_t numer;
    uint32_t denom;
};

inline uint64_t mach_absolute_time()
{
    return GetHighResolutionTicks();
}

inline int mach_timebase_info(mach_timebase_info_data_t* info)
{
    info->numer = 1;
    info->denom = 1;
    return 0;
}
