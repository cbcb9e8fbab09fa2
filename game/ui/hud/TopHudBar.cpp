#include "game/ui/hud/TopHudBar.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/features/items/ItemsPanels.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/HUD.h"
#include "game/util/ImageRef.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Hud;

namespace
{
template <class T>
void SetActive(const Ref<T>& component, bool active)
{
    if (component)
        component->get_gameObject()->SetActive(active);
}

void SetNumber(const Ref<Text::LumitextUI>& label, int32_t value)
{
    if (label)
        label->set_text(String(std::to_string(value)));
}

void AddListener(const TopHudBar::ButtonRef& button, void (*action)())
{
    if (button)
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(action));
}

void RemoveListeners(const TopHudBar::ButtonRef& button)
{
    if (button)
        button->get_onClick()->RemoveAllListeners();
}

// A prompt that, confirmed, closes the layers under the popups' and opens the panel.
template <class Panel>
void PromptThenOpen(const char* titleKey, const char* messageKey)
{
    ConfirmationPopupPanel::Build()
        ->TTitle(String(titleKey))
        ->TMessage(String(messageKey))
        ->ConfirmText(String(Texts::kPromptConfirmText))
        ->CancelText(LanguageManager::Get(String(Protocol::Ui::kCancelKey)))
        ->OnConfirm(Action::From([] {
            const Ref<UIMgr> manager = UIMgr::get_Instance();
            if (!manager)
                return;
            for (const int32_t layer : Texts::kPromptClosedLayers)
                manager->CloseLayer(layer);
            manager->GotoPanel<Panel>();
        }))
        ->Show();
}
}

void TopHudBar::Open(bool hideSecondary)
{
    UIExtensions::SetVisible(mainGroup, true);
    UIExtensions::SetVisible(secondaryGroup, !hideSecondary);
    Account::OnVipLevelChange() += Delegate<void()>::Bind<&TopHudBar::OnVipLevelChange>(Ref<TopHudBar>(this));
    if (energyButton)
        energyButton->UpdateEnergyUI();
    if (ticketsButton)
        ticketsButton->UpdateUI();
    if (secondTicketsButton)
        secondTicketsButton->UpdateUI();
    AddListener(exchangeButton, &TopHudBar::OnExchange);
    AddListener(honorStoreButton, &TopHudBar::OnHonorStore);
    AddListener(dailyActivitiesButton, &TopHudBar::OnDailyActivities);
    AddListener(currencyStoreButton, &TopHudBar::OnCurrencyStore);
    AddListener(infoButton, &TopHudBar::OnInfo);
    UpdateVisibility();
    UpdateMoney();
    Account::OnMoneyChange() += Delegate<void()>::Bind<&TopHudBar::UpdateMoney>(Ref<TopHudBar>(this));
}

void TopHudBar::Close()
{
    UIExtensions::SetVisible(mainGroup, false);
    UIExtensions::SetVisible(secondaryGroup, false);
    Cleanup();
}

void TopHudBar::Cleanup()
{
    Account::OnVipLevelChange() -= Delegate<void()>::Bind<&TopHudBar::OnVipLevelChange>(Ref<TopHudBar>(this));
    Account::OnMoneyChange() -= Delegate<void()>::Bind<&TopHudBar::UpdateMoney>(Ref<TopHudBar>(this));
    for (const ButtonRef& button : {exchangeButton, dailyActivitiesButton, currencyStoreButton, infoButton, honorStoreButton})
        RemoveListeners(button);
    if (stimPackTimer)
        stimPackTimer->Show(false);
}

void TopHudBar::UpdateVisibility()
{
    SetActive(energyButton, showEnergy);
    SetActive(ticketsButton, showTickets);
    SetActive(secondTicketsButton, showSecondTickets);
    SetActive(exchangeButton, showExchangeButton);
    SetActive(dailyActivitiesButton, showDailyActivitiesButton);
    SetActive(currencyStoreButton, showCurrencyStoreButton);
    if (stimPackTimer)
        stimPackTimer->Show(showStimPack);
    SetActive(charPanelWidget, showCharPanel);
    const Ref<Account> account = Account::get_Instance();
    const bool honorStoreOn = account && account->environment && account->environment->honorStoreEnabled;
    SetActive(honorStoreButton, showHonorStore && honorStoreOn);
}

void TopHudBar::UpdateMoney()
{
    const Ref<Account> account = Account::get_Instance();
    SetNumber(creditsText, account ? account->credits : 0);
    SetNumber(meritsText, account ? account->merits : 0);
    SetNumber(premiumText, account ? account->veltrium : 0);
    SetNumber(honorText, account ? account->honor : 0);
    if (energyButton)
        energyButton->UpdateEnergyUI();
    if (ticketsButton)
        ticketsButton->UpdateUI();
}

void TopHudBar::OnVipLevelChange()
{
    const Ref<Account> account = Account::get_Instance();
    NotificationPopupPanel::Build()
        ->Icon(ImageRef::New(String(Texts::kVipIcon)))
        ->Title(LanguageManager::Get(String(Texts::kVipLevelKey), account ? account->vipLevel : 0))
        ->Show();
}

void TopHudBar::OnExchange() { PurchasePopupPanel::OpenExchange(Currency::Credits, String("")); }
void TopHudBar::OnHonorStore() { PromptThenOpen<HonorStorePanel>(Texts::kHonorStoreTitleKey, Texts::kHonorStoreMessageKey); }
void TopHudBar::OnDailyActivities() { PromptThenOpen<DailyActivityPanel>(Texts::kDailyActivitiesTitleKey, Texts::kDailyActivitiesMessageKey); }

void TopHudBar::OnCurrencyStore()
{
    if (!Account::RmtEnabled())
    {
        ConfirmationPopupPanel::Build()
            ->Title(String(Texts::kNoPurchasesTitle))
            ->TMessage(String(Texts::kNoPurchasesMessageKey))
            ->UseBigConfirm(true)
            ->ConfirmText(LanguageManager::Get(String(Texts::kOkKey)))
            ->Show();
        return;
    }
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
    {
        const Ref<HUD> hud = manager->FindPanel<HUD>();
        if (!hud || !hud->get_Active())
            manager->CloseTopLayer();
    }
    CurrencyStorePanel::OpenCurrency();
}

void TopHudBar::OnInfo()
{
    ItemInfoPopup::ShowMessage(LanguageManager::Get(String(Texts::kInfoTitleKey)), LanguageManager::Get(String(Texts::kInfoMessageKey)),
                               ImageRef::New(String(Texts::kInfoIcon)));
}

void TopMenu::Awake()
{
    if (!animator)
        animator = get_gameObject()->GetComponent<ReravUveruv::Animator>();
}

void FireTrigger(const Ref<ReravUveruv::Animator>& animator, const char* name)
{
    if (ReravUveruv::Object::op_Implicit(Ref<ReravUveruv::Object>(animator.Get())))
        animator->SetTrigger(String(name));
}

void TopMenu::Trigger(const char* name) { FireTrigger(animator, name); }

void TopMenu::OpenMenu() { Trigger(Texts::kTopMenuOpenTrigger); }
void TopMenu::CloseMenu() { Trigger(Texts::kTopMenuCloseTrigger); }

void RegisterTopHudBarClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TopHudBar>("", "TopHudBar")
        .Field("creditsText", &TopHudBar::creditsText)
        .Field("meritsText", &TopHudBar::meritsText)
        .Field("premiumText", &TopHudBar::premiumText)
        .Field("honorText", &TopHudBar::honorText)
        .Field("stimPackTimer", &TopHudBar::stimPackTimer)
        .Field("exchangeButton", &TopHudBar::exchangeButton)
        .Field("dailyActivitiesButton", &TopHudBar::dailyActivitiesButton)
        .Field("currencyStoreButton", &TopHudBar::currencyStoreButton)
        .Field("infoButton", &TopHudBar::infoButton)
        .Field("honorStoreButton", &TopHudBar::honorStoreButton)
        .Field("energyButton", &TopHudBar::energyButton)
        .Field("ticketsButton", &TopHudBar::ticketsButton)
        .Field("secondTicketsButton", &TopHudBar::secondTicketsButton)
        .Field("showCharPanel", &TopHudBar::showCharPanel)
        .Field("showExchangeButton", &TopHudBar::showExchangeButton)
        .Field("showDailyActivitiesButton", &TopHudBar::showDailyActivitiesButton)
        .Field("showCurrencyStoreButton", &TopHudBar::showCurrencyStoreButton)
        .Field("showEnergy", &TopHudBar::showEnergy)
        .Field("showTickets", &TopHudBar::showTickets)
        .Field("showSecondTickets", &TopHudBar::showSecondTickets)
        .Field("showStimPack", &TopHudBar::showStimPack)
        .Field("showHonorStore", &TopHudBar::showHonorStore)
        .Field("secondaryGroup", &TopHudBar::secondaryGroup)
        .Field("mainGroup", &TopHudBar::mainGroup)
        .Field("charPanelWidget", &TopHudBar::charPanelWidget)
        .Method<&TopHudBar::UpdateMoney>("UpdateMoney")
        .Method<&TopHudBar::OnVipLevelChange>("OnVipLevelChange");
    image.Class<TopMenu>("", "TopMenu").Method<&TopMenu::Awake>("Awake").Method<&TopMenu::OpenMenu>("OpenMenu").Method<&TopMenu::CloseMenu>("CloseMenu");
    image.Class<TopMenuPanel>("", "TopMenuPanel");
}
}
