// The boss fight's fleet and the ship list against their plain work: one update of the simulation
// (25 and 50 ships, objects and camera as the battle gives them) against the same pairwise loop
// computing only distances; rebuilding the list of 60 owned ships and 200 schematics (states,
// sort, the six visible cards set) against sorting the same 260 entries by one integer key.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/ships/BossBattleSimulation.h"
#include "game/features/ships/ShipSchematics.h"
#include "game/features/ships/ShipSelectPanel.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

Ref<BossBattleSimulation> MakeFleet(int32_t count)
{
    World();
    ReravUveruv::Random::set_seed(5);
    const Ref<BossBattleSimulation> simulation = ScriptRuntime::New<BossBattleSimulation>();
    simulation->init(count);
    for (const Ref<ShipState>& ship : simulation->ships)
        ship->ship = GameObject::New(String("fleet ship"));
    simulation->camera = GameObject::New(String("fleet camera"));
    for (int i = 0; i < 60; ++i) // past the swoop-in
        simulation->update(1.0f / 300.0f);
    return simulation;
}

void BM_BossSimulationUpdate(benchmark::State& state)
{
    const Ref<BossBattleSimulation> simulation = MakeFleet(int32_t(state.range(0)));
    for (auto _ : state)
        simulation->update(1.0f / 300.0f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BossSimulationUpdate)->Arg(25)->Arg(50);

void BM_PairwiseDistancesOnly(benchmark::State& state)
{
    const Ref<BossBattleSimulation> simulation = MakeFleet(int32_t(state.range(0)));
    for (auto _ : state)
    {
        float total = 0;
        for (const Ref<ShipState>& a : simulation->ships)
            for (const Ref<ShipState>& b : simulation->ships)
                if (a.Get() != b.Get())
                    total += (b->position - a->position).magnitude();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PairwiseDistancesOnly)->Arg(25)->Arg(50);

// [SECTION] Ship list
constexpr int kOwned = 60;
constexpr int kSchematics = 200;
constexpr int kVisibleCards = 6;

struct ShipList
{
    Ref<ShipSchematicManager> manager;
    Ref<ShipSchematicsResponse> response;
    std::vector<Ref<ShipPreviewItem>> cards;
};

ShipList& List()
{
    static ShipList s_List = [] {
        World();
        ShipList list;
        const Ref<Account> account = GameTests::FileAccount();
        if (!account->character)
        {
            account->character = ScriptRuntime::New<Character>();
            account->character->Init();
        }
        const Ref<Character> captain = account->character;
        captain->ships->Clear();
        captain->items->Clear();
        for (int i = 0; i < kOwned; ++i)
        {
            const Ref<Ship> ship = ScriptRuntime::New<Ship>();
            ship->Init();
            ship->id = i + 1;
            ship->archetypeId = 1000 + i;
            ship->schematicId = 5000 + i;
            ship->schematicsNeeded = i % 4;
            captain->ships->Add(ship);
            const Ref<Item> item = ScriptRuntime::New<Item>();
            item->id = 9000 + i;
            item->archetypeId = 5000 + i * 2; // every other ship holds some
            item->quantity = i % 7;
            captain->items->Add(item);
        }
        captain->currentShipId = 3;
        list.response = ScriptRuntime::New<ShipSchematicsResponse>();
        list.response->schematics = ScriptRuntime::NewArray<Ref<ShipSchematicInfo>>(kSchematics);
        for (int i = 0; i < kSchematics; ++i)
        {
            const Ref<ShipSchematicInfo> schematic = ScriptRuntime::New<ShipSchematicInfo>();
            schematic->id = 6000 + i;
            schematic->needed = i % 9 - 1;
            schematic->ship = ScriptRuntime::New<ShipInfo>();
            schematic->ship->Init();
            schematic->ship->archetypeId = 2000 + i; // none owned: 260 entries
            (*list.response->schematics)[size_t(i)] = schematic;
        }
        list.manager = ScriptRuntime::New<ShipSchematicManager>();
        for (int i = 0; i < kVisibleCards; ++i)
            list.cards.push_back(GameObject::New(String("card"))->AddComponent<ShipPreviewItem>());
        return list;
    }();
    return s_List;
}

void BM_RebuildShipList(benchmark::State& state)
{
    ShipList& list = List();
    for (auto _ : state)
    {
        list.manager->AcceptSchematics(list.response);
        for (int i = 0; i < kVisibleCards; ++i)
        {
            list.cards[size_t(i)]->CleanUp();
            list.cards[size_t(i)]->Set(list.manager->entries[size_t(i)]);
        }
        benchmark::DoNotOptimize(list.manager->count);
    }
    state.counters["entries"] = double(list.manager->entries.size());
}
BENCHMARK(BM_RebuildShipList);

void BM_SortEntriesByOneKey(benchmark::State& state)
{
    ShipList& list = List();
    list.manager->AcceptSchematics(list.response);
    const std::vector<Ref<ShipPreviewEntry>> entries = list.manager->entries;
    for (auto _ : state)
    {
        std::vector<Ref<ShipPreviewEntry>> sorted = entries;
        std::sort(sorted.begin(), sorted.end(), [](const Ref<ShipPreviewEntry>& a, const Ref<ShipPreviewEntry>& b) {
            return a->schematic->id > b->schematic->id;
        });
        benchmark::DoNotOptimize(sorted.data());
    }
    state.counters["entries"] = double(entries.size());
}
BENCHMARK(BM_SortEntriesByOneKey);
}
