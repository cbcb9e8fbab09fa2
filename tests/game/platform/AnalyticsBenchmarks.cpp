// The analytics paths' costs on the main thread:
//   AddCustomEventToBatch with 1,000 events pending (the whole list is written again and the store
//   saved at every add: the hitch a player feels) against one JSON write of the same list plus one
//   PlayerPrefs save, in milliseconds;
//   TrackEvent into the tracker's batch (payload, JSON text, request, add) against building the
//   same payload dictionary alone, in microseconds.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/platform/Analytics.h"
#include "game/platform/CustomEvent.h"

#include "Runtime/ScriptApi/Application.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using ScriptRuntime::String;
namespace Key = Game::Protocol::Analytics;
constexpr int kPending = 1000;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

Game::Json::Value Event(int i)
{
    Game::CustomEvent event(String("panel_enter"));
    event.Category(String("ui")).Subcategory(String("panel")).Value(i);
    Game::Json::Value dictionary = event.Dictionary();
    dictionary.AsDict()->Add(Key::kTimestampKey, Game::Json::Value::Int64(1800000000000LL + i));
    return dictionary;
}

const std::string& PendingText()
{
    static const std::string s_Text = [] {
        const Game::Json::Value list = Game::Json::Value::NewList();
        for (int i = 0; i < kPending; ++i)
            list.AsList()->push_back(Event(i));
        return Game::Json::Write(list, Game::Json::WriteOptions{true});
    }();
    return s_Text;
}

void BM_AddCustomEventToBatchWith1000Pending(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        state.PauseTiming();
        ReravUveruv::PlayerPrefs::SetString(String(Key::kBatchStorageKey), String(PendingText()));
        Game::CustomEventBatchManager::ResetProcessState();
        Game::CustomEventBatchManager::EnsureBatchData();
        Game::CustomEvent event(String("tap"));
        event.Category(String("ui"));
        state.ResumeTiming();
        event.Send();
    }
    state.counters["pending"] = double(Game::CustomEventBatchManager::Batch().size());
}
BENCHMARK(BM_AddCustomEventToBatchWith1000Pending)->Unit(benchmark::kMillisecond);

void BM_OneJsonWriteAndSaveOf1001Events(benchmark::State& state)
{
    World();
    const Game::Json::Value list = Game::Json::Value::NewList();
    for (int i = 0; i <= kPending; ++i)
        list.AsList()->push_back(Event(i));
    for (auto _ : state)
    {
        ReravUveruv::PlayerPrefs::SetString(String(Key::kBatchStorageKey), String(Game::Json::Write(list, Game::Json::WriteOptions{true})));
        ReravUveruv::PlayerPrefs::Save();
    }
}
BENCHMARK(BM_OneJsonWriteAndSaveOf1001Events)->Unit(benchmark::kMillisecond);

void BM_TrackEventIntoTheBatch(benchmark::State& state)
{
    World();
    const ScriptRuntime::Ref<Game::AnalyticsTracker> tracker = Game::AnalyticsTracker::get_Instance();
    const Game::TutorialCommandEvent event("show_mask", "intro", "dock", 3);
    int64_t tracked = 0;
    for (auto _ : state)
    {
        tracker->TrackEvent(42, event, false);
        if (++tracked % 4096 == 0)
        {
            state.PauseTiming();
            tracker->BatchManager().Flush(); // no listener before Initialize: the batch is let go
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TrackEventIntoTheBatch)->Unit(benchmark::kMicrosecond);

void BM_TheSamePayloadDictionaryAlone(benchmark::State& state)
{
    World();
    const Game::TutorialCommandEvent event("show_mask", "intro", "dock", 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(event.Payload());
}
BENCHMARK(BM_TheSamePayloadDictionaryAlone)->Unit(benchmark::kMicrosecond);
}
