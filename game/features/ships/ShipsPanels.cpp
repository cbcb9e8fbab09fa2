#include "game/features/ships/ShipsPanels.h"

namespace Game
{
void RegisterShipsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShipBattleStartPanel>("", "ShipBattleStartPanel");
    ScriptRuntime::ClassBuilder<SpaceShip> ship = image.Class<SpaceShip>("", "SpaceShip");
    ship.Field("inWarp", &SpaceShip::inWarp).Field("inSubspaceTravel", &SpaceShip::inSubspaceTravel);
    SingletonMessages(ship);
}
}
