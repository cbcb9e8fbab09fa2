// GPU skinning of 10,000 vertices with 4 bones each (positions and normals, 32 bones) through
// transform feedback against a CPU loop that blends the same bone matrices by the same weights.
// Every GPU run ends with glFinish, so Mesa's work is counted: real time. GpuOverCpu runs both
// alternately and reports the time ratio.

#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int kBenchVertices = 10000, kBenchBones = 32;

struct BenchVertex
{
    float position[3];
    float normal[3];
};

struct BenchInfluence
{
    float weights[4];
    uint32_t indices[4];
};

struct SkinningData
{
    std::vector<Matrix4x4f> bones;
    std::vector<BenchVertex> vertices;
    std::vector<BenchInfluence> influences;

    SkinningData()
    {
        for (int b = 0; b < kBenchBones; ++b)
        {
            Matrix4x4f m;
            m.SetIdentity();
            const float a = 0.05f * (float)b;
            m.m_Data[0] = m.m_Data[5] = std::cos(a);
            m.m_Data[1] = std::sin(a);
            m.m_Data[4] = -std::sin(a);
            m.m_Data[12] = 0.1f * (float)b;
            bones.push_back(m);
        }
        for (int i = 0; i < kBenchVertices; ++i)
        {
            const float t = (float)i / kBenchVertices;
            vertices.push_back({{t, 1.0f - t, 0.5f * t}, {0.0f, 0.0f, 1.0f}});
            influences.push_back({{0.4f, 0.3f, 0.2f, 0.1f},
                                  {(uint32_t)(i % kBenchBones), (uint32_t)((i + 3) % kBenchBones),
                                   (uint32_t)((i + 7) % kBenchBones), (uint32_t)((i + 11) % kBenchBones)}});
        }
    }
};

void CpuSkin(const SkinningData& d, std::vector<float>& out)
{
    out.resize((size_t)kBenchVertices * 6);
    for (int i = 0; i < kBenchVertices; ++i)
    {
        float m[16] = {};
        const BenchInfluence& in = d.influences[(size_t)i];
        for (int b = 0; b < 4; ++b)
            for (int k = 0; k < 16; ++k)
                m[k] += in.weights[b] * d.bones[in.indices[b]].m_Data[k];
        const float* p = d.vertices[(size_t)i].position;
        const float* n = d.vertices[(size_t)i].normal;
        float* o = &out[(size_t)i * 6];
        for (int r = 0; r < 3; ++r)
        {
            o[r] = m[r] * p[0] + m[r + 4] * p[1] + m[r + 8] * p[2] + m[r + 12];
            o[3 + r] = m[r] * n[0] + m[r + 4] * n[1] + m[r + 8] * n[2];
        }
        const float length = std::sqrt(o[3] * o[3] + o[4] * o[4] + o[5] * o[5]);
        for (int r = 3; r < 6; ++r)
            o[r] /= length;
    }
}

struct GpuSkinning
{
    explicit GpuSkinning(GfxDeviceGLES& device, const SkinningData& d) : device(device), data(d)
    {
        source = device.CreateVertexBuffer();
        device.UpdateBuffer(source, kGfxBufferModeImmutable, kGfxBufferLabelDefault,
                            d.vertices.size() * sizeof(BenchVertex), d.vertices.data(), 0);
        weights = device.CreateVertexBuffer();
        device.UpdateBuffer(weights, kGfxBufferModeImmutable, kGfxBufferLabelDefault,
                            d.influences.size() * sizeof(BenchInfluence), d.influences.data(), 0);
        destination = device.CreateVertexBuffer();
        device.UpdateBuffer(destination, kGfxBufferModeStreamOut, kGfxBufferLabelDefault,
                            (size_t)kBenchVertices * 24, nullptr, 0);
        pose = device.CreateGPUSkinPoseBuffer();
        device.BeginFrame();
    }
    ~GpuSkinning()
    {
        device.DeleteGPUSkinPoseBuffer(pose);
        device.DeleteBuffer(source);
        device.DeleteBuffer(weights);
        device.DeleteBuffer(destination);
    }
    bool Valid() const { return pose != nullptr; }
    void Run()
    {
        device.UpdateSkinPoseBuffer(pose, data.bones.data(), kBenchBones);
        VertexStreamSource stream;
        stream.buffer = source;
        stream.stride = sizeof(BenchVertex);
        device.SkinOnGPU(stream, weights, pose, destination, kBenchVertices, 4,
                         TransformFeedbackSkinning::kChannelPosition | TransformFeedbackSkinning::kChannelNormal, true);
        device.FinishRendering();
    }
    GfxDeviceGLES& device;
    const SkinningData& data;
    GfxBuffer* source = nullptr;
    GfxBuffer* weights = nullptr;
    GfxBuffer* destination = nullptr;
    GPUSkinPoseBuffer* pose = nullptr;
};

void TransformFeedbackSkinning10k(benchmark::State& state)
{
    glestest::GLESDeviceSession session;
    if (!session.Valid())
        return state.SkipWithError("no OpenGL ES on this machine");
    const SkinningData data;
    GpuSkinning gpu(*session.device, data);
    if (!gpu.Valid())
        return state.SkipWithError("no transform feedback");
    for (auto _ : state)
        gpu.Run();
}
BENCHMARK(TransformFeedbackSkinning10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void CpuSkinning10k(benchmark::State& state)
{
    const SkinningData data;
    std::vector<float> out;
    for (auto _ : state)
    {
        CpuSkin(data, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(CpuSkinning10k)->Unit(benchmark::kMicrosecond);

void GpuOverCpuSkinning10k(benchmark::State& state)
{
    glestest::GLESDeviceSession session;
    if (!session.Valid())
        return state.SkipWithError("no OpenGL ES on this machine");
    const SkinningData data;
    GpuSkinning gpu(*session.device, data);
    if (!gpu.Valid())
        return state.SkipWithError("no transform feedback");
    std::vector<float> out;
    using Clock = std::chrono::steady_clock;
    Clock::duration gpuTime{}, cpuTime{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        gpu.Run();
        const auto t1 = Clock::now();
        CpuSkin(data, out);
        benchmark::DoNotOptimize(out.data());
        gpuTime += t1 - t0;
        cpuTime += Clock::now() - t1;
    }
    state.counters["ratio"] = cpuTime.count() ? (double)gpuTime.count() / (double)cpuTime.count() : 0.0;
}
BENCHMARK(GpuOverCpuSkinning10k)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
