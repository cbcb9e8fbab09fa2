// A response of 300 missions of ten quests each applied through the load stream with their
// events, against parsing the same text alone; the reachability tint of the crew selection (every
// challenge of an eight-stage conflict predicted for 30 crew members), against as many plain float
// comparisons; and a sector of 400 systems and 2,000 places loaded and asked 10,000 look-ups by
// symbol, against the same look-ups in a plain hash map built from the same data.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/serialize/Streams.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/map/Map.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using namespace Game;

constexpr int kMissions = 300;
constexpr int kQuests = 10;
constexpr int kStages = 8;
constexpr int kRows = 3;
constexpr int kCrew = 30;
constexpr int kSystems = 400;
constexpr int kPlaces = 2000;
constexpr int kLookups = 10000;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

void Apply(const Json::Value& value) { NetMsg::ApplyResponse(value, NetMsgResponse::New(nullptr)); }

// [SECTION] Missions
const std::string& MissionsText()
{
    static const std::string s_Text = [] {
        std::string missions;
        for (int m = 0; m < kMissions; ++m)
        {
            missions += std::string(m ? "," : "") + R"({"id":)" + std::to_string(m + 1) + R"(,"symbol":"m)" + std::to_string(m) +
                        R"(","title":"Mission","episode":1,"map_position":{"x":1,"y":2},"state":"Active","mission_type":"Standard","quests":[)";
            for (int q = 0; q < kQuests; ++q)
                missions += std::string(q ? "," : "") + R"({"id":)" + std::to_string(m * kQuests + q + 1) + R"(,"symbol":"q","type":"Conflict",)" +
                            R"("mastery_levels":[{"id":0,"energy_cost":6,"progress":{"progress":1,"goal":3}},{"id":1,"energy_cost":8},{"id":2,"energy_cost":10}]})";
            missions += R"(],"quest":{"type":"Narrative","id":)" + std::to_string(100000 + m) + R"(,"symbol":"n","narrative_path":"s0,s1,"}})";
        }
        return R"({"action":"update","player":{"id":1,"character":{"id":100,"accepted_missions":[)" + missions + "]}}}";
    }();
    return s_Text;
}

void BM_ApplyMissions(benchmark::State& state)
{
    World();
    const Json::Value response = Json::Read(MissionsText());
    for (auto _ : state)
    {
        state.PauseTiming();
        NetMsg::Reset();
        ScriptRuntime::SafePoint();
        state.ResumeTiming();
        Apply(response);
    }
    const Ref<Character> captain = Account::get_Captain();
    if (!captain || !captain->missions || captain->missions->Count() != kMissions)
        state.SkipWithError("the missions did not load");
}
BENCHMARK(BM_ApplyMissions)->Unit(benchmark::kMillisecond);

void BM_ParseMissionsTextAlone(benchmark::State& state)
{
    World();
    const std::string& text = MissionsText();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::Read(text));
}
BENCHMARK(BM_ParseMissionsTextAlone)->Unit(benchmark::kMillisecond);

// [SECTION] Prediction
struct Tint
{
    Ref<ConflictQuest> quest;
    std::vector<Ref<OwnedCrew>> crew;
};

const Tint& Conflict()
{
    static const Tint s_Tint = [] {
        Tint tint;
        std::string challenges;
        int id = 1;
        static const char* kSkills[] = {"Leadership", "Research", "Defense", "Security"};
        for (int column = 0; column < kStages; ++column)
            for (int row = 0; row < kRows; ++row, ++id)
            {
                const std::string d = std::to_string(5 + id * 3);
                challenges += std::string(id > 1 ? "," : "") + R"({"id":)" + std::to_string(id) + R"(,"column":)" + std::to_string(column) +
                              R"(,"row":)" + std::to_string(row) + R"(,"skill":")" + kSkills[id % 4] + R"(","difficulty":)" + d +
                              R"(,"difficulty_by_mastery":[)" + d + "," + d + "," + d + R"(],"trait_bonuses":[{"trait":"brave","bonus_by_mastery":[3,3,3]}])" +
                              (column + 1 < kStages ? R"(,"child_ids":[)" + std::to_string(id + kRows) + "]" : std::string()) + "}";
            }
        tint.quest = ScriptRuntime::New<ConflictQuest>();
        JsonSerializable::Deserialize(tint.quest.Get(), Json::Read(R"({"type":"Conflict","id":30,"challenges":[)" + challenges + "]}"), 0);
        for (int c = 0; c < kCrew; ++c)
        {
            const Ref<OwnedCrew> member = ScriptRuntime::New<OwnedCrew>();
            const std::string core = std::to_string(10 + c * 4);
            JsonSerializable::Deserialize(member.Get(),
                                          Json::Read(R"({"id":)" + std::to_string(c + 1) + R"(,"skills":{")" + kSkills[c % 4] + R"(":{"core":)" + core +
                                                     R"(,"range_min":5,"range_max":15}},"traits":[")" + (c % 2 ? "brave" : "calm") + R"("]})"),
                                          0);
            member->tired = c % 5 == 0;
            tint.crew.push_back(member);
        }
        return tint;
    }();
    return s_Tint;
}

void BM_ReachabilityTint(benchmark::State& state)
{
    World();
    const Tint& tint = Conflict();
    for (auto _ : state)
    {
        int32_t sum = 0;
        for (const Ref<OwnedCrew>& member : tint.crew)
            for (int32_t i = 0; i < tint.quest->challenges->Count(); ++i)
                sum += (*tint.quest->challenges)[i]->CalculateRelativeDifficulty(member, MasteryLevel(0));
        benchmark::DoNotOptimize(sum);
    }
    state.counters["predictions"] = double(tint.crew.size()) * double(tint.quest->challenges->Count());
}
BENCHMARK(BM_ReachabilityTint)->Unit(benchmark::kMicrosecond);

void BM_PlainFloatComparisons(benchmark::State& state)
{
    World();
    const Tint& tint = Conflict();
    std::vector<float> lows, highs, difficulties;
    for (size_t c = 0; c < tint.crew.size(); ++c)
        for (int32_t i = 0; i < tint.quest->challenges->Count(); ++i)
        {
            lows.push_back(float(c) * 0.5f);
            highs.push_back(float(c) * 1.5f);
            difficulties.push_back(float((*tint.quest->challenges)[i]->difficulty));
        }
    for (auto _ : state)
    {
        int32_t sum = 0;
        for (size_t k = 0; k < difficulties.size(); ++k)
            sum += difficulties[k] <= lows[k] ? 0 : difficulties[k] <= highs[k] ? 1 : 2;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainFloatComparisons)->Unit(benchmark::kMicrosecond);

// [SECTION] The sector
const std::string& SectorText()
{
    static const std::string s_Text = [] {
        std::string places, systems;
        for (int p = 0; p < kPlaces; ++p)
            places += std::string(p ? "," : "") + R"({"id":)" + std::to_string(p + 1) + R"(,"symbol":"place)" + std::to_string(p) +
                      R"(","name":"Place","system":"sys)" + std::to_string(p % kSystems) + R"(","client_asset":{"system":"sys","place":"p"}})";
        for (int s = 0; s < kSystems; ++s)
            systems += std::string(s ? "," : "") + R"({"id":)" + std::to_string(s + 1) + R"(,"symbol":"sys)" + std::to_string(s) +
                       R"(","name":"System","x":)" + std::to_string(s) + R"(,"y":)" + std::to_string(-s) + R"(,"faction":"f","size":3,"active":true})";
        return R"({"places":[)" + places + R"(],"systems":[)" + systems + "]}";
    }();
    return s_Text;
}

std::vector<String> LookupSymbols()
{
    std::vector<String> symbols;
    for (int k = 0; k < kLookups; ++k)
        symbols.push_back(k % 2 ? String("sys" + std::to_string((k * 7) % kSystems)) : String("place" + std::to_string((k * 13) % kPlaces)));
    return symbols;
}

void BM_SectorLoadAndLookups(benchmark::State& state)
{
    World();
    const Json::Value sector = Json::Read(SectorText());
    const std::vector<String> symbols = LookupSymbols();
    for (auto _ : state)
    {
        const Ref<NavMap> map = ScriptRuntime::New<NavMap>();
        JsonSerializable::Deserialize(map.Get(), sector, 1);
        int32_t found = 0;
        for (int k = 0; k < kLookups; ++k)
            found += k % 2 ? bool(map->FindSystem(symbols[size_t(k)])) : bool(map->FindPlace(symbols[size_t(k)]));
        benchmark::DoNotOptimize(found);
        if (found != kLookups)
            state.SkipWithError("a look-up failed");
    }
}
BENCHMARK(BM_SectorLoadAndLookups)->Unit(benchmark::kMillisecond);

void BM_SectorLoadAndHashLookups(benchmark::State& state)
{
    World();
    const Json::Value sector = Json::Read(SectorText());
    const std::vector<String> symbols = LookupSymbols();
    std::vector<std::string> keys;
    for (const String& symbol : symbols)
        keys.push_back(symbol.ToUTF8());
    for (auto _ : state)
    {
        const Ref<NavMap> map = ScriptRuntime::New<NavMap>();
        JsonSerializable::Deserialize(map.Get(), sector, 1);
        std::unordered_map<std::string, Ref<NavMapSystem>> systems;
        std::unordered_map<std::string, Ref<NavMapPlace>> places;
        for (int32_t i = 0; i < map->systems->Count(); ++i)
            systems.emplace((*map->systems)[i]->symbol.ToUTF8(), (*map->systems)[i]);
        for (int32_t i = 0; i < map->places->Count(); ++i)
            places.emplace((*map->places)[i]->symbol.ToUTF8(), (*map->places)[i]);
        int32_t found = 0;
        for (int k = 0; k < kLookups; ++k)
            found += k % 2 ? systems.count(keys[size_t(k)]) > 0 : places.count(keys[size_t(k)]) > 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SectorLoadAndHashLookups)->Unit(benchmark::kMillisecond);
}
