#include "game/features/items/results/ArenaResults.h"

#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>
#include <unordered_map>

namespace Game
{
namespace
{
std::unordered_map<int32_t, DivisionRanks>& Ranks()
{
    static std::unordered_map<int32_t, DivisionRanks> s_Ranks;
    return s_Ranks;
}
[[maybe_unused]] const bool s_RanksReset = (ScriptRuntime::RegisterResetHook("ArenaDivisions", [] { Ranks().clear(); }), true);
}

DivisionRanks ArenaDivisions::RanksOf(const ScriptRuntime::Ref<Division>& division)
{
    if (!division)
        return DivisionRanks();
    StandInCalls::Record("ArenaDivisions.RanksOf(" + std::to_string(division->id) + ")");
    const auto found = Ranks().find(division->id);
    return found == Ranks().end() ? DivisionRanks() : found->second;
}

void PvpResults::Serialize(IStreamSerializer& stream) { stream.Serialize(Protocol::ShipBattlePanel::kDivisionIdMember, divisionId); }

void ArenaDivisions::SetRanks(int32_t divisionId, DivisionRanks ranks) { Ranks()[divisionId] = ranks; }
void ArenaDivisions::Clear() { Ranks().clear(); }

void RegisterArenaResultClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PvpResults>("", "PvpResults").Field("divisionId", &PvpResults::divisionId);
}
}
