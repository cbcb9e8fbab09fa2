#include "game/features/items/ItemSlotControl.h"

#include "game/features/items/ItemDisplay.h"
#include "game/util/Extensions.h"
#include "game/util/SafeEvent.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::WeakRef;

namespace
{
// The palette's gold (253, 210, 106).
constexpr int32_t kGold = 14;

Ref<ItemSlotControl> Live(const WeakRef<ItemSlotControl>& weak)
{
    Ref<ItemSlotControl> slot = weak.Lock();
    return IsLiveObject(slot.Get()) ? slot : nullptr;
}
} // namespace

int32_t ItemSorter::Compare(const Ref<Item>& a, const Ref<Item>& b)
{
    const int64_t difference = int64_t(a->get_CoolFactor()) - int64_t(b->get_CoolFactor());
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

void ItemSlotControl::Start()
{
    if (m_Wired)
        return;
    m_Wired = true;
    const WeakRef<ItemSlotControl> weak(this);
    if (button)
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<ItemSlotControl> slot = Live(weak))
                slot->OnClicked();
        }));
    const auto onToggle = ReravUveruv::KorvoAction<bool>::From([weak](bool) {
        if (const Ref<ItemSlotControl> slot = Live(weak))
            slot->OnFilterChanged();
    });
    if (skillFilters)
        for (size_t i = 0; i < skillFilters->GetLength(); ++i)
            if (const Ref<SkillFilter>& filter = (*skillFilters)[i]; filter && filter->toggle)
                filter->toggle->onValueChanged->AddListener(onToggle);
    if (timeBonusToggle)
        timeBonusToggle->onValueChanged->AddListener(onToggle);
}

void ItemSlotControl::SetSelectedItem(const Ref<Item>& item)
{
    selectedItem = item;
    if (!itemDisplay)
        return;
    itemDisplay->get_gameObject()->SetActive(bool(item));
    if (item)
        itemDisplay->Set(item, true, nullptr, 1);
}

void ItemSlotControl::OnClicked()
{
    if (!IsLiveObject(picker.Get()))
        return;
    const Ref<ItemSlotControl> self(this);
    const WeakRef<ItemSlotControl> weak(this);
    SelectItemPanel::Build(picker)
        .CurrentItem(GetSelectedItem())
        .CurrentItemIsSelected()
        .ItemValidator([weak](const Ref<Item>& item) {
            const Ref<ItemSlotControl> slot = Live(weak);
            return slot && slot->ValidateItem(item);
        })
        .FilterInvalidItems()
        .ItemSorter(&ItemSorter::Compare)
        .UseDeselect()
        .OnSelected([weak](const Ref<Item>& item) {
            if (const Ref<ItemSlotControl> slot = Live(weak))
                slot->OnItemSelected(item);
        })
        .OnClose([weak] {
            if (const Ref<ItemSlotControl> slot = Live(weak))
                slot->OnConfirm();
        })
        .ShowCloseButton()
        .CanSelectSelected(true)
        .Show();
    if (IsLiveObject(this))
        RaiseEvent(OnSelectPanelOpened);
}

void ItemSlotControl::OnItemSelected(const Ref<Item>& item)
{
    const Ref<ItemSlotControl> self(this);
    SetSelectedItem(item);
    RaiseEvent(OnItemChanged, item);
    // A handler may have destroyed the slot or taken the picker away.
    if (IsLiveObject(this) && IsLiveObject(picker.Get()))
        picker->OnCloseClick();
}

void ItemSlotControl::OnConfirm()
{
    if (!GetSelectedItem())
        return;
    UIExtensions::SetVisible(selectedGroup, true);
    if (!tintGraphics)
        return;
    for (size_t i = 0; i < tintGraphics->GetLength(); ++i)
        if (const Ref<ReravUveruv::UI::Graphic>& graphic = (*tintGraphics)[i])
            graphic->set_color(UIColor::Get(kGold));
}

void ItemSlotControl::OnFilterChanged()
{
    if (IsLiveObject(picker.Get()))
        picker->ResetItems();
}

bool ItemSlotControl::ValidateItem(const Ref<Item>& item) const
{
    if (!item || item->get_Type() != ItemType::Boost)
        return false;
    if (skillFilters)
        for (size_t i = 0; i < skillFilters->GetLength(); ++i)
            if (const Ref<SkillFilter>& filter = (*skillFilters)[i]; filter && filter->toggle && filter->toggle->get_isOn() &&
                                                                   !item->HasSkillBonus(filter->skill))
                return false;
    if (timeBonusToggle && timeBonusToggle->get_isOn() && item->timeBonus == 0.0f)
        return false;
    return !requireSkillBonus || item->HasSkillBonus();
}

void RegisterItemSlotControlClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SkillFilter>("", "SkillFilter").Field("toggle", &SkillFilter::toggle);
    image.Class<ItemFilter>("", "ItemFilter");
    image.Class<ItemSorter>("", "ItemSorter");
    image.Class<ItemSlotControl>("", "ItemSlotControl")
        .Field("selectedGroup", &ItemSlotControl::selectedGroup)
        .Field("button", &ItemSlotControl::button)
        .Field("tintGraphics", &ItemSlotControl::tintGraphics)
        .Field("picker", &ItemSlotControl::picker)
        .Field("itemDisplay", &ItemSlotControl::itemDisplay)
        .Field("timeBonusToggle", &ItemSlotControl::timeBonusToggle)
        .Field("skillFilters", &ItemSlotControl::skillFilters)
        .Field("requireSkillBonus", &ItemSlotControl::requireSkillBonus)
        .Field("sorter", &ItemSlotControl::sorter)
        .Method<&ItemSlotControl::Start>("Start");
}
}
