#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadHelper.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "tests/Runtime/Threads/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

namespace
{
struct Body
{
    Thread* thread = nullptr;
    Semaphore started;
    Semaphore release;
    std::atomic<int> loops{0};
    std::atomic<bool> isMain{true};
    std::atomic<bool> isMainForLogging{true};
    char osName[32] = {};
};

void* PollUntilQuit(void* data)
{
    Body* body = static_cast<Body*>(data);
    body->isMain = Thread::CurrentThreadIsMainThread();
    body->isMainForLogging = IsMainThreadForLogging();
    pthread_getname_np(pthread_self(), body->osName, sizeof(body->osName));
    body->started.Signal();
    while (!body->thread->IsQuitSignaled())
    {
        body->loops++;
        Thread::Sleep(0.0001);
    }
    return body;
}

void* WaitForRelease(void* data)
{
    Body* body = static_cast<Body*>(data);
    body->started.Signal();
    body->release.WaitForSignal();
    return nullptr;
}

void* ReturnAtOnce(void*)
{
    return nullptr;
}
}

TEST(Thread, RunsNamedBodyUntilQuitAndJoins)
{
    const char* longName = "BatchDeleteObjects";
    Thread thread;
    Body body;
    body.thread = &thread;
    thread.SetName(longName);
    EXPECT_FALSE(thread.IsRunning());
    thread.Run(&PollUntilQuit, &body);
    body.started.WaitForSignal();
    EXPECT_TRUE(thread.IsRunning());
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.GetPlatformThread().HasHandle());

    // The OS keeps 15 characters; the engine keeps the whole name.
    EXPECT_STREQ("BatchDeleteObje", body.osName);
    EXPECT_STREQ(longName, thread.GetName());
    // The main-thread test is false on every Thread, true here, and logging agrees.
    EXPECT_FALSE(body.isMain);
    EXPECT_FALSE(body.isMainForLogging);
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    EXPECT_TRUE(IsMainThreadForLogging());

    // Run clears the quit flag and may start the same Thread again.
    thread.Run(&PollUntilQuit, &body);
    EXPECT_FALSE(thread.IsQuitSignaled());
    body.started.WaitForSignal();
    thread.SignalQuit();
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, WaitForExitSignalsQuitOnlyWhileRunning)
{
    {
        // Without signalling, it waits for the body to finish on its own.
        Thread thread;
        Body body;
        thread.Run(&WaitForRelease, &body);
        body.started.WaitForSignal();
        body.release.Signal();
        thread.WaitForExit(false);
        EXPECT_FALSE(thread.IsQuitSignaled());
        EXPECT_FALSE(thread.IsRunning());
    }
    {
        // A body that already finished: no quit flag, still joined.
        Thread thread;
        thread.Run(&ReturnAtOnce, nullptr);
        while (thread.IsRunning())
            Thread::Sleep(0.0001);
        thread.WaitForExit(true);
        EXPECT_FALSE(thread.IsQuitSignaled());
        EXPECT_FALSE(thread.GetPlatformThread().HasHandle());
    }
    {
        // Never run: nothing visible happens.
        LogCapture log;
        Thread thread;
        thread.WaitForExit();
        EXPECT_FALSE(thread.GetPlatformThread().HasHandle());
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_TRUE(log.Messages().empty());
    }
}

namespace
{
struct SelfJoin
{
    Thread thread;
    Semaphore joined;
};
void* JoinSelf(void* data)
{
    SelfJoin* self = static_cast<SelfJoin*>(data);
    self->thread.WaitForExit(false);
    self->joined.Signal();
    return nullptr;
}
}

TEST(Thread, JoiningItselfLogsBothErrorsAndReturns)
{
    LogCapture log;
    SelfJoin self;
    self.thread.SetName("Selfish");
    self.thread.Run(&JoinSelf, &self);
    self.joined.WaitForSignal();
    // The failed self-join keeps the handle, so the owner can still join the thread.
    EXPECT_TRUE(self.thread.GetPlatformThread().HasHandle());
    self.thread.WaitForExit();
    EXPECT_FALSE(self.thread.GetPlatformThread().HasHandle());
    const auto messages = log.Messages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("***Thread 'Selfish' tried to join itself!***", messages[0]);
    EXPECT_EQ(0u, messages[1].rfind("Error joining threads: ", 0));
}

TEST(Thread, PriorityMapping)
{
    struct Case
    {
        ThreadPriority priority;
        int min, max, def, expected;
    } cases[] = {
        {kHighPriority, 15, 47, 31, 47},
        {kNormalPriority, 15, 47, 31, 31},
        {kBelowNormalPriority, 15, 47, 31, 23},
        {kBelowNormalPriority, 15, 47, 15, 15},
        {kBelowNormalPriority, 0, 10, 5, 2}, // truncating division
        {kLowPriority, 15, 47, 31, 15},
        {(ThreadPriority)3, 15, 47, 31, 15}, // unknown values act as low
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Thread::MapPriority(c.priority, c.min, c.max, c.def)) << c.priority << " " << c.def;
}

TEST(Thread, PrioritySetBeforeRunIsKeptAndApplied)
{
    Thread thread;
    Body body;
    body.thread = &thread;
    thread.SetPriority(kLowPriority);
    EXPECT_EQ(kLowPriority, thread.GetPriority());
    thread.Run(&PollUntilQuit, &body);
    body.started.WaitForSignal();
    thread.SetPriority(kHighPriority);
    thread.SetPriority(kHighPriority);
    EXPECT_EQ(kHighPriority, thread.GetPriority());
    thread.WaitForExit();
}

TEST(Thread, SleepDurationTruncatesToMicroseconds)
{
    struct Case
    {
        double seconds;
        long sec, nsec;
    } cases[] = {
        {0.25, 0, 250000000},
        {0.0000015, 0, 1000},
        {2.5, 2, 500000000},
        {0.0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const timespec t = ThreadHelper::SleepDuration(c.seconds);
        EXPECT_EQ(c.sec, (long)t.tv_sec) << c.seconds;
        EXPECT_EQ(c.nsec, (long)t.tv_nsec) << c.seconds;
    }
    EXPECT_LT(ThreadHelper::SleepDuration(-0.5).tv_sec, 0);
    Thread::Sleep(-1.0); // returns at once
}

TEST(Thread, NameTruncation)
{
    char out[16];
    ThreadHelper::TruncateThreadName("Worker Thread", out);
    EXPECT_STREQ("Worker Thread", out);
    ThreadHelper::TruncateThreadName("0123456789abcdefXYZ", out);
    EXPECT_STREQ("0123456789abcde", out);
    ThreadHelper::TruncateThreadName(nullptr, out);
    EXPECT_STREQ("", out);
}

namespace
{
struct TryLockProbe
{
    Mutex* mutex;
    std::atomic<bool> took{true};
};
void* TryFromOtherThread(void* data)
{
    TryLockProbe* probe = static_cast<TryLockProbe*>(data);
    probe->took = probe->mutex->TryLock();
    if (probe->took)
        probe->mutex->Unlock();
    return nullptr;
}
}

TEST(Mutex, IsRecursiveAndTryLockFailsOnOtherThreads)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock()); // the owner may take it again
    {
        Mutex::AutoLock lock(mutex);
    }
    mutex.Unlock();

    TryLockProbe probe{&mutex};
    Thread other;
    other.Run(&TryFromOtherThread, &probe);
    other.WaitForExit();
    EXPECT_FALSE(probe.took); // still held once

    mutex.Unlock();
    other.Run(&TryFromOtherThread, &probe);
    other.WaitForExit();
    EXPECT_TRUE(probe.took);
}

namespace
{
struct Counter
{
    Mutex mutex;
    int value = 0;
};
void* AddMany(void* data)
{
    Counter* counter = static_cast<Counter*>(data);
    for (int i = 0; i < 10000; ++i)
    {
        Mutex::AutoLock lock(counter->mutex);
        Mutex::AutoLock nested(counter->mutex);
        counter->value++;
    }
    return nullptr;
}
}

TEST(Mutex, SerialisesThreads)
{
    Counter counter;
    Thread threads[4];
    for (Thread& t : threads)
        t.Run(&AddMany, &counter);
    for (Thread& t : threads)
        t.WaitForExit();
    EXPECT_EQ(40000, counter.value);
}

namespace
{
struct SemaphoreProbe
{
    Semaphore semaphore;
    Semaphore done;
    std::atomic<int> passed{0};
};
void* WaitTwice(void* data)
{
    SemaphoreProbe* probe = static_cast<SemaphoreProbe*>(data);
    for (int i = 0; i < 2; ++i)
    {
        probe->semaphore.WaitForSignal();
        probe->passed++;
        probe->done.Signal();
    }
    return nullptr;
}
}

TEST(Semaphore, CountsSignalsAndResetDropsThem)
{
    {
        Semaphore semaphore;
        semaphore.Signal();
        semaphore.Signal();
        semaphore.WaitForSignal();
        semaphore.WaitForSignal();
    }
    SemaphoreProbe probe;
    probe.semaphore.Signal();
    probe.semaphore.Signal();
    probe.semaphore.Reset(); // both pending signals are dropped
    Thread waiter;
    waiter.Run(&WaitTwice, &probe);
    Thread::Sleep(0.005);
    EXPECT_EQ(0, probe.passed.load()); // blocked after the reset
    probe.semaphore.Signal();
    probe.done.WaitForSignal();
    EXPECT_EQ(1, probe.passed.load());
    probe.semaphore.Signal();
    waiter.WaitForExit(false);
    EXPECT_EQ(2, probe.passed.load());
}

namespace
{
const uint32_t kSpinNanoseconds = 200000;
void* SpinWaitTwice(void* data)
{
    SemaphoreProbe* probe = static_cast<SemaphoreProbe*>(data);
    for (int i = 0; i < 2; ++i)
    {
        probe->semaphore.WaitForSignal(kSpinNanoseconds);
        probe->passed++;
        probe->done.Signal();
    }
    return nullptr;
}
}

// A spinning wait takes one signal per wait, whether it finds it at once, during its spin or only
// after it went to sleep.
TEST(Semaphore, SpinningWaitTakesOneSignalFoundAtOnceOrAfterItSlept)
{
    Semaphore semaphore;
    EXPECT_FALSE(semaphore.TryWait());
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal(kSpinNanoseconds);
    EXPECT_TRUE(semaphore.TryWait());
    EXPECT_FALSE(semaphore.TryWait());

    SemaphoreProbe probe;
    Thread waiter;
    waiter.Run(&SpinWaitTwice, &probe);
    probe.semaphore.Signal(); // most likely taken while the waiter spins
    probe.done.WaitForSignal();
    EXPECT_EQ(1, probe.passed.load());
    Thread::Sleep(0.02); // far beyond the spin: the waiter sleeps
    EXPECT_EQ(1, probe.passed.load());
    probe.semaphore.Signal();
    waiter.WaitForExit(false);
    EXPECT_EQ(2, probe.passed.load());
    EXPECT_FALSE(probe.semaphore.TryWait());
}

namespace
{
struct Shared : ThreadSharedObject
{
    explicit Shared(std::atomic<int>* destroyed) : destroyed(destroyed) {}
    ~Shared() override { (*destroyed)++; }
    std::atomic<int>* destroyed;
};
void* ReleaseOnce(void* data)
{
    static_cast<Shared*>(data)->Release(kMemThread);
    return nullptr;
}
}

TEST(ThreadSharedObject, LastReleaseOnAnyThreadDestroys)
{
    std::atomic<int> destroyed{0};
    Shared* shared = KORVO_NEW(Shared, kMemThread)(&destroyed);
    EXPECT_EQ(1, shared->GetRefCount());
    Thread threads[3];
    for (int i = 0; i < 3; ++i)
        shared->AddRef();
    for (Thread& t : threads)
        t.Run(&ReleaseOnce, shared);
    for (Thread& t : threads)
        t.WaitForExit();
    EXPECT_EQ(0, destroyed.load());
    shared->Release(kMemThread);
    EXPECT_EQ(1, destroyed.load());

    Shared* plain = new Shared(&destroyed);
    plain->Release();
    EXPECT_EQ(2, destroyed.load());
}
