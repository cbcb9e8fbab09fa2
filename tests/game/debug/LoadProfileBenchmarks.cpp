// LoadProfile::RecordStart plus RecordEnd of a new name, against an insertion into an ordered map.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/debug/LoadProfile.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (int i = 0; i < 4096; ++i)
        names.push_back("https://game.test/bundles/bundle_" + std::to_string(i));
    return names;
}

void BM_LoadProfileStartAndEnd(benchmark::State& state)
{
    static GameTests::GameBenchmarkWorld s_World;
    const std::vector<std::string> names = Names();
    size_t i = 0;
    for (auto _ : state)
    {
        Game::LoadProfile::RecordStart(names[i]);
        Game::LoadProfile::RecordEnd(names[i]);
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_LoadProfileStartAndEnd);

void BM_OrderedMapInsert(benchmark::State& state)
{
    const std::vector<std::string> names = Names();
    std::map<std::string, std::pair<float, float>> nodes;
    size_t i = 0;
    float clock = 0;
    for (auto _ : state)
    {
        nodes[names[i]] = {clock, clock + 1};
        i = (i + 1) % names.size();
        clock += 0.25f;
    }
    benchmark::DoNotOptimize(nodes.size());
}
BENCHMARK(BM_OrderedMapInsert);
}
