#pragma once
// The ship panels' types others open until the ship screens land, the space scene's ship as the
// panels read it, and the schematic bookkeeping. The battle start screen is ShipBattleStartPanel.h.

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

// The ship selection panel's type, until the ship screens land.
class ShipSelectPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ShipSelectPanel, UIPanel)
};

// The schematic bookkeeping as far as the badges read it: how many ships can be built now, and
// its change event. Made on first use; a test sets the count.
class ShipSchematicManager final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ShipSchematicManager, ScriptingObject)
public:
    using Handler = ScriptRuntime::Delegate<void()>;

    static ScriptRuntime::Ref<ShipSchematicManager> get_instance();
    int32_t get_BuildableShips() const { return buildableShips; }
    // Raises BuildableShipsChanged when the count changes.
    void SetBuildableShips(int32_t count);
    // Rebuilds the schematic previews, recorded ("ShipSchematicManager.RefreshPreviewEntries")
    // until the schematic screens land.
    static void RefreshPreviewEntries();
    static void add_BuildableShipsChanged(const Handler& handler) { get_instance()->BuildableShipsChanged += handler; }
    static void remove_BuildableShipsChanged(const Handler& handler) { get_instance()->BuildableShipsChanged -= handler; }

    int32_t buildableShips = 0;
    Handler BuildableShipsChanged;
};

// The schematic requests, the least the items need: turning schematics into a ship.
class ShipSchematicMessages
{
public:
    // POST with the schematic item's id; the answer names the ship gained or upgraded.
    static void GainShip(int32_t itemId, ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onSuccess,
                         ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onError);
};

void RegisterShipsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
