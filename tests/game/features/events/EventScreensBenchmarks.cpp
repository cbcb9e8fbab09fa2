// The per-frame cost of 50 bound goal pollers, each waiting for its next poll, against a frame
// with 50 components whose Update does nothing: a wait costs no more than its timer check. And the
// leaderboard page's rebind of its 50 rows on a tab switch against filling the same data plainly.
#include "tests/Shared/game/kit/GameEventKit.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/features/events/EventGoalProgressPoller.h"
#include "game/features/events/EventLeaderboardPage.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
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

// [SECTION] The leaderboard's rebind on a tab switch

Ref<Game::LeaderboardResponse> FiftyEntries()
{
    const Ref<Game::LeaderboardResponse> answer = ScriptRuntime::New<Game::LeaderboardResponse>();
    answer->entries = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::LeaderboardEntry>>>();
    for (int i = 0; i < kCount; ++i)
    {
        const Ref<Game::LeaderboardEntry> entry = ScriptRuntime::New<Game::LeaderboardEntry>();
        entry->dbid = 1000 + i;
        entry->rank = i + 1;
        entry->level = 30 - i % 30;
        entry->score = 5000 - i;
        entry->displayName = String("Captain " + std::to_string(i));
        answer->entries->Add(entry);
    }
    return answer;
}

struct PlainRow
{
    std::string rank, level, name, score;
    ReravUveruv::Color color;
};

// The page binds a fresh answer of 50 entries, and each of its 50 rows is filled from the source,
// as the list does with every live cell after a tab switch.
void BM_LeaderboardRebindFiftyRows(benchmark::State& state)
{
    World();
    const Ref<Game::Account> account = GameTests::FileAccount();
    account->playerId = 1010;
    const Ref<Game::LeaderboardResponse> answer = FiftyEntries();
    const Ref<ReravUveruv::GameObject> pageObject = ReravUveruv::GameObject::New(String("board"));
    const Ref<Game::EventLeaderboardPage> page = pageObject->AddComponent<Game::EventLeaderboardPage>();
    std::vector<Ref<ReravUveruv::GameObject>> cells;
    for (int i = 0; i < kCount; ++i)
    {
        cells.push_back(ReravUveruv::GameObject::New(String("row")));
        const Ref<Game::EventRankListitem> row = cells.back()->AddComponent<Game::EventRankListitem>();
        row->rankText = ReravUveruv::GameObject::New(String("rank"))->AddComponent<ReravUveruv::UI::Text>();
        row->levelText = ReravUveruv::GameObject::New(String("level"))->AddComponent<ReravUveruv::UI::Text>();
        row->nameText = ReravUveruv::GameObject::New(String("name"))->AddComponent<ReravUveruv::UI::Text>();
        row->scoreText = ReravUveruv::GameObject::New(String("score"))->AddComponent<ReravUveruv::UI::Text>();
        row->background = cells.back()->AddComponent<ReravUveruv::UI::Image>();
    }
    const String top(Game::Protocol::Startup::kTopMode);
    for (auto _ : state)
    {
        page->BindSolo(answer, top);
        for (int i = 0; i < kCount; ++i)
            page->boundSource->SetItem(cells[size_t(i)], i);
    }
    if (page->boundSource->get_Count() != kCount)
        std::abort();
    for (const Ref<ReravUveruv::GameObject>& cell : cells)
        Destroy(cell);
    Destroy(pageObject);
}
BENCHMARK(BM_LeaderboardRebindFiftyRows);

// The same row data filled into plain records: the texts of four numbers and names, and the colour.
void BM_PlainFiftyRowFill(benchmark::State& state)
{
    World();
    const Ref<Game::LeaderboardResponse> answer = FiftyEntries();
    const ReravUveruv::Color table[3] = {ReravUveruv::Color(1, 0, 0, 1), ReravUveruv::Color(0, 1, 0, 1), ReravUveruv::Color(0, 0, 1, 1)};
    std::vector<PlainRow> rows(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
        {
            const Ref<Game::LeaderboardEntry>& entry = (*answer->entries)[i];
            PlainRow& row = rows[size_t(i)];
            row.rank = std::to_string(entry->rank);
            row.level = std::to_string(entry->level);
            row.name = entry->displayName.ToUTF8();
            row.score = std::to_string(entry->score);
            row.color = entry->dbid == 1010 ? ReravUveruv::Color(1, 1, 1, 1) : entry->rank < 3 ? table[entry->rank] : ReravUveruv::Color(0, 0, 0, 1);
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_PlainFiftyRowFill);
}
