#pragma once
// The space scene's ship as the panels read it, and the ship list (ShipSchematics.h). The battle
// start screen is ShipBattleStartPanel.h.

#include "game/features/ships/ShipSchematics.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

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
    // The ship model shown (its root object) and its model name; none while it loads.
    ScriptRuntime::Ref<ReravUveruv::GameObject> model;
    ScriptRuntime::String modelName;
    // Where the model sits under the ship.
    ScriptRuntime::Ref<ReravUveruv::Transform> shipParent;
    // The culling mask of the ship's own reflection probe.
    int32_t probeCullingMask = -1;

    bool IsDontDestroyOnLoad() override { return false; }
    bool get_inWarp() const { return inWarp; }
    bool get_inSubspaceTravel() const { return inSubspaceTravel; }
    // The model released (destroyed with its object; recorded "SpaceShip.UnloadModel").
    void UnloadModel();
    // Loads the captain's model again (recorded "SpaceShip.LoadModelAsync") until the ship lands.
    void LoadModelAsync();
};

void RegisterShipsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
