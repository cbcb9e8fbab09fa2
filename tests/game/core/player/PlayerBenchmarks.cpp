// Loading the later-load fixture with 1,000 crew into the record that holds it already (the
// in-place merge) against loading it into a fresh record, and the energy balance the top bar reads
// every second against a bare read of the clock.
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlayerProtocol.h"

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
}
