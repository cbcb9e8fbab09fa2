#pragma once
// The battle-start panel's type, until the ship battles' screens land: the login queue opens it
// for a battle notification.

#include "game/ui/framework/UIPanel.h"

namespace Game
{
class ShipBattleStartPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ShipBattleStartPanel, UIPanel)
};

void RegisterShipsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
