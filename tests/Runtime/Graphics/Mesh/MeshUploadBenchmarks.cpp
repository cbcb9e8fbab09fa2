// Geometry on its way to the device, each against the memory bound of the same run:
//  - strided vertex transforms in vertices/s, with "of_memcpy" = (bytes read + written per
//    vertex x vertices/s) / (bytes read + written per second by memcpy of a buffer as large);
//  - mesh upload into the recording device in bytes/s, with "of_memcpy" against memcpy of the
//    uploaded bytes;
//  - GetChunk + ReleaseChunk pairs of the packed dynamic buffer, in pairs per millisecond.

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/TransformVertex.h"
#include "Runtime/Math/Matrix4x4.h"
#include "tests/Runtime/Graphics/Mesh/MeshProcessSetup.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstring>
#include <map>
#include <vector>

namespace
{
// This thread's CPU seconds: the machine is shared, so rates are taken over CPU time, as the
// benchmark's own rates are.
double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Bytes read plus bytes written per CPU second by memcpy of `bytes` (measured once per size).
double MemcpyTrafficPerSecond(size_t bytes)
{
    static std::map<size_t, double> s_Measured;
    auto it = s_Measured.find(bytes);
    if (it != s_Measured.end())
        return it->second;
    std::vector<uint8_t> src(bytes, 3), dst(bytes, 0);
    std::memcpy(dst.data(), src.data(), bytes); // touch both
    double best = 0;
    for (int round = 0; round < 5; ++round)
    {
        const int copies = 20;
        const double start = ThreadSeconds();
        for (int i = 0; i < copies; ++i)
        {
            std::memcpy(dst.data(), src.data(), bytes);
            benchmark::ClobberMemory();
        }
        best = std::max(best, 2.0 * double(bytes) * copies / (ThreadSeconds() - start));
    }
    s_Measured[bytes] = best;
    return best;
}

// Traffic per second of the loop over memcpy's, both in CPU time.
void SetBoundCounters(benchmark::State& state, double trafficPerIteration, double loopSeconds, double memcpyTraffic)
{
    state.counters["memcpy_GBps"] = memcpyTraffic / 1e9;
    state.counters["of_memcpy"] = trafficPerIteration * double(state.iterations()) / loopSeconds / memcpyTraffic;
}

const size_t kTransformVertices = 1u << 18; // 10 MB of 40-byte vertices: past the caches

// Arguments: 0 position and normal, 1 position, normal and tangent.
void BM_TransformVerticesStrided(benchmark::State& state)
{
    const bool tangents = state.range(0) != 0;
    const int stride = 40; // position, normal, tangent
    std::vector<float> source(kTransformVertices * stride / 4);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = float(i % 97) * 0.25f;
    const size_t outStride = GetTransformedVertexStride(true, tangents, 0, 0);
    std::vector<uint8_t> destination(kTransformVertices * outStride);
    Matrix4x4f m = Matrix4x4f::identity;
    m[0] = 2, m[5] = 0.5f, m[12] = 3, m[13] = -1;
    const size_t kBoundBytes = kTransformVertices * (stride + outStride) / 2;
    const double memcpyTraffic = MemcpyTrafficPerSecond(kBoundBytes);
    const double start = ThreadSeconds();
    for (auto _ : state)
    {
        TransformVerticesStridedARM(destination.data(), m, kTransformVertices, source.data(), 12, tangents ? 24 : -1,
                                    stride, nullptr, 0, 0, 0);
        benchmark::ClobberMemory();
    }
    const double loopSeconds = ThreadSeconds() - start;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kTransformVertices));
    // Memory traffic: whole cache lines are read, so every vertex costs its full 40-byte stride.
    const double read = double(stride), written = double(outStride);
    SetBoundCounters(state, (read + written) * double(kTransformVertices), loopSeconds, memcpyTraffic);
}
BENCHMARK(BM_TransformVerticesStrided)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Position, normal, uv (32 bytes) and 3 indices per 2 vertices.
void BM_MeshUpload(benchmark::State& state)
{
    meshsetup::StartUp();
    const unsigned vertices = unsigned(state.range(0));
    RecordingGfxDevice* device = new RecordingGfxDevice();
    SetGfxDevice(device);
    InitializeMeshVertexFormatManager();
    Mesh* mesh = ProduceObject<Mesh>();
    const uint32_t channels =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);
    SharedMeshData& data = mesh->GetWritableSharedMeshData();
    data.m_VertexData.Resize(vertices, channels);
    std::memset(data.m_VertexData.GetDataPtr(), 0x3C, data.m_VertexData.GetDataSize());
    data.m_IndexBuffer.resize_initialized(size_t(vertices) / 2 * 3 * 2, 1);
    data.m_SubMeshes[0].indexCount = uint32_t(data.m_IndexBuffer.size() / 2);
    const double bytes = double(data.m_VertexData.GetDataSize() + data.m_IndexBuffer.size());
    const double memcpyTraffic = MemcpyTrafficPerSecond(size_t(bytes));
    const double start = ThreadSeconds();
    for (auto _ : state)
    {
        mesh->SetChannelsDirty(channels, true);
        mesh->CreateMesh();
        device->Log().Clear();
    }
    const double loopSeconds = ThreadSeconds() - start;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    // The upload copies each byte once, as memcpy does: compare the traffic of both.
    SetBoundCounters(state, 2 * bytes, loopSeconds, memcpyTraffic);
    DestroySingleObject(mesh);
    CleanupMeshVertexFormatManager();
    SetGfxDevice(nullptr);
    delete device;
}
BENCHMARK(BM_MeshUpload)->Arg(4096)->Arg(65000)->Unit(benchmark::kMicrosecond);

// Buffers mapped straight to host memory, without the recording device's log, so the pairs
// measure the dynamic buffer's own bookkeeping.
class HostMappedDevice : public RecordingGfxDevice
{
public:
    void* BeginBufferWrite(GfxBuffer* buffer, unsigned long offset, unsigned long size) override
    {
        std::vector<uint8_t>& memory = m_Memory[buffer];
        if (memory.size() < buffer->GetSize())
            memory.resize(buffer->GetSize());
        return offset + size <= memory.size() ? memory.data() + offset : nullptr;
    }
    void EndBufferWrite(GfxBuffer*, unsigned long) override {}

private:
    std::map<const GfxBuffer*, std::vector<uint8_t>> m_Memory;
};

void BM_DynamicChunkPairsPacked(benchmark::State& state)
{
    HostMappedDevice device;
    GenericDynamicVBO vbo(device, kGfxBufferModeCircular, 1048576, 65536);
    const unsigned kChunksPerFrame = 1024; // 4 sprite vertices and 6 indices each
    unsigned inFrame = 0;
    for (auto _ : state)
    {
        DynamicVBOChunkHandle handle;
        vbo.GetChunk(24, 4, 6, kPrimitiveTriangles, &handle);
        static_cast<uint32_t*>(handle.vbPtr)[0] = inFrame;
        static_cast<uint16_t*>(handle.ibPtr)[0] = 0;
        vbo.ReleaseChunk(handle, 4, 6);
        if (++inFrame == kChunksPerFrame)
        {
            vbo.SwapBuffers(DynamicVBO::NextFrame());
            inFrame = 0;
        }
    }
    state.counters["pairs_per_ms"] = benchmark::Counter(double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DynamicChunkPairsPacked);
} // namespace
