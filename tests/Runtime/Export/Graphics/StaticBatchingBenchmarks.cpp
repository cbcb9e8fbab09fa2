// StaticBatchingUtility.Combine of 1,000 mesh objects of 500 vertices under a root (the scripts'
// gathering, sorting and cutting, and the engine's combining into 8 batches), against copying the
// same vertex and index bytes into one buffer in the same run: the ratio is the cost of batching
// over the bytes it moves.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/StaticBatching.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const int kObjects = 1000;
const int kVertices = 500;

struct BatchingBenchWorld
{
    Korvo::GameObject* root = nullptr;
    Mesh* mesh = nullptr;
    std::vector<MeshFilter*> filters;
    std::vector<MeshRenderer*> renderers;
    ScriptRuntime::Ref<ReravUveruv::GameObject> scriptRoot;
};

BatchingBenchWorld& World()
{
    static BatchingBenchWorld* s_World = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        Object::StaticInitialize();
        RegisterObjectModelClasses();
        RegisterClass_Transform();
        RegisterClass_TextAsset();
        RegisterClass_Shader();
        Korvo::RegisterClass_Material();
        RegisterClass_Mesh();
        RegisterClass_Renderer();
        RegisterClass_MeshFilter();
        RegisterClass_MeshRenderer();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Korvo::GameObject::InitializeMessageIdentifiers();
        ManagerContextInitializeClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        Korvo::GameObject::InitializeMessageHandlers();
        shadertest::StartShaderGlobalsWithRecordingDevice();
        shadertest::SelectGLES3ShaderTarget();
        InitializeMeshVertexFormatManager();
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        Scripting::InstallObjectScriptingHooks();

        auto* world = new BatchingBenchWorld();
        world->mesh = ProduceObject<Mesh>();
        world->mesh->Reset();
        std::vector<Vector3f> positions(kVertices);
        std::vector<uint32_t> indices;
        for (int i = 0; i < kVertices; ++i)
            positions[size_t(i)] = Vector3f(float(i % 25), float(i / 25), 0.0f);
        for (int i = 0; i + 2 < kVertices; ++i)
            indices.insert(indices.end(), {uint32_t(i), uint32_t(i + 1), uint32_t(i + 2)});
        world->mesh->SetVertices(positions.data(), positions.size());
        world->mesh->SetNormals(std::vector<Vector3f>(kVertices, Vector3f(0, 0, 1)).data(), kVertices);
        world->mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles);

        Shader* shader = ProduceObject<Shader>();
        shader->SetScript(R"(Shader "Bench/Batch" {
SubShader { Pass { Program "vp" { SubProgram "gles3 " { "v" } } Program "fp" { SubProgram "gles3 " { "f" } } } }
Fallback Off })");
        Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0);

        world->root = CreateGameObject("Root", "Transform", nullptr);
        Transform& rootTransform = world->root->GetComponent<Transform>();
        for (int i = 0; i < kObjects; ++i)
        {
            Korvo::GameObject* go = CreateGameObject("Part", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            Transform& t = go->GetComponent<Transform>();
            t.SetParent(&rootTransform);
            t.SetLocalPosition(Vector3f(float(i), 0.0f, 0.0f));
            world->filters.push_back(&go->GetComponent<MeshFilter>());
            world->renderers.push_back(&go->GetComponent<MeshRenderer>());
            world->renderers.back()->SetMaterialCount(1);
            world->renderers.back()->SetMaterial(PPtr<Korvo::Material>(material), 0);
        }
        world->scriptRoot = ScriptRuntime::Ref<ReravUveruv::GameObject>(
            static_cast<ReravUveruv::GameObject*>(Scripting::ScriptingWrapperFor(world->root)));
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
    state.PauseTiming();
    ResetScene(world);
    state.ResumeTiming();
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
