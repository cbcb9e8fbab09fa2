#pragma once
// Thread: a joinable worker thread with an advisory quit flag, a priority and a name.
//
// Every engine thread runs through one start routine that sets up and tears down the thread's
// memory state around the entry point. The destructor neither stops nor joins: owners call
// WaitForExit first.

#include "Runtime/Threads/AtomicWord.h"
#include "Runtime/Threads/Posix/PlatformThread.h"

#include <cstdint>
#include <pthread.h>

enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

typedef pthread_t ThreadId;

class Thread
{
public:
    typedef void* (*EntryPoint)(void* userData);

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // stackSize 0 takes the platform default; processor is a hint (-1 for any).
    void Run(EntryPoint entryPoint, void* userData, uint32_t stackSize = 0, int processor = -1);
    void SignalQuit();
    // Joins the thread (nothing happens when none was started), setting the quit flag first when
    // signalQuit is true and the thread is still running.
    void WaitForExit(bool signalQuit = true);

    bool IsRunning() const { return m_Running.load(kAtomicRelaxed); }
    bool IsQuitSignaled() const { return m_QuitRequested.load(kAtomicRelaxed); }

    // Applied at once when running, otherwise when the thread is created.
    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; }

    // The name is not copied; it must outlive the thread. Set it before Run.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    const PlatformThread& GetPlatformThread() const { return m_Thread; }

    static void Sleep(double seconds);
    static ThreadId GetCurrentThreadID();
    static bool EqualsCurrentThreadID(ThreadId id);

    // The main thread: recorded during static initialisation and again by the runtime start
    // (RecordMainThread), which also tells logging, so both agree.
    static ThreadId mainThreadId;
    static void RecordMainThread();
    static bool CurrentThreadIsMainThread();

    // The scheduler priority for an engine priority, given the policy's range and the priority the
    // thread was created with. Below normal lies halfway between min and the default.
    static int MapPriority(ThreadPriority priority, int minPriority, int maxPriority, int defaultPriority);

private:
    static void* RunThreadWrapper(void* thread);
    friend class PlatformThread;

    PlatformThread m_Thread;
    void* m_UserData = nullptr;
    EntryPoint m_EntryPoint = nullptr;
    AtomicWord<bool> m_Running{false};
    AtomicWord<bool> m_QuitRequested{false};
    ThreadPriority m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
};
