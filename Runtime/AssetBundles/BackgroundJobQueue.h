#pragma once
// BackgroundJobQueue: a pool of lowest-priority worker threads ("BackgroundWorker", one per core,
// labelled "Background Workers") for slow work off the main and loading threads, and a list of
// steps that the frame loop runs on the main thread once per frame.
//
// Jobs scheduled while the pool does not exist are dropped. Shutdown lets running jobs finish
// and drops the queued ones. Main-thread steps are swapped out under the lock and run outside it,
// so a step may queue another one (it runs the next frame).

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

    void ScheduleJob(JobFunction function, void* userData);
    // Queues a step for the next ExecuteMainThreadJobs; any thread.
    void ScheduleMainThreadJob(JobFunction function, void* userData);
    void ExecuteMainThreadJobs();

    unsigned GetWorkerCount() const;

private:
    std::unique_ptr<JobQueue> m_JobQueue;
    std::vector<Job> m_MainThreadJobs;
    Mutex m_Mutex;
    bool m_Initialized = false;
};

// Made on the first call.
BackgroundJobQueue& GetBackgroundJobQueue();
// Null until the first GetBackgroundJobQueue.
BackgroundJobQueue* GetBackgroundJobQueuePtr();
