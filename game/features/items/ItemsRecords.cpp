#include "game/features/items/ItemsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterItemsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Item>("", "Item");
    image.Class<ItemArchetypeCache>("", "ItemArchetypeCache");
}
}
