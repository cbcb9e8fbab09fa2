#include "game/features/ships/ShipsPanels.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
void RegisterShipsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<SpaceShip> ship = image.Class<SpaceShip>("", "SpaceShip");
    ship.Field("inWarp", &SpaceShip::inWarp).Field("inSubspaceTravel", &SpaceShip::inSubspaceTravel);
    SingletonMessages(ship);
}
}
