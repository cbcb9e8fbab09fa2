#pragma once
// The POSIX side of Semaphore: one unnamed counting semaphore, count 0 when created.

#include <cerrno>
#include <semaphore.h>

class PlatformSemaphore
{
public:
    void Create()
    {
        if (!m_Created)
            m_Created = sem_init(&m_Semaphore, 0, 0) == 0;
    }
    void Destroy()
    {
        if (m_Created)
            sem_destroy(&m_Semaphore);
        m_Created = false;
    }
    // Waits with no time-out until the count is positive, then decrements it.
    void WaitForSignal()
    {
        if (!m_Created)
            return;
        while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
        {
        }
    }
    // Takes a signal when the count is positive, without blocking; true when it did.
    bool TryWait()
    {
        if (!m_Created)
            return true;
        int result;
        while ((result = sem_trywait(&m_Semaphore)) != 0 && errno == EINTR)
        {
        }
        return result == 0;
    }
    void Signal()
    {
        if (m_Created)
            sem_post(&m_Semaphore);
    }
    // Drops signals not yet consumed. No thread may wait on or signal the semaphore meanwhile.
    void Reset()
    {
        Destroy();
        Create();
    }

private:
    sem_t m_Semaphore;
    bool m_Created = false;
};
