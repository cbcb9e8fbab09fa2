// CPU cost of the device's two buffered drawing paths, each against the plain loop it replaces:
// DynamicBatchMesh of 300-vertex meshes (position, normal, uv) against multiplying the same
// positions by the matrix, and DrawImmediate of 10,000 vertices against copying the same 88-byte
// vertices with memcpy. The dynamic buffer hands out plain memory and draws nothing, so only the
// CPU work is measured.

#include "Runtime/GfxDevice/DrawImmediate.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
const unsigned kMeshVertices = 300;
const unsigned kMeshIndices = 900;
const unsigned kMeshesPerBatch = 200;
const unsigned kImmediateVertices = 10000;

// Chunks in two fixed blocks, reused for every chunk.
class PlainMemoryVBO : public DynamicVBO
{
public:
    PlainMemoryVBO() : m_Vertices(8u << 20), m_Indices(1u << 20) {}

protected:
    void* AllocateVB(uint32_t bytes, const DynamicVBOChunkHandle&) override
    {
        return bytes <= m_Vertices.size() ? m_Vertices.data() : nullptr;
    }
    void* AllocateIB(uint32_t bytes, const DynamicVBOChunkHandle&) override
    {
        return bytes <= m_Indices.size() ? m_Indices.data() : nullptr;
    }
    void DrawChunkInternal(const DynamicVBOChunkHandle&, const ChannelAssigns&, unsigned, VertexDeclaration*,
                           DrawBuffersRange* ranges, int, uint32_t) override
    {
        benchmark::DoNotOptimize(ranges);
    }
    void ReleaseChunkInternal(const DynamicVBOChunkHandle&, unsigned, unsigned) override {}

private:
    std::vector<uint8_t> m_Vertices, m_Indices;
};

class PlainMemoryDevice : public RecordingGfxDevice
{
public:
    PlainMemoryDevice() { SetLogging(false); }
    DynamicVBO* CreateDynamicVBO() override { return new PlainMemoryVBO(); }
};

// One mesh of 300 vertices: position, normal, uv (32 bytes each) and 900 triangle indices.
struct BenchMesh
{
    BenchMesh() : bytes(size_t(kMeshVertices) * 32), indices(kMeshIndices)
    {
        const uint8_t dims[3] = {3, 3, 2};
        const int channels[3] = {0, 1, 3};
        uint8_t offset = 0;
        for (int i = 0; i < 3; ++i)
        {
            ChannelInfo& c = data.channels[channels[i]];
            c.offset = offset;
            c.format = kChannelFormatFloat;
            c.dimension = dims[i];
            offset = uint8_t(offset + 4 * dims[i]);
        }
        data.streams[0].channelMask = 0x0B;
        data.streams[0].stride = 32;
        float* f = reinterpret_cast<float*>(bytes.data());
        for (unsigned v = 0; v < kMeshVertices; ++v)
            for (int k = 0; k < 8; ++k)
                f[v * 8 + k] = float(v % 17) * 0.25f + float(k);
        for (unsigned i = 0; i < kMeshIndices; ++i)
            indices[i] = uint16_t(i % kMeshVertices);
        data.buffer = bytes.data();
        data.bufferSize = uint32_t(bytes.size());
        data.vertexCount = kMeshVertices;
    }
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> indices;
    VertexBufferData data;
};

Matrix4x4f BenchMatrix()
{
    Matrix4x4f m;
    m[0] = 0.8f, m[1] = 0.6f, m[4] = -0.6f, m[5] = 0.8f, m[10] = 2.0f;
    m[12] = 1, m[13] = 2, m[14] = 3;
    return m;
}

void BM_DynamicBatchMesh(benchmark::State& state)
{
    PlainMemoryDevice device;
    BenchMesh mesh;
    const Matrix4x4f m = BenchMatrix();
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    for (auto _ : state)
    {
        device.BeginDynamicBatching(channels, 0x0B, 32, nullptr, kMeshVertices * kMeshesPerBatch,
                                    kMeshIndices * kMeshesPerBatch, kPrimitiveTriangles);
        for (unsigned i = 0; i < kMeshesPerBatch; ++i)
            device.DynamicBatchMesh(m, mesh.data, 0, kMeshVertices, mesh.indices.data(), kMeshIndices, 0);
        device.EndDynamicBatching(0);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMeshVertices * kMeshesPerBatch);
}
BENCHMARK(BM_DynamicBatchMesh);

// The same positions through a plain matrix-times-position loop.
void BM_MatrixTimesPositionLoop(benchmark::State& state)
{
    BenchMesh mesh;
    const Matrix4x4f matrix = BenchMatrix();
    const float* m = matrix.m_Data;
    std::vector<float> out(size_t(kMeshVertices) * kMeshesPerBatch * 3);
    for (auto _ : state)
    {
        float* o = out.data();
        for (unsigned i = 0; i < kMeshesPerBatch; ++i)
        {
            const float* p = reinterpret_cast<const float*>(mesh.bytes.data());
            for (unsigned v = 0; v < kMeshVertices; ++v, p += 8, o += 3)
            {
                o[0] = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
                o[1] = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
                o[2] = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMeshVertices * kMeshesPerBatch);
}
BENCHMARK(BM_MatrixTimesPositionLoop);

void BM_DrawImmediate(benchmark::State& state)
{
    PlainMemoryDevice device;
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    for (auto _ : state)
    {
        device.ImmediateBegin(kPrimitiveTriangles, &channels);
        for (unsigned i = 0; i < kImmediateVertices; ++i)
        {
            device.ImmediateColor(1, 0.5f, 0.25f, 1);
            device.ImmediateVertex(float(i), 1, 2);
        }
        device.ImmediateEnd();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kImmediateVertices);
}
BENCHMARK(BM_DrawImmediate);

// The same 88-byte vertices, each set up and copied with memcpy into a buffer of 768.
void BM_ImmediateVertexMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> buffer(static_cast<size_t>(DrawImmediate::kVertexBufferBytes));
    DrawImmediate::ImmediateVertex vertex;
    std::memset(&vertex, 0, sizeof vertex);
    for (auto _ : state)
    {
        unsigned n = 0;
        for (unsigned i = 0; i < kImmediateVertices; ++i)
        {
            vertex.color[0] = 1, vertex.color[1] = 0.5f, vertex.color[2] = 0.25f, vertex.color[3] = 1;
            vertex.position[0] = float(i), vertex.position[1] = 1, vertex.position[2] = 2;
            std::memcpy(buffer.data() + size_t(n) * sizeof vertex, &vertex, sizeof vertex);
            if (++n == DrawImmediate::kMaxVertices)
                n = 0;
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kImmediateVertices);
}
BENCHMARK(BM_ImmediateVertexMemcpy);
} // namespace
