// CPU skinning of 16,384 vertices through DeformSkinnedMesh (the vector kernels on the packed hot
// stream) for 1, 2 and 4 bones per vertex and positions only or with normals and tangents, against
// memcpy of the same output bytes in the same run ("vertices_per_second"; "of_memcpy" = copy time /
// skinning time). 64 bones, each vertex naming bones spread over them.

#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Math/Simd/VectorUnitRoutines.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
constexpr int kVertices = 16384;
constexpr int kBones = 64;

void SkinVertices(benchmark::State& state)
{
    const int bones = int(state.range(0));
    const int floats = state.range(1) != 0 ? 10 : 3;
    std::vector<float> in(size_t(kVertices * floats)), out(in.size());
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
    SkinMeshInfo info;
    info.bonesPerVertex = bones;
    info.compactSkin = bones == 1 ? static_cast<const void*>(one.data())
                                  : bones == 2 ? static_cast<const void*>(two.data()) : four.data();
    info.influenceCount = kVertices;
    info.boneCount = kBones;
    info.cachedPose = poses.data();
    info.inVertices = in.data();
    info.outVertices = out.data();
    info.inStride = info.outStride = floats * 4;
    info.skinNormals = info.skinTangents = floats == 10;
    info.normalOffset = 12;
    info.tangentOffset = 24;
    info.vertexCount = kVertices;

    double skinSeconds = 0, copySeconds = 0;
    for (auto _ : state)
    {
        const auto a = std::chrono::steady_clock::now();
        DeformSkinnedMesh(info);
        benchmark::DoNotOptimize(out.data());
        const auto b = std::chrono::steady_clock::now();
        std::memcpy(out.data(), in.data(), in.size() * 4);
        benchmark::ClobberMemory();
        const auto c = std::chrono::steady_clock::now();
        skinSeconds += std::chrono::duration<double>(b - a).count();
        copySeconds += std::chrono::duration<double>(c - b).count();
        state.SetIterationTime(std::chrono::duration<double>(b - a).count());
    }
    state.counters["vertices_per_second"] = double(kVertices) * double(state.iterations()) / skinSeconds;
    state.counters["of_memcpy"] = copySeconds / skinSeconds;
}
} // namespace

BENCHMARK(SkinVertices)
    ->ArgNames({"bones", "normals_tangents"})
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
