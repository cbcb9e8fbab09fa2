#pragma once
// The one clock of the process: the display link fires by it and the engine's time reads it.
// The default is the monotonic clock; tests install a VirtualClock and advance it themselves, so
// frame timing is exact and nothing sleeps.

class IClock
{
public:
    virtual ~IClock() {}
    // Seconds on a monotonic scale (origin unspecified).
    virtual double Now() = 0;
    // Returns once Now() >= seconds; a virtual clock moves there at once.
    virtual void WaitUntil(double seconds) = 0;
};

class MonotonicClock : public IClock
{
public:
    double Now() override;
    void WaitUntil(double seconds) override;
};

class VirtualClock : public IClock
{
public:
    explicit VirtualClock(double start = 0.0) : m_Now(start) {}
    double Now() override { return m_Now; }
    void WaitUntil(double seconds) override
    {
        if (seconds > m_Now)
            m_Now = seconds;
    }
    void Advance(double seconds) { m_Now += seconds; }

private:
    double m_Now;
};

// Installs the process clock (null: the monotonic clock). The clock must outlive its use.
void SetClock(IClock* clock);
IClock& GetClock();
