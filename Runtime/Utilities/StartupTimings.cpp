#include "Runtime/Utilities/StartupTimings.h"

#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
const int kMaxDepth = 32;

struct Timings
{
    double seconds[kStartupPhaseCount] = {};
    StartupPhase stack[kMaxDepth] = {};
    int depth = 0;
    Clock::time_point lastSwitch;
    Clock::time_point end;
    std::thread::id thread;
    bool threadKnown = false;
    bool ended = false;
};
Timings s_Timings;

// The time since the last switch goes to the phase open on top.
void Switch(Clock::time_point now)
{
    if (s_Timings.depth > 0)
        s_Timings.seconds[s_Timings.stack[s_Timings.depth - 1]] +=
            std::chrono::duration<double>(now - s_Timings.lastSwitch).count();
    s_Timings.lastSwitch = now;
}

bool IsCountedThread()
{
    if (!s_Timings.threadKnown)
    {
        s_Timings.thread = std::this_thread::get_id();
        s_Timings.threadKnown = true;
    }
    return s_Timings.thread == std::this_thread::get_id();
}
} // namespace

StartupTiming::StartupTiming(StartupPhase phase)
    : m_Counted(!s_Timings.ended && s_Timings.depth < kMaxDepth && IsCountedThread())
{
    if (!m_Counted)
        return;
    Switch(Clock::now());
    s_Timings.stack[s_Timings.depth++] = phase;
}

StartupTiming::~StartupTiming()
{
    if (!m_Counted || s_Timings.depth == 0)
        return;
    if (!s_Timings.ended)
        Switch(Clock::now());
    --s_Timings.depth;
}

double GetStartupSeconds(StartupPhase phase) { return s_Timings.seconds[phase]; }

void EndStartupTimings()
{
    if (s_Timings.ended)
        return;
    const Clock::time_point now = Clock::now();
    Switch(now);
    s_Timings.end = now;
    s_Timings.ended = true;
}

bool StartupTimingsEnded() { return s_Timings.ended; }
Clock::time_point GetStartupTimingsEnd() { return s_Timings.end; }
void ResetStartupTimingsForTests() { s_Timings = Timings(); }
