// A 100 MB loopback download through the transport against the curl command line on the same URL,
// with 1 and 8 requests at once. The transport's bytes go to a counting sink, as curl's go to
// /dev/null; with one request the engine's in-memory buffer is measured too. Reports MB/s of each
// and the ratio transport / curl.

#include "Platform/URLLoading/URLLoadingSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/WebRequest/TransportiPhone.h"
#include "tests/Classes/WebConnection/LoopbackServer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
const size_t kSize = size_t(100) << 20;

LoopbackServer& Server()
{
    static LoopbackServer& server = [] () -> LoopbackServer& {
        static FILE* quiet = fopen("/dev/null", "w");
        SetConsoleFile(quiet);
        return LoopbackServer::Shared();
    }();
    return server;
}

std::string URLFor()
{
    return Server().HttpURL("/large?size=" + std::to_string(kSize));
}

// Counts the bytes and keeps none.
class CountingSink : public DownloadHandler
{
public:
    uint32_t OnReceiveData(const void*, uint32_t length) override
    {
        m_Length += length;
        return length;
    }
    void OnReceiveContentLength(uint32_t) override {}
    void OnCompleteContent() override {}
    const uint8_t* GetBytes() const override { return nullptr; }
    uint32_t GetMemorySize() const override { return 0; }
    uint32_t GetLength() const override { return m_Length; }
    float GetProgress() const override { return 0; }

private:
    std::atomic<uint32_t> m_Length{0};
};

double TransportSeconds(int parallel, bool buffer)
{
    struct One
    {
        explicit One(bool buffer) : download(buffer ? static_cast<DownloadHandler*>(new DownloadHandlerBuffer())
                                                    : new CountingSink()) {}
        DownloadHandler* download;
        TransportiPhone transport;
        ~One() { download->Release(); }
    };
    std::vector<std::unique_ptr<One>> all;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < parallel; ++i)
    {
        all.emplace_back(new One(buffer));
        all.back()->transport.DoRequest(URLFor(), TransportiPhone::kUnknownLength, kKorvoWebRequestMethodGet, "", false,
                                        false, nullptr, nullptr, all.back()->download, nullptr, false);
    }
    for (auto& one : all)
        one->transport.BlockUntilDone();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto& one : all)
        if (one->download->GetLength() != kSize)
        {
            std::fprintf(stderr, "transport download incomplete: %u of %zu bytes, error %d (%s)\n",
                         one->download->GetLength(), kSize, one->transport.GetErrorCode(),
                         one->transport.GetSystemError().c_str());
            std::abort();
        }
    return seconds;
}

double CurlSeconds(int parallel)
{
    std::string command;
    for (int i = 0; i < parallel; ++i)
        command += "curl -s -o /dev/null '" + URLFor() + "' & ";
    command += "wait";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
    {
        std::fprintf(stderr, "curl failed: %s\n", command.c_str());
        std::abort();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoopbackDownload(benchmark::State& state)
{
    const int parallel = int(state.range(0));
    Server();
    double transport = 0, curl = 0, buffer = 0;
    for (auto _ : state)
    {
        const double t = TransportSeconds(parallel, false);
        const double c = CurlSeconds(parallel);
        if (parallel == 1)
            buffer += TransportSeconds(parallel, true);
        transport += t;
        curl += c;
        state.SetIterationTime(t);
    }
    const double mb = double(kSize) * parallel * double(state.iterations()) / double(1 << 20);
    state.counters["transport_MBps"] = mb / transport;
    state.counters["curl_MBps"] = mb / curl;
    state.counters["ratio"] = curl / transport;
    if (buffer > 0)
        state.counters["transport_buffer_MBps"] = mb / buffer;
}
BENCHMARK(BM_LoopbackDownload)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace
