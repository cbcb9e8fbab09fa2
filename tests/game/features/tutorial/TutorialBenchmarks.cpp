// The command queue's cost per command: 10,000 immediate commands that complete at once, run
// through TutorialManager (the once-only completion, the analytics event of each command, the
// queue-emptied event at the end), against a bare std::deque loop calling the same command
// functions with one reused completion.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/features/tutorial/TutorialManager.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <benchmark/benchmark.h>

#include <deque>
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
}
