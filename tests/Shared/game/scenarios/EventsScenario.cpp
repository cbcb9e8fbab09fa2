#include "tests/Shared/game/scenarios/EventsScenario.h"

#include "tests/Shared/game/doubles/EventRoutes.h"
#include "tools/content/StartupPictures.h"

#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"

#include <string>

namespace GameTests::EventsScenario
{
namespace
{
namespace Event = Game::Protocol::EventMember;
namespace RewardKey = Game::Protocol::RewardMember;

std::string Member(const char* name, const std::string& value) { return std::string("\"") + name + "\":" + value; }
std::string Text(const std::string& value) { return "\"" + value + "\""; }

// A reward of the type (Reward::Type) and rarity, its icon one of the content's pictures.
std::string Reward(int type, int id, const char* name, int rarity, const std::string& icon)
{
    return "{" + Member(RewardKey::kType, std::to_string(type)) + ",\"id\":" + std::to_string(id) + "," + Member(RewardKey::kName, Text(name)) + "," +
           Member(RewardKey::kIcon, "{" + Member(Game::Protocol::ServerConfig::kImagePath, Text(icon)) + "}") + "," +
           Member(RewardKey::kFullName, Text(name)) + "," + Member(RewardKey::kRarity, std::to_string(rarity)) + "," +
           Member(RewardKey::kQuantity, "1") + "}";
}

std::string TheEvent(bool intro)
{
    namespace Phase = Game::Protocol::PhaseMember;
    namespace Goal = Game::Protocol::GoalMember;
    const std::string coil = Reward(2, 702, kSecondHeadline, 3, StartupPictures::ItemImage("wheel_reward_0"));
    std::string event = "{\"id\":" + std::to_string(kEventId) + "," + Member(Event::kInstanceId, std::to_string(kInstanceId)) + "," +
                        Member(Event::kName, Text(kRunningEventName)) + "," + Member(Event::kDescription, Text(kEventDescription)) + "," +
                        Member(Event::kRules, Text("Every finished shuttle run scores.")) + "," +
                        Member(Event::kIntroText, Text("Shuttle races start soon: crew up!")) + "," + Member(Event::kStatus, "\"unopened\"") + "," +
                        Member(Event::kVictoryPoints, std::to_string(kEventVictoryPoints)) + "," +
                        Member(Event::kFeaturedRewards, "[" + Reward(1, 701, kFirstHeadline, 4, StartupPictures::CrewIcon("crew_vekra")) + "," + coil + "]") + "," +
                        Member(Event::kPhases, "[{\"id\":51," + Member(Phase::kEnd, std::to_string(intro ? kIntroStartsIn + 86400 : 86400)) + "}]") + "," +
                        Member(Event::kSquadronRankBrackets, "[{" + Member(Goal::kFirstRank, "1") + "," + Member(Goal::kLastRank, "10") + "," +
                                                                 Member(Goal::kRewards, "[]") + "}]") +
                        "," + Member(Event::kContent, "{\"content_type\":\"ShuttleKind\"}");
    if (intro)
        event += "," + Member(Event::kStartsIn, std::to_string(kIntroStartsIn));
    else
        event += "," + Member(Event::kLastThreshold, "100") + "," + Member(Event::kNextThreshold, "250") + "," +
                 Member(Event::kUnclaimedRewards, "[" + coil + "]") + "," + Member(Event::kNextRewards, "[" + Reward(3, 1, "Credits", 1, StartupPictures::ItemImage("training")) + "]");
    return event + "}";
}
}

RoadFeature Road(bool intro)
{
    RoadFeature road;
    road.events = "[" + TheEvent(intro) + "]";
    // The road's routes ask for no token (the guest's comes from the account service).
    road.routes = [](GameServerDouble& game) {
        for (const auto& [method, path] : EventRoutes::Routes())
            game.Route(method, path, {{200, GameServerDouble::PlainReply(""), {}}}, true);
        game.Store(Game::Protocol::ObjectType::kGameEvent, kEventId, Member(Event::kStatus, "\"opened\"") + "," + Member(Event::kOpenedPhaseIndex, "0"));
        game.Route("POST", Game::Protocol::Startup::kOpenEventPath, {{200, game.UpdateReply({{Game::Protocol::ObjectType::kGameEvent, kEventId}}), {}}},
                   true);
    };
    return road;
}
}
