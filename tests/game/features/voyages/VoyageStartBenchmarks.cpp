// The start screen's seating: for each of 12 seats the crew picker opens over the captain's 1,000
// crew members (filtered by status and the seat's skill, evaluated and listed), a crew member is
// seated and the six skill totals and the antimatter are recomputed; against a bare loop that
// filters the same crew for each seat and sums the same totals.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/features/voyages/VoyageSelectSupport.h"

#include "game/core/player/Account.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/voyages/VoyageSelectPanel.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/VoyageScreens.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Kits/Tween/Tween.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kCrew = 1000;
constexpr int kSeats = 12;
constexpr const char* kTraits[] = {"brave", "clever", "calm", "fast"};

class StartWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}

    StartWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        captain = GameTests::FileAccount()->character;
        captain->voyageDescriptions = New<ScriptRuntime::List<Ref<VoyageDescription>>>();
        captain->crew = New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        description = GameTests::VoyageSelect::AddOffer(captain);
        for (int i = 0; i < kSeats; ++i)
            GameTests::VoyageSelect::AddSeat(description, "seat", i % 6 + 1, kTraits[i % 4]);
        GameTests::VoyageSelect::AddShip(captain, 51, 1000, "");
        GameTests::VoyageSelect::AddShip(captain, 52, 1200, "fast");

        std::mt19937 random(7);
        for (int i = 0; i < kCrew; ++i)
        {
            GameTests::VoyageSelect::SkillValues skills;
            for (int skill = 1; skill <= 6; ++skill)
                if (random() % 2)
                {
                    const int32_t min = int32_t(random() % 50);
                    skills.push_back({skill, int32_t(random() % 1000), min, min + int32_t(random() % 50)});
                }
            GameTests::VoyageSelect::AddCrew(captain, 1000 + i, skills, {kTraits[random() % 4]});
        }
        // Two crew members a seat with its skill, seated in turn: each pass replaces the other's.
        for (auto& set : choices)
            for (int seat = 0; seat < kSeats; ++seat)
                for (int32_t i = 0; i < captain->crew->Count(); ++i)
                {
                    const Ref<OwnedCrew> crew = (*captain->crew)[i];
                    if (crew->HasSkill((*description->crewSlots)[seat]->skill) && !Chosen(crew))
                    {
                        set[size_t(seat)] = crew;
                        break;
                    }
                }

        built = Screens::BuildVoyageSelectPanel(Screens::ScreenStyle(), MakeRect("Canvas"));
        panel = built.root->GetComponent<VoyageSelectPanel>();
        RunFrames(1);
        UIMgr::get_Instance()->GotoPanel<VoyageSelectPanel>();
        RunFrames(2);
    }
    // Frames of a second each, between two passes: the picker's slides, the totals' punches and
    // the waits they started run out, as they would between a player's picks.
    void Settle() { RunFrames(2, 1.0); }
    // The antimatter the seated set is worth: the second ship (the one the flipper picks), its trait
    // and each crew member that has its own seat's trait.
    int32_t PlainAntimatter(const std::array<Ref<OwnedCrew>, kSeats>& seated) const
    {
        const Ref<Ship> ship = (*captain->ships)[1];
        int32_t total = ship->antimatter + (ship->HasTrait(description->shipTrait) ? GameTests::VoyageSelect::kShipTraitBonus : 0);
        for (int i = 0; i < kSeats; ++i)
            if (seated[size_t(i)] && seated[size_t(i)]->HasTrait((*description->crewSlots)[i]->trait))
                total += GameTests::VoyageSelect::kCrewTraitBonus;
        return total;
    }
    bool Chosen(const Ref<OwnedCrew>& crew) const
    {
        for (const auto& set : choices)
            for (const Ref<OwnedCrew>& c : set)
                if (c.Get() == crew.Get())
                    return true;
        return false;
    }

    Ref<Character> captain;
    Ref<VoyageDescription> description;
    Screens::BuiltScreen built;
    Ref<VoyageSelectPanel> panel;
    std::array<std::array<Ref<OwnedCrew>, kSeats>, 2> choices;
};

StartWorld& World()
{
    static StartWorld* s_World = new StartWorld(); // kept to the end of the process
    return *s_World;
}

void BM_SeatTwelveCrewThroughThePicker(benchmark::State& state)
{
    StartWorld& world = World();
    if (!world.panel->get_Entered() || world.panel->slotWidgets.size() != size_t(kSeats))
    {
        state.SkipWithError("the start screen did not open with its seats");
        return;
    }
    size_t pass = 0;
    for (auto _ : state)
    {
        const auto& set = world.choices[pass++ % 2];
        for (int seat = 0; seat < kSeats; ++seat)
        {
            world.panel->ShowSelectionPanel((*world.description->crewSlots)[seat], world.panel->slotWidgets[size_t(seat)]);
            world.panel->OnCrewSelect(set[size_t(seat)]);
        }
        state.PauseTiming();
        world.Settle();
        state.ResumeTiming();
    }
    if (!world.panel->nextBtn->get_interactable())
        state.SkipWithError("not every seat was filled");
    if (world.panel->get_AntimatterTotal() != world.PlainAntimatter(world.choices[(pass - 1) % 2]))
        state.SkipWithError("the antimatter differs from the plain sum");
    state.counters["listed"] = double(world.panel->selectCrewPanel->get_AllCrew().size());
    state.counters["antimatter"] = double(world.panel->get_AntimatterTotal());
}
BENCHMARK(BM_SeatTwelveCrewThroughThePicker)->Unit(benchmark::kMicrosecond);

void BM_BareLoopOverTheSameCrew(benchmark::State& state)
{
    StartWorld& world = World();
    ScriptRuntime::List<Ref<OwnedCrew>>& crew = *world.captain->crew;
    ScriptRuntime::List<Ref<VoyageCrewSlot>>& seats = *world.description->crewSlots;
    std::array<Ref<OwnedCrew>, kSeats> seated;
    std::vector<int32_t> listed;
    int32_t antimatter = 0;
    size_t pass = 0;
    for (auto _ : state)
    {
        const auto& set = world.choices[pass++ % 2];
        for (int seat = 0; seat < kSeats; ++seat)
        {
            const Skill skill = seats[seat]->skill;
            listed.clear();
            for (int32_t i = 0; i < crew.Count(); ++i)
            {
                const Ref<OwnedCrew>& c = crew[i];
                const CrewActiveStatus status = c->get_ActiveStatus();
                if ((status == CrewActiveStatus::Idle || status == CrewActiveStatus::ChoosingVoyage) && c->HasSkill(skill))
                    listed.push_back(VoyageSelectPanel::ModifiedSkillValue(c, skill));
            }
            seated[size_t(seat)] = set[size_t(seat)];

            std::array<std::array<int32_t, 3>, 6> totals{};
            std::array<bool, 6> held{};
            for (const Ref<OwnedCrew>& s : seated)
                if (s)
                    for (int32_t k = 0; k < 6; ++k)
                        if (const Ref<SkillValue> value = s->GetSkill(Skill(k + 1)))
                        {
                            held[size_t(k)] = true;
                            totals[size_t(k)][0] += value->core;
                            totals[size_t(k)][1] += value->min;
                            totals[size_t(k)][2] += value->max;
                        }
            int32_t shown = 0;
            for (size_t k = 0; k < 6; ++k)
                shown += held[k] ? totals[k][0] + (totals[k][1] + totals[k][2]) / 2 : 0;
            benchmark::DoNotOptimize(shown);
            antimatter = world.PlainAntimatter(seated);
            benchmark::DoNotOptimize(listed.data());
        }
    }
    state.counters["listed"] = double(listed.size());
    state.counters["antimatter"] = double(antimatter);
}
BENCHMARK(BM_BareLoopOverTheSameCrew)->Unit(benchmark::kMicrosecond);
} // namespace
