#include "PreloadTestSupport.h"

#include "Runtime/Interfaces/ClockHold.h"
#include "Runtime/Interfaces/IClock.h"

#include <gtest/gtest.h>

using namespace preloadtest;

namespace
{
class PreloadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterAssetClasses(); }
    void TearDown() override
    {
        ReleasePreloadManager();
        SetClock(nullptr);
    }

    RecordingOperation* NewOperation(const std::string& name)
    {
        return new RecordingOperation(name, m_Performed, m_Mutex);
    }
    std::vector<std::string> Performed()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Performed;
    }

    FakeServices m_Services;
    std::vector<std::string> m_Performed;
    std::mutex m_Mutex;
};

struct CoroutineLog
{
    static void Resume(Object* owner, void* userData) { static_cast<CoroutineLog*>(userData)->resumed++; }
    static void Free(void* userData) { static_cast<CoroutineLog*>(userData)->freed++; }
    int resumed = 0;
    int freed = 0;
};
}

TEST(PreloadBudget, IntegrationBudgetByLoadingThreadPriority)
{
    const int table[][2] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {5, 4}, {-1, 4}};
    for (const auto& row : table)
        EXPECT_EQ(row[1], PreloadManager::GetIntegrationBudgetMs(row[0])) << row[0];
}

TEST(PreloadLoadProgress, AdvancesBeforeEachItemUpToTheMaximum)
{
    std::atomic<float> progress{0.0f};
    LoadProgress load(&progress, 0.9f, 4);
    load.ItemStarting();
    EXPECT_FLOAT_EQ(0.225f, progress.load());
    for (int i = 0; i < 5; ++i) // more items than announced stay at the maximum
        load.ItemStarting();
    EXPECT_FLOAT_EQ(0.9f, progress.load());

    LoadProgress empty(&progress, 0.9f, 0);
    empty.ItemStarting();
    EXPECT_FLOAT_EQ(1.0f, progress.load());
}

TEST(PreloadTimeSlice, ClassRulesAndRouting)
{
    RegisterAssetClasses();
    EXPECT_TRUE(IsTimeSlicableAssetAndHasNoDependencies(28)); // derived from Texture
    EXPECT_TRUE(IsTimeSlicableAssetAndHasNoDependencies(43));
    EXPECT_TRUE(IsTimeSlicableAssetAndHasNoDependencies(74));
    EXPECT_FALSE(IsTimeSlicableAssetAndHasNoDependencies(21));
    EXPECT_TRUE(IsTimeslicableAsset(21));
    EXPECT_TRUE(IsTimeslicableAsset(213));
    EXPECT_FALSE(IsTimeslicableAsset(49));

    FakeServices services;
    services.fenceOf = [](int id) { return id == 3 ? FakeServices::Fence(77) : AsyncFence(); };
    TimeSliceAwakeFromLoadQueue queue;
    FakeAsset texture(1, 28), text(2, 49), uploading(3, 49);
    EXPECT_TRUE(AddToTimeSliceAwakeFromLoadQueueProgressCallback(&texture, &queue));
    EXPECT_FALSE(AddToTimeSliceAwakeFromLoadQueueProgressCallback(&text, &queue));
    EXPECT_TRUE(AddToTimeSliceAwakeFromLoadQueueProgressCallback(&uploading, &queue));

    // The fenced object waits for its upload; the plain one goes first.
    EXPECT_FALSE(queue.IntegrateTimeSliced(4));
    EXPECT_EQ(std::vector<int>({1}), services.integrated);
    services.completedFence = 77;
    EXPECT_TRUE(queue.IntegrateTimeSliced(4));
    EXPECT_EQ(std::vector<int>({1, 3}), services.integrated);
    EXPECT_TRUE(queue.IntegrateTimeSliced(4)); // empty
}

TEST(PreloadTimeSlice, RingsGrowPastTheirFirstBlockAndKeepOrder)
{
    GrowingRingbuffer<int32_t> ring(4096);
    std::thread writer([&] {
        for (int i = 0; i < 5000; ++i)
            ring.PushBack(i);
    });
    int expected = 0;
    while (expected < 5000)
    {
        if (ring.IsEmpty())
        {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(expected, ring.Front());
        ring.PopFront();
        ++expected;
    }
    writer.join();
    EXPECT_TRUE(ring.IsEmpty());
}

TEST_F(PreloadManagerTest, HighestPriorityFirstOldestAmongEquals)
{
    RecordingOperation* ops[3] = {NewOperation("0"), NewOperation("5a"), NewOperation("5b")};
    ops[1]->SetPriority(5);
    ops[2]->SetPriority(5);
    PreloadManager& manager = GetPreloadManager();
    for (RecordingOperation* op : ops)
        manager.AddToQueue(op);
    EXPECT_FALSE(manager.GetThread().IsRunning()); // queueing does not start the thread
    EXPECT_EQ(2, ops[0]->GetRetainCount());
    EXPECT_EQ("KorvoPreload", std::string(manager.GetThread().GetName()));

    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(std::vector<std::string>({"5a", "5b", "0"}), Performed());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    EXPECT_EQ(kBelowNormalPriority, manager.GetThread().GetPriority()); // restored after the wait
    EXPECT_EQ(&m_Services.domain, m_Services.attachedDomain.load());
    // The loading thread reaches the script runtime's safe point at the end of each operation.
    EXPECT_EQ(3, m_Services.safePoints.load());
    EXPECT_FALSE(m_Services.safePointOnMainThread.load());
    for (RecordingOperation* op : ops)
    {
        EXPECT_TRUE(op->IsDone());
        EXPECT_EQ(1, op->integrations);
        EXPECT_EQ(1, op->GetRetainCount());
        op->Release();
    }
}

TEST_F(PreloadManagerTest, FortyOneMillisecondObjectsIntegrateFourPerFrameOverTenFrames)
{
    VirtualClock clock;
    SetClock(&clock);
    int frame = 0;
    std::map<int, int> perFrame;
    m_Services.onIntegrate = [&](int) {
        ++perFrame[frame];
        clock.Advance(0.001);
    };

    LoadOperation* op = new LoadOperation();
    for (int i = 0; i < 40; ++i)
        op->GetInstanceIDs().push_back(100 + i);
    PreloadManager& manager = GetPreloadManager();
    manager.AddToQueue(op);
    // The first frame starts the thread, with nothing read yet; then everything is read.
    std::atomic<bool> gate{false};
    m_Services.loadGate = &gate;
    manager.UpdatePreloading();
    gate.store(true);
    WaitUntilPerformed(*op);
    EXPECT_FLOAT_EQ(1.0f, op->GetProgress());
    ASSERT_EQ(40u, m_Services.progressSeen.size());
    EXPECT_FLOAT_EQ(0.9f / 40, m_Services.progressSeen.front());
    EXPECT_FLOAT_EQ(0.9f, m_Services.progressSeen.back());
    EXPECT_EQ(0, perFrame[0]);

    for (frame = 1; frame <= 10 && !op->IsDone(); ++frame)
        manager.UpdatePreloading();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(40, int(m_Services.integrated.size()));
    EXPECT_EQ(11, frame);
    for (int f = 1; f <= 10; ++f)
        EXPECT_EQ(4, perFrame[f]) << "frame " << f;
    EXPECT_EQ(100, m_Services.integrated.front());
    EXPECT_EQ(139, m_Services.integrated.back());
    op->Release();
}

TEST_F(PreloadManagerTest, DisallowedActivationHoldsLaterOperationsUntilAllowedOrWaitedFor)
{
    PreloadManager& manager = GetPreloadManager();
    RecordingOperation* scene = NewOperation("scene");
    scene->SetAllowSceneActivation(false);
    RecordingOperation* asset = NewOperation("asset");
    CoroutineLog sceneCo, assetCo;
    Object* owner = reinterpret_cast<Object*>(new FakeAsset(500, 49));
    m_Services.liveOwners[500] = owner;
    scene->SetCoroutineCallback(&CoroutineLog::Resume, owner, &sceneCo, &CoroutineLog::Free);
    asset->SetCoroutineCallback(&CoroutineLog::Resume, owner, &assetCo, &CoroutineLog::Free);
    manager.AddToQueue(scene);
    manager.AddToQueue(asset);

    manager.UpdatePreloading();
    WaitUntilPerformed(*scene);
    WaitUntilPerformed(*asset);
    for (int f = 0; f < 3; ++f)
        manager.UpdatePreloading();
    EXPECT_FLOAT_EQ(0.9f, scene->GetProgress());
    EXPECT_FALSE(scene->IsDone());
    EXPECT_FALSE(asset->IsDone());
    EXPECT_EQ(0, sceneCo.resumed + assetCo.resumed);
    EXPECT_EQ(scene, manager.PeekIntegrateQueue());

    // A must-complete operation makes the frame wait for everything, activation or not.
    RecordingOperation* sync = NewOperation("sync");
    sync->mustComplete = true;
    manager.AddToQueue(sync);
    manager.UpdatePreloading();
    EXPECT_TRUE(scene->IsDone());
    EXPECT_TRUE(asset->IsDone());
    EXPECT_TRUE(sync->IsDone());
    EXPECT_EQ(1, sceneCo.resumed);
    EXPECT_EQ(1, sceneCo.freed);
    EXPECT_EQ(1, assetCo.resumed);
    EXPECT_GT(m_Services.scenePauses, 0);

    // Allowing activation releases a waiting operation in a normal frame.
    RecordingOperation* later = NewOperation("later");
    later->SetAllowSceneActivation(false);
    manager.AddToQueue(later);
    manager.UpdatePreloading();
    WaitUntilPerformed(*later);
    manager.UpdatePreloading();
    EXPECT_FALSE(later->IsDone());
    later->SetAllowSceneActivation(true);
    manager.UpdatePreloading();
    EXPECT_TRUE(later->IsDone());

    for (RecordingOperation* op : {scene, asset, sync, later})
        op->Release();
    delete static_cast<FakeAsset*>(static_cast<Object*>(owner));
}

TEST_F(PreloadManagerTest, DestroyedOwnerCompletesWithoutResumingAndFramesRunUploads)
{
    PreloadManager& manager = GetPreloadManager();
    m_Services.hasSubstance = true;
    m_Services.substanceProcessing = true;
    manager.UpdatePreloading(); // no operations: still the upload slice and the procedural update
    manager.UpdatePreloading();
    EXPECT_EQ(2, m_Services.uploadSlices);
    EXPECT_EQ(2, m_Services.substanceUpdates);
    m_Services.substanceProcessing = false;

    RecordingOperation* op = NewOperation("orphan");
    CoroutineLog co;
    FakeAsset gone(600, 49); // not among the live owners
    op->SetCoroutineCallback(&CoroutineLog::Resume, &gone, &co, &CoroutineLog::Free);
    manager.AddToQueue(op);
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(PreloadManagerOperation::kDone, op->GetStatus());
    EXPECT_EQ(0, co.resumed);
    EXPECT_EQ(1, co.freed);
    op->Release();

    LoadOperation* none = new LoadOperation();
    none->SetNoWorkToDo();
    EXPECT_TRUE(none->IsDone());
    EXPECT_FLOAT_EQ(1.0f, none->GetProgress());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    none->Release();
}

TEST_F(PreloadManagerTest, StopFinishesTheRunningOperationAndDropsUntakenOnesOnce)
{
    PreloadManager& manager = GetPreloadManager();
    std::atomic<bool> gate{false};
    int destroyed = 0;
    RecordingOperation* running = NewOperation("running");
    running->gate = &gate;
    running->SetAllowSceneActivation(false); // integrated anyway while stopping
    RecordingOperation* dropped[2] = {NewOperation("d1"), NewOperation("d2")};
    CoroutineLog runningCo, droppedCo[2];
    running->SetCoroutineCallback(&CoroutineLog::Resume, nullptr, &runningCo, &CoroutineLog::Free);
    manager.AddToQueue(running);
    for (int i = 0; i < 2; ++i)
    {
        dropped[i]->destroyed = &destroyed;
        dropped[i]->SetCoroutineCallback(&CoroutineLog::Resume, nullptr, &droppedCo[i], &CoroutineLog::Free);
        manager.AddToQueue(dropped[i]);
    }
    manager.UpdatePreloading();
    while (!running->entered.load())
        std::this_thread::yield();

    m_Services.onSleep = [&] { gate.store(true); };
    manager.Stop();
    m_Services.onSleep = nullptr;
    EXPECT_FALSE(manager.GetThread().IsRunning());
    EXPECT_TRUE(running->IsDone());
    EXPECT_EQ(1, runningCo.freed);
    EXPECT_EQ(std::vector<std::string>({"running"}), Performed());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    EXPECT_GE(m_Services.detaches.load(), 1);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(0, droppedCo[i].resumed);
        EXPECT_EQ(1, droppedCo[i].freed);
        EXPECT_EQ(1, dropped[i]->GetRetainCount());
        EXPECT_FALSE(dropped[i]->IsDone());
        dropped[i]->Release();
    }
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(1, running->GetRetainCount());

    // A later step starts a new thread for new work.
    RecordingOperation* again = NewOperation("again");
    manager.AddToQueue(again);
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(again->IsDone());
    again->Release();
    running->Release();
}

// A job thread may queue while the main thread stops the manager: every operation is dropped or kept
// exactly once, and the wake semaphore is never signalled while it is being remade.
TEST_F(PreloadManagerTest, OperationsQueuedFromAJobThreadDuringStopAreEachDroppedOnce)
{
    PreloadManager& manager = GetPreloadManager();
    int destroyed = 0;
    std::vector<RecordingOperation*> operations;
    for (int i = 0; i < 2000; ++i)
    {
        operations.push_back(NewOperation("op" + std::to_string(i)));
        operations.back()->destroyed = &destroyed;
    }
    std::atomic<bool> queued{false};
    std::thread job([&] {
        for (RecordingOperation* operation : operations)
            manager.AddToQueue(operation);
        queued.store(true);
    });
    while (!queued.load())
        manager.Stop();
    job.join();
    manager.Stop();

    EXPECT_FALSE(manager.IsLoadingOrQueued());
    EXPECT_TRUE(Performed().empty());
    for (RecordingOperation* operation : operations)
    {
        EXPECT_EQ(1, operation->GetRetainCount());
        operation->Release();
    }
    EXPECT_EQ(2000, destroyed);
}

TEST_F(PreloadManagerTest, SerialOperationHoldsTheLoadingThreadUntilIntegrated)
{
    PreloadManager& manager = GetPreloadManager();
    RecordingOperation* serial = NewOperation("serial");
    serial->parallel = false;
    serial->SetAllowSceneActivation(false);
    RecordingOperation* next = NewOperation("next");
    manager.AddToQueue(serial);
    manager.AddToQueue(next);
    manager.UpdatePreloading();
    WaitUntilPerformed(*serial);
    for (int i = 0; i < 20; ++i)
    {
        manager.UpdatePreloading();
        std::this_thread::yield();
    }
    EXPECT_EQ(PreloadManagerOperation::kQueued, next->GetStatus()); // the thread waits on the handshake
    serial->SetAllowSceneActivation(true);
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(std::vector<std::string>({"serial", "next"}), Performed());
    serial->Release();
    next->Release();
}

// The virtual clock waits while the loading thread reads, never while it needs the main thread.
TEST_F(PreloadManagerTest, TheClockIsHeldWhileTheLoadingThreadHasWorkItCanDoAlone)
{
    PreloadManager& manager = GetPreloadManager();
    EXPECT_FALSE(IsClockHeld()) << "nothing queued";
    std::atomic<bool> gate{false};
    RecordingOperation* reading = NewOperation("reading");
    reading->gate = &gate;
    manager.AddToQueue(reading);
    EXPECT_FALSE(IsClockHeld()) << "the main thread's next step starts the thread";
    manager.UpdatePreloading();
    EXPECT_TRUE(IsClockHeld()) << "queued for the running thread";
    while (!reading->entered.load())
        std::this_thread::yield();
    EXPECT_TRUE(IsClockHeld()) << "performing";
    EXPECT_TRUE(IsClockHeldByOwnWork()) << "the loading thread's work ends by itself";
    gate.store(true);
    WaitUntilPerformed(*reading);
    EXPECT_FALSE(IsClockHeld()) << "integrating is the main thread's";
    manager.UpdatePreloading();
    EXPECT_TRUE(reading->IsDone());

    // A serial operation's thread waits for its integration: the queued one behind it holds the
    // clock only once that integration let the thread go on.
    RecordingOperation* serial = NewOperation("serial");
    serial->parallel = false;
    serial->SetAllowSceneActivation(false);
    std::atomic<bool> nextGate{false};
    RecordingOperation* next = NewOperation("next");
    next->gate = &nextGate;
    manager.AddToQueue(serial);
    manager.AddToQueue(next);
    WaitUntilPerformed(*serial);
    EXPECT_FALSE(IsClockHeld()) << "waiting for the main thread";
    serial->SetAllowSceneActivation(true);
    manager.UpdatePreloading();
    EXPECT_TRUE(IsClockHeld()) << "the next one is the thread's again";
    nextGate.store(true);
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_FALSE(IsClockHeld());
    for (RecordingOperation* operation : {reading, serial, next})
        operation->Release();
    ReleasePreloadManager();
    EXPECT_FALSE(IsClockHeld()) << "no manager";
}
