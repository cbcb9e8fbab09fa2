#include "Runtime/Threads/Semaphore.h"

#include "Runtime/Threads/AtomicList.h"

#include <chrono>

void Semaphore::WaitForSignal(uint32_t spinNanoseconds)
{
    if (m_Semaphore.TryWait())
        return;
    typedef std::chrono::steady_clock Clock;
    const Clock::time_point end = Clock::now() + std::chrono::nanoseconds(spinNanoseconds);
    // The clock is read once every few looks; a look is one load while the count is zero.
    for (;;)
    {
        for (int look = 0; look < 16; ++look)
        {
            AtomicList::Relax();
            if (m_Semaphore.TryWait())
                return;
        }
        if (Clock::now() >= end)
            break;
    }
    m_Semaphore.WaitForSignal();
}
