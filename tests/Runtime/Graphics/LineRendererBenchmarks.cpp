// The line renderer's geometry:
//  - Build3DLine writing the ribbon of 256 points, against memcpy of the same 12 KB of output in
//    the same run ("vertices_per_second"; "of_memcpy" = copy time / build time);
//  - RendererCullingOutputReady for one camera over 1,000 line renderers of 16 points, the jobs on
//    three worker threads: main-thread CPU microseconds per camera (manual time), the frame
//    advanced each time so the geometry is made again ("wall_us": real time until the jobs are
//    done). The dynamic buffer hands out memory from
//    one preallocated block, so the figure holds the line renderer's own work, not a device's.

#include "tests/Runtime/Graphics/LineRendererTestSupport.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ctime>
#include <string>
#include <vector>

namespace
{
double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Chunks from one block, reset by the benchmark each frame; nothing is drawn.
class ArenaDynamicVBO : public DynamicVBO
{
public:
    static constexpr size_t kBytes = 8u << 20;
    std::unique_ptr<uint8_t[]> block{new uint8_t[kBytes]};
    size_t used = 0;

protected:
    void* AllocateVB(uint32_t bytes, const DynamicVBOChunkHandle&) override { return Take(bytes); }
    void* AllocateIB(uint32_t bytes, const DynamicVBOChunkHandle&) override { return Take(bytes); }
    void DrawChunkInternal(const DynamicVBOChunkHandle&, const ChannelAssigns&, unsigned, VertexDeclaration*,
                           DrawBuffersRange*, int, uint32_t) override
    {
    }
    void ReleaseChunkInternal(const DynamicVBOChunkHandle&, unsigned, unsigned) override {}

private:
    void* Take(uint32_t bytes)
    {
        if (used + bytes > kBytes)
            return nullptr;
        void* p = block.get() + used;
        used += (bytes + 15u) & ~15u;
        return p;
    }
};

class ArenaDevice : public RecordingGfxDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return vbo = new ArenaDynamicVBO(); }
    ArenaDynamicVBO* vbo = nullptr;
};

ArenaDevice& StartQuietWorld()
{
    static ArenaDevice* s_Device = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        renderertest::StartWorld();
        ArenaDevice* device = new ArenaDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        InitializeMeshVertexFormatManager();
        device->GetDynamicVBO();
        return device;
    }();
    return *s_Device;
}

Camera* BenchCamera()
{
    static Camera* s_Camera = [] {
        Camera* camera = ProduceObject<Camera>();
        Matrix4x4f view;
        view.SetScale(Vector3f(1, 1, -1));
        view.Translate(Vector3f(0, 0, 10));
        camera->SetWorldToCameraMatrix(view);
        Matrix4x4f projection;
        projection.SetPerspective(60, 1.5f, 0.3f, 1000);
        camera->SetProjectionMatrix(projection);
        return camera;
    }();
    return s_Camera;
}

void BM_Build3DLine(benchmark::State& state)
{
    const int count = 256;
    std::vector<Vector3f> points;
    for (int i = 0; i < count; ++i)
        points.push_back(Vector3f(float(i) * 0.1f, std::sin(float(i) * 0.2f), float(i % 7)));
    std::vector<LineVertex> out(size_t(count) * 2), copy(out.size());
    LineParameters parameters;
    parameters.startColor = ColorRGBA32(255, 0, 0, 255);
    parameters.endColor = ColorRGBA32(0, 0, 255, 128);
    parameters.startWidth = 0.5f;
    parameters.endWidth = 0.1f;
    parameters.worldToCamera.SetScale(Vector3f(1, 1, -1));
    parameters.worldToCamera.Translate(Vector3f(0, 0, 10));
    parameters.cameraToWorld.SetScale(Vector3f(1, 1, -1));
    parameters.cameraToWorld.Translate(Vector3f(0, 0, 10));
    parameters.output = out.data();
    const size_t bytes = out.size() * sizeof(LineVertex);

    double buildSeconds = 0, copySeconds = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        Build3DLine(parameters, points.data(), count);
        benchmark::DoNotOptimize(out.data());
        const auto t1 = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), out.data(), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        buildSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["vertices_per_second"] = double(state.iterations()) * double(out.size()) / buildSeconds;
    state.counters["of_memcpy"] = copySeconds / buildSeconds;
}
BENCHMARK(BM_Build3DLine);

void BM_LineGeometryPerCamera(benchmark::State& state)
{
    ArenaDevice& device = StartQuietWorld();
    std::vector<Korvo::GameObject*> objects;
    std::vector<BaseRenderer*> lines;
    for (int i = 0; i < 1000; ++i)
    {
        Korvo::GameObject* go = CreateGameObject("Line", "Transform", nullptr);
        objects.push_back(go);
        std::string error;
        LineRenderer* line =
            static_cast<LineRenderer*>(AddComponent(*go, LineRenderer::GetClassIDStatic(), nullptr, &error));
        lines.push_back(line);
    }
    std::vector<Vector3f> points;
    for (int p = 0; p < 16; ++p)
        points.push_back(Vector3f(float(p), float(p % 3), 0));
    for (BaseRenderer* line : lines)
        linetest::SetPoints(*static_cast<LineRenderer*>(line), points);
    CreateJobQueue("Korvo Job System", "Worker Thread", 3);
    Camera* camera = BenchCamera();
    double wall = 0;
    for (auto _ : state)
    {
        DynamicVBO::NextFrame();
        device.vbo->used = 0;
        const auto w0 = std::chrono::steady_clock::now();
        const double t0 = ThreadSeconds();
        LineRenderer::RendererCullingOutputReady(lines.data(), int(lines.size()), camera);
        state.SetIterationTime(ThreadSeconds() - t0);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    // Until the jobs are done, in real time (the work runs on the workers).
    state.counters["wall_us"] = wall * 1e6 / double(state.iterations());
    DestroyJobQueue();
    for (Korvo::GameObject* go : objects)
        DestroyObjectHighLevel(go, true);
}
BENCHMARK(BM_LineGeometryPerCamera)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
