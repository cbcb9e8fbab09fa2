#include "game/features/items/ReplicatorPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ItemScreensProtocol.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemLog.h"
#include "game/features/items/ItemTypes.h"
#include "game/features/items/RewardReveal.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AddMultiplePopupPanel.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/util/TextCompare.h"
#include "game/util/TextFormat.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Dropdown.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/ParticleSystem.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace ReplicatorKeys = Protocol::ReplicatorScreen;

namespace
{
Ref<ReplicatorConfig> Fuel()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config ? config->replicator : nullptr;
}

bool AllowsType12Fuel()
{
    const Ref<Account> account = Account::get_Instance();
    return account && account->environment && account->environment->switch12;
}

String ReplicatorText(const char* key) { return LanguageManager::Get(String(key)); }

void SetReplicatorText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}

void LockReplicatorUI(bool locked) { UIMgr::SetUILocked(locked); }

void SortByFuel(FuelList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const Ref<FuelComponentDisplay>& a, const Ref<FuelComponentDisplay>& b) {
        return CompareFuel(a, b) < 0;
    });
}
}

// [SECTION] Candidates

Ref<FuelComponentDisplay> FuelComponentDisplay::Make(const Ref<Item>& item, int32_t quantity)
{
    const Ref<FuelComponentDisplay> component = ScriptRuntime::New<FuelComponentDisplay>();
    component->m_Item = item;
    component->m_Inventory = quantity;
    return component;
}

void FuelComponentDisplay::IncreaseFuelTankQuantity(int32_t n)
{
    if (n < 0 || int64_t(Owned()) < int64_t(m_Tank) + n)
        return;
    m_Inventory -= n;
    m_Tank += n;
}

void FuelComponentDisplay::DecreaseFuelTankQuantity(int32_t n)
{
    if (n < 0)
        return;
    m_Tank = std::max(0, m_Tank - n);
    m_Inventory = int32_t(std::clamp<int64_t>(int64_t(m_Inventory) + n, 0, Owned()));
}

int32_t CompareFuel(const Ref<FuelComponentDisplay>& a, const Ref<FuelComponentDisplay>& b)
{
    const Ref<ReplicatorConfig> fuel = Fuel();
    const int32_t byValue = fuel ? fuel->HasLesserFuelValue(a->get_Item(), b->get_Item()) : 0;
    if (byValue != 0)
        return byValue;
    return TextCompare::Compare(a->get_Item()->name, b->get_Item()->name);
}

// [SECTION] Components half

void FuelComponentsPanel::Start()
{
    if (m_OptionsBuilt)
        return;
    m_OptionsBuilt = true;
    m_FilterTypes = {0};
    const Ref<ScriptRuntime::List<String>> labels = ScriptRuntime::New<ScriptRuntime::List<String>>();
    labels->Add(ReplicatorText(ReplicatorKeys::kAllTypes));
    const Ref<ReplicatorConfig> fuel = Fuel();
    for (const auto& [name, value] : EnumNames<ItemType>::kValues)
    {
        const int32_t type = int32_t(value);
        if (!fuel || !fuel->IsFuel(value) || (type == 12 && !AllowsType12Fuel()) ||
            std::find(m_FilterTypes.begin(), m_FilterTypes.end(), type) != m_FilterTypes.end())
            continue; // an earlier name of the same value is listed already
        m_FilterTypes.push_back(type);
        labels->Add(ReplicatorText(name));
    }
    if (!dropdown)
        return;
    dropdown->ClearOptions();
    dropdown->AddOptions(labels);
}

void FuelComponentsPanel::Open()
{
    Start();
    if (dropdown)
    {
        const WeakRef<FuelComponentsPanel> weak(this);
        dropdown->get_onValueChanged()->RemoveAllListeners();
        dropdown->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<int32_t>::From([weak](int32_t index) {
            if (const Ref<FuelComponentsPanel> panel = weak.Lock())
                panel->ShowItemsOfType(index);
        }));
    }
    SetReplicatorText(headerText, ReplicatorText(ReplicatorKeys::kComponentsHeader));
    SetReplicatorText(subheaderText, ReplicatorText(ReplicatorKeys::kComponentsSubheader));
    Populate();
    Refresh();
}

void FuelComponentsPanel::Populate()
{
    m_Components.clear();
    const Ref<Character> captain = Character::Captain();
    const Ref<ReplicatorConfig> fuel = Fuel();
    if (!captain || !captain->items || !fuel)
        return;
    for (int32_t i = 0; i < captain->items->Count(); ++i)
    {
        const Ref<Item>& item = (*captain->items)[i];
        if (item && fuel->CanFuelReplication(item) && (int32_t(item->type) != 12 || AllowsType12Fuel()))
            m_Components.push_back(FuelComponentDisplay::Make(item, item->quantity));
    }
}

void FuelComponentsPanel::Refresh()
{
    m_Shown.clear();
    for (const Ref<FuelComponentDisplay>& component : m_Components)
        if (component->get_InventoryQuantity() > 0 && (m_FilterType == 0 || int32_t(component->get_Item()->type) == m_FilterType))
            m_Shown.push_back(component);
    SortByFuel(m_Shown);
    if (list)
        list->SetSource(std::make_shared<ComponentListSource<FuelComponentsPanel>>(this));
}

void FuelComponentsPanel::ShowItemsOfType(int32_t optionIndex)
{
    m_FilterType = optionIndex >= 0 && size_t(optionIndex) < m_FilterTypes.size() ? m_FilterTypes[size_t(optionIndex)] : 0;
    Refresh();
}

void FuelComponentsPanel::AddItemToInventory(const Ref<FuelComponentDisplay>& component, int32_t count)
{
    if (!component)
        return;
    component->DecreaseFuelTankQuantity(count);
    Refresh();
}

void FuelComponentsPanel::Select(const Ref<FuelComponentDisplay>& component)
{
    if (!component || (isTankFull && isTankFull()))
        return;
    if (component->get_InventoryQuantity() == 1)
    {
        if (onSelect)
            onSelect(component, 1);
        Refresh();
        return;
    }
    const WeakRef<FuelComponentsPanel> weak(this);
    AddMultiplePopupPanel::Build()
        ->TTitle(String(ReplicatorKeys::kAddTitle))
        ->TMessage(String(ReplicatorKeys::kAddMessage))
        ->Item(component->get_Item())
        ->Range(1, component->get_InventoryQuantity())
        ->Target(component)
        ->OnConfirm(QuantityAction::From([weak](Ref<ScriptingObject> target, float count) {
            const Ref<FuelComponentsPanel> panel = weak.Lock();
            const Ref<FuelComponentDisplay> chosen = ReravUveruv::As<FuelComponentDisplay>(target.Get());
            if (panel && chosen && panel->onSelect)
                panel->onSelect(chosen, int32_t(std::lround(count)));
        }))
        ->OnFinalize(Action::From([weak] {
            if (const Ref<FuelComponentsPanel> panel = weak.Lock())
                panel->Refresh();
        }))
        ->Show();
}

void FuelComponentsPanel::SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index)
{
    const Ref<ItemDisplay> tile = cell ? cell->GetComponent<ItemDisplay>() : nullptr;
    if (!tile || index < 0 || size_t(index) >= m_Shown.size())
        return;
    const Ref<FuelComponentDisplay> component = m_Shown[size_t(index)];
    const WeakRef<FuelComponentsPanel> weak(this);
    const WeakRef<FuelComponentDisplay> shown(component.Get());
    tile->Set(component->get_Item(), component->get_InventoryQuantity(), UIColor::Get(0), String(), false,
              ReravUveruv::KorvoAction<>::From([weak, shown] {
                  if (const Ref<FuelComponentsPanel> panel = weak.Lock())
                      panel->Select(shown.Lock());
              }));
}

void FuelComponentsPanel::Close()
{
    m_Components.clear();
    m_Shown.clear();
    if (list)
        list->Clear();
    if (dropdown)
        dropdown->get_onValueChanged()->RemoveAllListeners();
}

// [SECTION] Tank half

void FuelTankPanel::Start() {}

void FuelTankPanel::Open(const Ref<EquipmentArchetype>& target)
{
    m_Target = target;
    m_Tank.clear();
    for (const Ref<ReravUveruv::GameObject>& effect : {successEffect, successParticles})
        if (effect)
            effect->SetActive(false);
    SetReplicatorText(headerText, ReplicatorText(ReplicatorKeys::kTankHeader));
    SetReplicatorText(subheaderText, ReplicatorText(ReplicatorKeys::kTankSubheader));
    if (target)
    {
        if (targetDisplay)
            targetDisplay->Set(target, false, nullptr);
        SetReplicatorText(nameText, target->name);
        SetReplicatorText(rarityText, LanguageManager::Get(String("rarity_" + std::to_string(target->rarity))));
        const Ref<ReplicatorConfig> fuel = Fuel();
        const Ref<Cost> cost = fuel ? fuel->GetCurrencyCost(target->rarity) : nullptr;
        SetReplicatorText(costText, cost ? String(std::to_string(cost->amount)) : String(""));
    }
    if (replicateButton)
    {
        replicateButton->get_onClick()->RemoveAllListeners();
        const WeakRef<FuelTankPanel> weak(this);
        replicateButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<FuelTankPanel> panel = weak.Lock())
                panel->AttemptReplication();
        }));
    }
    CalculateReplicateProgress();
}

float FuelTankPanel::CalculateReplicateProgress()
{
    const Ref<ReplicatorConfig> fuel = Fuel();
    int64_t total = 0;
    for (const Ref<FuelComponentDisplay>& component : m_Tank)
        if (fuel)
            total += std::max(0, fuel->GetFuelValue(component->get_Item(), component->get_FuelTankQuantity()));
    const int32_t needed = fuel && m_Target ? fuel->GetFuelCost(m_Target->type, m_Target->rarity) : -1;
    m_Progress = needed > 0 ? std::clamp(float(double(total) / double(needed)), 0.0f, 1.0f) : 0.0f;
    if (progressSlider)
        progressSlider->set_value(m_Progress);
    SetReplicatorText(percentText, FormatText(ReplicatorKeys::kPercentFormat, {String(std::to_string(int32_t(m_Progress * 100)))}));
    const ReravUveruv::Color color = UIColor::Get(FuelTankIsFull() ? kFullColor : kNotFullColor);
    if (progressFill)
        progressFill->set_color(color);
    if (replicateButton && replicateButton->get_targetGraphic())
        replicateButton->get_targetGraphic()->set_color(color);
    return m_Progress;
}

// Full when the progress reaches 1 (the slider shows the same value).
bool FuelTankPanel::FuelTankIsFull() const { return m_Progress >= 1.0f; }

void FuelTankPanel::AddItemToFuelTank(const Ref<FuelComponentDisplay>& component, int32_t count)
{
    if (!component || FuelTankIsFull())
        return;
    if (std::find(m_Tank.begin(), m_Tank.end(), component) == m_Tank.end())
        m_Tank.push_back(component);
    for (int32_t i = 0; i < count && !FuelTankIsFull(); ++i)
    {
        component->IncreaseFuelTankQuantity(1);
        CalculateReplicateProgress();
    }
    Refresh();
}

void FuelTankPanel::Refresh()
{
    m_Tank.erase(std::remove_if(m_Tank.begin(), m_Tank.end(),
                                [](const Ref<FuelComponentDisplay>& component) { return component->get_FuelTankQuantity() <= 0; }),
                 m_Tank.end());
    SortByFuel(m_Tank);
    CalculateReplicateProgress();
    if (list)
        list->SetSource(std::make_shared<ComponentListSource<FuelTankPanel>>(this));
}

void FuelTankPanel::Remove(const Ref<FuelComponentDisplay>& component)
{
    if (!component)
        return;
    if (onRemove)
        onRemove(component, component->get_FuelTankQuantity());
    Refresh();
}

void FuelTankPanel::SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index)
{
    const Ref<ItemDisplay> tile = cell ? cell->GetComponent<ItemDisplay>() : nullptr;
    if (!tile || index < 0 || size_t(index) >= m_Tank.size())
        return;
    const Ref<FuelComponentDisplay> component = m_Tank[size_t(index)];
    const WeakRef<FuelTankPanel> weak(this);
    const WeakRef<FuelComponentDisplay> shown(component.Get());
    tile->Set(component->get_Item(), component->get_FuelTankQuantity(), UIColor::Get(0), String(), false,
              ReravUveruv::KorvoAction<>::From([weak, shown] {
                  if (const Ref<FuelTankPanel> panel = weak.Lock())
                      panel->Remove(shown.Lock());
              }));
}

std::vector<std::pair<int32_t, int32_t>> FuelTankPanel::FuelDictionary() const
{
    std::vector<std::pair<int32_t, int32_t>> fuel;
    for (const Ref<FuelComponentDisplay>& component : m_Tank)
    {
        const int32_t archetype = component->get_Item()->archetypeId;
        const auto known = std::find_if(fuel.begin(), fuel.end(), [archetype](const auto& entry) { return entry.first == archetype; });
        if (known != fuel.end())
            known->second += component->get_FuelTankQuantity();
        else
            fuel.emplace_back(archetype, component->get_FuelTankQuantity());
    }
    return fuel;
}

void FuelTankPanel::AttemptReplication()
{
    if (!m_Target)
        return;
    const Ref<ReplicatorConfig> fuel = Fuel();
    const Ref<Cost> cost = fuel ? fuel->GetCurrencyCost(m_Target->rarity) : nullptr;
    if (!cost)
        ItemLog::Warning(FormatLogLine(ReplicatorKeys::kNoCurrencyCost, {std::to_string(m_Target->rarity)}));
    const Ref<Account> account = Account::get_Instance();
    if (cost && (!account || !account->CanPay(cost)))
    {
        PurchasePopupPanel::Build().Cost(cost).Show();
        return;
    }
    if (!FuelTankIsFull())
    {
        ConfirmationPopupPanel::Build()
            ->TTitle(String(ReplicatorKeys::kNotFullTitle))
            ->TMessage(String(ReplicatorKeys::kNotFullMessage))
            ->UseBigConfirm(true)
            ->Show();
        return;
    }
    const Ref<ScriptRuntime::List<Ref<FuelComponentDisplay>>> shown = ScriptRuntime::New<ScriptRuntime::List<Ref<FuelComponentDisplay>>>();
    for (const Ref<FuelComponentDisplay>& component : m_Tank)
        shown->Add(component);
    const WeakRef<FuelTankPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(ReplicatorKeys::kConfirmTitle))
        ->TMessage(String(ReplicatorKeys::kConfirmMessage))
        ->FuelTank(shown, 0)
        ->OnConfirm(Action::From([weak] {
            if (const Ref<FuelTankPanel> panel = weak.Lock())
                panel->Replicate();
        }))
        ->Show();
}

void FuelTankPanel::Replicate()
{
    if (!m_Target)
        return;
    LockReplicatorUI(true);
    const WeakRef<FuelTankPanel> weak(this);
    ItemMessages::Replicate(m_Target->id, FuelDictionary(), ItemMessages::Callback::From([weak](Ref<NetMsgResponse>) {
                                const Ref<FuelTankPanel> panel = weak.Lock();
                                if (panel && ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
                                    panel->OnReplicateSuccess();
                                else
                                    LockReplicatorUI(false);
                            }),
                            ErrorPanel::StandardErrorUnlockCallback());
}

// The replicated item is revealed in the special reward popup; the effects end once it has left
// (at once when there is no popup to show it in).
void FuelTankPanel::OnReplicateSuccess()
{
    LockReplicatorUI(false);
    for (const Ref<ReravUveruv::GameObject>& effect : {successEffect, successParticles})
        if (effect)
            effect->SetActive(true);
    if (successParticles)
        if (const auto systems = successParticles->GetComponentsInChildren<ReravUveruv::ParticleSystem>())
            for (size_t i = 0; i < systems->GetLength(); ++i)
                (*systems)[i]->Play();
    if (!m_OnRevealed)
    {
        const WeakRef<FuelTankPanel> weak(this);
        m_OnRevealed = ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<FuelTankPanel> panel = weak.Lock(); panel && ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
                panel->AfterReplicateAnimation();
        });
    }
    RewardReveal::Listen(m_OnRevealed, true);
    const ReravUveruv::Vector3 at(0.5f, 0.5f, 0.5f);
    if (!RewardReveal::ShowItem(m_Target, at, at, kRevealHold, String(), false))
        AfterReplicateAnimation();
}

void FuelTankPanel::AfterReplicateAnimation()
{
    RewardReveal::Listen(m_OnRevealed, false);
    for (const Ref<ReravUveruv::GameObject>& effect : {successEffect, successParticles})
        if (effect)
            effect->SetActive(false);
    if (afterReplicate)
        afterReplicate();
}

void FuelTankPanel::Close()
{
    RewardReveal::Listen(m_OnRevealed, false); // a reveal still standing runs nothing here
    m_Target = nullptr;
    m_Tank.clear();
    if (list)
        list->Clear();
}

// [SECTION] Panel

bool ReplicatorPanel::CheckIfReplicationAllowed(Action onGoToVip)
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->HasMaxedOutReplicatorUsage())
        return account != nullptr;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const bool maxed = config && config->vip && config->vip->VipIsMaxedOut();
    const Ref<ConfirmationPopupBuilder> popup = ConfirmationPopupPanel::Build()->TTitle(String(ReplicatorKeys::kTitle));
    if (maxed)
        popup->Message(LanguageManager::Get(String(ReplicatorKeys::kLimitAtTopVip), account->replicatorUses, account->replicatorLimit, account->vipLevel))
            ->ConfirmText(ReplicatorText(ReplicatorKeys::kOk))
            ->UseBigConfirm(true);
    else
        popup->Message(LanguageManager::Get(String(ReplicatorKeys::kLimit), account->replicatorUses, account->replicatorLimit))
            ->CancelText(ReplicatorText(ReplicatorKeys::kCancel))
            ->ConfirmText(ReplicatorText(ReplicatorKeys::kGoToVip))
            ->OnConfirm(Action::From([onGoToVip] {
                UIMgr::get_Instance()->GotoPanel<VipPanel>();
                onGoToVip.Invoke();
            }));
    popup->Show();
    return false;
}

void ReplicatorPanel::Open(const Ref<EquipmentArchetype>& targetArchetype, const Ref<QuestContext>& returnTo)
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    const Ref<ReplicatorPanel> panel = manager ? manager->FindPanel<ReplicatorPanel>() : nullptr;
    if (!panel)
        return;
    panel->target = targetArchetype;
    panel->context = returnTo;
    manager->GotoPanel<ReplicatorPanel>();
}

void ReplicatorPanel::OnEnter()
{
    UIPanel::OnEnter();
    const Ref<ReplicatorPanel> self(this); // the bar's refresh may reach game code
    if (topHudBar && ReravUveruv::Object::IsNativeObjectAlive(topHudBar.Get()))
        topHudBar->Open(true);
    if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !componentsPanel || !tankPanel)
        return;
    componentsPanel->Open();
    tankPanel->Open(target);
    const WeakRef<ReplicatorPanel> weak(this);
    const WeakRef<FuelTankPanel> tank(tankPanel.Get());
    const WeakRef<FuelComponentsPanel> components(componentsPanel.Get());
    componentsPanel->onSelect = [tank](const Ref<FuelComponentDisplay>& component, int32_t count) {
        if (const Ref<FuelTankPanel> live = tank.Lock())
            live->AddItemToFuelTank(component, count);
    };
    componentsPanel->isTankFull = [tank] {
        const Ref<FuelTankPanel> live = tank.Lock();
        return live && live->FuelTankIsFull();
    };
    tankPanel->onRemove = [components](const Ref<FuelComponentDisplay>& component, int32_t count) {
        if (const Ref<FuelComponentsPanel> live = components.Lock())
            live->AddItemToInventory(component, count);
    };
    tankPanel->afterReplicate = [weak] {
        if (const Ref<ReplicatorPanel> panel = weak.Lock())
            panel->ReturnToSource();
    };
    if (returnButton)
    {
        returnButton->get_onClick()->RemoveAllListeners();
        returnButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<ReplicatorPanel> panel = weak.Lock())
                panel->ReturnToSource();
        }));
    }
}

void ReplicatorPanel::ReturnToSource()
{
    if (!get_Entered())
        return;
    const Ref<QuestContext> returnTo = context;
    Close();
    if (returnTo)
        returnTo->Resume();
}

void ReplicatorPanel::OnExit()
{
    target = nullptr;
    context = nullptr;
    if (topHudBar && ReravUveruv::Object::IsNativeObjectAlive(topHudBar.Get()))
        topHudBar->Close();
    if (componentsPanel)
    {
        componentsPanel->onSelect = nullptr;
        componentsPanel->isTankFull = nullptr;
        componentsPanel->Close();
    }
    if (tankPanel)
    {
        tankPanel->onRemove = nullptr;
        tankPanel->afterReplicate = nullptr;
        tankPanel->Close();
    }
    UIPanel::OnExit();
}

void RegisterReplicatorClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FuelComponentDisplay>("", "FuelComponentDisplay");
    image.Class<FuelComponentsPanel>("", "FuelComponentsPanel").Method<&FuelComponentsPanel::Start>("Start");
    image.Class<FuelTankPanel>("", "FuelTankPanel").Method<&FuelTankPanel::Start>("Start");
    image.Class<ReplicatorPanel>("", "ReplicatorPanel").Field("topHudBar", &ReplicatorPanel::topHudBar);
}
}
