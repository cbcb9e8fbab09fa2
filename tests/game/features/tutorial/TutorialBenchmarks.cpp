// The command queue's cost per command: 10,000 immediate commands that complete at once, run
// through TutorialManager (the once-only completion, the analytics event of each command, the
// queue-emptied event at the end), against a bare std::deque loop calling the same command
// functions with one reused completion. And routing 10,000 events over 20 registered machines that
// none takes (each event is offered to every machine), against a bare map lookup of the same types.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/features/tutorial/TutorialStateMachine.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace
{
using ScriptRuntime::Ref;
constexpr int kCommands = 10000;

class ImmediateNoop final : public Game::TutorialCommand
{
    KORVO_SCRIPT_CLASS(ImmediateNoop, Game::TutorialCommand)
public:
    void Execute(Done onComplete) override { onComplete(); }
    bool SupportsImmediateExecution() override { return true; }
};

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    static const bool s_Registered = [] {
        ScriptRuntime::RegisterImage("TutorialBenchmarks.dll", [](ScriptRuntime::ImageBuilder& image) {
            image.Class<ImmediateNoop>("", "ImmediateNoop");
        });
        return true;
    }();
    (void)s_Registered;
    return s_World;
}

std::vector<Ref<Game::TutorialCommand>> Commands()
{
    std::vector<Ref<Game::TutorialCommand>> commands;
    for (int i = 0; i < kCommands; ++i)
        commands.push_back(Ref<Game::TutorialCommand>(ScriptRuntime::New<ImmediateNoop>().Get()));
    return commands;
}

void BM_TutorialQueue10000ImmediateNoops(benchmark::State& state)
{
    World();
    const Ref<Game::TutorialManager> manager = Game::TutorialManager::get_instance();
    manager->StartProcessingCommands();
    const std::vector<Ref<Game::TutorialCommand>> commands = Commands();
    for (auto _ : state)
    {
        state.PauseTiming();
        manager->Pause(true);
        for (const Ref<Game::TutorialCommand>& command : commands)
            manager->QueueCommand(command);
        state.ResumeTiming();
        manager->Pause(false);
        benchmark::DoNotOptimize(manager->get_Idle());
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_TutorialQueue10000ImmediateNoops)->Unit(benchmark::kMillisecond);

void BM_BareDequeLoop10000ImmediateNoops(benchmark::State& state)
{
    World();
    const std::vector<Ref<Game::TutorialCommand>> commands = Commands();
    bool completed = false;
    const Game::TutorialCommand::Done done = Game::TutorialCommand::Done::From([&completed] { completed = true; });
    for (auto _ : state)
    {
        state.PauseTiming();
        std::deque<Ref<Game::TutorialCommand>> queue(commands.begin(), commands.end());
        state.ResumeTiming();
        while (!queue.empty())
        {
            const Ref<Game::TutorialCommand> current = queue.front();
            queue.pop_front();
            completed = false;
            current->Execute(done);
            if (completed && !queue.empty() && !queue.front()->SupportsImmediateExecution())
                break;
        }
        benchmark::DoNotOptimize(completed);
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_BareDequeLoop10000ImmediateNoops)->Unit(benchmark::kMillisecond);

constexpr int kMachines = 20;
constexpr int kEvents = 10000;

std::string Definition(int machine)
{
    std::string states;
    for (int s = 1; s <= 5; ++s)
        states += std::string(s > 1 ? "," : "") + R"({"id":"m)" + std::to_string(machine) + "_" + std::to_string(s) + R"(","order":)" +
                  std::to_string(s) + R"(,"enter":{"event":"e)" + std::to_string(machine) + R"(","step":")" + std::to_string(s) + R"("}})";
    return R"({"symbol":"m)" + std::to_string(machine) + R"(","states":[)" + states + "]}";
}

// The events: the machines' own types with a step none of them waits for.
const std::vector<Game::TutorialEventMap>& Events()
{
    static const std::vector<Game::TutorialEventMap> s_Events = [] {
        std::vector<Game::TutorialEventMap> events;
        for (int i = 0; i < kEvents; ++i)
            events.push_back({{"event", "e" + std::to_string(i % kMachines)}, {"step", "9"}});
        return events;
    }();
    return s_Events;
}

void BM_RouteEventsOverTwentyMachines(benchmark::State& state)
{
    World();
    Game::TutorialStateMachineManager::ResetInstance();
    const Ref<Game::TutorialStateMachineManager> manager = Game::TutorialStateMachineManager::get_Instance();
    for (int m = 0; m < kMachines; ++m)
    {
        const Ref<Game::TutorialStateMachine> machine = ScriptRuntime::New<Game::TutorialStateMachine>();
        Game::JsonSerializable::Deserialize(machine.Get(), Game::Json::Read(Definition(m)), 1);
        manager->Register(machine);
    }
    for (auto _ : state)
        for (const Game::TutorialEventMap& event : Events())
            benchmark::DoNotOptimize(manager->FireEvent(event));
    if (manager->get_ActiveStateMachine())
        state.SkipWithError("an event was taken");
    Game::TutorialStateMachineManager::ResetInstance();
}
BENCHMARK(BM_RouteEventsOverTwentyMachines)->Unit(benchmark::kMillisecond);

void BM_BareMapLookupOfTheSameTypes(benchmark::State& state)
{
    std::map<std::string, int> machines;
    for (int m = 0; m < kMachines; ++m)
        machines["e" + std::to_string(m)] = m;
    for (auto _ : state)
        for (const Game::TutorialEventMap& event : Events())
            benchmark::DoNotOptimize(machines.find(event.at("event")));
}
BENCHMARK(BM_BareMapLookupOfTheSameTypes)->Unit(benchmark::kMillisecond);
}
