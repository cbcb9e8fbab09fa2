#include "game/features/items/ItemsInventoryPanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ItemScreensProtocol.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/features/items/ItemDebug.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Dropdown.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace InventoryKeys = Protocol::ItemScreens;

namespace
{
// Whether the account's environment lists item type 12.
bool AllowsType12()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->environment && account->environment->switch12;
}

void SetInventoryText(const Ref<Text::LumitextUI>& label, const std::string& text)
{
    if (label)
        label->set_text(String(text));
}

template <class T>
ReravUveruv::KorvoAction<> CallWhileAlive(T* self, void (T::*method)())
{
    const WeakRef<T> weak(self);
    return ReravUveruv::KorvoAction<>::From([weak, method] {
        if (const Ref<T> live = weak.Lock())
            (live.Get()->*method)();
    });
}

// The enumerator's first name (empty for a value without one).
std::string TypeName(int32_t type)
{
    for (const auto& [name, value] : EnumNames<ItemType>::kValues)
        if (int32_t(value) == type)
            return name;
    return std::string();
}

// The filter entry's key: the fixed keys, else the item type's own name.
String FilterKey(int32_t type)
{
    switch (type)
    {
    case 0: return String(InventoryKeys::kFilterAll);
    case 4: return String(InventoryKeys::kFilterBoost);
    case 9: return String(InventoryKeys::kFilterType9);
    case 12: return String(InventoryKeys::kFilterType12);
    default: return String(TypeName(type));
    }
}
}

int32_t ItemsInventoryPanel::FilterTypeOf(int32_t index)
{
    return index >= 0 && index < kFilterCount ? kFilterTypes[size_t(index)] : 0;
}

void ItemsInventoryPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    if (elements.closeButton)
        elements.closeButton->get_onClick()->AddListener(CallWhileAlive<UIPanel>(this, &UIPanel::Close));
    // The panel's back button is its close button (a written panel keeps no back button).
    if (!backButton)
        backButton = elements.closeButton;
    if (elements.typeDropdown)
    {
        const WeakRef<ItemsInventoryPanel> weak(this);
        elements.typeDropdown->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<int32_t>::From([weak](int32_t index) {
            if (const Ref<ItemsInventoryPanel> panel = weak.Lock())
                panel->ShowItemsOfType(index);
        }));
    }
}

void ItemsInventoryPanel::InitDropdown()
{
    if (m_DropdownReady || !elements.typeDropdown)
        return;
    m_DropdownReady = true;
    const Ref<ScriptRuntime::List<String>> labels = ScriptRuntime::New<ScriptRuntime::List<String>>();
    for (const int32_t type : kFilterTypes)
        if (type != 12 || AllowsType12())
            labels->Add(LanguageManager::Get(FilterKey(type)));
    elements.typeDropdown->ClearOptions();
    elements.typeDropdown->AddOptions(labels);
}

void ItemsInventoryPanel::OnEnter()
{
    Start(); // entering before the first frame wires the controls first
    InitDropdown();
    if (elements.sellButton)
    {
        elements.sellButton->get_gameObject()->SetActive(ItemDebug::Mode() != 0);
        elements.sellButton->get_onClick()->RemoveAllListeners();
        elements.sellButton->get_onClick()->AddListener(CallWhileAlive(this, &ItemsInventoryPanel::SellItem));
    }
    const Ref<Character> captain = Character::Captain();
    WriteCounts();
    if (captain && captain->items)
        PopulateItems();
    ListenItems(true);
}

void ItemsInventoryPanel::WriteCounts()
{
    const Ref<Character> captain = Character::Captain();
    const bool listed = captain && captain->items;
    SetInventoryText(elements.countLabel, listed ? std::to_string(captain->items->Count()) : std::string(InventoryKeys::kNoCount));
    SetInventoryText(elements.capacityLabel, std::string(InventoryKeys::kCapacitySeparator) + std::to_string(captain ? captain->itemLimit : 0));
}

void ItemsInventoryPanel::ListenItems(bool on)
{
    if (const Ref<Character> listened = ScriptRuntime::Ref<Character>(static_cast<Character*>(m_ListenedCaptain.Lock().Get())))
        listened->remove_ItemsChanged(m_ItemsHandler);
    m_ListenedCaptain = nullptr;
    if (!on)
        return;
    const Ref<Character> captain = Character::Captain();
    if (!captain)
        return;
    if (!m_ItemsHandler)
    {
        const WeakRef<ItemsInventoryPanel> weak(this);
        m_ItemsHandler = ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<ItemsInventoryPanel> panel = weak.Lock())
                panel->OnItemsChanged();
        });
    }
    captain->add_ItemsChanged(m_ItemsHandler);
    m_ListenedCaptain = WeakRef<ScriptingObject>(captain.Get());
}

void ItemsInventoryPanel::PopulateItems()
{
    m_SelectedItem = nullptr;
    m_ShownItems.clear();
    if (const Ref<Character> captain = Character::Captain(); captain && captain->items)
        for (int32_t i = 0; i < captain->items->Count(); ++i)
        {
            const Ref<Item>& item = (*captain->items)[i];
            if (item && Shows(filterType, item->type))
                m_ShownItems.push_back(item);
        }
    if (elements.list)
        elements.list->SetSource(std::make_shared<ComponentListSource<ItemsInventoryPanel>>(this));
    if (m_ShownItems.empty())
        return; // the detail tile keeps the last item it showed
    m_SelectedItem = m_ShownItems.front();
    if (elements.detailDisplay)
        elements.detailDisplay->Set(m_SelectedItem, true, nullptr, 1);
}

void ItemsInventoryPanel::SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index)
{
    if (!cell || index < 0 || size_t(index) >= m_ShownItems.size())
        return;
    const Ref<ItemDisplay> tile = cell->GetComponent<ItemDisplay>();
    if (!tile)
        return;
    const Ref<Item> item = m_ShownItems[size_t(index)];
    const WeakRef<ItemsInventoryPanel> weak(this);
    const WeakRef<Item> weakItem(item.Get());
    tile->Set(item, false, ReravUveruv::KorvoAction<>::From([weak, weakItem] {
                  if (const Ref<ItemsInventoryPanel> panel = weak.Lock())
                      if (const Ref<Item> picked = weakItem.Lock())
                          panel->SelectItem(picked);
              }),
              1);
}

void ItemsInventoryPanel::SelectItem(const Ref<Item>& item)
{
    if (item.Get() == m_SelectedItem.Get())
        return;
    m_SelectedItem = item;
    if (!item)
        return;
    if (elements.detailDisplay)
        elements.detailDisplay->Set(item, true, nullptr, 1);
    if (!item->symbol.IsNull() && item->symbol.ToUTF8() == InventoryKeys::kMiniGameSymbol)
        BuildTheGamePopUp();
}

void ItemsInventoryPanel::BuildTheGamePopUp()
{
    const WeakRef<ItemsInventoryPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(InventoryKeys::kMiniGameTitle))
        ->TMessage(String(InventoryKeys::kMiniGameMessage))
        ->UseBigConfirm(true)
        ->OnConfirm(Action::From([weak] {
            if (const Ref<ItemsInventoryPanel> panel = weak.Lock())
                panel->Close();
            if (const Ref<UIMgr> manager = UIMgr::get_Instance())
                manager->GotoPanelByName(Protocol::Presentation::DiscGame::kLauncherName);
        }))
        ->Show();
}

void ItemsInventoryPanel::ShowItemsOfType(int32_t index)
{
    filterType = FilterTypeOf(index);
    PopulateItems();
}

void ItemsInventoryPanel::OnItemsChanged()
{
    WriteCounts();
    PopulateItems();
}

void ItemsInventoryPanel::SellItem()
{
    if (m_SelectedItem && ItemDebug::Mode() != 0)
        m_SelectedItem->Sell();
}

void ItemsInventoryPanel::OnExit()
{
    ListenItems(false);
    m_ShownItems.clear();
    if (elements.list)
        elements.list->Clear();
    if (elements.sellButton)
        elements.sellButton->get_onClick()->RemoveAllListeners();
}

void InventoryItem::SetItem(const Ref<Item>& shown, const Ref<ReravUveruv::UI::ToggleGroup>& group)
{
    item = shown;
    if (!shown)
        return;
    if (image)
        image->set_ImageRef(shown->image);
    if (countContainer)
        countContainer->SetActive(shown->quantity >= 2);
    SetInventoryText(countLabel, std::to_string(shown->quantity));
    if (toggle)
        toggle->set_group(group);
}

void SellItemPanel::Start()
{
    if (button)
        button->get_onClick()->AddListener(CallWhileAlive<UIPanel>(this, &UIPanel::Close));
}

void RegisterItemsInventoryClasses(ScriptRuntime::ImageBuilder& image)
{
    using P = ItemsInventoryPanel;
    using E = P::UIElements;
    // The widgets under their own names, so that a written scene keeps them.
    image.Class<P>("", "ItemsInventoryPanel")
        .Field("closeButton", &P::elements, &E::closeButton)
        .Field("countLabel", &P::elements, &E::countLabel)
        .Field("capacityLabel", &P::elements, &E::capacityLabel)
        .Field("detailDisplay", &P::elements, &E::detailDisplay)
        .Field("typeDropdown", &P::elements, &E::typeDropdown)
        .Field("sellButton", &P::elements, &E::sellButton)
        .Field("list", &P::elements, &E::list)
        .Method<&P::Start>("Start");
    image.Class<InventoryItem>("", "InventoryItem").Field("item", &InventoryItem::item);
    image.Class<SellItemPanel>("", "SellItemPanel").Method<&SellItemPanel::Start>("Start").Method<&SellItemPanel::Update>("Update");
}
}
