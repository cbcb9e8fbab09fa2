#pragma once
// The store's panels and records others open or fill, until the store's screens land: the daily
// activities panel's type, the purchase results panel with its reward list, and unopened packs.

#include "game/core/serialize/StreamSerializer.h"
#include "game/features/store/Boosts.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/Packs.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/Tween/Tween.h"

#include <functional>
#include <memory>
#include <utility>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class ImageRef;
class WebSprite;

// The purchase popup, the least its callers need until the store's popups land: the exchange of a
// currency is recorded (StandInCalls); a purchase through the builder completes at once when the
// account can pay and no message is set, asks with the message when it can pay, and otherwise is
// recorded ("PurchasePopupPanel.Show(amount,currency)") and offers the currency's exchange.
//
//   PurchasePopupPanel::Build().Cost(cost).OnCompletion(craft).Show();
class PurchasePopupPanel
{
public:
    static void OpenExchange(Currency currency, ScriptRuntime::String message);

    class Builder
    {
    public:
        Builder& Message(ScriptRuntime::String text) { m_Message = std::move(text); return *this; }
        Builder& Cost(ScriptRuntime::Ref<Game::Cost> cost) { m_Cost = std::move(cost); return *this; }
        Builder& OnCompletion(std::function<void()> action) { m_OnCompletion = std::move(action); return *this; }
        Builder& DisableKaironTimerText() { m_TimerText = false; return *this; }
        // A second line under the message (none when empty).
        Builder& LimitText(ScriptRuntime::String text) { m_Limit = std::move(text); return *this; }
        // The VIP level's limit is reached: the popup only tells so (recorded:
        // "PurchasePopupPanel.VipLimitHit(message)") and never completes.
        Builder& VipLimitHit() { m_VipLimitHit = true; return *this; }
        void Show();

    private:
        ScriptRuntime::String m_Message;
        ScriptRuntime::Ref<Game::Cost> m_Cost;
        std::function<void()> m_OnCompletion;
        bool m_TimerText = true;
        ScriptRuntime::String m_Limit;
        bool m_VipLimitHit = false;
    };
    static Builder Build() { return Builder(); }
    // Whether the account holds the cost; installed by the player model (none: nothing is payable).
    static std::function<bool(const ScriptRuntime::Ref<Game::Cost>&)>& PayabilityCheck();
};

// The VIP panel, the least the replicator's offer needs until the store's screens land.
class VipPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(VipPanel, UIPanel)
};

class DailyActivityPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(DailyActivityPanel, UIPanel)
};

class HonorStorePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(HonorStorePanel, UIPanel)
};

// The consumables store; the item picker's store button goes there.
class ConsumableStorePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ConsumableStorePanel, UIPanel)
};

class SpecialOfferPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(SpecialOfferPanel, UIPanel)
};

// The store front: the layout symbol it shows when it is entered.
class StoreFront final : public UIPanel
{
    KORVO_SCRIPT_CLASS(StoreFront, UIPanel)
public:
    ScriptRuntime::String layoutSymbol;
};

// The currency store, opened on its currency layout (recorded until the store's screens land).
class CurrencyStorePanel
{
public:
    static void OpenCurrency();
};

using RewardList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<RewardWrapper>>>;

// Shows a list of rewards; only the fields others set are here.
class PurchaseResultsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(PurchaseResultsPanel, UIPanel)
public:
    RewardList rewards;
    std::function<void()> closeAction;
    bool purchaseButtonsEnabled = true;
};

void RegisterStorePanelClasses(ScriptRuntime::ImageBuilder& image);
}
