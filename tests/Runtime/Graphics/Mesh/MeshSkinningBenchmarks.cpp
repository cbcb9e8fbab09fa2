// CPU skinning of 1,048,576 vertices (DeformSkinnedMesh, the vector kernels on the packed hot
// stream) for 1, 2 and 4 bones per vertex, positions only or with normals and tangents, on the
// calling thread or split into 64 jobs over 3 workers and the caller (real time).
// "vertices_per_second"; "bandwidth_fraction" = the skinning's memory traffic per second (input
// vertex, influence record and output vertex) / memcpy's (bytes read and written) measured on the
// same bytes in the same run. 64 bones, each vertex naming bones spread over them.

#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Simd/VectorUnitRoutines.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
constexpr int kVertices = 1 << 20;
constexpr int kBones = 64;
constexpr int kSlices = 64;

void DeformSlice(void* user, unsigned index)
{
    DeformSkinnedMesh(static_cast<SkinMeshInfo*>(user)[index]);
}

void SkinVertices(benchmark::State& state)
{
    const int bones = int(state.range(0));
    const int floats = state.range(1) != 0 ? 10 : 3;
    const int workers = int(state.range(2));
    std::vector<float> in(size_t(kVertices) * size_t(floats)), out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(i % 97) * 0.01f;
    std::vector<Matrix4x4f> poses(kBones);
    for (int b = 0; b < kBones; ++b)
        poses[size_t(b)].SetTranslate(Vector3f(float(b), 0, 0));
    std::vector<int32_t> one(kVertices);
    std::vector<BoneInfluence2> two(kVertices);
    std::vector<BoneInfluence> four(kVertices);
    for (int v = 0; v < kVertices; ++v)
    {
        one[size_t(v)] = v % kBones;
        two[size_t(v)] = {{0.75f, 0.25f}, {v % kBones, (v + 7) % kBones}};
        for (int k = 0; k < 4; ++k)
        {
            four[size_t(v)].weight[k] = 0.25f;
            four[size_t(v)].boneIndex[k] = (v + 13 * k) % kBones;
        }
    }
    const size_t influenceSize = bones == 1 ? 4 : bones == 2 ? sizeof(BoneInfluence2) : sizeof(BoneInfluence);
    const uint8_t* influences = bones == 1 ? reinterpret_cast<const uint8_t*>(one.data())
                                : bones == 2 ? reinterpret_cast<const uint8_t*>(two.data())
                                             : reinterpret_cast<const uint8_t*>(four.data());
    const int slices = workers > 1 ? kSlices : 1;
    const int perSlice = kVertices / slices;
    std::vector<SkinMeshInfo> info(static_cast<size_t>(slices));
    for (int s = 0; s < slices; ++s)
    {
        SkinMeshInfo& r = info[size_t(s)];
        r.bonesPerVertex = bones;
        r.compactSkin = influences + size_t(s) * size_t(perSlice) * influenceSize;
        r.influenceCount = perSlice;
        r.boneCount = kBones;
        r.cachedPose = poses.data();
        r.inVertices = in.data() + size_t(s) * size_t(perSlice) * size_t(floats);
        r.outVertices = out.data() + size_t(s) * size_t(perSlice) * size_t(floats);
        r.inStride = r.outStride = floats * 4;
        r.skinNormals = r.skinTangents = floats == 10;
        r.normalOffset = 12;
        r.tangentOffset = 24;
        r.vertexCount = perSlice;
    }
    if (workers > 1)
        CreateJobQueue("Korvo Job System", "Worker Thread", workers - 1);

    double skinSeconds = 0, copySeconds = 0;
    for (auto _ : state)
    {
        const auto a = std::chrono::steady_clock::now();
        if (workers > 1)
        {
            JobFence fence;
            ScheduleJobForEachInternal(fence, &DeformSlice, info.data(), slices, nullptr);
            CompleteFenceInternal(fence);
        }
        else
            DeformSkinnedMesh(info[0]);
        benchmark::DoNotOptimize(out.data());
        const auto b = std::chrono::steady_clock::now();
        std::memcpy(out.data(), in.data(), in.size() * 4);
        benchmark::ClobberMemory();
        const auto c = std::chrono::steady_clock::now();
        skinSeconds += std::chrono::duration<double>(b - a).count();
        copySeconds += std::chrono::duration<double>(c - b).count();
        state.SetIterationTime(std::chrono::duration<double>(b - a).count());
    }
    if (workers > 1)
        DestroyJobQueue();
    const double iterations = double(state.iterations());
    const double vertexRate = double(kVertices) * iterations / skinSeconds;
    const double skinTraffic = vertexRate * double(2 * floats * 4 + influenceSize);
    const double copyTraffic = 2.0 * double(in.size() * 4) * iterations / copySeconds;
    state.counters["vertices_per_second"] = vertexRate;
    state.counters["bandwidth_fraction"] = skinTraffic / copyTraffic;
}
} // namespace

BENCHMARK(SkinVertices)
    ->ArgNames({"bones", "normals_tangents", "workers"})
    ->ArgsProduct({{1, 2, 4}, {0, 1}, {1, 4}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
