// Variant choice: a repeated keyword set (cache hit) against the first request of a new set over
// 200 variants, and the hit against a plain std::unordered_map lookup of a 16-byte key. Pass
// set-up: ApplyPass on the recording device (logging off) against the four state calls issued
// directly.
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Vistrel;

namespace
{
const int kVariantCount = 200;

RecordingGfxDevice& BenchDevice()
{
    static RecordingGfxDevice* s_Device = shadertest::StartShaderGlobalsWithRecordingDevice();
    return *s_Device;
}

ShaderKeywordSet RandomSet(std::mt19937& rng, int firstKeyword, int span)
{
    ShaderKeywordSet set;
    for (int k = 0; k < span; ++k)
        if (rng() % 4 == 0)
            set.Enable(firstKeyword + k);
    return set;
}

// 200 variants over keywords 32-63, every one compiled.
Program* MakeBenchProgram(ShaderType type)
{
    BenchDevice();
    std::mt19937 rng(7);
    Program* program = new Program(kVariantCount, type);
    dynamic_array<unsigned char> bytes = {'b', 'e', 'n', 'c', 'h'};
    for (int i = 0; i < kVariantCount; ++i)
    {
        SubProgram* sp = new SubProgram(1, bytes, nullptr);
        sp->SetKeywords(RandomSet(rng, 32, 32));
        sp->EnsureCompiled();
        program->AddSubProgram(sp);
    }
    return program;
}

void BM_GetMatchingSubProgramCacheHit(benchmark::State& state)
{
    Program* program = MakeBenchProgram(kShaderVertex);
    std::mt19937 rng(11);
    const ShaderKeywordSet wanted = RandomSet(rng, 32, 32);
    ShaderKeywordSet used;
    ShaderSnippetResult result;
    program->GetMatchingSubProgram(nullptr, nullptr, wanted, used, result);
    for (auto _ : state)
        benchmark::DoNotOptimize(program->GetMatchingSubProgram(nullptr, nullptr, wanted, used, result));
    program->Release();
}
BENCHMARK(BM_GetMatchingSubProgramCacheHit);

void BM_GetMatchingSubProgramFirstRequest(benchmark::State& state)
{
    Program* program = MakeBenchProgram(kShaderVertex);
    std::mt19937 rng(13);
    std::vector<ShaderKeywordSet> wanted(4096);
    for (ShaderKeywordSet& set : wanted)
        set = RandomSet(rng, 32, 32);
    // Keywords 64-127 number the requests so that each one is new to the cache.
    uint64_t serial = 0;
    const dynamic_array<ShaderKeywordSet> none;
    ShaderKeywordSet used;
    ShaderSnippetResult result;
    for (auto _ : state)
    {
        ShaderKeywordSet set = wanted[serial & 4095];
        for (int b = 0; b < 32; ++b)
            if ((serial >> b) & 1)
                set.Enable(64 + b);
        if ((++serial & 4095) == 0)
            program->RemoveVariants(none); // empties the cache
        benchmark::DoNotOptimize(program->GetMatchingSubProgram(nullptr, nullptr, set, used, result));
    }
    program->Release();
}
BENCHMARK(BM_GetMatchingSubProgramFirstRequest);

struct Key16
{
    uint32_t words[4];
    bool operator==(const Key16& o) const { return std::memcmp(words, o.words, 16) == 0; }
};
struct Key16Hash
{
    size_t operator()(const Key16& k) const
    {
        uint64_t a, b;
        std::memcpy(&a, k.words, 8);
        std::memcpy(&b, k.words + 2, 8);
        return std::hash<uint64_t>()(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};

void BM_UnorderedMap16ByteKeyLookup(benchmark::State& state)
{
    std::mt19937 rng(11);
    std::unordered_map<Key16, void*, Key16Hash> map;
    Key16 probe{};
    for (int i = 0; i < kVariantCount; ++i)
    {
        Key16 key{{uint32_t(rng()), uint32_t(rng()), uint32_t(rng()), uint32_t(rng())}};
        map[key] = &map;
        if (i == kVariantCount / 2)
            probe = key;
    }
    for (auto _ : state)
    {
        auto it = map.find(probe);
        benchmark::DoNotOptimize(it);
    }
}
BENCHMARK(BM_UnorderedMap16ByteKeyLookup);

void BM_ApplyPass(benchmark::State& state)
{
    BenchDevice();
    Pass* pass = new Pass(Pass::kPassNormal);
    dynamic_array<unsigned char> bytes = {'v'};
    for (ShaderType type : {kShaderVertex, kShaderFragment})
    {
        Program* program = new Program(1, type);
        program->AddSubProgram(new SubProgram(1, bytes, nullptr));
        pass->state.SetProgram(type, program, nullptr);
        program->Release();
    }
    pass->state.blend.srcBlend = FloatVal(5.0f, -1);
    pass->state.blend.dstBlend = FloatVal(10.0f, -1);
    pass->state.BuildDeviceStates(0, nullptr, nullptr);
    ShaderPassContext context;
    for (auto _ : state)
        benchmark::DoNotOptimize(pass->ApplyPass(0, nullptr, context, nullptr, 0));
    state.SetItemsProcessed(state.iterations());
    pass->Release();
}
BENCHMARK(BM_ApplyPass);

void BM_DirectStateCalls(benchmark::State& state)
{
    RecordingGfxDevice& device = BenchDevice();
    GfxBlendState blend{15, 5, 10, 5, 10, 0, 0, false};
    GfxDepthState depth{true, 4};
    GfxRasterState raster{2, 0, 0.0f};
    GfxStencilState stencil{false, 255, 255, {8, 0, 0, 0}, {8, 0, 0, 0}};
    DeviceBlendState* b = device.CreateBlendState(blend);
    DeviceDepthState* d = device.CreateDepthState(depth);
    DeviceRasterState* r = device.CreateRasterState(raster);
    DeviceStencilState* s = device.CreateStencilState(stencil);
    GfxDevice& base = device; // through the interface, as ApplyPass calls it
    for (auto _ : state)
    {
        base.SetBlendState(b);
        base.SetDepthState(d);
        base.SetRasterState(r);
        base.SetStencilState(s, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectStateCalls);
} // namespace
