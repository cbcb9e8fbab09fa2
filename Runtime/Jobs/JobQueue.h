#pragma once
// JobQueue: short tasks on a pool of worker threads, scheduled in groups named by fences.
//
// A group's state lives in the version tag of its job list (an AtomicList). For an ID (group, v):
//   pending   tag == v - 2   the list holds the group's jobs, nobody has taken them;
//   running   tag == v - 1   the jobs were taken; the list now collects dependent jobs and waiters;
//   complete  anything else  the last job moved the tag to v; recycling moves it further.
// Tags only grow, so an ID stays meaningful after its record is recycled, and a stale queue entry
// or waiter simply fails its compare-and-swap. Records are recycled through lock-free free lists and
// freed only when the queue is destroyed.
//
// Taking a group's jobs ("stealing") is how everyone runs work: a worker that dequeues the group, a
// thread that waits for it, or a dependent group that needs it first. A group with a dependency
// hands its jobs to the dependency's list while that is running (they are released when it
// finishes), steals the dependency's jobs while it is pending, and runs freely once it is complete.
// Any thread may take a main-thread group's jobs this way; once free to run they go to a ready
// stack that only the main thread pops, and a main thread asleep in a wait is woken for them. So a
// chain that reaches a main-thread group never waits on a thread that cannot run it: nobody spins
// on a pending main-thread group, and a wait on the main thread runs those jobs itself.
// A waiting thread runs ready jobs instead of idling; with no workers at all every job runs on the
// thread that waits for it. A job that throws is reported and counts as finished.

#include "Runtime/Threads/AtomicList.h"
#include "Runtime/Threads/AtomicWord.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Posix/PlatformSemaphore.h"
#include "Runtime/Threads/Thread.h"

#include <cstdint>

struct JobGroup;
struct JobInfo;
class Semaphore;

typedef void JobFunc(void* userData);
typedef void JobForEachFunc(void* userData, unsigned index);

// A group and the version that names one scheduling of it. A null group is complete.
struct JobGroupID
{
    JobGroup* group = nullptr;
    uintptr_t version = 0;
    bool IsNull() const { return group == nullptr; }
};

// Public scheduling priority. kJobPriorityNoDefaultDependency only suppresses a batch
// dispatcher's default dependency and is removed before queueing.
enum JobPriority
{
    kJobPriorityNormal = 0,            // through the job queue, first in first out
    kJobPriorityHigh = 1,              // straight onto the ready stack
    kJobPriorityNoDefaultDependency = 2,
    kJobPriorityMainThread = 4,        // run only by the main thread
};

// A signed count with a cap; a negative count is the number of sleepers.
class CappedSemaphore
{
public:
    explicit CappedSemaphore(int cap);
    ~CappedSemaphore();
    void WaitForSignal();
    // Adds up to `count` signals without exceeding the cap, waking as many sleepers.
    void Signal(int count = 1);

private:
    AtomicWord<int> m_Count{0};
    int m_Cap;
    PlatformSemaphore m_Semaphore;
};

class JobQueue
{
public:
    enum JobQueuePriority
    {
        kNormalJobPriority = 0,
        kHighJobPriority = 1,
        kMainThreadJobPriority = 4,
    };
    enum ShutdownMode
    {
        kShutdownRunning = 0,
        kShutdownImmediate = 1, // stop now
        kShutdownWaitForAllJobs = 2, // stop when idle
    };

    // workerCount threads named threadName; firstCore -1 leaves affinity alone.
    JobQueue(unsigned workerCount, const char* profilerName, const char* threadName, int firstCore = -1);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Groups: created with their job records, filled by the caller, then scheduled once.
    JobGroup* CreateGroup(int jobCount, JobGroupID dependency);
    JobInfo* GetFirstJob(JobGroup* group);
    static JobInfo* GetNextJob(JobInfo* job);
    static void SetJob(JobInfo* job, JobFunc* function, void* userData);
    static void SetJobForEach(JobInfo* job, JobForEachFunc* function, void* userData, unsigned index);
    static void SetCombine(JobGroup* group, JobFunc* combine, void* combineData);
    // The ID of this scheduling; a null ID for a group without jobs.
    JobGroupID ScheduleGroup(JobGroup* group, JobQueuePriority priority);

    // A for-each group of `count` jobs (indices 0 .. count - 1) and its combine step, not yet scheduled.
    JobGroup* CreateJobsForEach(JobForEachFunc* job, void* userData, int count, JobFunc* combine,
                                JobGroupID dependency);
    JobGroupID ScheduleJob(JobFunc* job, void* userData, JobGroupID dependency, JobQueuePriority priority);
    JobGroupID ScheduleJobsForEach(JobForEachFunc* job, void* userData, int count, JobFunc* combine,
                                   JobGroupID dependency, JobQueuePriority priority);

    // Batches: one-job groups chained for one enqueue by KickBatch.
    struct Batch
    {
        AtomicNode* first = nullptr;
        AtomicNode* last = nullptr;
        int jobCount = 0;
    };
    JobGroupID CreateJobBatch(JobFunc* job, void* userData, JobGroupID dependency, Batch& batch);
    void KickBatch(Batch& batch);

    void WaitForJobGroup(JobGroupID id, bool runMainThreadJobs);
    bool HasJobGroupCompleted(JobGroupID id) const;
    // True when a waiter was attached to the running group; otherwise the semaphore is signalled
    // when signalIfDone. A pending group is started first. On the main thread, a group whose chain
    // needs the main thread is waited for here (nothing else could run that part while the caller
    // blocks on the semaphore), so the call then returns false.
    bool SignalOnFinish(JobGroupID id, Semaphore* semaphore, bool signalIfDone);
    // Runs one ready or queued job on the calling thread; false when there was none.
    bool ExecuteOneJob();
    // Main thread: runs one main-thread job that is already free to run, else the next queued
    // main-thread group (after its dependency); false when there was none.
    bool ExecuteOneJobOnMainThread();

    void SetThreadPriority(ThreadPriority priority);
    void Shutdown(ShutdownMode mode);

    unsigned GetWorkerCount() const { return m_WorkerCount; }
    const char* GetThreadName() const { return m_ThreadName; }

private:
    static void* WorkerLoop(void* queue);

    JobInfo* AllocateJob();
    JobGroup* AllocateGroup();
    void RecycleJob(JobInfo* job);
    void RecycleGroup(JobGroup* group);
    AtomicNode* AllocateQueueNode(JobGroup* group, uintptr_t version);

    JobInfo* TakeJobs(JobGroup* group, uintptr_t pendingTag);
    void Release(JobInfo* first, JobInfo* last, int count);
    void HandTakenJobs(JobGroup* group, JobInfo* first);
    void AttachToDependency(JobGroup* group, JobInfo* first);
    void RunTakenJobs(JobGroup* group, JobInfo* first, bool onMainThread);
    void Exec(JobInfo* job);
    void FinishGroup(JobGroup* group);
    bool ExecuteJobFromQueue();
    bool ExecuteReadyMainThreadJob();
    void DrainOneQueueEntry();
    bool NeedsMainThread(JobGroupID id) const;
    bool AddWaiter(JobGroupID id, Semaphore* semaphore);
    void SleepOnMainThread(JobGroupID id);
    void Wake(int count);
    void WakeMainThread();

    AtomicStack* m_ReadyStack;
    AtomicQueue* m_JobQueue;
    AtomicQueue* m_MainThreadQueue;
    // Jobs of started main-thread groups that are free to run; only the main thread pops it. The
    // count (raised after a push, lowered after a pop) spares waits the stack's double-word load.
    AtomicStack* m_MainThreadReady;
    AtomicWord<int> m_MainThreadReadyCount{0};
    // 0, the semaphore of a main thread asleep in a wait, or kMainThreadWorkPosted.
    AtomicWord<uintptr_t> m_MainThreadWake{0};
    AtomicStack* m_FreeGroups;
    AtomicStack* m_FreeJobs;
    AtomicStack* m_FreeQueueNodes;
    AtomicWord<void*> m_AllRecords{nullptr};
    unsigned m_WorkerCount;
    Thread* m_Workers;
    CappedSemaphore m_WakeSemaphore;
    AtomicWord<int> m_PendingJobs{0};
    AtomicWord<int> m_ActiveWorkers{0};
    AtomicWord<int> m_ShutdownMode{kShutdownRunning};
    bool m_IsShutDown = false;
    const char* m_ProfilerName;
    const char* m_ThreadName;
};
