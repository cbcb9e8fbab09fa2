// The segment of the free crew member: what its test leaves on the account and its server answers.
#include "tests/Shared/game/scenarios/NewPlayerSegments.h"

#include "tests/Shared/game/doubles/GameServerDouble.h"

namespace GameTests
{
void NewPlayerFreeCrewLeaves(NewPlayerAccount&) {}

void NewPlayerFreeCrewRoutes(GameServerDouble&) {}
}
