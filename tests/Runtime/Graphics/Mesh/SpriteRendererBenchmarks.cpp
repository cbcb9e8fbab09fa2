// Batched sprite drawing, 1,000 quad sprite renderers drawn by RenderMultiple with the geometry jobs
// on three worker threads (recording device, logging off):
//  - "main_us": main-thread microseconds per 1,000 sprites until the jobs are scheduled (the walk
//    that appends a matrix and a few words per sprite), manual time;
//  - "bare_us": a bare loop appending one 4x4 matrix and four words per sprite, in the same run;
//    "of_bare" = main_us / bare_us;
//  - "jobs_us": real time from scheduling until the fence has completed (the jobs' work);
//  - "vertices_per_second" written by the jobs against "memcpy_vertices_per_second", a memcpy of the
//    same bytes in the same run.

#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
using BenchClock = std::chrono::steady_clock;

// Notes when the walk hands its jobs over and when their fence completed.
class TimingDevice : public RecordingGfxDevice
{
public:
    void ScheduleDynamicVBOGeometryJobsInternal(void (*job)(GeometryJobData*), GeometryJobInstruction* instructions,
                                                unsigned count, GfxPrimitiveType primitive,
                                                DynamicVBOChunkHandle* chunk) override
    {
        scheduled = BenchClock::now();
        RecordingGfxDevice::ScheduleDynamicVBOGeometryJobsInternal(job, instructions, count, primitive, chunk);
    }
    void PutGeometryJobFence(UniqueSmallID fence) override
    {
        RecordingGfxDevice::PutGeometryJobFence(fence);
        completed = BenchClock::now();
    }
    BenchClock::time_point scheduled, completed;
};

void RegisterSpriteBenchClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Sprite();
    RegisterClass_SpriteRenderer();
}

TimingDevice& StartSpriteBenchWorld()
{
    static TimingDevice* s_Device = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        renderertest::StartWorld(&RegisterSpriteBenchClasses);
        TimingDevice* device = new TimingDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        InitializeMeshVertexFormatManager();
        device->GetDynamicVBO();
        CreateJobQueue("Korvo Job System", "Worker Thread", 3);
        return device;
    }();
    return *s_Device;
}

// Appends what the batched walk keeps per sprite: a matrix and four words.
struct BareEntry
{
    Matrix4x4f matrix;
    uint32_t words[4];
};

void BM_BatchedSprites(benchmark::State& state)
{
    TimingDevice& device = StartSpriteBenchWorld();
    const int count = 1000;
    Texture2D* texture = ProduceObject<Texture2D>();
    texture->InitTexture(256, 256, kTexFormatRGBA32, 0, 1, 1);
    Sprite* sprite = ProduceObject<Sprite>();
    sprite->Initialize(texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f), 100, 0, kSpriteMeshTypeFullRect,
                       Vector4f(0, 0, 0, 0), false, nullptr);
    sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
    std::vector<SpriteRenderer*> renderers;
    std::vector<RenderMultipleMeshEntry> entries(count);
    for (int i = 0; i < count; ++i)
    {
        SpriteRenderer* renderer = ProduceObject<SpriteRenderer>();
        renderer->SetSprite(PPtr<Sprite>(sprite));
        renderer->SetFlipX((i & 1) != 0);
        renderers.push_back(renderer);
        entries[size_t(i)].worldMatrix.SetTranslate(Vector3f(float(i % 40), float(i / 40), 0));
        entries[size_t(i)].renderer = renderer;
    }
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    std::vector<BareEntry> bare(count);
    const size_t vertexBytes = size_t(count) * 4 * 24;
    std::vector<uint8_t> source(vertexBytes, 7), target(vertexBytes);

    double mainSeconds = 0, bareSeconds = 0, jobSeconds = 0, copySeconds = 0;
    for (auto _ : state)
    {
        // As the player loop does once a frame: the frame's chunks are reused from their start.
        device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
        const BenchClock::time_point start = BenchClock::now();
        renderers[0]->RenderMultiple(entries.data(), count, channels);
        const double main = std::chrono::duration<double>(device.scheduled - start).count();
        mainSeconds += main;
        jobSeconds += std::chrono::duration<double>(device.completed - device.scheduled).count();

        const BenchClock::time_point b0 = BenchClock::now();
        for (int i = 0; i < count; ++i)
        {
            BareEntry& e = bare[size_t(i)];
            e.matrix = entries[size_t(i)].worldMatrix;
            e.words[0] = uint32_t(i);
            e.words[1] = 4;
            e.words[2] = 6;
            e.words[3] = 0x0D;
        }
        benchmark::DoNotOptimize(bare.data());
        benchmark::ClobberMemory();
        const BenchClock::time_point b1 = BenchClock::now();
        std::memcpy(target.data(), source.data(), vertexBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
        const BenchClock::time_point b2 = BenchClock::now();
        bareSeconds += std::chrono::duration<double>(b1 - b0).count();
        copySeconds += std::chrono::duration<double>(b2 - b1).count();
        state.SetIterationTime(main);
        device.EndGeometryJobFrame();
    }
    const double n = double(state.iterations());
    state.counters["main_us"] = mainSeconds / n * 1e6;
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    state.counters["of_bare"] = mainSeconds / bareSeconds;
    state.counters["jobs_us"] = jobSeconds / n * 1e6;
    state.counters["vertices_per_second"] = n * count * 4 / jobSeconds;
    state.counters["memcpy_vertices_per_second"] = n * count * 4 / copySeconds;

    for (SpriteRenderer* renderer : renderers)
        DestroySingleObject(renderer);
    DestroySingleObject(sprite);
    DestroySingleObject(texture);
}
BENCHMARK(BM_BatchedSprites)->UseManualTime();
} // namespace
