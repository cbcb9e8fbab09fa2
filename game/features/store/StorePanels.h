#pragma once
// The store's panels and records others open or fill, until the store's screens land: the daily
// activities panel's type, the purchase results panel with its reward list, and unopened packs.

#include "game/core/serialize/StreamSerializer.h"
#include "game/features/store/PurchasePopup.h"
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

// The VIP panel, the least the replicator's offer needs until the store's screens land.
class VipPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(VipPanel, UIPanel)
};

// A button with a label and a cost (amount and currency), hidden without a cost. SetManual shows a
// price text with its icon; SetAnimated counts the price from one text to the other.
class BuyButton final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BuyButton, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kPriceAnimationSeconds = 1.0f;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<Text::LumitextUI> label;
    ScriptRuntime::Ref<ReravUveruv::GameObject> costGroup;
    ScriptRuntime::Ref<Text::LumitextUI> amountLabel;
    ScriptRuntime::Ref<Text::LumitextUI> currencyLabel;
    ScriptRuntime::Ref<WebSprite> costIcon;

    ~BuyButton() override;
    void Set(ScriptRuntime::String text, const ScriptRuntime::Ref<Game::Cost>& cost);
    void SetManual(ScriptRuntime::String text, ScriptRuntime::String priceText, ScriptRuntime::Ref<ImageRef> icon);
    void SetAnimated(ScriptRuntime::String text, ScriptRuntime::String fromPrice, ScriptRuntime::String toPrice,
                     ScriptRuntime::Ref<ImageRef> icon);
    void SetColor(const ReravUveruv::UI::ColorBlock& colors);
    // The prices the last Set, SetManual or SetAnimated showed: from, to (the same unless animated).
    const std::pair<ScriptRuntime::String, ScriptRuntime::String>& ShownPrices() const { return m_Prices; }
    bool get_Animated() const { return m_Animated; }

private:
    void ShowPrice(ScriptRuntime::String text, ScriptRuntime::Ref<ImageRef> icon);

    std::pair<ScriptRuntime::String, ScriptRuntime::String> m_Prices;
    bool m_Animated = false;
    std::shared_ptr<Tween::Sequence> m_PriceTween;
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

// The countdown of the captain's active stim pack; what it was last asked to do is kept and
// recorded ("StimPackTimer.Show(true)").
class StimPackTimer final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StimPackTimer, ReravUveruv::ViroZizuvadez)
public:
    bool shown = false;
    void Show(bool show);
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
// After the texts and web sprites the button holds.
void RegisterBuyButtonClasses(ScriptRuntime::ImageBuilder& image);
}
