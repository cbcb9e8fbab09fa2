#pragma once
// The away-mission panel's type, until the missions' screens land: only whether it is registered
// and entered is read.

#include "game/ui/framework/UIPanel.h"

namespace Game
{
class ConflictPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ConflictPanel, UIPanel)
};

void RegisterMissionsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
