#pragma once
// The item screens' types the menu opens, until the item screens land.

#include "game/features/items/ItemsInventoryPanel.h"
#include "game/ui/framework/UIPanel.h"

namespace Game
{
class CrewInfo;
class EquipmentArchetype;
class ImageRef;
class Item;
class Reward;

// The information popup, recorded until the item screens land: "ItemInfoPopup.ShowMessage(title,
// message)", "ItemInfoPopup.ShowReward(name)", "ItemInfoPopup.ShowItem(name)" (an item or an
// archetype) and "ItemInfoPopup.ShowCrew(name)".
class ItemInfoPopup
{
public:
    static void ShowMessage(ScriptRuntime::String title, ScriptRuntime::String message, ScriptRuntime::Ref<ImageRef> icon);
    static void ShowReward(const ScriptRuntime::Ref<Reward>& reward);
    static void ShowItem(const ScriptRuntime::Ref<Item>& item);
    static void ShowItem(const ScriptRuntime::Ref<EquipmentArchetype>& archetype);
    static void ShowCrew(const ScriptRuntime::Ref<CrewInfo>& crew);
};

void RegisterItemsPanelClasses(ScriptRuntime::ImageBuilder& image);
// The item screens' classes, after the records and tiles they hold.
void RegisterItemScreenClasses(ScriptRuntime::ImageBuilder& image);
}
