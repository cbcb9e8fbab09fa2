#pragma once
// The spending confirmation: the one popup through which a feature spends a game currency. Show
// runs the feature's action at once when nothing needs confirming; otherwise the popup confirms
// the cost, covers a shortfall (a currency exchange, the currency store inside the popup, the crew
// screen for Honor, the daily missions for Merits), exchanges one currency for another directly
// (the HUD's balances), or tells that a limit is reached and leads to the VIP benefits.
//
//   PurchasePopupPanel::Build().Cost(cost).TMessage(key, name).OnCompletion(buy).Show();
//
// The popup sends only exchange requests; the completion sends the feature's own. Without a
// registered popup (screens shown on their own) the builder runs the completion when the cost is
// payable and no message was ever set, asks with the confirmation popup when one was, and warns
// once for the rest.

#include "game/features/store/StoreRecords.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <functional>
#include <string>
#include <utility>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class BuyButton;
class LayoutInsert;
class WebSprite;

class PurchasePopupPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(PurchasePopupPanel, UIPanel)
public:
    using String = ScriptRuntime::String;
    static constexpr int32_t kLayer = 9;
    static constexpr float kTimerRefreshSeconds = 1.0f;

    class Builder
    {
    public:
        explicit Builder(ScriptRuntime::Ref<PurchasePopupPanel> panel) : m_Panel(std::move(panel)) {}

        Builder& Message(String text) { m_Message = std::move(text); return *this; }
        Builder& TMessage(String key) { return Message(LanguageManager::Get(std::move(key))); }
        template <class... A>
            requires(sizeof...(A) >= 1 && sizeof...(A) <= 3)
        Builder& TMessage(String key, const A&... arguments)
        {
            return Message(LanguageManager::Get(std::move(key), arguments...));
        }
        Builder& TMessage(String key, const ScriptRuntime::Ref<LanguageManager::ObjectArray>& arguments)
        {
            return Message(LanguageManager::Get(std::move(key), arguments));
        }
        Builder& TitleKey(String key) { m_Title = LanguageManager::Get(std::move(key)); return *this; }
        Builder& LimitMessage(String text) { m_LimitMessage = std::move(text); return *this; }
        Builder& LimitText(String text) { return LimitMessage(std::move(text)); }
        Builder& Cost(ScriptRuntime::Ref<Game::Cost> cost) { m_Cost = std::move(cost); return *this; }
        Builder& OnCompletion(std::function<void()> action) { m_OnCompletion = std::move(action); return *this; }
        Builder& Exchange(Currency currency) { m_Exchange = currency; return *this; }
        Builder& VipLimitHit() { m_VipLimitHit = true; return *this; }
        Builder& DisableKaironTimerText() { m_DisableTimerText = true; return *this; }
        // Runs the completion at once when nothing needs confirming; otherwise fills and opens the
        // popup.
        void Show();

    private:
        // No popup is registered: the least a screen shown on its own needs.
        void ShowWithoutPanel();

        String m_Message; // null until set
        String m_LimitMessage = String("");
        String m_Title = String("");
        ScriptRuntime::Ref<Game::Cost> m_Cost;
        std::function<void()> m_OnCompletion = NullOnCompletion();
        Currency m_Exchange = Currency::None;
        bool m_VipLimitHit = false;
        bool m_DisableTimerText = false;
        ScriptRuntime::Ref<PurchasePopupPanel> m_Panel;
    };
    friend class Builder;

    // A builder bound to the registered popup (none when no popup is registered).
    static Builder Build();
    // The direct exchange into the currency (the HUD's credits, energy and ticket balances).
    static void OpenExchange(Currency currency, String message);
    // The default completion: a debug log line only.
    static const std::function<void()>& NullOnCompletion();
    // Whether the account holds the cost: the account's own answer unless a check is installed
    // (screens shown without an account install one).
    static std::function<bool(const ScriptRuntime::Ref<Game::Cost>&)>& PayabilityCheck();
    static bool CanPay(const ScriptRuntime::Ref<Game::Cost>& cost);

    // [SECTION] Layout
    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<Text::LumitextUI> timerText;
    ScriptRuntime::Ref<Text::LumitextUI> messageText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> defaultGroup;
    ScriptRuntime::Ref<ReravUveruv::Component> exchangeGroup;
    ScriptRuntime::Ref<Text::LumitextUI> exchangeAmountText;
    ScriptRuntime::Ref<WebSprite> exchangeIcon;
    ScriptRuntime::Ref<BuyButton> watchVideoButton;
    ScriptRuntime::Ref<ReravUveruv::Component> watchVideoGroup;
    ScriptRuntime::Ref<BuyButton> confirmButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> cancelButton;
    ScriptRuntime::Ref<Text::LumitextUI> limitText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> storeGroup;
    ScriptRuntime::Ref<LayoutInsert> storeInsert;
    int32_t insertCellWidth = 0;
    int32_t insertCellHeight = 0;
    int32_t insertSpacing = 0;
    ScriptRuntime::Ref<ReravUveruv::GameObject> footerGroup;

    // [SECTION] What the last Show gave
    ScriptRuntime::Ref<Game::Cost> cost;
    Currency exchange = Currency::None;
    std::function<void()> onCompletion = NullOnCompletion();
    bool vipLimitHit = false;
    bool hideTimer = false;
    // What the confirm button runs; each route replaces it.
    std::function<void()> confirmAction;

    ~PurchasePopupPanel() override;
    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnDestroy() override;

    void OnConfirmClick();
    void OnCancelClick();
    void OnWatchVideoClick();
    void OnEscapePressed() override { OnCancelClick(); }

    void GotoVIPBenefits();
    void GoToCrewQuarters();
    void GotoDailyMissions();
    void GoToPortal();

    Currency GetTimerCurrency() const;
    void set_TimerText(const String& text);
    // The timer label from the account's countdown of the timer currency.
    void RefreshTimer();
    bool get_TimerSubscribed() const { return m_TimerSubscribed; }
    // The body text the routes read back and extend.
    String Body() const;

private:
    void ConfirmationRoute();
    void InsufficientFundsRoute();
    void DirectExchangeRoute();
    void ExchangeDisplay(const CurrencyExchange::Prediction& prediction);
    void ExchangeLimitMessage(const CurrencyExchange::Prediction& prediction);
    void VipLimitMessage(const String& title, const String& body);
    void InsufficientFundsTexts(const ScriptRuntime::Ref<Game::Cost>& shortCost, bool showExchangeGroup);
    void StoreMessage(const ScriptRuntime::Ref<Game::Cost>& shortCost);
    // The exchange request with the UI locked; then, on success, the UI unlocked and `then`.
    void SendExchange(Currency from, Currency to, int32_t count, std::function<void()> then);
    void SetBody(const String& text);
    void SetTitle(const String& text);
    void SetConfirm(const String& label, const ScriptRuntime::Ref<Game::Cost>& shownCost);
    void SetExchangeGroup(bool shown);
    void SetLimit(const String& text);
    void StopTimer();
    const ScriptRuntime::Delegate<void()>& TimerTick();
    void Enter();

    String m_Body = String("");
    ScriptRuntime::Delegate<void()> m_Tick;
    bool m_TimerSubscribed = false;
};

// After the buy button and the layout insert it holds.
void RegisterPurchasePopupClasses(ScriptRuntime::ImageBuilder& image);
}
