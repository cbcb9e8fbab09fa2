#pragma once
// The item screens' registration. The info popup is game/features/items/results/ItemInfoPopup.h.

#include "game/features/items/ItemsInventoryPanel.h"
#include "game/ui/framework/UIPanel.h"

namespace Game
{
void RegisterItemsPanelClasses(ScriptRuntime::ImageBuilder& image);
// The item screens' classes, after the records, tiles and crew slot they hold.
void RegisterItemScreenClasses(ScriptRuntime::ImageBuilder& image);
}
