#pragma once
// Per-platform helpers of the thread wrapper.

#include <ctime>

class Thread;

namespace ThreadHelper
{
    // Names the calling thread after thread->GetName(). The OS keeps at most 15 characters; the
    // engine's full name stays on the Thread.
    void SetThreadName(const Thread* thread);
    // Processor affinity hint; has no effect on this platform.
    void SetThreadProcessor(const Thread* thread, int processor);
    void Sleep(double seconds);

    // The duration Sleep asks of nanosleep: whole seconds from the single-precision value (rounded
    // down), the remainder truncated to whole microseconds.
    timespec SleepDuration(double seconds);
    // The OS-visible form of an engine thread name (at most 15 characters).
    void TruncateThreadName(const char* name, char (&out)[16]);
}
