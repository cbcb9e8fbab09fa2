#include "game/features/items/EquipItemPanel.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ItemScreensProtocol.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/CraftingPanel.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemLog.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/ReplicatorPanel.h"
#include "game/platform/CustomEvent.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace EquipKeys = Protocol::EquipScreen;
namespace CraftKeys = Protocol::CraftingScreen;

namespace
{
String EquipText(const char* key) { return LanguageManager::Get(String(key)); }

void SetEquipText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}
}

// [SECTION] Context

Ref<EquipPanelContext> EquipPanelContext::Make(const Ref<Crew>& crew, int32_t slotIndex)
{
    const Ref<EquipPanelContext> context = ScriptRuntime::New<EquipPanelContext>();
    context->crew = crew;
    context->slotIndex = slotIndex;
    if (!crew || slotIndex < 0)
        return context;
    if (crew->equipmentSlots && slotIndex < crew->equipmentSlots->Count())
        context->slot = (*crew->equipmentSlots)[slotIndex];
    if (crew->equipment && size_t(slotIndex) < crew->equipment->GetLength())
        context->equippedArchetypeId = (*crew->equipment)[size_t(slotIndex)];
    return context;
}

Ref<CraftPanelContext> EquipPanelContext::CreateCraftPanelContext(const Ref<EquipPanelContext>& context, const Ref<EquipmentArchetype>& archetype)
{
    const Ref<CrewQuartersCraftPanelContext> craft = ScriptRuntime::New<CrewQuartersCraftPanelContext>();
    craft->equipContext = context;
    craft->path = {archetype};
    return craft;
}

void EquipPanelContext::Resume()
{
    const Ref<CrewDetailsPanel> details = CrewDetailsPanel::Find();
    if (!details)
    {
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String("EquipPanelContext: no crew details panel to return to").Get()));
        return;
    }
    // The crew member as the captain holds it now; one deleted meanwhile lets the panel choose.
    const Ref<Account> account = Account::get_Instance();
    const Ref<Character> captain = account ? account->character : nullptr;
    const Ref<Crew> held = captain && crew ? Ref<Crew>(captain->FindCrew(crew->id)) : nullptr;
    CrewDetailsPanel::Open(held);
    if (!held || !details->get_Entered())
        return;
    if (details->get_currentCrew().Get() != held.Get())
        details->ShowCrew(held); // the context's crew member, not the one shown last
    if (details->get_Entered() && details->get_currentCrew().Get() == held.Get())
        details->OpenEquip(slotIndex);
}

void CrewQuartersCraftPanelContext::Resume()
{
    if (!equipContext)
        return;
    const Ref<CrewDetailsPanel> details = CrewDetailsPanel::Find();
    if (!details)
    {
        ItemLog::Error(CraftKeys::kNoCrewDetailsToResume);
        return; // the current screen stays
    }
    equipContext->Resume();
    const Ref<EquipItemPanel> equip = details->equipPanel;
    // A crew member deleted meanwhile: the details panel chose its own, no slot is open.
    if (!equip || !details->get_Entered() || !equip->get_Entered() || !equip->get_Context() || !equip->get_Context()->slot)
        return;
    const Ref<ItemArchetypeCache> cache = ItemArchetypeCache::get_Instance();
    std::vector<Ref<EquipmentArchetype>> current;
    for (const Ref<EquipmentArchetype>& archetype : path)
    {
        const Ref<EquipmentArchetype> known = archetype && cache ? cache->FindArchetype(archetype->id) : nullptr;
        if (!known)
        {
            ItemLog::Warning(FormatLogLine(CraftKeys::kUnknownPathArchetype, {std::to_string(archetype ? archetype->id : 0)}));
            current.clear();
            break;
        }
        current.push_back(known);
    }
    if (current.empty())
    {
        const Ref<EquipmentArchetype> slotItem = cache ? cache->FindArchetype(equip->get_Context()->slot->archetypeId) : nullptr;
        if (!slotItem)
            return;
        current = {slotItem};
    }
    path = current;
    equip->DoCraftWithContext(Ref<CraftPanelContext>(this));
}

// [SECTION] Panel

void EquipItemPanel::Start()
{
    if (!backButton)
        return;
    backButton->get_onClick()->RemoveAllListeners();
    Wire(backButton, &EquipItemPanel::OnBack);
}

void EquipItemPanel::Wire(const Ref<ReravUveruv::UI::Button>& button, void (EquipItemPanel::*action)())
{
    if (!button)
        return;
    const WeakRef<EquipItemPanel> weak(this);
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, action] {
        if (const Ref<EquipItemPanel> panel = weak.Lock())
            (panel.Get()->*action)();
    }));
}

void EquipItemPanel::ShowButton(const Ref<ReravUveruv::UI::Button>& button, bool shown)
{
    if (button)
        button->get_gameObject()->SetActive(shown);
}

void EquipItemPanel::CloseSubPanels(bool crafting, bool itemGet)
{
    if (crafting && craftingPanel)
    {
        craftingPanel->set_Entered(false);
        craftingPanel->get_gameObject()->SetActive(false);
    }
    if (itemGet && itemGetPanel)
    {
        itemGetPanel->set_Entered(false);
        itemGetPanel->get_gameObject()->SetActive(false);
    }
}

void EquipItemPanel::Open(const Ref<EquipPanelContext>& context)
{
    CloseSubPanels(true, true);
    m_Context = context;
    set_Entered(true);
    PopulateEquipItems();
}

void EquipItemPanel::RemoveActionListeners()
{
    for (const Ref<ReravUveruv::UI::Button>& button : {equipButton, getButton, replicateButton})
        if (button)
            button->get_onClick()->RemoveAllListeners();
}

void EquipItemPanel::PopulateEquipItems()
{
    RemoveActionListeners();
    const Ref<ItemArchetypeCache> cache = ItemArchetypeCache::get_Instance();
    if (!m_Context || !m_Context->slot || !cache)
        return;
    const WeakRef<EquipItemPanel> weak(this);
    const WeakRef<EquipPanelContext> asked(m_Context.Get());
    cache->WithArchetype(m_Context->slot->archetypeId, ItemArchetypeCache::ArchetypeCallback::From([weak, asked](Ref<EquipmentArchetype> archetype) {
        const Ref<EquipItemPanel> panel = weak.Lock();
        if (!panel || !ReravUveruv::Object::IsNativeObjectAlive(panel.Get()) || !archetype || panel->m_Context.Get() != asked.Lock().Get())
            return; // stale: another slot is shown, or the panel was left
        panel->m_Archetype = archetype;
        const Ref<Character> captain = Character::Captain();
        panel->m_OwnedCount = captain ? captain->GetItemCount(archetype->id) : 0;
        panel->SetItem();
    }));
}

void EquipItemPanel::SetItem()
{
    if (!m_Context || !m_Context->slot || !m_Archetype)
        return;
    const int32_t slotLevel = m_Context->slot->level;
    const bool levelTooLow = m_Context->crew && m_Context->crew->level < slotLevel;
    SetEquipText(levelLabel, String(EquipText(EquipKeys::kLevel).ToUTF8() + std::to_string(slotLevel)));
    if (levelLabel)
        levelLabel->set_color(UIColor::Get(levelTooLow ? kWarningRed : kWhite));
    if (levelWarning)
        levelWarning->set_alpha(levelTooLow ? 1.0f : 0.0f);
    const bool noneHeld = m_OwnedCount < 1;
    const ReravUveruv::Color countColor = UIColor::Get(noneHeld ? kWarningRed : kWhite);
    const String countText = noneHeld ? String(EquipKeys::kNoneHeld) : String();

    if (m_Context->equippedArchetypeId != 0)
    {
        SetEquipText(levelLabel, EquipText(EquipKeys::kEquipped));
        ShowButton(getButton, false);
        ShowButton(replicateButton, false);
        ShowButton(equipButton, true);
        SetEquipText(equipLabel, EquipText(EquipKeys::kEquipped));
        Wire(equipButton, &EquipItemPanel::OnBack);
    }
    else if (levelTooLow || noneHeld)
    {
        ShowButton(getButton, true);
        ShowButton(replicateButton, true);
        ShowButton(equipButton, false);
        SetEquipText(replicateLabel, EquipText(Protocol::SourceList::kReplicate));
        Wire(replicateButton, &EquipItemPanel::DoReplicate);
        const Ref<ReravUveruv::UI::Image> image = getButton ? ReravUveruv::As<ReravUveruv::UI::Image>(getButton->get_targetGraphic().Get()) : nullptr;
        if (m_Archetype->IsCraftable())
        {
            SetEquipText(getLabel, EquipText(EquipKeys::kCraft));
            Wire(getButton, &EquipItemPanel::DoCraft);
            if (image)
                image->set_color(UIColor::Get(m_Archetype->CanCraft(true) ? kCraftableColor : kNotCraftableColor));
        }
        else
        {
            SetEquipText(getLabel, EquipText(EquipKeys::kGet));
            Wire(getButton, &EquipItemPanel::DoGet);
            if (image)
                image->set_color(UIColor::Get(kNotCraftableColor));
        }
    }
    else
    {
        ShowButton(getButton, false);
        ShowButton(replicateButton, false);
        ShowButton(equipButton, true);
        SetEquipText(equipLabel, EquipText(EquipKeys::kEquip));
        Wire(equipButton, &EquipItemPanel::DoEquip);
    }
    if (itemDisplay)
        itemDisplay->Set(m_Archetype, m_OwnedCount, countColor, countText, true, nullptr);
    CustomEvent(this, String(std::to_string(m_Archetype->id)))
        .Category(String(EquipKeys::kAnalyticsCategory))
        .Subcategory(String(EquipKeys::kAnalyticsSubcategory))
        .Send();
}

void EquipItemPanel::OnBackWithEquippedSlot(int32_t slotIndex)
{
    Cleanup();
    set_Entered(false);
    OnClose.Invoke(slotIndex);
}

void EquipItemPanel::Cleanup()
{
    m_Context = nullptr;
    RemoveActionListeners();
}

void EquipItemPanel::DoEquip()
{
    const Ref<Character> captain = Character::Captain();
    const Ref<Item> stack = captain && m_Archetype ? captain->FindSmallestStack(m_Archetype->id) : nullptr;
    if (!stack || !m_Context || !m_Context->crew)
        return;
    if (equipButton)
        equipButton->set_interactable(false);
    const WeakRef<EquipItemPanel> weak(this);
    const int32_t slotIndex = m_Context->slotIndex;
    ItemMessages::Equip(m_Context->crew->id, stack->id, slotIndex, ItemMessages::Callback::From([weak, slotIndex](Ref<NetMsgResponse>) {
                            const Ref<EquipItemPanel> panel = weak.Lock();
                            if (!panel || !ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
                                return;
                            if (panel->equipButton)
                                panel->equipButton->set_interactable(true);
                            panel->OnBackWithEquippedSlot(slotIndex);
                        }),
                        ItemMessages::Callback::From([weak](Ref<NetMsgResponse> response) {
                            if (const Ref<EquipItemPanel> panel = weak.Lock(); panel && panel->equipButton &&
                                                                             ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
                                panel->equipButton->set_interactable(true);
                            ErrorPanel::DoStandardError(response);
                        }));
}

void EquipItemPanel::DoGet()
{
    ShowButton(getButton, false);
    ShowButton(replicateButton, false);
    CloseSubPanels(true, false);
    if (!itemGetPanel)
        return;
    itemGetPanel->get_gameObject()->SetActive(true);
    itemGetPanel->Open(m_Context, m_Archetype);
}

void EquipItemPanel::DoReplicate()
{
    if (ReplicatorPanel::CheckIfReplicationAllowed(Action::From([] {
            if (const Ref<CrewDetailsPanel> details = CrewDetailsPanel::Find())
                details->Close();
        })))
        ReplicatorPanel::Open(m_Archetype, m_Context);
}

void EquipItemPanel::DoCraft() { DoCraftWithContext(EquipPanelContext::CreateCraftPanelContext(m_Context, m_Archetype)); }

void EquipItemPanel::DoCraftWithContext(const Ref<CraftPanelContext>& craftContext)
{
    ShowButton(getButton, false);
    ShowButton(replicateButton, false);
    CloseSubPanels(false, true);
    if (!craftingPanel)
        return;
    craftingPanel->get_gameObject()->SetActive(true);
    craftingPanel->Open(craftContext);
}

void EquipItemPanel::DisplayEquipConfirm()
{
    const Ref<Character> captain = Character::Captain();
    const Ref<Item> stack = captain && m_Archetype ? captain->FindSmallestStack(m_Archetype->id) : nullptr;
    if (!stack || !m_Context || !m_Context->crew || !m_Context->slot || m_Context->crew->level < m_Context->slot->level)
        return;
    const WeakRef<EquipItemPanel> weak(this);
    const WeakRef<Item> chosen(stack.Get());
    ConfirmationPopupPanel::Build()
        ->ConfirmText(EquipText(EquipKeys::kEquip))
        ->CancelText(EquipText(EquipKeys::kCancel))
        ->TTitle(String(EquipKeys::kConfirmTitle))
        ->TMessage(String(EquipKeys::kConfirmMessage), m_Archetype->name)
        ->OnConfirm(Action::From([weak, chosen] {
            const Ref<EquipItemPanel> panel = weak.Lock();
            if (const Ref<Item> item = chosen.Lock(); panel && item)
                panel->OnEquipConfirm(item);
        }))
        ->Show();
}

void EquipItemPanel::OnEquipConfirm(const Ref<Item>& item)
{
    if (!item || !m_Context || !m_Context->crew)
        return;
    UIMgr::SetUILocked(true);
    const WeakRef<EquipItemPanel> weak(this);
    const WeakRef<EquipPanelContext> context(m_Context.Get());
    ItemMessages::Equip(m_Context->crew->id, item->id, m_Context->slotIndex, ItemMessages::Callback::From([weak, context](Ref<NetMsgResponse>) {
                            UIMgr::SetUILocked(false);
                            const Ref<EquipItemPanel> panel = weak.Lock();
                            const Ref<EquipPanelContext> shown = context.Lock();
                            if (!panel || !shown || panel->m_Context.Get() != shown.Get() || !panel->m_Archetype)
                                return;
                            shown->equippedArchetypeId = panel->m_Archetype->id;
                            panel->PopulateEquipItems();
                        }),
                        ErrorPanel::StandardErrorUnlockCallback());
}

void EquipItemPanel::DimAndDisable(const Ref<ReravUveruv::Component>& component, bool dim)
{
    const Ref<ReravUveruv::CanvasGroup> group = component ? component->GetComponent<ReravUveruv::CanvasGroup>() : nullptr;
    if (!group)
        return;
    group->set_alpha(dim ? 0.8f : 1.0f);
    group->set_interactable(!dim);
}

void RegisterEquipItemPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EquipPanelContext>("", "EquipPanelContext");
    image.Class<CrewQuartersCraftPanelContext>("", "CrewQuartersCraftPanelContext");
    // After the crafting and item-get panels it holds.
    image.Class<EquipItemPanel>("", "EquipItemPanel")
        .Field("backButton", &EquipItemPanel::backButton)
        .Field("itemDisplay", &EquipItemPanel::itemDisplay)
        .Field("levelLabel", &EquipItemPanel::levelLabel)
        .Field("levelWarning", &EquipItemPanel::levelWarning)
        .Field("getButton", &EquipItemPanel::getButton)
        .Field("getLabel", &EquipItemPanel::getLabel)
        .Field("equipButton", &EquipItemPanel::equipButton)
        .Field("equipLabel", &EquipItemPanel::equipLabel)
        .Field("replicateButton", &EquipItemPanel::replicateButton)
        .Field("replicateLabel", &EquipItemPanel::replicateLabel)
        .Field("craftingPanel", &EquipItemPanel::craftingPanel)
        .Field("itemGetPanel", &EquipItemPanel::itemGetPanel)
        .Method<&EquipItemPanel::Start>("Start");
}
}
