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

// The worker replays a written frame; items are commands.
void BM_WorkerReplayPerCommand(benchmark::State& state)
{
    RecordingGfxDevice device;
    device.SetLogging(false);
    GfxDeviceWorker worker(&device);
    GfxDeviceClient client(true, kGfxCreateThreaded);
    ThreadedStreamBuffer& queue = *client.GetMainCommandQueue();
    client.SetPublishHook([&] {
        while (queue.GetReadTotal() != queue.GetWriteTotal() && worker.RunCommands(queue))
        {
        }
    });
    client.SetRealGfxDevice(&device);
    client.SetPublishHook(nullptr);
    int64_t commands = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const uint64_t before = worker.GetCommandCount();
        DrawBenchmarkFrame(client);
        queue.WriteSubmitData();
        state.ResumeTiming();
        while (queue.GetReadTotal() != queue.GetWriteTotal() && worker.RunCommands(queue))
        {
        }
        commands += int64_t(worker.GetCommandCount() - before);
    }
    state.SetItemsProcessed(commands);
    client.SetPublishHook([&] {
        while (queue.GetReadTotal() != queue.GetWriteTotal() && worker.RunCommands(queue))
        {
        }
    });
}
BENCHMARK(BM_WorkerReplayPerCommand)->Unit(benchmark::kMicrosecond)->UseRealTime();
// The main thread's writing of a frame alone (the worker replays it between frames, untimed).
void BM_ClientWriteFrame(benchmark::State& state)
{
    RecordingGfxDevice device;
    device.SetLogging(false);
    GfxDeviceWorker worker(&device);
    GfxDeviceClient client(true, kGfxCreateThreaded);
    ThreadedStreamBuffer& queue = *client.GetMainCommandQueue();
    auto drain = [&] {
        while (queue.GetReadTotal() != queue.GetWriteTotal() && worker.RunCommands(queue))
        {
        }
    };
    client.SetPublishHook(drain);
    client.SetRealGfxDevice(&device);
    client.SetPublishHook(nullptr);
    for (auto _ : state)
    {
        DrawBenchmarkFrame(client);
        state.PauseTiming();
        queue.WriteSubmitData();
        drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFrameDraws);
    client.SetPublishHook(drain);
}
BENCHMARK(BM_ClientWriteFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
