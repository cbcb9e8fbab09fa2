#include "tests/Shared/game/scenarios/StarbaseScenario.h"

#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/PlayersProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StarbaseProtocol.h"

#include <string>

namespace GameTests::StarbaseScenario
{
namespace
{
namespace Key = Game::Protocol::Fleets;
namespace Request = Game::Protocol::FleetRequest;
namespace Room = Game::Protocol::Starbase;
using Reply = GameServerDouble::Reply;

std::string Member(const char* name, const std::string& value) { return std::string("\"") + name + "\":" + value; }
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A room at the level, its upgrades up to the last, the next one asking for the costs (item
// symbol, amount, points so far).
std::string RoomJson(int id, int level, int maxLevel, const std::string& costs, const std::string& more = "")
{
    std::string upgrades;
    for (int i = 0; i <= maxLevel; ++i)
        upgrades += std::string(i ? "," : "") + "{" + Member(Room::kName, Quoted("Level " + std::to_string(i))) + "," +
                    Member(Room::kTimeToUpgrade, "360") + "," + Member(Room::kBuffs, "[]") + "," +
                    Member(Room::kDonationCosts, i == level + 1 ? "[" + costs + "]" : "[]") + "}";
    return "{" + Member(Room::kId, std::to_string(100 + id)) + "," + Member(Room::kRoomTypeId, std::to_string(id)) + "," +
           Member(Room::kName, Quoted(kRoomNames[id - 1])) + "," + Member(Room::kMaxLevel, std::to_string(maxLevel)) + "," +
           Member(Room::kLevel, std::to_string(level)) + "," + Member(Room::kUpgrades, "[" + upgrades + "]") + more + "}";
}

std::string Cost(const char* symbol, int amount, int current)
{
    return "{" + Member(Room::kItemSymbol, Quoted(symbol)) + "," + Member(Room::kTotalRequired, std::to_string(amount)) + "," +
           Member(Room::kCurrentPoints, std::to_string(current)) + "}";
}

std::string FleetItem(int id, const char* symbol, const char* name)
{
    namespace Item = Game::Protocol::Items;
    return "{" + Member(Room::kId, std::to_string(id)) + "," + Member(Item::kSymbol, Quoted(symbol)) + "," + Member(Item::kName, Quoted(name)) + "}";
}

std::string Starbase()
{
    return "[{" + Member(Room::kId, "1") + "," + Member(Room::kSymbol, Quoted("starbase")) + "," +
           Member(Room::kFleetItems, "[" + FleetItem(7, "alloy", "Alloy") + "," + FleetItem(8, "crystal", "Crystal") + "]") + "," +
           Member(Room::kDonationLimit, std::to_string(kDonationLimit)) + "," + Member(Room::kDonationsToday, std::to_string(kDonationsToday)) + "}]";
}

std::string Rooms()
{
    return "[" + RoomJson(1, 1, 5, "", "," + Member(Room::kLocked, "true") + "," + Member(Room::kUpgradeFinishTime, "90")) + "," +
           RoomJson(2, 2, 5, Cost("alloy", 50, 30) + "," + Cost("crystal", 10, 4)) + "," + RoomJson(3, 5, 5, "") + "]";
}

std::string FleetRecord()
{
    return "{" + Member(Game::Protocol::Response::kIdMember, std::to_string(kFleetId)) + "," + Member(Key::kName, Quoted(kFleetName)) + "," +
           Member(Key::kRank, Quoted(Key::kOfficerRank)) + "," + Member(Key::kStarbaseLevel, "3") + "}";
}

std::string MembersReply()
{
    const char* names[kFleetMembers] = {"Jan", "Tavi", "Orun"};
    const char* ranks[kFleetMembers] = {Key::kOfficerRank, Key::kLeaderRank, Key::kMemberRank};
    std::string members;
    for (int i = 0; i < kFleetMembers; ++i)
        members += std::string(i ? "," : "") + "{" + Member(Game::Protocol::Response::kIdMember, std::to_string(42 + i)) + "," +
                   Member(Game::Protocol::Players::kDbid, std::to_string(42 + i)) + "," + Member(Game::Protocol::Captain::kNameMember, Quoted(names[i])) + "," +
                   Member(Game::Protocol::Captain::kLevelMember, std::to_string(kCaptainLevel)) + "," + Member(Key::kRank, Quoted(ranks[i])) + "}";
    return GameServerDouble::PlainReply(Member(Game::Protocol::AccountMember::kFleet, "{" + Member(Key::kMembers, "[" + members + "]") + "}"));
}
} // namespace

RoadFeature Road()
{
    RoadFeature road;
    road.captainLevel = kCaptainLevel;
    road.playerMembers = Member(Game::Protocol::AccountMember::kFleet, FleetRecord()) + ",";
    road.environmentMembers = "," + Member(Game::Protocol::Environment::kSwitch24, "true");
    // The donation period an hour and a half from sign-in.
    road.captainMembers = "," + Member(Game::Protocol::CharacterMember::kStarbases, Starbase()) + "," +
                          Member(Game::Protocol::CharacterMember::kStarbaseRooms, Rooms()) + "," +
                          Member(Game::Protocol::CharacterMember::kNextStarbaseDonationReset, "5400");
    road.routes = [](GameServerDouble& game) {
        const std::string fleet = std::to_string(kFleetId);
        game.Route("GET", Request::kDetailsPrefix + fleet,
                   {Reply{200, GameServerDouble::PlainReply(Member(Game::Protocol::AccountMember::kFleet, FleetRecord())), {}}}, true);
        for (const char* prefix : {Request::kMembersPrefix, Request::kMembersWithRankPrefix})
            game.Route("GET", prefix + fleet, {Reply{200, MembersReply(), {}}}, true);
        game.Route("GET", Game::Protocol::StarbaseRequest::kStatusPath, {Reply{200, GameServerDouble::PlainReply(""), {}}}, true);
    };
    return road;
}
}
