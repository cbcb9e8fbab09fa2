// The response parser on a generated 5 MB player-state body, against the general reader on the
// same bytes and a bare scan for quotes (the least any reader of the text must do).
#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"

#include "Runtime/ScriptApi/ScriptApi.h"
#include "ReravUveruv.UI/UILibrary.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Thousands of server objects whose member names repeat, about 5 MB.
const std::string& PlayerState()
{
    static const std::string s_Body = [] {
        std::string body = "[{\"action\":\"update\",\"player\":{\"id\":1,\"name\":\"Captain \\u00e9\",\"vip_level\":3}}";
        for (int i = 0; body.size() < (size_t(5) << 20); ++i)
            body += ",{\"action\":\"update\",\"item\":{\"id\":" + std::to_string(i) +
                    ",\"archetype_id\":" + std::to_string(1000 + i % 97) + ",\"name\":\"Item number " +
                    std::to_string(i) + "\",\"rarity\":" + std::to_string(i % 5) + ",\"quantity\":" +
                    std::to_string(i % 31) + ",\"level\":1.5e1,\"flags\":[true,false,null],\"stats\":{\"attack\":" +
                    std::to_string(i % 100) + ",\"defense\":-" + std::to_string(i % 7) + ",\"speed\":0.25}}}";
        return body + "]";
    }();
    return s_Body;
}

void Register()
{
    static const bool s_Done = [] {
        ReravUveruv::RegisterScriptApiClasses();
        ReravUveruv::UI::RegisterUILibraryClasses();
        return true;
    }();
    (void)s_Done;
}

void BM_ResponseParser(benchmark::State& state)
{
    Register();
    const std::string& body = PlayerState();
    std::vector<uint8_t> buffer(body.size());
    for (auto _ : state)
    {
        state.PauseTiming();
        std::memcpy(buffer.data(), body.data(), body.size()); // the parse decodes in place
        state.ResumeTiming();
        benchmark::DoNotOptimize(Game::Json::Deserialize(buffer.data(), buffer.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_ResponseParser)->Unit(benchmark::kMillisecond);

void BM_GeneralReader(benchmark::State& state)
{
    Register();
    const std::string& body = PlayerState();
    for (auto _ : state)
        benchmark::DoNotOptimize(Game::Json::Read(body));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_GeneralReader)->Unit(benchmark::kMillisecond);

void BM_QuoteScan(benchmark::State& state)
{
    const std::string& body = PlayerState();
    for (auto _ : state)
    {
        size_t quotes = 0;
        const char* at = body.data();
        const char* end = at + body.size();
        while ((at = static_cast<const char*>(std::memchr(at, '"', size_t(end - at)))) != nullptr)
            ++quotes, ++at;
        benchmark::DoNotOptimize(quotes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_QuoteScan)->Unit(benchmark::kMillisecond);
}
