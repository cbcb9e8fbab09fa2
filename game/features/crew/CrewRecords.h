#pragma once
// The server object classes of this folder and the crew records the captain holds.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/ui/framework/Timestamp.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
// A crew member of the player.
class OwnedCrew : public RootObject
{
    KORVO_SCRIPT_CLASS(OwnedCrew, RootObject)
public:
    ScriptRuntime::String symbol;
    int32_t level;
    bool inBuyBack;        // waits in the buy-back list
    Timestamp expiresAt;   // set for a crew member kept beyond the crew limit
    int32_t activeStatus;  // 2 while on a shuttle
    int32_t activeId;      // the id of what it is active on

    int32_t get_ActiveStatus() const { return activeStatus; }
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kOwnedCrew); }
    void Serialize(IStreamSerializer& stream) override;
};

// A crew member of another player that the captain borrows.
KORVO_DATA_RECORD(Crew)
    int32_t id;
    ScriptRuntime::String symbol;
    int32_t level;
};

// One of the player's crew lent to the squadron, by the crew member's id.
KORVO_DATA_RECORD(CrewShare)
    int32_t id;
};

// The crew alert bookkeeping: the number of alerts, and whether the captain's first load runs.
class CrewNotificationManager final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(CrewNotificationManager, ScriptingObject)
public:
    int32_t alertCount;
    bool performingInitialHydration;
    ScriptRuntime::Delegate<void()> Changed;

    // Made on first use.
    static ScriptRuntime::Ref<CrewNotificationManager> get_instance();
    void set_PerformingInitialHydration(bool value) { performingInitialHydration = value; }
};

void RegisterCrewClasses(ScriptRuntime::ImageBuilder& image);
}
