// Loading the later-load fixture with 1,000 crew into the record that holds it already (the
// in-place merge) against loading it into a fresh record; the energy balance the top bar reads
// every second against a bare read of the clock; the panel refreshes' queries (FindCrew,
// GetQuestsForPOI) on 1,000 crew and 300 missions, and one completion-poller check over 1,000 crew
// and 50 shuttle adventures with nothing due, each against a bare loop over the same list.
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/core/player/CompletionPoller.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/core/protocol/PlayerProtocol.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using ScriptRuntime::Ref;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

// The later-load fixture's captain with 1,000 crew.
const Game::Json::Value& LaterCaptain()
{
    static const Game::Json::Value s_Captain = [] {
        std::string text = korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/Shared/game/fixtures/later-load-player.json");
        std::string crew = "[";
        for (int i = 1; i <= 1000; ++i)
            crew += std::string(i > 1 ? "," : "") + "{\"id\":" + std::to_string(i) + ",\"symbol\":\"crew" + std::to_string(i) +
                    "\",\"level\":" + std::to_string(i % 100) + "}";
        crew += "]";
        const Game::Json::Value body = Game::Json::Read(text);
        Game::Json::Value captain = *body.AsDict()->Find(Game::Protocol::ObjectType::kCharacter);
        captain.AsDict()->Add(Game::Protocol::CharacterMember::kCrew, Game::Json::Read(crew));
        return captain;
    }();
    return s_Captain;
}

void Load(Game::Character& captain)
{
    Game::NetMsg::StartedProcessingResponse();
    Game::JsonSerializable::Deserialize(&captain, LaterCaptain(), 0);
    Game::NetMsg::FinishedProcessingResponse(nullptr);
}

void BM_LaterLoadIntoTheExistingRecord(benchmark::State& state)
{
    World();
    const Ref<Game::Character> captain = ScriptRuntime::New<Game::Character>();
    Load(*captain);
    for (auto _ : state)
    {
        Load(*captain);
        ScriptRuntime::SafePoint();
    }
    if (captain->crew->Count() != 1000)
        state.SkipWithError("the merge did not keep the crew");
}
BENCHMARK(BM_LaterLoadIntoTheExistingRecord)->Unit(benchmark::kMillisecond);

void BM_LaterLoadIntoAFreshRecord(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        const Ref<Game::Character> captain = ScriptRuntime::New<Game::Character>();
        Load(*captain);
        ScriptRuntime::SafePoint();
    }
}
BENCHMARK(BM_LaterLoadIntoAFreshRecord)->Unit(benchmark::kMillisecond);

void BM_EnergyBalance(benchmark::State& state)
{
    World();
    const Ref<Game::Character> captain = ScriptRuntime::New<Game::Character>();
    Load(*captain);
    for (auto _ : state)
        benchmark::DoNotOptimize(captain->replayEnergy->get_Balance());
}
BENCHMARK(BM_EnergyBalance);

void BM_BareClockRead(benchmark::State& state)
{
    World();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReravUveruv::SystemClock::get_now());
}
BENCHMARK(BM_BareClockRead);

// A captain built in code: 1,000 crew, 300 missions whose current quests alternate between two
// places, and 50 shuttle adventures of 3 shuttles; no timer is due.
const Ref<Game::Character>& QueryCaptain()
{
    static const Ref<Game::Character> s_Captain = [] {
        World();
        const Ref<Game::Character> captain = ScriptRuntime::New<Game::Character>();
        const float later = Game::Timestamp::Now() + 3600.0f;
        for (int32_t i = 1; i <= 1000; ++i)
        {
            const Ref<Game::OwnedCrew> member = ScriptRuntime::New<Game::OwnedCrew>();
            member->id = i;
            member->overflowTime = Game::Timestamp(i % 2 ? later : 0.0f);
            captain->crew->Add(member);
        }
        for (int32_t i = 1; i <= 300; ++i)
        {
            const Ref<Game::Quest> quest = ScriptRuntime::New<Game::Quest>();
            quest->id = i;
            quest->place = ScriptRuntime::String(i % 2 ? "earth" : "mars");
            const Ref<Game::Mission> mission = ScriptRuntime::New<Game::Mission>();
            mission->id = i;
            mission->state = 1;
            mission->currentQuest = quest;
            captain->missions->Add(mission);
        }
        for (int32_t i = 1; i <= 50; ++i)
        {
            const Ref<Game::ShuttleAdventure> adventure = ScriptRuntime::New<Game::ShuttleAdventure>();
            adventure->shuttles = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Shuttle>>>();
            for (int32_t j = 0; j < 3; ++j)
            {
                const Ref<Game::Shuttle> shuttle = ScriptRuntime::New<Game::Shuttle>();
                shuttle->id = i * 10 + j;
                shuttle->returnsAt = Game::Timestamp(later);
                adventure->shuttles->Add(shuttle);
            }
            captain->shuttleAdventures->Add(adventure);
        }
        return captain;
    }();
    return s_Captain;
}

void BM_FindCrew(benchmark::State& state)
{
    const Ref<Game::Character>& captain = QueryCaptain();
    for (auto _ : state)
        benchmark::DoNotOptimize(captain->FindCrew(1000).Get());
}
BENCHMARK(BM_FindCrew);

void BM_FindCrewBareLoop(benchmark::State& state)
{
    const Ref<Game::Character>& captain = QueryCaptain();
    for (auto _ : state)
    {
        Game::OwnedCrew* found = nullptr;
        for (int32_t i = 0; i < captain->crew->Count() && !found; ++i)
            if ((*captain->crew)[i]->id == 1000)
                found = (*captain->crew)[i].Get();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindCrewBareLoop);

void BM_GetQuestsForPOI(benchmark::State& state)
{
    const Ref<Game::Character>& captain = QueryCaptain();
    const ScriptRuntime::String place("earth");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(captain->GetQuestsForPOI(place, true).Get());
        ScriptRuntime::SafePoint();
    }
}
BENCHMARK(BM_GetQuestsForPOI);

void BM_QuestsForPOIBareLoop(benchmark::State& state)
{
    const Ref<Game::Character>& captain = QueryCaptain();
    const ScriptRuntime::String place("earth");
    for (auto _ : state)
    {
        const Ref<ScriptRuntime::List<Ref<Game::Quest>>> found = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Quest>>>();
        for (int32_t i = 0; i < captain->missions->Count(); ++i)
            if (const Ref<Game::Quest>& quest = (*captain->missions)[i]->currentQuest; quest->place == place)
                found->Add(quest);
        benchmark::DoNotOptimize(found.Get());
        ScriptRuntime::SafePoint();
    }
}
BENCHMARK(BM_QuestsForPOIBareLoop);

void BM_PollerCheck(benchmark::State& state)
{
    const Ref<Game::Character>& captain = QueryCaptain();
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(ScriptRuntime::String("Poller"));
    const Ref<Game::CompletionPoller> poller = host->AddComponent<Game::CompletionPoller>();
    poller->character = captain;
    for (auto _ : state)
    {
        poller->CheckCrew();
        poller->CheckShuttles();
        poller->CheckStimpack();
    }
    if (!poller->expiringCrew.empty() || !poller->updatingShuttles.empty())
        state.SkipWithError("something was due");
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(host.Get()));
}
BENCHMARK(BM_PollerCheck);

void BM_PollerBareLoop(benchmark::State& state)
{
    const Ref<Game::Character>& captain = QueryCaptain();
    for (auto _ : state)
    {
        int due = 0;
        for (int32_t i = 0; i < captain->crew->Count(); ++i)
            due += (*captain->crew)[i]->overflowTime.get_IsComplete();
        for (int32_t i = 0; i < captain->shuttleAdventures->Count(); ++i)
        {
            const auto& shuttles = (*captain->shuttleAdventures)[i]->shuttles;
            for (int32_t j = 0; j < shuttles->Count(); ++j)
                due += (*shuttles)[j]->returnsAt.get_IsComplete();
        }
        benchmark::DoNotOptimize(due);
    }
}
BENCHMARK(BM_PollerBareLoop);
}
