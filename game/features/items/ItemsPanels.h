#pragma once
// The item screens' types the menu opens, until the item screens land. The info popup is
// game/features/items/results/ItemInfoPopup.h.

#include "game/ui/framework/UIPanel.h"

namespace Game
{
class ItemsInventoryPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ItemsInventoryPanel, UIPanel)
};

void RegisterItemsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
