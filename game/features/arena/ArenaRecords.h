#pragma once
// The arena records the captain holds: ship-match divisions and the reward period (the gauntlet is
// game/features/arena/gauntlet/Gauntlet.h).

#include "game/core/serialize/DataRecord.h"

namespace Game
{
class Ship;
}

namespace Game
{
// A ship-match division; the captain's division check sets newlyUnlocked.
KORVO_DATA_RECORD(Division)
    int32_t id;
    ScriptRuntime::String name;
    bool newlyUnlocked;
    ScriptRuntime::Ref<ScriptRuntime::List<int32_t>> shipArchetypeIds; // the ships it accepts

    bool CanUseShip(const ScriptRuntime::Ref<Ship>& ship) const;
    int32_t CountUsable(const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Ship>>>& ships) const;
};

// The ship-match reward period.
KORVO_DATA_RECORD(RewardTimer)
};

void RegisterArenaClasses(ScriptRuntime::ImageBuilder& image);
}
