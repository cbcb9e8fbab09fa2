// The serializer's costs, each beside what it is compared with:
//   loading a generated 2 MB player payload (5,000 crew, 3,000 items) against parsing it alone;
//   re-sending 5,000 ids into a 5,000-element list in merge mode (every entry meets every element);
//   saving the loaded player against loading it;
//   Copy of a 200-field record against its save alone.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/serialize/SerializeFixture.h"

#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace SerializeFixture;
using Game::JsonSerializable;
namespace Json = Game::Json;

void World()
{
    static GameTests::GameBenchmarkWorld s_World;
    EnsureFixtureImage();
}

const std::string& PlayerText()
{
    static const std::string s_Text = [] {
        std::string text = R"({"id":1,"crew":[)";
        for (int i = 0; i < 5000; ++i)
            text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i + 1) + R"(,"level":)" + std::to_string(i % 100) +
                    R"(,"name":"crew member number )" + std::to_string(i) + R"( of the ship's company, with a longer biography text of the kind the server sends for each one",)" +
                    R"("gear":[{"id":)" + std::to_string(i * 4) + R"(,"power":12},{"id":)" + std::to_string(i * 4 + 1) +
                    R"(,"power":7},{"id":)" + std::to_string(i * 4 + 2) + R"(,"power":3}]})";
        text += R"(],"items":[)";
        for (int i = 0; i < 3000; ++i)
            text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(100000 + i) + R"(,"power":)" + std::to_string(i % 50) +
                    R"(,"description":"an item of the captain's inventory that the payload describes at some length, )" +
                    R"(as the game server's item records do, with its flavour text and its archetype's notes, and the )" +
                    R"(long description of where it was found and what it is good for"})";
        return text + "]}";
    }();
    return s_Text;
}

Json::Value Parse(const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    return Json::Deserialize(bytes.data(), bytes.size());
}

void BM_ParsePlayerPayload(benchmark::State& state)
{
    World();
    const std::string& text = PlayerText();
    for (auto _ : state)
        benchmark::DoNotOptimize(Parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["payload_bytes"] = double(text.size());
}
BENCHMARK(BM_ParsePlayerPayload)->Unit(benchmark::kMillisecond);

void BM_ParseAndLoadPlayerPayload(benchmark::State& state)
{
    World();
    const std::string& text = PlayerText();
    for (auto _ : state)
    {
        Ref<Player> player = ScriptRuntime::New<Player>();
        JsonSerializable::Deserialize(player.Get(), Parse(text), 1);
        benchmark::DoNotOptimize(player->crew->Count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseAndLoadPlayerPayload)->Unit(benchmark::kMillisecond);

void BM_MergeResendOfEveryId(benchmark::State& state)
{
    World();
    const int n = int(state.range(0));
    std::string text = R"({"crew":[)";
    for (int i = 0; i < n; ++i)
        text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i + 1) + R"(,"level":2})";
    const Json::Value payload = Json::Read(text + "]}");
    Ref<Player> player = ScriptRuntime::New<Player>();
    JsonSerializable::Deserialize(player.Get(), payload, 1);
    for (auto _ : state)
        JsonSerializable::Deserialize(player.Get(), payload, 0);
    state.SetComplexityN(n);
}
BENCHMARK(BM_MergeResendOfEveryId)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_LoadPlayerTree(benchmark::State& state)
{
    World();
    const Json::Value tree = Parse(PlayerText());
    for (auto _ : state)
    {
        Ref<Player> player = ScriptRuntime::New<Player>();
        JsonSerializable::Deserialize(player.Get(), tree, 1);
        benchmark::DoNotOptimize(player->crew->Count());
    }
}
BENCHMARK(BM_LoadPlayerTree)->Unit(benchmark::kMillisecond);

void BM_SavePlayer(benchmark::State& state)
{
    World();
    Ref<Player> player = ScriptRuntime::New<Player>();
    JsonSerializable::Deserialize(player.Get(), Parse(PlayerText()), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonSerializable::Serialize(player.Get()));
}
BENCHMARK(BM_SavePlayer)->Unit(benchmark::kMillisecond);

Ref<Wide> WideRecord()
{
    Ref<Wide> wide = ScriptRuntime::New<Wide>();
    for (int i = 0; i < Wide::kFields; ++i)
        wide->fields[i] = i * 3;
    return wide;
}

void BM_SaveWideRecord(benchmark::State& state)
{
    World();
    const Ref<Wide> wide = WideRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonSerializable::Serialize(wide.Get()));
}
BENCHMARK(BM_SaveWideRecord);

void BM_CopyWideRecord(benchmark::State& state)
{
    World();
    const Ref<Wide> wide = WideRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(Game::ISerializableExtension::Copy(wide));
}
BENCHMARK(BM_CopyWideRecord);
}
