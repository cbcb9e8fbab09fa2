// Config::GetString (trim, a case-insensitive look-up, the PlayerPrefs override check) against a
// plain case-sensitive hash-map look-up of the same keys.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/Config.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int kKeys = 40;

std::vector<std::string> Keys()
{
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back("setting_number_" + std::to_string(i));
    return keys;
}

void BM_ConfigGetString(benchmark::State& state)
{
    static GameTests::GameBenchmarkWorld s_World;
    static const bool s_Loaded = [] {
        std::string json = "{";
        for (const std::string& key : Keys())
            json += (json.size() > 1 ? ",\"" : "\"") + key + "\":\"value of " + key + "\"";
        s_World.AddTextResource("config/bench", json + "}");
        Game::Config::Init(ScriptRuntime::String("config/bench"));
        return true;
    }();
    (void)s_Loaded;
    std::vector<ScriptRuntime::String> keys;
    for (const std::string& key : Keys())
        keys.emplace_back(key);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Game::Config::GetString(keys[i++ % keys.size()]));
}
BENCHMARK(BM_ConfigGetString);

void BM_PlainHashMapLookup(benchmark::State& state)
{
    std::unordered_map<std::string, std::string> table;
    for (const std::string& key : Keys())
        table[key] = "value of " + key;
    const std::vector<std::string> keys = Keys();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.find(keys[i++ % keys.size()])->second);
}
BENCHMARK(BM_PlainHashMapLookup);
}
