#pragma once
// The recursive lock of the heap allocators. Their critical sections are a few dozen instructions,
// so the lock is taken with one atomic exchange and released with a plain store; a thread that
// finds it taken spins briefly and then yields its time slice until the holder lets go. The owning
// thread may lock it again and must unlock it as often.
//
// While the process has never started a second thread (static initialisation, single-threaded
// tools) nobody can contend, so the lock is marked taken with a plain store, as the C library does
// for its own heap; the C library clears the flag before any second thread runs.

#include <atomic>
#include <cstdint>

#include <sched.h>
#if defined(__GLIBC__)
#include <sys/single_threaded.h>
#endif

class AllocatorLock
{
public:
    AllocatorLock() = default;
    AllocatorLock(const AllocatorLock&) = delete;
    AllocatorLock& operator=(const AllocatorLock&) = delete;

    void lock()
    {
        const uintptr_t self = ThreadToken();
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            m_Depth++;
            return;
        }
        if (IsSingleThreaded())
            m_Locked.store(true, std::memory_order_relaxed);
        else
            while (m_Locked.exchange(true, std::memory_order_acquire))
                WaitUntilFree();
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
    }

    void unlock()
    {
        if (--m_Depth)
            return;
        m_Owner.store(0, std::memory_order_relaxed);
        m_Locked.store(false, std::memory_order_release);
    }

    bool IsHeldByCallingThread() const { return m_Owner.load(std::memory_order_relaxed) == ThreadToken(); }

private:
    // Only the owner writes its own token, so a thread reads its token here exactly while it holds
    // the lock.
    static uintptr_t ThreadToken()
    {
        static thread_local char token;
        return (uintptr_t)&token;
    }

    static bool IsSingleThreaded()
    {
#if defined(__GLIBC__)
        return __libc_single_threaded != 0;
#else
        return false;
#endif
    }

    static void CpuRelax()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
        __asm__ __volatile__("yield");
#endif
    }

    void WaitUntilFree() const
    {
        for (int spins = 0; m_Locked.load(std::memory_order_relaxed); spins++)
        {
            if (spins < 100)
                CpuRelax();
            else
                sched_yield();
        }
    }

    std::atomic<bool> m_Locked{false};
    uint32_t m_Depth = 0;
    std::atomic<uintptr_t> m_Owner{0};
};
