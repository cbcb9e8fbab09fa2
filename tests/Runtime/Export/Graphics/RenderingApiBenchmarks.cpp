// The cost of the rendering fronts against the engine work behind them, in the same run:
// - Material.SetFloat by ID through its resolved cell and thunk, against Korvo::Material::SetFloat;
// - the first call of a method, whose cell resolves the name (a fresh cell per call);
// - Renderer.sharedMaterials of 8 materials, against filling the same script array directly;
// - 1,000 GL.Vertex3 calls, against 1,000 ImmediateVertex calls on the device.
// - Mesh.vertices of 65,000 vertices, against the engine's ExtractVertexArray.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <vector>

namespace
{
using ScriptRuntime::Ref;

struct RenderingBenchWorld
{
    Shader* shader = nullptr;
    std::vector<Korvo::Material*> materials;
    std::vector<Ref<ReravUveruv::Material>> wrappers;
    ::Renderer* renderer = nullptr;
    Ref<ReravUveruv::Renderer> scriptRenderer;
};

template <class T>
Ref<T> BindNewWrapper(Object* object)
{
    Ref<T> wrapper = ScriptRuntime::New<T>();
    Scripting::ConnectScriptingWrapperToObject(wrapper.Get(), object);
    return wrapper;
}

RenderingBenchWorld& World()
{
    static RenderingBenchWorld* s_World = [] {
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
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        Scripting::InstallObjectScriptingHooks();

        auto* world = new RenderingBenchWorld();
        world->shader = ProduceObject<Shader>();
        world->shader->SetScript(R"(Shader "Bench/Front" {
Properties { _Color ("c", Color) = (0.5, 0.5, 0.5, 1) _Glossiness ("g", Float) = 0.5 }
SubShader { Pass { Program "vp" { SubProgram "gles3 " { "v" } } Program "fp" { SubProgram "gles3 " { "f" } } } }
Fallback Off })");
        world->renderer = ProduceObject<MeshRenderer>();
        world->renderer->SetMaterialCount(8);
        for (int i = 0; i < 8; ++i)
        {
            world->materials.push_back(Korvo::Material::CreateMaterial(*world->shader, 0));
            world->wrappers.push_back(BindNewWrapper<ReravUveruv::Material>(world->materials.back()));
            world->renderer->SetMaterial(PPtr<Korvo::Material>(world->materials.back()), i);
        }
        world->scriptRenderer = BindNewWrapper<ReravUveruv::Renderer>(world->renderer);
        ReravUveruv::PrepareArrayOf<ReravUveruv::Material>();
        return world;
    }();
    return *s_World;
}

void BM_ScriptMaterialSetFloatByID(benchmark::State& state)
{
    RenderingBenchWorld& world = World();
    ReravUveruv::Material& material = *world.wrappers[0];
    const int id = ReravUveruv::Shader::PropertyToID(ScriptRuntime::String("_Glossiness"));
    float value = 0.0f;
    for (auto _ : state)
    {
        material.SetFloat(id, value);
        value += 0.25f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScriptMaterialSetFloatByID);

void BM_NativeMaterialSetFloat(benchmark::State& state)
{
    RenderingBenchWorld& world = World();
    Korvo::Material& material = *world.materials[0];
    const Vistrel::FastPropertyName name("_Glossiness");
    float value = 0.0f;
    for (auto _ : state)
    {
        material.SetFloat(name, value);
        value += 0.25f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NativeMaterialSetFloat);

// Each timed call goes through a cell that has not resolved yet. The cells stay alive (and linked
// by the runtime) for the rest of the run.
void BM_ScriptMaterialSetFloatFirstCall(benchmark::State& state)
{
    using SetFloatCall = ReravUveruv::InternalCall<void (*)(ScriptingObject*, int32_t, float)>;
    static auto* s_Cells = new std::deque<SetFloatCall>();
    RenderingBenchWorld& world = World();
    ScriptingObject* material = world.wrappers[0].Get();
    const int id = ReravUveruv::Shader::PropertyToID(ScriptRuntime::String("_Glossiness"));
    const int kBatch = 256;
    for (auto _ : state)
    {
        state.PauseTiming();
        const size_t first = s_Cells->size();
        for (int i = 0; i < kBatch; ++i)
            s_Cells->emplace_back(KORVO_ICALL_SIGNATURE(ReravUveruv_Material_SetFloat));
        state.ResumeTiming();
        for (int i = 0; i < kBatch; ++i)
            (*s_Cells)[first + size_t(i)](material, id, 0.5f);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ScriptMaterialSetFloatFirstCall)->Iterations(200);

void BM_ScriptRendererSharedMaterials8(benchmark::State& state)
{
    RenderingBenchWorld& world = World();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.scriptRenderer->get_sharedMaterials());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScriptRendererSharedMaterials8);

void BM_DirectMaterialArray8(benchmark::State& state)
{
    RenderingBenchWorld& world = World();
    for (auto _ : state)
    {
        Ref<ScriptRuntime::Array<Ref<ReravUveruv::Material>>> array =
            ScriptRuntime::NewArray<Ref<ReravUveruv::Material>>(world.wrappers.size());
        for (size_t i = 0; i < world.wrappers.size(); ++i)
            (*array)[i] = world.wrappers[i];
        benchmark::DoNotOptimize(array);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectMaterialArray8);
} // namespace

// 1,000 GL.Vertex3 calls through the script fronts against 1,000 ImmediateVertex calls on the
// recording device (logging off); both inside one triangle list begun and ended the same way.
namespace
{
constexpr int kImmediateVertices = 1000;

void BM_ScriptGLVertex3x1000(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        ReravUveruv::GL::Begin(ReravUveruv::GL::TRIANGLES);
        for (int i = 0; i < kImmediateVertices; ++i)
            ReravUveruv::GL::Vertex3(float(i), 1.0f, 2.0f);
        ReravUveruv::GL::End();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kImmediateVertices);
}
BENCHMARK(BM_ScriptGLVertex3x1000);

void BM_DeviceImmediateVertexx1000(benchmark::State& state)
{
    World();
    GfxDevice& device = GetGfxDevice();
    for (auto _ : state)
    {
        device.ImmediateBegin(kPrimitiveTriangles, nullptr);
        for (int i = 0; i < kImmediateVertices; ++i)
            device.ImmediateVertex(float(i), 1.0f, 2.0f);
        device.ImmediateEnd();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kImmediateVertices);
}
BENCHMARK(BM_DeviceImmediateVertexx1000);
} // namespace

// Mesh.vertices of 65,000 vertices through the front (a new script array each call) against the
// engine's ExtractVertexArray into a reused buffer. Freed script arrays are reclaimed outside the
// timing.
namespace
{
const unsigned kFrontMeshVertices = 65000;

Ref<ReravUveruv::Mesh>& FrontBenchMesh()
{
    static Ref<ReravUveruv::Mesh>* s_Mesh = [] {
        World();
        auto* mesh = new Ref<ReravUveruv::Mesh>(ReravUveruv::Mesh::New());
        Ref<ScriptRuntime::Array<ReravUveruv::Vector3>> vertices =
            ScriptRuntime::NewArray<ReravUveruv::Vector3>(kFrontMeshVertices);
        for (unsigned i = 0; i < kFrontMeshVertices; ++i)
            (*vertices)[i] = ReravUveruv::Vector3(float(i % 97), float(i % 89), float(i % 83));
        (*mesh)->set_vertices(vertices);
        return mesh;
    }();
    return *s_Mesh;
}

void BM_ScriptMeshVertices65000(benchmark::State& state)
{
    ReravUveruv::Mesh& mesh = *FrontBenchMesh();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(mesh.get_vertices());
        state.PauseTiming();
        ScriptRuntime::SafePoint();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFrontMeshVertices);
}
BENCHMARK(BM_ScriptMeshVertices65000)->Unit(benchmark::kMicrosecond);

void BM_NativeExtractVertexArray65000(benchmark::State& state)
{
    const ::Mesh& mesh = *static_cast<::Mesh*>(static_cast<Object*>(FrontBenchMesh()->GetCachedPtr()));
    std::vector<Vector3f> out(kFrontMeshVertices);
    for (auto _ : state)
    {
        mesh.ExtractVertexArray(out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrontMeshVertices);
}
BENCHMARK(BM_NativeExtractVertexArray65000)->Unit(benchmark::kMicrosecond);
} // namespace
