#include "game/features/ships/ShipsRecords.h"

#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
ScriptRuntime::String Ship::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kShip); }
void Ship::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterShipsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Ship>("", "Ship");
}
}
