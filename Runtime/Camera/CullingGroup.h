#pragma once
// A script culling group's engine side. Only its lifetime exists so far: scripts create none yet,
// and the culling that would send its state changes is not built.

#include <atomic>

class CullingGroup
{
public:
    CullingGroup() { s_Live.fetch_add(1, std::memory_order_relaxed); }
    ~CullingGroup() { s_Live.fetch_sub(1, std::memory_order_relaxed); }
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Groups that exist now, for leak checks.
    static int LiveCount() { return s_Live.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<int> s_Live{0};
};
