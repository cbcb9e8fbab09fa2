// The crew picker rebuilt and sorted on a skill-toggle change for 1,000 crew (the filter, the
// evaluator, the stable sort and the relist of the visible cards of its virtual list), against a
// stable sort of 1,000 precomputed integer keys in the same run.
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/ui/screens/TileScreens.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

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
    GameTests::AddCanvasClasses();
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

// The picker as its screen builder makes it (toggles, sort dropdown, a virtual list of full crew
// cards) on a canvas, opened over the captain's 1,000 crew in the host's level order.
struct PickerFixture
{
    Screens::BuiltScreen built;
    Ref<SelectCrewPanel> picker;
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
        const Ref<ReravUveruv::GameObject> canvas = ReravUveruv::GameObject::New(String("Canvas"));
        canvas->AddComponent<ReravUveruv::RectTransform>();
        canvas->AddComponent<ReravUveruv::Canvas>();
        built = Screens::BuildCrewPicker(Screens::ScreenStyle(), Screens::TileRefs::Full, canvas);
        picker = built.root->GetComponent<SelectCrewPanel>();
        World().Loop().Frame();
        SelectCrewPanel::Build(picker).CrewSorter(&SelectCrewPanel::SortCrewByLevel).Show();
        World().Loop().Frame();
    }
    int32_t VisibleCells() const { return picker->list->get_EndIndex() - picker->list->get_StartIndex(); }
    // The first visible card shows the first listed crew member.
    bool Relisted() const
    {
        const Ref<ReravUveruv::GameObject> cell = picker->list->GetCell(picker->list->get_StartIndex());
        const Ref<CrewCard> card = cell ? cell->GetComponent<CrewCard>() : nullptr;
        return card && !picker->get_AllCrew().empty() && card->get_crew().Get() == picker->get_AllCrew().front().Get();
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
        ScriptRuntime::SafePoint(); // the frame's frees of what the change left behind
    }
    if (fixture.VisibleCells() <= 0 || !fixture.Relisted())
        state.SkipWithError("the list does not show the sorted crew");
    state.counters["listed"] = double(fixture.picker->get_AllCrew().size());
    state.counters["cells"] = double(fixture.VisibleCells());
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
