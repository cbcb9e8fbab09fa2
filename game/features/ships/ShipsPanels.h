#pragma once
// The battle-start panel's type, until the ship battles' screens land: the login queue opens it
// for a battle notification.

#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

namespace Game
{
class Quest;
class QuestContext;

class ShipBattleStartPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ShipBattleStartPanel, UIPanel)
public:
    // The start screen for a ship-battle quest at a mastery level (recorded:
    // "ShipBattleStartPanel.OpenForQuest(quest id, level)") until the start screen lands.
    static void OpenForQuest(const ScriptRuntime::Ref<Quest>& quest, const ScriptRuntime::Ref<QuestContext>& context, int32_t masteryLevel);
};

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
