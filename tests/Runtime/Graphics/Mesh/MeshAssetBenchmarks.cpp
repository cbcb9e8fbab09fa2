// Compressed-mesh decoding in vertices/s; raw mesh loading against a plain read of the same file
// bytes; strip and quad conversion against a memcpy of the output size.

#include "tests/Runtime/Graphics/Mesh/MeshProcessSetup.h"

#include "Runtime/Graphics/Mesh/MeshSerialization.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const unsigned kMeshVertices = 65000;

// 65,000 vertices with normals, tangents, uv and four-bone skin; a grid of triangles.
Mesh* MakeBenchmarkMesh()
{
    meshsetup::StartUp();
    Mesh* mesh = ProduceObject<Mesh>();
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                              (1u << kShaderChannelTangent) | (1u << kShaderChannelTexCoord0);
    mesh->ResizeVertices(kMeshVertices, channels);
    const VertexData& v = mesh->GetVertexData();
    StrideIterator<Vector3f> p = v.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    StrideIterator<Vector3f> n = v.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    StrideIterator<Vector4f> t = v.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
    StrideIterator<Vector2f> uv = v.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
    dynamic_array<BoneInfluence> skin(kMeshVertices, kMemTempAlloc);
    for (unsigned i = 0; i < kMeshVertices; ++i)
    {
        const float a = float(i) * 0.001f;
        p[i] = Vector3f(std::cos(a) * 10, float(i % 250), std::sin(a) * 10);
        n[i] = Vector3f(std::cos(a), 0, std::sin(a));
        t[i] = Vector4f(-std::sin(a), 0, std::cos(a), i % 2 ? 1.0f : -1.0f);
        uv[i] = Vector2f(float(i % 250) / 250, float(i / 250) / 260);
        skin[i].weight[0] = 0.5f;
        skin[i].weight[1] = 0.3f;
        skin[i].weight[2] = 0.2f;
        for (int k = 0; k < 4; ++k)
            skin[i].boneIndex[k] = int((i + unsigned(k)) % 30);
    }
    mesh->SetBoneWeights(skin.data(), skin.size());
    SharedMeshData& data = mesh->GetWritableSharedMeshData();
    std::vector<uint16_t> indices;
    for (unsigned i = 0; i + 251 < kMeshVertices && indices.size() < 300000; ++i)
        for (unsigned k : {i, i + 1, i + 250, i + 1, i + 251, i + 250})
            indices.push_back(uint16_t(k));
    data.m_IndexBuffer.resize_initialized(indices.size() * 2, 0);
    std::memcpy(data.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    data.m_SubMeshes[0].indexCount = uint32_t(indices.size());
    Matrix4x4f poses[30];
    mesh->SetBindPoses(poses, 30);
    return mesh;
}

dynamic_array<uint8_t> WriteMesh(Mesh& mesh)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    mesh.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

void BM_CompressedMeshDecompress(benchmark::State& state)
{
    Mesh* source = MakeBenchmarkMesh();
    CompressedMesh compressed;
    compressed.Compress(*source, CompressedMesh::GetQuality(1));
    Mesh* target = ProduceObject<Mesh>();
    for (auto _ : state)
    {
        compressed.Decompress(*target);
        benchmark::DoNotOptimize(target->GetVertexData().GetDataPtr());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMeshVertices);
    DestroySingleObject(target);
    DestroySingleObject(source);
}
BENCHMARK(BM_CompressedMeshDecompress)->Unit(benchmark::kMillisecond);

// The mesh's stored bytes read in one go, the baseline of the load below.
void BM_PlainReadOfMeshFileBytes(benchmark::State& state)
{
    Mesh* source = MakeBenchmarkMesh();
    const dynamic_array<uint8_t> bytes = WriteMesh(*source);
    dynamic_array<uint8_t> out(bytes.size(), kMemTempAlloc);
    for (auto _ : state)
    {
        MemoryCacheReader cacher(bytes);
        CachedReader reader;
        reader.InitRead(cacher, 0, bytes.size());
        reader.Read(out.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    DestroySingleObject(source);
}
BENCHMARK(BM_PlainReadOfMeshFileBytes)->Unit(benchmark::kMicrosecond);

void BM_RawMeshLoad(benchmark::State& state)
{
    Mesh* source = MakeBenchmarkMesh();
    const dynamic_array<uint8_t> bytes = WriteMesh(*source);
    Mesh* target = ProduceObject<Mesh>();
    for (auto _ : state)
    {
        MemoryCacheReader cacher(bytes);
        StreamedBinaryRead<false> reader(0);
        reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
        target->Transfer(reader);
        benchmark::DoNotOptimize(target->GetVertexData().GetDataPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    DestroySingleObject(target);
    DestroySingleObject(source);
}
BENCHMARK(BM_RawMeshLoad)->Unit(benchmark::kMicrosecond);

const int kTopologyIndices = 300000;

std::vector<uint16_t> StripIndices()
{
    std::vector<uint16_t> strip(kTopologyIndices);
    for (int i = 0; i < kTopologyIndices; ++i)
        strip[i] = uint16_t(i % 60000);
    return strip;
}

// The baseline of a conversion: a memcpy of its output bytes, counted in input indices.
void MemcpyOfOutput(benchmark::State& state, size_t bytes)
{
    std::vector<uint8_t> src(bytes, 1), dst(bytes);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTopologyIndices);
}

void BM_MemcpyOfStripOutput(benchmark::State& state)
{
    MemcpyOfOutput(state, size_t(kTopologyIndices - 2) * 3 * sizeof(uint32_t));
}
BENCHMARK(BM_MemcpyOfStripOutput)->Unit(benchmark::kMicrosecond);

void BM_Destripify(benchmark::State& state)
{
    const std::vector<uint16_t> strip = StripIndices();
    dynamic_array<uint32_t> out(kMemTempAlloc);
    out.reserve(size_t(kTopologyIndices) * 3);
    for (auto _ : state)
    {
        out.resize_uninitialized(0);
        Destripify(strip.data(), kTopologyIndices, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTopologyIndices);
}
BENCHMARK(BM_Destripify)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfQuadOutput(benchmark::State& state)
{
    MemcpyOfOutput(state, size_t(kTopologyIndices / 4) * 6 * sizeof(uint32_t));
}
BENCHMARK(BM_MemcpyOfQuadOutput)->Unit(benchmark::kMicrosecond);

void BM_QuadsToTriangles(benchmark::State& state)
{
    const std::vector<uint16_t> quads = StripIndices();
    dynamic_array<uint32_t> out(kMemTempAlloc);
    out.reserve(size_t(kTopologyIndices) * 2);
    for (auto _ : state)
    {
        out.resize_uninitialized(0);
        QuadsToTriangles(quads.data(), kTopologyIndices, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTopologyIndices);
}
BENCHMARK(BM_QuadsToTriangles)->Unit(benchmark::kMicrosecond);
} // namespace
