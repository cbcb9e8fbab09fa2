// A frame of 10,000 draws on the recording device (logging off): the main thread's time per frame
// directly and through the threaded client with the worker's render thread replaying (the ratio of
// the two is the cost of the threaded mode to the caller), and each side of the threaded frame
// alone on one thread: the worker's replay and the client's writing. The work runs on two
// threads, so every time is real time.
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "tests/Shared/GfxStreamReplay.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <sys/resource.h>

namespace
{
const int kFrameDraws = 10000;

using Clock = std::chrono::steady_clock;

// Nanoseconds the frames' BeginFrame took (through the threaded client: its wait for a present).
int64_t g_BeginFrameNanoseconds = 0;

void DrawBenchmarkFrame(GfxDevice& device)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    const Clock::time_point begin = Clock::now();
    device.BeginFrame();
    g_BeginFrameNanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - begin).count();
    for (int i = 0; i < kFrameDraws; ++i)
    {
        matrix.Get(0, 3) = float(i);
        device.SetWorldMatrix(matrix);
        device.DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    }
    device.EndFrame();
    device.PresentFrame();
}

void BM_FrameOfDrawsDirect(benchmark::State& state)
{
    RecordingGfxDevice device;
    device.SetLogging(false);
    for (auto _ : state)
        DrawBenchmarkFrame(device);
    state.SetItemsProcessed(state.iterations() * kFrameDraws);
}
BENCHMARK(BM_FrameOfDrawsDirect)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The render thread's sleeps on an empty queue: how many, and for how long in all.
std::atomic<int64_t> g_ReaderBlocks{0};
std::atomic<int64_t> g_ReaderBlockedNanoseconds{0};
Clock::time_point g_ReaderBlockStart;

void CountReaderBlock(bool blocking)
{
    if (blocking)
    {
        g_ReaderBlockStart = Clock::now();
        g_ReaderBlocks.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    g_ReaderBlockedNanoseconds.fetch_add(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - g_ReaderBlockStart).count(),
        std::memory_order_relaxed);
}

// Each frame's BeginFrame waits for the present before last, so this is the main thread's pace.
// Counters per frame: the main thread's time in BeginFrame (waiting for that present), the render
// thread's sleeps for commands and their time, the process's CPU time (both threads) and its
// voluntary and involuntary context switches.
void BM_FrameOfDrawsThreaded(benchmark::State& state)
{
    RecordingGfxDevice device;
    device.SetLogging(false);
    GfxWorkerThreadReplay threaded(device);
    threaded.Client().GetMainCommandQueue()->SetWaitHooks(&CountReaderBlock, nullptr, nullptr);
    g_BeginFrameNanoseconds = 0;
    g_ReaderBlocks = 0;
    g_ReaderBlockedNanoseconds = 0;
    rusage usageBefore;
    getrusage(RUSAGE_SELF, &usageBefore);
    timespec cpuBefore;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuBefore);
    for (auto _ : state)
        DrawBenchmarkFrame(threaded.Client());
    threaded.Client().FinishRendering();
    timespec cpuAfter;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuAfter);
    rusage usageAfter;
    getrusage(RUSAGE_SELF, &usageAfter);
    state.SetItemsProcessed(state.iterations() * kFrameDraws);
    const double frames = double(state.iterations());
    state.counters["begin_us"] = double(g_BeginFrameNanoseconds) * 1e-3 / frames;
    state.counters["rblocks"] = double(g_ReaderBlocks.load()) / frames;
    state.counters["rblock_us"] = double(g_ReaderBlockedNanoseconds.load()) * 1e-3 / frames;
    state.counters["proc_cpu_us"] = (double(cpuAfter.tv_sec - cpuBefore.tv_sec) * 1e6 +
                                     double(cpuAfter.tv_nsec - cpuBefore.tv_nsec) * 1e-3) / frames;
    state.counters["vcsw"] = double(usageAfter.ru_nvcsw - usageBefore.ru_nvcsw) / frames;
    state.counters["ivcsw"] = double(usageAfter.ru_nivcsw - usageBefore.ru_nivcsw) / frames;
}
BENCHMARK(BM_FrameOfDrawsThreaded)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A threaded client whose queue a worker replays on the same thread, only when asked (and at the
// client's own waits, which then find their replies).
struct SameThreadReplay
{
    SameThreadReplay() : worker(&device), client(true, kGfxCreateThreaded), queue(*client.GetMainCommandQueue())
    {
        device.SetLogging(false);
        client.SetPublishHook([this] { Drain(); });
        client.SetRealGfxDevice(&device);
        client.SetPublishHook(nullptr);
    }
    ~SameThreadReplay() { client.SetPublishHook([this] { Drain(); }); }
    void Drain()
    {
        while (queue.GetReadTotal() != queue.GetWriteTotal() && worker.RunCommands(queue))
        {
        }
    }

    RecordingGfxDevice device;
    GfxDeviceWorker worker;
    GfxDeviceClient client;
    ThreadedStreamBuffer& queue;
};

// The worker replays a written frame; items are commands.
void BM_WorkerReplayPerCommand(benchmark::State& state)
{
    SameThreadReplay replay;
    int64_t commands = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const uint64_t before = replay.worker.GetCommandCount();
        DrawBenchmarkFrame(replay.client);
        replay.queue.WriteSubmitData();
        state.ResumeTiming();
        replay.Drain();
        commands += int64_t(replay.worker.GetCommandCount() - before);
    }
    state.SetItemsProcessed(commands);
}
BENCHMARK(BM_WorkerReplayPerCommand)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The main thread's writing of a frame alone (the worker replays it between frames, untimed).
void BM_ClientWriteFrame(benchmark::State& state)
{
    SameThreadReplay replay;
    for (auto _ : state)
    {
        DrawBenchmarkFrame(replay.client);
        state.PauseTiming();
        replay.queue.WriteSubmitData();
        replay.Drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFrameDraws);
}
BENCHMARK(BM_ClientWriteFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
