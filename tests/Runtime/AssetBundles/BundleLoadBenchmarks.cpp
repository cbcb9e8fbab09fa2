// The bundle load's CRC pass over a 64 MiB archive against zlib's crc32 on the same bytes in
// memory; and, for a 20 MB bundle compressed as one LZMA stream, the time from the last fed byte
// to the ready bundle when it was converted while it arrived (on the converter's thread, fed at a
// download's pace) against converting the whole download once it has arrived. Both measure real
// time: the work runs on other threads or reads a file.

#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Logging/LogAssert.h"
#include "tests/Runtime/AssetBundles/BundleLoadTestSupport.h"
#include "tests/Shared/BenchmarkSize.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <zlib.h>

using namespace bundleload;

namespace
{
// The smoke run reads a 4 MiB archive and a 2 MB bundle.
const size_t kCrcArchiveBytes = korvotest::BenchmarkSize(size_t(64) << 20, size_t(4) << 20);
const size_t kStreamBundleBytes = korvotest::BenchmarkSize(size_t(20) << 20, size_t(2) << 20);
const size_t kDownloadSlice = 65536;

const char* s_BenchLibrary = "";
const char* BenchLibrary()
{
    return s_BenchLibrary;
}

struct BundleBenchWorld
{
    std::string dir;
    BundleBenchWorld()
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        unloadtest::InitializeUnloadTestWorld();
        FileSystem::Start();
        dir = korvotest::MakeTempDir("bundlebench");
        static std::string library = dir + "/Library";
        CreateDirectory(library.c_str());
        s_BenchLibrary = library.c_str();
        SetCachingLibraryDirFunction(&BenchLibrary);
        InstallPathNamePersistentManager();
        InitPathNamePersistentManager();
        GetCachingManager();
    }
};

BundleBenchWorld& World()
{
    static BundleBenchWorld s_World;
    return s_World;
}

struct CrcArchive
{
    std::string path;
    Bytes stream; // the uncompressed data the CRC covers
};

const CrcArchive& GetCrcArchive()
{
    static CrcArchive* s_Archive = [] {
        auto* archive = new CrcArchive();
        archivetest::FsSpec layout;
        layout.files = {{"CAB-crc", archivetest::Noise(kCrcArchiveBytes, 3), 4}};
        layout.blocks = {{0, 0}};
        archive->path = World().dir + "/crc.bundle";
        archivetest::WriteFileBytes(archive->path, archivetest::BuildFs(layout));
        archive->stream = archivetest::Stream(layout.files);
        return archive;
    }();
    return *s_Archive;
}

void BM_IsCrc32Valid64MiB(benchmark::State& state)
{
    const CrcArchive& archive = GetCrcArchive();
    const uint32_t crc = uint32_t(crc32(0L, archive.stream.data(), uInt(archive.stream.size())));
    auto* op = new AssetBundleLoadFromAsyncOperation(archive.path);
    if (op->InitializeAssetBundleStorage(archive.path, 0) != 0)
    {
        state.SkipWithError("the archive did not open");
        return;
    }
    op->SetExpectedCrc(crc);
    // The storage is closed between uses; the pass opens it for its reads.
    for (auto _ : state)
        if (!op->IsCrc32Valid())
            state.SkipWithError("CRC mismatch");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(archive.stream.size()));
    op->Release();
    op->Release();
}
BENCHMARK(BM_IsCrc32Valid64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZlibCrc32_64MiB(benchmark::State& state)
{
    const CrcArchive& archive = GetCrcArchive();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, archive.stream.data(), uInt(archive.stream.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(archive.stream.size()));
}
BENCHMARK(BM_ZlibCrc32_64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

const Bytes& GetStreamBundle()
{
    static Bytes* s_Bundle = [] {
        World();
        BundleRecipe recipe;
        recipe.blockCode = 1;
        recipe.streamed = true;
        recipe.resourceBytes = kStreamBundleBytes;
        recipe.incompressibleResource = true; // 20 MB on the wire too
        return new Bytes(MakeBundleArchive(recipe));
    }();
    return *s_Bundle;
}

// Integrates and unloads; false when no bundle came of it.
bool FinishAndUnload(AssetBundleLoadFromStreamAsyncOperation* op)
{
    op->IntegrateImmediately();
    Object* bundle = Object::IDToPointer(op->GetAssetBundleInstanceID());
    op->Release();
    if (bundle == nullptr)
        return false;
    UnloadAssetBundle(*static_cast<AssetBundle*>(bundle), true);
    return true;
}

void BM_StreamedBundleReadyAfterLastByte_Progressive(benchmark::State& state)
{
    const Bytes& bundle = GetStreamBundle();
    for (auto _ : state)
    {
        auto* op = new AssetBundleLoadFromStreamAsyncOperation("bench");
        op->SetThreadedConversion(true);
        for (size_t at = 0; at < bundle.size(); at += kDownloadSlice)
        {
            op->FeedStream(bundle.data() + at, std::min(kDownloadSlice, bundle.size() - at));
            std::this_thread::sleep_for(std::chrono::microseconds(500)); // the next slice's arrival
        }
        const auto start = std::chrono::steady_clock::now();
        const bool finished = op->FinalizeStream();
        const bool loaded = FinishAndUnload(op);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!finished || !loaded)
            state.SkipWithError("the bundle did not load");
    }
    state.counters["bundle_MB"] = double(kStreamBundleBytes) / 1e6;
}
BENCHMARK(BM_StreamedBundleReadyAfterLastByte_Progressive)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(korvotest::BenchmarkSize(3, 1));

void BM_StreamedBundleReadyAfterLastByte_ConvertedAfterwards(benchmark::State& state)
{
    const Bytes& bundle = GetStreamBundle();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto* op = new AssetBundleLoadFromStreamAsyncOperation("bench");
        const bool finished = op->FeedStream(bundle.data(), bundle.size()) && op->FinalizeStream();
        const bool loaded = FinishAndUnload(op);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!finished || !loaded)
            state.SkipWithError("the bundle did not load");
    }
    state.counters["bundle_MB"] = double(kStreamBundleBytes) / 1e6;
}
BENCHMARK(BM_StreamedBundleReadyAfterLastByte_ConvertedAfterwards)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(korvotest::BenchmarkSize(3, 1));
}
