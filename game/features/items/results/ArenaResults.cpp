#include "game/features/items/results/ArenaResults.h"

#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/arena/ArenaRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
DivisionRanks ArenaDivisions::RanksOf(const ScriptRuntime::Ref<Division>& division)
{
    return division ? DivisionRanks{division->rank, division->previousRank} : DivisionRanks();
}

void PvpResults::Serialize(IStreamSerializer& stream) { stream.Serialize(Protocol::ShipBattlePanel::kDivisionIdMember, divisionId); }

void RegisterArenaResultClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PvpResults>("", "PvpResults").Field("divisionId", &PvpResults::divisionId);
}
}
