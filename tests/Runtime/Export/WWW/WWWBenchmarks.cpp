// A 100 MB loopback download through the engine web request against the same download through the
// transport alone into the same kind of buffer, in one run: MB/s of each and the ratio.
// A 20 MB bundle (one LZMA stream, incompressible) downloaded through the web request and decoded
// while it arrives: the time from the release of the last slice to the ready bundle, against
// downloading it first and converting it afterwards (the time from the complete download to the
// ready bundle). All real time: the work runs on the connection's and the converter's threads.

#include "Platform/URLLoading/URLLoadingSettings.h"
#include "PlatformDependent/CommonWebPlugin/KorvoWebStream.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CachedWWW.h"
#include "Runtime/WebRequest/TransportiPhone.h"
#include "tests/Classes/WebConnection/LoopbackServer.h"
#include "tests/Runtime/AssetBundles/BundleLoadTestSupport.h"
#include "tests/Shared/BenchmarkSize.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace bundleload;

namespace
{
typedef std::chrono::steady_clock Clock;
// The smoke run downloads 4 MB and a 2 MB bundle.
const size_t kDownloadBytes = korvotest::BenchmarkSize(size_t(100) << 20, size_t(4) << 20);
const size_t kBundleBytes = korvotest::BenchmarkSize(size_t(20) << 20, size_t(2) << 20);
const size_t kSlice = 65536;

const char* s_Library = "";
const char* BenchLibrary() { return s_Library; }

struct World
{
    World()
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        unloadtest::InitializeUnloadTestWorld();
        FileSystem::Start();
        static std::string library = korvotest::MakeTempDir("wwwbench") + "/Library";
        CreateDirectory(library.c_str());
        s_Library = library.c_str();
        SetCachingLibraryDirFunction(&BenchLibrary);
        InstallPathNamePersistentManager();
        InitPathNamePersistentManager();
        GetCachingManager();
        KorvoWebStream::InitializeKorvoWebStreams();
        LoopbackServer::Shared();
    }
};

World& GetWorld()
{
    static World s_World;
    return s_World;
}

LoopbackServer& Server() { return LoopbackServer::Shared(); }

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The transport alone into a buffer; the buffer, complete.
DownloadHandlerBuffer* TransportDownload(const std::string& url)
{
    DownloadHandlerBuffer* buffer = new DownloadHandlerBuffer();
    TransportiPhone transport;
    transport.DoRequest(url, TransportiPhone::kUnknownLength, kKorvoWebRequestMethodGet, "", false, true, nullptr,
                        nullptr, buffer, nullptr, false);
    transport.BlockUntilDone();
    return buffer;
}

void BM_Download100MB_WWWAgainstTransport(benchmark::State& state)
{
    GetWorld();
    const std::string url = Server().HttpURL("/large?size=" + std::to_string(kDownloadBytes));
    double www = 0, transport = 0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        DownloadHandlerBuffer* buffer = TransportDownload(url);
        transport += Since(start);
        const bool transportComplete = buffer->GetLength() == kDownloadBytes;
        buffer->Release();

        start = Clock::now();
        WWW* request = WWW::Create(url.c_str(), nullptr, 0, WWW::WWWHeaders(), true, false, Hash128(), 0);
        request->BlockUntilDone();
        const double seconds = Since(start);
        www += seconds;
        const bool complete = request->GetSize() == kDownloadBytes && request->GetError() == nullptr;
        request->Release();
        state.SetIterationTime(seconds);
        if (!complete || !transportComplete)
            state.SkipWithError("a download was incomplete");
    }
    const double mb = double(kDownloadBytes) * double(state.iterations()) / double(1 << 20);
    state.counters["www_MBps"] = mb / www;
    state.counters["transport_MBps"] = mb / transport;
    state.counters["ratio_www_over_transport_time"] = www / transport;
}
BENCHMARK(BM_Download100MB_WWWAgainstTransport)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(korvotest::BenchmarkSize(3, 1));

const Bytes& ServedBundle()
{
    static Bytes* s_Bundle = [] {
        GetWorld();
        BundleRecipe recipe;
        recipe.cab = "CAB-wwwbench";
        recipe.blockCode = 1;
        recipe.streamed = true;
        recipe.resourceBytes = kBundleBytes;
        recipe.incompressibleResource = true;
        Bytes* bytes = new Bytes(MakeBundleArchive(recipe));
        Server().ServeBlob("bench", std::string(bytes->begin(), bytes->end()));
        return bytes;
    }();
    return *s_Bundle;
}

bool Unload(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return false;
    UnloadAssetBundle(*bundle, true);
    return true;
}

void BM_Bundle20MB_ReadyAfterLastByte_DecodedWhileDownloading(benchmark::State& state)
{
    const Bytes& bundle = ServedBundle();
    const std::string url = Server().HttpURL("/blob/bench?slice=" + std::to_string(kSlice) + "&hold=1");
    for (auto _ : state)
    {
        WWW* request = WWW::Create(url.c_str(), nullptr, 0, WWW::WWWHeaders(), true, false, Hash128(), 0);
        while (request->GetSize() + kSlice < bundle.size())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const Clock::time_point start = Clock::now();
        Server().ReleaseHeld();
        request->BlockUntilDone();
        const bool loaded = Unload(ExtractAssetBundle(*request));
        state.SetIterationTime(Since(start));
        request->Release();
        if (!loaded)
            state.SkipWithError("the bundle did not load");
    }
    state.counters["bundle_MB"] = double(bundle.size()) / 1e6;
}
BENCHMARK(BM_Bundle20MB_ReadyAfterLastByte_DecodedWhileDownloading)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(korvotest::BenchmarkSize(3, 1));

void BM_Bundle20MB_ReadyAfterLastByte_ConvertedAfterDownload(benchmark::State& state)
{
    const Bytes& bundle = ServedBundle();
    const std::string url = Server().HttpURL("/blob/bench?slice=" + std::to_string(kSlice));
    for (auto _ : state)
    {
        DownloadHandlerBuffer* buffer = TransportDownload(url);
        const Clock::time_point start = Clock::now();
        auto* op = new AssetBundleLoadFromStreamAsyncOperation(url);
        const bool finished = op->FeedStream(buffer->GetBytes(), buffer->GetLength()) && op->FinalizeStream();
        op->IntegrateImmediately();
        const bool loaded = Unload(static_cast<AssetBundle*>(Object::IDToPointer(op->GetAssetBundleInstanceID())));
        op->Release();
        state.SetIterationTime(Since(start));
        buffer->Release();
        if (!finished || !loaded)
            state.SkipWithError("the bundle did not load");
    }
    state.counters["bundle_MB"] = double(bundle.size()) / 1e6;
}
BENCHMARK(BM_Bundle20MB_ReadyAfterLastByte_ConvertedAfterDownload)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(korvotest::BenchmarkSize(3, 1));
}
