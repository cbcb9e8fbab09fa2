// Routing 10,000 events over 20 registered machines, none of which takes them (each event is
// offered to every machine), against a bare map lookup of the same event types.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/features/tutorial/TutorialStateMachine.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;

constexpr int kMachines = 20;
constexpr int kEvents = 10000;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

std::string Definition(int machine)
{
    std::string states;
    for (int s = 1; s <= 5; ++s)
        states += std::string(s > 1 ? "," : "") + R"({"id":"m)" + std::to_string(machine) + "_" + std::to_string(s) + R"(","order":)" +
                  std::to_string(s) + R"(,"enter":{"event":"e)" + std::to_string(machine) + R"(","step":")" + std::to_string(s) + R"("}})";
    return R"({"symbol":"m)" + std::to_string(machine) + R"(","states":[)" + states + "]}";
}

// The events: the machines' own types with a step none of them waits for.
const std::vector<TutorialEventMap>& Events()
{
    static const std::vector<TutorialEventMap> s_Events = [] {
        std::vector<TutorialEventMap> events;
        for (int i = 0; i < kEvents; ++i)
            events.push_back({{"event", "e" + std::to_string(i % kMachines)}, {"step", "9"}});
        return events;
    }();
    return s_Events;
}

void BM_RouteEventsOverTwentyMachines(benchmark::State& state)
{
    World();
    TutorialStateMachineManager::ResetInstance();
    const Ref<TutorialStateMachineManager> manager = TutorialStateMachineManager::get_Instance();
    for (int m = 0; m < kMachines; ++m)
    {
        const Ref<TutorialStateMachine> machine = ScriptRuntime::New<TutorialStateMachine>();
        JsonSerializable::Deserialize(machine.Get(), Json::Read(Definition(m)), 1);
        manager->Register(machine);
    }
    for (auto _ : state)
        for (const TutorialEventMap& event : Events())
            benchmark::DoNotOptimize(manager->FireEvent(event));
    if (manager->get_ActiveStateMachine())
        state.SkipWithError("an event was taken");
    TutorialStateMachineManager::ResetInstance();
}
BENCHMARK(BM_RouteEventsOverTwentyMachines)->Unit(benchmark::kMillisecond);

void BM_BareMapLookupOfTheSameTypes(benchmark::State& state)
{
    std::map<std::string, int> machines;
    for (int m = 0; m < kMachines; ++m)
        machines["e" + std::to_string(m)] = m;
    for (auto _ : state)
        for (const TutorialEventMap& event : Events())
            benchmark::DoNotOptimize(machines.find(event.at("event")));
}
BENCHMARK(BM_BareMapLookupOfTheSameTypes)->Unit(benchmark::kMillisecond);
}
