// Opening the crew details panel on a captain of 1,000 crew (the picker's selector sort and relist
// of its crew cards, the large card and its equipment slots), against a stable sort of the same
// 1,000 crew by one integer key in the same run.
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewCardXL.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/ui/screens/CrewScreens.h"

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

// The captain's 1,000 crew of mixed levels, rarities, favourites and overflow, and the panel as
// its screen builder makes it on a canvas.
struct DetailsFixture
{
    Screens::BuiltScreen built;
    Ref<CrewDetailsPanel> panel;
    std::vector<Ref<Crew>> crew;
    DetailsFixture()
    {
        World();
        const Ref<Account> account = GameTests::FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        account->character->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        account->character->crewLimit = kCrew;
        std::mt19937 random(7);
        for (int i = 0; i < kCrew; ++i)
        {
            Ref<OwnedCrew> member = ScriptRuntime::New<OwnedCrew>();
            member->Init();
            member->id = i + 1;
            member->archetypeId = i + 1;
            member->symbol = member->name = member->shortName = String(("crew" + std::to_string(i)).c_str());
            member->level = int32_t(random() % 100) + 1;
            member->maxRarity = int32_t(random() % 5) + 1;
            member->rarity = int32_t(random() % uint32_t(member->maxRarity)) + 1;
            member->favorite = random() % 10 == 0;
            member->skills = Crew::SkillDictionary::New();
            member->equipment = ScriptRuntime::NewArray<int32_t>(4);
            account->character->crew->Add(member);
            crew.push_back(Ref<Crew>(member));
        }
        const Ref<ReravUveruv::GameObject> canvas = ReravUveruv::GameObject::New(String("Canvas"));
        canvas->AddComponent<ReravUveruv::RectTransform>();
        canvas->AddComponent<ReravUveruv::Canvas>();
        built = Screens::BuildCrewDetailsPanel(Screens::ScreenStyle(), Screens::TileRefs::Full, canvas);
        panel = built.root->GetComponent<CrewDetailsPanel>();
        World().Loop().Frame();
    }
};

DetailsFixture& Details()
{
    static DetailsFixture s_Fixture;
    return s_Fixture;
}

void BM_OpenCrewDetailsOn1000Crew(benchmark::State& state)
{
    DetailsFixture& fixture = Details();
    size_t next = 0;
    for (auto _ : state)
    {
        CrewDetailsPanel::Open(fixture.crew[next]);
        benchmark::DoNotOptimize(fixture.panel->get_currentCrew().Get());
        fixture.panel->Close();
        next = (next + 1) % fixture.crew.size();
        ScriptRuntime::SafePoint();
    }
    CrewDetailsPanel::Open(fixture.crew[0]);
    if (!fixture.panel->get_currentCrew() || fixture.panel->crewCard->get_crew().Get() != fixture.panel->get_currentCrew().Get() ||
        int32_t(fixture.panel->picker->get_AllCrew().size()) != kCrew)
        state.SkipWithError("the panel does not show the crew");
    fixture.panel->Close();
}
BENCHMARK(BM_OpenCrewDetailsOn1000Crew);

void BM_StableSortOf1000CrewByLevel(benchmark::State& state)
{
    DetailsFixture& fixture = Details();
    std::vector<Ref<Crew>> work;
    for (auto _ : state)
    {
        work = fixture.crew;
        std::stable_sort(work.begin(), work.end(), [](const Ref<Crew>& a, const Ref<Crew>& b) { return a->level > b->level; });
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_StableSortOf1000CrewByLevel);
} // namespace
