// The job system with 0 and with several workers: for-each groups and combine steps, dependencies,
// fences, main-thread jobs and chains through them, jobs that throw, stale fences, batches, job
// sets, block ranges, worker names and the random seeding. A watchdog ends the program with a
// failure when a test does not finish, so a wait that never returns fails instead of hanging.

#include "tests/Runtime/BaseClasses/LogCapture.h"

#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Threads/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
// Ends the program with a failure when it is not stopped within the bound.
class Watchdog
{
public:
    explicit Watchdog(std::chrono::seconds bound)
        : m_Thread([this, bound] {
              std::unique_lock<std::mutex> lock(m_Mutex);
              if (m_Stop.wait_for(lock, bound, [this] { return m_Stopped; }))
                  return;
              const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
              std::fprintf(stderr, "%s.%s did not finish within %d s: a wait never returned\n",
                           test ? test->test_suite_name() : "?", test ? test->name() : "?", int(bound.count()));
              std::fflush(stderr);
              std::_Exit(1);
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopped = true;
        }
        m_Stop.notify_one();
        m_Thread.join();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Stop;
    bool m_Stopped = false;
    std::thread m_Thread;
};

// Far beyond what any of these tests takes, even under ThreadSanitizer.
const std::chrono::seconds kTestBound(60);

class JobSystemTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { CreateJobQueue("Korvo Job System", "Worker Thread", GetParam()); }
    void TearDown() override { DestroyJobQueue(); }
    Watchdog watchdog{kTestBound};
};

INSTANTIATE_TEST_SUITE_P(Workers, JobSystemTest, ::testing::Values(0, 1, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

struct ForEachData
{
    std::vector<std::atomic<int>> hits;
    std::vector<uint64_t> values;
    std::atomic<int> combines{0};
    std::atomic<int> doneBeforeCombine{0};
    uint64_t total = 0;
    explicit ForEachData(int n) : hits(size_t(n)), values(size_t(n)) {}
};

void SquareOne(void* userData, unsigned index)
{
    ForEachData& d = *static_cast<ForEachData*>(userData);
    d.hits[index].fetch_add(1);
    d.values[index] = uint64_t(index) * index;
}

void SumAll(void* userData)
{
    ForEachData& d = *static_cast<ForEachData*>(userData);
    int done = 0;
    for (auto& h : d.hits)
        done += h.load();
    d.doneBeforeCombine = done;
    d.total = std::accumulate(d.values.begin(), d.values.end(), uint64_t(0));
    d.combines.fetch_add(1);
}

TEST_P(JobSystemTest, ForEachRunsEveryIndexOnceAndCombinesOnceAfterAll)
{
    const int n = 1000;
    ForEachData data(n);
    JobFence fence;
    ScheduleJobForEachInternal(fence, &SquareOne, &data, n, &SumAll);
    CompleteFenceInternal(fence);
    EXPECT_TRUE(fence.IsNull());
    for (auto& h : data.hits)
        ASSERT_EQ(h.load(), 1);
    EXPECT_EQ(data.combines.load(), 1);
    EXPECT_EQ(data.doneBeforeCombine.load(), n);
    // Sum of squares 0..999: the same whatever the worker count.
    EXPECT_EQ(data.total, uint64_t(332833500));
}

TEST_P(JobSystemTest, ForEachGroupCreatedThenScheduled)
{
    const int n = 64;
    ForEachData data(n);
    JobQueue& queue = GetJobQueue();
    JobGroup* group = queue.CreateJobsForEach(&SquareOne, &data, n, &SumAll, JobGroupID());
    EXPECT_EQ(data.combines.load(), 0) << "nothing runs before the group is scheduled";
    JobFence fence = queue.ScheduleGroup(group, JobQueue::kNormalJobPriority);
    CompleteFenceInternal(fence);
    EXPECT_EQ(data.combines.load(), 1);
    EXPECT_EQ(data.doneBeforeCombine.load(), n);
    EXPECT_EQ(data.total, uint64_t(85344)); // sum of squares 0..63
}

struct OrderLog
{
    std::mutex mutex;
    std::vector<std::string> entries;
    void Add(const std::string& s)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(s);
    }
};
OrderLog* s_Log = nullptr;
void First(void*)
{
    s_Log->Add("first");
}
void Second(void*)
{
    s_Log->Add("second");
}
void Third(void*)
{
    s_Log->Add("third");
}

TEST_P(JobSystemTest, DependentGroupsRunInOrder)
{
    OrderLog log;
    s_Log = &log;
    JobFence a, b, c;
    ScheduleJobInternal(a, &First, nullptr);
    ScheduleJobDependsInternal(b, &Second, nullptr, a);
    ScheduleJobDependsInternal(c, &Third, nullptr, b, kJobPriorityHigh);
    CompleteFenceInternal(c);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(IsFenceDone(a));
    EXPECT_TRUE(IsFenceDone(b));
    ClearFenceWithoutSync(a);
    ClearFenceWithoutSync(b);
}

struct Gate
{
    std::atomic<bool> open{false};
    std::atomic<int> runs{0};
};
void WaitAtGate(void* userData)
{
    Gate& g = *static_cast<Gate*>(userData);
    while (!g.open.load())
        std::this_thread::yield();
    g.runs.fetch_add(1);
}
void Count(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

TEST_P(JobSystemTest, FencesStayMeaningfulAfterRecycling)
{
    JobFence cleared;
    EXPECT_TRUE(IsFenceDone(cleared));
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJobInternal(fence, &Count, &counter);
    const JobFence old = fence;
    CompleteFenceInternal(fence);
    // The record is reused by new work; the old ID still reads as done.
    for (int i = 0; i < 8; ++i)
    {
        Gate gate;
        JobFence pending;
        ScheduleJobInternal(pending, &WaitAtGate, &gate);
        EXPECT_TRUE(IsFenceDone(old));
        gate.open = true;
        CompleteFenceInternal(pending);
        EXPECT_EQ(gate.runs.load(), 1);
    }
    EXPECT_EQ(counter.load(), 1);
}

TEST_P(JobSystemTest, SchedulingOntoASetFenceCompletesItFirst)
{
    Gate gate;
    gate.open = GetParam() == 0; // with no worker the job can only run on this thread
    JobFence fence;
    ScheduleJobInternal(fence, &WaitAtGate, &gate);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        gate.open = true;
    });
    std::atomic<int> counter{0};
    ScheduleJobInternal(fence, &Count, &counter);
    EXPECT_EQ(gate.runs.load(), 1);
    CompleteFenceInternal(fence);
    EXPECT_EQ(counter.load(), 1);
    opener.join();
}

void RecordThread(void* userData)
{
    *static_cast<bool*>(userData) = Thread::CurrentThreadIsMainThread();
}

TEST_P(JobSystemTest, MainThreadJobsRunOnlyOnTheMainThread)
{
    bool onMain = false;
    JobFence fence;
    ScheduleJobInternal(fence, &RecordThread, &onMain, kJobPriorityMainThread);
    EXPECT_FALSE(IsFenceDone(fence));
    ExecuteOneJobInMainThread();
    EXPECT_TRUE(IsFenceDone(fence));
    EXPECT_TRUE(onMain);
    onMain = false;
    ScheduleJobInternal(fence, &RecordThread, &onMain, kJobPriorityMainThread);
    CompleteFenceInternal(fence);
    EXPECT_TRUE(onMain);
}

TEST_P(JobSystemTest, DifferentJobsAndBatches)
{
    std::atomic<int> counter{0};
    std::vector<Job> jobs(10, Job{&Count, &counter});
    JobFence fence;
    ScheduleDifferentJobsConcurrent(fence, jobs.data(), 0);
    EXPECT_TRUE(fence.IsNull());
    ScheduleDifferentJobsConcurrent(fence, jobs.data(), int(jobs.size()));
    CompleteFenceInternal(fence);
    EXPECT_EQ(counter.load(), 10);

    std::vector<JobFence> fences(300);
    {
        JobBatchDispatcher dispatcher(kJobPriorityNormal, 64);
        for (size_t i = 0; i < fences.size(); ++i)
            dispatcher.ScheduleJobDependsInternal(fences[i], &Count, &counter, i > 0 ? fences[i - 1] : JobFence());
    }
    CompleteFenceInternal(fences.back());
    for (JobFence& f : fences)
        CompleteFenceInternal(f);
    EXPECT_EQ(counter.load(), 310);
}

TEST_P(JobSystemTest, JobSetWaitsForEveryMemberAndRefusesOverflow)
{
    LogCapture log;
    const int n = 50;
    ForEachData a(n), b(n), c(n);
    JobFence set;
    BeginJobSet(set, 2);
    ScheduleJobForEachJobSetInternal(set, &SquareOne, &a, n, JobFence(), &SumAll);
    ScheduleJobForEachJobSetInternal(set, &SquareOne, &b, n, JobFence(), &SumAll);
    ScheduleJobForEachJobSetInternal(set, &SquareOne, &c, n, JobFence(), &SumAll);
    EXPECT_EQ(c.combines.load(), 1) << "the refused group ran before the call returned";
    EXPECT_TRUE(log.Contains("A job set holds at most 2 groups"));
    EndJobSet(set);
    CompleteFenceInternal(set);
    EXPECT_EQ(a.combines.load(), 1);
    EXPECT_EQ(b.combines.load(), 1);
    EXPECT_EQ(a.total, b.total);

    JobFence empty;
    BeginJobSet(empty, 0);
    EXPECT_TRUE(IsFenceDone(empty));
    ScheduleJobForEachJobSetInternal(empty, &SquareOne, &a, 1, JobFence(), nullptr);
    EXPECT_EQ(a.hits[0].load(), 2);
}

void Spawn(void* userData)
{
    // A job that schedules and completes its own work: waiting inside a job never sleeps.
    std::atomic<int>& counter = *static_cast<std::atomic<int>*>(userData);
    JobFence inner;
    ScheduleJobInternal(inner, &Count, &counter);
    CompleteFenceInternal(inner);
}

TEST_P(JobSystemTest, ManyThreadsScheduleAndWaitAtOnce)
{
    std::atomic<int> counter{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
            {
                JobFence a, b;
                ScheduleJobInternal(a, &Spawn, &counter);
                ScheduleJobDependsInternal(b, &Count, &counter, a);
                CompleteFenceInternal(b);
                CompleteFenceInternal(a);
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter.load(), 4 * 200 * 2);
}

TEST_P(JobSystemTest, SignalOnFinish)
{
    Gate gate;
    Semaphore semaphore;
    JobFence fence;
    ScheduleJobInternal(fence, &WaitAtGate, &gate);
    // A pending group is taken onto the ready stack first; the waiter joins it while it runs.
    EXPECT_TRUE(GetJobQueue().SignalOnFinish(fence, &semaphore, true));
    gate.open = true;
    if (GetParam() == 0)
        GetJobQueue().WaitForJobGroup(fence, false);
    semaphore.WaitForSignal();
    EXPECT_TRUE(IsFenceDone(fence));
    EXPECT_FALSE(GetJobQueue().SignalOnFinish(fence, &semaphore, true));
    semaphore.WaitForSignal(); // signalled at once for a finished group
    ClearFenceWithoutSync(fence);
}

TEST_P(JobSystemTest, SignalOnFinishOfAPendingMainThreadGroupRunsItFirst)
{
    bool onMain = false;
    Semaphore semaphore;
    JobFence fence;
    ScheduleJobInternal(fence, &RecordThread, &onMain, kJobPriorityMainThread);
    EXPECT_FALSE(GetJobQueue().SignalOnFinish(fence, &semaphore, true));
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(IsFenceDone(fence)) << "signalled only once the group has finished";
    semaphore.WaitForSignal();
    ClearFenceWithoutSync(fence);
}

// [SECTION] Chains that reach a main-thread group

// One job's record: how often it ran, in which place of the chain, and whether on the main thread.
struct Step
{
    std::atomic<int>* ticket;
    std::atomic<int> runs{0};
    std::atomic<int> order{-1};
    std::atomic<bool> onMainThread{false};
};
void RunStep(void* userData)
{
    Step& step = *static_cast<Step*>(userData);
    step.order = step.ticket->fetch_add(1);
    step.onMainThread = Thread::CurrentThreadIsMainThread();
    step.runs.fetch_add(1);
}

// Another thread waits on the fence with SignalOnFinish while the main thread runs its frames: its
// main-thread job, and (without workers) other work too.
void SignalFromAnotherThreadWhileTheMainThreadRunsFrames(JobFence fence)
{
    std::atomic<bool> signalled{false};
    std::thread waiter([&] {
        Semaphore semaphore;
        GetJobQueue().SignalOnFinish(fence, &semaphore, true);
        semaphore.WaitForSignal();
        signalled = true;
    });
    while (!signalled.load())
    {
        ExecuteOneJobInMainThread();
        ExecuteOneJobQueueJob();
        std::this_thread::yield();
    }
    waiter.join();
}

enum class Chain
{
    kDirect,         // D (main thread) <- G
    kThroughOrdinary // D (main thread) <- E <- G
};
enum class WaitBy
{
    kCompleteFence,          // the main thread completes G's fence
    kMainThreadGroupFirst,   // the main thread completes D's fence, then G's
    kSignalOnFinish,         // the main thread asks for a signal and sleeps on it
    kSignalOnFinishElsewhere // another thread asks for a signal and sleeps; the main thread runs frames
};
struct ChainCase
{
    const char* name;
    Chain chain;
    JobPriority dependentPriority;
    WaitBy waitBy;
};
const ChainCase kChainCases[] = {
    {"Direct", Chain::kDirect, kJobPriorityNormal, WaitBy::kCompleteFence},
    {"DirectHigh", Chain::kDirect, kJobPriorityHigh, WaitBy::kCompleteFence},
    {"Chain", Chain::kThroughOrdinary, kJobPriorityNormal, WaitBy::kCompleteFence},
    {"ChainHigh", Chain::kThroughOrdinary, kJobPriorityHigh, WaitBy::kCompleteFence},
    {"DirectMainFirst", Chain::kDirect, kJobPriorityNormal, WaitBy::kMainThreadGroupFirst},
    {"ChainMainFirst", Chain::kThroughOrdinary, kJobPriorityNormal, WaitBy::kMainThreadGroupFirst},
    {"ChainHighMainFirst", Chain::kThroughOrdinary, kJobPriorityHigh, WaitBy::kMainThreadGroupFirst},
    {"DirectSignal", Chain::kDirect, kJobPriorityNormal, WaitBy::kSignalOnFinish},
    {"ChainSignal", Chain::kThroughOrdinary, kJobPriorityNormal, WaitBy::kSignalOnFinish},
    {"ChainHighSignal", Chain::kThroughOrdinary, kJobPriorityHigh, WaitBy::kSignalOnFinish},
    {"DirectSignalElsewhere", Chain::kDirect, kJobPriorityNormal, WaitBy::kSignalOnFinishElsewhere},
    {"ChainSignalElsewhere", Chain::kThroughOrdinary, kJobPriorityNormal, WaitBy::kSignalOnFinishElsewhere},
    {"ChainHighSignalElsewhere", Chain::kThroughOrdinary, kJobPriorityHigh, WaitBy::kSignalOnFinishElsewhere},
};

class MainThreadChainTest : public ::testing::TestWithParam<std::tuple<int, ChainCase>>
{
protected:
    void SetUp() override { CreateJobQueue("Korvo Job System", "Worker Thread", std::get<0>(GetParam())); }
    void TearDown() override { DestroyJobQueue(); }
    Watchdog watchdog{kTestBound};
};

INSTANTIATE_TEST_SUITE_P(Workers, MainThreadChainTest,
                         ::testing::Combine(::testing::Values(0, 1, 4), ::testing::ValuesIn(kChainCases)),
                         [](const ::testing::TestParamInfo<std::tuple<int, ChainCase>>& info) {
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    std::to_string(std::get<0>(info.param));
                         });

TEST_P(MainThreadChainTest, EveryWaitReturnsAndEachJobRunsOnceOnItsThread)
{
    const int workers = std::get<0>(GetParam());
    const ChainCase& c = std::get<1>(GetParam());
    std::atomic<int> ticket{0};
    Step d, e, g;
    d.ticket = e.ticket = g.ticket = &ticket;

    JobFence dFence, eFence, gFence;
    ScheduleJobInternal(dFence, &RunStep, &d, kJobPriorityMainThread);
    JobFence last = dFence;
    if (c.chain == Chain::kThroughOrdinary)
    {
        ScheduleJobDependsInternal(eFence, &RunStep, &e, dFence);
        last = eFence;
    }
    ScheduleJobDependsInternal(gFence, &RunStep, &g, last, c.dependentPriority);
    if (workers > 0)
    {
        // A job queued behind the chain: once it has run, a worker has taken the dependents first.
        std::atomic<int> probe{0};
        JobFence probeFence;
        ScheduleJobInternal(probeFence, &Count, &probe);
        while (probe.load() == 0)
            std::this_thread::yield();
        ClearFenceWithoutSync(probeFence);
    }
    EXPECT_EQ(d.runs.load(), 0) << "only the main thread runs D, and it has not been asked yet";

    switch (c.waitBy)
    {
    case WaitBy::kCompleteFence:
        CompleteFenceInternal(gFence);
        break;
    case WaitBy::kMainThreadGroupFirst:
        CompleteFenceInternal(dFence);
        EXPECT_EQ(d.runs.load(), 1);
        CompleteFenceInternal(gFence);
        break;
    case WaitBy::kSignalOnFinish:
    {
        Semaphore semaphore;
        // Some of the chain can only run here, so the call waits for it and reports it done.
        EXPECT_FALSE(GetJobQueue().SignalOnFinish(gFence, &semaphore, true));
        semaphore.WaitForSignal();
        EXPECT_TRUE(IsFenceDone(gFence));
        break;
    }
    case WaitBy::kSignalOnFinishElsewhere:
        SignalFromAnotherThreadWhileTheMainThreadRunsFrames(gFence);
        break;
    }

    EXPECT_TRUE(IsFenceDone(gFence));
    CompleteFenceInternal(gFence);
    CompleteFenceInternal(eFence);
    CompleteFenceInternal(dFence);
    EXPECT_EQ(d.runs.load(), 1);
    EXPECT_TRUE(d.onMainThread.load());
    EXPECT_EQ(d.order.load(), 0);
    if (c.chain == Chain::kThroughOrdinary)
    {
        EXPECT_EQ(e.runs.load(), 1);
        EXPECT_EQ(e.order.load(), 1);
    }
    EXPECT_EQ(g.runs.load(), 1);
    EXPECT_EQ(g.order.load(), c.chain == Chain::kThroughOrdinary ? 2 : 1);
    ExecuteOneJobInMainThread(); // the main-thread queue's stale entry, if any, runs nothing
    EXPECT_EQ(d.runs.load(), 1);
}

struct NestedWait
{
    JobFence mainThreadGroup;
    std::atomic<bool> started{false};
    Step step;
};
void WaitForMainThreadGroup(void* userData)
{
    NestedWait& nested = *static_cast<NestedWait*>(userData);
    nested.started = true;
    JobFence fence = nested.mainThreadGroup;
    CompleteFenceInternal(fence);
    RunStep(&nested.step);
}

TEST_P(JobSystemTest, AJobThatWaitsForAMainThreadGroupWhileTheMainThreadWaitsForIt)
{
    std::atomic<int> ticket{0};
    Step d;
    d.ticket = &ticket;
    NestedWait nested;
    nested.step.ticket = &ticket;
    ScheduleJobInternal(nested.mainThreadGroup, &RunStep, &d, kJobPriorityMainThread);
    JobFence job;
    ScheduleJobInternal(job, &WaitForMainThreadGroup, &nested);
    // With workers, one of them is inside the job before the main thread waits for it.
    while (GetParam() > 0 && !nested.started.load())
        std::this_thread::yield();
    CompleteFenceInternal(job);
    EXPECT_EQ(d.runs.load(), 1);
    EXPECT_TRUE(d.onMainThread.load());
    EXPECT_EQ(nested.step.runs.load(), 1);
    EXPECT_EQ(nested.step.order.load(), 1);
    EXPECT_TRUE(IsFenceDone(nested.mainThreadGroup));
    ClearFenceWithoutSync(nested.mainThreadGroup);
}

// [SECTION] Jobs that throw, stale fences

void SquareOrThrow(void* userData, unsigned index)
{
    if (index == 5)
        throw std::runtime_error("index 5 is out of range");
    SquareOne(userData, index);
}
void ThrowSomethingElse(void*)
{
    throw 42;
}

TEST_P(JobSystemTest, AJobThatThrowsIsReportedAndEveryWaiterStillReturns)
{
    LogCapture log;
    const int n = 16;
    ForEachData data(n);
    std::atomic<int> counter{0};
    JobFence group, dependent;
    ScheduleJobForEachInternal(group, &SquareOrThrow, &data, n, &SumAll);
    ScheduleJobDependsInternal(dependent, &Count, &counter, group);
    CompleteFenceInternal(dependent);
    CompleteFenceInternal(group);
    EXPECT_EQ(counter.load(), 1);
    EXPECT_EQ(data.combines.load(), 1) << "the combine step still runs, once";
    EXPECT_EQ(data.doneBeforeCombine.load(), n - 1);
    EXPECT_TRUE(log.Contains("A job threw an exception: index 5 is out of range"));

    // A main-thread job that throws something else, with a dependent waited on by another thread.
    JobFence mainThreadGroup, after;
    ScheduleJobInternal(mainThreadGroup, &ThrowSomethingElse, nullptr, kJobPriorityMainThread);
    ScheduleJobDependsInternal(after, &Count, &counter, mainThreadGroup);
    SignalFromAnotherThreadWhileTheMainThreadRunsFrames(after);
    CompleteFenceInternal(after);
    CompleteFenceInternal(mainThreadGroup);
    EXPECT_EQ(counter.load(), 2);
    EXPECT_TRUE(log.Contains("A job threw an exception."));
}

TEST_P(JobSystemTest, StaleFencesReturnAtOnceWhileTheirRecordIsPendingOnTheMainThread)
{
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJobInternal(fence, &Count, &counter);
    const JobFence stale = fence;
    CompleteFenceInternal(fence);

    // New main-thread groups, pending until the main thread runs them; one likely reuses the record.
    std::atomic<int> mainRuns{0};
    JobFence pending[8];
    bool reused = false;
    for (JobFence& f : pending)
    {
        ScheduleJobInternal(f, &Count, &mainRuns, kJobPriorityMainThread);
        reused = reused || f.group == stale.group;
    }
    if (GetParam() == 0)
    {
        EXPECT_TRUE(reused) << "with no workers this thread recycled the record before it returned";
    }

    JobFence copy = stale;
    CompleteFenceInternal(copy);
    GetJobQueue().WaitForJobGroup(stale, false);
    Semaphore semaphore;
    EXPECT_FALSE(GetJobQueue().SignalOnFinish(stale, &semaphore, true));
    semaphore.WaitForSignal();
    EXPECT_TRUE(IsFenceDone(stale));
    EXPECT_EQ(mainRuns.load(), 0) << "waiting on a stale fence runs nobody else's work";

    for (int i = 0; i < 8; ++i)
        ExecuteOneJobInMainThread();
    EXPECT_EQ(mainRuns.load(), 8);
    for (JobFence& f : pending)
        EXPECT_TRUE(IsFenceDone(f));
    EXPECT_EQ(counter.load(), 1);
}

int CountThreadsNamed(const std::string& name)
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task"))
    {
        while (dirent* entry = readdir(dir))
        {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string text;
            std::getline(comm, text);
            count += text == name ? 1 : 0;
        }
        closedir(dir);
    }
    return count;
}

TEST_P(JobSystemTest, WorkersAreNamed)
{
    EXPECT_EQ(GetJobQueueThreadCount(), unsigned(GetParam()));
    // Threads name themselves as they start.
    for (int i = 0; i < 200 && CountThreadsNamed("Worker Thread") < GetParam(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(CountThreadsNamed("Worker Thread"), GetParam());
}

TEST(JobSystem, DefaultWorkerCountLeavesOneCore)
{
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(DefaultJobWorkerCount(), std::min(processors - 1, 128u));
}

TEST(JobSystem, JobCountsAndBlockRanges)
{
    EXPECT_EQ(CalculateJobCountWithMinIndicesPerJob(1000, 10, 0), 1);
    EXPECT_EQ(CalculateJobCountWithMinIndicesPerJob(1000, 10, 7), 16);
    EXPECT_EQ(CalculateJobCountWithMinIndicesPerJob(40, 10, 7), 4);
    EXPECT_EQ(CalculateJobCountWithMinIndicesPerJob(1000, 10, 1), 4);

    BlockRange ranges[4];
    ASSERT_EQ(ConfigureBlockRanges(ranges, 10, 3), 3);
    const int expected[3][2] = {{0, 4}, {4, 4}, {8, 2}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(ranges[i].first, expected[i][0]);
        EXPECT_EQ(ranges[i].size, expected[i][1]);
        EXPECT_EQ(ranges[i].total, 3);
    }
    EXPECT_EQ(ConfigureBlockRanges(ranges, 0, 3), 0);

    BlockRangeBalancedWorkload workload;
    workload.itemsPerJob = 5;
    workload.jobFirstRange.push_back(0);
    workload.jobRangeCount.push_back(0);
    dynamic_array<BlockRange> cut;
    dynamic_array<unsigned> groups;
    EXPECT_EQ(AddGroupToWorkload(workload, 3, cut, groups), std::make_pair(0, 1));
    EXPECT_EQ(AddGroupToWorkload(workload, 9, cut, groups), std::make_pair(1, 3));
    ASSERT_EQ(cut.size(), size_t(4));
    // Group 1 fills job 0 (2 items), all of job 1 (5), then job 2 (2).
    EXPECT_EQ(cut[1].first, 0);
    EXPECT_EQ(cut[1].size, 2);
    EXPECT_EQ(cut[2].first, 2);
    EXPECT_EQ(cut[2].size, 5);
    EXPECT_EQ(cut[3].size, 2);
    EXPECT_EQ(groups[3], 1u);
    EXPECT_EQ(workload.currentJob, 2);
    EXPECT_EQ(workload.jobRangeCount[0], 2);
    EXPECT_EQ(workload.groupCount, 2);
}

TEST(JobSystem, RandomSeedZero)
{
    Rand r(0);
    EXPECT_EQ(r.x, 0u);
    EXPECT_EQ(r.y, 1u);
    EXPECT_EQ(r.z, 1812433254u);
    EXPECT_EQ(r.w, 1900727103u);
}
}

namespace
{
struct RunOrder
{
    std::mutex mutex;
    std::vector<unsigned> order;
};

struct OrderedJob
{
    RunOrder* log;
    unsigned id;
};

void RecordJob(void* userData)
{
    OrderedJob* job = static_cast<OrderedJob*>(userData);
    std::lock_guard<std::mutex> lock(job->log->mutex);
    job->log->order.push_back(job->id);
}

void RecordIndex(void* userData, unsigned index)
{
    RunOrder* log = static_cast<RunOrder*>(userData);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->order.push_back(index);
}

std::vector<unsigned> RunBatches(uint32_t seed, bool forEach)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 0);
    SetJobShuffleSeed(seed);
    RunOrder log;
    OrderedJob data[16];
    Job jobs[16];
    for (unsigned i = 0; i < 16; ++i)
    {
        data[i] = OrderedJob{&log, i};
        jobs[i] = Job{&RecordJob, &data[i]};
    }
    for (int round = 0; round < 2; ++round)
    {
        JobFence fence;
        if (forEach)
            ScheduleJobForEachInternal(fence, &RecordIndex, &log, 16, nullptr);
        else
            ScheduleDifferentJobsConcurrent(fence, jobs, 16);
        CompleteFenceInternal(fence);
    }
    SetJobShuffleSeed(0);
    DestroyJobQueue();
    return log.order;
}

TEST(JobSystem, ShuffleSeedReordersBatchesReproducibly)
{
    for (bool forEach : {false, true})
    {
        SCOPED_TRACE(forEach ? "for-each" : "different jobs");
        std::vector<unsigned> identity;
        for (int round = 0; round < 2; ++round)
            for (unsigned i = 0; i < 16; ++i)
                identity.push_back(i);
        EXPECT_EQ(RunBatches(0, forEach), identity) << "off by default: the given order";

        const std::vector<unsigned> a = RunBatches(12345, forEach);
        EXPECT_EQ(RunBatches(12345, forEach), a) << "the same seed gives the same orders";
        EXPECT_NE(a, identity);
        EXPECT_NE(RunBatches(777, forEach), a);
        // Each round is a permutation, and the second round draws a new one.
        std::vector<unsigned> first(a.begin(), a.begin() + 16), second(a.begin() + 16, a.end());
        EXPECT_NE(first, second);
        std::sort(first.begin(), first.end());
        std::sort(second.begin(), second.end());
        EXPECT_EQ(first, std::vector<unsigned>(identity.begin(), identity.begin() + 16));
        EXPECT_EQ(second, first);
    }
    EXPECT_EQ(GetJobShuffleSeed(), 0u);
}
}
