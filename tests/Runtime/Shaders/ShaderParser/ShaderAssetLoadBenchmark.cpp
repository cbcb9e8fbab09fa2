// Loading a shader's program variants: a blob of 200 binary entries (100 vertex and 100 fragment
// variants of about 1 KB of code each) is LZ4-decoded, the source is parsed and the run-time
// shader built with every variant's code taken from its entry; against LZ4_decompress_safe of
// the same blob alone. Items are variants, so items/s gives the time per variant.
// BM_ShaderAssetReadAndAwake does the same through the Shader asset itself: its stored bytes
// read (blob decoded), then awakened as the loading thread and the main thread do.
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GpuPrograms/GpuProgramData.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderHooks.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderSubProgramBlob.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tools/serialized-file-writer/ShaderAssetWriter.h"

#include <benchmark/benchmark.h>

#include <lz4.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kLoadVariantsPerStage = 100;

struct LoadBenchData
{
    std::string source;
    std::vector<uint8_t> compressed;
    uint32_t decompressedSize = 0;
    dynamic_array<uint8_t> objectBytes = dynamic_array<uint8_t>(kMemTempAlloc); // the stored Shader
};

ShaderSubProgramBlob* s_LoadingBlob = nullptr;
int s_LoadOwnerStandIn = 0;

std::string VariantKeywords(int i)
{
    std::string text;
    for (int bit = 0; bit < 7; ++bit)
        if (i & (1 << bit))
            text += " \"KEY" + std::to_string(bit) + "\"";
    return text;
}

const LoadBenchData& LoadBench()
{
    static LoadBenchData* s_Data = [] {
        static FILE* quiet = std::fopen("/dev/null", "w");
        SetConsoleFile(quiet);
        shadertest::StartShaderGlobalsWithRecordingDevice();
        InstallGpuProgramEntryReader();
        shadertest::SelectGLES3ShaderTarget(0);
        Object::StaticInitialize();
        RegisterObjectModelClasses();
        RegisterClass_TextAsset();
        RegisterClass_Shader();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();

        LoadBenchData* data = new LoadBenchData();
        std::vector<std::vector<uint8_t>> entries;
        std::string programs[2];
        for (int stage = 0; stage < 2; ++stage)
            for (int i = 0; i < kLoadVariantsPerStage; ++i)
            {
                const int index = int(entries.size());
                std::string code = "// variant " + std::to_string(index) + "\n";
                while (code.size() < 1024)
                    code += "uniform vec4 _Param" + std::to_string(code.size()) + "; gl_Position = vec4(1.0);\n";
                GpuProgramEntryWriter writer;
                writer.Code(code).Bind(0, 0).Bind(3, 4).ConstantBuffer(
                    "", 0, {{"_Color", 0, 1, 4, false, 0}, {"korvo_MatrixMVP", 0, 4, 4, true, 1}});
                writer.Binding("_MainTex", GpuProgramEntryWriter::kTextureBinding, 0, 0xFFFFFF02u);
                for (int bit = 0; bit < 7; ++bit)
                    if (i & (1 << bit))
                        writer.Keyword("KEY" + std::to_string(bit));
                entries.push_back(writer.Finish());
                programs[stage] += "SubProgram \"gles3 \" { Keywords {" + VariantKeywords(i) + " } GpuProgramIndex " +
                                   std::to_string(index) + " }\n";
            }
        data->source = "Shader \"Bench/Load\" { Properties { _Color (\"c\", Color) = (1,1,1,1) _MainTex (\"t\", 2D) = "
                       "\"white\" { } } SubShader { Pass { Program \"vp\" {\n" +
                       programs[0] + "} Program \"fp\" {\n" + programs[1] + "} } } }";
        data->compressed = BuildShaderSubProgramBlob(entries, data->decompressedSize);
        ShaderAssetContent content;
        content.name = "Bench/Load";
        content.source = data->source;
        content.entries = entries;
        data->objectBytes = WriteShaderAssetData(content);
        return data;
    }();
    return *s_Data;
}

// The parse through a stand-in owner whose blob the benchmark decodes itself.
void InstallStandInOwnerHooks()
{
    Vistrel::ResetShaderHooks();
    InstallGpuProgramEntryReader();
    Vistrel::GetShaderHooks().getBlobData = [](const Shader*, uint32_t index, const uint8_t** data, size_t* size) {
        const uint8_t* entry;
        uint32_t length;
        if (!s_LoadingBlob || !s_LoadingBlob->GetBlobData(index, entry, length))
            return false;
        *data = entry;
        *size = length;
        return true;
    };
}

void BM_ShaderLoadDecodeParseBuild(benchmark::State& state)
{
    const LoadBenchData& data = LoadBench();
    InstallStandInOwnerHooks();
    Shader* owner = reinterpret_cast<Shader*>(&s_LoadOwnerStandIn);
    std::vector<PPtr<Shader>> deps;
    for (auto _ : state)
    {
        ShaderSubProgramBlob blob;
        blob.Decompress(data.compressed.data(), data.compressed.size(), data.decompressedSize, "Bench/Load", 0);
        s_LoadingBlob = &blob;
        ShaderErrors errors;
        Vistrel::ParserShader* tree = nullptr;
        Vistrel::IntShader* shader = ParseShader(data.source.data(), data.source.size(), deps, false, &tree, errors,
                                                 kGfxRendererGLES3, owner);
        s_LoadingBlob = nullptr;
        if (!shader || shader->subShaders.empty())
            state.SkipWithError("the benchmark shader did not build");
        benchmark::DoNotOptimize(shader);
        delete tree;
        delete shader;
    }
    state.SetItemsProcessed(state.iterations() * 2 * kLoadVariantsPerStage);
    state.counters["blob_bytes"] = double(data.decompressedSize);
}
BENCHMARK(BM_ShaderLoadDecodeParseBuild)->Unit(benchmark::kMicrosecond);

void BM_ShaderAssetReadAndAwake(benchmark::State& state)
{
    const LoadBenchData& data = LoadBench();
    Shader::InstallShaderHooks();
    for (auto _ : state)
    {
        Shader* shader = ProduceObject<Shader>(0, kMemBaseObject, kCreateObjectFromNonMainThread);
        MemoryCacheReader cacher(data.objectBytes);
        StreamedBinaryRead<false> reader;
        reader.GetCachedReader().InitRead(cacher, 0, data.objectBytes.size());
        shader->Transfer(reader);
        reader.GetCachedReader().End();
        shader->AwakeFromLoadThreaded();
        shader->AwakeFromLoad(kDefaultAwakeFromLoad);
        if (reader.HasError() || !shader->IsSupported())
            state.SkipWithError("the benchmark shader did not load");
        benchmark::DoNotOptimize(shader->GetParsedShader());
        DestroySingleObject(shader);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kLoadVariantsPerStage);
    state.counters["object_bytes"] = double(data.objectBytes.size());
}
BENCHMARK(BM_ShaderAssetReadAndAwake)->Unit(benchmark::kMicrosecond);

void BM_ShaderBlobLz4DecodeOnly(benchmark::State& state)
{
    const LoadBenchData& data = LoadBench();
    std::vector<char> out(data.decompressedSize);
    for (auto _ : state)
    {
        const int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(data.compressed.data()), out.data(),
                                                int(data.compressed.size()), int(out.size()));
        benchmark::DoNotOptimize(decoded);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kLoadVariantsPerStage);
}
BENCHMARK(BM_ShaderBlobLz4DecodeOnly)->Unit(benchmark::kMicrosecond);
} // namespace
