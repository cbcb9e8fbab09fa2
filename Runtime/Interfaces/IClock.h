#pragma once
// The one clock of the process: the display link fires by it, the engine's time reads it, and the
// class library's wall time (DateTime.Now and UtcNow) comes from it. The default is the monotonic
// clock with the system's wall time; tests install a VirtualClock and advance it themselves, so
// frame timing is exact, nothing sleeps and the date is the one the test set.

#include <atomic>
#include <cstdint>

// A moment of wall time: seconds since 1970-01-01 00:00:00 UTC, and the offset of the local time
// zone from UTC at that moment (east positive).
struct WallTime
{
    double utcSeconds = 0.0;
    int32_t localOffsetSeconds = 0;
};

class IClock
{
public:
    virtual ~IClock() {}
    // Seconds on a monotonic scale (origin unspecified).
    virtual double Now() = 0;
    // Returns once Now() >= seconds; a virtual clock moves there at once.
    virtual void WaitUntil(double seconds) = 0;
    // The system's wall time and local zone unless a clock says otherwise.
    virtual WallTime GetWallTime();
};

class MonotonicClock : public IClock
{
public:
    double Now() override;
    void WaitUntil(double seconds) override;
};

// Monotonic and wall time both move only when the test moves them: the wall time set last plus the
// monotonic time since it was set. It starts at 1970-01-01 00:00:00 UTC with a zero offset. The
// test's thread moves it; other threads (web transfers timing their progress) may read it.
class VirtualClock : public IClock
{
public:
    explicit VirtualClock(double start = 0.0) : m_Now(start), m_WallSetAt(start) {}
    double Now() override { return m_Now.load(std::memory_order_relaxed); }
    void WaitUntil(double seconds) override
    {
        if (seconds > Now())
            m_Now.store(seconds, std::memory_order_relaxed);
    }
    void Advance(double seconds) { m_Now.store(Now() + seconds, std::memory_order_relaxed); }

    WallTime GetWallTime() override { return WallTime{m_Wall.utcSeconds + (Now() - m_WallSetAt), m_Wall.localOffsetSeconds}; }
    void SetWallTime(double utcSeconds, int32_t localOffsetSeconds)
    {
        m_Wall = WallTime{utcSeconds, localOffsetSeconds};
        m_WallSetAt = Now();
    }

private:
    std::atomic<double> m_Now;
    WallTime m_Wall;
    double m_WallSetAt;
};

// Installs the process clock (null: the monotonic clock). The clock must outlive its use.
void SetClock(IClock* clock);
IClock& GetClock();
