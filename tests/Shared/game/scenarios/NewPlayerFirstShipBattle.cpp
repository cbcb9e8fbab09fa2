// The first segment: the fresh guest, the first ship battle's answers and what the battle leaves.
#include "tests/Shared/game/scenarios/NewPlayerSegments.h"

#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "tests/Shared/TestPaths.h"

#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"

namespace GameTests
{
// The crew and the started quests the tutorial's commands name, at the captain's place, so the HUD
// offers them: the battle, its briefing and the story after it.
NewPlayerAccount NewPlayerFreshAccount()
{
    namespace Enum = Game::Protocol::MissionEnum;
    NewPlayerAccount account;
    account.crew = {R"({"id":21,"symbol":"rhee"})"};
    const std::string started = std::string("\",\"status\":\"") + Enum::kStarted + "\",\"place\":\"" + kWarpFrom + "\",";
    // The battle's intro is the mission dialogue the HUD's quest opens; the briefing is played by
    // the tutorial after the arrival, screen by screen.
    account.quests = {std::string("{\"type\":\"") + Enum::kShipBattle + "\",\"id\":31,\"symbol\":\"first_battle" + started +
                          R"("intro":{"text":"An unknown vessel is closing on Earth. Take us out to meet it.","narrator":"Admiral","prompt":"Engage"}})",
                      std::string("{\"type\":\"") + Enum::kNarrative + "\",\"id\":32,\"symbol\":\"first_battle_briefing" + started +
                          R"("sequence_number":1,"paths":[",0;s1,"],"screens":[)"
                          R"({"narrator":"Lt. Reyes","text":"Unknown vessel ahead. It does not answer our hails."},)"
                          R"({"narrator":"Lt. Reyes","text":"Shields up! It is powering its weapons."}]})",
                      std::string("{\"type\":\"") + Enum::kNarrative + "\",\"id\":33,\"symbol\":\"first_battle_story" + started +
                          R"("sequence_number":1,"paths":[",0;s1,",",0;s1,0;s2,"],"screens":[)"
                          R"({"narrator":"Lt. Reyes","text":"The vessel retreats into the nebula."},)"
                          R"({"narrator":"Admiral","text":"A distress call comes from a colony nearby."},)"
                          R"({"narrator":"Admiral","text":"Set a course, Captain. They need us."}]})"};
    account.navMap = NewPlayerNavMap();
    account.system = kWarpFromSystem;
    account.place = kWarpFrom;
    return account;
}

// Level 2 after the battle; its quests are done.
void NewPlayerFirstShipBattleLeaves(NewPlayerAccount& account)
{
    account.level = 2;
    account.quests.clear();
}

// The story after the battle: its last choice completes it, and the deletion of its quest and of
// the briefing's before it enters the next segment's first state.
std::vector<NewPlayerNarrativeEnd> NewPlayerFirstShipBattleEnds()
{
    namespace Response = Game::Protocol::Response;
    const std::string deletion = std::string("{\"") + Response::kActionMember + "\":\"" + Response::kDeleteAction + "\",\"" +
                                 Game::Protocol::ObjectType::kCharacter + "\":{\"id\":2,\"" + Game::Protocol::CharacterMember::kFreestandingQuests +
                                 "\":[{\"id\":32},{\"id\":33}]}}";
    return {{33, {"s2"}, deletion}};
}

void NewPlayerFirstShipBattleRoutes(GameServerDouble& game)
{
    // The battle the quest's start brings (fixtures/new-player/first-battle.json): the game's test
    // battle against a weaker enemy, over when its 25-second limit runs out.
    const std::string battle = korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/Shared/game/fixtures/new-player/first-battle.json");
    game.Route("POST", Game::Protocol::ShipBattleRequest::kQuestPath,
               {GameServerDouble::Reply{200, GameServerDouble::PlainReply(std::string("\"") + kCreatedBattleMember + "\":" + battle), {}}}, true);
    // The won battle's completion: the captain reaches level 2, the battle quest is done, and its
    // rewards.
    namespace Response = Game::Protocol::Response;
    namespace Type = Game::Protocol::ObjectType;
    const std::string captain = std::string("\"") + Type::kCharacter + "\":{\"id\":2,";
    const std::string completion = std::string("[{\"") + Response::kActionMember + "\":\"" + Response::kUpdateAction + "\"," + captain + "\"" +
                                   Game::Protocol::Captain::kLevelMember + "\":2}},{\"" + Response::kActionMember + "\":\"" +
                                   Response::kDeleteAction + "\"," + captain + "\"" + Game::Protocol::CharacterMember::kFreestandingQuests +
                                   "\":[{\"id\":31}]}}," + GameServerDouble::PlainReply(R"("rewards":{"xp":40})") + "]";
    game.Route("POST", Game::Protocol::ShipBattleRequest::kCompletePath, {GameServerDouble::Reply{200, completion, {}}}, true);
}
}
