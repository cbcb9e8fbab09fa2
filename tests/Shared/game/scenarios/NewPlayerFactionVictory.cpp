// The segment of the faction victory: what its test leaves on the account and its server answers.
#include "tests/Shared/game/scenarios/NewPlayerSegments.h"

#include "tests/Shared/game/doubles/GameServerDouble.h"

namespace GameTests
{
void NewPlayerFactionVictoryLeaves(NewPlayerAccount&) {}

void NewPlayerFactionVictoryRoutes(GameServerDouble&) {}
}
