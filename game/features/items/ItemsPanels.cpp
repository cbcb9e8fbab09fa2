#include "game/features/items/ItemsPanels.h"

#include "game/features/crew/CrewInfo.h"
#include "game/features/items/CraftingPanel.h"
#include "game/features/items/EquipItemPanel.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/ReplicatorPanel.h"
#include "game/features/items/SpecialistCraftingPanel.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void ItemInfoPopup::ShowMessage(ScriptRuntime::String title, ScriptRuntime::String message, ScriptRuntime::Ref<ImageRef>)
{
    StandInCalls::Record("ItemInfoPopup.ShowMessage(" + title.ToUTF8() + "," + message.ToUTF8() + ")");
}

namespace
{
std::string NameOf(const ScriptRuntime::String& name) { return name.IsNull() ? std::string() : name.ToUTF8(); }
}

void ItemInfoPopup::ShowReward(const ScriptRuntime::Ref<Reward>& reward)
{
    StandInCalls::Record("ItemInfoPopup.ShowReward(" + (reward ? NameOf(reward->name) : std::string()) + ")");
}

void ItemInfoPopup::ShowItem(const ScriptRuntime::Ref<Item>& item)
{
    StandInCalls::Record("ItemInfoPopup.ShowItem(" + (item ? NameOf(item->name) : std::string()) + ")");
}

void ItemInfoPopup::ShowItem(const ScriptRuntime::Ref<EquipmentArchetype>& archetype)
{
    StandInCalls::Record("ItemInfoPopup.ShowItem(" + (archetype ? NameOf(archetype->name) : std::string()) + ")");
}

void ItemInfoPopup::ShowCrew(const ScriptRuntime::Ref<CrewInfo>& crew)
{
    StandInCalls::Record("ItemInfoPopup.ShowCrew(" + (crew ? NameOf(crew->name) : std::string()) + ")");
}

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
