// Index
// [SECTION] Records
// [SECTION] Capped semaphore
// [SECTION] Construction and shutdown
// [SECTION] Groups and scheduling
// [SECTION] Taking, attaching and executing jobs
// [SECTION] Waiting

#include "Runtime/Jobs/JobQueue.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <atomic>
#include <exception>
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
    // Read through stale IDs while the record is reused: atomic, stored with release, and trusted
    // only when the state tag still names the ID afterwards.
    std::atomic<int> priority{0};
    // This scheduling, or a group in its dependency chain, has jobs only the main thread runs.
    std::atomic<bool> needsMainThread{false};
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

// Main-thread work was posted while the main thread was not asleep: it looks again before sleeping.
const uintptr_t kMainThreadWorkPosted = 1;

bool IsMainThreadOnly(const JobGroup* group)
{
    return group->priority.load(std::memory_order_relaxed) == JobQueue::kMainThreadJobPriority;
}

// A job or combine step that throws is reported; the job still counts as finished, so its group
// completes and every waiter returns.
template <class Call>
void RunReportingExceptions(Call&& call)
{
    try
    {
        call();
    }
    catch (const std::exception& exception)
    {
        ErrorString(Format("A job threw an exception: %s", exception.what()));
    }
    catch (...)
    {
        ErrorString("A job threw an exception.");
    }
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
    if (m_Count.fetch_sub(1, kAtomicAcqRel) < 1)
        m_Semaphore.WaitForSignal();
}

void CappedSemaphore::Signal(int count)
{
    int current = m_Count.load(kAtomicRelaxed);
    for (;;)
    {
        if (current >= m_Cap || count <= 0)
            return;
        const int add = std::min(count, m_Cap - current);
        if (m_Count.compare_exchange_weak(current, current + add, kAtomicAcqRel))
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
    m_MainThreadReady = CreateAtomicStack();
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
    DestroyAtomicStack(m_MainThreadReady);
    DestroyAtomicStack(m_FreeGroups);
    DestroyAtomicStack(m_FreeJobs);
    DestroyAtomicStack(m_FreeQueueNodes);
    m_JobQueue = m_MainThreadQueue = nullptr;
    m_ReadyStack = m_MainThreadReady = m_FreeGroups = m_FreeJobs = m_FreeQueueNodes = nullptr;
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
    while (queue.m_ShutdownMode.load(kAtomicAcquire) != kShutdownImmediate)
    {
        if (AtomicNode* node = queue.m_ReadyStack->Pop())
        {
            queue.Exec(AsJob(node));
            continue;
        }
        if (queue.ExecuteJobFromQueue())
            continue;
        if (queue.m_ShutdownMode.load(kAtomicAcquire) == kShutdownWaitForAllJobs)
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
    group->priority.store(kNormalJobPriority, std::memory_order_release);
    group->needsMainThread.store(!dependency.IsNull() && NeedsMainThread(dependency), std::memory_order_release);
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
        if (JobFunc* combine = group->combineFunction)
            RunReportingExceptions([&] { combine(group->combineData); });
        group->jobs.Touch(group->completedTag);
        RecycleGroup(group);
        return JobGroupID();
    }
    JobGroupID id;
    id.group = group;
    id.version = group->completedTag;
    group->priority.store(priority, std::memory_order_release);
    if (priority == kMainThreadJobPriority)
    {
        // Workers never run these: they are not counted as work for them, and none is woken.
        group->needsMainThread.store(true, std::memory_order_release);
        m_MainThreadQueue->Enqueue(AllocateQueueNode(group, id.version));
        return id;
    }
    m_PendingJobs.fetch_add(count);
    if (priority == kHighJobPriority)
    {
        if (JobInfo* first = TakeJobs(group, id.version - 2))
            HandTakenJobs(group, first);
        return id;
    }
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

// After main-thread jobs were released: wakes the main thread if it sleeps in a wait, or tells it
// to look again before it goes to sleep. One word holds both, so neither side can miss the other.
void JobQueue::WakeMainThread()
{
    const uintptr_t previous = m_MainThreadWake.exchange(kMainThreadWorkPosted, kAtomicAcqRel);
    if (previous != 0 && previous != kMainThreadWorkPosted)
        reinterpret_cast<Semaphore*>(previous)->Signal();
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

// first..last (count jobs of one group) may run now: a main-thread group's go to the main thread,
// any other's to the shared ready stack.
void JobQueue::Release(JobInfo* first, JobInfo* last, int count)
{
    if (IsMainThreadOnly(first->group))
    {
        m_MainThreadReady->PushAll(AsNode(first), AsNode(last));
        m_MainThreadReadyCount.fetch_add(count, kAtomicRelease);
        WakeMainThread();
        return;
    }
    m_ReadyStack->PushAll(AsNode(first), AsNode(last));
    Wake(count);
}

void JobQueue::HandTakenJobs(JobGroup* group, JobInfo* first)
{
    if (!group->dependency.IsNull())
        AttachToDependency(group, first);
    else
        Release(first, group->lastJob, group->jobCount);
}

// The jobs of `group` (already taken) may run only after its dependency chain has finished: they
// join the list of the first unfinished group along it, which releases them when it finishes. A
// pending group on the way is started the same way, whatever its priority: its own jobs go on
// along the chain, and the jobs that come out at its end are released to the threads allowed to
// run them.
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
    Release(first, last, first->group->jobCount);
}

// Jobs just taken from a pending group by the calling thread, which runs the first when it may.
void JobQueue::RunTakenJobs(JobGroup* group, JobInfo* first, bool onMainThread)
{
    if (!group->dependency.IsNull())
    {
        AttachToDependency(group, first);
        return;
    }
    if (IsMainThreadOnly(group) && !onMainThread)
    {
        Release(first, group->lastJob, group->jobCount);
        return;
    }
    if (JobInfo* rest = GetNextJob(first))
        Release(rest, group->lastJob, group->jobCount - 1);
    Exec(first);
}

void JobQueue::Exec(JobInfo* job)
{
    JobGroup* group = job->group;
    if (!IsMainThreadOnly(group))
        m_PendingJobs.fetch_sub(1);
    if (job->kind == kJobForEach)
        RunReportingExceptions([job] { job->forEachFunction(job->userData, job->index); });
    else
        RunReportingExceptions([job] { job->function(job->userData); });
    RecycleJob(job);

    // Read before the count drops: once it has, another thread may finish and recycle the group.
    JobFunc* combine = group->combineFunction;
    void* combineData = group->combineData;
    int left = group->remaining.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 1 && combine != nullptr)
    {
        RunReportingExceptions([&] { combine(combineData); });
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
    int releasedToMainThread = 0;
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
        else if (IsMainThreadOnly(job->group))
        {
            m_MainThreadReady->Push(node);
            ++releasedToMainThread;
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
    if (releasedToMainThread > 0)
    {
        m_MainThreadReadyCount.fetch_add(releasedToMainThread, kAtomicRelease);
        WakeMainThread();
    }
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
        RunTakenJobs(group, first, false);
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

bool JobQueue::ExecuteReadyMainThreadJob()
{
    if (m_MainThreadReadyCount.load(kAtomicAcquire) <= 0)
        return false;
    AtomicNode* node = m_MainThreadReady->Pop();
    if (node == nullptr)
        return false;
    m_MainThreadReadyCount.fetch_sub(1, kAtomicRelaxed);
    Exec(AsJob(node));
    return true;
}

bool JobQueue::ExecuteOneJobOnMainThread()
{
    // Jobs of groups that were started early come first: something already waits for them.
    if (ExecuteReadyMainThreadJob())
        return true;
    while (AtomicNode* node = m_MainThreadQueue->Dequeue())
    {
        JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
        const uintptr_t version = reinterpret_cast<uintptr_t>(node->GetData(1));
        m_FreeQueueNodes->Push(node);
        JobInfo* job = TakeJobs(group, version - 2);
        if (job == nullptr)
            continue; // started early (its jobs come back through the ready list) or finished
        if (!group->dependency.IsNull())
            WaitForJobGroup(group->dependency, false);
        while (job != nullptr)
        {
            JobInfo* next = GetNextJob(job);
            Exec(job);
            job = next;
        }
        return true;
    }
    return false;
}

// [SECTION] Waiting

bool JobQueue::HasJobGroupCompleted(JobGroupID id) const
{
    if (id.group == nullptr)
        return true;
    const uintptr_t tag = StateTag(id.group);
    return tag != id.version - 2 && tag != id.version - 1;
}

bool JobQueue::NeedsMainThread(JobGroupID id) const
{
    const bool needs = id.group->needsMainThread.load(std::memory_order_relaxed);
    // The flag belongs to this scheduling only while the state tag still names it.
    std::atomic_thread_fence(std::memory_order_acquire);
    return needs && !HasJobGroupCompleted(id);
}

bool JobQueue::AddWaiter(JobGroupID id, Semaphore* semaphore)
{
    if (StateTag(id.group) != id.version - 1)
        return false;
    JobInfo* waiter = AllocateJob();
    waiter->kind = kJobWaiter;
    waiter->userData = semaphore;
    if (id.group->jobs.Add(AsNode(waiter), AsNode(waiter), id.version - 1))
        return true;
    RecycleJob(waiter);
    return false;
}

bool JobQueue::SignalOnFinish(JobGroupID id, Semaphore* semaphore, bool signalIfDone)
{
    if (id.group != nullptr)
    {
        if (Thread::CurrentThreadIsMainThread() && NeedsMainThread(id))
            WaitForJobGroup(id, false);
        else if (JobInfo* first = TakeJobs(id.group, id.version - 2))
            HandTakenJobs(id.group, first);
        if (AddWaiter(id, semaphore))
            return true;
    }
    if (signalIfDone)
        semaphore->Signal();
    return false;
}

// The main thread sleeps until the group finishes or main-thread jobs are released.
void JobQueue::SleepOnMainThread(JobGroupID id)
{
    Semaphore& semaphore = ThreadWaitSemaphore();
    if (!AddWaiter(id, &semaphore))
        return;
    uintptr_t idle = 0;
    if (m_MainThreadWake.compare_exchange_strong(idle, reinterpret_cast<uintptr_t>(&semaphore),
                                                 kAtomicAcqRel))
        semaphore.WaitForSignal();
    // Either way the caller looks for work again. A waiter left on the group signals later; the
    // next sleep then returns at once and looks again, which is harmless.
    m_MainThreadWake.exchange(0, kAtomicAcqRel);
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
            if (JobInfo* first = TakeJobs(group, tag))
                RunTakenJobs(group, first, onMainThread);
            continue;
        }
        if (tag != id.version - 1)
            break;
        if (onMainThread && (runMainThreadJobs ? ExecuteOneJobOnMainThread() : ExecuteReadyMainThreadJob()))
            continue;
        if (AtomicNode* node = m_ReadyStack->Pop())
        {
            Exec(AsJob(node));
            continue;
        }
        // Sleeping needs someone to finish the group: only with workers. Other threads spin; the
        // work they wait for never needs them.
        if (onMainThread && m_WorkerCount > 0)
        {
            SleepOnMainThread(id);
            continue;
        }
        AtomicList::Relax();
    }
    if (m_WorkerCount == 0)
        DrainOneQueueEntry();
}
