#pragma once
// The fleet records the account and the captain hold.

#include "game/core/serialize/DataRecord.h"
#include "game/features/crew/CrewAvatar.h"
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

// A member of the player's fleet as its lists show it, the least until the fleet screens land.
class FleetMember final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(FleetMember, ScriptingObject)
public:
    int32_t playerId = 0;
    ScriptRuntime::String displayName;
    int32_t level = 0;
    ScriptRuntime::Ref<CrewAvatar> crewAvatar;
};

// The fleet hub's type, until the fleet screens land.
class FleetHubPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(FleetHubPanel, UIPanel)
};

void RegisterFleetsClasses(ScriptRuntime::ImageBuilder& image);
}
