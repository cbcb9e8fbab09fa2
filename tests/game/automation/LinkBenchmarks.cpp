// The links out against their plain forms: a 4000-character console line built and handed to the
// web request layer against the same text by concatenation; a 20-pair message read against one
// split of it at the separator; 1 MB of mixed text escaped for JSON against a copy; a 1 MB summary
// cut into upload chunks against slicing it every 4000 bytes.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/core/protocol/AutomationProtocol.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game;
namespace Wire = Protocol::Automation;

GameTests::GameBenchmarkWorld& LinkWorld()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

const std::string& ConsoleLine()
{
    static const std::string s_Line = [] {
        std::string line;
        while (line.size() < 4000)
            line += "Step 12 of the test: the button was found and clicked; ";
        line.resize(4000);
        return line;
    }();
    return s_Line;
}

// One message of 20 pairs as the server sends it.
const std::string& TwentyPairs()
{
    static const std::string s_Text = [] {
        std::string text = "{";
        for (int i = 0; i < 20; ++i)
            text += "\"key_" + std::to_string(i) + "\":\"value number " + std::to_string(i) + "\",";
        text += "\"end\":\"end\"}";
        return text;
    }();
    return s_Text;
}

const std::string& MixedMegabyte()
{
    static const std::string s_Text = [] {
        const std::string piece = "A line with \"quotes\", a back\\slash, </script> & 'apostrophes'\tGr\xC3\xBC\xC3\x9F" "e \xE2\x98\x83\n";
        std::string text;
        while (text.size() < (1u << 20))
            text += piece;
        text.resize(1u << 20);
        return text;
    }();
    return s_Text;
}

void BM_SendCommunicationActualOfA4000CharacterLine(benchmark::State& state)
{
    LinkWorld();
    static const ScriptRuntime::Ref<Arbiter> s_Arbiter = ReravUveruv::GameObject::New(ScriptRuntime::String("Link"))->AddComponent<Arbiter>();
    s_Arbiter->set_GridIdentity("device_bench-1");
    const LinkPairs pairs = {{Wire::kMessageKey, ConsoleLine()}};
    for (auto _ : state)
        s_Arbiter->SendCommunicationActual(pairs);
    ScriptRuntime::SafePoint();
}
BENCHMARK(BM_SendCommunicationActualOfA4000CharacterLine)->UseRealTime();

void BM_PlainConcatenationOfA4000CharacterLine(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::string text = std::string("{\"identity\":\"device_bench-1\",\"source\":\"device\",\"message\":\"") + ConsoleLine() + "\"}";
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_PlainConcatenationOfA4000CharacterLine)->UseRealTime();

void BM_DeserializeJsonStringOf20Pairs(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Arbiter::DeserializeJsonString(TwentyPairs()));
}
BENCHMARK(BM_DeserializeJsonStringOf20Pairs);

void BM_SplitOnceAtTheSeparator(benchmark::State& state)
{
    const std::string_view separator = Wire::kPieceSeparator;
    for (auto _ : state)
    {
        std::vector<std::string_view> pieces;
        const std::string_view text = TwentyPairs();
        for (size_t from = 0; from <= text.size();)
        {
            size_t end = text.find(separator, from);
            if (end == std::string_view::npos)
                end = text.size();
            pieces.push_back(text.substr(from, end - from));
            from = end + separator.size();
        }
        benchmark::DoNotOptimize(pieces);
    }
}
BENCHMARK(BM_SplitOnceAtTheSeparator);

void BM_EncodeCharactersForJsonOf1MB(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AutomationReport::EncodeCharactersForJson(MixedMegabyte()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(MixedMegabyte().size()));
}
BENCHMARK(BM_EncodeCharactersForJsonOf1MB);

void BM_PlainCopyOf1MB(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::string copy = MixedMegabyte();
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(MixedMegabyte().size()));
}
BENCHMARK(BM_PlainCopyOf1MB);

void BM_ChunkSummaryOf1MB(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AutomationReport::ChunkSummary(MixedMegabyte()));
}
BENCHMARK(BM_ChunkSummaryOf1MB);

void BM_SliceInto4000BytePieces(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<std::string> pieces;
        const std::string& text = MixedMegabyte();
        for (size_t from = 0; from < text.size(); from += 4000)
            pieces.push_back(text.substr(from, 4000));
        benchmark::DoNotOptimize(pieces);
    }
}
BENCHMARK(BM_SliceInto4000BytePieces);
}
