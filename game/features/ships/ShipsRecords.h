#pragma once
// The server object classes of this folder and the ship records the captain holds.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/ui/framework/Timestamp.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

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

// Ship archetype information as other players' profiles show it: its name and image.
KORVO_DATA_RECORD(ShipInfo)
    int32_t id;
    ScriptRuntime::String name;
    ScriptRuntime::Ref<ImageRef> icon;
};

// The ship-battle stations with the crew assigned to them; made empty, filled by the battles.
KORVO_DATA_RECORD(Roster)
};

// A boss battle; its first load tells the captain (Character::DispatchBossFightAdded).
KORVO_DATA_RECORD(BossFight)
    int32_t id;
    Timestamp timestamp;

    // Starts its battle; the battle arrives with the response's server objects.
    void Attempt();
};

// The ship requests of the captain's record.
class ShipMessages
{
public:
    // POST with the ship id.
    static void Switch(int32_t shipId, ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onSuccess,
                       ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onError);
};

void RegisterShipsClasses(ScriptRuntime::ImageBuilder& image);
}
