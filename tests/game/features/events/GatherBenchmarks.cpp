// The demands test of 20 gather adventures of 6 demands each against a captain holding 5,000
// items, against a bare loop counting the same inventory for the same demanded archetypes.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/events/GatherAdventures.h"
#include "game/features/items/ItemsRecords.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;

constexpr int kItems = 5000;
constexpr int kArchetypes = 400;
constexpr int kAdventures = 20;
constexpr int kDemandsEach = 6;

struct Fixture
{
    Ref<Character> captain;
    std::vector<Ref<Gather::Demands>> adventures;
    std::vector<std::pair<int32_t, int32_t>> items; // (archetype, quantity), for the bare loop
};

Fixture& Made()
{
    static Fixture s_Fixture = [] {
        static GameTests::GameBenchmarkWorld s_World;
        Fixture made;
        const Ref<Account> account = GameTests::FileAccount();
        if (!account->character)
        {
            account->character = New<Character>();
            account->character->Init();
        }
        made.captain = account->character;
        made.captain->items = New<ScriptRuntime::List<Ref<Item>>>();
        for (int i = 0; i < kItems; ++i)
        {
            const Ref<Item> item = New<Item>();
            item->Init();
            item->id = i + 1;
            item->archetypeId = 1 + i % kArchetypes;
            item->quantity = 1 + i % 7;
            made.captain->items->Add(item);
            made.items.emplace_back(item->archetypeId, item->quantity);
        }
        for (int a = 0; a < kAdventures; ++a)
        {
            const Ref<Gather::Demands> demands = New<Gather::Demands>();
            demands->items = ScriptRuntime::NewArray<Ref<Gather::Demand>>(kDemandsEach);
            for (int d = 0; d < kDemandsEach; ++d)
                (*demands->items)[size_t(d)] = Gather::Demand::Make(1 + (a * 17 + d * 5) % kArchetypes, 3);
            made.adventures.push_back(demands);
        }
        return made;
    }();
    return s_Fixture;
}

void BM_SatisfiedOverAdventures(benchmark::State& state)
{
    Fixture& fixture = Made();
    Utils::Reservation reserved;
    for (auto _ : state)
    {
        int met = 0;
        for (const Ref<Gather::Demands>& demands : fixture.adventures)
            met += Utils::Satisfied(demands, reserved, fixture.captain);
        benchmark::DoNotOptimize(met);
    }
}
BENCHMARK(BM_SatisfiedOverAdventures);

void BM_BareCountingLoop(benchmark::State& state)
{
    Fixture& fixture = Made();
    for (auto _ : state)
    {
        int met = 0;
        for (const Ref<Gather::Demands>& demands : fixture.adventures)
        {
            bool all = true;
            for (size_t d = 0; d < demands->items->GetLength() && all; ++d)
            {
                const Gather::Demand& demand = *(*demands->items)[d];
                int64_t have = 0;
                for (const auto& [archetype, quantity] : fixture.items)
                    if (archetype == demand.archetypeId)
                        have += quantity;
                all = have >= demand.count;
            }
            met += all;
        }
        benchmark::DoNotOptimize(met);
    }
}
BENCHMARK(BM_BareCountingLoop);
}
