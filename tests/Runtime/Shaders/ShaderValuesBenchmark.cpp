// The property sheet's hash against raw MurmurHash2A over the same bytes, and the two-sheet
// property lookup against a linear scan of a plain int array holding the same keys.
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/MurmurHash2A.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace
{
const int kSheetProperties = 30;

Vistrel::FastPropertyName BenchName(const std::string& text)
{
    Vistrel::FastPropertyName name;
    name.index = Vistrel::GetFastPropertyIndexByName(text.c_str());
    return name;
}

void EnsureNames()
{
    if (!Vistrel::CommonPropertyNames::IsInitialized())
        Vistrel::CommonPropertyNames::StaticInitialize();
}

// A material-like sheet: floats, colours and textures with their companions.
void FillMaterialLikeSheet(ShaderPropertySheet& sheet, const char* prefix)
{
    for (int i = 0; sheet.GetPropertyCount() < kSheetProperties; ++i)
    {
        const std::string name = std::string(prefix) + std::to_string(i);
        switch (i % 3)
        {
            case 0: sheet.SetFloat(BenchName(name), float(i), false); break;
            case 1: sheet.SetVector(BenchName(name), Vector4f(1, 0.5f, 0.25f, 1), true); break;
            default: sheet.SetTexture(BenchName(name), nullptr); break;
        }
    }
}

size_t SheetHashedBytes(const ShaderPropertySheet& sheet)
{
    return sheet.GetPropertyCount() * 9 + sheet.GetValueBufferSize();
}

void BM_PropertySheetComputeHash(benchmark::State& state)
{
    EnsureNames();
    ShaderPropertySheet sheet(kMemShader);
    FillMaterialLikeSheet(sheet, "_Hash");
    for (auto _ : state)
    {
        sheet.ComputeHash();
        benchmark::DoNotOptimize(sheet.GetHash());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SheetHashedBytes(sheet)));
}
BENCHMARK(BM_PropertySheetComputeHash);

void BM_RawMurmurHash2ASameBytes(benchmark::State& state)
{
    EnsureNames();
    ShaderPropertySheet sheet(kMemShader);
    FillMaterialLikeSheet(sheet, "_Hash");
    std::vector<uint8_t> bytes(SheetHashedBytes(sheet), 0x5A);
    for (auto _ : state)
        benchmark::DoNotOptimize(MurmurHash2A(bytes.data(), bytes.size(), 0x9747b28cu));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_RawMurmurHash2ASameBytes);

// Names to look up: half in the material sheet, half only in the global sheet.
struct LookupSetup
{
    ShaderPropertySheet material{kMemShader};
    ShaderPropertySheet global{kMemShader};
    std::vector<Vistrel::FastPropertyName> order;
    std::vector<int> keys; // the same names as plain ints, material's first
    LookupSetup()
    {
        EnsureNames();
        for (int i = 0; i < kSheetProperties; ++i)
        {
            material.SetVector(BenchName("_Mat" + std::to_string(i)), Vector4f(float(i), 0, 0, 0), false);
            global.SetVector(BenchName("_Glob" + std::to_string(i)), Vector4f(float(i), 1, 0, 0), false);
        }
        for (int i = 0; i < kSheetProperties; ++i)
            keys.push_back(BenchName("_Mat" + std::to_string(i)).index);
        for (int i = 0; i < kSheetProperties; ++i)
            keys.push_back(BenchName("_Glob" + std::to_string(i)).index);
        std::mt19937 random(9);
        for (int i = 0; i < 1024; ++i)
        {
            Vistrel::FastPropertyName name;
            name.index = keys[random() % keys.size()];
            order.push_back(name);
        }
    }
};

void BM_ShaderPropsGetVector(benchmark::State& state)
{
    LookupSetup setup;
    for (auto _ : state)
    {
        float sum = 0;
        for (const Vistrel::FastPropertyName& name : setup.order)
        {
            Vistrel::shaderprops::PropertyLocation location;
            sum += Vistrel::shaderprops::GetVector(&setup.material, &setup.global, name, location)->x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(setup.order.size()));
}
BENCHMARK(BM_ShaderPropsGetVector);

void BM_LinearScanIntArray(benchmark::State& state)
{
    LookupSetup setup;
    const std::vector<int>& keys = setup.keys;
    for (auto _ : state)
    {
        int sum = 0;
        for (const Vistrel::FastPropertyName& name : setup.order)
        {
            for (size_t i = 0; i < keys.size(); ++i)
                if (keys[i] == name.index)
                {
                    sum += int(i);
                    break;
                }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(setup.order.size()));
}
BENCHMARK(BM_LinearScanIntArray);
} // namespace
