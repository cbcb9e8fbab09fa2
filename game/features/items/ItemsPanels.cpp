#include "game/features/items/ItemsPanels.h"

#include "game/features/items/CraftingPanel.h"
#include "game/features/items/EquipItemPanel.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ReplicatorPanel.h"
#include "game/features/items/ExpertCraftingPanel.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterItemsPanelClasses(ScriptRuntime::ImageBuilder&) {}

void RegisterItemScreenClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterItemsInventoryClasses(image);
    RegisterEquipQuestListItemClasses(image);
    RegisterCraftingPanelClasses(image);
    RegisterEquipItemPanelClasses(image);
    RegisterReplicatorClasses(image);
    RegisterSpecialistCraftingClasses(image);
}
}
