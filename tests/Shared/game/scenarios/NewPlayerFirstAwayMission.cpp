// The segment of the first away mission: the colony's dispute and its intro mission, given as the
// segment's first state accepts the mission; the away team's conflict (three stages of two
// challenges each after the first, every roll a success); and what the test leaves on the account.
#include "tests/Shared/game/scenarios/NewPlayerSegments.h"

#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
namespace Req = Game::Protocol::MissionRequest;
namespace Char = Game::Protocol::CharacterMember;

using Reply = GameServerDouble::Reply;
using Call = GameServerDouble::Call;

constexpr int kCaptainId = 2;
constexpr int kDisputeId = 71;
constexpr int kMissionId = 51;
constexpr int kConflictId = 62;
constexpr char kMissionSymbol[] = "away_intro";
constexpr char kConflictSymbol[] = "away_team";
constexpr char kPlace[] = "sol_earth";
// The away team: the captain's first crew member and the two the mission brings.
constexpr int kAwayTeam[] = {21, 22, 23};

std::string Value(const Call& call, const char* name)
{
    for (const auto& [key, value] : call.query)
        if (key == name)
            return value;
    return {};
}

std::string Update(const std::string& characterMembers)
{
    return std::string(R"({"action":"update","player":{"id":1,"character":{"id":)") + std::to_string(kCaptainId) + "," + characterMembers + "}}}";
}

std::string Crew()
{
    std::string crew;
    const char* symbols[] = {"rhee", "tavin", "oriel"};
    for (size_t i = 0; i < std::size(kAwayTeam); ++i)
        crew += std::string(i ? "," : "") + R"({"id":)" + std::to_string(kAwayTeam[i]) + R"(,"symbol":")" + symbols[i] +
                R"(","skills":{"Leadership":{"core":12,"range_min":4,"range_max":9}}})";
    return "[" + crew + "]";
}

// 1 opens 2 and 3; each of them opens 4 and 5, the end: every stage after the first offers two.
std::string Challenges()
{
    const auto challenge = [](int id, int column, int row, const char* children) {
        return R"({"id":)" + std::to_string(id) + R"(,"column":)" + std::to_string(column) + R"(,"row":)" + std::to_string(row) +
               R"(,"skill":"Leadership","name":"Challenge )" + std::to_string(id) + R"(","difficulty":5,"difficulty_by_mastery":[5,5,5],"child_ids":)" +
               children + "}";
    };
    return "[" + challenge(1, 0, 1, "[2,3]") + "," + challenge(2, 1, 0, "[4,5]") + "," + challenge(3, 1, 2, "[4,5]") + "," +
           challenge(4, 2, 0, "[]") + "," + challenge(5, 2, 2, "[]") + "]";
}

std::string ConflictMembers()
{
    std::string team;
    for (size_t i = 0; i < std::size(kAwayTeam); ++i)
        team += std::string(i ? "," : "") + std::to_string(kAwayTeam[i]);
    return std::string(R"("crew":[)") + team +
           R"(],"stages":[{"column":0,"text":"Reach the colony"},{"column":1,"text":"Find the colonists"},{"column":2,"text":"Get them out"}],)"
           R"("starting_challenge":1,"challenges":)" +
           Challenges();
}

// The intro mission's current quest: the away team's conflict at the captain's place, not started.
std::string AwayConflict()
{
    return std::string(R"({"type":"Conflict","id":)") + std::to_string(kConflictId) + R"(,"symbol":")" + kConflictSymbol +
           R"(","name":"Away team","place":")" + kPlace + R"(","status":"NotStarted","intro":{"text":"Beam down to the colony and find the colonists.",)"
           R"("prompt":"Engage"},"mastery_levels":[{"id":1,"energy_cost":0}],"mission_id":)" + std::to_string(kMissionId) + "," +
           ConflictMembers() + "}";
}

// The dispute's intro mission: a scouting quest played, then the away team's, the next one; with
// its current quest as accepted, without it as the mission's info tells it later.
std::string IntroMission(bool withQuest = true)
{
    return std::string(R"({"id":)") + std::to_string(kMissionId) + R"(,"symbol":")" + kMissionSymbol +
           R"(","title":"The silent colony","state":"Active","mission_type":"Standard","dispute_id":)" + std::to_string(kDisputeId) +
           R"(,"map_position":{"x":4,"y":3},"quests":[{"id":61,"symbol":"away_scout","type":"Conflict","name":"Scout the system","flag":false},)"
           R"({"id":)" + std::to_string(kConflictId) + R"(,"symbol":")" + kConflictSymbol + R"(","type":"Conflict","name":"Away team","flag":true}])" +
           (withQuest ? R"(,"quest":)" + AwayConflict() : std::string()) + "}";
}

std::string Dispute()
{
    return std::string(R"({"id":)") + std::to_string(kDisputeId) + R"(,"type":"Story","symbol":"colony_dispute","name":"The silent colony",)"
           R"("started":true,"episode":1,"systems":["sol"],"map_position":{"x":4,"y":3},"max_influence":0,"first_mission_id":)" +
           std::to_string(kMissionId) + R"(,"factions":[]})";
}

std::string Accepted()
{
    return Update(std::string("\"") + Char::kCrew + "\":" + Crew() + ",\"" + Char::kMissions + "\":[" + IntroMission() + "],\"" + Char::kDisputes +
                  "\":[" + Dispute() + "]");
}

// The quest's start: the quest started and the conflict running with the away team.
std::string Started()
{
    return Update(std::string("\"") + Char::kConflictProgress + R"(":{"id":)" +
                  std::to_string(kConflictId) + R"(,"symbol":")" + kConflictSymbol + R"(","title":"Away team",)" + ConflictMembers() +
                  R"(,"status":1})");
}

// The debriefing after the conflict: a report, a choice of three, two screens, a report and a
// choice of two, the first ending at once and the second after two screens.
std::string Debriefing()
{
    const char* screens = R"([{"narrator":"Admiral","text":"The colonists are safe, Captain. Well done.","responses":[]},)"
                          R"({"narrator":"Admiral","text":"What will you tell them?","responses":[{"text":"Help is on the way."},)"
                          R"({"text":"You are safe now."},{"text":"Pack what you can carry."}]},)"
                          R"({"narrator":"Colonist","text":"Thank you. We owe you our lives.","responses":[]},)"
                          R"({"narrator":"Admiral","text":"A freighter will take them home.","responses":[]},)"
                          R"({"narrator":"Admiral","text":"Something jammed their signal.","responses":[]},)"
                          R"({"narrator":"Admiral","text":"Shall we find out what?","responses":[{"text":"Later."},{"text":"At once."}]},)"
                          R"({"narrator":"Admiral","text":"Then rest your crew.","responses":[]},)"
                          R"({"narrator":"Admiral","text":"Scan the system.","responses":[]},)"
                          R"({"narrator":"Admiral","text":"Nothing yet. Stay alert.","responses":[]}])";
    std::string paths;
    for (int answer = 0; answer < 3; ++answer)
    {
        const std::string walk = "s0,0;s1r0r1r2," + std::to_string(answer) + ";s2,0;s3,0;s4,0;s5r0r1,";
        paths += std::string(paths.empty() ? "" : ",") + "\"" + walk + "0;s6,\",\"" + walk + "1;s7,0;s8,\"";
    }
    return std::string(R"({"type":"Narrative","id":63,"symbol":"away_debriefing","name":"Debriefing","status":"Started","narrative_path":"s0",)"
                       R"("sequence_number":1,"screens":)") + screens + R"(,"paths":[)" + paths + "]}";
}

// Every roll of the conflict a success, the results so far in the order chosen.
struct Rolls
{
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> chosen; // challenge, crew
};

std::string Results(const Rolls& rolls)
{
    std::string results;
    for (size_t i = 0; i < rolls.chosen.size(); ++i)
        results += std::string(i ? "," : "") + R"({"id":)" + rolls.chosen[i].first + R"(,"crew":)" + rolls.chosen[i].second +
                   R"(,"competency":12,"roll":3,"roll_low":1,"roll_high":10,"bonuses":[],"success":true,"text":"Success"})";
    return "[" + results + "]";
}
}

void NewPlayerFirstAwayMissionLeaves(NewPlayerAccount& account)
{
    account.level = std::max(account.level, 3);
    for (const std::string& crew : {std::string(R"({"id":22,"symbol":"tavin"})"), std::string(R"({"id":23,"symbol":"oriel"})")})
        account.crew.push_back(crew);
}

// The debriefing's last choice, on either branch, ends the intro mission and with it the colony's
// dispute: both leave the captain, the mission's quest completed with them.
std::vector<NewPlayerNarrativeEnd> NewPlayerFirstAwayMissionEnds()
{
    const std::string deletion = std::string(R"({"action":"delete","character":{"id":)") + std::to_string(kCaptainId) + ",\"" + Char::kMissions +
                                 R"(":[{"id":)" + std::to_string(kMissionId) + "}],\"" + Char::kDisputes + R"(":[{"id":)" + std::to_string(kDisputeId) +
                                 "}]}}";
    return {{63, {"s6", "s8"}, deletion}};
}

void NewPlayerFirstAwayMissionRoutes(GameServerDouble& game)
{
    const std::string ok = GameServerDouble::PlainReply("");
    // The segment's first state accepts the intro mission; other missions are accepted plainly.
    game.Answer("GET", Req::kAcceptPath, [ok](const Call& call) {
        return Reply{200, Value(call, Req::kSymbolParam) == kMissionSymbol ? Accepted() : ok, {}};
    });
    game.Answer("GET", Req::kStartQuestPath, [ok](const Call& call) {
        const bool away = Value(call, Req::kIdParam) == std::to_string(kConflictId) || Value(call, Req::kSymbolParam) == kConflictSymbol;
        return Reply{200, away ? Started() : ok, {}};
    });
    // The conflict's end: the captain a level up, the mission on to its debriefing.
    const std::string completed = std::string("[") +
                                  Update(std::string("\"") + Char::kConflictProgress + R"(":{"id":)" + std::to_string(kConflictId) +
                                         R"(,"status":2},")" + Char::kLevel + "\":" + std::to_string(NewPlayerAccountAt(2).level + 1)) +
                                  "," + R"({"action":"update",")" + Game::Protocol::ObjectType::kMission + R"(":{"id":)" + std::to_string(kMissionId) +
                                  R"(,"quest":)" + Debriefing() + "}}," + GameServerDouble::PlainReply(R"("completion":{"mastery_level":0})") + "]";
    // The mission's info: as accepted until the conflict ends, then with its debriefing.
    const std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
    game.Answer("GET", Req::kCompleteConflictPath, [completed, ended](const Call&) {
        *ended = true;
        return Reply{200, completed, {}};
    });
    game.Answer("GET", Game::Protocol::CaptainRequest::kMissionInfoPath, [ended](const Call&) {
        std::string mission = IntroMission(false);
        if (*ended)
            mission.insert(mission.size() - 1, R"(,"quest":)" + Debriefing());
        return Reply{200, std::string(R"({"action":"update",")") + Game::Protocol::ObjectType::kMission + "\":" + mission + "}", {}};
    });
    const std::shared_ptr<Rolls> rolls = std::make_shared<Rolls>();
    game.Answer("GET", Req::kChooseChallengePath, [rolls](const Call& call) {
        std::lock_guard<std::mutex> lock(rolls->mutex);
        rolls->chosen.emplace_back(Value(call, Req::kChallengeParam), Value(call, Req::kCrewParam));
        return Reply{200,
                     Update(std::string("\"") + Char::kConflictProgress + R"(":{"id":)" + std::to_string(kConflictId) + R"(,"results":)" +
                            Results(*rolls) + R"(,"tired_crew_id":)" + rolls->chosen.back().second + "}"),
                     {}};
    });
}
}
