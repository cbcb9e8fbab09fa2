#pragma once
// ItemSlotControl: a slot that takes one boost item. Its button opens the host's item picker on the
// boosts that pass the slot's skill filter toggles and time-bonus toggle, ordered by cool factor;
// the pick shows on the slot's tile, is told through OnItemChanged and closes the picker, and the
// slot then shows its chosen look. The choice is held weakly: an item the server deletes leaves the
// tile's last look, detached, and GetSelectedItem answers none.

#include "game/features/items/SelectItemPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class ItemDisplay;

// One skill filter of the slot: while its toggle is on, only items with a bonus of the skill pass.
class SkillFilter final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SkillFilter, ScriptingObject)
public:
    Skill skill = Skill::None;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> toggle;
};

// Kept for the prefabs that carry one; it holds nothing.
class ItemFilter final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ItemFilter, ScriptingObject)
};

// The slot's order: ascending cool factor (the more valuable first).
class ItemSorter final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ItemSorter, ScriptingObject)
public:
    static int32_t Compare(const ScriptRuntime::Ref<Item>& a, const ScriptRuntime::Ref<Item>& b);
};

class ItemSlotControl final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ItemSlotControl, ReravUveruv::ViroZizuvadez)
public:
    using GraphicArray = ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::UI::Graphic>>;
    using FilterArray = ScriptRuntime::Array<ScriptRuntime::Ref<SkillFilter>>;

    // Every reference may be absent; the step that uses it is skipped.
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> selectedGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<GraphicArray> tintGraphics;
    ScriptRuntime::Ref<SelectItemPanel> picker;
    ScriptRuntime::Ref<ItemDisplay> itemDisplay;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> timeBonusToggle;
    ScriptRuntime::Ref<FilterArray> skillFilters;
    bool requireSkillBonus = false;
    ScriptRuntime::WeakRef<Item> selectedItem;
    ScriptRuntime::Ref<ItemSorter> sorter = ScriptRuntime::New<ItemSorter>();

    ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Item>)> OnItemChanged;
    ScriptRuntime::Delegate<void()> OnSelectPanelOpened;

    void Start();
    ScriptRuntime::Ref<Item> GetSelectedItem() const { return selectedItem.Lock(); }
    void SetSelectedItem(const ScriptRuntime::Ref<Item>& item);
    void OnClicked();
    void OnItemSelected(const ScriptRuntime::Ref<Item>& item);
    void OnConfirm();
    void OnFilterChanged();
    bool ValidateItem(const ScriptRuntime::Ref<Item>& item) const;

private:
    bool m_Wired = false;
};

void RegisterItemSlotControlClasses(ScriptRuntime::ImageBuilder& image);
}
