#include "tests/Shared/game/scenarios/CadetScenario.h"

#include "game/core/protocol/CadetScanProtocol.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"

#include <algorithm>
#include <cstdlib>

namespace GameTests::CadetScenario
{
namespace
{
namespace Cadet = Game::Protocol::CadetMember;
namespace MissionKey = Game::Protocol::MissionMember;
namespace Enum = Game::Protocol::MissionEnum;

// A day of seconds: the current challenge ends, and the next starts, a day from sign-in.
constexpr int kDaySeconds = 86400;

std::string Member(const char* name, const std::string& value) { return std::string("\"") + name + "\":" + value; }
std::string Text(const std::string& value) { return "\"" + value + "\""; }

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

// The challenge's mission as its entry answers it: one conflict quest with the challenge's title.
std::string Mission(size_t index)
{
    const int id = kFirstMissionId + int(index);
    const std::string quest = "{" + Member(MissionKey::kType, Text(Enum::kConflict)) + ",\"id\":" + std::to_string(id * 10 + 1) + "," +
                              Member(MissionKey::kSymbol, Text("cadet_quest_" + std::to_string(index))) + "," +
                              Member(MissionKey::kName, Text(kChallenges[index].questTitle)) + "," +
                              Member(MissionKey::kStatus, Text(Enum::kNotStarted)) + "}";
    return "{\"id\":" + std::to_string(id) + "," + Member(MissionKey::kSymbol, Text("cadet_" + std::to_string(index))) + "," +
           Member(MissionKey::kTitle, Text(kChallenges[index].missionType)) + "," + Member(MissionKey::kMissionType, Text(Enum::kCadetChallenge)) +
           "," + Member(MissionKey::kState, Text(Enum::kActive)) + "," + Member(MissionKey::kQuests, "[" + quest + "]") + "}";
}
}

RoadFeature Road()
{
    RoadFeature road;
    road.captainLevel = kCaptainLevel;
    road.exchange = {kTicketCurrency, "CadetTickets", Game::Protocol::CharacterMember::kCadetTickets, kStartTickets, kTicketsPerPurchase, kTicketPrice};
    road.captainMembers = "," + Member(Game::Protocol::CharacterMember::kCadetSchedule, Schedule());
    road.routes = [](GameServerDouble& game) {
        // Entering a challenge answers with its mission among the captain's.
        game.Answer("POST", Game::Protocol::CaptainRequest::kEnterCadetPath, [](const GameServerDouble::Call& call) {
            size_t index = 0;
            for (const auto& [name, value] : call.form)
                if (name == Game::Protocol::MissionRequest::kIdParam)
                    index = size_t(std::max(0, std::atoi(value.c_str()) - kFirstMissionId));
            index = std::min(index, kChallenges.size() - 1);
            return GameServerDouble::MakeReply(200, std::string("{\"action\":\"update\",\"") + Game::Protocol::ObjectType::kCharacter +
                                                        "\":{\"id\":2," + Member(Game::Protocol::CharacterMember::kMissions, "[" + Mission(index) + "]") + "}}");
        });
    };
    return road;
}
}
