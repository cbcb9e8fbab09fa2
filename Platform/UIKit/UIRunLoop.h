#pragma once
// The main run loop with its main queue, and the display link scheduled on it.
//
// One pass of the loop: run the blocks queued on the main queue before the pass began, then the
// delayed performs that are due, then fire each display link that is due; then wait on the process
// clock (IClock) until the next due time. With a virtual clock the wait is a jump, so a run of N
// display-link ticks takes no wall time and every timestamp is exact.

#include <cstdint>
#include <functional>
#include <vector>

class CADisplayLink;

class UIRunLoop
{
public:
    static UIRunLoop& Main();

    // The main queue: runs on the next pass, in order.
    void DispatchAsync(std::function<void()> block);
    // performSelector:afterDelay: — runs on the first pass at or after now + delay.
    void PerformAfterDelay(double delay, std::function<void()> block);

    // Runs passes until Stop() or an exit request. Returns false when nothing is left that could
    // ever run (no queued work, no timers, no unpaused display link).
    bool Run();
    void Stop() { m_Stopped = true; }
    bool IsStopped() const { return m_Stopped; }

    // Called after every pass (the application's scenario and run limits).
    void SetPassObserver(std::function<void()> observer) { m_PassObserver = std::move(observer); }

    // Display-link ticks fired since the process started.
    uint64_t GetTickCount() const { return m_Ticks; }

    // Drops all queued work, timers, links and observers (tests; a new application run).
    void Reset();

private:
    friend class CADisplayLink;
    struct Timer
    {
        double due;
        uint64_t sequence;
        std::function<void()> block;
    };
    void RunOnePass();
    bool NextDueTime(double& due) const;

    std::vector<std::function<void()>> m_Queue;
    std::vector<Timer> m_Timers;
    std::vector<CADisplayLink*> m_Links;
    std::function<void()> m_PassObserver;
    uint64_t m_Sequence = 0;
    uint64_t m_Ticks = 0;
    bool m_Stopped = false;
};

// Calls its action once every frameInterval screen refreshes while added to a run loop and not
// paused. A tick that comes late skips the refreshes it missed instead of queueing them.
class CADisplayLink
{
public:
    explicit CADisplayLink(std::function<void(CADisplayLink&)> action) : m_Action(std::move(action)) {}
    ~CADisplayLink() { invalidate(); }
    CADisplayLink(const CADisplayLink&) = delete;
    CADisplayLink& operator=(const CADisplayLink&) = delete;

    void addToRunLoop(UIRunLoop& loop);
    void invalidate();

    void setFrameInterval(int interval) { m_FrameInterval = interval < 1 ? 1 : interval; }
    int frameInterval() const { return m_FrameInterval; }
    void setPaused(bool paused);
    bool paused() const { return m_Paused; }
    // The clock time of the refresh the current action belongs to, and of the one before.
    double timestamp() const { return m_Timestamp; }
    double duration() const;

private:
    friend class UIRunLoop;
    double Period() const;

    std::function<void(CADisplayLink&)> m_Action;
    UIRunLoop* m_Loop = nullptr;
    int m_FrameInterval = 1;
    bool m_Paused = false;
    double m_NextFire = 0.0;
    double m_Timestamp = 0.0;
};
