#include "Runtime/AssetBundles/BackgroundJobQueue.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Jobs/JobQueue.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<BackgroundJobQueue*> s_BackgroundJobQueue{nullptr};
}

BackgroundJobQueue::BackgroundJobQueue()
{
    Initialize();
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    Shutdown();
}

bool BackgroundJobQueue::Initialize()
{
    if (m_Initialized)
        return false;
    const unsigned workers = unsigned(std::max(1, systeminfo::GetProcessorCount()));
    std::unique_ptr<JobQueue> pool =
        std::make_unique<JobQueue>(workers, "Background Workers", "BackgroundWorker", -1);
    pool->SetThreadPriority(kLowPriority);
    Mutex::AutoLock lock(m_Mutex);
    m_JobQueue = std::move(pool);
    m_Initialized = true;
    return true;
}

void BackgroundJobQueue::Shutdown()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_Initialized || m_ShuttingDown)
            return;
        // From here a job that has not started is left for the drop pass below.
        m_ShuttingDown = true;
    }
    m_JobQueue->Shutdown(JobQueue::kShutdownImmediate);
    std::vector<QueuedJob*> dropped;
    {
        Mutex::AutoLock lock(m_Mutex);
        m_JobQueue.reset();
        dropped.swap(m_QueuedJobs);
        m_Initialized = false;
        m_ShuttingDown = false;
    }
    // The workers have stopped: whatever is left never ran.
    for (QueuedJob* job : dropped)
    {
        if (job->dropped != nullptr)
            job->dropped(job->userData);
        delete job;
    }
}

bool BackgroundJobQueue::IsShuttingDown() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_ShuttingDown;
}

unsigned BackgroundJobQueue::GetWorkerCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_JobQueue ? m_JobQueue->GetWorkerCount() : 0;
}

void BackgroundJobQueue::ScheduleJob(JobFunction function, void* userData, JobFunction dropped)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_Initialized && !m_ShuttingDown)
        {
            QueuedJob* job = new QueuedJob{this, function, dropped, userData};
            m_QueuedJobs.push_back(job);
            m_JobQueue->ScheduleJob(&RunQueuedJob, job, JobGroupID(), JobQueue::kNormalJobPriority);
            return;
        }
    }
    if (dropped != nullptr)
        dropped(userData);
}

void BackgroundJobQueue::RunQueuedJob(void* data)
{
    QueuedJob* job = static_cast<QueuedJob*>(data);
    BackgroundJobQueue& queue = *job->queue;
    {
        Mutex::AutoLock lock(queue.m_Mutex);
        if (queue.m_ShuttingDown)
            return; // not started: Shutdown drops it
        queue.m_QueuedJobs.erase(std::find(queue.m_QueuedJobs.begin(), queue.m_QueuedJobs.end(), job));
    }
    job->function(job->userData);
    delete job;
}

void BackgroundJobQueue::ScheduleMainThreadJob(JobFunction function, void* userData)
{
    Mutex::AutoLock lock(m_Mutex);
    m_MainThreadJobs.push_back({function, userData});
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    if (!m_Initialized)
        return;
    std::vector<Job> jobs;
    {
        Mutex::AutoLock lock(m_Mutex);
        jobs.swap(m_MainThreadJobs);
    }
    for (const Job& job : jobs)
        job.function(job.userData);
}

BackgroundJobQueue& GetBackgroundJobQueue()
{
    static BackgroundJobQueue s_Queue;
    s_BackgroundJobQueue.store(&s_Queue, std::memory_order_release);
    return s_Queue;
}

BackgroundJobQueue* GetBackgroundJobQueuePtr()
{
    return s_BackgroundJobQueue.load(std::memory_order_acquire);
}
