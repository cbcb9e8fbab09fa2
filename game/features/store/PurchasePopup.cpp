#include "game/features/store/PurchasePopup.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/LayoutInsert.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <climits>
#include <string>

namespace Game
{
namespace
{
namespace Texts = Protocol::PurchasePopup;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;

inline constexpr char kNullCompletionLog[] = "PurchasePopupPanel: no completion action";
inline constexpr char kWatchVideoLog[] = "PurchasePopupPanel: watch video";
inline constexpr char kCrewScreenClass[] = "CrewDetailsPanel";

void DebugLog(const char* line) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(line).Get())); }

String Tr(const char* key) { return LanguageManager::Get(String(key)); }
template <class... A>
String Tr(const char* key, const A&... arguments)
{
    return LanguageManager::Get(String(key), arguments...);
}

std::string Utf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
bool Empty(const String& text) { return text.IsNull() || text.ToUTF8().empty(); }

void Show(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}
void ShowComponent(const Ref<ReravUveruv::Component>& component, bool shown)
{
    if (component)
        component->get_gameObject()->SetActive(shown);
}
void SetLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}

int32_t Balance(Currency currency)
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->GetCurrency(currency) : 0;
}

// The cost as its amount and its currency's localised name.
String CostText(const Ref<Cost>& cost)
{
    if (!cost)
        return String("");
    return String(std::to_string(cost->amount) + Texts::kCostSeparator + Utf8(cost->get_CurrencyLocalizedName()));
}

// The store front of the first standalone bundle that covers the amount; null when none does.
String StandaloneFrontFor(int32_t amount)
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const Ref<CommerceConfig> commerce = config && config->gameConfig ? config->gameConfig->commerce : nullptr;
    const Ref<CurrencyBundle> bundle = commerce ? commerce->FirstAdequateStandaloneBundle(amount) : nullptr;
    return bundle ? String(CommerceConfig::StandaloneName(bundle->symbol)) : String();
}
}

// [SECTION] Builder

PurchasePopupPanel::Builder PurchasePopupPanel::Build()
{
    // No manager yet means no registered popup; asking would make one.
    return Builder(UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<PurchasePopupPanel>() : nullptr);
}

void PurchasePopupPanel::OpenExchange(Currency currency, String message)
{
    Build().Exchange(currency).Message(std::move(message)).Show();
}

const std::function<void()>& PurchasePopupPanel::NullOnCompletion()
{
    static const std::function<void()> action = [] { DebugLog(kNullCompletionLog); };
    return action;
}

std::function<bool(const Ref<Cost>&)>& PurchasePopupPanel::PayabilityCheck()
{
    static std::function<bool(const Ref<Cost>&)> check;
    return check;
}

bool PurchasePopupPanel::CanPay(const Ref<Cost>& cost)
{
    if (PayabilityCheck())
        return PayabilityCheck()(cost);
    const Ref<Account> account = Account::get_Instance();
    return account && account->CanPay(cost);
}

void PurchasePopupPanel::Builder::Show()
{
    const Ref<PurchasePopupPanel> panel = m_Panel;
    if (!IsLiveObject(panel.Get()))
        return ShowWithoutPanel();
    if (m_Exchange == Currency::None && !m_VipLimitHit)
    {
        if (!m_Cost || (Empty(m_Message) && CanPay(m_Cost)))
        {
            const std::function<void()> completion = m_OnCompletion;
            if (completion)
                completion();
            return;
        }
    }

    panel->set_TimerText(String());
    panel->SetBody(m_Message.IsNull() ? String("") : m_Message);
    if (!Empty(m_Title))
        panel->SetTitle(m_Title);
    panel->SetLimit(m_LimitMessage);
    panel->cost = m_Cost;
    panel->onCompletion = m_OnCompletion;
    panel->exchange = m_Exchange;
    panel->vipLimitHit = m_VipLimitHit;
    if (panel->cancelButton)
        panel->cancelButton->get_gameObject()->SetActive(true);
    Game::Show(panel->defaultGroup, true);
    Game::Show(panel->footerGroup, true);
    Game::Show(panel->storeGroup, false);
    panel->SetConfirm(Tr(Texts::kConfirmLabelKey), nullptr);
    panel->hideTimer = m_DisableTimerText;
    panel->Enter();
}

void PurchasePopupPanel::Builder::ShowWithoutPanel()
{
    if (m_Exchange != Currency::None || m_VipLimitHit)
    {
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(Texts::kNoPanel).Get()));
        return;
    }
    // A message set to "" still asks; only one never set lets a payable cost through.
    String message = m_Message;
    if (!Empty(m_LimitMessage))
        message = String((message.IsNull() ? std::string() : Utf8(message) + "\n") + Utf8(m_LimitMessage));
    const bool payable = !m_Cost || CanPay(m_Cost);
    if (payable && message.IsNull())
    {
        const std::function<void()> completion = m_OnCompletion;
        if (completion)
            completion();
        return;
    }
    if (payable)
    {
        const std::function<void()> completion = m_OnCompletion;
        ConfirmationPopupPanel::Build()
            ->Message(message)
            ->OnConfirm(Action::From([completion] {
                if (completion)
                    completion();
            }))
            ->Show();
        return;
    }
    ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(Texts::kNoPanel).Get()));
}

// [SECTION] Panel

PurchasePopupPanel::~PurchasePopupPanel() = default;

void PurchasePopupPanel::Start()
{
    const WeakRef<PurchasePopupPanel> weak(this);
    auto wire = [weak](const Ref<ReravUveruv::UI::Button>& button, void (PurchasePopupPanel::*call)()) {
        if (!button)
            return;
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, call] {
            if (const Ref<PurchasePopupPanel> panel = weak.Lock(); IsLiveObject(panel.Get()))
                ((*panel).*call)();
        }));
    };
    wire(cancelButton, &PurchasePopupPanel::OnCancelClick);
    if (confirmButton)
        wire(confirmButton->button, &PurchasePopupPanel::OnConfirmClick);
    hideTimer = false;
    ShowComponent(watchVideoGroup, false);
    if (watchVideoButton)
    {
        watchVideoButton->SetManual(String(Texts::kWatchVideoLabel), Tr(Texts::kWatchVideoTextKey), ImageRef::New(String(Texts::kWatchVideoImage)));
        wire(watchVideoButton->button, &PurchasePopupPanel::OnWatchVideoClick);
    }
}

void PurchasePopupPanel::Enter()
{
    if (!get_Entered())
    {
        Open();
        return;
    }
    // Shown again while open: the entry runs anew.
    StopTimer();
    OnEnter();
}

void PurchasePopupPanel::OnEnter()
{
    UIPanel::OnEnter();
    const WeakRef<PurchasePopupPanel> weak(this);
    confirmAction = [weak] {
        if (const Ref<PurchasePopupPanel> panel = weak.Lock(); IsLiveObject(panel.Get()))
            panel->Close();
    };
    if (vipLimitHit)
        VipLimitMessage(Tr(Texts::kVipLimitTitleKey), Body());
    else if (exchange == Currency::None && !Empty(Body()))
        ConfirmationRoute();
    else if (exchange == Currency::None)
        InsufficientFundsRoute();
    else
        DirectExchangeRoute();
    // A route may have closed the popup (no bundle to offer).
    if (!IsLiveObject(this) || !get_Entered())
        return;
    RefreshTimer();
    const Ref<Account> account = Account::get_Instance();
    if (account && !account->CurrencyTimerText(GetTimerCurrency()).IsNull() && !m_TimerSubscribed)
    {
        m_TimerSubscribed = true;
        Notification::add_EverySecond(TimerTick());
    }
}

void PurchasePopupPanel::OnExit()
{
    UIPanel::OnExit();
    StopTimer();
}

void PurchasePopupPanel::OnDestroy()
{
    StopTimer();
    UIPanel::OnDestroy();
}

void PurchasePopupPanel::OnConfirmClick()
{
    if (!confirmAction)
        return;
    const std::function<void()> action = confirmAction;
    action();
}

void PurchasePopupPanel::OnCancelClick() { Close(); }

void PurchasePopupPanel::OnWatchVideoClick() { DebugLog(kWatchVideoLog); }

// [SECTION] Navigation

void PurchasePopupPanel::GotoVIPBenefits()
{
    Close();
    UIMgr::get_Instance()->GotoPanel<VipPanel>();
}

void PurchasePopupPanel::GoToCrewQuarters()
{
    Close();
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    manager->ClosePanel<StoreFront>();
    if (const Ref<UIPanel> crew = manager->FindPanelByName(kCrewScreenClass))
        crew->Open();
}

void PurchasePopupPanel::GotoDailyMissions()
{
    Close();
    if (const Ref<DailyActivityPanel> daily = UIMgr::get_Instance()->FindPanel<DailyActivityPanel>())
        daily->Open();
}

void PurchasePopupPanel::GoToPortal()
{
    Close();
    if (const Ref<StoreFront> store = UIMgr::get_Instance()->FindPanel<StoreFront>())
        store->Open();
}

// [SECTION] Timer

Currency PurchasePopupPanel::GetTimerCurrency() const
{
    if (exchange != Currency::None)
        return exchange;
    return cost ? cost->get_Currency() : Currency::None;
}

void PurchasePopupPanel::set_TimerText(const String& text)
{
    const bool shown = !Empty(text) && !hideTimer;
    if (timerText)
    {
        timerText->get_gameObject()->SetActive(shown);
        if (shown)
            timerText->set_text(text);
    }
}

void PurchasePopupPanel::RefreshTimer()
{
    const Ref<Account> account = Account::get_Instance();
    set_TimerText(account ? account->CurrencyTimerText(GetTimerCurrency()) : String());
}

const ScriptRuntime::Delegate<void()>& PurchasePopupPanel::TimerTick()
{
    if (!m_Tick)
    {
        const WeakRef<PurchasePopupPanel> weak(this);
        m_Tick = ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<PurchasePopupPanel> panel = weak.Lock(); IsLiveObject(panel.Get()))
                panel->RefreshTimer();
        });
    }
    return m_Tick;
}

void PurchasePopupPanel::StopTimer()
{
    if (!m_TimerSubscribed)
        return;
    m_TimerSubscribed = false;
    Notification::remove_EverySecond(TimerTick());
}

// [SECTION] Routes

void PurchasePopupPanel::ConfirmationRoute()
{
    SetExchangeGroup(false);
    SetBody(Tr(Texts::kConfirmFormatKey, Body(), CostText(cost)));
    const WeakRef<PurchasePopupPanel> weak(this);
    confirmAction = [weak] {
        const Ref<PurchasePopupPanel> panel = weak.Lock();
        if (!IsLiveObject(panel.Get()))
            return;
        if (!CanPay(panel->cost))
        {
            // The balance changed while the popup was open.
            panel->InsufficientFundsRoute();
            return;
        }
        const std::function<void()> completion = panel->onCompletion;
        panel->Close();
        if (completion)
            completion();
    };
}

void PurchasePopupPanel::InsufficientFundsRoute()
{
    if (!cost)
        return;
    const Ref<Account> account = Account::get_Instance();
    CurrencyExchange::Prediction prediction;
    if (account && account->CanExchange(cost, prediction) && prediction.source && prediction.received)
    {
        if (prediction.OverLimit())
        {
            ExchangeLimitMessage(prediction);
            return;
        }
        InsufficientFundsTexts(cost, true);
        ExchangeDisplay(prediction);
        const WeakRef<PurchasePopupPanel> weak(this);
        confirmAction = [weak, prediction] {
            const Ref<PurchasePopupPanel> panel = weak.Lock();
            if (!IsLiveObject(panel.Get()))
                return;
            if (!CanPay(prediction.source))
            {
                panel->StoreMessage(prediction.source);
                return;
            }
            // The feature's own button spends once the exchange is done.
            panel->SendExchange(prediction.source->get_Currency(), prediction.received->get_Currency(), prediction.count, [weak] {
                if (const Ref<PurchasePopupPanel> shown = weak.Lock(); IsLiveObject(shown.Get()))
                    shown->Close();
            });
        };
        return;
    }
    const WeakRef<PurchasePopupPanel> weak(this);
    switch (cost->get_Currency())
    {
    case Currency::Veltrium:
        StoreMessage(cost);
        break;
    case Currency::Honor:
    case Currency::Merits:
    {
        const bool honor = cost->get_Currency() == Currency::Honor;
        SetExchangeGroup(false);
        SetBody(String(Utf8(Tr(Texts::kNotEnoughKey, cost->get_CurrencyLocalizedName())) + Texts::kSeparator +
                       Utf8(Tr(honor ? Texts::kHonorHintKey : Texts::kMeritsHintKey))));
        SetConfirm(Tr(honor ? Texts::kCrewQuartersLabelKey : Texts::kDailyMissionsLabelKey), nullptr);
        confirmAction = [weak, honor] {
            if (const Ref<PurchasePopupPanel> panel = weak.Lock(); IsLiveObject(panel.Get()))
                honor ? panel->GoToCrewQuarters() : panel->GotoDailyMissions();
        };
        break;
    }
    default:
        break;
    }
}

void PurchasePopupPanel::DirectExchangeRoute()
{
    const Ref<Account> account = Account::get_Instance();
    CurrencyExchange::Prediction prediction;
    // Opened only for currencies with an exchange; without one the popup only closes.
    if (!account || !account->ExchangeRate(exchange, 1, prediction) || !prediction.source || !prediction.received)
        return;
    if (prediction.OverLimit())
    {
        ExchangeLimitMessage(prediction);
        return;
    }
    SetExchangeGroup(true);
    SetTitle(Tr(Texts::kExchangeTitleKey));
    ExchangeDisplay(prediction);
    const WeakRef<PurchasePopupPanel> weak(this);
    confirmAction = [weak, prediction] {
        const Ref<PurchasePopupPanel> panel = weak.Lock();
        if (!IsLiveObject(panel.Get()))
            return;
        if (!CanPay(prediction.source))
        {
            panel->StoreMessage(prediction.source);
            return;
        }
        panel->SendExchange(prediction.source->get_Currency(), prediction.received->get_Currency(), 1, nullptr);
        if (IsLiveObject(panel.Get()))
            panel->Close();
    };
}

void PurchasePopupPanel::ExchangeDisplay(const CurrencyExchange::Prediction& prediction)
{
    const std::string body = Utf8(Body());
    SetBody(String(body + (body.empty() ? "" : Texts::kSeparator) + Utf8(Tr(Texts::kExchangePromptKey))));
    SetLimit(prediction.HasLimit() ? Tr(Texts::kExchangesUsedKey, prediction.exchangesDone, prediction.limit) : String(""));
    SetLabel(exchangeAmountText, String(std::string(Texts::kExchangeAmountPrefix) + std::to_string(prediction.received->amount)));
    if (exchangeIcon)
        exchangeIcon->set_ImageRef(prediction.received->get_CurrencyIconRef());
    SetConfirm(Tr(Texts::kExchangeLabelKey), prediction.source);
}

void PurchasePopupPanel::ExchangeLimitMessage(const CurrencyExchange::Prediction& prediction)
{
    const Ref<Cost>& received = prediction.received;
    VipLimitMessage(Tr(Texts::kLimitTitleKey, received->get_CurrencyLocalizedShortName()),
                    Tr(Texts::kLimitTextKey, received->get_CurrencyLocalizedName(), prediction.limit));
}

void PurchasePopupPanel::VipLimitMessage(const String& title, const String& body)
{
    const String text(Utf8(body) + Texts::kSeparator + Utf8(Tr(Texts::kVipHintKey)));
    SetExchangeGroup(false);
    SetTitle(title);
    SetBody(text);
    SetConfirm(Tr(Texts::kVipBenefitsLabelKey), nullptr);
    const WeakRef<PurchasePopupPanel> weak(this);
    confirmAction = [weak] {
        if (const Ref<PurchasePopupPanel> panel = weak.Lock(); IsLiveObject(panel.Get()))
            panel->GotoVIPBenefits();
    };
}

void PurchasePopupPanel::InsufficientFundsTexts(const Ref<Cost>& shortCost, bool showExchangeGroup)
{
    SetExchangeGroup(showExchangeGroup);
    SetTitle(Tr(Texts::kNotEnoughTitleKey, shortCost->get_CurrencyLocalizedShortName()));
    const int64_t missing = int64_t(shortCost->amount) - Balance(shortCost->get_Currency());
    SetBody(Tr(Texts::kShortfallKey, int32_t(std::max<int64_t>(missing, INT32_MIN)), shortCost->get_CurrencyLocalizedName()));
}

void PurchasePopupPanel::StoreMessage(const Ref<Cost>& shortCost)
{
    InsufficientFundsTexts(shortCost, false);
    const WeakRef<PurchasePopupPanel> weak(this);
    if (!Account::RmtEnabled())
    {
        SetConfirm(Tr(Texts::kStoreLabelKey), nullptr);
        confirmAction = [weak] {
            const Ref<PurchasePopupPanel> panel = weak.Lock();
            if (!IsLiveObject(panel.Get()))
                return;
            panel->SetExchangeGroup(false);
            panel->SetBody(Tr(Texts::kStoreExplanationKey));
            panel->SetConfirm(Tr(Texts::kConfirmLabelKey), nullptr);
            panel->confirmAction = [weak] {
                if (const Ref<PurchasePopupPanel> shown = weak.Lock(); IsLiveObject(shown.Get()))
                    shown->Close();
            };
        };
        return;
    }
    Game::Show(defaultGroup, false);
    Game::Show(footerGroup, false);
    Game::Show(storeGroup, true);
    const String front = StandaloneFrontFor(shortCost->amount);
    if (front.IsNull())
    {
        Close();
        ErrorPanel::DoStandardError(Tr(Texts::kNoBundleTitleKey), Tr(Texts::kNoBundleMessageKey));
        return;
    }
    if (!storeInsert)
        return;
    storeInsert->Set(front, float(insertCellWidth), float(insertCellHeight), insertSpacing, {}, nullptr);
    storeInsert->Open();
}

void PurchasePopupPanel::SendExchange(Currency from, Currency to, int32_t count, std::function<void()> then)
{
    const Ref<Account> account = Account::get_Instance();
    if (!account)
        return;
    UIMgr::SetUILocked(true);
    // A refusal shows the standard error, which unlocks.
    account->ExecuteExchange(from, to, count, [then] {
        UIMgr::SetUILocked(false);
        if (then)
            then();
    });
}

// [SECTION] Labels

void PurchasePopupPanel::SetBody(const String& text)
{
    m_Body = text.IsNull() ? String("") : text;
    SetLabel(messageText, m_Body);
}

ScriptRuntime::String PurchasePopupPanel::Body() const { return m_Body.IsNull() ? String("") : m_Body; }

void PurchasePopupPanel::SetTitle(const String& text)
{
    SetLabel(titleText, text);
}

void PurchasePopupPanel::SetConfirm(const String& label, const Ref<Cost>& shownCost)
{
    if (confirmButton)
        confirmButton->Set(label, shownCost);
}

void PurchasePopupPanel::SetExchangeGroup(bool shown)
{
    ShowComponent(exchangeGroup, shown);
}

void PurchasePopupPanel::SetLimit(const String& text)
{
    if (!limitText)
        return;
    limitText->get_gameObject()->SetActive(!Empty(text));
    if (!Empty(text))
        limitText->set_text(text);
}

void RegisterPurchasePopupClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PurchasePopupPanel>("", "PurchasePopupPanel")
        .Field("titleText", &PurchasePopupPanel::titleText)
        .Field("timerText", &PurchasePopupPanel::timerText)
        .Field("messageText", &PurchasePopupPanel::messageText)
        .Field("defaultGroup", &PurchasePopupPanel::defaultGroup)
        .Field("exchangeGroup", &PurchasePopupPanel::exchangeGroup)
        .Field("exchangeAmountText", &PurchasePopupPanel::exchangeAmountText)
        .Field("exchangeIcon", &PurchasePopupPanel::exchangeIcon)
        .Field("watchVideoButton", &PurchasePopupPanel::watchVideoButton)
        .Field("watchVideoGroup", &PurchasePopupPanel::watchVideoGroup)
        .Field("confirmButton", &PurchasePopupPanel::confirmButton)
        .Field("cancelButton", &PurchasePopupPanel::cancelButton)
        .Field("limitText", &PurchasePopupPanel::limitText)
        .Field("storeGroup", &PurchasePopupPanel::storeGroup)
        .Field("storeInsert", &PurchasePopupPanel::storeInsert)
        .Field("insertCellWidth", &PurchasePopupPanel::insertCellWidth)
        .Field("insertCellHeight", &PurchasePopupPanel::insertCellHeight)
        .Field("insertSpacing", &PurchasePopupPanel::insertSpacing)
        .Field("footerGroup", &PurchasePopupPanel::footerGroup)
        .Method<&PurchasePopupPanel::Start>("Start");
}
}
