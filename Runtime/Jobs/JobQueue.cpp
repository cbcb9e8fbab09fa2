// Index
// [SECTION] Records
// [SECTION] Capped semaphore
// [SECTION] Construction and shutdown
// [SECTION] Groups and scheduling
// [SECTION] Taking, attaching and executing jobs
// [SECTION] Waiting

#include "Runtime/Jobs/JobQueue.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Semaphore.h"

#include <algorithm>
#include <new>
#include <sched.h>

// [SECTION] Records

enum JobKind : uint8_t
{
    kJobSingle,
    kJobForEach,
    kJobWaiter, // signals a semaphore when the group it is attached to finishes
};

struct JobInfo
{
    AtomicNode node; // first: the record is its own node in chains, the ready stack and free list
    JobKind kind;
    JobFunc* function;
    JobForEachFunc* forEachFunction;
    void* userData;
    unsigned index;
    JobGroup* group;
    void* nextRecord;
};

struct JobGroup
{
    AtomicNode freeNode; // first: links the record in the free list
    AtomicList jobs;
    std::atomic<int> remaining{0};
    int jobCount = 0;
    JobInfo* lastJob = nullptr;
    JobFunc* combineFunction = nullptr;
    void* combineData = nullptr;
    JobGroupID dependency;
    uintptr_t completedTag = 0;
    // Read by stale waiters while the record is reused: atomic, relaxed.
    std::atomic<int> priority{0};
    void* nextRecord = nullptr;
};

namespace
{
JobInfo* AsJob(AtomicNode* node)
{
    return reinterpret_cast<JobInfo*>(node);
}
// The group's state tag, read with acquire so that a thread seeing "complete" also sees the jobs'
// writes (the finishing exchange releases them).
uintptr_t StateTag(const JobGroup* group)
{
    uintptr_t tag;
    group->jobs.Load(tag);
    return tag;
}

AtomicNode* AsNode(JobInfo* job)
{
    return &job->node;
}
JobGroup* AsGroup(AtomicNode* node)
{
    return reinterpret_cast<JobGroup*>(node);
}

// The semaphore a waiting main thread sleeps on, one per thread.
Semaphore& ThreadWaitSemaphore()
{
    thread_local Semaphore s_Semaphore;
    return s_Semaphore;
}
}

// [SECTION] Capped semaphore

CappedSemaphore::CappedSemaphore(int cap) : m_Cap(cap)
{
    m_Semaphore.Create();
}

CappedSemaphore::~CappedSemaphore()
{
    m_Semaphore.Destroy();
}

void CappedSemaphore::WaitForSignal()
{
    if (m_Count.fetch_sub(1, std::memory_order_acq_rel) < 1)
        m_Semaphore.WaitForSignal();
}

void CappedSemaphore::Signal(int count)
{
    int current = m_Count.load(std::memory_order_relaxed);
    for (;;)
    {
        if (current >= m_Cap || count <= 0)
            return;
        const int add = std::min(count, m_Cap - current);
        if (m_Count.compare_exchange_weak(current, current + add, std::memory_order_acq_rel))
        {
            // Only the part that meets sleepers (a negative count) posts the platform semaphore.
            const int wake = std::min(add, std::max(0, -current));
            for (int i = 0; i < wake; ++i)
                m_Semaphore.Signal();
            return;
        }
    }
}

// [SECTION] Construction and shutdown

JobQueue::JobQueue(unsigned workerCount, const char* profilerName, const char* threadName, int firstCore)
    : m_WorkerCount(workerCount), m_Workers(nullptr), m_WakeSemaphore(int(std::max(1u, workerCount))),
      m_ProfilerName(profilerName), m_ThreadName(threadName)
{
    m_ReadyStack = CreateAtomicStack();
    m_FreeGroups = CreateAtomicStack();
    m_FreeJobs = CreateAtomicStack();
    m_FreeQueueNodes = CreateAtomicStack();
    m_JobQueue = CreateAtomicQueue();
    m_MainThreadQueue = CreateAtomicQueue();
    if (m_WorkerCount == 0)
        return;
    m_Workers = new Thread[m_WorkerCount];
    for (unsigned i = 0; i < m_WorkerCount; ++i)
    {
        m_Workers[i].SetName(m_ThreadName);
        const int core = firstCore >= 0 && firstCore + int(i) < 32 ? firstCore + int(i) : -1;
        m_Workers[i].Run(&JobQueue::WorkerLoop, this, 0, core);
    }
}

JobQueue::~JobQueue()
{
    Shutdown(kShutdownImmediate);
}

void JobQueue::Shutdown(ShutdownMode mode)
{
    if (m_IsShutDown)
        return;
    m_IsShutDown = true;
    m_ShutdownMode.store(mode);
    m_WakeSemaphore.Signal(int(m_WorkerCount));
    for (unsigned i = 0; i < m_WorkerCount; ++i)
    {
        // Keep waking: a worker may have gone to sleep after the first signal was used up.
        while (m_Workers[i].IsRunning())
        {
            m_WakeSemaphore.Signal(int(m_WorkerCount));
            sched_yield();
        }
        m_Workers[i].WaitForExit(false);
    }
    delete[] m_Workers;
    m_Workers = nullptr;
    while (ExecuteOneJobOnMainThread())
    {
    }

    // Every record ever allocated is on the all-records list, wherever it is now.
    void* record = m_AllRecords.exchange(nullptr);
    while (record != nullptr)
    {
        // Both record kinds keep nextRecord behind a leading AtomicNode; the kind is in the tag bit.
        const uintptr_t tagged = reinterpret_cast<uintptr_t>(record);
        void* next;
        if (tagged & 1)
        {
            JobGroup* group = reinterpret_cast<JobGroup*>(tagged & ~uintptr_t(1));
            next = group->nextRecord;
            group->~JobGroup();
            free_alloc_internal(group, kMemJobScheduler);
        }
        else
        {
            JobInfo* job = static_cast<JobInfo*>(record);
            next = job->nextRecord;
            free_alloc_internal(job, kMemJobScheduler);
        }
        record = next;
    }
    while (AtomicNode* node = m_JobQueue->Dequeue())
        DestroyAtomicNode(node);
    while (AtomicNode* node = m_MainThreadQueue->Dequeue())
        DestroyAtomicNode(node);
    while (AtomicNode* node = m_FreeQueueNodes->Pop())
        DestroyAtomicNode(node);
    DestroyAtomicQueue(m_JobQueue);
    DestroyAtomicQueue(m_MainThreadQueue);
    DestroyAtomicStack(m_ReadyStack);
    DestroyAtomicStack(m_FreeGroups);
    DestroyAtomicStack(m_FreeJobs);
    DestroyAtomicStack(m_FreeQueueNodes);
    m_JobQueue = m_MainThreadQueue = nullptr;
    m_ReadyStack = m_FreeGroups = m_FreeJobs = m_FreeQueueNodes = nullptr;
}

void JobQueue::SetThreadPriority(ThreadPriority priority)
{
    for (unsigned i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].SetPriority(priority);
}

void* JobQueue::WorkerLoop(void* argument)
{
    JobQueue& queue = *static_cast<JobQueue*>(argument);
    queue.m_ActiveWorkers.fetch_add(1);
    while (queue.m_ShutdownMode.load(std::memory_order_acquire) != kShutdownImmediate)
    {
        if (AtomicNode* node = queue.m_ReadyStack->Pop())
        {
            queue.Exec(AsJob(node));
            continue;
        }
        if (queue.ExecuteJobFromQueue())
            continue;
        if (queue.m_ShutdownMode.load(std::memory_order_acquire) == kShutdownWaitForAllJobs)
            break;
        if (queue.m_PendingJobs.load() < queue.m_ActiveWorkers.load())
        {
            queue.m_ActiveWorkers.fetch_sub(1);
            queue.m_WakeSemaphore.WaitForSignal();
            queue.m_ActiveWorkers.fetch_add(1);
        }
        else
            sched_yield();
    }
    queue.m_ActiveWorkers.fetch_sub(1);
    return nullptr;
}

// [SECTION] Groups and scheduling

JobInfo* JobQueue::AllocateJob()
{
    if (AtomicNode* node = m_FreeJobs->Pop())
        return AsJob(node);
    void* memory = KORVO_MALLOC_ALIGNED(kMemJobScheduler, sizeof(JobInfo), 16);
    JobInfo* job = new (memory) JobInfo();
    void* head = m_AllRecords.load();
    do
        job->nextRecord = head;
    while (!m_AllRecords.compare_exchange_weak(head, job));
    return job;
}

JobGroup* JobQueue::AllocateGroup()
{
    if (AtomicNode* node = m_FreeGroups->Pop())
        return AsGroup(node);
    void* memory = KORVO_MALLOC_ALIGNED(kMemJobScheduler, sizeof(JobGroup), 16);
    JobGroup* group = new (memory) JobGroup();
    void* tagged = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(group) | 1);
    void* head = m_AllRecords.load();
    do
        group->nextRecord = head;
    while (!m_AllRecords.compare_exchange_weak(head, tagged));
    return group;
}

void JobQueue::RecycleJob(JobInfo* job)
{
    m_FreeJobs->Push(AsNode(job));
}

void JobQueue::RecycleGroup(JobGroup* group)
{
    m_FreeGroups->Push(&group->freeNode);
}

AtomicNode* JobQueue::AllocateQueueNode(JobGroup* group, uintptr_t version)
{
    AtomicNode* node = m_FreeQueueNodes->Pop();
    if (node == nullptr)
        node = CreateAtomicNode();
    node->SetNext(nullptr);
    node->SetData(0, group);
    node->SetData(1, reinterpret_cast<void*>(version));
    return node;
}

JobGroup* JobQueue::CreateGroup(int jobCount, JobGroupID dependency)
{
    JobGroup* group = AllocateGroup();
    const uintptr_t tag = group->jobs.Tag();
    JobInfo* first = nullptr;
    JobInfo* last = nullptr;
    for (int i = 0; i < jobCount; ++i)
    {
        JobInfo* job = AllocateJob();
        job->kind = kJobSingle;
        job->function = nullptr;
        job->forEachFunction = nullptr;
        job->userData = nullptr;
        job->index = 0;
        job->group = group;
        job->node.SetNext(nullptr);
        if (last != nullptr)
            last->node.SetNext(AsNode(job));
        else
            first = job;
        last = job;
    }
    group->jobCount = jobCount;
    group->lastJob = last;
    group->remaining.store(jobCount, std::memory_order_relaxed);
    group->combineFunction = nullptr;
    group->combineData = nullptr;
    group->dependency = dependency;
    group->completedTag = tag + 2;
    group->priority.store(kNormalJobPriority, std::memory_order_relaxed);
    // Release: the chain is complete before anyone can take it.
    group->jobs.Reset(first != nullptr ? AsNode(first) : nullptr, tag);
    return group;
}

JobInfo* JobQueue::GetFirstJob(JobGroup* group)
{
    return AsJob(group->jobs.Peek());
}

JobInfo* JobQueue::GetNextJob(JobInfo* job)
{
    return AsJob(job->node.Next());
}

void JobQueue::SetJob(JobInfo* job, JobFunc* function, void* userData)
{
    job->kind = kJobSingle;
    job->function = function;
    job->userData = userData;
}

void JobQueue::SetJobForEach(JobInfo* job, JobForEachFunc* function, void* userData, unsigned index)
{
    job->kind = kJobForEach;
    job->forEachFunction = function;
    job->userData = userData;
    job->index = index;
}

void JobQueue::SetCombine(JobGroup* group, JobFunc* combine, void* combineData)
{
    if (group->combineFunction == nullptr && combine != nullptr)
        group->remaining.fetch_add(1, std::memory_order_relaxed);
    group->combineFunction = combine;
    group->combineData = combineData;
}

JobGroupID JobQueue::ScheduleGroup(JobGroup* group, JobQueuePriority priority)
{
    const int count = group->jobCount;
    if (count == 0)
    {
        if (group->combineFunction != nullptr)
            group->combineFunction(group->combineData);
        group->jobs.Touch(group->completedTag);
        RecycleGroup(group);
        return JobGroupID();
    }
    JobGroupID id;
    id.group = group;
    id.version = group->completedTag;
    group->priority.store(priority, std::memory_order_relaxed);
    m_PendingJobs.fetch_add(count);
    if (priority == kHighJobPriority)
    {
        if (JobInfo* first = TakeJobs(group, id.version - 2))
            HandTakenJobs(group, first);
    }
    else if (priority == kMainThreadJobPriority)
    {
        m_MainThreadQueue->Enqueue(AllocateQueueNode(group, id.version));
        return id;
    }
    else
        m_JobQueue->Enqueue(AllocateQueueNode(group, id.version));
    Wake(count);
    return id;
}

JobGroupID JobQueue::ScheduleJob(JobFunc* job, void* userData, JobGroupID dependency, JobQueuePriority priority)
{
    JobGroup* group = CreateGroup(1, dependency);
    SetJob(GetFirstJob(group), job, userData);
    return ScheduleGroup(group, priority);
}

JobGroup* JobQueue::CreateJobsForEach(JobForEachFunc* job, void* userData, int count, JobFunc* combine,
                                      JobGroupID dependency)
{
    JobGroup* group = CreateGroup(std::max(count, 0), dependency);
    unsigned index = 0;
    for (JobInfo* info = GetFirstJob(group); info != nullptr; info = GetNextJob(info))
        SetJobForEach(info, job, userData, index++);
    SetCombine(group, combine, userData);
    return group;
}

JobGroupID JobQueue::ScheduleJobsForEach(JobForEachFunc* job, void* userData, int count, JobFunc* combine,
                                         JobGroupID dependency, JobQueuePriority priority)
{
    return ScheduleGroup(CreateJobsForEach(job, userData, count, combine, dependency), priority);
}

JobGroupID JobQueue::CreateJobBatch(JobFunc* job, void* userData, JobGroupID dependency, Batch& batch)
{
    JobGroup* group = CreateGroup(1, dependency);
    SetJob(GetFirstJob(group), job, userData);
    JobGroupID id;
    id.group = group;
    id.version = group->completedTag;
    AtomicNode* node = AllocateQueueNode(group, id.version);
    if (batch.last != nullptr)
        batch.last->SetNext(node);
    else
        batch.first = node;
    batch.last = node;
    ++batch.jobCount;
    return id;
}

void JobQueue::KickBatch(Batch& batch)
{
    if (batch.first == nullptr)
        return;
    m_PendingJobs.fetch_add(batch.jobCount);
    m_JobQueue->EnqueueAll(batch.first, batch.last);
    Wake(batch.jobCount);
    batch = Batch();
}

void JobQueue::Wake(int count)
{
    if (m_WorkerCount > 0)
        m_WakeSemaphore.Signal(std::min(int(m_WorkerCount), count));
}

// [SECTION] Taking, attaching and executing jobs

JobInfo* JobQueue::TakeJobs(JobGroup* group, uintptr_t pendingTag)
{
    uintptr_t tag;
    AtomicNode* head = group->jobs.Load(tag);
    if (tag != pendingTag || head == nullptr)
        return nullptr;
    return AsJob(group->jobs.Clear(head, tag));
}

void JobQueue::PushReady(JobInfo* first, JobInfo* last)
{
    m_ReadyStack->PushAll(AsNode(first), AsNode(last));
}

void JobQueue::HandTakenJobs(JobGroup* group, JobInfo* first)
{
    if (!group->dependency.IsNull())
        AttachToDependency(group, first);
    else
        PushReady(first, group->lastJob);
}

// The jobs of `group` (already taken) may run only after its dependency chain has finished.
void JobQueue::AttachToDependency(JobGroup* group, JobInfo* first)
{
    JobInfo* last = group->lastJob;
    JobGroupID dependency = group->dependency;
    for (;;)
    {
        JobGroup* d = dependency.group;
        if (d == nullptr)
            break;
        const uintptr_t tag = StateTag(d);
        if (tag == dependency.version - 1)
        {
            if (d->jobs.Add(AsNode(first), AsNode(last), tag))
                return;
            continue; // it finished meanwhile: look again
        }
        if (tag == dependency.version - 2)
        {
            if (d->priority.load(std::memory_order_relaxed) == kMainThreadJobPriority)
            {
                // Only the main thread runs it; wait for it to start.
                if (Thread::CurrentThreadIsMainThread())
                    ExecuteOneJobOnMainThread();
                else
                    AtomicList::Relax();
                continue;
            }
            JobInfo* taken = TakeJobs(d, tag);
            if (taken == nullptr)
                continue;
            // d cannot finish before its own jobs (now ours) run, so the add succeeds.
            d->jobs.Add(AsNode(first), AsNode(last), tag + 1);
            first = taken;
            last = d->lastJob;
            dependency = d->dependency;
            continue;
        }
        break; // complete
    }
    PushReady(first, last);
    Wake(1);
}

void JobQueue::RunTakenJobs(JobGroup* group, JobInfo* first)
{
    if (!group->dependency.IsNull())
    {
        AttachToDependency(group, first);
        return;
    }
    if (JobInfo* rest = GetNextJob(first))
    {
        PushReady(rest, group->lastJob);
        Wake(group->jobCount - 1);
    }
    Exec(first);
}

void JobQueue::Exec(JobInfo* job)
{
    m_PendingJobs.fetch_sub(1);
    JobGroup* group = job->group;
    if (job->kind == kJobForEach)
        job->forEachFunction(job->userData, job->index);
    else
        job->function(job->userData);
    RecycleJob(job);

    // Read before the count drops: once it has, another thread may finish and recycle the group.
    JobFunc* combine = group->combineFunction;
    void* combineData = group->combineData;
    int left = group->remaining.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 1 && combine != nullptr)
    {
        combine(combineData);
        left = group->remaining.fetch_sub(1, std::memory_order_acq_rel) - 1;
    }
    if (left == 0)
        FinishGroup(group);
}

void JobQueue::FinishGroup(JobGroup* group)
{
    AtomicNode* node = group->jobs.Touch(group->completedTag);
    RecycleGroup(group);
    int released = 0;
    while (node != nullptr)
    {
        AtomicNode* next = node->Next();
        JobInfo* job = AsJob(node);
        if (job->kind == kJobWaiter)
        {
            Semaphore* semaphore = static_cast<Semaphore*>(job->userData);
            RecycleJob(job);
            semaphore->Signal();
        }
        else
        {
            m_ReadyStack->Push(node);
            ++released;
        }
        node = next;
    }
    if (released > 0)
        Wake(released);
}

bool JobQueue::ExecuteJobFromQueue()
{
    AtomicNode* node = m_JobQueue->Dequeue();
    if (node == nullptr)
        return false;
    JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
    const uintptr_t version = reinterpret_cast<uintptr_t>(node->GetData(1));
    m_FreeQueueNodes->Push(node);
    if (JobInfo* first = TakeJobs(group, version - 2))
        RunTakenJobs(group, first);
    return true;
}

void JobQueue::DrainOneQueueEntry()
{
    AtomicNode* node = m_JobQueue->Dequeue();
    if (node == nullptr)
        return;
    JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
    const uintptr_t version = reinterpret_cast<uintptr_t>(node->GetData(1));
    m_FreeQueueNodes->Push(node);
    if (JobInfo* first = TakeJobs(group, version - 2))
        HandTakenJobs(group, first);
}

bool JobQueue::ExecuteOneJob()
{
    if (AtomicNode* node = m_ReadyStack->Pop())
    {
        Exec(AsJob(node));
        return true;
    }
    return ExecuteJobFromQueue();
}

bool JobQueue::ExecuteOneJobOnMainThread()
{
    AtomicNode* node = m_MainThreadQueue->Dequeue();
    if (node == nullptr)
        return false;
    JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
    const uintptr_t version = reinterpret_cast<uintptr_t>(node->GetData(1));
    m_FreeQueueNodes->Push(node);
    JobInfo* job = TakeJobs(group, version - 2);
    if (job == nullptr)
        return true;
    if (!group->dependency.IsNull())
        WaitForJobGroup(group->dependency, true);
    while (job != nullptr)
    {
        JobInfo* next = GetNextJob(job);
        Exec(job);
        job = next;
    }
    return true;
}

// [SECTION] Waiting

bool JobQueue::HasJobGroupCompleted(JobGroupID id) const
{
    if (id.group == nullptr)
        return true;
    const uintptr_t tag = StateTag(id.group);
    return tag != id.version - 2 && tag != id.version - 1;
}

bool JobQueue::SignalOnFinish(JobGroupID id, Semaphore* semaphore, bool signalIfDone)
{
    if (id.group != nullptr)
    {
        JobGroup* group = id.group;
        if (group->priority.load(std::memory_order_relaxed) != kMainThreadJobPriority)
        {
            if (JobInfo* first = TakeJobs(group, id.version - 2))
            {
                HandTakenJobs(group, first);
                Wake(group->jobCount);
            }
        }
        else
        {
            // Only the main thread may take a main-thread group: until it has, there is nothing to
            // attach to, and signalling now would report an unfinished group as done.
            const bool onMainThread = Thread::CurrentThreadIsMainThread();
            while (StateTag(group) == id.version - 2)
                HelpWhileMainThreadGroupPends(onMainThread);
        }
        if (StateTag(group) == id.version - 1)
        {
            JobInfo* waiter = AllocateJob();
            waiter->kind = kJobWaiter;
            waiter->userData = semaphore;
            if (group->jobs.Add(AsNode(waiter), AsNode(waiter), id.version - 1))
                return true;
            RecycleJob(waiter);
        }
    }
    if (signalIfDone)
        semaphore->Signal();
    return false;
}

// While a main-thread group waits to be taken: the main thread runs main-thread work, other threads
// run a ready job or relax.
void JobQueue::HelpWhileMainThreadGroupPends(bool onMainThread)
{
    if (onMainThread)
        ExecuteOneJobOnMainThread();
    else if (AtomicNode* node = m_ReadyStack->Pop())
        Exec(AsJob(node));
    else
        AtomicList::Relax();
}

void JobQueue::WaitForJobGroup(JobGroupID id, bool runMainThreadJobs)
{
    JobGroup* group = id.group;
    if (group == nullptr)
        return;
    const bool onMainThread = Thread::CurrentThreadIsMainThread();
    for (;;)
    {
        const uintptr_t tag = StateTag(group);
        if (tag == id.version - 2)
        {
            if (group->priority.load(std::memory_order_relaxed) == kMainThreadJobPriority)
            {
                HelpWhileMainThreadGroupPends(onMainThread);
                continue;
            }
            if (JobInfo* first = TakeJobs(group, tag))
                RunTakenJobs(group, first);
            continue;
        }
        if (tag != id.version - 1)
            break;
        if (onMainThread && runMainThreadJobs && ExecuteOneJobOnMainThread())
            continue;
        if (AtomicNode* node = m_ReadyStack->Pop())
        {
            Exec(AsJob(node));
            continue;
        }
        if (onMainThread && group->priority.load(std::memory_order_relaxed) == kMainThreadJobPriority)
        {
            ExecuteOneJobOnMainThread();
            continue;
        }
        // Sleeping needs someone to finish the group: only with workers.
        if (onMainThread && m_WorkerCount > 0)
        {
            Semaphore& semaphore = ThreadWaitSemaphore();
            if (SignalOnFinish(id, &semaphore, false))
                semaphore.WaitForSignal();
            continue;
        }
        AtomicList::Relax();
    }
    if (m_WorkerCount == 0)
        DrainOneQueueEntry();
}
