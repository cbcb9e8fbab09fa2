#pragma once
// The engine's job queue and its fences: scheduling free functions, the batch dispatcher, job
// sets and block ranges.
//
//   JobFence fence;
//   ScheduleJobForEachInternal(fence, &CullSlice, &data, sliceCount, &MergeSlices, kJobPriorityNormal);
//   ...                               // other work
//   CompleteFenceInternal(fence);     // helps run the jobs, then clears the fence
//
// Every scheduling call first completes the fence it is given when that fence is still set.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Jobs/JobQueue.h"

#include <utility>

typedef JobGroupID JobFence;

struct Job
{
    JobFunc* function;
    void* userData;
};

// [SECTION] The global queue

// min(processor count - 1, 128) workers named "Worker Thread" (0 on a single core).
unsigned DefaultJobWorkerCount();
void CreateJobSystem();
void DestroyJobSystem();
// workerCount < 0 takes DefaultJobWorkerCount(). Replaces (and shuts down) an existing queue.
void CreateJobQueue(const char* name, const char* threadName, int workerCount = -1);
void DestroyJobQueue();
bool JobQueueCreated();
JobQueue& GetJobQueue();
unsigned GetJobQueueThreadCount();

// [SECTION] Fences

void ScheduleJobInternal(JobFence& fence, JobFunc* job, void* userData, JobPriority priority = kJobPriorityNormal);
void ScheduleJobDependsInternal(JobFence& fence, JobFunc* job, void* userData, const JobFence& dependsOn,
                                JobPriority priority = kJobPriorityNormal);
void ScheduleJobForEachInternal(JobFence& fence, JobForEachFunc* job, void* userData, int count, JobFunc* combine,
                                JobPriority priority = kJobPriorityNormal);
void ScheduleJobForEachDependsInternal(JobFence& fence, JobForEachFunc* job, void* userData, int count,
                                       const JobFence& dependsOn, JobFunc* combine,
                                       JobPriority priority = kJobPriorityNormal);
// Nothing happens for a count of 0.
void ScheduleDifferentJobsConcurrent(JobFence& fence, const Job* jobs, int count, JobPriority priority = kJobPriorityNormal);
void ScheduleDifferentJobsConcurrentDepends(JobFence& fence, const Job* jobs, int count, const JobFence& dependsOn,
                                            JobPriority priority = kJobPriorityNormal);
// Debug: with a seed other than 0, the jobs of every for-each group and of every
// ScheduleDifferentJobsConcurrent list are queued in a shuffled order drawn from the seed (each
// scheduling draws a new order from the same sequence). With 0 workers the jobs then run in that
// order, so results that depend on the order show up. 0 (the default) keeps the given order.
void SetJobShuffleSeed(uint32_t seed);
uint32_t GetJobShuffleSeed();

// Waits (running jobs meanwhile), then clears the fence.
void CompleteFenceInternal(JobFence& fence);
bool IsFenceDone(const JobFence& fence);
void ClearFenceWithoutSync(JobFence& fence);
void ExecuteOneJobInMainThread();
void ExecuteOneJobQueueJob();

// [SECTION] Batches: many one-job groups put on the queue in one operation

class JobBatchDispatcher
{
public:
    // kickThreshold: -2 the worker count (at least 1), -1 never automatically.
    explicit JobBatchDispatcher(JobPriority priority = kJobPriorityNormal, int kickThreshold = -2);
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    void ScheduleJobDependsInternal(JobFence& fence, JobFunc* job, void* userData, const JobFence& dependsOn);
    void KickJobs();

private:
    JobQueue::Batch m_Batch;
    JobGroupID m_DefaultDependency;
    int m_KickThreshold;
};

// [SECTION] Job sets: one fence for many for-each groups

void BeginJobSet(JobFence& set, int capacity);
// A set that is full (or was begun with capacity 0) refuses further members with an error; the
// refused work still runs before the call returns, so nothing is lost.
void ScheduleJobForEachJobSetInternal(JobFence& set, JobForEachFunc* job, void* userData, int count,
                                      const JobFence& dependsOn, JobFunc* combine,
                                      JobPriority priority = kJobPriorityNormal);
// The fence then names one job that waits for every member and frees the set.
void EndJobSet(JobFence& set, JobPriority priority = kJobPriorityNormal);

// [SECTION] Block ranges

struct BlockRange
{
    int first;
    int size;
    int total;
};

// 1 without workers; otherwise min(2 * workers + 2, ceil(count / minIndicesPerJob), 16).
int CalculateJobCountWithMinIndicesPerJob(int count, int minIndicesPerJob);
int CalculateJobCountWithMinIndicesPerJob(int count, int minIndicesPerJob, unsigned workerCount);
// Slices of ceil(count / jobCount) indices (the last one the remainder); returns the slice count.
int ConfigureBlockRanges(BlockRange* ranges, int count, int jobCount);
int ConfigureBlockRangesWithMinIndicesPerJob(BlockRange* ranges, int count, int minIndicesPerJob);

struct BlockRangeBalancedWorkload
{
    int currentJob = 0;
    int itemsInCurrentJob = 0;
    dynamic_array<int> jobFirstRange;
    dynamic_array<int> jobRangeCount;
    int groupCount = 0;
    int itemsPerJob = 1;
};
// Cuts the next group's items into ranges so that no job gets more than itemsPerJob; the caller
// prepares the first job (one entry in jobFirstRange and jobRangeCount). Returns (first range,
// ranges added).
std::pair<int, int> AddGroupToWorkload(BlockRangeBalancedWorkload& workload, int itemCount,
                                       dynamic_array<BlockRange>& ranges, dynamic_array<unsigned>& rangeGroups);
