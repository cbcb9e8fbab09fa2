#pragma once
// What the rewards panel reads of an arena match: the match's result (the division it was played in)
// and the captain's two rank numbers in that division.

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

// The captain's current rank in a division and the rank it held before the last fetch.
struct DivisionRanks
{
    int32_t rank = 0;
    int32_t secondRank = 0;
};

class ArenaDivisions
{
public:
    // The division's rank and previous rank; zeros for a null division.
    static DivisionRanks RanksOf(const ScriptRuntime::Ref<Division>& division);
};

void RegisterArenaResultClasses(ScriptRuntime::ImageBuilder& image);
}
