#pragma once
// The battle-start panel's type, until the ship battles' screens land: the login queue opens it
// for a battle notification.

#include "game/features/ships/ShipSchematics.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UIPanel.h"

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

    bool IsDontDestroyOnLoad() override { return false; }
    bool get_inWarp() const { return inWarp; }
    bool get_inSubspaceTravel() const { return inSubspaceTravel; }
};

void RegisterShipsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
