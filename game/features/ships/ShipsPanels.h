#pragma once
// The space scene's ship as the panels read it, and the ship list (ShipSchematics.h). The battle
// start screen is ShipBattleStartPanel.h.

#include "game/features/ships/ShipSchematics.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UIPanel.h"

namespace Game
{
// The ship of the space scene, as far as the panels read it until the space scene lands: whether
// it is in warp or in subspace travel. It must be placed in a scene.
class SpaceShip final : public SingletonViroZizuvadez<SpaceShip, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(SpaceShip, ReravUveruv::ViroZizuvadez)
public:
    bool inWarp = false;
    bool inSubspaceTravel = false;

    bool IsDontDestroyOnLoad() override { return false; }
    bool get_inWarp() const { return inWarp; }
    bool get_inSubspaceTravel() const { return inSubspaceTravel; }
};

void RegisterShipsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
