// Conversion throughput against memcpy of the same bytes, bilinear and high-quality scaling, and
// mipmap generation against a memcpy of the chain.
#include "Runtime/Graphics/GfxImage/Blitter.h"
#include "Runtime/Graphics/Image.h"

#include <benchmark/benchmark.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include <cstring>
#include <random>
#include <vector>

namespace imagebench
{
constexpr int kSize = 1024;

void Fill(ImageReference& img)
{
    std::mt19937 rng(1);
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int i = 0; i < img.GetRowBytes(); ++i)
            img.GetRowPtr(y)[i] = uint8_t(rng());
}

void BM_Convert(benchmark::State& state, TextureFormat from, TextureFormat to)
{
    Image src(kSize, kSize, from), dst(kSize, kSize, to);
    Fill(src);
    for (auto _ : state)
    {
        dst.BlitImage(src);
        benchmark::DoNotOptimize(dst.GetImageData());
        benchmark::ClobberMemory();
    }
    // Bytes read plus bytes written, to compare with memcpy of the same amount.
    const int64_t bytes = int64_t(kSize) * kSize * (prcore::GetBlitBytesPerPixel(from) + prcore::GetBlitBytesPerPixel(to));
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK_CAPTURE(BM_Convert, ARGB32_to_RGB565, kTexFormatARGB32, kTexFormatRGB565)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, RGB24_to_RGBA32, kTexFormatRGB24, kTexFormatRGBA32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, RGBA4444_to_RGB565_chained, kTexFormatRGBA4444, kTexFormatRGB565)
    ->Unit(benchmark::kMillisecond);

// memcpy moving the same read + write bytes as a conversion from `from` to `to`.
void BM_Memcpy(benchmark::State& state, int fromBytes, int toBytes)
{
    const size_t n = size_t(kSize) * kSize * (fromBytes + toBytes) / 2;
    std::vector<uint8_t> a(n, 1), b(n);
    for (auto _ : state)
    {
        std::memcpy(b.data(), a.data(), n);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(n) * 2);
}
BENCHMARK_CAPTURE(BM_Memcpy, same_bytes_as_ARGB32_to_RGB565, 4, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, same_bytes_as_RGB24_to_RGBA32, 3, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, same_bytes_as_RGBA4444_to_RGB565, 2, 2)->Unit(benchmark::kMillisecond);

void BM_Bilinear2048To1024(benchmark::State& state)
{
    Image src(2048, 2048, kTexFormatRGBA32), dst(1024, 1024, kTexFormatRGBA32);
    Fill(src);
    for (auto _ : state)
    {
        dst.BlitImage(src, ImageReference::kBlitBilinearScale);
        benchmark::DoNotOptimize(dst.GetImageData());
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(state.iterations()) * 1024 * 1024 / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Bilinear2048To1024)->Unit(benchmark::kMillisecond);

void BM_HighQuality(benchmark::State& state)
{
    Image src(1024, 1024, kTexFormatRGBA32), dst(700, 500, kTexFormatRGBA32);
    Fill(src);
    for (auto _ : state)
    {
        dst.BlitImage(src, ImageReference::kBlitHighQualityScale);
        benchmark::DoNotOptimize(dst.GetImageData());
    }
}
BENCHMARK(BM_HighQuality)->Unit(benchmark::kMillisecond);

void BM_DirectStbResize(benchmark::State& state)
{
    Image src(1024, 1024, kTexFormatRGBA32), dst(700, 500, kTexFormatRGBA32);
    Fill(src);
    for (auto _ : state)
    {
        stbir_resize(src.GetImageData(), 1024, 1024, src.GetRowBytes(), dst.GetImageData(), 700, 500,
                     dst.GetRowBytes(), STBIR_TYPE_UINT8, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                     STBIR_FILTER_MITCHELL, STBIR_FILTER_MITCHELL, STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(dst.GetImageData());
    }
}
BENCHMARK(BM_DirectStbResize)->Unit(benchmark::kMillisecond);

void BM_CreateMipMap2048(benchmark::State& state)
{
    const int chainBytes = CalculateImageMipMapSize(2048, 2048, kTexFormatRGBA32);
    std::vector<uint8_t> chain(size_t(chainBytes) + kImageSlackBytes);
    ImageReference base(2048, 2048, 2048 * 4, kTexFormatRGBA32, chain.data());
    Fill(base);
    for (auto _ : state)
    {
        CreateMipMap(chain.data(), 2048, 2048, 1, kTexFormatRGBA32);
        benchmark::DoNotOptimize(chain.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(chainBytes));
}
BENCHMARK(BM_CreateMipMap2048)->Unit(benchmark::kMillisecond);

void BM_MemcpyMipChain2048(benchmark::State& state)
{
    const size_t n = size_t(CalculateImageMipMapSize(2048, 2048, kTexFormatRGBA32));
    std::vector<uint8_t> a(n, 1), b(n);
    for (auto _ : state)
    {
        std::memcpy(b.data(), a.data(), n);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(n));
}
BENCHMARK(BM_MemcpyMipChain2048)->Unit(benchmark::kMillisecond);
} // namespace imagebench
