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
struct WorkerState
{
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::atomic<bool> release{false};
    std::atomic<int> queuedRan{0};
    std::mutex mutex;
    std::set<std::string> threadNames;
};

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
    while (!state.release.load())
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state.finished.fetch_add(1);
}

void CountingJob(void* data)
{
    static_cast<WorkerState*>(data)->queuedRan.fetch_add(1);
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
    BackgroundJobQueue queue;
    EXPECT_TRUE(queue.IsInitialized());
    EXPECT_FALSE(queue.Initialize()) << "already initialized";
    const unsigned workers = unsigned(systeminfo::GetProcessorCount());
    EXPECT_EQ(workers, queue.GetWorkerCount());

    WorkerState state;
    for (unsigned i = 0; i < workers; ++i)
        queue.ScheduleJob(&BlockingJob, &state);
    while (state.started.load() < int(workers))
        std::this_thread::yield();
    for (int i = 0; i < 50; ++i)
        queue.ScheduleJob(&CountingJob, &state);
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        EXPECT_EQ(std::set<std::string>{std::string("BackgroundWorker").substr(0, 15)}, state.threadNames)
            << "the system keeps 15 characters of a thread name";
    }

    state.release = true;
    queue.Shutdown();
    EXPECT_EQ(int(workers), state.finished.load()) << "running jobs finish";
    EXPECT_EQ(0, state.queuedRan.load()) << "queued jobs are dropped";
    EXPECT_FALSE(queue.IsInitialized());

    queue.ScheduleJob(&CountingJob, &state);
    EXPECT_EQ(0, state.queuedRan.load()) << "jobs after shutdown are dropped";
    queue.Shutdown();

    EXPECT_TRUE(queue.Initialize());
    queue.ScheduleJob(&CountingJob, &state);
    queue.Shutdown();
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
    while (!done.load())
        std::this_thread::yield();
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
