#pragma once
// SelectItemPanel: the item picker a host screen carries in its prefab and opens through the fluent
// Builder. It lists the captain's items (through the host's validator and order) as item tiles in
// a virtual list, with an optional none entry first, and reports every tap, also a tap of the
// current choice.
//
//   SelectItemPanel::Build(picker).CurrentItem(item).ItemValidator(valid).FilterInvalidItems()
//       .OnSelected(pick).UseDeselect().Show();
//
// The candidates and the choice are held weakly: an item the server deletes keeps its tile's last
// look and ignores taps. Sorting is stable, so a host order that is not a strict weak order cannot
// corrupt the list. A host callback that throws is logged; the picker stays usable.

#include "game/features/items/ItemsRecords.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <functional>
#include <vector>

namespace Game
{
class ItemDisplay;

// True when the item may be chosen.
using ItemValidator = std::function<bool(const ScriptRuntime::Ref<Item>&)>;
// Negative, 0 or positive, as a comparer answers.
using ItemComparison = std::function<int32_t(const ScriptRuntime::Ref<Item>&, const ScriptRuntime::Ref<Item>&)>;

class SelectItemPanel final : public UIReactionRoot
{
    KORVO_SCRIPT_CLASS(SelectItemPanel, UIReactionRoot)
public:
    using ItemList = std::vector<ScriptRuntime::Ref<Item>>;
    using ItemAction = std::function<void(const ScriptRuntime::Ref<Item>&)>;

    class Builder
    {
    public:
        Builder& CurrentItem(ScriptRuntime::Ref<Item> item) { m_CurrentItem = std::move(item); return *this; }
        Builder& AutoSelectInitialItem(bool value) { m_AutoSelect = value; return *this; }
        Builder& CurrentItemIsSelected() { m_CurrentItemIsSelected = true; return *this; }
        Builder& UseDeselect() { m_UseDeselect = true; return *this; }
        Builder& OnSelected(ItemAction action) { m_OnSelected = std::move(action); return *this; }
        Builder& OnClose(std::function<void()> action) { m_OnClose = std::move(action); return *this; }
        Builder& ItemValidator(Game::ItemValidator validator) { m_Validator = std::move(validator); return *this; }
        Builder& FilterInvalidItems() { m_FilterInvalid = true; return *this; }
        Builder& ItemSorter(ItemComparison sorter) { m_Sorter = std::move(sorter); return *this; }
        Builder& ShowOverflow(bool value) { m_ShowOverflow = value; return *this; }
        Builder& ShowCloseButton() { m_ShowCloseButton = true; return *this; }
        Builder& CanSelectSelected(bool value) { m_CanSelectSelected = value; return *this; }
        void Show();

    private:
        friend class SelectItemPanel;
        explicit Builder(ScriptRuntime::Ref<SelectItemPanel> panel) : m_Panel(std::move(panel)) {}

        ScriptRuntime::Ref<SelectItemPanel> m_Panel;
        ScriptRuntime::Ref<Item> m_CurrentItem;
        ItemAction m_OnSelected;
        std::function<void()> m_OnClose;
        Game::ItemValidator m_Validator;
        ItemComparison m_Sorter;
        bool m_FilterInvalid = false, m_AutoSelect = false, m_CurrentItemIsSelected = false, m_ShowCloseButton = false,
             m_UseDeselect = false, m_ShowOverflow = false, m_CanSelectSelected = false;
    };

    // Scene references; each may be absent (without the list nothing is shown).
    ScriptRuntime::Ref<AbstractVirtualList> list;
    ScriptRuntime::Ref<ReravUveruv::GameObject> hiddenOnOpen;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, storeButton;
    // The none entry's cell; its first button selects none.
    ScriptRuntime::Ref<ReravUveruv::GameObject> deselectPrefab;

    static Builder Build(const ScriptRuntime::Ref<SelectItemPanel>& panel) { return Builder(panel); }

    // The listed items that still live, in order.
    ItemList get_Candidates() const;
    ScriptRuntime::Ref<Item> get_Selected() const { return m_Selected.Lock(); }
    // 1 while the none entry is listed.
    int32_t get_PrefixCount() const { return m_PrefixCount; }
    bool get_UseDeselect() const { return m_UseDeselect; }
    bool get_ShowOverflow() const { return m_ShowOverflow; }
    bool get_FilterInvalid() const { return m_FilterInvalid; }
    bool get_CanSelectSelected() const { return m_CanSelectSelected; }

    void Open(const ScriptRuntime::Ref<Item>& initial, bool autoSelect);
    // Clears the choice, then lists the inventory anew.
    void ResetItems();
    // A tap of the current choice only tells OnSelected again.
    void SelectItem(const ScriptRuntime::Ref<Item>& item);
    void ClearSelectedItem() { m_Selected = nullptr; }
    void OnCloseClick();
    void Cleanup(bool detachSource);
    void UpdateItemSelection() const;

    // The list source.
    int32_t get_Count() const { return int32_t(m_Candidates.size()) + m_PrefixCount; }
    ScriptRuntime::Ref<ReravUveruv::GameObject> PrefabAt(int32_t index) const;
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index);

private:
    void PopulateCandidates();
    void Relist();
    void UpdateTileSelection(const ScriptRuntime::Ref<ItemDisplay>& tile) const;

    std::vector<ScriptRuntime::WeakRef<Item>> m_Candidates;
    ScriptRuntime::WeakRef<Item> m_Selected;
    int32_t m_PrefixCount = 0;
    bool m_UseDeselect = false, m_ShowOverflow = false, m_FilterInvalid = false, m_CanSelectSelected = false;
    ItemAction m_OnSelected;
    std::function<void()> m_OnClose;
    Game::ItemValidator m_Validator;
    ItemComparison m_Sorter;
};

void RegisterSelectItemPanelClasses(ScriptRuntime::ImageBuilder& image);
}
