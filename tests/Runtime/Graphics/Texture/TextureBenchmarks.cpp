// Copy on write of a 2048x2048 RGBA32 chain and GetPixels32 of a 1024x1024 RGBA32 level, each
// against a plain memcpy of the same bytes.
#include "Runtime/Graphics/Texture2DData.h"
#include "Runtime/Graphics/Texture2DPixels.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace texbench
{
void BM_UnshareTextureData(benchmark::State& state)
{
    const int size = CalculateImageMipMapSize(2048, 2048, kTexFormatRGBA32);
    SharedTextureData* original =
        KORVO_NEW(SharedTextureData, kMemTexture)(kMemTexture, 2048, 2048, kTexFormatRGBA32, size, 1, 12);
    for (auto _ : state)
    {
        original->AddRef();
        SharedTextureData* holder = original;
        UnshareTextureData(holder);
        benchmark::DoNotOptimize(holder->GetData());
        holder->Release(kMemTexture);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    original->Release(kMemTexture);
}
BENCHMARK(BM_UnshareTextureData);

void BM_MemcpyChain(benchmark::State& state)
{
    const size_t size = size_t(CalculateImageMipMapSize(2048, 2048, kTexFormatRGBA32)) + 4;
    std::vector<uint8_t> source(size, 0xCD);
    for (auto _ : state)
    {
        uint8_t* copy = new uint8_t[size];
        std::memcpy(copy, source.data(), size);
        benchmark::DoNotOptimize(copy);
        delete[] copy;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_MemcpyChain);

void BM_GetPixels32(benchmark::State& state)
{
    SharedTextureData data(kMemTexture, 1024, 1024, kTexFormatRGBA32, 1024 * 1024 * 4, 1, 1);
    std::vector<ColorRGBA32> colors(1024 * 1024);
    for (auto _ : state)
    {
        GetTexture2DPixels32(&data, 0, colors.data(), int(colors.size()), 0);
        benchmark::DoNotOptimize(colors.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(BM_GetPixels32);

void BM_MemcpyLevel(benchmark::State& state)
{
    std::vector<uint8_t> source(1024 * 1024 * 4, 0xCD), dest(source.size());
    for (auto _ : state)
    {
        std::memcpy(dest.data(), source.data(), source.size());
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_MemcpyLevel);
} // namespace texbench
