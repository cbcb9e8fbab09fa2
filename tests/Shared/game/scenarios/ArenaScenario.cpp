#include "tests/Shared/game/scenarios/ArenaScenario.h"

#include "game/core/protocol/ArenaProtocol.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"

#include <string>
#include <utility>

namespace GameTests::ArenaScenario
{
namespace
{
namespace Pvp = Game::Protocol::ArenaMember;
namespace PvpPath = Game::Protocol::ArenaRequest;
namespace CaptainKey = Game::Protocol::CharacterMember;
using Reply = GameServerDouble::Reply;

constexpr int kWeekSeconds = 7 * 86400;

std::string Member(const char* name, const std::string& value) { return std::string("\"") + name + "\":" + value; }
std::string Text(const std::string& value) { return "\"" + value + "\""; }

// The ship: rarity 2, its stations asking leadership, research and defence in turn.
std::string Ship()
{
    std::string stations;
    for (int i = 0; i < kStations; ++i)
        stations += std::string(i ? "," : "") + "{\"skill\":" + std::to_string(1 + i % 3) + "}";
    return "{\"id\":" + std::to_string(kShipId) + ",\"name\":\"Wanderer\",\"archetype_id\":11,\"rarity\":2,\"level\":1,\"hull\":5000,"
           "\"shields\":3000,\"attack\":150,\"evasion\":1000,\"accuracy\":1000,\"battle_stations\":[" + stations + "]}";
}

std::string Crew()
{
    namespace CrewKey = Game::Protocol::Crew;
    const char* names[kCrew] = {"Ada Reyes", "Bo Tanaka", "Cyr Osei"};
    std::string crew;
    for (int i = 0; i < kCrew; ++i)
        crew += std::string(i ? "," : "") + "{\"id\":" + std::to_string(61 + i) + "," + Member(CrewKey::kSymbol, Text("arena_crew_" + std::to_string(i))) +
                "," + Member(CrewKey::kName, Text(names[i])) + "," + Member(CrewKey::kRarity, "2") + "," + Member(CrewKey::kMaxRarity, "2") + "," +
                Member(CrewKey::kLevel, "10") + "}";
    return "[" + crew + "]";
}

std::string Division()
{
    return "{\"id\":" + std::to_string(kDivisionId) + "," + Member(Pvp::kTier, "1") + "," + Member(Pvp::kName, Text(kDivisionName)) + "," +
           Member(Pvp::kDescription, Text("Ships of any rarity")) + "," + Member(Pvp::kMinShipRarity, "1") + "," + Member(Pvp::kMaxShipRarity, "5") + "," +
           Member(Pvp::kMaxCrewRarity, "5") + "," + Member(Pvp::kSize, "100") + "," + Member(Pvp::kRank, "0") + "," +
           Member(Pvp::kRewardSizeCap, "100") + "," + Member(Pvp::kRewardTiers, "[]") + "}";
}

std::string Opponents()
{
    const char* captains[kOpponents] = {"Captain Rhee", "Captain Moss", "Captain Ilar"};
    const char* ships[kOpponents] = {"Valiant", "Corsair", "Heron"};
    std::string opponents;
    for (int i = 0; i < kOpponents; ++i)
        opponents += std::string(i ? "," : "") + "{\"id\":" + std::to_string(301 + i) + "," + Member(Pvp::kAccountId, std::to_string(7001 + i)) + "," +
                     Member(Pvp::kRank, std::to_string(10 + i)) + ",\"name\":" + Text(ships[i]) + ",\"flavor\":" + Text(captains[i]) +
                     ",\"level\":" + std::to_string(20 + i) + ",\"rarity\":2,\"hull\":4000,\"shields\":2000,\"attack\":120,\"evasion\":900,\"accuracy\":900}";
    return GameServerDouble::PlainReply(Member(Pvp::kOpponents, "[" + opponents + "]"));
}

// The setup the stations saved, as the division's: the ship and the seats in station order.
Reply SavedSetup(const GameServerDouble::Call& call)
{
    std::string ship = std::to_string(kShipId), seats;
    for (int station = 0; station < kStations; ++station)
    {
        const std::string key = std::string(PvpPath::kSeatPrefix) + std::to_string(station) + PvpPath::kSeatSuffix;
        for (const auto& [name, value] : call.form)
            if (name == key)
                seats += std::string(seats.empty() ? "" : ",") + value;
    }
    for (const auto& [name, value] : call.form)
        if (name == Game::Protocol::ObjectType::kShip)
            ship = value;
    const std::string setup = "{" + Member(Pvp::kShipId, ship) + "," + Member(Pvp::kCrewIds, "[" + seats + "]") + "}";
    return GameServerDouble::MakeReply(200, std::string("{\"action\":\"update\",\"") + Pvp::kDivisionType + "\":{\"id\":" +
                                                std::to_string(kDivisionId) + "," + Member(Pvp::kShipSetup, setup) + "}}");
}
}

RoadFeature Road()
{
    RoadFeature road;
    road.captainLevel = kCaptainLevel;
    road.exchange = {kTicketCurrency, "MatchTickets", CaptainKey::kPvpTickets, kStartTickets, kTicketsPerPurchase, kTicketPrice};
    road.environmentMembers = "," + Member(Game::Protocol::Environment::kArenaEnabled, "true");
    road.captainMembers = "," + Member(CaptainKey::kShips, "[" + Ship() + "]") + "," + Member(CaptainKey::kCurrentShipId, std::to_string(kShipId)) + "," +
                          Member(CaptainKey::kCrew, Crew()) + "," + Member(CaptainKey::kPvpDivisions, "[" + Division() + "]") + "," +
                          Member(CaptainKey::kPvpRewardTimer, "{" + Member(Pvp::kActive, "true") + "," + Member(Pvp::kOpen, "true") + "," +
                                                                   Member(Pvp::kEndTime, std::to_string(kWeekSeconds)) + "}");
    road.routes = [](GameServerDouble& game) {
        for (const auto& [method, path] : {std::pair<const char*, const char*>{"GET", PvpPath::kRewardTimerPath}, {"GET", PvpPath::kRewardsPath},
                                           {"GET", PvpPath::kPlayerRankPath}, {"GET", PvpPath::kPvpRankingsPath}, {"GET", PvpPath::kYourRankingsPath}})
            game.Route(method, path, {Reply{200, GameServerDouble::PlainReply(""), {}}}, true);
        game.Route("GET", PvpPath::kOpponentsPath, {Reply{200, Opponents(), {}}}, true);
        game.Answer("POST", PvpPath::kSetShipSetupPath, SavedSetup);
    };
    return road;
}
}
