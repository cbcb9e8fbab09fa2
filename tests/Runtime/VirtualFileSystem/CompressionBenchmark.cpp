// The engine's codec glue against the libraries called directly on the same buffers. The glue
// should cost no more than a few percent (direct / glue time >= 0.95).
#include "Runtime/VirtualFileSystem/Compression/Compression.h"
#include "tests/Runtime/VirtualFileSystem/LzmaTestEncoder.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

extern "C" {
#include <lzma/LzmaDec.h>
}

#include <chrono>
#include <cstdlib>

namespace
{
const size_t kBlockSize = 128 * 1024;

struct Buffers
{
    std::vector<uint8_t> input = MakeCompressibleBytes(kBlockSize, 11);
    std::vector<uint8_t> lz4;
    std::vector<uint8_t> lzma = LzmaEncodeForTest(input, false);
    std::vector<uint8_t> out = std::vector<uint8_t>(kBlockSize);
    Buffers()
    {
        lz4.resize(LZ4_compressBound(int(input.size())));
        lz4.resize(LZ4_compress_default(reinterpret_cast<const char*>(input.data()), reinterpret_cast<char*>(lz4.data()),
                                        int(input.size()), int(lz4.size())));
    }
};

Buffers& GetBuffers()
{
    static Buffers s_Buffers;
    return s_Buffers;
}

void* Alloc(void*, size_t size) { return std::malloc(size); }
void Free(void*, void* p) { std::free(p); }
ISzAlloc s_Alloc = {Alloc, Free};

void BM_Lz4Glue(benchmark::State& state)
{
    Buffers& b = GetBuffers();
    IDecompressor* d = CreateDecompressor(kCompressionLz4, kMemFile);
    for (auto _ : state)
    {
        size_t inSize = b.lz4.size(), outSize = b.out.size();
        benchmark::DoNotOptimize(d->DecompressMemory(b.lz4.data(), &inSize, b.out.data(), &outSize));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBlockSize));
    DeleteDecompressor(d, kMemFile);
}

void BM_Lz4Direct(benchmark::State& state)
{
    Buffers& b = GetBuffers();
    for (auto _ : state)
        benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(b.lz4.data()),
                                                     reinterpret_cast<char*>(b.out.data()), int(b.lz4.size()),
                                                     int(b.out.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBlockSize));
}

void BM_LzmaGlue(benchmark::State& state)
{
    Buffers& b = GetBuffers();
    IDecompressor* d = CreateDecompressor(kCompressionLzma, kMemFile);
    for (auto _ : state)
    {
        size_t inSize = b.lzma.size(), outSize = b.out.size();
        benchmark::DoNotOptimize(d->DecompressMemory(b.lzma.data(), &inSize, b.out.data(), &outSize));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBlockSize));
    DeleteDecompressor(d, kMemFile);
}

void BM_LzmaDirect(benchmark::State& state)
{
    Buffers& b = GetBuffers();
    for (auto _ : state)
    {
        SizeT destLen = b.out.size(), srcLen = b.lzma.size() - LZMA_PROPS_SIZE;
        ELzmaStatus status;
        benchmark::DoNotOptimize(LzmaDecode(b.out.data(), &destLen, b.lzma.data() + LZMA_PROPS_SIZE, &srcLen,
                                            b.lzma.data(), LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &status, &s_Alloc));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBlockSize));
}

// Glue and direct call interleaved in one loop, so load drift on a shared machine hits both
// alike; the counter direct_over_glue is the figure to hold at 0.95 or above.
template <typename Glue, typename Direct> void RunInterleaved(benchmark::State& state, Glue glue, Direct direct)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration glueTime{}, directTime{};
    for (auto _ : state)
    {
        Clock::time_point t0 = Clock::now();
        glue();
        Clock::time_point t1 = Clock::now();
        direct();
        Clock::time_point t2 = Clock::now();
        glueTime += t1 - t0;
        directTime += t2 - t1;
    }
    state.counters["direct_over_glue"] = double(directTime.count()) / double(glueTime.count());
}

void BM_Lz4Interleaved(benchmark::State& state)
{
    Buffers& b = GetBuffers();
    IDecompressor* d = CreateDecompressor(kCompressionLz4, kMemFile);
    RunInterleaved(
        state,
        [&] {
            size_t inSize = b.lz4.size(), outSize = b.out.size();
            benchmark::DoNotOptimize(d->DecompressMemory(b.lz4.data(), &inSize, b.out.data(), &outSize));
        },
        [&] {
            benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(b.lz4.data()),
                                                         reinterpret_cast<char*>(b.out.data()), int(b.lz4.size()),
                                                         int(b.out.size())));
        });
    DeleteDecompressor(d, kMemFile);
}

void BM_LzmaInterleaved(benchmark::State& state)
{
    Buffers& b = GetBuffers();
    IDecompressor* d = CreateDecompressor(kCompressionLzma, kMemFile);
    RunInterleaved(
        state,
        [&] {
            size_t inSize = b.lzma.size(), outSize = b.out.size();
            benchmark::DoNotOptimize(d->DecompressMemory(b.lzma.data(), &inSize, b.out.data(), &outSize));
        },
        [&] {
            SizeT destLen = b.out.size(), srcLen = b.lzma.size() - LZMA_PROPS_SIZE;
            ELzmaStatus status;
            benchmark::DoNotOptimize(LzmaDecode(b.out.data(), &destLen, b.lzma.data() + LZMA_PROPS_SIZE, &srcLen,
                                                b.lzma.data(), LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &status, &s_Alloc));
        });
    DeleteDecompressor(d, kMemFile);
}
}

BENCHMARK(BM_Lz4Interleaved);
BENCHMARK(BM_LzmaInterleaved);
BENCHMARK(BM_Lz4Glue);
BENCHMARK(BM_Lz4Direct);
BENCHMARK(BM_LzmaGlue);
BENCHMARK(BM_LzmaDirect);
