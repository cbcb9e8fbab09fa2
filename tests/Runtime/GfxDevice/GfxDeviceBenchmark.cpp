// Lookup speed of the texture id map and of the built-in name tables, each against the standard
// container a caller would otherwise use for the same keys.
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
const int kTextureCount = 4096;

std::vector<TextureID> LookupOrder()
{
    std::vector<TextureID> ids;
    std::mt19937 random(3);
    for (int i = 0; i < 1 << 14; ++i)
        ids.push_back(TextureID(random() % (2 * kTextureCount)) + 1); // half of them are missing
    return ids;
}

void BM_TextureIdMapFind(benchmark::State& state)
{
    TextureIdMap::Initialize();
    for (int i = 1; i <= kTextureCount; ++i)
        TextureIdMap::Get().Insert(i, i * 16);
    const std::vector<TextureID> ids = LookupOrder();
    const TextureIdMap& map = TextureIdMap::Get();
    for (auto _ : state)
    {
        intptr_t sum = 0;
        for (TextureID id : ids)
            sum += map.Find(id);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * ids.size());
    TextureIdMap::Cleanup();
}
BENCHMARK(BM_TextureIdMapFind);

void BM_StdUnorderedMapFind(benchmark::State& state)
{
    std::unordered_map<TextureID, intptr_t> map;
    for (int i = 1; i <= kTextureCount; ++i)
        map[i] = i * 16;
    const std::vector<TextureID> ids = LookupOrder();
    for (auto _ : state)
    {
        intptr_t sum = 0;
        for (TextureID id : ids)
        {
            auto it = map.find(id);
            sum += it == map.end() ? 0 : it->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * ids.size());
}
BENCHMARK(BM_StdUnorderedMapFind);

// Every built-in vector and matrix name once, plus as many ordinary property names.
std::vector<std::string> NameOrder()
{
    std::vector<std::string> names;
    for (int i = 0; i < kBuiltinVectorParamCount; ++i)
        names.push_back(GetBuiltinVectorParamName(i));
    for (int i = 0; i < kBuiltinMatrixParamCount; ++i)
        names.push_back(GetBuiltinMatrixParamName(i));
    const size_t builtins = names.size();
    for (size_t i = 0; i < builtins; ++i)
        names.push_back("_MainTex" + std::to_string(i));
    return names;
}

void BM_BuiltinNameLookup(benchmark::State& state)
{
    InitializeBuiltinShaderParamNames();
    const std::vector<std::string> names = NameOrder();
    for (auto _ : state)
    {
        int found = 0, index = 0;
        for (const std::string& name : names)
            found += IsVectorBuiltinParam(name.c_str(), &index) || IsMatrixBuiltinParam(name.c_str(), &index);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_BuiltinNameLookup);

void BM_StdMapNameLookup(benchmark::State& state)
{
    std::map<std::string, int> vectors, matrices;
    for (int i = 0; i < kBuiltinVectorParamCount; ++i)
        vectors[GetBuiltinVectorParamName(i)] = i;
    for (int i = 0; i < kBuiltinMatrixParamCount; ++i)
        matrices[GetBuiltinMatrixParamName(i)] = i;
    const std::vector<std::string> names = NameOrder();
    for (auto _ : state)
    {
        int found = 0;
        for (const std::string& name : names)
            found += vectors.count(name) || matrices.count(name);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_StdMapNameLookup);
} // namespace
