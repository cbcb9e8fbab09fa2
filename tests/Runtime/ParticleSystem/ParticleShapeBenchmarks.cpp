// Starting particles with a shape against starting them without one, in the same run ("ratio":
// the shaped start's time over the bare start's): a cone (/0) and the surface of a 10,000-triangle
// mesh (/1), 10,000 particles a round.

#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>

namespace
{
const size_t kParticles = 10000;
const float kStep = 0.02f;

void RegisterParticleClasses()
{
    RegisterClass_TimeManager();
    RegisterClass_DelayedCallManager();
    RegisterClass_QualitySettings();
    RegisterClass_ParticleSystem();
    RegisterClass_ParticleSystemRenderer();
}

// A 100 x 50 grid of quads (10,000 triangles) of uneven sizes.
Mesh* MakeGridMesh()
{
    const int n = 101, m = 51;
    Mesh* mesh = ProduceObject<Mesh>();
    std::vector<Vector3f> vertices;
    for (int y = 0; y < m; ++y)
        for (int x = 0; x < n; ++x)
            vertices.push_back(Vector3f(float(x) + 0.3f * std::sin(float(y)), float(y) * float(y) * 0.05f, 0.0f));
    mesh->SetVertices(vertices.data(), vertices.size());
    SharedMeshData& data = mesh->GetWritableSharedMeshData();
    std::vector<uint16_t> indices;
    for (int y = 0; y + 1 < m; ++y)
        for (int x = 0; x + 1 < n; ++x)
        {
            const uint16_t a = uint16_t(y * n + x), b = uint16_t(a + 1), c = uint16_t(a + n), d = uint16_t(c + 1);
            for (uint16_t i : {a, b, d, a, d, c})
                indices.push_back(i);
        }
    data.m_IndexBuffer.resize_initialized(indices.size() * 2, 0);
    std::memcpy(data.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    data.m_SubMeshes.clear();
    SubMesh sm;
    sm.indexCount = uint32_t(indices.size());
    sm.vertexCount = uint32_t(vertices.size());
    data.m_SubMeshes.push_back(sm);
    mesh->SetChannelsDirty(1u << kShaderChannelVertex, true);
    return mesh;
}

void BM_StartWithShape(benchmark::State& state)
{
    SetConsoleFile(std::fopen("/dev/null", "w"));
    renderertest::StartWorld(&RegisterParticleClasses);
    CreateJobQueue("Korvo Job System", "Worker Thread", 0);
    InitializeParticleSystemModule();
    SetIsWorldPlaying(false);
    Korvo::GameObject* go = CreateGameObject("Effect", "Transform", nullptr);
    ParticleSystem& system = *static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::GetClassIDStatic()));
    system.SetMaxNumParticles(int(2 * kParticles));
    Mesh* mesh = nullptr;
    ShapeModule& shape = system.GetShapeModule();
    if (state.range(0) == 1)
    {
        mesh = MakeGridMesh();
        shape.SetType(kShapeMesh);
        shape.SetPlacementMode(kMeshPlacementTriangle);
        shape.SetMesh(PPtr<Mesh>(mesh));
        shape.UpdateCachedMesh();
        shape.AcquireMeshData(Matrix4x4f::identity);
        if (shape.GetTriangleTable().size() != 10000)
            state.SkipWithError("the mesh is not 10,000 triangles");
    }
    system.Play();
    ParticleSystemParticles& particles = system.GetParticles();
    double shaped = 0.0, bare = 0.0;
    for (auto _ : state)
    {
        shape.SetEnabled(true);
        particles.array_resize(0);
        auto t0 = std::chrono::steady_clock::now();
        ParticleSystem::StartParticles(system, particles, 0.5f, kStep, 0, kParticles, 0.0f);
        auto t1 = std::chrono::steady_clock::now();
        shape.SetEnabled(false);
        particles.array_resize(0);
        ParticleSystem::StartParticles(system, particles, 0.5f, kStep, 0, kParticles, 0.0f);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(particles.position.data());
        shaped += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = shaped / bare;
    state.counters["startedPerMs"] = benchmark::Counter(double(state.iterations()) * double(kParticles) / (shaped * 1000.0));
    state.counters["bareStartedPerMs"] = benchmark::Counter(double(state.iterations()) * double(kParticles) / (bare * 1000.0));
    shape.ReleaseMeshData();
    DestroyObjectHighLevel(go, true);
    if (mesh != nullptr)
        DestroySingleObject(mesh);
    CleanupParticleSystemModule();
    DestroyJobQueue();
}
BENCHMARK(BM_StartWithShape)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
