#include "Runtime/AssetBundles/BackgroundJobQueue.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Waits until the condition holds, for at most 60 s: a job that never starts fails the test instead
// of hanging it.
template <class Condition>
bool WaitUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

struct WorkerState
{
    BackgroundJobQueue* queue = nullptr;
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::atomic<int> queuedRan{0};
    std::mutex mutex;
    std::set<std::string> threadNames;
    std::vector<int> dropped; // main thread only
    std::thread::id droppedOn;
};

// Holds its worker until the queue begins to shut down (so the jobs queued behind it are still
// queued then), then finishes.
void BlockingJob(void* data)
{
    WorkerState& state = *static_cast<WorkerState*>(data);
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.threadNames.insert(name);
    }
    state.started.fetch_add(1);
    WaitUntil([&] { return state.queue->IsShuttingDown(); });
    state.finished.fetch_add(1);
}

void CountingJob(void* data)
{
    static_cast<WorkerState*>(data)->queuedRan.fetch_add(1);
}

// Dropped jobs: each one's data is its number, and a shared state records the drops.
WorkerState* s_DropState = nullptr;
void NumberedJob(void*)
{
    s_DropState->queuedRan.fetch_add(1);
}
void RecordDrop(void* number)
{
    s_DropState->dropped.push_back(int(reinterpret_cast<intptr_t>(number)));
    s_DropState->droppedOn = std::this_thread::get_id();
}
void* Number(int number)
{
    return reinterpret_cast<void*>(intptr_t(number));
}

std::vector<int> s_MainThreadOrder;
void RecordStep(void* data)
{
    s_MainThreadOrder.push_back(int(reinterpret_cast<intptr_t>(data)));
}
void StepThatQueuesAnother(void*)
{
    s_MainThreadOrder.push_back(100);
    GetBackgroundJobQueue().ScheduleMainThreadJob(&RecordStep, reinterpret_cast<void*>(intptr_t(101)));
}
void WorkerQueuesMainThreadStep(void* data)
{
    GetBackgroundJobQueue().ScheduleMainThreadJob(&RecordStep, reinterpret_cast<void*>(intptr_t(7)));
    static_cast<std::atomic<bool>*>(data)->store(true);
}

// What one frame ran, main thread only: a few slots around the frame's main-thread steps, and the
// work those steps ran.
std::vector<std::string> s_Frame;
void RecordFrameEntry(void* text)
{
    s_Frame.push_back(static_cast<const char*>(text));
}
template <int Slot>
void RecordFrameSlot()
{
    s_Frame.push_back("slot " + std::to_string(Slot));
}

// The engine's frame services without the script passes, which need the object model.
class EngineJobSteps : public EnginePlayerLoopServices
{
public:
    void FixedBehaviourUpdate() override {}
    void BehaviourUpdate() override {}
    void LateBehaviourUpdate() override {}
};
}

TEST(BackgroundJobQueueTest, OneLowPriorityWorkerPerCoreAndShutdownDropsQueuedJobs)
{
    // Declared first, so that a failed assertion shuts the queue (and the jobs using the state)
    // down before the state goes.
    WorkerState state;
    BackgroundJobQueue queue;
    EXPECT_TRUE(queue.IsInitialized());
    EXPECT_FALSE(queue.Initialize()) << "already initialized";
    const unsigned workers = unsigned(systeminfo::GetProcessorCount());
    EXPECT_EQ(workers, queue.GetWorkerCount());

    state.queue = &queue;
    s_DropState = &state;
    for (unsigned i = 0; i < workers; ++i)
        queue.ScheduleJob(&BlockingJob, &state);
    ASSERT_TRUE(WaitUntil([&] { return state.started.load() == int(workers); }))
        << state.started.load() << " of " << workers << " workers took a job";
    for (int i = 0; i < 50; ++i)
        queue.ScheduleJob(&CountingJob, &state);
    for (int i = 1; i <= 3; ++i)
        queue.ScheduleJob(&NumberedJob, Number(i), &RecordDrop);
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        EXPECT_EQ(std::set<std::string>{std::string("BackgroundWorker").substr(0, 15)}, state.threadNames)
            << "the system keeps 15 characters of a thread name";
    }

    queue.Shutdown();
    EXPECT_EQ(int(workers), state.finished.load()) << "running jobs finish";
    EXPECT_EQ(0, state.queuedRan.load()) << "queued jobs are dropped";
    EXPECT_EQ((std::vector<int>{1, 2, 3}), state.dropped) << "each dropped job's drop function, in order";
    EXPECT_EQ(std::this_thread::get_id(), state.droppedOn) << "on the thread that shut the queue down";
    EXPECT_FALSE(queue.IsInitialized());
    EXPECT_FALSE(queue.IsShuttingDown());

    state.dropped.clear();
    queue.ScheduleJob(&CountingJob, &state);
    queue.ScheduleJob(&NumberedJob, Number(4), &RecordDrop);
    EXPECT_EQ(0, state.queuedRan.load()) << "jobs after shutdown are dropped";
    EXPECT_EQ((std::vector<int>{4}), state.dropped) << "at once, on the scheduling thread";
    queue.Shutdown();

    EXPECT_TRUE(queue.Initialize());
    state.dropped.clear();
    state.queuedRan = 0;
    queue.ScheduleJob(&NumberedJob, Number(5), &RecordDrop);
    EXPECT_TRUE(WaitUntil([&] { return state.queuedRan.load() == 1; }));
    queue.Shutdown();
    EXPECT_TRUE(state.dropped.empty()) << "a job that ran is not dropped as well";
    s_DropState = nullptr;
}

TEST(BackgroundJobQueueTest, MainThreadStepsRunInOrderInThePlayerLoopSlot)
{
    BackgroundJobQueue& queue = GetBackgroundJobQueue();
    EXPECT_EQ(&queue, GetBackgroundJobQueuePtr());
    s_MainThreadOrder.clear();
    queue.ScheduleMainThreadJob(&RecordStep, reinterpret_cast<void*>(intptr_t(1)));
    queue.ScheduleMainThreadJob(&StepThatQueuesAnother, nullptr);
    queue.ScheduleMainThreadJob(&RecordStep, reinterpret_cast<void*>(intptr_t(2)));
    GetEnginePlayerLoopServices().ExecuteMainThreadJobs();
    EXPECT_EQ((std::vector<int>{1, 100, 2}), s_MainThreadOrder);
    GetEnginePlayerLoopServices().ExecuteMainThreadJobs();
    EXPECT_EQ((std::vector<int>{1, 100, 2, 101}), s_MainThreadOrder) << "a step queued by a step runs next frame";

    std::atomic<bool> done{false};
    queue.ScheduleJob(&WorkerQueuesMainThreadStep, &done);
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(7, s_MainThreadOrder.back());
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(5u, s_MainThreadOrder.size());
}

TEST(BackgroundJobQueueTest, TheFrameRunsBackgroundStepsEarlyAndOneMainThreadJobLate)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 1);
    EngineJobSteps services;
    SetPlayerLoopServices(&services);
    ResetPlayerLoopForTests();
    ClearPlayerLoopCallbacks();
    gPlayerLoopCallbacks.Reserved35 = &RecordFrameSlot<35>;                                 // just before step 8
    gPlayerLoopCallbacks.TextRenderingGarbageCollect = &RecordFrameSlot<19>;                // after it
    gPlayerLoopCallbacks.CanvasManagerEmitWorldGeometry = &RecordFrameSlot<11>;             // just before step 51
    gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry = &RecordFrameSlot<12>; // just after it
    s_Frame.clear();

    GetBackgroundJobQueue().ScheduleMainThreadJob(&RecordFrameEntry, const_cast<char*>("background step 1"));
    GetBackgroundJobQueue().ScheduleMainThreadJob(&RecordFrameEntry, const_cast<char*>("background step 2"));
    const char* const jobs[] = {"main-thread job 1", "main-thread job 2", "main-thread job 3"};
    JobFence fences[3];
    for (int i = 0; i < 3; ++i)
        ScheduleJobInternal(fences[i], &RecordFrameEntry, const_cast<char*>(jobs[i]), kJobPriorityMainThread);

    PlayerLoop(true, false, nullptr);
    EXPECT_EQ((std::vector<std::string>{"slot 35", "background step 1", "background step 2", "slot 19", "slot 11",
                                        "main-thread job 1", "slot 12"}),
              s_Frame);
    for (int frame = 2; frame <= 4; ++frame)
    {
        s_Frame.clear();
        PlayerLoop(true, false, nullptr);
        std::vector<std::string> expected{"slot 35", "slot 19", "slot 11", "slot 12"};
        if (frame <= 3)
            expected.insert(expected.begin() + 3, jobs[frame - 1]);
        EXPECT_EQ(expected, s_Frame) << "frame " << frame;
    }
    for (JobFence& fence : fences)
    {
        EXPECT_TRUE(IsFenceDone(fence));
        ClearFenceWithoutSync(fence);
    }

    ClearPlayerLoopCallbacks();
    ResetPlayerLoopForTests();
    SetPlayerLoopServices(nullptr);
    DestroyJobQueue();
}
