#pragma once
// The bracket a claimed gauntlet rank reward came from.

#include "game/core/serialize/DataRecord.h"

#include <cstdint>

namespace Game
{
class Reward;

KORVO_DATA_RECORD(RankBracketDescription)
    int32_t firstRank = 0;
    int32_t lastRank = 0;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Reward>>> rewards;
    int32_t lootBoxKind = 0;
};

void RegisterRankBracketDescription(ScriptRuntime::ImageBuilder& image);
}
