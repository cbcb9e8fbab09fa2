#include "tests/Shared/game/scenarios/DisputeScenario.h"

#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/MapProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"

#include <algorithm>
#include <charconv>

namespace GameTests
{
namespace
{
namespace MKey = Game::Protocol::MissionMember;
namespace CKey = Game::Protocol::ConflictMember;
namespace DKey = Game::Protocol::DisputeMember;
namespace Req = Game::Protocol::MissionRequest;
namespace Type = Game::Protocol::ObjectType;
using Reply = GameServerDouble::Reply;

std::string Pair(const char* key, const std::string& value) { return std::string("\"") + key + "\":" + value; }
std::string InQuotes(const std::string& text) { return "\"" + text + "\""; }
std::string Decimal(int value) { return std::to_string(value); }

std::string ListOf(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ",") + item;
    return "[" + text + "]";
}

std::string SkillValue(int core) { return "{\"core\":" + Decimal(core) + ",\"range_min\":" + Decimal(core / 10) + ",\"range_max\":" + Decimal(core / 5) + "}"; }

std::string CrewRecord(const DisputeScenario::CrewMember& crew)
{
    namespace Crew = Game::Protocol::Crew;
    return "{\"id\":" + Decimal(crew.id) + "," + Pair(Crew::kSymbol, InQuotes(crew.symbol)) + "," + Pair(Crew::kName, InQuotes(crew.name)) + "," +
           Pair(Crew::kShortName, InQuotes(crew.name)) + "," + Pair(Crew::kRarity, "3") + "," + Pair(Crew::kLevel, "20") + "," +
           Pair(Crew::kSkills, "{\"Leadership\":" + SkillValue(crew.leadership) + ",\"Research\":" + SkillValue(crew.research) +
                                     ",\"Engineering\":" + SkillValue(crew.engineering) + "}") +
           "}";
}

// The stages and challenges the quest and the running conflict share: stage i holds challenge i,
// each opening the next.
std::string StagesAndChallenges()
{
    std::vector<std::string> stages;
    std::vector<std::string> challenges;
    const auto& all = DisputeScenario::kChallenges;
    for (size_t i = 0; i < all.size(); ++i)
    {
        stages.push_back("{" + Pair(CKey::kColumn, Decimal(int(i))) + "," + Pair(MKey::kText, InQuotes("Stage " + Decimal(int(i) + 1))) + "}");
        const std::string children = i + 1 < all.size() ? "[" + Decimal(all[i + 1].id) + "]" : "[]";
        challenges.push_back("{\"id\":" + Decimal(all[i].id) + "," + Pair(CKey::kColumn, Decimal(int(i))) + "," + Pair(CKey::kRow, "0") + "," +
                             Pair(CKey::kSkill, InQuotes(all[i].skill)) + "," + Pair(CKey::kDifficulty, Decimal(all[i].difficulty)) + "," +
                             Pair(MKey::kName, InQuotes(all[i].name)) + "," + Pair(CKey::kChildIds, children) + "}");
    }
    return Pair(CKey::kStages, ListOf(stages)) + "," + Pair(CKey::kStartingChallenge, Decimal(all[0].id)) + "," +
           Pair(CKey::kChallenges, ListOf(challenges));
}

// A first visit's quest has an intro and one mastery level of kEnergyCost energy.
std::string FirstVisitMembers()
{
    return "," + Pair(MKey::kIntro, "{" + Pair(MKey::kText, InQuotes("The delegates wait for you.")) + "," + Pair(MKey::kPrompt, InQuotes("Begin")) + "}") +
           "," + Pair(MKey::kMasteryLevels, "[{\"id\":1," + Pair(MKey::kEnergyCost, Decimal(DisputeScenario::kEnergyCost)) + "}]");
}

std::string QuestRecord(int status, bool firstVisit = false)
{
    return "{\"id\":" + Decimal(DisputeScenario::kQuestId) + "," + Pair(MKey::kType, InQuotes(Game::Protocol::MissionEnum::kConflict)) + "," +
           Pair(MKey::kSymbol, InQuotes("dispute_quest_1")) + "," + Pair(MKey::kName, InQuotes("The Border Talks")) + "," +
           Pair(MKey::kSummary, InQuotes("Settle the border before the talks fail.")) + "," + Pair(MKey::kPlace, InQuotes(DisputeScenario::kPlace)) +
           "," + Pair(MKey::kStatus, Decimal(status)) + "," + Pair(MKey::kDescription, InQuotes("Both sides claim the outpost.")) + "," +
           Pair(CKey::kMission, Decimal(DisputeScenario::kMissionId)) + "," + StagesAndChallenges() + (firstVisit ? FirstVisitMembers() : std::string()) + "}";
}

// The quest line's entry of the quest is the next one to play (flagged) until it is completed, and
// the mission holds the quest as its current quest.
std::string MissionWith(int questStatus, int progress, bool firstVisit = false)
{
    const bool next = questStatus != 2;
    std::string entry = QuestRecord(questStatus, firstVisit);
    entry.insert(entry.size() - 1, "," + Pair(MKey::kFlag, next ? "true" : "false"));
    return "{\"id\":" + Decimal(DisputeScenario::kMissionId) + "," + Pair(MKey::kSymbol, InQuotes("dispute_mission_1")) + "," +
           Pair(MKey::kTitle, InQuotes("Claims on the Outpost")) + "," + Pair(MKey::kDescription, InQuotes("Two factions claim the outpost.")) + "," +
           Pair(MKey::kState, "1") + "," + Pair(MKey::kMissionType, "0") + "," + Pair(MKey::kDispute, Decimal(DisputeScenario::kDisputeId)) +
           "," + Pair(MKey::kProgressValue, Decimal(progress)) + "," + Pair(MKey::kProgressTotal, "1") + "," +
           Pair(MKey::kQuests, "[" + entry + "]") + "," + Pair(MKey::kCurrentQuest, QuestRecord(questStatus, firstVisit)) + "," +
           Pair(MKey::kPlace, InQuotes(DisputeScenario::kPlace)) + "}";
}

std::string CharacterUpdate(const std::string& members)
{
    return std::string("{\"") + Game::Protocol::Response::kActionMember + "\":\"" + Game::Protocol::Response::kUpdateAction + "\",\"" + Type::kCharacter +
           "\":{\"id\":2," + members + "}}";
}

int IntegerOf(const std::string& text) { return LeadingInteger(text); }
std::string Parameter(const GameServerDouble::Call& call, const char* name) { return QueryOrFormValue(call.query, call.form, name); }
}

const std::array<DisputeScenario::CrewMember, 4> DisputeScenario::kCrew = {{
    {31, "tamsin_kell", "Tamsin Kell", 320, 180, 150},
    {32, "oren_mira", "Oren Mira", 160, 340, 170},
    {33, "vash_idris", "Vash Idris", 210, 200, 300},
    {34, "lio_darro", "Lio Darro", 190, 230, 260},
}};

const std::array<DisputeScenario::Challenge, 2> DisputeScenario::kChallenges = {{
    {71, "Leadership", 120, "Calm the Delegates"},
    {72, "Research", 140, "Check the Old Charts"},
}};

DisputeScenario::DisputeScenario(GameServerDouble& server, bool firstVisit)
{
    const std::shared_ptr<State> state = m_State;
    server.Route("GET", Game::Protocol::CaptainRequest::kMissionInfoPath,
                 {Reply{200, std::string("{\"") + Game::Protocol::Response::kActionMember + "\":\"" + Game::Protocol::Response::kUpdateAction + "\",\"" +
                                 Type::kMission + "\":" + MissionRecord(firstVisit) + "}",
                        {}}},
                 true);
    server.Route("GET", Req::kStartQuestPath,
                 {Reply{200, std::string("{\"") + Game::Protocol::Response::kActionMember + "\":\"" + Game::Protocol::Response::kUpdateAction + "\",\"" +
                                 Type::kMission + "\":" + MissionWith(1, 0, firstVisit) + "}",
                        {}}},
                 true);
    // The dispute accepted: started.
    server.Route("POST", Game::Protocol::DisputeRequest::kAcceptPath,
                 {Reply{200, CharacterUpdate(Pair(Game::Protocol::CharacterMember::kDisputes, "[" + DisputeRecord(false) + "]")), {}}}, true);
    server.Answer("GET", Req::kStartConflictPath, [state](const GameServerDouble::Call& call) {
        std::vector<int> crew;
        const std::string text = Parameter(call, Req::kCrewParam);
        for (size_t start = 0; start <= text.size();)
        {
            const size_t end = std::min(text.find(Game::Protocol::MissionText::kPathSeparator, start), text.size());
            if (end > start)
                crew.push_back(IntegerOf(text.substr(start, end - start)));
            start = end + 1;
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        state->crew = crew;
        state->won = 0;
        return Reply{200, CharacterUpdate(Pair(Game::Protocol::CharacterMember::kConflictProgress, ConflictRecord(crew, 0))), {}};
    });
    server.Answer("GET", Req::kChooseChallengePath, [state](const GameServerDouble::Call& call) {
        const std::string challenge = Parameter(call, Req::kChallengeParam);
        const std::string crew = Parameter(call, Req::kCrewParam);
        std::lock_guard<std::mutex> lock(state->mutex);
        state->chosen.push_back(challenge + ":" + crew);
        if (state->won < int(kChallenges.size()))
            ++state->won;
        return Reply{200, CharacterUpdate(Pair(Game::Protocol::CharacterMember::kConflictProgress, ConflictRecord(state->crew, state->won))), {}};
    });
    server.Answer("GET", Req::kCompleteConflictPath, [state](const GameServerDouble::Call&) {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            ++state->completions;
        }
        std::string loot;
        for (int i = 0; i < kRewardLoot; ++i)
            loot += std::string(i ? "," : "") + "{\"type\":2,\"id\":" + Decimal(200 + i) + ",\"quantity\":1,\"rarity\":2}";
        const std::string rewards = Pair(MKey::kRewards, "{\"xp\":" + Decimal(kRewardXp) + ",\"loot\":[" + loot + "]}");
        return Reply{200, GameServerDouble::PlainReply(rewards), {}};
    });
}

std::string DisputeScenario::MissionRecord(bool firstVisit) { return MissionWith(0, 0, firstVisit); }

std::string DisputeScenario::DisputeRecord(bool firstVisit)
{
    const auto faction = [](int id, const char* symbol, const char* name, int points) {
        return "{\"id\":" + Decimal(id) + "," + Pair(MKey::kSymbol, InQuotes(symbol)) + "," + Pair(MKey::kName, InQuotes(name)) + "," +
               Pair(DKey::kPoints, Decimal(points)) + "," + Pair(DKey::kMissionCount, "1") + "," + Pair(DKey::kResolutionMissionId, "0") + "}";
    };
    return "{\"id\":" + Decimal(kDisputeId) + "," + Pair(MKey::kType, InQuotes(Game::Protocol::DisputeEnum::kStandard)) + "," +
           Pair(MKey::kSymbol, InQuotes("dispute_outpost")) + "," + Pair(MKey::kName, InQuotes("The Outpost Dispute")) + "," +
           Pair(DKey::kStarted, firstVisit ? "false" : "true") + "," + Pair(MKey::kDescription, InQuotes("Two factions claim the outpost.")) + "," +
           Pair(Game::Protocol::MapMember::kSystems, "[" + InQuotes(kSystem) + "]") + "," + Pair(MKey::kMapPosition, "{\"x\":10,\"y\":10}") + "," + Pair(DKey::kMaxInfluence, "100") + "," +
           Pair(DKey::kExpiresAt, "86400") + "," + Pair(DKey::kFirstMissionId, Decimal(kMissionId)) + "," +
           Pair(DKey::kFactions, "[" + faction(81, "fed", "Federation", 20) + "," + faction(82, "rom", "Romulan", 10) + "]") + "}";
}

std::string DisputeScenario::CaptainMembers()
{
    std::vector<std::string> crew;
    for (const CrewMember& member : kCrew)
        crew.push_back(CrewRecord(member));
    namespace Character = Game::Protocol::CharacterMember;
    return Pair(Character::kCrew, ListOf(crew)) + "," + MapMembers(false);
}

std::string DisputeScenario::MapMembers(bool firstVisit)
{
    namespace Character = Game::Protocol::CharacterMember;
    return Pair(Character::kDisputes, "[" + DisputeRecord(firstVisit) + "]") + "," + Pair(Character::kMissions, "[" + MissionRecord(firstVisit) + "]") + "," +
           Pair(Character::kLocation, "{\"system\":" + InQuotes(kSystem) + ",\"place\":" + InQuotes(kPlace) + "}");
}

std::string DisputeScenario::ConflictRecord(const std::vector<int>& crew, int won)
{
    std::vector<std::string> ids;
    for (int id : crew)
        ids.push_back(Decimal(id));
    std::vector<std::string> results;
    for (int i = 0; i < won && i < int(kChallenges.size()); ++i)
    {
        const int member = crew.empty() ? 0 : crew[size_t(i) % crew.size()];
        results.push_back("{\"id\":" + Decimal(kChallenges[size_t(i)].id) + "," + Pair(CKey::kCrew, Decimal(member)) + "," +
                          Pair(CKey::kCompetency, Decimal(kChallenges[size_t(i)].difficulty + 100)) + "," + Pair(CKey::kRoll, "90") + "," +
                          Pair(CKey::kRollLow, "10") + "," + Pair(CKey::kRollHigh, "100") + "," + Pair(CKey::kSuccess, "true") + "," +
                          Pair(CKey::kCritical, "false") + "}");
    }
    const bool done = won >= int(kChallenges.size());
    return "{\"id\":" + Decimal(kQuestId) + "," + Pair(MKey::kSymbol, InQuotes("dispute_quest_1")) + "," + Pair(CKey::kMission, Decimal(kMissionId)) +
           "," + Pair(CKey::kTitle, InQuotes("The Border Talks")) + "," + Pair(CKey::kCrew, ListOf(ids)) + "," + StagesAndChallenges() + "," +
           Pair(MKey::kStatus, done ? "2" : "1") + "," + Pair(CKey::kResults, ListOf(results)) + "}";
}

std::vector<int> DisputeScenario::Started() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->crew;
}

std::vector<std::string> DisputeScenario::Chosen() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->chosen;
}

int DisputeScenario::Completions() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->completions;
}
}
