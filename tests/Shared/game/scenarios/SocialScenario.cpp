#include "tests/Shared/game/scenarios/SocialScenario.h"

#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"

#include <string>

namespace GameTests::SocialScenario
{
namespace
{
namespace CaptainKey = Game::Protocol::CharacterMember;
namespace Mail = Game::Protocol::Mail;
using Reply = GameServerDouble::Reply;

std::string Member(const char* name, const std::string& value) { return std::string("\"") + name + "\":" + value; }

std::string ShipInfo(const char* name, int archetype, int rarity, int attack, int accuracy, int evasion)
{
    return "\"name\":\"" + std::string(name) + "\",\"archetype_id\":" + std::to_string(archetype) + ",\"rarity\":" + std::to_string(rarity) +
           ",\"shields\":320,\"hull\":540,\"attack\":" + std::to_string(attack) + ",\"accuracy\":" + std::to_string(accuracy) +
           ",\"evasion\":" + std::to_string(evasion) + ",\"max_level\":4";
}

std::string Ships()
{
    return "[{\"id\":7," + ShipInfo(kShipName, 17, 3, 400, 300, 200) + ",\"level\":1,\"schematic_id\":107,\"schematic_gamelevel\":4},{\"id\":8," +
           ShipInfo("Corvette", 18, 2, 150, 250, 350) + ",\"level\":0,\"schematic_id\":108,\"schematic_gamelevel\":4}]";
}

std::string Schematics()
{
    return GameServerDouble::PlainReply("\"schematics\":[{\"id\":109,\"needed\":8,\"ship\":{" + ShipInfo("Warden", 19, 4, 450, 350, 150) + "}}]");
}

// Two friends, never seen.
std::string Friends()
{
    const auto player = [](int dbid, int id, const char* name) {
        return "{\"id\":" + std::to_string(dbid) + ",\"player_id\":" + std::to_string(id) + ",\"display_name\":\"" + name + "\",\"last_heartbeat\":0}";
    };
    return "{\"action\":\"update\",\"player\":{\"id\":1,\"" + std::string(Game::Protocol::AccountMember::kFriendsSummary) + "\":{\"friends\":[" +
           player(901, kInspectedId, kInspectedName) + "," + player(902, 72, "Kael") + "]}}}";
}

std::string Requests()
{
    return GameServerDouble::PlainReply(std::string("\"") + Mail::kMessages + "\":[{\"" + Mail::kMessageId + "\":501,\"" + Mail::kReason +
                                        "\":\"" + Mail::kReason2 + "\",\"" + Mail::kFrom + "\":\"Tess\",\"" + Mail::kCreatedAt + "\":0,\"" +
                                        Mail::kSender + "\":{\"" + Game::Protocol::Response::kIdMember + "\":74,\"display_name\":\"Tess\"}}]");
}

std::string Profile()
{
    return GameServerDouble::PlainReply("\"player\":{\"" + std::string(Game::Protocol::Response::kIdMember) + "\":" + std::to_string(kInspectedId) +
                                        ",\"dbid\":901,\"" + Game::Protocol::AccountMember::kCharacter + "\":{\"display_name\":\"" + kInspectedName +
                                        "\",\"level\":21},\"" + Game::Protocol::Players::kRelation + "\":{\"" + Game::Protocol::Friends::kFriendship +
                                        "\":{\"from\":1,\"to\":901}}}");
}
}

RoadFeature Road()
{
    RoadFeature road;
    road.captainMembers = "," + Member(CaptainKey::kShips, Ships()) + "," + Member(CaptainKey::kCurrentShipId, "7");
    road.routes = [](GameServerDouble& game) {
        game.Route("GET", kSchematicListPath, {Reply{200, Schematics(), {}}}, true);
        game.Route("GET", Game::Protocol::FriendsRequest::kFriendsPath, {Reply{200, Friends(), {}}}, true);
        game.Route("GET", Game::Protocol::MailRequest::kListPath, {Reply{200, Requests(), {}}}, true);
        game.Route("GET", "/player/inspect/" + std::to_string(kInspectedId), {Reply{200, Profile(), {}}}, true);
    };
    return road;
}
}
