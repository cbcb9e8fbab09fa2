#include "game/features/items/ItemsPanels.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void ItemInfoPopup::ShowMessage(ScriptRuntime::String title, ScriptRuntime::String message, ScriptRuntime::Ref<ImageRef>)
{
    StandInCalls::Record("ItemInfoPopup.ShowMessage(" + title.ToUTF8() + "," + message.ToUTF8() + ")");
}

void RegisterItemsPanelClasses(ScriptRuntime::ImageBuilder& image) { image.Class<ItemsInventoryPanel>("", "ItemsInventoryPanel"); }
}
