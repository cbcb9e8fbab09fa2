#include "Runtime/Utilities/StartupTimings.h"

#include <atomic>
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
};
Timings s_Timings;
// Read by any thread that opens a phase; only the counted thread touches the rest.
std::atomic<std::thread::id> s_Thread{std::thread::id()};
std::atomic<bool> s_Ended{false};
StartupClock s_Now = nullptr;

Clock::time_point Now() { return s_Now ? s_Now() : Clock::now(); }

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
    std::thread::id expected;
    const std::thread::id self = std::this_thread::get_id();
    return s_Thread.compare_exchange_strong(expected, self) || expected == self;
}
} // namespace

StartupTiming::StartupTiming(StartupPhase phase)
    : m_Counted(!s_Ended.load() && IsCountedThread() && s_Timings.depth < kMaxDepth)
{
    if (!m_Counted)
        return;
    Switch(Now());
    s_Timings.stack[s_Timings.depth++] = phase;
}

StartupTiming::~StartupTiming()
{
    if (!m_Counted || s_Timings.depth == 0)
        return;
    if (!s_Ended.load())
        Switch(Now());
    --s_Timings.depth;
}

double GetStartupSeconds(StartupPhase phase) { return s_Timings.seconds[phase]; }

void EndStartupTimings()
{
    if (s_Ended.load())
        return;
    const Clock::time_point now = Now();
    Switch(now);
    s_Timings.end = now;
    s_Ended.store(true);
}

bool StartupTimingsEnded() { return s_Ended.load(); }
Clock::time_point GetStartupTimingsEnd() { return s_Timings.end; }
void ResetStartupTimingsForTests(StartupClock now)
{
    s_Now = now;
    s_Timings = Timings();
    s_Thread.store(std::thread::id());
    s_Ended.store(false);
}
