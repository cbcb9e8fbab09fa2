#pragma once
// A rank reward bracket of the gauntlet: the ranks it covers and the loot boxes it pays.

#include "game/core/serialize/DataRecord.h"
#include "game/util/ImageRef.h"

#include <cstdint>

namespace Game
{
KORVO_DATA_RECORD(RankReward)
    int32_t firstRank = 0; // the best rank of the bracket
    int32_t lastRank = 0;  // the worst
    int32_t quantity = 0;  // loot boxes
    int32_t lootBoxKind = 0;

    // The image of this bracket's loot box.
    ScriptRuntime::Ref<ImageRef> LootBoxImageRef() const { return LootBoxImage(lootBoxKind); }
    // The image of a loot box kind: kinds 1 to 5 have their own, every other kind the default.
    static ScriptRuntime::Ref<ImageRef> LootBoxImage(int32_t kind);
};

void RegisterRankReward(ScriptRuntime::ImageBuilder& image);
}
