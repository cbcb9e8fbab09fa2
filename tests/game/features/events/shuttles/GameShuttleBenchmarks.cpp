// The crew picker's sort for one seat over 1,000 crew members: with the seat value computed inside
// the comparison, and as the picker sorts (each value computed once), against sorting the same
// crew by values computed beforehand.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ServerConfig.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/json/JsonReader.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/shuttles/ShuttlePanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"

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

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

constexpr int kCrew = 1000;

struct Picker
{
    Ref<Shuttle> shuttle;
    Ref<ShuttleCrewSlot> widget;
    std::vector<Ref<Crew>> crew;
};

// A seat of two groups (a pair and a single skill) with two trait bonuses on a shuttle whose
// event features 20 crew symbols; 1,000 crew of few distinct values, so ties reach every key.
Picker& Made()
{
    static Picker s_Picker = [] {
        World();
        const Ref<ConfigFromServer> config = GameTests::TestServerConfig();
        config->shuttle = New<ShuttleConfig>();
        config->shuttle->otherSkillWeight = 0.25f;
        Picker picker;
        picker.shuttle = New<Shuttle>();
        JsonSerializable::Deserialize(
            picker.shuttle.Get(),
            Json::Read(R"({"id":1,"slots":[{"skills":["Leadership,Research","Engineering"],"trait_bonuses":{"pilot":25,"medic":40}}]})"), 0);
        picker.shuttle->eventOverride = New<ShuttleOverride>();
        picker.shuttle->eventOverride->crewBonuses = New<ScriptRuntime::Dictionary<String, float>>();
        for (int i = 0; i < 20; ++i)
            picker.shuttle->eventOverride->crewBonuses->set_Item(String("featured" + std::to_string(i * 50)), 1.5f);
        const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("seat"));
        picker.widget = host->AddComponent<ShuttleCrewSlot>();
        picker.widget->slot = (*picker.shuttle->slots)[0];
        const char* skills[] = {"Leadership", "Research", "Engineering"};
        for (int i = 0; i < kCrew; ++i)
        {
            const Ref<Crew> member = New<OwnedCrew>();
            member->skills = New<Crew::SkillDictionary>();
            for (int s = 0; s < 3; ++s)
            {
                const Ref<SkillValue> value = New<SkillValue>();
                value->core = 100 * ((i * (s + 3)) % 7);
                member->skills->set_Item(String(skills[s]), value);
            }
            member->traits = New<ScriptRuntime::List<String>>();
            if (i % 3 == 0)
                member->traits->Add(String("pilot"));
            member->symbol = String((i % 50 == 0 ? "featured" : "crew") + std::to_string(i));
            member->archetypeId = (i * 7919) % kCrew;
            member->maxRarity = i % 5;
            member->rarity = i % 3;
            member->level = i % 4;
            picker.crew.push_back(member);
        }
        return picker;
    }();
    return s_Picker;
}

void BM_PickerSortSeatValueInComparison(benchmark::State& state)
{
    Picker& picker = Made();
    for (auto _ : state)
    {
        std::vector<Ref<Crew>> crew = picker.crew;
        std::stable_sort(crew.begin(), crew.end(),
                         [&](const Ref<Crew>& a, const Ref<Crew>& b) { return picker.widget->CrewSortingFunction(a, b) < 0; });
        benchmark::DoNotOptimize(crew.data());
    }
}
BENCHMARK(BM_PickerSortSeatValueInComparison);

void BM_PickerSortValuesOncePerSort(benchmark::State& state)
{
    Picker& picker = Made();
    for (auto _ : state)
    {
        std::vector<Ref<Crew>> crew = picker.crew;
        picker.widget->SortCrew(crew);
        benchmark::DoNotOptimize(crew.data());
    }
}
BENCHMARK(BM_PickerSortValuesOncePerSort);

void BM_SortByPrecomputedValues(benchmark::State& state)
{
    Picker& picker = Made();
    std::vector<std::pair<float, Ref<Crew>>> valued;
    for (const Ref<Crew>& member : picker.crew)
        valued.emplace_back(picker.widget->slot->CalcSkillValue(member, nullptr), member);
    for (auto _ : state)
    {
        std::vector<std::pair<float, Ref<Crew>>> crew = valued;
        std::stable_sort(crew.begin(), crew.end(), [](const auto& a, const auto& b) {
            return ShuttleCrewSlot::CompareCrew(a.first, *a.second, b.first, *b.second) < 0;
        });
        benchmark::DoNotOptimize(crew.data());
    }
}
BENCHMARK(BM_SortByPrecomputedValues);
}
