#include "game/ui/hud/BalanceButtons.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/UIExtensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

void BalanceButton::Show(int32_t balance, int32_t max)
{
    if (lastBalance != balance)
    {
        lastBalance = balance;
        if (balanceText)
        {
            balanceText->set_text(String(std::to_string(balance)));
            balanceText->set_color(balance < max ? belowMaxColor : fullColor);
        }
    }
    if (lastMax != max)
    {
        lastMax = max;
        if (maxText)
            maxText->set_text(String(maxPrefix.ToUTF8() + std::to_string(max)));
    }
}

// [SECTION] Energy

void EnergyBalanceButton::OnEnable()
{
    captain = Account::get_Captain();
    if (captain)
        captain->add_EnergyDataUpdated(Delegate<void()>::Bind<&EnergyBalanceButton::UpdateEnergyUI>(Ref<EnergyBalanceButton>(this)));
    lastBalance = 0;
    lastMax = 0;
    UpdateEnergyUI();
    m_Every = StartCoroutine(UpdateEnergyUIEverySecond());
}

void EnergyBalanceButton::OnDisable()
{
    if (captain)
        captain->remove_EnergyDataUpdated(Delegate<void()>::Bind<&EnergyBalanceButton::UpdateEnergyUI>(Ref<EnergyBalanceButton>(this)));
    if (m_Every)
        StopCoroutine(m_Every);
    m_Every = nullptr;
}

void EnergyBalanceButton::UpdateEnergyUI()
{
    if (!captain || !captain->replayEnergy)
        return;
    Show(captain->replayEnergy->get_Balance(), captain->replayEnergy->regenerationCap);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef EnergyBalanceButton::UpdateEnergyUIEverySecond()
{
    for (;;)
    {
        UpdateEnergyUI();
        co_yield Yielders::Seconds(1.0f);
    }
}

void EnergyBalanceButton::OnClick() { PurchasePopupPanel::OpenExchange(Currency::Kairons, String("")); }

// [SECTION] Tickets

void TicketBalanceButton::OnEnable()
{
    if (const Ref<Character> captain = Account::get_Captain())
        tickets = captain->GetTickets(Currency(currency));
    if (tickets)
        tickets->add_Changed(Delegate<void()>::Bind<&TicketBalanceButton::UpdateUI>(Ref<TicketBalanceButton>(this)));
    lastBalance = -1;
    lastMax = -1;
    UpdateUI();
}

void TicketBalanceButton::OnDisable()
{
    if (!tickets)
        return;
    tickets->remove_Changed(Delegate<void()>::Bind<&TicketBalanceButton::UpdateUI>(Ref<TicketBalanceButton>(this)));
    tickets = nullptr;
}

void TicketBalanceButton::UpdateUI()
{
    if (tickets)
        Show(tickets->get_Balance(), tickets->refillAmount);
}

void TicketBalanceButton::OnClick() { PurchasePopupPanel::OpenExchange(Currency(currency), String("")); }

// [SECTION] Feature unlock

namespace
{
int32_t CaptainLevel()
{
    const Ref<Character> captain = Account::get_Captain();
    return captain ? captain->level : 0;
}

int32_t UnlockLevel(const String& featureKey)
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config && config->featuresUnlock && !featureKey.IsNull() ? config->featuresUnlock->GetUnlockLevelForFeature(featureKey) : 0;
}
}

void FeatureUnlockDisplay::SetFeatureUnlock(String key)
{
    featureKey = key;
    Refresh();
}

void FeatureUnlockDisplay::Refresh()
{
    UIExtensions::SetVisible(lockGroup, false);
    if (featureKey.IsNull() || featureKey.ToUTF8().empty())
        return;
    const int32_t level = CaptainLevel();
    const int32_t unlockLevel = UnlockLevel(featureKey);
    if (level < unlockLevel)
    {
        if (lockText)
            lockText->set_text(LanguageManager::Get(String(Protocol::Ui::kFeatureUnlockLevelKey), unlockLevel));
        UIExtensions::SetVisible(lockGroup, true);
    }
    if (controlGroup)
        controlGroup->set_interactable(level >= unlockLevel);
}

bool PassFeatureGate(const String& featureKey, const String& messageKey)
{
    const int32_t unlockLevel = UnlockLevel(featureKey);
    if (CaptainLevel() >= unlockLevel)
        return true;
    ErrorPanel::DoStandardError(LanguageManager::Get(String(Protocol::Hud::kFeatureLockedTitleKey)),
                                messageKey.IsNull() ? String("") : LanguageManager::Get(messageKey, unlockLevel));
    return false;
}

void FeatureUnlockDisplay::Start()
{
    Refresh();
    m_Captain = Account::get_Captain();
    if (m_Captain)
        m_Captain->add_LevelChanged(Delegate<void()>::Bind<&FeatureUnlockDisplay::OnLevelChanged>(Ref<FeatureUnlockDisplay>(this)));
}

void FeatureUnlockDisplay::OnDestroy()
{
    if (m_Captain)
        m_Captain->remove_LevelChanged(Delegate<void()>::Bind<&FeatureUnlockDisplay::OnLevelChanged>(Ref<FeatureUnlockDisplay>(this)));
    m_Captain = nullptr;
}

void RegisterBalanceButtonClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<BalanceButton>("", "BalanceButton")
        .Field("maxText", &BalanceButton::maxText)
        .Field("balanceText", &BalanceButton::balanceText)
        .Field("maxPrefix", &BalanceButton::maxPrefix)
        .Field("fullColor", &BalanceButton::fullColor)
        .Field("belowMaxColor", &BalanceButton::belowMaxColor);
    image.Class<EnergyBalanceButton>("", "EnergyBalanceButton")
        .Method<&EnergyBalanceButton::OnEnable>("OnEnable")
        .Method<&EnergyBalanceButton::OnDisable>("OnDisable")
        .Method<&EnergyBalanceButton::OnClick>("OnClick")
        .Method<&EnergyBalanceButton::UpdateEnergyUI>("UpdateEnergyUI");
    image.Class<TicketBalanceButton>("", "TicketBalanceButton")
        .Field("currency", &TicketBalanceButton::currency)
        .Method<&TicketBalanceButton::OnEnable>("OnEnable")
        .Method<&TicketBalanceButton::OnDisable>("OnDisable")
        .Method<&TicketBalanceButton::OnClick>("OnClick")
        .Method<&TicketBalanceButton::UpdateUI>("UpdateUI");
    image.Class<FeatureUnlockDisplay>("", "FeatureUnlockDisplay")
        .Field("lockText", &FeatureUnlockDisplay::lockText)
        .Field("lockGroup", &FeatureUnlockDisplay::lockGroup)
        .Field("controlGroup", &FeatureUnlockDisplay::controlGroup)
        .Field("featureKey", &FeatureUnlockDisplay::featureKey)
        .Method<&FeatureUnlockDisplay::Start>("Start")
        .Method<&FeatureUnlockDisplay::OnDestroy>("OnDestroy")
        .Method<&FeatureUnlockDisplay::OnLevelChanged>("OnLevelChanged")
        .Method<&FeatureUnlockDisplay::Refresh>("Refresh");
}
}
