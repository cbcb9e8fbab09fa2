#pragma once
// The kernel's absolute time on Linux: the monotonic clock in nanoseconds, so the timebase is 1/1.

#include <cstdint>
#include <ctime>

struct mach_timebase_info_data_t
{
    uint32_t numer;
    uint32_t denom;
};

inline uint64_t mach_absolute_time()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

inline int mach_timebase_info(mach_timebase_info_data_t* info)
{
    info->numer = 1;
    info->denom = 1;
    return 0;
}
