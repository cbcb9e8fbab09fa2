#include "game/features/items/ItemsPanels.h"


#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterItemsPanelClasses(ScriptRuntime::ImageBuilder& image) { image.Class<ItemsInventoryPanel>("", "ItemsInventoryPanel"); }
}
