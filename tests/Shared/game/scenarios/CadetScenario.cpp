#include "tests/Shared/game/scenarios/CadetScenario.h"

#include "tests/Shared/game/doubles/AdminRoutes.h"
#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/CadetScanProtocol.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace GameTests::CadetScenario
{
namespace
{
namespace Cadet = Game::Protocol::CadetMember;
namespace MissionKey = Game::Protocol::MissionMember;
namespace CKey = Game::Protocol::ConflictMember;
namespace Enum = Game::Protocol::MissionEnum;
namespace Req = Game::Protocol::MissionRequest;
namespace Character = Game::Protocol::CharacterMember;
using Reply = GameServerDouble::Reply;

// A day of seconds: the current challenge ends, and the next starts, a day from sign-in.
constexpr int kDaySeconds = 86400;
// Every granted crew member's value of each challenge's skill, above every difficulty.
constexpr int kCrewSkill = 300;

std::string Member(const char* name, const std::string& value) { return std::string("\"") + name + "\":" + value; }
std::string Text(const std::string& value) { return "\"" + value + "\""; }
std::string Decimal(int value) { return std::to_string(value); }

std::string ListOf(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ",") + item;
    return "[" + text + "]";
}

// The week's schedule: challenge i on day i, the first one current.
std::string Schedule()
{
    std::string entries, missions;
    for (size_t i = 0; i < kChallenges.size(); ++i)
    {
        const std::string id = std::to_string(kFirstMissionId + int(i));
        entries += std::string(i ? "," : "") + "{" + Member(Cadet::kDay, std::to_string(i)) + "," + Member(Cadet::kMissionId, id) + "}";
        missions += std::string(i ? "," : "") + "{" + Member(Cadet::kId, id) + "," + Member(Cadet::kName, Text(kChallenges[i].missionType)) + "," +
                    Member(Cadet::kNarrator, Text("Instructor Hale")) + "," +
                    Member(Cadet::kDescription, Text(std::string("Today's challenge: ") + kChallenges[i].questTitle + ".")) + "," +
                    Member(Cadet::kDetails, Text(kChallenges[i].questTitle)) + "}";
    }
    return "{" + Member(Cadet::kDay, "0") + "," + Member(Cadet::kEntries, "[" + entries + "]") + "," + Member(Cadet::kMissions, "[" + missions + "]") +
           "," + Member(Cadet::kCurrentMissionId, std::to_string(kFirstMissionId)) + "," + Member(Cadet::kCurrentEnd, std::to_string(kDaySeconds)) +
           "," + Member(Cadet::kNextMissionId, std::to_string(kFirstMissionId + 1)) + "," + Member(Cadet::kNextStart, std::to_string(kDaySeconds)) +
           "}";
}

int MissionId(size_t index) { return kFirstMissionId + int(index); }
int QuestId(size_t index) { return MissionId(index) * 10 + 1; }

// The challenge whose mission or quest id this is, else none (kChallenges.size()).
size_t ChallengeOf(int id)
{
    for (size_t i = 0; i < kChallenges.size(); ++i)
        if (id == MissionId(i) || id == QuestId(i))
            return i;
    return kChallenges.size();
}

// The stages and challenges the quest and the running conflict share: stage i holds challenge i,
// each opening the next.
std::string StagesAndChallenges()
{
    std::vector<std::string> stages, challenges;
    for (size_t i = 0; i < kConflictChallenges.size(); ++i)
    {
        const ConflictChallenge& challenge = kConflictChallenges[i];
        stages.push_back("{" + Member(CKey::kColumn, Decimal(int(i))) + "," + Member(MissionKey::kText, Text("Stage " + Decimal(int(i) + 1))) + "}");
        const std::string children = i + 1 < kConflictChallenges.size() ? "[" + Decimal(kConflictChallenges[i + 1].id) + "]" : "[]";
        challenges.push_back("{\"id\":" + Decimal(challenge.id) + "," + Member(CKey::kColumn, Decimal(int(i))) + "," + Member(CKey::kRow, "0") + "," +
                             Member(CKey::kSkill, Text(challenge.skill)) + "," + Member(CKey::kDifficulty, Decimal(challenge.difficulty)) + "," +
                             Member(MissionKey::kName, Text(std::string("Test of ") + challenge.skill)) + "," + Member(CKey::kChildIds, children) + "}");
    }
    return Member(CKey::kStages, ListOf(stages)) + "," + Member(CKey::kStartingChallenge, Decimal(kConflictChallenges[0].id)) + "," +
           Member(CKey::kChallenges, ListOf(challenges));
}

// The challenge's conflict quest: a cadet conflict with an intro, played anywhere.
std::string Quest(size_t index, const char* status)
{
    return "{" + Member(MissionKey::kType, Text(Enum::kConflict)) + ",\"id\":" + Decimal(QuestId(index)) + "," +
           Member(MissionKey::kSymbol, Text("cadet_quest_" + std::to_string(index))) + "," + Member(MissionKey::kName, Text(kChallenges[index].questTitle)) +
           "," + Member(MissionKey::kStatus, Text(status)) + "," + Member(MissionKey::kDescription, Text("A cadet's test of nerve.")) + "," +
           Member(MissionKey::kIntro, "{" + Member(MissionKey::kText, Text("Show the instructors what you can do.")) + "," +
                                          Member(MissionKey::kPrompt, Text("Engage")) + "}") +
           "," + Member(MissionKey::kMasteryLevels, "[{\"id\":1," + Member(MissionKey::kEnergyCost, "0") + "}]") + "," + Member(CKey::kCadet, "true") +
           "," + Member(CKey::kCadetText, Text("Cadet challenge")) + "," + Member(CKey::kMission, Decimal(MissionId(index))) + "," +
           StagesAndChallenges() + "}";
}

// The challenge's mission: its quest the next one to play and the current one.
std::string Mission(size_t index, const char* questStatus)
{
    std::string entry = Quest(index, questStatus);
    entry.insert(entry.size() - 1, "," + Member(MissionKey::kFlag, "true"));
    return "{\"id\":" + Decimal(MissionId(index)) + "," + Member(MissionKey::kSymbol, Text("cadet_" + std::to_string(index))) + "," +
           Member(MissionKey::kTitle, Text(kChallenges[index].missionType)) + "," + Member(MissionKey::kMissionType, Text(Enum::kCadetChallenge)) + "," +
           Member(MissionKey::kState, Text(Enum::kActive)) + "," + Member(MissionKey::kQuests, "[" + entry + "]") + "," +
           Member(MissionKey::kCurrentQuest, Quest(index, questStatus)) + "}";
}

std::string CharacterUpdate(const std::string& members)
{
    return std::string("{\"") + Game::Protocol::Response::kActionMember + "\":\"" + Game::Protocol::Response::kUpdateAction + "\",\"" +
           Game::Protocol::ObjectType::kCharacter + "\":{\"id\":2," + members + "}}";
}

std::string SkillValue(int core) { return "{\"core\":" + Decimal(core) + ",\"range_min\":" + Decimal(core / 10) + ",\"range_max\":" + Decimal(core / 5) + "}"; }

std::string CrewRecord(int id, const std::string& symbol)
{
    namespace Crew = Game::Protocol::Crew;
    const std::string name = CrewName(symbol);
    std::string skills = "\"Research\":" + SkillValue(kCrewSkill);
    for (const ConflictChallenge& challenge : kConflictChallenges)
        skills += std::string(",\"") + challenge.skill + "\":" + SkillValue(kCrewSkill);
    return "{\"id\":" + Decimal(id) + "," + Member(Crew::kSymbol, Text(symbol)) + "," + Member(Crew::kName, Text(name)) + "," +
           Member(Crew::kShortName, Text(name)) + "," + Member(Crew::kRarity, "3") + "," + Member(Crew::kMaxRarity, "3") + "," +
           Member(Crew::kLevel, "100") + "," + Member(Crew::kSkills, "{" + skills + "}") + "}";
}

int IntegerOf(const std::string& text) { return LeadingInteger(text); }
std::string Parameter(const GameServerDouble::Call& call, const char* name) { return QueryOrFormValue(call.query, call.form, name); }

// What the road's cadet server keeps: the granted crew, and the conflict running.
struct State
{
    std::mutex mutex;
    std::vector<std::string> crewSymbols;
    size_t challenge = 0;
    std::vector<int> crew;
    int won = 0;
};

// The cadet conflict as the captain holds it once started with the crew, after `won` won challenges.
std::string ConflictRecord(size_t index, const std::vector<int>& crew, int won)
{
    std::vector<std::string> ids, results;
    for (int id : crew)
        ids.push_back(Decimal(id));
    for (int i = 0; i < won && i < int(kConflictChallenges.size()); ++i)
    {
        const ConflictChallenge& challenge = kConflictChallenges[size_t(i)];
        const int member = crew.empty() ? 0 : crew[size_t(i) % crew.size()];
        results.push_back("{\"id\":" + Decimal(challenge.id) + "," + Member(CKey::kCrew, Decimal(member)) + "," +
                          Member(CKey::kCompetency, Decimal(challenge.difficulty + 100)) + "," + Member(CKey::kRoll, "90") + "," +
                          Member(CKey::kRollLow, "10") + "," + Member(CKey::kRollHigh, "100") + "," + Member(CKey::kSuccess, "true") + "," +
                          Member(CKey::kCritical, "false") + "}");
    }
    const bool done = won >= int(kConflictChallenges.size());
    return "{\"id\":" + Decimal(QuestId(index)) + "," + Member(MissionKey::kSymbol, Text("cadet_quest_" + std::to_string(index))) + "," +
           Member(CKey::kMission, Decimal(MissionId(index))) + "," + Member(CKey::kTitle, Text(kChallenges[index].questTitle)) + "," +
           Member(CKey::kCrew, ListOf(ids)) + "," + StagesAndChallenges() + "," + Member(MissionKey::kStatus, done ? "2" : "1") + "," +
           Member(CKey::kResults, ListOf(results)) + "," + Member(CKey::kCadet, "true") + "," + Member(CKey::kCadetText, Text("Cadet challenge")) + "}";
}

// The captain's missions are the challenge's (an update rebuilds the list).
Reply EnteredMission(size_t index)
{
    return GameServerDouble::MakeReply(200, CharacterUpdate(Member(Character::kMissions, "[" + Mission(index, Enum::kNotStarted) + "]")));
}

// The mission object itself, filled again: the game's mission, and its quest, stay the objects it holds.
std::string MissionMessage(const char* action, const std::string& record)
{
    return std::string("{\"") + Game::Protocol::Response::kActionMember + "\":\"" + action + "\",\"" + Game::Protocol::ObjectType::kMission + "\":" +
           record + "}";
}
}

std::string CrewName(const std::string& symbol)
{
    std::string name;
    bool first = true;
    for (size_t start = symbol.find('_'); start != std::string::npos && start + 1 < symbol.size();)
    {
        const size_t end = std::min(symbol.find('_', start + 1), symbol.size());
        std::string word = symbol.substr(start + 1, end - start - 1);
        if (!word.empty())
        {
            word[0] = char(std::toupper(static_cast<unsigned char>(word[0])));
            name += (first ? "" : " ") + word;
            first = false;
        }
        start = end < symbol.size() ? end : std::string::npos;
    }
    return name.empty() ? symbol : name;
}

RoadFeature Road()
{
    RoadFeature road;
    road.captainLevel = kCaptainLevel;
    road.exchange = {kTicketCurrency, "CadetTickets", Game::Protocol::CharacterMember::kCadetTickets, kStartTickets, kTicketsPerPurchase, kTicketPrice};
    road.captainMembers = "," + Member(Game::Protocol::CharacterMember::kCadetSchedule, Schedule());
    const std::shared_ptr<State> state = std::make_shared<State>();
    road.routes = [state](GameServerDouble& game) {
        // Entering a challenge answers with its mission among the captain's.
        game.Answer("POST", Game::Protocol::CaptainRequest::kEnterCadetPath, [](const GameServerDouble::Call& call) {
            const size_t index = std::min(ChallengeOf(IntegerOf(Parameter(call, Req::kIdParam))), kChallenges.size() - 1);
            return EnteredMission(index);
        });
        game.Answer("GET", Req::kStartQuestPath, [](const GameServerDouble::Call& call) {
            const size_t index = ChallengeOf(IntegerOf(Parameter(call, Req::kIdParam)));
            return index < kChallenges.size()
                       ? GameServerDouble::MakeReply(200, MissionMessage(Game::Protocol::Response::kUpdateAction, Mission(index, Enum::kStarted)))
                       : GameServerDouble::MakeReply(404, R"({"error":"quest"})");
        });
        game.Answer("GET", Req::kStartConflictPath, [state](const GameServerDouble::Call& call) {
            const size_t index = ChallengeOf(IntegerOf(Parameter(call, Req::kIdParam)));
            if (index >= kChallenges.size())
                return GameServerDouble::MakeReply(404, R"({"error":"conflict"})");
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
            state->challenge = index;
            state->crew = crew;
            state->won = 0;
            return GameServerDouble::MakeReply(200, CharacterUpdate(Member(Character::kConflictProgress, ConflictRecord(index, crew, 0))));
        });
        game.Answer("GET", Req::kChooseChallengePath, [state](const GameServerDouble::Call&) {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->won < int(kConflictChallenges.size()))
                ++state->won;
            return GameServerDouble::MakeReply(200, CharacterUpdate(Member(Character::kConflictProgress, ConflictRecord(state->challenge, state->crew, state->won))));
        });
        // The completion: the rewards, and the challenge's quest deleted from its mission (completed).
        game.Answer("GET", Req::kCompleteConflictPath, [state](const GameServerDouble::Call&) {
            size_t index = 0;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                index = state->challenge;
            }
            const std::string rewards = GameServerDouble::PlainReply(Member(MissionKey::kRewards, "{\"xp\":" + Decimal(kRewardXp) + ",\"loot\":[]}"));
            const std::string deletion =
                MissionMessage(Game::Protocol::Response::kDeleteAction,
                               "{\"id\":" + Decimal(MissionId(index)) + "," + Member(MissionKey::kCurrentQuest, "{\"id\":" + Decimal(QuestId(index)) + "}") + "}");
            return GameServerDouble::MakeReply(200, "[" + deletion + "," + rewards + "]");
        });
    };
    road.adminRoutes = [state](AdminRoutes& admin) {
        // A crew grant adds the member once, in grant order; every grant answers the whole roster.
        admin.ReplyWith(Game::Protocol::AdminApi::kGiveCrewPath, [state](const GameServerDouble::Call& call) {
            std::lock_guard<std::mutex> lock(state->mutex);
            bool found = false;
            const std::string symbol = FindPair(call.query, Game::Protocol::AdminApi::kSymbolKey, &found);
            if (found && std::find(state->crewSymbols.begin(), state->crewSymbols.end(), symbol) == state->crewSymbols.end())
                state->crewSymbols.push_back(symbol);
            std::vector<std::string> crew;
            for (size_t i = 0; i < state->crewSymbols.size(); ++i)
                crew.push_back(CrewRecord(kFirstGrantedCrewId + int(i), state->crewSymbols[i]));
            return CharacterUpdate(Member(Character::kCrew, ListOf(crew)));
        });
    };
    return road;
}
}
