// Flattening and stacking rewards against a plain sort: FlattenAndSort with stacking over 1,000
// rewards in nested loot (a third of them stackable duplicates), against sorting 1,000 rewards
// that are already flat by a precomputed integer key.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/features/items/Rewards.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kRewards = 1000;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

Ref<Reward> Make(int i)
{
    Ref<Reward> reward = ScriptRuntime::New<Reward>();
    // Every third is a duplicate of one currency stack; the rest distinct equipment of mixed rarity.
    const bool duplicate = i % 3 == 0;
    reward->type = duplicate ? Reward::Type::Currency : Reward::Type::Equipment;
    reward->id = duplicate ? 1 : i;
    reward->symbol = String(duplicate ? "credits" : "item");
    reward->itemType = ItemType::Equipment;
    reward->rarity = 1 + i % 5;
    reward->quantity = 1 + i % 7;
    reward->name = String("reward " + std::to_string(i % 97));
    return reward;
}

// Ten loot containers, each holding ten of depth three: 1,000 leaves.
std::vector<Ref<Reward>> NestedRewards()
{
    const auto loot = [] {
        Ref<Reward> container = ScriptRuntime::New<Reward>();
        container->contents = ScriptRuntime::New<Reward::List>();
        return container;
    };
    std::vector<Ref<Reward>> top;
    int next = 0;
    for (int a = 0; a < 10; ++a)
    {
        Ref<Reward> outer = loot();
        for (int b = 0; b < 10; ++b)
        {
            Ref<Reward> middle = loot();
            Ref<Reward> inner = loot();
            for (int c = 0; c < 10; ++c)
                inner->contents->Add(Make(next++));
            middle->contents->Add(inner);
            outer->contents->Add(middle);
        }
        top.push_back(outer);
    }
    return top;
}

void BM_FlattenAndSortStacked(benchmark::State& state)
{
    World();
    const std::vector<Ref<Reward>> rewards = NestedRewards();
    RewardStacks stacks;
    for (auto _ : state)
        benchmark::DoNotOptimize(Reward::FlattenAndSort(rewards, &stacks));
    state.SetItemsProcessed(state.iterations() * kRewards);
}
BENCHMARK(BM_FlattenAndSortStacked);

void BM_SortFlatByPrecomputedKey(benchmark::State& state)
{
    World();
    std::vector<std::pair<int64_t, Ref<Reward>>> flat;
    for (int i = 0; i < kRewards; ++i)
    {
        const Ref<Reward> reward = Make(i);
        flat.emplace_back(int64_t(reward->get_CoolFactor()) << 32 | uint32_t(reward->rarity), reward);
    }
    for (auto _ : state)
    {
        std::vector<std::pair<int64_t, Ref<Reward>>> copy = flat;
        std::stable_sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kRewards);
}
BENCHMARK(BM_SortFlatByPrecomputedKey);
}
