#pragma once
// The crew screens' types the HUD and the menu open, until the crew screens land.

#include "game/ui/framework/UIPanel.h"

namespace Game
{
class CrewDetailsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(CrewDetailsPanel, UIPanel)
};

class StasisVaultPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(StasisVaultPanel, UIPanel)
};

void RegisterCrewPanelClasses(ScriptRuntime::ImageBuilder& image);
}
