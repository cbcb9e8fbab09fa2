#pragma once
// The daily activities panel's type, until the store's screens land.

#include "game/ui/framework/UIPanel.h"

namespace Game
{
class DailyActivityPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(DailyActivityPanel, UIPanel)
};

void RegisterStorePanelClasses(ScriptRuntime::ImageBuilder& image);
}
