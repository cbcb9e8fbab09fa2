// Loading and sorting a friends summary of 500 players (the text parsed, the lists loaded, the
// friends sorted by heartbeat and the online ones picked), against parsing the same text into the
// JSON value and sorting the bare heartbeats.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/features/social/friends/Friends.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace Game;
namespace Key = Protocol::Friends;

constexpr int kPlayers = 500;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

std::string Member(const char* name, const std::string& value) { return std::string("\"") + name + "\":" + value; }

// 500 friends in scrambled heartbeat order, each with its names and account texts.
const std::string& SummaryText()
{
    static const std::string s_Text = [] {
        std::string friends;
        for (int i = 0; i < kPlayers; ++i)
        {
            const int64_t heartbeat = 1766275200 - (int64_t(i) * 7919 % kPlayers) * 13;
            friends += std::string(i ? "," : "") + "{" + Member(Key::kPlayerId, std::to_string(i)) + "," +
                       Member(Key::kDisplayName, "\"Captain " + std::to_string(i) + "\"") + "," + Member(Key::kDbid, std::to_string(9000000000 + i)) +
                       "," + Member(Key::kAccountText1, "\"c" + std::to_string(i) + "@example.net\"") + "," +
                       Member(Key::kLastHeartbeat, std::to_string(heartbeat)) + "}";
        }
        return "{" + Member(Key::kFriends, "[" + friends + "]") + "," + Member(Key::kBlocked, "[]") + "," + Member(Key::kMuted, "[]") + "}";
    }();
    return s_Text;
}

void BM_LoadAndSortFriendsSummary(benchmark::State& state)
{
    World();
    const ScriptRuntime::Ref<Friends::Summary> summary = ScriptRuntime::New<Friends::Summary>();
    for (auto _ : state)
    {
        JsonSerializable::Deserialize(summary.Get(), Json::Read(SummaryText()), 1);
        benchmark::DoNotOptimize(summary->onlineFriends.Get());
        state.PauseTiming();
        ScriptRuntime::SafePoint(); // the replaced entries go
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_LoadAndSortFriendsSummary);

void BM_ParseAndSortHeartbeats(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        const Json::Value value = Json::Read(SummaryText());
        std::vector<int64_t> heartbeats;
        heartbeats.reserve(kPlayers);
        for (const Json::Value& entry : *value.AsDict()->Find(Key::kFriends)->AsList())
            heartbeats.push_back(entry.AsDict()->Find(Key::kLastHeartbeat)->NumberAsInt64());
        std::sort(heartbeats.begin(), heartbeats.end(), [](int64_t a, int64_t b) { return b < a; });
        benchmark::DoNotOptimize(heartbeats.data());
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_ParseAndSortHeartbeats);
}
