// A mix of frame commands (state, matrices, textures, draws, clears and small uploads)
// written by a threaded client into its 8 MiB ring and replayed by a worker on a reader thread,
// against memcpy of the same byte volume. Items are commands, bytes those written to the ring;
// each iteration ends with a CPU fence the writer waits for, so both sides are timed. The same mix
// replayed on the writer's thread shows the cost of encoding and decoding without the wake-ups.
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "tests/Shared/GfxStreamReplay.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
const int kMixRepeats = 200;

class StreamBenchRig
{
public:
    explicit StreamBenchRig(bool readerThread)
        : client(true, kGfxCreateThreaded | kGfxCreateDontSetCurrent), worker(&device)
    {
        device.SetLogging(false);
        client.SetRealGfxDevice(&device);
        if (readerThread)
            reader = std::make_unique<GfxStreamReaderThread>(worker, *client.GetMainCommandQueue());
        positions = client.CreateVertexBuffer();
        indices = client.CreateIndexBuffer();
        const std::vector<uint8_t> bytes(36, 1);
        const uint16_t triangle[3] = {0, 1, 2};
        client.UpdateBuffer(positions, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 36, bytes.data(), 0);
        client.UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 6, triangle, 0);
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        declaration = client.GetVertexDeclaration(layout);
        GfxBlendState blend;
        std::memset(&blend, 0, sizeof(blend));
        blend.colorWriteMask = 15;
        blend.sourceBlend = blend.sourceBlendAlpha = 5;
        blend.destinationBlend = blend.destinationBlendAlpha = 10;
        alphaBlend = client.CreateBlendState(blend);
        blend.sourceBlend = blend.sourceBlendAlpha = 1;
        blend.destinationBlend = blend.destinationBlendAlpha = 0;
        opaque = client.CreateBlendState(blend);
        pixels.assign(1024, 7);
        Sync();
    }
    ~StreamBenchRig()
    {
        client.DeleteBuffer(indices);
        client.DeleteBuffer(positions);
        Sync();
        reader.reset();
    }

    // One frame's worth of commands; returns how many were written.
    int WriteMix()
    {
        int commands = 0;
        Matrix4x4f world;
        world.SetIdentity();
        VertexStreamSource stream;
        stream.buffer = positions;
        stream.stride = 12;
        DrawBuffersRange range;
        range.indexCount = 3;
        range.vertexCount = 3;
        const GfxTextureParam textures[2] = {{0, 0, 11}, {1, 1, 12}};
        ChannelAssigns assigns;
        assigns.Bind(kShaderChannelVertex, kVertexCompVertex);
        for (int i = 0; i < kMixRepeats; ++i)
        {
            client.SetViewport(RectInt(0, 0, 320 + i, 240));
            world[12] = float(i);
            client.SetWorldMatrix(world);
            client.SetBlendState((i & 1) ? alphaBlend : opaque);
            client.SetTextures(kShaderFragment, 2, textures);
            client.DrawBuffers(indices, &stream, 1, &range, 1, declaration, assigns);
            commands += 5;
            if ((i & 15) == 0)
            {
                client.UploadTextureSubData2D(11, pixels.data(), int(pixels.size()), 0, 0, 0, 16, 16,
                                              kTexFormatRGBA32, 0);
                client.SetScissorRect(RectInt(0, 0, 64, 64));
                client.DisableScissor();
                client.SetViewMatrix(world);
                client.SetProjectionMatrix(world);
                client.Clear(6, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
                commands += 6;
            }
        }
        return commands;
    }

    // Waits until the reader has performed everything written so far.
    void Sync()
    {
        const uint32_t fence = client.InsertCPUFence();
        ThreadedStreamBuffer& queue = *client.GetMainCommandQueue();
        if (!reader)
            while (queue.GetReadTotal() != queue.GetWriteTotal() && worker.RunCommand(queue))
            {
            }
        while (worker.GetFenceCount() < fence)
            std::this_thread::yield();
    }

    RecordingGfxDevice device;
    GfxDeviceClient client;
    GfxDeviceWorker worker;
    std::unique_ptr<GfxStreamReaderThread> reader;
    GfxBuffer* positions = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    DeviceBlendState* alphaBlend = nullptr;
    DeviceBlendState* opaque = nullptr;
    std::vector<uint8_t> pixels;
};

// Bytes one mix writes into the ring (its closing fence included).
uint32_t MixBytes()
{
    StreamBenchRig rig(false);
    ThreadedStreamBuffer& queue = *rig.client.GetMainCommandQueue();
    const uint32_t start = queue.GetWriteTotal();
    rig.WriteMix();
    rig.Sync();
    return queue.GetWriteTotal() - start;
}

void BM_StreamWriteAndReplay(benchmark::State& state)
{
    StreamBenchRig rig(state.range(0) != 0);
    ThreadedStreamBuffer& queue = *rig.client.GetMainCommandQueue();
    const uint32_t start = queue.GetWriteTotal();
    int64_t commands = 0;
    for (auto _ : state)
    {
        commands += rig.WriteMix() + 1;
        rig.Sync();
    }
    state.SetItemsProcessed(commands);
    state.SetBytesProcessed(int64_t(queue.GetWriteTotal() - start));
}
// Argument 1: a reader thread replays; 0: the writer replays each mix itself.
BENCHMARK(BM_StreamWriteAndReplay)->Arg(1)->Arg(0)->UseRealTime();

void BM_MemcpySameVolume(benchmark::State& state)
{
    const uint32_t bytes = MixBytes();
    std::vector<uint8_t> source(bytes, 3);
    std::vector<uint8_t> ring(GfxDeviceClient::kCommandQueueSize);
    size_t at = 0;
    for (auto _ : state)
    {
        if (at + bytes > ring.size())
            at = 0;
        std::memcpy(ring.data() + at, source.data(), bytes);
        benchmark::DoNotOptimize(ring.data() + at);
        benchmark::ClobberMemory();
        at += bytes;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_MemcpySameVolume)->UseRealTime();
} // namespace
