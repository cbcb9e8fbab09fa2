#include "game/features/ships/ShipsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterShipsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Ship>("", "Ship");
}
}
