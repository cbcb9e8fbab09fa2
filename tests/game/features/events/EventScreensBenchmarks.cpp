// The per-frame cost of 50 bound goal pollers, each waiting for its next poll, against a frame
// with 50 components whose Update does nothing: a wait costs no more than its timer check.
#include "tests/Shared/game/kit/GameEventKit.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/features/events/EventGoalProgressPoller.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
constexpr int kCount = 50;

class EmptyUpdate final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EmptyUpdate, ReravUveruv::ViroZizuvadez)
public:
    void Update() {}
};

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    if (!ScriptRuntime::FindImage("EventScreensBenchmarks.dll"))
        ScriptRuntime::RegisterImage("EventScreensBenchmarks.dll",
                                     [](ScriptRuntime::ImageBuilder& image) { image.Class<EmptyUpdate>("", "EmptyUpdate").Messages(); });
    return s_World;
}

void Destroy(const Ref<ReravUveruv::GameObject>& go) { ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(go.Get())); }

void BM_FiftyWaitingPollersFrame(benchmark::State& state)
{
    GameTests::GameBenchmarkWorld& world = World();
    const Ref<Game::Account> account = GameTests::FileAccount();
    account->environment = Game::PlayerEnvironment::New();
    account->environment->eventPollMinSeconds = 1e6f; // every poller waits for the whole run
    account->environment->eventPollMaxSeconds = 1e6f;
    const Ref<Game::GameEvent> event = ScriptRuntime::New<Game::GameEvent>();
    event->instanceId = 40;
    const Ref<Game::Phase> phase = GameTests::AddPhaseEndingAt(*event, Game::Timestamp::FromOffset(1e7f));
    phase->goals = ScriptRuntime::New<Game::GoalList>();
    const Ref<Game::PhaseGoal> goal = ScriptRuntime::New<Game::PhaseGoal>();
    goal->victoryPoints = 50;
    phase->goals->Add(goal);
    std::vector<Ref<ReravUveruv::GameObject>> objects;
    std::vector<Ref<Game::EventGoalProgressPoller>> pollers;
    for (int i = 0; i < kCount; ++i)
    {
        objects.push_back(ReravUveruv::GameObject::New(String("poller")));
        const Ref<Game::EventGoalProgressPoller> poller = objects.back()->AddComponent<Game::EventGoalProgressPoller>();
        poller->goalUIs = ScriptRuntime::NewArray<Ref<Game::GoalUI>>(1);
        (*poller->goalUIs)[0] = ScriptRuntime::New<Game::GoalUI>();
        poller->Set(event);
        poller->set_PollingEnabled(true);
        pollers.push_back(poller);
    }
    world.Loop().Frame();
    for (auto _ : state)
        world.Loop().Frame();
    for (const Ref<Game::EventGoalProgressPoller>& poller : pollers)
        if (!poller->get_IsPolling())
            std::abort(); // a poller left its wait: the figure would not be the wait's
    for (const Ref<Game::EventGoalProgressPoller>& poller : pollers)
        poller->set_PollingEnabled(false);
    pollers.clear();
    for (const Ref<ReravUveruv::GameObject>& object : objects)
        Destroy(object);
    world.Loop().Frame();
}
BENCHMARK(BM_FiftyWaitingPollersFrame);

void BM_FiftyEmptyUpdatesFrame(benchmark::State& state)
{
    GameTests::GameBenchmarkWorld& world = World();
    std::vector<Ref<ReravUveruv::GameObject>> objects;
    for (int i = 0; i < kCount; ++i)
    {
        objects.push_back(ReravUveruv::GameObject::New(String("empty")));
        objects.back()->AddComponent<EmptyUpdate>();
    }
    world.Loop().Frame();
    for (auto _ : state)
        world.Loop().Frame();
    for (const Ref<ReravUveruv::GameObject>& object : objects)
        Destroy(object);
    world.Loop().Frame();
}
BENCHMARK(BM_FiftyEmptyUpdatesFrame);
}
