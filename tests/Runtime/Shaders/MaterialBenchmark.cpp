// Pass set-up through a material whose values did not change (SetPassFast on the recording
// device, logging off) against ApplyPass alone on the same pass: what the material adds. Reading
// 1,000 stored materials with the streamed reader against copying the same bytes as raw blocks.
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const int kMaterialCount = 1000;

Shader& BenchShader()
{
    static Shader* s_Shader = [] {
        shadertest::StartShaderAssetObjects();
        Shader* shader = ProduceObject<Shader>();
        shader->SetScript(R"(Shader "Bench/Mat" {
Properties { _Color ("c", Color) = (0.5, 0.5, 0.5, 1) _Glossiness ("g", Float) = 0.5 _Cull ("cull", Float) = 2
  _MainTex ("t", 2D) = "white" { } }
SubShader { Pass { Cull [_Cull]
  Program "vp" { SubProgram "gles3 " { "v" } } Program "fp" { SubProgram "gles3 " { "f" } } } }
Fallback Off })");
        return shader;
    }();
    return *s_Shader;
}

void BM_MaterialSetPassFast(benchmark::State& state)
{
    Shader& shader = BenchShader();
    Korvo::Material* material = Korvo::Material::CreateMaterial(shader, 0);
    material->EnableKeyword("BENCH_KEY");
    Vistrel::Pass* pass = shader.GetParsedShader()->subShaders[0]->passes[0];
    material->SetPassFast(pass, g_SharedPassContext, &shader, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(material->SetPassFast(pass, g_SharedPassContext, &shader, 0));
    state.SetItemsProcessed(state.iterations());
    DestroySingleObject(material);
}
BENCHMARK(BM_MaterialSetPassFast);

void BM_ApplyPassAlone(benchmark::State& state)
{
    Shader& shader = BenchShader();
    Korvo::Material* material = Korvo::Material::CreateMaterial(shader, 0);
    Vistrel::Pass* pass = shader.GetParsedShader()->subShaders[0]->passes[0];
    SharedMaterialData& data = material->GetSharedMaterialData();
    for (auto _ : state)
        benchmark::DoNotOptimize(pass->ApplyPass(data.stateKey, &data.properties, g_SharedPassContext, &shader, 0));
    state.SetItemsProcessed(state.iterations());
    DestroySingleObject(material);
}
BENCHMARK(BM_ApplyPassAlone);

// 1,000 materials' stored bytes, one after another, and where each begins.
const dynamic_array<uint8_t>& StoredMaterials(std::vector<size_t>& starts)
{
    static std::vector<size_t> s_Starts;
    static dynamic_array<uint8_t> s_Bytes = [] {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        Shader& shader = BenchShader();
        for (int i = 0; i < kMaterialCount; ++i)
        {
            Korvo::Material* material = Korvo::Material::CreateMaterial(shader, 0);
            material->SetFloat(Vistrel::FastPropertyName("_Glossiness"), float(i) / kMaterialCount);
            material->EnableKeyword(i % 2 ? "ODD" : "EVEN");
            dynamic_array<uint8_t> one(kMemTempAlloc);
            MemoryCacheWriter cacher(one);
            StreamedBinaryWrite<false> writer;
            writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
            material->Transfer(writer);
            const size_t end = writer.GetCachedWriter().GetPosition();
            writer.GetCachedWriter().CompleteWriting();
            s_Starts.push_back(bytes.size());
            bytes.insert(bytes.end(), one.begin(), one.begin() + end);
            DestroySingleObject(material);
        }
        s_Starts.push_back(bytes.size());
        return bytes;
    }();
    starts = s_Starts;
    return s_Bytes;
}

void BM_ReadThousandMaterials(benchmark::State& state)
{
    std::vector<size_t> starts;
    const dynamic_array<uint8_t>& bytes = StoredMaterials(starts);
    std::vector<Korvo::Material*> materials;
    for (int i = 0; i < kMaterialCount; ++i)
        materials.push_back(ProduceObject<Korvo::Material>());
    for (auto _ : state)
    {
        MemoryCacheReader cacher(bytes);
        for (int i = 0; i < kMaterialCount; ++i)
        {
            StreamedBinaryRead<false> reader(0);
            reader.GetCachedReader().InitRead(cacher, starts[size_t(i)], starts[size_t(i) + 1] - starts[size_t(i)]);
            materials[size_t(i)]->Transfer(reader);
            reader.GetCachedReader().End();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    for (Korvo::Material* material : materials)
        DestroySingleObject(material);
}
BENCHMARK(BM_ReadThousandMaterials);

void BM_CopyThousandMaterialsRaw(benchmark::State& state)
{
    std::vector<size_t> starts;
    const dynamic_array<uint8_t>& bytes = StoredMaterials(starts);
    std::vector<std::vector<uint8_t>> blocks(kMaterialCount);
    for (auto _ : state)
    {
        MemoryCacheReader cacher(bytes);
        for (int i = 0; i < kMaterialCount; ++i)
        {
            const size_t size = starts[size_t(i) + 1] - starts[size_t(i)];
            blocks[size_t(i)].resize(size);
            cacher.DirectRead(blocks[size_t(i)].data(), starts[size_t(i)], size);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_CopyThousandMaterialsRaw);
} // namespace
