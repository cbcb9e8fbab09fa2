// Reader and converter throughput against the bare codecs over the same bytes, in the same run:
//   ReaderSequential / ReaderRandom       vs Lz4BlocksDirect (pread + LZ4_decompress_safe per block)
//   ReaderSequentialInterleaved           both passes in one loop; counter direct_over_reader
//   ReaderStreamedLzma                    vs LzmaOneCall (LzmaDecode of the whole block)
//   ConverterLzmaToLz4                    vs DecodeAndRecompress (one-call decode, LZ4 per chunk)
// Targets: the sequential reader within 0.95x of the direct LZ4 loop (direct_over_reader >= 0.95).
// The converter works on its own thread, so its figures are real time.
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "tests/Runtime/VirtualFileSystem/ArchiveFileSystem/TestArchiveWriter.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <chrono>

extern "C" {
#include <lzma/LzmaDec.h>
}

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

using namespace archivetest;

namespace
{
const size_t kChunk = 131072;

struct Fixtures
{
    std::string lz4Path, lzmaPath;
    Bytes lz4Archive, lzmaArchive;
    uint64_t lz4DataOffset = 0;
    std::vector<std::pair<uint32_t, uint32_t>> lz4Blocks; // (compressed, uncompressed)
    Bytes lzmaBlock;     // properties + raw stream
    size_t lzmaSize = 0; // decoded bytes

    Fixtures()
    {
        FileSystem::Start();
        const std::string dir = "/tmp/korvo-archive-bench";
        mkdir(dir.c_str(), 0755);
        FsSpec layout;
        layout.files = {{"big", Pattern(64u << 20, 7), 0}};
        for (size_t i = 0; i < (64u << 20) / kChunk; ++i)
            layout.blocks.push_back({uint32_t(kChunk), 2});
        lz4Archive = BuildFs(layout);
        lz4Path = dir + "/lz4.korvo";
        WriteFileBytes(lz4Path, lz4Archive);

        ArchiveStorageReader* reader = new ArchiveStorageReader();
        reader->Initialize(lz4Path.c_str(), 0);
        lz4DataOffset = reader->GetDataOffset();
        for (const auto& b : reader->GetBlocksInfo().blocks)
            lz4Blocks.emplace_back(b.compressedSize, b.uncompressedSize);
        reader->MakeStorageUnused();
        reader->Release();

        FsSpec lzma;
        lzma.files = {{"big", Pattern(8u << 20, 9), 0}};
        lzma.blocks = {{0, 1, true}};
        lzmaArchive = BuildFs(lzma);
        lzmaPath = dir + "/lzma.korvo";
        WriteFileBytes(lzmaPath, lzmaArchive);
        lzmaBlock = LzmaRaw(lzma.files[0].data);
        lzmaSize = lzma.files[0].data.size();
    }
};

Fixtures& F()
{
    static Fixtures s_Fixtures;
    return s_Fixtures;
}

// The whole stream through the reader in block-sized reads.
void SequentialPass(ArchiveStorageReader* reader, Bytes& out, uint64_t total)
{
    for (uint64_t at = 0; at < total; at += kChunk)
    {
        uint64_t got = 0;
        reader->Read(at, kChunk, out.data(), &got);
        benchmark::DoNotOptimize(out.data());
    }
}

// Every block read with pread and decoded with the bare codec; answers the bytes decoded.
uint64_t DirectPass(int fd, Bytes& input, Bytes& out, benchmark::State& state)
{
    uint64_t total = 0, at = F().lz4DataOffset;
    for (const auto& b : F().lz4Blocks)
    {
        if (pread(fd, input.data(), b.first, off_t(at)) != ssize_t(b.first))
            state.SkipWithError("read");
        at += b.first;
        LZ4_decompress_safe(reinterpret_cast<const char*>(input.data()), reinterpret_cast<char*>(out.data()),
                            int(b.first), int(b.second));
        benchmark::DoNotOptimize(out.data());
        total += b.second;
    }
    return total;
}

void ReaderSequential(benchmark::State& state)
{
    ArchiveStorageReader* reader = new ArchiveStorageReader();
    reader->Initialize(F().lz4Path.c_str(), 0);
    Bytes out(kChunk);
    const uint64_t total = reader->GetUncompressedOffsets().back();
    for (auto _ : state)
        SequentialPass(reader, out, total);
    state.SetBytesProcessed(int64_t(state.iterations() * total));
    reader->MakeStorageUnused();
    reader->Release();
}

// Reader pass and direct pass alternate in one loop, so load drift on a shared machine hits both
// alike.
void ReaderSequentialInterleaved(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    ArchiveStorageReader* reader = new ArchiveStorageReader();
    reader->Initialize(F().lz4Path.c_str(), 0);
    const int fd = open(F().lz4Path.c_str(), O_RDONLY);
    Bytes input(LZ4_compressBound(kChunk)), out(kChunk);
    const uint64_t total = reader->GetUncompressedOffsets().back();
    Clock::duration readerTime{}, directTime{};
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        SequentialPass(reader, out, total);
        const Clock::time_point t1 = Clock::now();
        DirectPass(fd, input, out, state);
        const Clock::time_point t2 = Clock::now();
        readerTime += t1 - t0;
        directTime += t2 - t1;
    }
    state.counters["direct_over_reader"] = double(directTime.count()) / double(readerTime.count());
    state.SetBytesProcessed(int64_t(state.iterations() * total * 2));
    close(fd);
    reader->MakeStorageUnused();
    reader->Release();
}

void ReaderRandom(benchmark::State& state)
{
    ArchiveStorageReader* reader = new ArchiveStorageReader();
    reader->Initialize(F().lz4Path.c_str(), 0);
    Bytes out(kChunk);
    const uint64_t total = reader->GetUncompressedOffsets().back();
    uint32_t x = 1;
    for (auto _ : state)
        for (uint64_t n = 0; n < total; n += kChunk)
        {
            x = x * 1664525u + 1013904223u;
            uint64_t got = 0;
            reader->Read(x % (total - kChunk), kChunk, out.data(), &got);
            benchmark::DoNotOptimize(out.data());
        }
    state.SetBytesProcessed(int64_t(state.iterations() * total));
    reader->MakeStorageUnused();
    reader->Release();
}

void Lz4BlocksDirect(benchmark::State& state)
{
    const int fd = open(F().lz4Path.c_str(), O_RDONLY);
    Bytes input(LZ4_compressBound(kChunk)), out(kChunk);
    uint64_t total = 0;
    for (auto _ : state)
        total += DirectPass(fd, input, out, state);
    state.SetBytesProcessed(int64_t(total));
    close(fd);
}

void ReaderStreamedLzma(benchmark::State& state)
{
    ArchiveStorageReader* reader = new ArchiveStorageReader();
    reader->Initialize(F().lzmaPath.c_str(), 0);
    Bytes out(kChunk);
    for (auto _ : state)
    {
        for (uint64_t at = 0; at < F().lzmaSize; at += kChunk)
        {
            uint64_t got = 0;
            reader->Read(at, kChunk, out.data(), &got);
        }
        // Back to the start for the next round.
        uint64_t got = 0;
        reader->Read(0, 1, out.data(), &got);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * F().lzmaSize));
    reader->MakeStorageUnused();
    reader->Release();
}

void* Alloc(void*, size_t size) { return malloc(size); }
void Free(void*, void* p) { free(p); }
ISzAlloc s_Alloc = {Alloc, Free};

void LzmaOneCall(benchmark::State& state)
{
    Bytes out(F().lzmaSize);
    for (auto _ : state)
    {
        SizeT destLen = out.size(), srcLen = F().lzmaBlock.size() - 5;
        ELzmaStatus status;
        LzmaDecode(out.data(), &destLen, F().lzmaBlock.data() + 5, &srcLen, F().lzmaBlock.data(), 5, LZMA_FINISH_ANY,
                   &status, &s_Alloc);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * F().lzmaSize));
}

struct BenchListener : IArchiveStorageConverterListener
{
    bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* c, ArchiveStorageReader*) override
    {
        return c->InitializeTargetArchive("/tmp/korvo-archive-bench/converted.korvo", kCompressionLz4, kChunk);
    }
    bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter*, ArchiveStorageReader*) override { return true; }
};

void ConverterLzmaToLz4(benchmark::State& state)
{
    for (auto _ : state)
    {
        BenchListener listener;
        ArchiveStorageConverter converter(&listener, true);
        const Bytes& source = F().lzmaArchive;
        for (size_t at = 0; at < source.size(); at += 65536)
            converter.ProcessData(source.data() + at, std::min<size_t>(65536, source.size() - at));
        uint32_t crc = 0;
        if (!converter.FinalizeTargetArchive(&crc))
            state.SkipWithError("conversion");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * F().lzmaSize));
}

void DecodeAndRecompress(benchmark::State& state)
{
    Bytes out(F().lzmaSize), packed(LZ4_compressBound(kChunk));
    for (auto _ : state)
    {
        SizeT destLen = out.size(), srcLen = F().lzmaBlock.size() - 5;
        ELzmaStatus status;
        LzmaDecode(out.data(), &destLen, F().lzmaBlock.data() + 5, &srcLen, F().lzmaBlock.data(), 5, LZMA_FINISH_ANY,
                   &status, &s_Alloc);
        FILE* f = fopen("/tmp/korvo-archive-bench/recompressed.bin", "wb");
        for (size_t at = 0; at < out.size(); at += kChunk)
        {
            const int n = LZ4_compress_default(reinterpret_cast<const char*>(out.data() + at),
                                               reinterpret_cast<char*>(packed.data()), int(std::min(kChunk, out.size() - at)),
                                               int(packed.size()));
            fwrite(packed.data(), 1, size_t(n), f);
        }
        fclose(f);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * F().lzmaSize));
}
}

BENCHMARK(Lz4BlocksDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(ReaderSequential)->Unit(benchmark::kMillisecond);
BENCHMARK(ReaderSequentialInterleaved)->Unit(benchmark::kMillisecond);
BENCHMARK(ReaderRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(LzmaOneCall)->Unit(benchmark::kMillisecond);
BENCHMARK(ReaderStreamedLzma)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeAndRecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(ConverterLzmaToLz4)->Unit(benchmark::kMillisecond)->UseRealTime();
