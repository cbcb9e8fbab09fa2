// The crew picker's re-sort on a skill-toggle change for 1,000 crew (the filter, the evaluator and
// the stable sort; the picker has no list here, so no cell is rebound) against a stable sort of
// 1,000 precomputed integer keys in the same run.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/SelectCrewPanel.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kCrew = 1000;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

struct PickerFixture
{
    Ref<SelectCrewPanel> picker;
    Ref<ReravUveruv::UI::Toggle> toggles[2];
    PickerFixture()
    {
        World();
        const Ref<Account> account = GameTests::FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        account->character->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        std::mt19937 random(7);
        for (int i = 0; i < kCrew; ++i)
        {
            Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
            crew->Init();
            crew->symbol = crew->name = crew->shortName = String(("crew" + std::to_string(i)).c_str());
            crew->level = int32_t(random() % 100);
            crew->skills = Crew::SkillDictionary::New();
            for (int skill = 1; skill <= 6; ++skill)
                if (random() % 2)
                {
                    Ref<SkillValue> value = ScriptRuntime::New<SkillValue>();
                    value->core = int32_t(random() % 1000);
                    value->min = int32_t(random() % 50);
                    value->max = value->min + int32_t(random() % 50);
                    crew->skills->set_Item(SkillUtil::ToString(Skill(skill)), value);
                }
            account->character->crew->Add(crew);
        }
        const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Picker"));
        host->AddComponent<ReravUveruv::CanvasGroup>();
        picker = host->AddComponent<SelectCrewPanel>();
        for (auto* slot : {&picker->skillToggle1, &picker->skillToggle2})
            *slot = ReravUveruv::GameObject::New(String("Toggle"))->AddComponent<ReravUveruv::UI::Toggle>();
        SelectCrewPanel::Build(picker).CrewSorter(&SelectCrewPanel::SortCrewByLevel).Show();
        World().Loop().Frame();
    }
};

PickerFixture& Picker()
{
    static PickerFixture s_Fixture;
    return s_Fixture;
}

void BM_PickerToggleResort(benchmark::State& state)
{
    PickerFixture& fixture = Picker();
    Skill next = Skill(1);
    for (auto _ : state)
    {
        fixture.picker->SetToggle(next);
        next = next == Skill(1) ? Skill(2) : Skill(1);
        benchmark::DoNotOptimize(fixture.picker->get_AllCrew().data());
    }
    state.counters["listed"] = double(fixture.picker->get_AllCrew().size());
}
BENCHMARK(BM_PickerToggleResort);

void BM_StableSortOfPrecomputedKeys(benchmark::State& state)
{
    std::mt19937 random(7);
    std::vector<int32_t> keys(kCrew);
    for (int32_t& key : keys)
        key = int32_t(random() % 1000);
    std::vector<int32_t> work;
    for (auto _ : state)
    {
        work = keys;
        std::stable_sort(work.begin(), work.end(), [](int32_t a, int32_t b) { return a > b; });
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_StableSortOfPrecomputedKeys);
} // namespace
