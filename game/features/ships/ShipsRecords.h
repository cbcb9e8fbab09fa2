#pragma once
// The server object classes of this folder and the ship records the captain holds.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"

namespace Game
{
// A ship of the player.
class Ship : public RootObject
{
    KORVO_SCRIPT_CLASS(Ship, RootObject)
public:
    ScriptRuntime::String name;
    int32_t archetypeId;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kShip); }
    void Serialize(IStreamSerializer& stream) override;
};

// The ship-battle stations with the crew assigned to them; made empty, filled by the battles.
KORVO_DATA_RECORD(Roster)
};

// A boss battle; its load tells the captain (Character::DispatchBossFightAdded).
KORVO_DATA_RECORD(BossFight)
    int32_t id;
};

void RegisterShipsClasses(ScriptRuntime::ImageBuilder& image);
}
