#pragma once
// The fleet records the account and the captain hold.

#include "game/core/serialize/DataRecord.h"

namespace Game
{
// The player's fleet or squadron: its id (0 when none) and the player's rank text.
KORVO_DATA_RECORD(FleetInfo)
    int64_t id;
    ScriptRuntime::String rank;

    bool IsMember() const { return id > 0; }
    bool IsLeader() const;
    bool IsOfficer() const;
};

// A fleet activity of the player.
KORVO_DATA_RECORD(FleetActivity)
    int32_t id;
};

void RegisterFleetsClasses(ScriptRuntime::ImageBuilder& image);
}
