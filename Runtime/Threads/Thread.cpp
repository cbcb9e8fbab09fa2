#include "Runtime/Threads/Thread.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/ThreadHelper.h"

// [SECTION] Main thread
ThreadId Thread::mainThreadId;

namespace
{
    // Static initialisation runs on the main thread before main.
    struct MainThreadRecorder
    {
        MainThreadRecorder() { Thread::RecordMainThread(); }
    } s_MainThreadRecorder;
}

void Thread::RecordMainThread()
{
    mainThreadId = GetCurrentThreadID();
    SetMainThreadForLogging();
}

bool Thread::CurrentThreadIsMainThread()
{
    return EqualsCurrentThreadID(mainThreadId);
}

ThreadId Thread::GetCurrentThreadID()
{
    return pthread_self();
}

bool Thread::EqualsCurrentThreadID(ThreadId id)
{
    return pthread_equal(id, pthread_self()) != 0;
}

// [SECTION] Thread
Thread::Thread() = default;
Thread::~Thread() = default;

void Thread::Run(EntryPoint entryPoint, void* userData, uint32_t stackSize, int processor)
{
    m_QuitRequested.store(false);
    m_UserData = userData;
    m_EntryPoint = entryPoint;
    m_Running.store(true);
    m_Thread.Create(this, stackSize, processor);
}

void Thread::SignalQuit()
{
    m_QuitRequested.store(true);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        SignalQuit();
    m_Thread.Join(this);
    m_Running.store(false);
}

void Thread::SetPriority(ThreadPriority priority)
{
    if (m_Priority == priority)
        return;
    m_Priority = priority;
    if (IsRunning())
        m_Thread.UpdatePriority(this);
}

void Thread::Sleep(double seconds)
{
    ThreadHelper::Sleep(seconds);
}

int Thread::MapPriority(ThreadPriority priority, int minPriority, int maxPriority, int defaultPriority)
{
    switch (priority)
    {
        case kHighPriority: return maxPriority;
        case kNormalPriority: return defaultPriority;
        case kBelowNormalPriority: return minPriority + (defaultPriority - minPriority) / 2;
        case kLowPriority:
        default: return minPriority;
    }
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    MemoryManager::ThreadInitialize(0); // the thread's temporary allocator, default size
    thread->m_Thread.Enter(thread);
    ThreadHelper::SetThreadName(thread);

    void* result = thread->m_EntryPoint(thread->m_UserData);

    thread->m_Running.store(false); // seq_cst store: the full barrier after clearing
    MemoryManager::ThreadCleanup();
    thread->m_Thread.Exit(thread, result);
    return result;
}
