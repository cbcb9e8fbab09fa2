#pragma once
// What the rewards panel reads of an arena match until the arena and gauntlet land: the match's
// result (the division it was played in) and the captain's two rank numbers in a division. Each
// rank lookup is recorded in StandInCalls ("ArenaDivisions.RanksOf(id)").

#include "game/core/serialize/StreamSerializer.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>

namespace Game
{
class Division;

// An arena match's result, as a battle's completion answer holds it.
class PvpResults final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(PvpResults, ScriptingObject)
public:
    int32_t divisionId = 0;

    void Serialize(IStreamSerializer& stream) override;
};

// The captain's current rank in a division and the second rank number the division carries.
struct DivisionRanks
{
    int32_t rank = 0;
    int32_t secondRank = 0;
};

class ArenaDivisions
{
public:
    // Zeros for a null division or one without known ranks.
    static DivisionRanks RanksOf(const ScriptRuntime::Ref<Division>& division);
    static void SetRanks(int32_t divisionId, DivisionRanks ranks);
    static void Clear();
};

void RegisterArenaResultClasses(ScriptRuntime::ImageBuilder& image);
}
