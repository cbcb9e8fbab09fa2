#include "game/features/items/SelectItemPanel.h"

#include "game/core/player/Character.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"

#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::WeakRef;
namespace UIL = ReravUveruv::UI;

namespace
{
// Runs a step that calls the host; what it throws is logged and ends only that step.
template <class F>
bool RunLogged(F&& step)
{
    try
    {
        step();
        return true;
    }
    catch (...)
    {
        ReravUveruv::Debug::LogException(Ref<ScriptingException>(ScriptRuntime::ExceptionFromCurrent()));
        return false;
    }
}

// The picker as the list's source of counts, cells and prefabs, held weakly.
class ItemPickerSource final : public IListSource, public IPrefabSource
{
public:
    explicit ItemPickerSource(SelectItemPanel* panel) : m_Panel(panel) {}
    int32_t get_Count() override
    {
        const Ref<SelectItemPanel> panel = Live();
        return panel ? panel->get_Count() : 0;
    }
    void SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index) override
    {
        if (const Ref<SelectItemPanel> panel = Live())
            panel->SetItem(std::move(cell), index);
    }
    Ref<ReravUveruv::GameObject> PrefabAt(int32_t index) override
    {
        const Ref<SelectItemPanel> panel = Live();
        return panel ? panel->PrefabAt(index) : nullptr;
    }

private:
    Ref<SelectItemPanel> Live() const
    {
        Ref<SelectItemPanel> panel = m_Panel.Lock();
        return IsLiveObject(panel.Get()) ? panel : nullptr;
    }
    WeakRef<SelectItemPanel> m_Panel;
};

// A click that calls the panel's method while both the panel and the item live.
ReravUveruv::KorvoAction<> SelectOnClick(SelectItemPanel* panel, const Ref<Item>& item)
{
    const WeakRef<SelectItemPanel> weakPanel(panel);
    const WeakRef<Item> weakItem(item.Get());
    const bool none = !item;
    return ReravUveruv::KorvoAction<>::From([weakPanel, weakItem, none] {
        const Ref<SelectItemPanel> live = weakPanel.Lock();
        const Ref<Item> picked = weakItem.Lock();
        if (IsLiveObject(live.Get()) && (none || picked))
            live->SelectItem(picked);
    });
}
} // namespace

// [SECTION] Builder

void SelectItemPanel::Builder::Show()
{
    SelectItemPanel* panel = m_Panel.Get();
    if (!IsLiveObject(panel))
        return;
    panel->m_Validator = m_Validator;
    panel->m_FilterInvalid = m_FilterInvalid;
    panel->m_Sorter = m_Sorter;
    panel->m_OnSelected = m_OnSelected;
    panel->m_OnClose = m_OnClose;
    panel->m_UseDeselect = m_UseDeselect;
    panel->m_ShowOverflow = m_ShowOverflow;
    panel->m_CanSelectSelected = m_CanSelectSelected;
    if (panel->closeButton)
        panel->closeButton->get_gameObject()->SetActive(m_ShowCloseButton);
    panel->Open(m_CurrentItem, m_AutoSelect);
    if (m_CurrentItemIsSelected && IsLiveObject(panel))
    {
        panel->m_Selected = m_CurrentItem;
        panel->UpdateItemSelection();
    }
}

// [SECTION] Opening and closing

void SelectItemPanel::Open(const Ref<Item>& initial, bool autoSelect)
{
    const Ref<SelectItemPanel> self(this);
    if (storeButton)
    {
        storeButton->get_onClick()->RemoveAllListeners();
        storeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([] { UIMgr::get_Instance()->GotoPanel<ConsumableStorePanel>(); }));
    }
    if (closeButton)
    {
        const WeakRef<SelectItemPanel> weak(this);
        closeButton->get_onClick()->RemoveAllListeners();
        closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<SelectItemPanel> panel = weak.Lock(); IsLiveObject(panel.Get()))
                panel->OnCloseClick();
        }));
    }
    if (hiddenOnOpen)
        hiddenOnOpen->SetActive(false);
    m_PrefixCount = m_UseDeselect && deselectPrefab ? 1 : 0;
    m_Selected = nullptr;
    PopulateCandidates();
    Relist();
    if (list && list->scrollRect)
        list->scrollRect->set_verticalNormalizedPosition(1.0f);
    if (autoSelect)
    {
        const ItemList candidates = get_Candidates();
        if (initial)
            SelectItem(initial);
        else if (!candidates.empty())
            SelectItem(candidates.front());
    }
    if (IsLiveObject(this))
        set_Entered(true);
}

void SelectItemPanel::OnCloseClick()
{
    const Ref<SelectItemPanel> self(this);
    if (m_OnClose)
        RunLogged([&] { m_OnClose(); });
    // The host may have destroyed the picker from its handler.
    if (IsLiveObject(this))
        set_Entered(false);
}

void SelectItemPanel::ResetItems()
{
    m_Selected = nullptr;
    PopulateCandidates();
    Relist();
}

void SelectItemPanel::Cleanup(bool detachSource)
{
    if (list)
    {
        if (detachSource)
            list->SetSource(nullptr);
        else
            list->Clear();
    }
    m_Selected = nullptr;
}

// [SECTION] Candidates

SelectItemPanel::ItemList SelectItemPanel::get_Candidates() const
{
    ItemList live;
    live.reserve(m_Candidates.size());
    for (const WeakRef<Item>& weak : m_Candidates)
        if (Ref<Item> item = weak.Lock())
            live.push_back(std::move(item));
    return live;
}

void SelectItemPanel::PopulateCandidates()
{
    m_Candidates.clear();
    ItemList found;
    const Ref<Character> captain = Character::Captain();
    // A validator that throws ends the listing there; what passed before it is listed.
    RunLogged([&] {
        if (!captain || !captain->items)
            return;
        for (int32_t i = 0; i < captain->items->Count(); ++i)
        {
            const Ref<Item> item = (*captain->items)[i];
            if (!item || (!item->get_Available() && !m_ShowOverflow))
                continue;
            if (m_FilterInvalid && m_Validator && !m_Validator(item))
                continue;
            found.push_back(item);
        }
    });
    if (m_Sorter && found.size() > 1)
    {
        // A throwing order may leave moved-from entries behind, so the list goes back as it was.
        const ItemList unsorted = found;
        const ItemComparison sorter = m_Sorter;
        if (!RunLogged([&] { std::stable_sort(found.begin(), found.end(), [&](const Ref<Item>& a, const Ref<Item>& b) { return sorter(a, b) < 0; }); }))
            found = unsorted;
    }
    m_Candidates.assign(found.begin(), found.end());
}

void SelectItemPanel::Relist()
{
    if (list)
        list->SetSource(std::make_shared<ItemPickerSource>(this));
}

// [SECTION] Cells and selection

Ref<ReravUveruv::GameObject> SelectItemPanel::PrefabAt(int32_t index) const { return index < m_PrefixCount ? deselectPrefab : nullptr; }

void SelectItemPanel::SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index)
{
    if (!IsLiveObject(cell.Get()) || index < 0)
        return;
    if (index < m_PrefixCount)
    {
        if (const Ref<UIL::Button> button = cell->GetComponentInChildren<UIL::Button>())
        {
            button->get_onClick()->RemoveAllListeners();
            button->get_onClick()->AddListener(SelectOnClick(this, nullptr));
        }
        return;
    }
    const size_t at = size_t(index - m_PrefixCount);
    const Ref<ItemDisplay> tile = cell->GetComponent<ItemDisplay>();
    if (at >= m_Candidates.size() || !tile)
        return;
    // A deleted item: the tile keeps its last look with no listener.
    const Ref<Item> item = m_Candidates[at].Lock();
    tile->Set(item, true, nullptr, 1);
    if (item && tile->button)
    {
        tile->button->get_onClick()->RemoveAllListeners();
        tile->button->get_onClick()->AddListener(SelectOnClick(this, item));
    }
    UpdateTileSelection(tile);
}

void SelectItemPanel::UpdateTileSelection(const Ref<ItemDisplay>& tile) const
{
    const Ref<Item> selected = m_Selected.Lock();
    const bool isSelected = selected && tile->get_content().Get() == static_cast<ScriptingObject*>(selected.Get());
    tile->TriggerSelect(isSelected);
    if (tile->button)
        tile->button->set_interactable(!isSelected || m_CanSelectSelected);
}

void SelectItemPanel::UpdateItemSelection() const
{
    if (!list)
        return;
    for (int32_t i = list->get_StartIndex(); i < list->get_EndIndex(); ++i)
        if (const Ref<ReravUveruv::GameObject> cell = list->GetCell(i); IsLiveObject(cell.Get()))
            if (const Ref<ItemDisplay> tile = cell->GetComponent<ItemDisplay>())
                UpdateTileSelection(tile);
}

void SelectItemPanel::SelectItem(const Ref<Item>& item)
{
    const Ref<SelectItemPanel> self(this);
    if (item.Get() != m_Selected.Lock().Get())
    {
        m_Selected = item;
        UpdateItemSelection();
    }
    if (m_OnSelected)
    {
        // A copy: the handler may open the picker anew with another one.
        const ItemAction onSelected = m_OnSelected;
        RunLogged([&] { onSelected(item); });
    }
}

void RegisterSelectItemPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SelectItemPanel>("", "SelectItemPanel")
        .Field("list", &SelectItemPanel::list)
        .Field("hiddenOnOpen", &SelectItemPanel::hiddenOnOpen)
        .Field("closeButton", &SelectItemPanel::closeButton)
        .Field("storeButton", &SelectItemPanel::storeButton)
        .Field("deselectPrefab", &SelectItemPanel::deselectPrefab);
}
}
