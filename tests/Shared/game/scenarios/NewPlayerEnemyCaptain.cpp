// The segment of the enemy captain: the story quest that waits at the captain's place (a ship battle
// with its intro, then the story told after it) and the captain's ship with two battle stations,
// given by the answer to the save of the segment's first state;
// the battle's completion ends the quest with its rewards.
#include "tests/Shared/game/scenarios/NewPlayerSegments.h"

#include "tests/Shared/game/doubles/DoubleText.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"

#include <algorithm>
#include <map>
#include <string>

namespace GameTests
{
namespace
{
namespace Char = Game::Protocol::CharacterMember;
namespace Enum = Game::Protocol::MissionEnum;

constexpr int kBattleQuestId = 41;
constexpr int kStoryQuestId = 42;
constexpr int kShipId = 5;
// The story quest's symbols: the tutorial's state after the battle names the first and starts the
// second.
constexpr char kBattleSymbol[] = "enemy_captain";
constexpr char kStorySymbol[] = "enemy_captain_story";

std::string Quest(int id, const char* type, const char* symbol, const std::string& members)
{
    return "{" + JsonMember("type", JsonQuoted(type)) + "," + JsonMember("id", std::to_string(id)) + "," + JsonMember("symbol", JsonQuoted(symbol)) +
           "," + JsonMember("status", JsonQuoted(Enum::kStarted)) + "," + JsonMember("place", JsonQuoted(kWarpFrom)) + "," + members + "}";
}

// The battle: its intro is the mission dialogue the HUD's notifier opens; its confirm opens the
// battle's start screen.
std::string BattleQuest()
{
    return Quest(kBattleQuestId, Enum::kShipBattle, kBattleSymbol,
                 R"("name":"The enemy captain","intro":{"text":"A raider captain hails us above Earth and demands our surrender.",)"
                 R"("narrator":"Admiral","prompt":"Engage"})");
}

// The story after the battle: a choice of three, two screens, a choice of three and two screens,
// the same screens whichever answers are chosen (as many answers as the dialogue has option
// buttons, so a random pick among them always takes one).
std::string StoryQuest()
{
    const char* screens = R"([{"narrator":"Raider captain","text":"You fight well for a new captain. What do you want?",)"
                          R"("responses":[{"text":"Leave Earth alone."},{"text":"Tell me who sent you."},{"text":"Stand down."}]},)"
                          R"({"narrator":"Raider captain","text":"The border worlds are ours by right.","responses":[]},)"
                          R"({"narrator":"Admiral","text":"She speaks of the quarrel on the border.","responses":[]},)"
                          R"({"narrator":"Admiral","text":"Will you take her claim to the envoys?",)"
                          R"("responses":[{"text":"I will."},{"text":"Not yet."},{"text":"Tell me more."}]},)"
                          R"({"narrator":"Raider captain","text":"Then we will meet again, Captain.","responses":[]},)"
                          R"({"narrator":"Admiral","text":"The dispute waits on the sector map.","responses":[]}])";
    std::string paths;
    for (int first = 0; first < 3; ++first)
        for (int second = 0; second < 3; ++second)
            paths += std::string(paths.empty() ? "" : ",") + "\"s0r0r1r2," + std::to_string(first) + ";s1,0;s2,0;s3r0r1r2," +
                     std::to_string(second) + ";s4,0;s5,\"";
    return Quest(kStoryQuestId, Enum::kNarrative, kStorySymbol,
                 std::string(R"("name":"The raider's claim","narrative_path":"s0r0r1r2","sequence_number":1,"screens":)") + screens + ",\"paths\":[" +
                     paths + "]");
}

// The captain's ship: two battle stations, asking leadership and research.
std::string Ship()
{
    return "{" + JsonMember("id", std::to_string(kShipId)) +
           R"(,"name":"Endeavour","archetype_id":1,"rarity":1,"level":1,"hull":5000,"shields":3000,"attack":150,"evasion":1000,"accuracy":1000,)"
           R"("battle_stations":[{"skill":1},{"skill":2}]})";
}

// The captain's members the segment gains as its first state is saved: the ship and the two quests.
std::map<std::string, std::string> SegmentMembers()
{
    return {{Char::kShips, "[" + Ship() + "]"},
            {Char::kCurrentShipId, std::to_string(kShipId)},
            {Char::kFreestandingQuests, "[" + BattleQuest() + "," + StoryQuest() + "]"}};
}

bool IsSegmentQuest(const std::string& record)
{
    return record.find("\"id\":" + std::to_string(kBattleQuestId) + ",") != std::string::npos ||
           record.find("\"id\":" + std::to_string(kStoryQuestId) + ",") != std::string::npos;
}
}

void NewPlayerEnemyCaptainBegins(NewPlayerAccount& account)
{
    account.quests.push_back(BattleQuest());
    account.quests.push_back(StoryQuest());
    for (const auto& [name, value] : SegmentMembers())
        if (name != Char::kFreestandingQuests)
            account.members[name] = value;
}

// The story quest is played; the ship stays.
void NewPlayerEnemyCaptainLeaves(NewPlayerAccount& account) { std::erase_if(account.quests, IsSegmentQuest); }

// The story's last screen ends it: the captain gains what the faction victory's segment begins
// with (the dispute started, its factions, the resolution missions, the crew's skills), then the
// quest's deletion enters that segment's first state.
std::vector<NewPlayerNarrativeEnd> NewPlayerEnemyCaptainEnds()
{
    namespace Response = Game::Protocol::Response;
    const std::string deletion = std::string("{\"") + Response::kActionMember + "\":\"" + Response::kDeleteAction + "\",\"" +
                                 Game::Protocol::ObjectType::kCharacter + "\":{\"id\":2," +
                                 JsonMember(Char::kFreestandingQuests, "[{\"id\":" + std::to_string(kStoryQuestId) + "}]") + "}}";
    return {{kStoryQuestId, {"s5"}, "[" + NewPlayerFactionVictoryBegun() + "," + deletion + "," + GameServerDouble::PlainReply("") + "]"}};
}

void NewPlayerEnemyCaptainRoutes(GameServerDouble& game)
{
    // The save of the segment's first state (entered once the free crew's last tooltip is done):
    // the captain gains what the segment begins with, then is told again where it is.
    std::string gains;
    for (const auto& [name, value] : SegmentMembers())
        gains += (gains.empty() ? "" : ",") + JsonMember(name.c_str(), value);
    const auto update = [](const std::string& members) {
        return std::string("{\"action\":\"update\",\"") + Game::Protocol::ObjectType::kCharacter + "\":{\"id\":2," + members + "}}";
    };
    const std::string location = JsonMember(Char::kLocation, "{\"system\":" + JsonQuoted(kWarpFromSystem) + ",\"place\":" + JsonQuoted(kWarpFrom) + "}");
    const std::string begun = "[" + update(gains) + "," + update(location) + "," + GameServerDouble::PlainReply("") + "]";
    const std::string first = NewPlayerSegmentFirstState(4);
    const std::string ok = GameServerDouble::PlainReply("");
    game.Answer("POST", Game::Protocol::TutorialPath::kSave, [begun, first, ok](const GameServerDouble::Call& call) {
        bool found = false;
        const std::string state = FindPair(call.form, Game::Protocol::TutorialKey::kState, &found);
        return GameServerDouble::Reply{200, found && state == first ? begun : ok, {}};
    });

    namespace Battle = Game::Protocol::ShipBattleRequest;
    namespace Response = Game::Protocol::Response;
    // The story battle's completion: the battle quest is done, with its rewards. The battle itself
    // is the new player's test battle, as the first segment's route sends it; once the story
    // battle has started, its completion answers.
    const std::string completion = std::string("[{\"") + Response::kActionMember + "\":\"" + Response::kDeleteAction + "\",\"" +
                                   Game::Protocol::ObjectType::kCharacter + "\":{\"id\":2," +
                                   JsonMember(Char::kFreestandingQuests, "[{\"id\":" + std::to_string(kBattleQuestId) + "}]") + "}}," +
                                   GameServerDouble::PlainReply(R"("rewards":{"xp":60})") + "]";
    game.OnCall("POST", Battle::kQuestPath, [&game, completion](const GameServerDouble::Call& call) {
        bool found = false;
        if (FindPair(call.form, Battle::kIdParam, &found) == std::to_string(kBattleQuestId) && found)
            game.Route("POST", Battle::kCompletePath, {GameServerDouble::Reply{200, completion, {}}}, true);
    });
}
}
