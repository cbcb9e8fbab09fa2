#pragma once
// Mutex: the engine's recursive lock. The owning thread may lock it again and must unlock it as
// often; the last matching Unlock releases it.

#include "Runtime/Threads/Posix/PlatformMutex.h"

class Mutex
{
public:
    // Locks a mutex for the scope it lives in.
    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }
    // True when the lock was taken (also when the calling thread already holds it); false at once
    // when another thread holds it.
    bool TryLock() { return m_Mutex.TryLock(); }

private:
    PlatformMutex m_Mutex;
};
