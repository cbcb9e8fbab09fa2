// BlobWrite of a structure with 1,000 arrays of 64 floats behind relative pointers, against memcpy
// of the same bytes; BlobSize of that structure against a plain sum of the same sizes.

#include "BlobTestStructures.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace
{
const uint32_t kArrays = 1000;
const uint32_t kFloats = 64;

struct BenchBlobRoot
{
    blobtest::FloatList arrays[kArrays];
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (blobtest::FloatList& array : arrays)
            transfer.Transfer(array, "array");
    }
};

// The root and all its floats in one block, so the relative pointers reach.
struct BenchSource
{
    BenchBlobRoot root;
    float floats[kArrays][kFloats];

    BenchSource()
    {
        for (uint32_t i = 0; i < kArrays; i++)
        {
            for (uint32_t j = 0; j < kFloats; j++)
                floats[i][j] = float(i * kFloats + j);
            root.arrays[i].count = kFloats;
            root.arrays[i].values.Reset(floats[i]);
        }
    }
};

const size_t kBlobBytes = sizeof(BenchBlobRoot) + sizeof(float) * kArrays * kFloats;

void BM_BlobWrite(benchmark::State& state)
{
    auto source = std::make_unique<BenchSource>();
    for (auto _ : state)
    {
        BlobWrite::container blob;
        BlobWrite write(blob, 0, kBuildNoTargetPlatform);
        write.Transfer(source->root, "Base");
        benchmark::DoNotOptimize(blob.data());
        if (blob.size() != kBlobBytes)
            state.SkipWithError("unexpected blob size");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBlobBytes));
}
BENCHMARK(BM_BlobWrite);

void BM_BlobWriteMemcpyBaseline(benchmark::State& state)
{
    auto source = std::make_unique<BenchSource>();
    for (auto _ : state)
    {
        BlobWrite::container blob;
        blob.resize_uninitialized(kBlobBytes);
        memcpy(blob.data(), source.get(), kBlobBytes);
        benchmark::DoNotOptimize(blob.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBlobBytes));
}
BENCHMARK(BM_BlobWriteMemcpyBaseline);

void BM_BlobSize(benchmark::State& state)
{
    auto source = std::make_unique<BenchSource>();
    for (auto _ : state)
    {
        BlobSize size(false, false);
        size.Transfer(source->root, "Base");
        benchmark::DoNotOptimize(size.GetSize());
    }
}
BENCHMARK(BM_BlobSize);

void BM_BlobSizePlainSumBaseline(benchmark::State& state)
{
    auto source = std::make_unique<BenchSource>();
    for (auto _ : state)
    {
        uint64_t size = 0;
        for (blobtest::FloatList& array : source->root.arrays)
        {
            benchmark::DoNotOptimize(&array);
            size += sizeof(array.count) + sizeof(array.values);
        }
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_BlobSizePlainSumBaseline);
}
