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

namespace
{
const int kFrameDraws = 10000;

void DrawBenchmarkFrame(GfxDevice& device)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    device.BeginFrame();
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

// Each frame's BeginFrame waits for the present before, so this is the main thread's pace.
void BM_FrameOfDrawsThreaded(benchmark::State& state)
{
    RecordingGfxDevice device;
    device.SetLogging(false);
    GfxWorkerThreadReplay threaded(device);
    for (auto _ : state)
        DrawBenchmarkFrame(threaded.Client());
    threaded.Client().FinishRendering();
    state.SetItemsProcessed(state.iterations() * kFrameDraws);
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
