#pragma once
// Semaphore: a counting semaphore whose count starts at zero.

#include "Runtime/Threads/Posix/PlatformSemaphore.h"

#include <cstdint>

class Semaphore
{
public:
    Semaphore() { m_Semaphore.Create(); }
    ~Semaphore() { m_Semaphore.Destroy(); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void WaitForSignal() { m_Semaphore.WaitForSignal(); }
    // Looks for a signal (a pause between looks) for up to spinNanoseconds, then sleeps as
    // WaitForSignal: a signal that comes within that time costs neither side a sleep or a wake-up.
    void WaitForSignal(uint32_t spinNanoseconds);
    bool TryWait() { return m_Semaphore.TryWait(); }
    void Signal() { m_Semaphore.Signal(); }
    // Releases the semaphore and makes a new one with count 0, dropping pending signals. It must
    // not be called while another thread may wait on or signal it.
    void Reset() { m_Semaphore.Reset(); }

private:
    PlatformSemaphore m_Semaphore;
};
