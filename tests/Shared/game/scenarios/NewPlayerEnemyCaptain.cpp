// The segment of the enemy captain: what its test leaves on the account and its server answers.
#include "tests/Shared/game/scenarios/NewPlayerSegments.h"

#include "tests/Shared/game/doubles/GameServerDouble.h"

namespace GameTests
{
void NewPlayerEnemyCaptainLeaves(NewPlayerAccount&) {}

void NewPlayerEnemyCaptainRoutes(GameServerDouble&) {}
}
