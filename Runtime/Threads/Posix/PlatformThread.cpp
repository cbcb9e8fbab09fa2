#include "Runtime/Threads/Posix/PlatformThread.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadHelper.h"
#include <cstdio>

#include <cerrno>
#include <sched.h>

void PlatformThread::Create(Thread* thread, uint32_t stackSize, int processor)
{
    m_DefaultPriority = 0;
    m_Processor = processor;

    pthread_attr_t attr;
    pthread_attr_t* attrPtr = nullptr;
    if (stackSize != 0)
    {
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, stackSize);
        attrPtr = &attr;
    }
    // Marked before the thread exists: its body may join itself, which reads the handle.
    m_HasHandle = true;
    const int error = pthread_create(&m_Thread, attrPtr, &Thread::RunThreadWrapper, thread);
    if (attrPtr)
        pthread_attr_destroy(attrPtr);
    if (error != 0)
    {
        // Callers do not check; the thread simply never runs and the owner's join is a no-op.
        m_HasHandle = false;
        thread->m_Running.store(false);
        char message[128];
        snprintf(message, sizeof(message), "Failed to create thread '%s': %d", thread->GetName() ? thread->GetName() : "", error);
        ErrorString(message);
        return;
    }

    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;

    if (thread->GetPriority() != kNormalPriority)
        UpdatePriority(thread);
}

void PlatformThread::Join(const Thread* thread)
{
    if (!m_HasHandle)
        return;
    const bool self = pthread_equal(m_Thread, pthread_self()) != 0;
    if (self)
    {
        char message[128];
        snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***", thread->GetName() ? thread->GetName() : "");
        ErrorString(message);
    }
    // Joining oneself fails with EDEADLK; that answer is given without the call, which some
    // thread checkers count as a completed join.
    const int error = self ? EDEADLK : pthread_join(m_Thread, nullptr);
    if (error != 0)
    {
        char message[64];
        snprintf(message, sizeof(message), "Error joining threads: %d", error);
        ErrorString(message);
        // A failed join (a thread joining itself) keeps the handle, so the owner can still join
        // the thread and its resources are not lost.
        return;
    }
    m_HasHandle = false;
    m_Thread = pthread_t{};
}

void PlatformThread::UpdatePriority(const Thread* thread) const
{
    if (!m_HasHandle)
        return;
    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
        return;
    const int minPriority = sched_get_priority_min(policy);
    const int maxPriority = sched_get_priority_max(policy);
    const int target = Thread::MapPriority(thread->GetPriority(), minPriority, maxPriority, m_DefaultPriority);
    if (target != param.sched_priority)
    {
        param.sched_priority = target;
        pthread_setschedparam(m_Thread, policy, &param);
    }
}

void PlatformThread::Enter(const Thread* thread)
{
    ThreadHelper::SetThreadProcessor(thread, m_Processor);
}

void PlatformThread::Exit(const Thread*, void*)
{
}
