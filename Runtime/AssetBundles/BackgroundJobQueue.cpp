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
    m_JobQueue = std::make_unique<JobQueue>(workers, "Background Workers", "BackgroundWorker", -1);
    m_JobQueue->SetThreadPriority(kLowPriority);
    m_Initialized = true;
    return true;
}

void BackgroundJobQueue::Shutdown()
{
    if (!m_Initialized)
        return;
    m_JobQueue->Shutdown(JobQueue::kShutdownImmediate);
    m_JobQueue.reset();
    m_Initialized = false;
}

unsigned BackgroundJobQueue::GetWorkerCount() const
{
    return m_JobQueue ? m_JobQueue->GetWorkerCount() : 0;
}

void BackgroundJobQueue::ScheduleJob(JobFunction function, void* userData)
{
    if (!m_Initialized)
        return;
    m_JobQueue->ScheduleJob(function, userData, JobGroupID(), JobQueue::kNormalJobPriority);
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
