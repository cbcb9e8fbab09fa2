// The first segment: the fresh guest, the first ship battle's answers and what the battle leaves.
#include "tests/Shared/game/scenarios/NewPlayerSegments.h"

#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "game/core/protocol/MissionsProtocol.h"

namespace GameTests
{
// The crew and the started battle quest the tutorial's commands name, the quest at the captain's
// place, so the HUD offers it.
NewPlayerAccount NewPlayerFreshAccount()
{
    namespace Enum = Game::Protocol::MissionEnum;
    NewPlayerAccount account;
    account.crew = {R"({"id":21,"symbol":"kirk"})"};
    account.quests = {std::string("{\"type\":\"") + Enum::kShipBattle + "\",\"id\":31,\"symbol\":\"first_battle\",\"status\":\"" + Enum::kStarted +
                      "\",\"place\":\"" + kWarpFrom + "\"}"};
    account.system = kWarpFromSystem;
    account.place = kWarpFrom;
    return account;
}

void NewPlayerFirstShipBattleLeaves(NewPlayerAccount& account) { account.level = 2; }

void NewPlayerFirstShipBattleRoutes(GameServerDouble&) {}
}
