#pragma once
// The fleet records the account and the captain hold.

#include "game/core/serialize/DataRecord.h"
#include "game/ui/framework/UIPanel.h"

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
    int32_t pendingCount; // what waits for the player (client-side until the fleet screens land)
};

// The fleet hub's type, until the fleet screens land.
class FleetHubPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(FleetHubPanel, UIPanel)
};

void RegisterFleetsClasses(ScriptRuntime::ImageBuilder& image);
}
