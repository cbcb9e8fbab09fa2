#pragma once
// The POSIX side of Thread: creation with an optional stack size, join, scheduling priority.

#include <pthread.h>
#include <cstdint>

class Thread;

class PlatformThread
{
public:
    PlatformThread() = default;
    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;

    void Create(Thread* thread, uint32_t stackSize, int processor);
    // Joins the thread if one exists; afterwards the handle is null.
    void Join(const Thread* thread);
    void UpdatePriority(const Thread* thread) const;
    // Called on the new thread before and after the entry point.
    void Enter(const Thread* thread);
    void Exit(const Thread* thread, void* result);

    bool HasHandle() const { return m_HasHandle; }
    pthread_t GetHandle() const { return m_Thread; }
    int GetDefaultPriority() const { return m_DefaultPriority; }
    int GetProcessor() const { return m_Processor; }

private:
    pthread_t m_Thread{};
    bool m_HasHandle = false;  // pthread_t has no portable null value
    int m_DefaultPriority = 0; // what the scheduler gave the thread at creation
    int m_Processor = -1;
};
