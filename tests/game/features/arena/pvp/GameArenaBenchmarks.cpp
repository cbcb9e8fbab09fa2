// Loading an opponents response of 100 opponents, each ship with its stats and the actions of its
// five crew members, against parsing the same text into the shared JSON value alone.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/ResponseParser.h"
#include "game/core/protocol/ArenaProtocol.h"
#include "game/features/arena/pvp/PvpRecords.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace BattleKey = Game::Protocol::ShipBattle;
namespace ArenaKey = Game::Protocol::ArenaMember;
using ScriptRuntime::Ref;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

std::string Member(const char* key) { return std::string("\"") + key + "\":"; }

std::string Number(const char* key, int value) { return Member(key) + std::to_string(value); }

// About 78 KB.
const std::string& OpponentsText()
{
    static const std::string s_Text = [] {
        std::string text = "{" + Member(ArenaKey::kOpponents) + "[";
        for (int o = 0; o < 100; ++o)
        {
            text += std::string(o ? "," : "") + "{" + Member(BattleKey::kName) + "\"Opponent " + std::to_string(o) + "\"," +
                    Number("rarity", o % 5 + 1) + "," + Number(BattleKey::kShields, 1200 + o) + "," + Number(BattleKey::kHull, 3400 + o) + "," +
                    Number(BattleKey::kAttack, 50 + o) + "," + Number(BattleKey::kAccuracy, 40 + o) + "," + Number(BattleKey::kEvasion, 30) + "," +
                    Member(BattleKey::kAttacksPerSecond) + "1.5," + Member(BattleKey::kActions) + "[";
            for (int c = 0; c < 5; ++c)
                text += std::string(c ? "," : "") + "{" + Member(BattleKey::kName) + "\"Action " + std::to_string(c) + "\"," +
                        Member(BattleKey::kSymbol) + "\"action_" + std::to_string(c) + "\"," + Number(BattleKey::kCooldown, 10 + c) + "," +
                        Number(BattleKey::kInitialCooldown, c) + "," + Number(BattleKey::kDuration, 5) + "," +
                        Number(BattleKey::kBonusAmount, 20 + c) + "," + Number(BattleKey::kCrewId, o * 10 + c) + "}";
            text += "]," + Number("id", 1000 + o) + "," + Number(ArenaKey::kAccountId, 5000 + o) + "," + Number(ArenaKey::kRank, o + 1) + "}";
        }
        return text + "]}";
    }();
    return s_Text;
}

void BM_LoadOpponentsResponse(benchmark::State& state)
{
    World();
    const std::string& text = OpponentsText();
    std::vector<uint8_t> buffer(text.size());
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), text.data(), text.size());
        const Game::Json::Value parsed = Game::Json::Deserialize(buffer.data(), buffer.size());
        const Ref<Game::OpponentsResponse> response = ScriptRuntime::New<Game::OpponentsResponse>();
        Game::JsonSerializable::Deserialize(response.Get(), parsed, 0);
        benchmark::DoNotOptimize(response->opponents->GetLength());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadOpponentsResponse)->Unit(benchmark::kMillisecond);

void BM_ParseOpponentsResponseAlone(benchmark::State& state)
{
    World();
    const std::string& text = OpponentsText();
    std::vector<uint8_t> buffer(text.size());
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), text.data(), text.size());
        benchmark::DoNotOptimize(Game::Json::Deserialize(buffer.data(), buffer.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseOpponentsResponseAlone)->Unit(benchmark::kMillisecond);
}
