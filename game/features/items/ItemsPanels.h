#pragma once
// The item screens' types the menu opens, until the item screens land.

#include "game/ui/framework/UIPanel.h"

namespace Game
{
class ItemsInventoryPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ItemsInventoryPanel, UIPanel)
};

class ImageRef;

// The information popup, recorded ("ItemInfoPopup.ShowMessage(title,message)") until the item
// screens land.
class ItemInfoPopup
{
public:
    static void ShowMessage(ScriptRuntime::String title, ScriptRuntime::String message, ScriptRuntime::Ref<ImageRef> icon);
};

void RegisterItemsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
