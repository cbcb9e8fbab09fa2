#include "game/features/ships/ShipsPanels.h"

#include "game/features/missions/MissionsRecords.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
void ShipBattleStartPanel::OpenForQuest(const ScriptRuntime::Ref<Quest>& quest, const ScriptRuntime::Ref<QuestContext>&, int32_t masteryLevel)
{
    StandInCalls::Record("ShipBattleStartPanel.OpenForQuest(" + std::to_string(quest ? quest->id : 0) + ", " + std::to_string(masteryLevel) + ")");
}

void RegisterShipsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShipBattleStartPanel>("", "ShipBattleStartPanel");
    ScriptRuntime::ClassBuilder<SpaceShip> ship = image.Class<SpaceShip>("", "SpaceShip");
    ship.Field("inWarp", &SpaceShip::inWarp).Field("inSubspaceTravel", &SpaceShip::inSubspaceTravel);
    SingletonMessages(ship);
}
}
