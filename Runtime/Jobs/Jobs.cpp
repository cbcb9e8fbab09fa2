#include "Runtime/Jobs/Jobs.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
JobQueue* s_JobQueue = nullptr;

JobQueue::JobQueuePriority QueuePriority(JobPriority priority)
{
    return JobQueue::JobQueuePriority(int(priority) & ~int(kJobPriorityNoDefaultDependency));
}

// An open job set rides in a fence with version 0 (scheduled IDs are never below 2).
struct JobSetData
{
    int capacity;
    int used;
    int closed;
    JobFence members[1];
};

// The shuffle order: xorshift32 from the seed, advanced by every shuffled scheduling.
std::atomic<uint32_t> s_ShuffleSeed{0};
std::atomic<uint32_t> s_ShuffleState{0};

uint32_t NextShuffleWord()
{
    uint32_t x = s_ShuffleState.load(std::memory_order_relaxed);
    uint32_t next;
    do
    {
        next = x;
        next ^= next << 13;
        next ^= next >> 17;
        next ^= next << 5;
    } while (!s_ShuffleState.compare_exchange_weak(x, next, std::memory_order_relaxed));
    return next;
}

// Fills order with 0 .. count - 1, shuffled when the option is on.
void JobOrder(dynamic_array<unsigned>& order, int count)
{
    order.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = unsigned(i);
    if (s_ShuffleSeed.load(std::memory_order_relaxed) == 0)
        return;
    for (int i = count - 1; i > 0; --i)
        std::swap(order[size_t(i)], order[NextShuffleWord() % unsigned(i + 1)]);
}

JobGroupID ScheduleForEach(JobForEachFunc* job, void* userData, int count, JobFunc* combine, JobGroupID dependency,
                           JobPriority priority)
{
    JobQueue& queue = GetJobQueue();
    if (s_ShuffleSeed.load(std::memory_order_relaxed) == 0)
        return queue.ScheduleJobsForEach(job, userData, count, combine, dependency, QueuePriority(priority));
    dynamic_array<unsigned> order(kMemTempAlloc);
    JobOrder(order, std::max(count, 0));
    JobGroup* group = queue.CreateGroup(std::max(count, 0), dependency);
    size_t i = 0;
    for (JobInfo* info = queue.GetFirstJob(group); info != nullptr; info = JobQueue::GetNextJob(info))
        JobQueue::SetJobForEach(info, job, userData, order[i++]);
    JobQueue::SetCombine(group, combine, userData);
    return queue.ScheduleGroup(group, QueuePriority(priority));
}

bool IsOpenJobSet(const JobFence& fence)
{
    return fence.group != nullptr && fence.version == 0;
}
JobSetData* SetDataOf(const JobFence& fence)
{
    return IsOpenJobSet(fence) ? reinterpret_cast<JobSetData*>(fence.group) : nullptr;
}

void CompleteSetMembers(void* userData)
{
    JobSetData* data = static_cast<JobSetData*>(userData);
    for (int i = 0; i < data->used; ++i)
        GetJobQueue().WaitForJobGroup(data->members[i], false);
    free_alloc_internal(data, kMemJobScheduler);
}
}

// [SECTION] The global queue

unsigned DefaultJobWorkerCount()
{
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    return std::min(processors - 1, 128u);
}

void CreateJobQueue(const char* name, const char* threadName, int workerCount)
{
    DestroyJobQueue();
    const unsigned count = workerCount < 0 ? DefaultJobWorkerCount() : unsigned(workerCount);
    s_JobQueue = new JobQueue(count, name, threadName);
}

void DestroyJobQueue()
{
    delete s_JobQueue;
    s_JobQueue = nullptr;
}

void CreateJobSystem()
{
    CreateJobQueue("Korvo Job System", "Worker Thread");
}

void DestroyJobSystem()
{
    DestroyJobQueue();
}

bool JobQueueCreated()
{
    return s_JobQueue != nullptr;
}

JobQueue& GetJobQueue()
{
    AssertMsg(s_JobQueue != nullptr, "The job queue does not exist. Call CreateJobSystem first.");
    return *s_JobQueue;
}

unsigned GetJobQueueThreadCount()
{
    return s_JobQueue != nullptr ? s_JobQueue->GetWorkerCount() : 0;
}

// [SECTION] Fences

void CompleteFenceInternal(JobFence& fence)
{
    if (IsOpenJobSet(fence))
        EndJobSet(fence);
    if (!fence.IsNull())
        GetJobQueue().WaitForJobGroup(fence, false);
    fence = JobFence();
}

bool IsFenceDone(const JobFence& fence)
{
    if (IsOpenJobSet(fence))
        return false;
    return fence.IsNull() || GetJobQueue().HasJobGroupCompleted(fence);
}

void ClearFenceWithoutSync(JobFence& fence)
{
    fence = JobFence();
}

void ScheduleJobInternal(JobFence& fence, JobFunc* job, void* userData, JobPriority priority)
{
    CompleteFenceInternal(fence);
    fence = GetJobQueue().ScheduleJob(job, userData, JobGroupID(), QueuePriority(priority));
}

void ScheduleJobDependsInternal(JobFence& fence, JobFunc* job, void* userData, const JobFence& dependsOn,
                                JobPriority priority)
{
    CompleteFenceInternal(fence);
    fence = GetJobQueue().ScheduleJob(job, userData, dependsOn, QueuePriority(priority));
}

void ScheduleJobForEachInternal(JobFence& fence, JobForEachFunc* job, void* userData, int count, JobFunc* combine,
                                JobPriority priority)
{
    CompleteFenceInternal(fence);
    fence = ScheduleForEach(job, userData, count, combine, JobGroupID(), priority);
}

void ScheduleJobForEachDependsInternal(JobFence& fence, JobForEachFunc* job, void* userData, int count,
                                       const JobFence& dependsOn, JobFunc* combine, JobPriority priority)
{
    CompleteFenceInternal(fence);
    fence = ScheduleForEach(job, userData, count, combine, dependsOn, priority);
}

void ScheduleDifferentJobsConcurrentDepends(JobFence& fence, const Job* jobs, int count, const JobFence& dependsOn,
                                            JobPriority priority)
{
    if (count <= 0)
        return;
    CompleteFenceInternal(fence);
    JobQueue& queue = GetJobQueue();
    dynamic_array<unsigned> order(kMemTempAlloc);
    JobOrder(order, count);
    JobGroup* group = queue.CreateGroup(count, dependsOn);
    size_t i = 0;
    for (JobInfo* info = queue.GetFirstJob(group); info != nullptr; info = JobQueue::GetNextJob(info), ++i)
        JobQueue::SetJob(info, jobs[order[i]].function, jobs[order[i]].userData);
    fence = queue.ScheduleGroup(group, QueuePriority(priority));
}

void SetJobShuffleSeed(uint32_t seed)
{
    s_ShuffleSeed.store(seed);
    s_ShuffleState.store(seed);
}

uint32_t GetJobShuffleSeed()
{
    return s_ShuffleSeed.load();
}

void ScheduleDifferentJobsConcurrent(JobFence& fence, const Job* jobs, int count, JobPriority priority)
{
    ScheduleDifferentJobsConcurrentDepends(fence, jobs, count, JobFence(), priority);
}

void ExecuteOneJobInMainThread()
{
    if (s_JobQueue != nullptr)
        s_JobQueue->ExecuteOneJobOnMainThread();
}

void ExecuteOneJobQueueJob()
{
    if (s_JobQueue != nullptr)
        s_JobQueue->ExecuteOneJob();
}

// [SECTION] Batches

JobBatchDispatcher::JobBatchDispatcher(JobPriority priority, int kickThreshold)
{
    // The default dependency is "none" whether or not the priority suppresses it.
    (void)priority;
    if (kickThreshold == -2)
        kickThreshold = std::max(1, int(GetJobQueueThreadCount()));
    m_KickThreshold = kickThreshold;
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    KickJobs();
}

void JobBatchDispatcher::ScheduleJobDependsInternal(JobFence& fence, JobFunc* job, void* userData,
                                                    const JobFence& dependsOn)
{
    CompleteFenceInternal(fence);
    fence = GetJobQueue().CreateJobBatch(job, userData, dependsOn.IsNull() ? m_DefaultDependency : dependsOn, m_Batch);
    if (m_KickThreshold > 0 && m_Batch.jobCount >= m_KickThreshold)
        KickJobs();
}

void JobBatchDispatcher::KickJobs()
{
    if (m_Batch.jobCount > 0)
        GetJobQueue().KickBatch(m_Batch);
}

// [SECTION] Job sets

void BeginJobSet(JobFence& set, int capacity)
{
    CompleteFenceInternal(set);
    if (capacity <= 0)
        return;
    const size_t size = sizeof(JobSetData) + sizeof(JobFence) * size_t(capacity - 1);
    JobSetData* data = static_cast<JobSetData*>(KORVO_MALLOC_ALIGNED(kMemJobScheduler, size, 16));
    data->capacity = capacity;
    data->used = 0;
    data->closed = 0;
    set.group = reinterpret_cast<JobGroup*>(data);
    set.version = 0;
}

void ScheduleJobForEachJobSetInternal(JobFence& set, JobForEachFunc* job, void* userData, int count,
                                      const JobFence& dependsOn, JobFunc* combine, JobPriority priority)
{
    JobSetData* data = SetDataOf(set);
    JobFence member;
    if (data == nullptr || data->used >= data->capacity)
    {
        ErrorString(Format("A job set holds at most %d groups; the extra group runs at once.",
                           data != nullptr ? data->capacity : 0));
        ScheduleJobForEachDependsInternal(member, job, userData, count, dependsOn, combine, priority);
        CompleteFenceInternal(member);
        return;
    }
    ScheduleJobForEachDependsInternal(member, job, userData, count, dependsOn, combine, priority);
    data->members[data->used++] = member;
}

void EndJobSet(JobFence& set, JobPriority priority)
{
    JobSetData* data = SetDataOf(set);
    set = JobFence();
    if (data == nullptr)
        return;
    if (data->used == 0)
    {
        free_alloc_internal(data, kMemJobScheduler);
        return;
    }
    data->closed = 1;
    const JobFence first = data->members[0];
    set = GetJobQueue().ScheduleJob(&CompleteSetMembers, data, first, QueuePriority(priority));
}

// [SECTION] Block ranges

int CalculateJobCountWithMinIndicesPerJob(int count, int minIndicesPerJob, unsigned workerCount)
{
    if (workerCount == 0)
        return 1;
    const int perJob = std::max(1, minIndicesPerJob);
    const int byIndices = (count + perJob - 1) / perJob;
    return std::max(1, std::min({int(2 * workerCount + 2), byIndices, 16}));
}

int CalculateJobCountWithMinIndicesPerJob(int count, int minIndicesPerJob)
{
    return CalculateJobCountWithMinIndicesPerJob(count, minIndicesPerJob, GetJobQueueThreadCount());
}

int ConfigureBlockRanges(BlockRange* ranges, int count, int jobCount)
{
    if (count <= 0 || jobCount <= 0)
        return 0;
    const int per = (count + jobCount - 1) / jobCount;
    const int slices = (count + per - 1) / per;
    for (int i = 0; i < slices; ++i)
    {
        ranges[i].first = i * per;
        ranges[i].size = std::min(per, count - i * per);
        ranges[i].total = slices;
    }
    return slices;
}

int ConfigureBlockRangesWithMinIndicesPerJob(BlockRange* ranges, int count, int minIndicesPerJob)
{
    return ConfigureBlockRanges(ranges, count, CalculateJobCountWithMinIndicesPerJob(count, minIndicesPerJob));
}

std::pair<int, int> AddGroupToWorkload(BlockRangeBalancedWorkload& workload, int itemCount,
                                       dynamic_array<BlockRange>& ranges, dynamic_array<unsigned>& rangeGroups)
{
    const int firstRange = int(ranges.size());
    const int perJob = std::max(1, workload.itemsPerJob);
    int offset = 0;
    while (itemCount > 0)
    {
        if (workload.itemsInCurrentJob >= perJob)
        {
            ++workload.currentJob;
            workload.itemsInCurrentJob = 0;
            workload.jobFirstRange.push_back(int(ranges.size()));
            workload.jobRangeCount.push_back(0);
        }
        const int take = std::min(itemCount, perJob - workload.itemsInCurrentJob);
        ranges.push_back(BlockRange{offset, take, 0});
        rangeGroups.push_back(unsigned(workload.groupCount));
        ++workload.jobRangeCount[size_t(workload.currentJob)];
        offset += take;
        itemCount -= take;
        workload.itemsInCurrentJob += take;
    }
    ++workload.groupCount;
    return {firstRange, int(ranges.size()) - firstRange};
}
