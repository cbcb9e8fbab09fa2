// The segment of the faction victory: the border dispute started, its intro mission played and the
// first faction at full influence, so its resolution button shows; the resolution's mission (a
// conflict of four stages at the captain's place, every roll a success), its victory with a level
// up, the terms chosen after it, and the dispute resolved with that faction the winner.
#include "tests/Shared/game/scenarios/NewPlayerSegments.h"

#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
// Named: the tests' sources are compiled in batches, where other segments' helpers share a file.
namespace NewPlayerVictoryDetail
{
namespace Req = Game::Protocol::MissionRequest;
namespace Char = Game::Protocol::CharacterMember;

using Reply = GameServerDouble::Reply;
using Call = GameServerDouble::Call;
using Answer = std::function<Reply(const Call&)>;

// The dispute and intro mission the free crew choice brought (its segment's ids).
constexpr int kDisputeId = 81;
constexpr int kDisputeDescId = 181;
constexpr int kIntroMissionId = 91;
constexpr int kEnvoyQuestId = 92;
// The factions; the first, at full influence, is the one the test resolves the dispute for.
constexpr int kWinnerId = 301;
constexpr int kRivalId = 302;
constexpr int kResolutionId = 95;
constexpr int kRivalResolutionId = 96;
constexpr int kAccordId = 98;
constexpr int kTermsId = 99;
constexpr char kAccordSymbol[] = "border_accord";
constexpr char kPlace[] = "sol_earth";
constexpr int kChallenges[] = {101, 102, 103, 104};
// Below the new player's locked features' level after the level up.
constexpr int kLevelAfter = 4;

std::string Value(const Call& call, const char* name)
{
    for (const auto& [key, value] : call.query)
        if (key == name)
            return value;
    for (const auto& [key, value] : call.form)
        if (key == name)
            return value;
    return {};
}

std::string Update(const std::string& characterMembers)
{
    return std::string(R"({"action":"update","character":{"id":2,)") + characterMembers + "}}";
}

std::string Faction(int id, const char* symbol, const char* name, int points, int resolution)
{
    return "{\"id\":" + std::to_string(id) + R"(,"symbol":")" + symbol + R"(","name":")" + name + R"(","points":)" + std::to_string(points) +
           R"(,"mission_count":1,"resolution_mission_id":)" + std::to_string(resolution) + "}";
}

// Started, with its two factions; the first holds the maximum influence.
std::string StartedDispute()
{
    return "{\"id\":" + std::to_string(kDisputeId) + R"(,"type":"Story","symbol":"border_dispute","name":"The border quarrel","started":true,)"
           R"("description_id":)" + std::to_string(kDisputeDescId) +
           R"(,"episode":1,"systems":["sol"],"map_position":{"x":6,"y":5},"max_influence":100,"first_mission_id":)" + std::to_string(kIntroMissionId) +
           R"(,"factions":[)" + Faction(kWinnerId, "fed", "Federation", 100, kResolutionId) + "," + Faction(kRivalId, "kli", "Klingon", 40, kRivalResolutionId) +
           "]}";
}

// The intro mission played: its envoys' quest completed, no quest current.
std::string PlayedIntro()
{
    return "{\"id\":" + std::to_string(kIntroMissionId) + R"(,"symbol":"border_intro","title":"The border quarrel","state":"Complete",)"
           R"("mission_type":"Standard","dispute_id":)" + std::to_string(kDisputeId) + R"(,"map_position":{"x":6,"y":5},"quests":[{"id":)" +
           std::to_string(kEnvoyQuestId) + R"(,"symbol":"border_envoys","type":"Conflict","name":"Meet the envoys","flag":false,)"
           R"("mastery_levels":[{"id":1,"energy_cost":0,"progress":{"progress":1,"goal":1}}]}]})";
}

std::string Challenges()
{
    const char* skills[] = {"Leadership", "Research", "Leadership", "Research"};
    std::string list;
    for (size_t i = 0; i < std::size(kChallenges); ++i)
    {
        const std::string children = i + 1 < std::size(kChallenges) ? "[" + std::to_string(kChallenges[i + 1]) + "]" : "[]";
        list += std::string(i ? "," : "") + R"({"id":)" + std::to_string(kChallenges[i]) + R"(,"column":)" + std::to_string(i) +
                R"(,"row":0,"skill":")" + skills[i] + R"(","name":"Term )" + std::to_string(i + 1) +
                R"(","difficulty":5,"difficulty_by_mastery":[5,5,5],"child_ids":)" + children + "}";
    }
    return "[" + list + "]";
}

std::string ConflictMembers()
{
    return R"("stages":[{"column":0,"text":"Hear the envoys"},{"column":1,"text":"Check the old charts"},{"column":2,"text":"Calm the delegates"},)"
           R"({"column":3,"text":"Seal the accord"}],"starting_challenge":)" + std::to_string(kChallenges[0]) + R"(,"challenges":)" + Challenges();
}

// The resolution mission's conflict, not started: its intro is the dialogue the resolution opens.
std::string Accord()
{
    return std::string(R"({"type":"Conflict","id":)") + std::to_string(kAccordId) + R"(,"symbol":")" + kAccordSymbol +
           R"(","name":"The border accord","place":")" + kPlace + R"(","status":"NotStarted","intro":{"text":"The envoys of both sides wait on Earth. Seal the accord for the Federation.",)"
           R"("prompt":"Engage"},"mastery_levels":[{"id":1,"energy_cost":0}],"mission_id":)" + std::to_string(kResolutionId) + "," +
           ConflictMembers() + "}";
}

// The terms after the victory: one screen, a choice of three that ends the quest (as many answers
// as the dialogue has option buttons, so a random pick among them always takes one).
std::string Terms()
{
    return std::string(R"({"type":"Narrative","id":)") + std::to_string(kTermsId) +
           R"(,"symbol":"border_terms","name":"The terms","status":"Started","narrative_path":"s0r0r1r2","sequence_number":1,"screens":[)"
           R"({"narrator":"Federation envoy","text":"The border is ours to guard. What do you offer the other side?",)"
           R"("responses":[{"text":"Free passage for traders."},{"text":"A shared patrol."},{"text":"Nothing more."}]}],)"
           R"("paths":["s0r0r1r2,0","s0r0r1r2,1","s0r0r1r2,2"]})";
}

// A faction's resolution mission: inactive until its resolution starts, then with its quest.
std::string ResolutionMission(int id, const char* symbol, bool active, const std::string& quest = std::string())
{
    return "{\"id\":" + std::to_string(id) + R"(,"symbol":")" + symbol + R"(","title":"The border accord","state":")" +
           (active ? "Active" : "Inactive") + R"(","mission_type":"Standard","dispute_id":)" + std::to_string(kDisputeId) +
           R"(,"map_position":{"x":6,"y":5},"quests":[{"id":)" + std::to_string(kAccordId) + R"(,"symbol":")" + kAccordSymbol +
           R"(","type":"Conflict","name":"The border accord","flag":true}])" + (quest.empty() ? std::string() : R"(,"quest":)" + quest) + "}";
}

// The won resolution once the dispute is resolved: complete, no quest current.
std::string CompletedResolution()
{
    std::string mission = ResolutionMission(kResolutionId, "border_resolution_fed", true);
    const std::string active = R"("state":"Active")";
    mission.replace(mission.find(active), active.size(), R"("state":"Complete")");
    return mission;
}

std::string HeldMissions()
{
    return "[" + PlayedIntro() + "," + ResolutionMission(kResolutionId, "border_resolution_fed", false) + "," +
           ResolutionMission(kRivalResolutionId, "border_resolution_kli", false) + "]";
}

std::string SkillsOf(int index)
{
    const int lead = 20 + 7 * index, research = 30 - 5 * index, engineering = 15 + 3 * index;
    const auto skill = [](int core) { return "{\"core\":" + std::to_string(core) + R"(,"range_min":2,"range_max":6})"; };
    return R"("skills":{"Leadership":)" + skill(lead) + R"(,"Research":)" + skill(research) + R"(,"Engineering":)" + skill(engineering) + "}";
}

struct Rolls
{
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> chosen; // challenge, crew
    std::vector<std::string> crew;
};

std::string Results(const Rolls& rolls)
{
    std::string results;
    for (size_t i = 0; i < rolls.chosen.size(); ++i)
        results += std::string(i ? "," : "") + R"({"id":)" + rolls.chosen[i].first + R"(,"crew":)" + rolls.chosen[i].second +
                   R"(,"competency":20,"roll":3,"roll_low":1,"roll_high":10,"bonuses":[],"success":true,"text":"Success"})";
    return "[" + results + "]";
}

std::string CrewList(const std::vector<std::string>& crew)
{
    std::string list;
    for (const std::string& id : crew)
        list += (list.empty() ? "" : ",") + id;
    return "[" + list + "]";
}

// The ids a call asks for: its id, or each of its id list's entries.
std::vector<std::string> AskedIds(const Call& call)
{
    std::vector<std::string> asked;
    for (const auto& [key, value] : call.query)
        if (key == Req::kIdParam || key == Req::kIdsParam || key == Game::Protocol::CaptainRequest::kMissionIdsParam)
            asked.push_back(value);
    return asked;
}

bool Mine(const std::vector<int>& ids, const std::string& asked)
{
    return std::any_of(ids.begin(), ids.end(), [&](int id) { return asked == std::to_string(id); });
}

// A route's answer for calls that ask for the segment's own ids, the earlier answer (or a plain
// reply) for the rest.
void AnswerFor(GameServerDouble& game, const char* path, std::vector<int> ids, std::function<Reply(const Call&)> own)
{
    const Answer earlier = game.AnswerOf("GET", path);
    game.Answer("GET", path, [earlier, ids = std::move(ids), own = std::move(own)](const Call& call) {
        for (const std::string& asked : AskedIds(call))
            if (Mine(ids, asked))
                return own(call);
        return earlier ? earlier(call) : Reply{200, GameServerDouble::PlainReply(""), {}};
    });
}

void Begins(NewPlayerAccount& account)
{
    account.members[Char::kDisputes] = "[" + StartedDispute() + "]";
    account.members[Char::kMissions] = HeldMissions();
    // The crew's skills, three each as the crew cards show three.
    for (size_t i = 0; i < account.crew.size(); ++i)
        if (std::string& record = account.crew[i]; record.find("\"skills\"") == std::string::npos && record.size() > 1 && record.back() == '}')
            record.insert(record.size() - 1, "," + SkillsOf(int(i)));
}

// The dispute is resolved: it and its missions are gone; the level up stays.
void Leaves(NewPlayerAccount& account)
{
    account.level = std::max(account.level, kLevelAfter);
    account.members.erase(Char::kDisputes);
    account.members.erase(Char::kMissions);
}

// The choice of terms ends the dispute, won by the Federation; the reply carries the resolution's
// rewards.
std::vector<NewPlayerNarrativeEnd> Ends()
{
    const std::string history = Update(std::string("\"") + Char::kDisputeHistories + R"(":[{"id":)" + std::to_string(kDisputeDescId) +
                                       R"(,"symbol":"border_dispute","name":"The border quarrel","episode":1,"faction_id":)" + std::to_string(kWinnerId) +
                                       R"(,"mission_ids":[)" + std::to_string(kIntroMissionId) + "," + std::to_string(kResolutionId) + "]}]");
    // The dispute alone leaves the captain here: its missions stay as they are, so the terms'
    // mission does not go on to the sector map over the resolution popup.
    const std::string deletion = std::string(R"({"action":"delete","character":{"id":2,")") + Char::kDisputes + R"(":[{"id":)" +
                                 std::to_string(kDisputeId) + "}]}}";
    const std::string rewards = GameServerDouble::PlainReply(R"("rewards":{"xp":120,"loot":[{"type":2,"id":210,"quantity":1,"rarity":2}]})");
    return {{kTermsId, {"s0", "s0r0r1r2"}, "[" + history + "," + deletion + "," + rewards + "]"}};
}

void Routes(GameServerDouble& game)
{
    // The resolution's start: the faction's mission active with its conflict.
    game.Route("POST", Game::Protocol::DisputeRequest::kStartResolutionPath,
               {Reply{200, "[" + Update(std::string("\"") + Char::kMissions + "\":[" + PlayedIntro() + "," +
                                        ResolutionMission(kResolutionId, "border_resolution_fed", true, Accord()) + "," +
                                        ResolutionMission(kRivalResolutionId, "border_resolution_kli", false) + "]") +
                               "," + GameServerDouble::PlainReply("") + "]",
                      {}}},
               true);
    const std::shared_ptr<Rolls> rolls = std::make_shared<Rolls>();
    // The conflict's start with the crew seated, no results and no one tired (the captain's
    // conflict record still holds the away team's).
    game.Answer("GET", Req::kStartConflictPath, [rolls](const Call& call) {
        std::vector<std::string> crew;
        const std::string text = Value(call, Req::kCrewParam);
        for (size_t start = 0; start <= text.size();)
        {
            const size_t end = std::min(text.find_first_of(",;|", start), text.size());
            if (end > start)
                crew.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        std::lock_guard<std::mutex> lock(rolls->mutex);
        rolls->chosen.clear();
        rolls->crew = crew;
        return Reply{200,
                     Update(std::string("\"") + Char::kConflictProgress + R"(":{"id":)" + std::to_string(kAccordId) + R"(,"symbol":")" + kAccordSymbol +
                            R"(","mission_id":)" + std::to_string(kResolutionId) + R"(,"title":"The border accord","crew":)" + CrewList(crew) + "," +
                            ConflictMembers() + R"(,"results":[],"tired_crew_id":0,"status":1})"),
                     {}};
    });
    AnswerFor(game, Req::kChooseChallengePath, {kAccordId}, [rolls](const Call& call) {
        std::lock_guard<std::mutex> lock(rolls->mutex);
        rolls->chosen.emplace_back(Value(call, Req::kChallengeParam), Value(call, Req::kCrewParam));
        return Reply{200,
                     Update(std::string("\"") + Char::kConflictProgress + R"(":{"id":)" + std::to_string(kAccordId) + R"(,"results":)" + Results(*rolls) + "}"),
                     {}};
    });
    // The victory: the conflict won with its story, the captain a level up, the mission on to its
    // terms.
    const std::string completed =
        "[" +
        Update(std::string("\"") + Char::kConflictProgress + R"(":{"id":)" + std::to_string(kAccordId) +
               R"(,"status":2,"text":"Victory! The envoys sign the accord and the border worlds stay with the Federation."},")" + Char::kLevel +
               "\":" + std::to_string(kLevelAfter)) +
        R"(,{"action":"update","mission":{"id":)" + std::to_string(kResolutionId) + R"(,"quest":)" + Terms() + "}}," +
        GameServerDouble::PlainReply(R"("rewards":{"xp":80},"completion":{"mastery_level":0})") + "]";
    const std::shared_ptr<std::atomic<int>> stage = std::make_shared<std::atomic<int>>(0); // 1 resolving, 2 won, 3 resolved
    AnswerFor(game, Req::kCompleteConflictPath, {kAccordId}, [completed, stage](const Call&) {
        *stage = 2;
        return Reply{200, completed, {}};
    });
    game.OnCall("POST", Game::Protocol::DisputeRequest::kStartResolutionPath, [stage](const Call&) { *stage = std::max(stage->load(), 1); });
    game.OnCall("GET", Req::kQuestChoicePath, [stage](const Call& call) {
        if (Value(call, Req::kIdParam) == std::to_string(kTermsId))
            *stage = 3;
    });
    // The resolution missions' info (with the intro's, asked with them), each as the captain holds
    // it at the time.
    AnswerFor(game, Game::Protocol::CaptainRequest::kMissionInfoPath, {kResolutionId, kRivalResolutionId}, [stage](const Call& call) {
        std::string missions;
        for (const std::string& asked : AskedIds(call))
        {
            std::string mission;
            if (asked == std::to_string(kIntroMissionId))
                mission = PlayedIntro();
            else if (asked == std::to_string(kResolutionId) && *stage == 3)
                mission = CompletedResolution();
            else if (asked == std::to_string(kResolutionId))
                mission = ResolutionMission(kResolutionId, "border_resolution_fed", *stage > 0, *stage == 2 ? Terms() : *stage == 1 ? Accord() : "");
            else if (asked == std::to_string(kRivalResolutionId))
                mission = ResolutionMission(kRivalResolutionId, "border_resolution_kli", false);
            if (!mission.empty())
                missions += std::string(missions.empty() ? "" : ",") + R"({"action":"update","mission":)" + mission + "}";
        }
        return Reply{200, "[" + missions + "]", {}};
    });
}
}

void NewPlayerFactionVictoryBegins(NewPlayerAccount& account) { NewPlayerVictoryDetail::Begins(account); }
std::string NewPlayerFactionVictoryBegun()
{
    namespace Char = Game::Protocol::CharacterMember;
    const NewPlayerAccount account = NewPlayerAccountAt(5);
    std::string crew;
    for (const std::string& record : account.crew)
        crew += (crew.empty() ? "" : ",") + record;
    return NewPlayerVictoryDetail::Update(std::string("\"") + Char::kCrew + "\":[" + crew + "],\"" + Char::kDisputes + "\":" +
                                          account.members.at(Char::kDisputes) + ",\"" + Char::kMissions + "\":" + account.members.at(Char::kMissions));
}
void NewPlayerFactionVictoryLeaves(NewPlayerAccount& account) { NewPlayerVictoryDetail::Leaves(account); }
std::vector<NewPlayerNarrativeEnd> NewPlayerFactionVictoryEnds() { return NewPlayerVictoryDetail::Ends(); }
void NewPlayerFactionVictoryRoutes(GameServerDouble& game) { NewPlayerVictoryDetail::Routes(game); }
}
