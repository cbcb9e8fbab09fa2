// Preparing the scaled and padded copies of a mipmapped 2048x2048 ETC1 texture against the raw
// decode, bilinear blit and block copy of the same levels; GetPixels and SetPixels of a 512x512
// RGBA32 block against a plain copy of its bytes. Each pair runs in the same iteration and reports
// the ratio; the iteration time is the first of the pair.
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/PixelAccess.h"
#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Graphics/TextureUpload.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace texuploadbench
{
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

SharedTextureData* MakeChain(TextureFormat format, int size)
{
    const int levels = CalculateMipMapCount3D(size, size, 1);
    return KORVO_NEW(SharedTextureData, kMemTexture)(kMemTexture, size, size, format,
                                                    CalculateImageMipMapSize(size, size, format), 1, levels);
}

void BM_PrepareETC1UploadAgainstRawDecodeAndBlit(benchmark::State& state)
{
    const int size = 2048;
    SharedTextureData* source = MakeChain(kTexFormatETC1RGB, size);
    std::mt19937 random(1);
    for (int i = 0; i < source->GetImageSize(); ++i)
        source->GetData()[i] = uint8_t(random());
    SharedTextureData* scaled = MakeChain(kTexFormatRGBA32, size);
    SharedTextureData* padded = MakeChain(kTexFormatETC1RGB, size);
    const int levels = source->GetMipCount();
    std::vector<uint8_t> decoded(size_t(size) * size * 4);
    double prepareTotal = 0, rawTotal = 0;
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        for (int level = 0; level < levels; ++level)
        {
            TextureOp<SharedTextureData>::ExtractMipLevel(*source, *scaled, 0, level, false, true);
            TextureOp<SharedTextureData>::ExtractMipLevel(*source, *padded, 0, level, true, false);
        }
        const Clock::time_point t1 = Clock::now();
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(1, size >> level);
            const int offset = CalculateMipMapOffset(size, size, kTexFormatETC1RGB, level);
            DecompressNativeTextureFormat(kTexFormatETC1RGB, w, w, source->GetData() + offset, std::max(w, 4),
                                          std::max(w, 4), decoded.data());
            ImageReference from(w, w, std::max(w, 4) * 4, kTexFormatRGBA32, decoded.data());
            ImageReference to(w, w, w * 4, kTexFormatRGBA32,
                              scaled->GetData() + CalculateMipMapOffset(size, size, kTexFormatRGBA32, level));
            to.BlitImage(from, ImageReference::kBlitBilinearScale);
            BlitCopyCompressedImage(kTexFormatETC1RGB, source->GetData() + offset, w, w, padded->GetData() + offset, w,
                                    w, true);
        }
        const Clock::time_point t2 = Clock::now();
        benchmark::DoNotOptimize(scaled->GetData());
        prepareTotal += Seconds(t0, t1);
        rawTotal += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["raw_ms"] = benchmark::Counter(rawTotal * 1000.0 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(rawTotal > 0 ? prepareTotal / rawTotal : 0);
    source->Release(kMemTexture);
    scaled->Release(kMemTexture);
    padded->Release(kMemTexture);
}
BENCHMARK(BM_PrepareETC1UploadAgainstRawDecodeAndBlit)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PixelBlockAgainstCopy(benchmark::State& state)
{
    const bool write = state.range(0) != 0;
    const int size = 512;
    std::vector<uint8_t> pixels(size_t(size) * size * 4, 0x7F), copy(pixels.size());
    std::vector<ColorRGBAf> colors(size_t(size) * size, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    double blockTotal = 0, copyTotal = 0;
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        if (write)
            SetImagePixelBlock(pixels.data(), size, size, kTexFormatRGBA32, 0, 0, size, size, int(colors.size()),
                               colors.data());
        else
            GetImagePixelBlock(pixels.data(), size, size, kTexFormatRGBA32, 0, 0, size, size, colors.data());
        const Clock::time_point t1 = Clock::now();
        std::memcpy(copy.data(), pixels.data(), pixels.size());
        const Clock::time_point t2 = Clock::now();
        benchmark::DoNotOptimize(colors.data());
        benchmark::DoNotOptimize(copy.data());
        blockTotal += Seconds(t0, t1);
        copyTotal += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.SetLabel(write ? "SetPixels" : "GetPixels");
    state.counters["copy_us"] = benchmark::Counter(copyTotal * 1e6 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(copyTotal > 0 ? blockTotal / copyTotal : 0);
}
BENCHMARK(BM_PixelBlockAgainstCopy)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace texuploadbench
