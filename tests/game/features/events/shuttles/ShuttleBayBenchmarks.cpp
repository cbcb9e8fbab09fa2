// The bay's order of 40 factions with 10 shuttles each (state ranks, token holders to the front),
// against std::stable_sort of the same rows on keys computed beforehand.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/items/ItemsRecords.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kFactions = 40;
constexpr int kShuttlesEach = 10;

struct Bay
{
    Ref<ShuttleBayPanel> panel;
};

Bay& Made()
{
    static Bay s_Bay = [] {
        static GameTests::GameBenchmarkWorld s_World;
        const Ref<Account> account = GameTests::FileAccount();
        if (!account->character)
        {
            account->character = New<Character>();
            account->character->Init();
        }
        const Ref<Character> captain = account->character;
        captain->factions = New<ScriptRuntime::List<Ref<Faction>>>();
        captain->events = New<ScriptRuntime::List<Ref<GameEvent>>>();
        captain->items = New<ScriptRuntime::List<Ref<Item>>>();
        captain->shuttleAdventures = New<ScriptRuntime::List<Ref<ShuttleAdventure>>>();
        for (int f = 0; f < kFactions; ++f)
        {
            const Ref<Faction> faction = New<Faction>();
            faction->id = f + 1;
            faction->shuttleTokenArchetypeId = 500 + f;
            captain->factions->Add(faction);
            if (f % 3 == 0)
            {
                const Ref<Item> token = New<Item>();
                token->Init();
                token->archetypeId = 500 + f;
                token->quantity = 1;
                captain->items->Add(token);
            }
            const Ref<ShuttleAdventure> adventure = New<ShuttleAdventure>();
            adventure->id = f + 1;
            adventure->factionId = f + 1;
            adventure->shuttles = New<ScriptRuntime::List<Ref<Shuttle>>>();
            for (int s = 0; s < kShuttlesEach; ++s)
            {
                const Ref<Shuttle> shuttle = New<Shuttle>();
                shuttle->id = f * kShuttlesEach + s + 1;
                shuttle->state = (f + s) % 3;
                adventure->shuttles->Add(shuttle);
            }
            captain->shuttleAdventures->Add(adventure);
        }
        Bay bay;
        bay.panel = ReravUveruv::GameObject::New(String("bay"))->AddComponent<ShuttleBayPanel>();
        return bay;
    }();
    return s_Bay;
}

void BM_SortBay(benchmark::State& state)
{
    Bay& bay = Made();
    for (auto _ : state)
    {
        bay.panel->SortFactionsAndShuttles();
        benchmark::DoNotOptimize(bay.panel->shuttles.data());
    }
}
BENCHMARK(BM_SortBay);

void BM_StableSortPrecomputedKeys(benchmark::State& state)
{
    Bay& bay = Made();
    bay.panel->SortFactionsAndShuttles();
    std::vector<std::pair<int32_t, Ref<Shuttle>>> shuttles;
    for (const Ref<Shuttle>& shuttle : bay.panel->shuttles)
        shuttles.emplace_back(shuttle->state == 2 ? 0 : shuttle->state == 1 ? 1 : 2, shuttle);
    std::vector<std::pair<int32_t, Ref<Faction>>> factions;
    const Ref<Character> captain = Character::Captain();
    for (int32_t i = 0; i < captain->factions->Count(); ++i)
        factions.emplace_back((i % 3 == 0) ? -i : 0, (*captain->factions)[i]);
    for (auto _ : state)
    {
        std::vector<std::pair<int32_t, Ref<Shuttle>>> rows = shuttles;
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<int32_t, Ref<Faction>>> ordered = factions;
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(ordered.data());
    }
}
BENCHMARK(BM_StableSortPrecomputedKeys);
}
