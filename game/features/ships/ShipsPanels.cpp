#include "game/features/ships/ShipsPanels.h"

namespace Game
{
void RegisterShipsPanelClasses(ScriptRuntime::ImageBuilder& image) { image.Class<ShipBattleStartPanel>("", "ShipBattleStartPanel"); }
}
