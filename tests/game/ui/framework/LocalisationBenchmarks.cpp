// LanguageManager::Get over a table of 20,000 keys (a binary search under the table's comparator)
// against a hash map of the same keys; the allocations per lookup are counted (0 expected).
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/ui/framework/LanguageManager.h"

#include "tests/Shared/CountedAllocations.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

using korvotest::g_Allocations;

namespace
{
using namespace Game;
using ScriptRuntime::String;

constexpr int kKeys = 20000;

std::string KeyText(int i) { return "screen_" + std::to_string(i % 97) + "_label_" + std::to_string(i); }

struct Fixture
{
    std::vector<String> keys; // in a shuffled lookup order
    std::unordered_map<std::u16string, String> map;
    Fixture()
    {
        static GameTests::GameBenchmarkWorld s_World;
        GameTests::LanguagePairs pairs;
        for (int i = 0; i < kKeys; ++i)
            pairs.emplace_back(KeyText(i), "Text " + std::to_string(i));
        LanguageManager::get_instance()->currentTable = GameTests::MakeLanguageTable(pairs);
        for (int i = 0; i < kKeys; ++i)
        {
            const int at = int((uint64_t(i) * 7919u) % kKeys);
            keys.emplace_back(KeyText(at));
            map.emplace(std::u16string(String(KeyText(i)).Units()), String("Text " + std::to_string(i)));
        }
    }
};

Fixture& Shared()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

void BM_LanguageManagerGet(benchmark::State& state)
{
    Fixture& f = Shared();
    size_t i = 0;
    const long before = g_Allocations.load();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(LanguageManager::Get(f.keys[i]));
        i = i + 1 == f.keys.size() ? 0 : i + 1;
    }
    state.counters["allocations_per_lookup"] = double(g_Allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_LanguageManagerGet);

void BM_HashMapLookup(benchmark::State& state)
{
    Fixture& f = Shared();
    std::vector<std::u16string> keys;
    for (const String& key : f.keys)
        keys.emplace_back(key.Units());
    size_t i = 0;
    for (auto _ : state)
    {
        auto found = f.map.find(keys[i]);
        benchmark::DoNotOptimize(found->second);
        i = i + 1 == keys.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_HashMapLookup);
}
