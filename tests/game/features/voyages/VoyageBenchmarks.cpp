// Applying a response of a voyage update and a 2,000-entry narrative log through NetMsg's apply
// path, the log then read as the voyage service reads it, against parsing the same body alone.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/voyages/VoyageService.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace Key = Game::Protocol::Voyage;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

std::string Member(const char* key) { return std::string("\"") + key + "\":"; }

// [{update of voyage 1}, {data: 2,000 entries}], about 600 KB.
const std::string& VoyageBody()
{
    static const std::string s_Body = [] {
        std::string body = "[{\"action\":\"update\",\"" + std::string(Game::Protocol::ObjectType::kVoyage) + "\":{\"id\":1," + Member(Key::kState) +
                           "1," + Member(Key::kHp) + "900," + Member(Key::kMaxHp) + "1000," + Member(Key::kSecondsTilDeath) + "3600}},";
        body += "{\"action\":\"data\"," + Member(Key::kEvents) + "[";
        for (int i = 0; i < 2000; ++i)
            body += std::string(i > 0 ? "," : "") + "{" + Member(Key::kIndex) + std::to_string(i) + "," + Member(Key::kText) +
                    "\"The crew logs another uneventful watch aboard the ship, entry " + std::to_string(i) + ".\"," +
                    Member(Key::kEncounterType) + "\"narrative\"," + Member(Key::kSkillCheck) + "{" + Member(Key::kSkill) +
                    "\"Engineering\"," + Member(Key::kPassed) + (i % 2 ? "true" : "false") + "}," + Member(Key::kCrew) +
                    "[\"kell\",\"mira\"]," + Member(Key::kTime) + std::to_string(1700000000 + i * 60) + "," + Member(Key::kRewards) +
                    "{\"loot\":[{\"type\":0,\"id\":" + std::to_string(i) + ",\"quantity\":1}]}}";
        return body + "]}]";
    }();
    return s_Body;
}

void BM_ApplyVoyageLogResponse(benchmark::State& state)
{
    World();
    const std::string& body = VoyageBody();
    std::vector<uint8_t> buffer(body.size());
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), body.data(), body.size());
        const Game::Json::Value parsed = Game::Json::Deserialize(buffer.data(), buffer.size());
        const ScriptRuntime::Ref<Game::NetMsgResponse> response = Game::NetMsgResponse::New(nullptr);
        Game::NetMsg::ApplyResponse(parsed, response);
        const ScriptRuntime::Ref<Game::NarrativeLog> log = ScriptRuntime::New<Game::NarrativeLog>();
        response->DeserializeInto(log.Get());
        benchmark::DoNotOptimize(log->events->Count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_ApplyVoyageLogResponse)->Unit(benchmark::kMillisecond);

void BM_ParseVoyageLogResponseAlone(benchmark::State& state)
{
    World();
    const std::string& body = VoyageBody();
    std::vector<uint8_t> buffer(body.size());
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), body.data(), body.size());
        benchmark::DoNotOptimize(Game::Json::Deserialize(buffer.data(), buffer.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_ParseVoyageLogResponseAlone)->Unit(benchmark::kMillisecond);
}
