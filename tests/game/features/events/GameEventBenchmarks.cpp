// Loading an event of 10 phases of 5 goals with 20 thresholds each and 100 rank brackets, against
// parsing the same text alone; and the bracket and reward-index rules per call against a bare scan
// of the same arrays.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/ResponseParser.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/events/EventsRecords.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace Key = Game::Protocol::EventMember;
namespace GoalKey = Game::Protocol::GoalMember;
using ScriptRuntime::Ref;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

std::string Member(const char* key) { return std::string("\"") + key + "\":"; }

std::string Rewards(int n) { return "[{\"type\":0,\"id\":" + std::to_string(n) + ",\"quantity\":1,\"symbol\":\"r" + std::to_string(n) + "\"}]"; }

// About 80 KB.
const std::string& EventText()
{
    static const std::string s_Text = [] {
        std::string text = "{\"id\":1," + Member(Key::kInstanceId) + "10," + Member(Key::kVictoryPoints) + "1500," + Member(Key::kPhases) + "[";
        for (int p = 0; p < 10; ++p)
        {
            text += std::string(p ? "," : "") + "{\"id\":" + std::to_string(p + 1) + "," + Member(Game::Protocol::PhaseMember::kEnd) +
                    std::to_string(3600 * (p + 1)) + "," + Member(Game::Protocol::PhaseMember::kGoals) + "[";
            for (int g = 0; g < 5; ++g)
            {
                text += std::string(g ? "," : "") + "{" + Member(GoalKey::kId) + std::to_string(g) + "," + Member(GoalKey::kFactionId) +
                        std::to_string(g) + "," + Member(GoalKey::kVictoryPoints) + "1234," + Member(GoalKey::kThresholdRewards) + "[";
                for (int t = 0; t < 20; ++t)
                    text += std::string(t ? "," : "") + "{" + Member(GoalKey::kPoints) + std::to_string((t + 1) * 100) + "," +
                            Member(GoalKey::kRewards) + Rewards(t) + "}";
                text += "]}";
            }
            text += "]}";
        }
        text += "]," + Member(Key::kRankBrackets) + "[";
        for (int b = 0; b < 100; ++b)
            text += std::string(b ? "," : "") + "{" + Member(GoalKey::kFirstRank) + std::to_string(b * 10 + 1) + "," + Member(GoalKey::kLastRank) +
                    std::to_string(b == 99 ? -1 : b * 10 + 10) + "," + Member(GoalKey::kRewards) + Rewards(b) + "}";
        return text + "]}";
    }();
    return s_Text;
}

void BM_LoadLargeEvent(benchmark::State& state)
{
    World();
    const std::string& text = EventText();
    std::vector<uint8_t> buffer(text.size());
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), text.data(), text.size());
        const Game::Json::Value parsed = Game::Json::Deserialize(buffer.data(), buffer.size());
        const Ref<Game::GameEvent> event = ScriptRuntime::New<Game::GameEvent>();
        Game::JsonSerializable::Deserialize(event.Get(), parsed, 0);
        benchmark::DoNotOptimize(event->phases->Count());
        event->AfterDelete();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadLargeEvent)->Unit(benchmark::kMillisecond);

void BM_ParseLargeEventAlone(benchmark::State& state)
{
    World();
    const std::string& text = EventText();
    std::vector<uint8_t> buffer(text.size());
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), text.data(), text.size());
        benchmark::DoNotOptimize(Game::Json::Deserialize(buffer.data(), buffer.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseLargeEventAlone)->Unit(benchmark::kMillisecond);

// The loaded event's last phase's first goal and its brackets; ranks and points cycle through the
// whole range.
struct Rules
{
    Ref<Game::GameEvent> event;
    Ref<Game::PhaseGoal> goal;
    Rules()
    {
        World();
        const std::string& text = EventText();
        event = ScriptRuntime::New<Game::GameEvent>();
        std::vector<uint8_t> buffer(text.begin(), text.end());
        Game::JsonSerializable::Deserialize(event.Get(), Game::Json::Deserialize(buffer.data(), buffer.size()), 0);
        goal = (*(*event->phases)[9]->goals)[0];
    }
};

Rules& TheRules()
{
    static Rules s_Rules;
    return s_Rules;
}

void BM_RewardsForRankAndCurrentRewardIndex(benchmark::State& state)
{
    Rules& rules = TheRules();
    int32_t i = 0;
    for (auto _ : state)
    {
        const int32_t rank = 1 + (i * 37) % 1100;
        rules.goal->victoryPoints = (i * 53) % 2100;
        benchmark::DoNotOptimize(Game::RankBracketExtensions::RewardsForRank(rules.event->rankBrackets, rank));
        benchmark::DoNotOptimize(rules.goal->get_CurrentRewardIndex());
        ++i;
    }
}
BENCHMARK(BM_RewardsForRankAndCurrentRewardIndex);

void BM_BareScanOfTheSameArrays(benchmark::State& state)
{
    Rules& rules = TheRules();
    std::vector<std::pair<int32_t, int32_t>> brackets;
    for (size_t b = 0; b < rules.event->rankBrackets->GetLength(); ++b)
        brackets.emplace_back((*rules.event->rankBrackets)[b]->firstRank, (*rules.event->rankBrackets)[b]->lastRank);
    std::vector<int64_t> points;
    for (size_t t = 0; t < rules.goal->thresholdRewards->GetLength(); ++t)
        points.push_back((*rules.goal->thresholdRewards)[t]->points);
    int32_t i = 0;
    for (auto _ : state)
    {
        const int32_t rank = 1 + (i * 37) % 1100;
        const int64_t have = (i * 53) % 2100;
        size_t found = brackets.size();
        for (size_t b = 0; b < brackets.size(); ++b)
            if (rank >= brackets[b].first && (brackets[b].second == -1 || brackets[b].second >= rank))
            {
                found = b;
                break;
            }
        size_t index = points.size() - 1;
        for (size_t t = 0; t < points.size(); ++t)
            if (have < points[t])
            {
                index = t;
                break;
            }
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(index);
        ++i;
    }
}
BENCHMARK(BM_BareScanOfTheSameArrays);
}
