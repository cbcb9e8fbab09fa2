// The worker's render thread replaying a threaded client's ring: every scenario gives the log the
// direct device gives, synchronous commands return after the worker performed them, presents pace
// the main thread, CPU fences are passed in order across the counter's wrap, and ownership moves
// the real device between the threads.

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "tests/Shared/GfxDeviceScenarios.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/GfxStreamReplay.h"
#include "tests/Shared/TestWatchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The render thread's own start-up call is no part of what the scenario did.
GfxCallLog WorkerComparisonLog(const GfxCallLog& log)
{
    GfxCallLog kept;
    for (const GfxCall& call : log.Calls())
        if (call.op != "OnDeviceCreated")
            kept.Add(call.op, call.args);
    return NormalizeStreamComparisonLog(kept);
}

class GfxWorkerThreadEquivalence : public GfxDeviceTestFixture,
                                   public ::testing::WithParamInterface<GfxDeviceScenario>
{
};

TEST_P(GfxWorkerThreadEquivalence, DirectThreadedAndForwardedLogsAreEqualOverRepeatedRuns)
{
    const GfxDeviceScenario& scenario = GetParam();
    RecordingGfxDevice direct;
    scenario.run(direct);
    const GfxCallLog expected = WorkerComparisonLog(direct.Log());

    RecordingGfxDevice forwarded;
    {
        GfxDeviceClient client(false, kGfxCreateDontSetCurrent);
        client.SetRealGfxDevice(&forwarded);
        scenario.run(client);
    }
    EXPECT_EQ(GfxCallLog::Diff(expected, WorkerComparisonLog(forwarded.Log())), "") << "forwarded";

    GfxCallLog firstRun;
    for (int run = 0; run < 10; ++run)
    {
        RecordingGfxDevice behind;
        {
            TestWatchdog watchdog(std::string("threaded ") + scenario.name);
            GfxWorkerThreadReplay threaded(behind);
            scenario.run(threaded.Client());
            threaded.Finish();
        }
        if (run == 0)
        {
            firstRun = behind.Log();
            EXPECT_EQ(GfxCallLog::Diff(expected, WorkerComparisonLog(behind.Log())), "") << "threaded";
        }
        else
            ASSERT_EQ(GfxCallLog::Diff(firstRun, behind.Log()), "") << "run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, GfxWorkerThreadEquivalence, ::testing::ValuesIn(GetGfxDeviceScenarios()),
                         [](const ::testing::TestParamInfo<GfxDeviceScenario>& info) {
                             return std::string(info.param.name);
                         });

class GfxWorkerThread : public GfxDeviceTestFixture
{
};

TEST_F(GfxWorkerThread, FinishRenderingReturnsWithEveryEarlierCommandPerformed)
{
    RecordingGfxDevice device;
    TestWatchdog watchdog("finish rendering");
    GfxWorkerThreadReplay threaded(device);
    for (int i = 0; i < 100; ++i)
        threaded.Client().SetViewport(RectInt(i, 0, 8, 8));
    threaded.Client().FinishRendering();
    // The reply orders the worker's writes before this read.
    const std::vector<GfxCall>& calls = device.Log().Calls();
    ASSERT_GE(calls.size(), 101u);
    EXPECT_EQ(calls.back().op, "FinishRendering");
    EXPECT_EQ(calls[calls.size() - 2].args, "(99, 0, 8, 8)");
}

// The signal byte of each PresentFrame written for a sequence of frame calls: P present, B begin.
TEST_F(GfxWorkerThread, OnlyThePresentAfterAWaitAsksForTheSignal)
{
    const struct
    {
        const char* calls;
        std::vector<uint8_t> signals;
    } cases[] = {
        {"PP", {1, 0}},
        {"PBP", {1, 1}},
        {"PPBPP", {1, 0, 1, 0}},
        {"BPBP", {1, 1}},
    };
    for (const auto& c : cases)
    {
        RecordingGfxDevice device;
        std::vector<uint8_t> signals;
        {
            GfxStreamReplay replay(device);
            for (const char* p = c.calls; *p; ++p)
                *p == 'P' ? replay.client.PresentFrame() : replay.client.BeginFrame();
            replay.Finish();
            for (const GfxStreamReplay::Replayed& command : replay.replayed)
                if (command.id == kGfxCmd_PresentFrame && !command.payload.empty())
                    signals.push_back(command.payload[0]);
        }
        EXPECT_EQ(signals, c.signals) << c.calls;
    }
}

TEST_F(GfxWorkerThread, TheNextBeginFrameWaitsOnceForTheSignalledPresent)
{
    RecordingGfxDevice device;
    TestWatchdog watchdog("frame pacing");
    GfxWorkerThreadReplay threaded(device);
    GfxDeviceClient& client = threaded.Client();
    for (int frame = 0; frame < 50; ++frame)
    {
        client.BeginFrame();
        client.EndFrame();
        client.PresentFrame();
        client.PresentFrame(); // no second signal, so no second wait
        EXPECT_TRUE(client.IsPresentPending());
    }
    client.BeginFrame();
    EXPECT_FALSE(client.IsPresentPending());
    client.EndFrame();
    threaded.Finish();
    int presents = 0;
    for (const GfxCall& call : device.Log().Calls())
        presents += call.op == "PresentFrame";
    EXPECT_EQ(presents, 100);
}

// A device whose presents wait until the test opens them, one by one.
class GatedPresentDevice : public RecordingGfxDevice
{
public:
    void PresentFrame() override
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Changed.wait(lock, [this] { return m_Opened > m_Presented; });
        ++m_Presented;
        m_Changed.notify_all();
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        ++m_Opened;
        m_Changed.notify_all();
    }
    void WaitForPresents(int count)
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Changed.wait(lock, [&] { return m_Presented >= count; });
    }
    int Presented()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Presented;
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    int m_Opened = 0, m_Presented = 0;
};

// The main thread runs one presented frame ahead: the next frame begins while the render thread
// still presents, the one after it waits for that present.
TEST_F(GfxWorkerThread, OnePresentedFrameStaysInFlight)
{
    GatedPresentDevice device;
    device.SetLogging(false);
    TestWatchdog watchdog("frames in flight");
    {
        GfxWorkerThreadReplay threaded(device);
        GfxDeviceClient& client = threaded.Client();
        client.BeginFrame();
        client.EndFrame();
        client.PresentFrame();
        client.BeginFrame(); // frame 1's present is still shut: no wait
        EXPECT_EQ(device.Presented(), 0);
        client.EndFrame();
        client.PresentFrame();
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            device.Open();
        });
        client.BeginFrame(); // waits for frame 1's present, not frame 2's
        EXPECT_GE(device.Presented(), 1);
        opener.join();
        device.Open();
        device.WaitForPresents(2);
        client.EndFrame();
    }
}

TEST_F(GfxWorkerThread, TwoSignalledPresentsGiveTwoEvents)
{
    RecordingGfxDevice device;
    GfxDeviceWorker worker(&device);
    ThreadedStreamBuffer queue;
    queue.Create(ThreadedStreamBuffer::kModeGrowable, 0);
    for (uint32_t word : {1u, 1u, 0u})
    {
        queue.WriteValueType<uint32_t>(kGfxCmd_PresentFrame);
        queue.WriteValueType<uint32_t>(word);
        queue.WriteValueType<uint32_t>(0u);
    }
    queue.WriteSubmitData();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(worker.RunCommand(queue));
    TestWatchdog watchdog("present events");
    worker.WaitForEvent(GfxDeviceWorker::kEventPresent);
    worker.WaitForEvent(GfxDeviceWorker::kEventPresent);
}

TEST_F(GfxWorkerThread, ASurfaceIsMadeWithTheDescriptionItHadWhenItsCreationWasQueued)
{
    // The main thread takes a render target's load action while the worker has yet to make it.
    RecordingGfxDevice device;
    GfxStreamReplay replay(device);
    RenderSurfaceBase* surface = replay.client.AllocRenderSurface(true);
    surface->width = 16;
    surface->height = 8;
    surface->loadAction = 1;
    ASSERT_TRUE(replay.client.CreateColorRenderSurfacePlatform(surface, 0));
    surface->loadAction = 0;
    replay.Finish();
    const RenderSurfaceBase* real = static_cast<ClientDeviceRenderSurface*>(surface)->realSurface;
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->width, 16);
    EXPECT_EQ(real->height, 8);
    EXPECT_EQ(real->loadAction, 1);
    replay.client.DeallocRenderSurface(surface);
    replay.Finish();
}

TEST_F(GfxWorkerThread, EndFrameOutsideAFrameWritesNothing)
{
    RecordingGfxDevice device;
    GfxStreamReplay replay(device);
    const uint32_t before = replay.Queue().GetWriteTotal();
    replay.client.EndFrame();
    EXPECT_EQ(replay.Queue().GetWriteTotal(), before);
}

TEST_F(GfxWorkerThread, CPUFencesArePassedInOrderAcrossTheWrap)
{
    for (uint32_t start : {0u, 0xFFFFFFF0u})
    {
        RecordingGfxDevice device;
        TestWatchdog watchdog("cpu fences");
        GfxWorkerThreadReplay threaded(device);
        GfxDeviceClient& client = threaded.Client();
        client.FinishRendering(); // the render thread idles; the counters start together
        threaded.Worker().SetFenceCount(start);
        client.SetCurrentCPUFence(start);
        for (int i = 0; i < 40; ++i)
        {
            client.SetViewport(RectInt(i, 0, 1, 1));
            const uint32_t fence = client.InsertCPUFence();
            EXPECT_EQ(fence, start + uint32_t(i) + 1);
            client.WaitOnCPUFence(fence);
            EXPECT_EQ(int32_t(threaded.Worker().GetFenceCount() - fence), 0) << std::hex << fence;
            client.WaitOnCPUFence(fence - 1); // passed already: at once
        }
        EXPECT_TRUE(Messages().empty());
        // A fence never handed out is reported and not waited for.
        client.WaitOnCPUFence(client.GetNextCPUFence());
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find("CPU fence is invalid or very old!"), std::string::npos);
        Messages().clear();
    }
}

TEST_F(GfxWorkerThread, NestedOwnershipSendsOneAcquireAndOneRelease)
{
    RecordingGfxDevice device;
    GfxStreamReplay replay(device);
    replay.replayed.clear();
    const size_t logStart = device.Log().Size();
    for (int i = 0; i < 3; ++i)
        replay.client.AcquireThreadOwnership();
    EXPECT_EQ(replay.client.GetOwnershipDepth(), 3);
    EXPECT_FALSE(replay.client.IsSerializing());
    replay.client.SetViewport(RectInt(5, 6, 7, 8)); // straight to the device
    for (int i = 0; i < 3; ++i)
        replay.client.ReleaseThreadOwnership();
    replay.client.ReleaseThreadOwnership(); // a release without an acquire changes nothing
    EXPECT_EQ(replay.client.GetOwnershipDepth(), 0);
    EXPECT_TRUE(replay.client.IsSerializing());
    replay.Finish();
    std::vector<uint32_t> ids;
    for (const GfxStreamReplay::Replayed& command : replay.replayed)
        ids.push_back(command.id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{kGfxCmd_AcquireThreadOwnership, kGfxCmd_ReleaseThreadOwnership}));
    std::vector<std::string> ops;
    for (size_t i = logStart; i < device.Log().Size(); ++i)
        ops.push_back(device.Log().Calls()[i].op);
    // The worker gives the device up before the caller takes it, and takes it back after.
    EXPECT_EQ(ops, (std::vector<std::string>{"ReleaseThreadOwnership", "AcquireThreadOwnership", "SetViewport",
                                             "ReleaseThreadOwnership", "AcquireThreadOwnership"}));
}

TEST_F(GfxWorkerThread, DestroyingTheClientWhileItOwnsTheDeviceEndsTheRenderThread)
{
    RecordingGfxDevice device;
    TestWatchdog watchdog("destroy while owning");
    GfxWorkerThreadReplay threaded(device);
    threaded.Client().AcquireThreadOwnership();
    threaded.Client().SetViewport(RectInt(1, 1, 2, 2));
    threaded.Finish();
    EXPECT_EQ(device.Log().Count("SetViewport"), 1u);
}

TEST_F(GfxWorkerThread, TheLoopEndsAtQuitWithMoreCommandsQueued)
{
    RecordingGfxDevice device;
    GfxDeviceWorker worker(&device);
    ThreadedStreamBuffer queue;
    queue.Create(ThreadedStreamBuffer::kModeGrowable, 0);
    queue.WriteValueType<uint32_t>(kGfxCmd_Quit);
    queue.WriteValueType<uint32_t>(kGfxCmd_FinishRendering);
    queue.WriteSubmitData();
    TestWatchdog watchdog("quit");
    worker.Run(queue);
    worker.WaitForSignal(); // the quit's reply
    EXPECT_TRUE(worker.IsQuitRequested());
    EXPECT_EQ(device.Log().Size(), 0u);
    EXPECT_NE(queue.GetReadTotal(), queue.GetWriteTotal());
}

TEST_F(GfxWorkerThread, SynchronizeStatsGivesTheRenderThreadsStatisticsOneSynchronisationLate)
{
    RecordingGfxDevice device;
    TestWatchdog watchdog("statistics");
    GfxWorkerThreadReplay threaded(device);
    GfxDeviceClient& client = threaded.Client();
    for (int i = 0; i < 3; ++i)
        client.AddSetPassStat();
    client.SynchronizeStats();
    EXPECT_EQ(client.GetFrameStats().GetSetPassCalls(), 0u);
    client.FinishRendering();
    client.SynchronizeStats();
    EXPECT_EQ(client.GetFrameStats().GetSetPassCalls(), 3u);
}

TEST_F(GfxWorkerThread, AnInvalidStateIsHandledWithTheDeviceOwnedInsideAnEndedFrame)
{
    RecordingGfxDevice device;
    device.Options().validState = false;
    TestWatchdog watchdog("invalid state");
    GfxWorkerThreadReplay threaded(device);
    GfxDeviceClient& client = threaded.Client();
    client.BeginFrame();
    client.FinishRendering();
    const size_t start = device.Log().Size();
    EXPECT_TRUE(client.HandleInvalidState());
    client.FinishRendering();
    std::vector<std::string> ops;
    for (size_t i = start; i < device.Log().Size(); ++i)
        ops.push_back(device.Log().Calls()[i].op);
    EXPECT_EQ(ops, (std::vector<std::string>{"EndGeometryJobFrame", "EndFrame", "ReleaseThreadOwnership",
                                             "AcquireThreadOwnership", "ReleaseThreadOwnership",
                                             "AcquireThreadOwnership", "BeginFrame", "FinishRendering"}));
}

TEST_F(GfxWorkerThread, ReleasingAClientDeviceLeavesBothListsAloneOnAnyThread)
{
    RecordingGfxDevice client;
    GfxDeviceWorker::ReleaseClientDevice(&client); // the main thread: nothing happens
    std::thread other([&] { GfxDeviceWorker::ReleaseClientDevice(&client); }); // not reserved
    other.join();
    EXPECT_EQ(GfxDeviceWorker::GetReservedClientDeviceCount(), 0u);
    EXPECT_EQ(GfxDeviceWorker::GetReleasedClientDeviceCount(), 0u);
}

// CreateClientGfxDevice with the client factory installed, for each creation word.
TEST_F(GfxWorkerThread, ClientCreationBuildsTheClientTheWorkerAndTheRenderThread)
{
    const struct
    {
        unsigned flags;
        bool realCreated;
        bool client;
        GfxThreadingMode mode;
        bool renderThread;
        std::vector<std::string> creationCalls; // the real device's own creation calls, in order
    } cases[] = {
        {kGfxCreateDirect | kGfxCreateThreaded, true, false, kGfxThreadingModeDirect, false, {}},
        {kGfxCreateThreaded, true, true, kGfxThreadingModeThreadedClient, true,
         {"OnDeviceCreated(true)", "OnDeviceCreated(false)"}},
        {0, true, true, kGfxThreadingModeNonThreadedClient, false, {"OnDeviceCreated(false)"}},
        {kGfxCreateClientWithoutWorker, false, true, kGfxThreadingModeNonThreadedClient, false, {}},
    };
    SetGfxClientDeviceFactory(&CreateThreadedClientGfxDevice);
    for (const auto& c : cases)
    {
        const RecordingGfxDeviceOptions options;
        RecordingGfxDevice::InstallFactory(&options);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        Messages().clear();
        TestWatchdog watchdog("client creation");
        GfxDevice* device = CreateClientGfxDevice(kGfxRendererGLES3, c.flags);
        ASSERT_NE(device, nullptr) << c.flags;
        GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
        EXPECT_EQ(client != nullptr, c.client) << c.flags;
        EXPECT_EQ(GetGfxThreadingMode(), c.mode) << c.flags;
        RecordingGfxDevice* real = RecordingGfxDevice::LastCreated();
        EXPECT_EQ(real != nullptr, c.realCreated) << c.flags;
        if (client)
        {
            EXPECT_EQ(client->GetWorker() != nullptr, c.renderThread) << c.flags;
            client->FinishRendering();
            if (real)
            {
                // The render thread owns the device except while the caller holds it.
                EXPECT_EQ(IsRealGfxDeviceThreadOwner(), !c.renderThread) << c.flags;
                client->AcquireThreadOwnership();
                EXPECT_TRUE(IsRealGfxDeviceThreadOwner()) << c.flags;
                client->ReleaseThreadOwnership();
                client->FinishRendering();
                EXPECT_EQ(IsRealGfxDeviceThreadOwner(), !c.renderThread) << c.flags;
            }
            if (real)
            {
                std::vector<std::string> created;
                for (const GfxCall& call : real->Log().Calls())
                    if (call.op == "OnDeviceCreated")
                        created.push_back(call.op + "(" + call.args + ")");
                EXPECT_EQ(created, c.creationCalls) << c.flags;
                EXPECT_EQ(GetUncheckedRealGfxDevice(), real);
            }
            delete client; // the worker and the real device go with it
            EXPECT_EQ(GetUncheckedRealGfxDevice(), nullptr) << c.flags;
        }
        else
            delete device;
        RecordingGfxDevice::InstallFactory(nullptr);
    }
}

TEST_F(GfxWorkerThread, AClientWhoseWorkerGetsNoDeviceIsNotMade)
{
    SetGfxClientDeviceFactory(&CreateThreadedClientGfxDevice);
    SetGfxThreadingMode(kGfxThreadingModeDirect);
    EXPECT_EQ(CreateClientGfxDevice(GfxDeviceRenderer(0), kGfxCreateThreaded), nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingModeDirect);
    EXPECT_EQ(GetUncheckedRealGfxDevice(), nullptr);
}

// Frames of randomly chosen scenarios with presents and fences, through the render thread and
// directly, give equal logs.
TEST_F(GfxWorkerThread, AThousandRandomFramesGiveTheDirectLog)
{
    const std::vector<GfxDeviceScenario>& scenarios = GetGfxDeviceScenarios();
    auto runFrames = [&](GfxDevice& device) {
        std::mt19937 random(52);
        for (int frame = 0; frame < 1000; ++frame)
        {
            device.BeginFrame();
            scenarios[random() % scenarios.size()].run(device);
            device.EndFrame();
            device.PresentFrame();
            if (frame % 7 == 0)
                device.WaitOnCPUFence(device.InsertCPUFence());
        }
    };
    RecordingGfxDevice direct;
    runFrames(direct);
    RecordingGfxDevice behind;
    {
        TestWatchdog watchdog("random frames");
        GfxWorkerThreadReplay threaded(behind);
        runFrames(threaded.Client());
        threaded.Finish();
    }
    EXPECT_EQ(GfxCallLog::Diff(WorkerComparisonLog(direct.Log()), WorkerComparisonLog(behind.Log())), "");
}
} // namespace
