#pragma once
// A rank reward bracket of the gauntlet: the ranks it covers and the loot boxes it pays.

#include "game/core/serialize/DataRecord.h"

#include <cstdint>

namespace Game
{
KORVO_DATA_RECORD(RankReward)
    int32_t firstRank = 0; // the best rank of the bracket
    int32_t lastRank = 0;  // the worst
    int32_t quantity = 0;  // loot boxes
    int32_t lootBoxKind = 0;
};

void RegisterRankReward(ScriptRuntime::ImageBuilder& image);
}
