// The reader and the writer over a 1 MB document, against copying the same text and scanning it for
// quotes: the ratios are the reader's and the writer's cost per byte over a memory pass.
#include "ReravUveruv.CrashLog/Json.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
using namespace ReravUveruv::CrashLog;

const std::u16string& Document()
{
    static const std::u16string text = [] {
        std::u16string out = u"[";
        for (int i = 0; out.size() < 512 * 1024; ++i) // 512 Ki units: 1 MB
        {
            if (i != 0)
                out += u',';
            out += u"{\"message\":\"NullReferenceException: Object reference not set\",\"count\":" +
                   std::u16string(1, char16_t(u'0' + i % 10)) + u",\"ratio\":0.5,\"ok\":true,\"tags\":[\"a\",null]}";
        }
        return out + u"]";
    }();
    return text;
}

void BM_JsonRead(benchmark::State& state)
{
    const std::u16string& text = Document();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::Deserialize(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * 2));
}
BENCHMARK(BM_JsonRead)->Unit(benchmark::kMillisecond);

void BM_JsonWrite(benchmark::State& state)
{
    const JsonValue value = Json::Deserialize(Document());
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::Serialize(value));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Document().size() * 2));
}
BENCHMARK(BM_JsonWrite)->Unit(benchmark::kMillisecond);

void BM_BaselineCopy(benchmark::State& state)
{
    const std::u16string& text = Document();
    std::u16string copy(text.size(), u'\0');
    for (auto _ : state)
    {
        std::memcpy(copy.data(), text.data(), text.size() * 2);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * 2));
}
BENCHMARK(BM_BaselineCopy)->Unit(benchmark::kMillisecond);

void BM_BaselineQuoteScan(benchmark::State& state)
{
    const std::u16string& text = Document();
    for (auto _ : state)
    {
        size_t quotes = 0;
        for (const char16_t c : text)
            quotes += c == u'"';
        benchmark::DoNotOptimize(quotes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * 2));
}
BENCHMARK(BM_BaselineQuoteScan)->Unit(benchmark::kMillisecond);
}
