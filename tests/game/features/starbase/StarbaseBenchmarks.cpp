// Deriving the state and priority of 20 rooms and sorting them by priority, as the starbase screen
// orders its rooms, against sorting 20 precomputed keys.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/features/starbase/StarbaseRecords.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;

constexpr int kRooms = 20;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

// Rooms of every kind: donating with two or three costs, finished, locked, at the maximum level,
// some recommended.
std::vector<Ref<StarbaseRoomData>> MakeRooms()
{
    std::vector<Ref<StarbaseRoomData>> rooms;
    for (int i = 0; i < kRooms; ++i)
    {
        const Ref<StarbaseRoomData> room = ScriptRuntime::New<StarbaseRoomData>();
        room->maxLevel = 5;
        room->level = i % 6;
        room->locked = i % 7 == 3;
        room->recommended = i % 4 == 1;
        for (int level = 0; level <= room->maxLevel; ++level)
        {
            const Ref<StarbaseRoomUpgrade> upgrade = ScriptRuntime::New<StarbaseRoomUpgrade>();
            for (int c = 0; c < 2 + i % 2; ++c)
            {
                const Ref<DonationCost> cost = ScriptRuntime::New<DonationCost>();
                cost->totalRequired = 40 + 10 * c;
                cost->currentPoints = i % 5 == 0 ? cost->totalRequired : (i * 7 + c * 3) % cost->totalRequired;
                upgrade->donationCosts->Add(cost);
            }
            room->upgrades->Add(upgrade);
        }
        rooms.push_back(room);
    }
    return rooms;
}

void BM_DeriveAndSortRooms(benchmark::State& state)
{
    World();
    const std::vector<Ref<StarbaseRoomData>> rooms = MakeRooms();
    std::vector<StarbaseRoomData*> order;
    std::vector<std::pair<int32_t, StarbaseRoomData*>> keyed;
    for (auto _ : state)
    {
        keyed.clear();
        for (const Ref<StarbaseRoomData>& room : rooms)
        {
            keyed.emplace_back(room->get_Priority(), room.Get());
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        benchmark::DoNotOptimize(keyed.data());
        state.PauseTiming();
        ScriptRuntime::SafePoint(); // the empty next upgrades of rooms at their last level go
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRooms);
}
BENCHMARK(BM_DeriveAndSortRooms);

void BM_SortPrecomputedKeys(benchmark::State& state)
{
    World();
    const std::vector<Ref<StarbaseRoomData>> rooms = MakeRooms();
    std::vector<std::pair<int32_t, StarbaseRoomData*>> precomputed;
    for (const Ref<StarbaseRoomData>& room : rooms)
        precomputed.emplace_back(room->get_Priority(), room.Get());
    std::vector<std::pair<int32_t, StarbaseRoomData*>> keyed;
    for (auto _ : state)
    {
        keyed = precomputed;
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        benchmark::DoNotOptimize(keyed.data());
    }
    state.SetItemsProcessed(state.iterations() * kRooms);
}
BENCHMARK(BM_SortPrecomputedKeys);
}
