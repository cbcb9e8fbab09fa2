// StaticBatchingUtility.Combine of 1,000 mesh objects of 500 vertices under a root (the scripts'
// gathering, sorting and cutting, and the engine's combining into 8 batches), against copying the
// same vertex and index bytes into one buffer in the same run: the ratio is the cost of batching
// over the bytes it moves.

#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/StaticBatching.h"
#include "Runtime/Shaders/Material.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using ObjectApiTests::Ref;
using RenderingApiTests::ScriptRenderer;

const int kObjects = 1000;
const int kVertices = 500;

// The rendering fronts' test world (script runtime, managers, shaders) held for the whole run.
struct BatchingBenchWorld : RenderingApiTests::RenderingApiTest
{
    void TestBody() override {}

    Mesh* mesh = nullptr;
    std::vector<MeshFilter*> filters;
    std::vector<MeshRenderer*> renderers;
    ScriptRuntime::Ref<ReravUveruv::GameObject> scriptRoot;

    void Build()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        InitializeMeshVertexFormatManager();
        Ref<ReravUveruv::Mesh> scriptMesh = ReravUveruv::Mesh::New();
        mesh = static_cast<Mesh*>(static_cast<Object*>(scriptMesh->GetCachedPtr()));
        std::vector<Vector3f> positions(kVertices);
        std::vector<uint32_t> indices;
        for (int i = 0; i < kVertices; ++i)
            positions[size_t(i)] = Vector3f(float(i % 25), float(i / 25), 0.0f);
        for (int i = 0; i + 2 < kVertices; ++i)
            indices.insert(indices.end(), {uint32_t(i), uint32_t(i + 1), uint32_t(i + 2)});
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(std::vector<Vector3f>(kVertices, Vector3f(0, 0, 1)).data(), kVertices);
        mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles);

        Korvo::Material* material = MakeMaterial(*MakeShader(RenderingApiTests::kTwoPassShader), "Batch");
        scriptRoot = Make("Root");
        for (int i = 0; i < kObjects; ++i)
        {
            Ref<ScriptRenderer> renderer = MakeRenderer("Part", {material});
            Ref<ReravUveruv::GameObject> go = renderer->get_gameObject();
            go->get_transform()->SetParent(scriptRoot->get_transform(), false);
            go->get_transform()->set_localPosition(ReravUveruv::Vector3(float(i), 0.0f, 0.0f));
            Ref<ReravUveruv::MeshFilter> filter = go->AddComponent<ReravUveruv::MeshFilter>();
            filter->set_sharedMesh(scriptMesh);
            filters.push_back(static_cast<MeshFilter*>(static_cast<Object*>(filter->GetCachedPtr())));
            renderers.push_back(static_cast<MeshRenderer*>(&NativeOf(renderer)));
        }
    }
};

BatchingBenchWorld& World()
{
    static BatchingBenchWorld* s_World = [] {
        auto* world = new BatchingBenchWorld();
        world->Build();
        return world;
    }();
    return *s_World;
}

// Points every object at the source mesh again and destroys the combined meshes of the last run.
void ResetScene(BatchingBenchWorld& world)
{
    std::vector<Mesh*> combined;
    for (MeshFilter* filter : world.filters)
    {
        Mesh* mesh = filter->GetSharedMesh();
        if (mesh != nullptr && mesh != world.mesh &&
            std::find(combined.begin(), combined.end(), mesh) == combined.end())
            combined.push_back(mesh);
        filter->SetSharedMesh(PPtr<Mesh>(world.mesh));
    }
    for (MeshRenderer* renderer : world.renderers)
    {
        renderer->ClearSubsetIndices();
        renderer->SetStaticBatchRoot(PPtr<Transform>());
    }
    for (Mesh* mesh : combined)
        DestroySingleObject(mesh);
    ScriptRuntime::SafePoint();
}

void BM_StaticBatchingCombine1000x500(benchmark::State& state)
{
    BatchingBenchWorld& world = World();
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetScene(world);
        state.ResumeTiming();
        ReravUveruv::StaticBatchingUtility::Combine(world.scriptRoot);
    }
    int batched = 0;
    for (MeshFilter* filter : world.filters)
        batched += static_cast<Mesh*>(filter->GetSharedMesh()) != world.mesh ? 1 : 0;
    state.counters["batched"] = double(batched);
    ResetScene(world);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_StaticBatchingCombine1000x500)->Unit(benchmark::kMillisecond);

void BM_CopyVertexAndIndexBytes1000x500(benchmark::State& state)
{
    BatchingBenchWorld& world = World();
    const VertexData& vertices = world.mesh->GetVertexData();
    const size_t vertexBytes = size_t(vertices.GetDataSize());
    const dynamic_array<uint8_t>& indexBytes = world.mesh->GetSharedMeshData().m_IndexBuffer;
    std::vector<uint8_t> out(size_t(kObjects) * (vertexBytes + indexBytes.size()));
    for (auto _ : state)
    {
        uint8_t* at = out.data();
        for (int i = 0; i < kObjects; ++i)
        {
            std::memcpy(at, vertices.GetDataPtr(), vertexBytes);
            at += vertexBytes;
            std::memcpy(at, indexBytes.data(), indexBytes.size());
            at += indexBytes.size();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_CopyVertexAndIndexBytes1000x500)->Unit(benchmark::kMillisecond);
} // namespace
