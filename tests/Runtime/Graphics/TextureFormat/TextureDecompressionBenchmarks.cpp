// Decode throughput in output MB/s of a 1024x1024 image. PVRTC and ETC are measured beside a
// memcpy of the same output bytes; ASTC beside a direct astcenc_decompress_image of the same
// blocks, so the cost of the codec seam (context hand-out, row copy) shows as a ratio.

#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"

#include <astcenc.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
const int kSize = 1024;
const size_t kOutputBytes = size_t(kSize) * kSize * 4;

std::vector<uint8_t> RandomBytes(size_t n, uint64_t seed)
{
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out)
    {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        b = uint8_t(seed >> 24);
    }
    return out;
}

// Real ASTC blocks: a picture compressed by the kit.
std::vector<uint8_t> CompressedPicture(int block)
{
    std::vector<uint8_t> picture(kOutputBytes);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            uint8_t* p = &picture[(size_t(y) * kSize + x) * 4];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t((x ^ y) & 0xF0);
            p[3] = uint8_t(255 - ((x * y) >> 8));
        }
    astcenc_config config;
    astcenc_config_init(ASTCENC_PRF_LDR, unsigned(block), unsigned(block), 1, ASTCENC_PRE_FASTEST, 0, &config);
    astcenc_context* context = nullptr;
    astcenc_context_alloc(&config, 1, &context);
    void* slices[1] = {picture.data()};
    astcenc_image image{unsigned(kSize), unsigned(kSize), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    const size_t blocks = size_t((kSize + block - 1) / block) * size_t((kSize + block - 1) / block);
    std::vector<uint8_t> out(blocks * 16);
    astcenc_compress_image(context, &image, &identity, out.data(), out.size(), 0);
    astcenc_context_free(context);
    return out;
}

void BM_Decode(benchmark::State& state, TextureFormat format)
{
    const std::vector<uint8_t> source =
        IsASTCTextureFormat(format) ? CompressedPicture(GetASTCBlockSize(format))
                                    : RandomBytes(GetDecompressionSourceSize(format, kSize, kSize), 0x2545F491u);
    std::vector<uint8_t> dest(kOutputBytes);
    for (auto _ : state)
    {
        DecompressNativeTextureFormat(format, kSize, kSize, source.data(), kSize, kSize, dest.data());
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kOutputBytes));
}

// The seam through a destination of another pitch: decode into scratch, then copy the rows.
void BM_DecodeASTCRowCopy(benchmark::State& state, int block)
{
    const std::vector<uint8_t> source = CompressedPicture(block);
    std::vector<uint8_t> dest(size_t(kSize + 4) * kSize * 4);
    for (auto _ : state)
    {
        DecompressASTC(source.data(), kSize, kSize, kSize + 4, kSize, dest.data(), block, block);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kOutputBytes));
}

// The kit on its own: one decompress-only context decoding the whole image into a packed buffer.
struct DirectASTCDecoder
{
    explicit DirectASTCDecoder(int block) : source(CompressedPicture(block)), pixels(kOutputBytes)
    {
        astcenc_config config;
        astcenc_config_init(ASTCENC_PRF_LDR, unsigned(block), unsigned(block), 1, ASTCENC_PRE_FASTEST,
                            ASTCENC_FLG_DECOMPRESS_ONLY, &config);
        astcenc_context_alloc(&config, 1, &context);
    }
    ~DirectASTCDecoder() { astcenc_context_free(context); }
    void Decode()
    {
        void* slices[1] = {pixels.data()};
        astcenc_image image{unsigned(kSize), unsigned(kSize), 1, ASTCENC_TYPE_U8, slices};
        const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
        astcenc_decompress_image(context, source.data(), source.size(), &image, &identity, 0);
        astcenc_decompress_reset(context);
        benchmark::DoNotOptimize(pixels.data());
    }
    std::vector<uint8_t> source;
    std::vector<uint8_t> pixels;
    astcenc_context* context = nullptr;
};

void BM_DirectASTC(benchmark::State& state, int block)
{
    DirectASTCDecoder direct(block);
    for (auto _ : state)
        direct.Decode();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kOutputBytes));
}

// Direct decode and the seam (same pitch, then a wider pitch that copies rows) in turn on the same
// blocks, so a loaded machine slows all three alike; the counters are the seam's time over the
// direct decode's.
void BM_ASTCSeamOverDirect(benchmark::State& state, int block)
{
    DirectASTCDecoder direct(block);
    const std::vector<uint8_t>& source = direct.source;
    std::vector<uint8_t> seam(kOutputBytes), pitched(size_t(kSize + 4) * kSize * 4);
    using Clock = std::chrono::steady_clock;
    Clock::duration directTime{}, seamTime{}, copyTime{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        direct.Decode();
        const auto t1 = Clock::now();
        DecompressASTC(source.data(), kSize, kSize, kSize, kSize, seam.data(), block, block);
        const auto t2 = Clock::now();
        DecompressASTC(source.data(), kSize, kSize, kSize + 4, kSize, pitched.data(), block, block);
        const auto t3 = Clock::now();
        directTime += t1 - t0;
        seamTime += t2 - t1;
        copyTime += t3 - t2;
        benchmark::DoNotOptimize(pitched.data());
    }
    state.counters["seam/direct"] = double(seamTime.count()) / double(directTime.count());
    state.counters["rowcopy/direct"] = double(copyTime.count()) / double(directTime.count());
}

void BM_MemcpyOutput(benchmark::State& state)
{
    const std::vector<uint8_t> source = RandomBytes(kOutputBytes, 7);
    std::vector<uint8_t> dest(kOutputBytes);
    for (auto _ : state)
    {
        std::memcpy(dest.data(), source.data(), kOutputBytes);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kOutputBytes));
}
} // namespace

BENCHMARK(BM_MemcpyOutput)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, PVRTC2, TextureFormat(kTexFormatPVRTC2RGBA))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, PVRTC4, TextureFormat(kTexFormatPVRTC4RGBA))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, ETC2RGB, TextureFormat(kTexFormatETC2RGB))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, ETC2RGBA8, TextureFormat(kTexFormatETC2RGBA8))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, ASTC4x4, TextureFormat(kTexFormatASTCRGBA4x4))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DirectASTC, 4x4, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeASTCRowCopy, 4x4, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, ASTC6x6, TextureFormat(kTexFormatASTCRGBA6x6))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DirectASTC, 6x6, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeASTCRowCopy, 6x6, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, ASTC8x8, TextureFormat(kTexFormatASTCRGBA8x8))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DirectASTC, 8x8, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeASTCRowCopy, 8x8, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, ASTC12x12, TextureFormat(kTexFormatASTCRGBA12x12))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DirectASTC, 12x12, 12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeASTCRowCopy, 12x12, 12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ASTCSeamOverDirect, 4x4, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ASTCSeamOverDirect, 6x6, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ASTCSeamOverDirect, 8x8, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ASTCSeamOverDirect, 12x12, 12)->Unit(benchmark::kMillisecond);
