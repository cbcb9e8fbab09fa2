// Particle drawing against bare work in the same run ("ratio": the engine's time over the bare
// side's): billboard vertices of 10,000 particles in each mode against a memcpy of 208 bytes per
// particle, and the distance sort of 10,000 particles with the store permuted against std::sort of
// 10,000 float keys; the render-time colour, size and sheet pass over 10,000 particles against
// copying their colour and size arrays; the mesh loop writing 2,000 particles of a 24-vertex mesh
// (normals, tangents, one texture coordinate channel) against a memcpy of the same output bytes.

#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/ParticleMeshGeometry.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
const size_t kParticles = 10000;

void Fill(ParticleSystemParticles& p, Rand& rand)
{
    p.array_resize(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        p.position[i] = Vector3f(rand.GetFloat() * 20 - 10, rand.GetFloat() * 20 - 10, rand.GetFloat() * 20 + 1);
        p.velocity[i] = Vector3f(rand.GetFloat(), rand.GetFloat(), 0);
        p.animatedVelocity[i] = Vector3f(0, 0, 0);
        p.rotation[2][i] = rand.GetFloat();
        p.size[i] = 0.5f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
        p.randomSeed[i] = rand.Get();
        p.agePercent[i] = rand.GetFloat() * 100.0f;
        p.invStartLifetime[i] = 1.0f;
    }
}

void BM_DrawParticles(benchmark::State& state)
{
    Rand rand(7);
    ParticleSystemParticles particles;
    Fill(particles, rand);
    ParticleSystemParticlesTempData temp(uint32_t(kParticles), false);
    ParticleSystemTempData t;
    t.worldToCamera.SetScale(Vector3f(1, 1, -1));
    t.maxSizeConstant = 20.0f;
    ParticleSystemRendererData data;
    data.m_RenderMode = uint16_t(state.range(0));
    data.m_VelocityScale = 0.2f;
    ParticleSystemRenderer::PrepareForRenderThreaded(ParticleSystemNonIncrementalModules(), temp, particles, t, data);
    std::vector<ParticleSystemVertex> out(4 * kParticles);
    std::vector<uint8_t> source(ParticleSystemRenderer::kBytesPerParticle * kParticles, 1), copy(source.size());
    double engine = 0.0, bare = 0.0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        ParticleSystemGeometryJob::DrawParticles(t, data, particles, temp, out.data());
        benchmark::DoNotOptimize(out.data());
        auto t1 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < kParticles; ++i)
            std::memcpy(copy.data() + i * 208, source.data() + i * 208, 208);
        benchmark::DoNotOptimize(copy.data());
        auto t2 = std::chrono::steady_clock::now();
        engine += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = engine / bare;
    state.counters["verticesPerMs"] =
        benchmark::Counter(double(state.iterations()) * 4.0 * double(kParticles) / (engine * 1000.0));
}
BENCHMARK(BM_DrawParticles)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_DistanceSort(benchmark::State& state)
{
    Rand rand(11);
    ParticleSystemParticles particles;
    Fill(particles, rand);
    std::vector<Vector3f> positions(particles.position.begin(), particles.position.end());
    std::vector<float> keys(kParticles), shuffled(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
        shuffled[i] = -positions[i].z;
    Matrix4x4f view;
    view.SetScale(Vector3f(1, 1, -1));
    double engine = 0.0, bare = 0.0;
    for (auto _ : state)
    {
        std::copy(positions.begin(), positions.end(), particles.position.begin());
        keys = shuffled;
        auto t0 = std::chrono::steady_clock::now();
        ParticleSystemRenderer::Sort(view, view, particles, kParticleSortByDistance);
        auto t1 = std::chrono::steady_clock::now();
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
        auto t2 = std::chrono::steady_clock::now();
        engine += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = engine / bare;
}
BENCHMARK(BM_DistanceSort)->Unit(benchmark::kMicrosecond);

// Colour over lifetime (a two-key gradient), size over lifetime (a curve) and a 4 x 4 sheet.
void BM_LookModules(benchmark::State& state)
{
    Rand rand(13);
    ParticleSystemParticles particles;
    Fill(particles, rand);
    ColorModule color;
    color.SetEnabled(true);
    MinMaxGradient& g = color.GetGradient();
    g.minMaxState = kMMGGradient;
    g.maxGradient.m_Keys[1] = ColorRGBA32(0, 128, 255, 0);
    SizeModule size;
    size.SetEnabled(true);
    AnimationCurve::KeyframeContainer keys;
    keys.push_back(AnimationCurve::Keyframe(0.0f, 0.2f));
    keys.push_back(AnimationCurve::Keyframe(1.0f, 1.0f));
    size.GetCurve().GetMax().Assign(std::move(keys));
    size.GetCurve().SetState(kMMCCurve);
    UVModule uv;
    uv.SetEnabled(true);
    uv.SetTiles(4, 4);
    uv.GetCurve().GetMax() = size.GetCurve().GetMax();
    uv.GetCurve().SetState(kMMCCurve);
    ParticleSystemNonIncrementalModules modules;
    modules.color = &color;
    modules.size = &size;
    modules.uv = &uv;
    ParticleSystemParticlesTempData temp(uint32_t(kParticles), true);
    std::vector<ColorRGBA32> colors(kParticles);
    std::vector<float> sizes(kParticles);
    double engine = 0.0, bare = 0.0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        ParticleSystem::UpdateModulesNonIncremental(modules, particles, temp, 0, kParticles);
        benchmark::DoNotOptimize(temp.color);
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(colors.data(), particles.color.data(), kParticles * sizeof(ColorRGBA32));
        std::memcpy(sizes.data(), particles.size.data(), kParticles * sizeof(float));
        benchmark::DoNotOptimize(colors.data());
        benchmark::DoNotOptimize(sizes.data());
        auto t2 = std::chrono::steady_clock::now();
        engine += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = engine / bare;
    state.counters["nsPerParticle"] = engine * 1e9 / (double(state.iterations()) * double(kParticles));
}
BENCHMARK(BM_LookModules)->Unit(benchmark::kMicrosecond);

// The job's mesh loop alone: the mesh data as the scheduler would make it for one lit, textured mesh.
void BM_MeshParticles(benchmark::State& state)
{
    const uint32_t kVertices = 24, kMeshParticles = 2000;
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                              (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTangent);
    SharedMeshData* mesh = new SharedMeshData();
    mesh->m_VertexData.Resize(kVertices, channels);
    StrideIterator<Vector3f> p = mesh->m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    StrideIterator<Vector3f> n = mesh->m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    for (uint32_t v = 0; v < kVertices; ++v)
        p[v] = Vector3f(float(v & 1), float((v >> 1) & 1), float((v >> 2) & 1)), n[v] = Vector3f(0, 0, 1);
    std::vector<uint16_t> indices;
    for (uint16_t q = 0; q < kVertices; q += 4)
        for (uint16_t k : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(q + k));

    ParticleSystemTempMeshData meshData;
    meshData.meshCount = 1;
    meshData.layout = VertexLayouts::kVertexChannelsDefault;
    meshData.normalTangentMask = 0x82;
    meshData.texCoordCount = 1;
    meshData.channelMask = 0x8F;
    meshData.vertexStride = 52;
    meshData.meshes[0].texCoordDimensions[0] = 2;
    meshData.meshes[0].indexCount = uint32_t(indices.size());
    meshData.meshes[0].indices = indices.data();
    meshData.meshes[0].sharedData = mesh;

    Rand rand(17);
    ParticleSystemParticles particles;
    Fill(particles, rand);
    particles.array_resize(kMeshParticles);
    particles.SetUsesAxisOfRotation();
    const uint32_t vertexCount = kVertices, indexCount = uint32_t(indices.size());
    CountParticleMeshBatches(meshData.batches, particles.randomSeed.data(), kMeshParticles, &vertexCount, &indexCount, 1);
    ParticleSystemParticlesTempData temp(kMeshParticles, false);
    ParticleSystemTempData t;
    ParticleSystemRendererData data;
    data.m_RenderMode = kParticleRenderMesh;
    ParticleSystemRenderer::PrepareForRenderThreaded(ParticleSystemNonIncrementalModules(), temp, particles, t, data);
    const uint32_t V = meshData.batches.TotalVertices(), I = meshData.batches.TotalIndices();
    std::vector<uint8_t> out(size_t(V) * 52), source(out.size(), 1), copy(out.size());
    std::vector<uint16_t> outIndices(I), sourceIndices(I, 1), copyIndices(I);
    double engine = 0.0, bare = 0.0;
    for (auto _ : state)
    {
        ParticleMeshBatches written;
        auto t0 = std::chrono::steady_clock::now();
        WriteMeshParticles(t, meshData, data, particles, temp, out.data(), V, outIndices.data(), I, written);
        benchmark::DoNotOptimize(out.data());
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), source.data(), source.size());
        std::memcpy(copyIndices.data(), sourceIndices.data(), 2 * sourceIndices.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::DoNotOptimize(copyIndices.data());
        auto t2 = std::chrono::steady_clock::now();
        engine += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = engine / bare;
    state.counters["verticesPerMs"] = benchmark::Counter(double(state.iterations()) * double(V) / (engine * 1000.0));
    mesh->Release();
}
BENCHMARK(BM_MeshParticles)->Unit(benchmark::kMicrosecond);
} // namespace
