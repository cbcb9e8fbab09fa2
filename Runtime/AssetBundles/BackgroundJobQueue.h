#pragma once
// BackgroundJobQueue: a pool of lowest-priority worker threads ("BackgroundWorker", one per core,
// labelled "Background Workers") for slow work off the main and loading threads, and a list of
// steps that the frame loop runs on the main thread once per frame.
//
// Jobs scheduled while the pool does not exist are dropped. Shutdown lets running jobs finish
// and drops the ones not started when it began. A dropped job's `dropped` function, when it has
// one, is called instead of the job: at once on the scheduling thread when the pool does not
// exist (or is shutting down), else on the thread that shuts the pool down, after the workers
// have stopped. Main-thread steps are swapped out under the lock and run outside it, so a step may
// queue another one (it runs the next frame).

#include "Runtime/Threads/Mutex.h"

#include <memory>
#include <vector>

class JobQueue;

class BackgroundJobQueue
{
public:
    typedef void (*JobFunction)(void* userData);
    struct Job
    {
        JobFunction function;
        void* userData;
    };

    BackgroundJobQueue();
    ~BackgroundJobQueue();

    bool Initialize();
    void Shutdown();
    bool IsInitialized() const { return m_Initialized; }
    // True from the start of Shutdown until it returns: a long job may end early.
    bool IsShuttingDown() const;

    // Any thread.
    void ScheduleJob(JobFunction function, void* userData, JobFunction dropped = nullptr);
    // Queues a step for the next ExecuteMainThreadJobs; any thread.
    void ScheduleMainThreadJob(JobFunction function, void* userData);
    void ExecuteMainThreadJobs();

    unsigned GetWorkerCount() const;

private:
    struct QueuedJob
    {
        BackgroundJobQueue* queue;
        JobFunction function;
        JobFunction dropped;
        void* userData;
    };
    static void RunQueuedJob(void* job);

    std::unique_ptr<JobQueue> m_JobQueue;
    std::vector<Job> m_MainThreadJobs;
    // Scheduled and not yet started, in scheduling order; guarded by m_Mutex.
    std::vector<QueuedJob*> m_QueuedJobs;
    mutable Mutex m_Mutex;
    bool m_Initialized = false;  // written under m_Mutex, on the thread that owns the pool
    bool m_ShuttingDown = false; // guarded by m_Mutex
};

// Made on the first call.
BackgroundJobQueue& GetBackgroundJobQueue();
// Null until the first GetBackgroundJobQueue.
BackgroundJobQueue* GetBackgroundJobQueuePtr();
