#pragma once
// ItemsInventoryPanel: the captain's inventory: the count of stacks against the capacity, a type
// filter in a drop-down, a grid of item tiles in a virtual list and a large tile of the selected
// item. Starbase buffs (type 11) are never listed; the sell button shows only in the item debug
// mode. InventoryItem is a toggle-based entry; SellItemPanel only closes itself.

#include "game/features/items/ItemsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Toggle.h"

#include <array>
#include <vector>

namespace ReravUveruv::UI
{
class Dropdown;
}

namespace Game
{
namespace Text
{
class LumitextUI;
}
class AbstractVirtualList;
class Item;
class ItemDisplay;
class WebSprite;

class ItemsInventoryPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ItemsInventoryPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    static constexpr int32_t kFilterCount = 10;
    // The item type of each drop-down entry (entry 0: all).
    static constexpr std::array<int32_t, kFilterCount> kFilterTypes = {0, 2, 7, 6, 3, 8, 4, 9, 10, 12};

    struct UIElements
    {
        ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
        ScriptRuntime::Ref<Text::LumitextUI> countLabel;
        ScriptRuntime::Ref<Text::LumitextUI> capacityLabel;
        ScriptRuntime::Ref<ItemDisplay> detailDisplay;
        ScriptRuntime::Ref<ReravUveruv::UI::Dropdown> typeDropdown;
        ScriptRuntime::Ref<ReravUveruv::UI::Button> sellButton; // optional
        ScriptRuntime::Ref<AbstractVirtualList> list;
    };
    UIElements elements;
    int32_t filterType = 0;

    int32_t get_Layer() override { return kLayer; }
    const std::vector<ScriptRuntime::Ref<Item>>& get_AllItems() const { return m_ShownItems; }
    ScriptRuntime::Ref<Item> get_SelectedItem() const { return m_SelectedItem; }

    // The item type of a drop-down index; 0 for any other index.
    static int32_t FilterTypeOf(int32_t index);
    // Whether an item of the type is listed under the filter (0: all but type 11).
    static bool Shows(int32_t filter, ItemType type)
    {
        const int32_t value = int32_t(type);
        return value != int32_t(ItemType::StarbaseBuff) && (filter == 0 || value == filter);
    }

    void Start();
    void OnEnter() override;
    void OnExit() override;
    void InitDropdown();
    void PopulateItems();
    void OnItemsChanged();
    void ShowItemsOfType(int32_t index);
    void SelectItem(const ScriptRuntime::Ref<Item>& item);
    void SellItem();
    void BuildTheGamePopUp();

    // The list source.
    int32_t get_Count() const { return int32_t(m_ShownItems.size()); }
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index);

private:
    void WriteCounts();
    void ListenItems(bool on);

    std::vector<ScriptRuntime::Ref<Item>> m_ShownItems;
    ScriptRuntime::Ref<Item> m_SelectedItem;
    bool m_DropdownReady = false;
    bool m_Started = false;
    ScriptRuntime::Delegate<void()> m_ItemsHandler;
    ScriptRuntime::WeakRef<ScriptingObject> m_ListenedCaptain;
};

// A toggle-based inventory entry.
class InventoryItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(InventoryItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Item> item;
    ScriptRuntime::Ref<WebSprite> image;
    ScriptRuntime::Ref<Text::LumitextUI> countLabel;
    ScriptRuntime::Ref<ReravUveruv::GameObject> countContainer;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> toggle;

    void SetItem(const ScriptRuntime::Ref<Item>& shown, const ScriptRuntime::Ref<ReravUveruv::UI::ToggleGroup>& group);
};

class SellItemPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(SellItemPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 8;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button; // optional

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void Update() {}
};

void RegisterItemsInventoryClasses(ScriptRuntime::ImageBuilder& image);
}
