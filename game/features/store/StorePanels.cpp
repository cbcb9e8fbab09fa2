#include "game/features/store/StorePanels.h"

#include "game/core/config/WebSprite.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/Extensions.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
void BuyButton::Set(ScriptRuntime::String text, const ScriptRuntime::Ref<Cost>& cost)
{
    // A price still animating from an earlier SetAnimated would overwrite this one.
    if (m_PriceTween)
        m_PriceTween->Kill(false);
    m_PriceTween = nullptr;
    m_Animated = false;
    m_Prices = {};
    if (label)
        label->set_text(text);
    if (costGroup)
        costGroup->SetActive(cost != nullptr);
    if (!cost)
        return;
    const ScriptRuntime::String amount(std::to_string(cost->amount));
    m_Prices = {amount, amount};
    if (amountLabel)
        amountLabel->set_text(amount);
    if (currencyLabel)
    {
        const char* name = CurrencyUtils::ServerName(cost->get_Currency());
        currencyLabel->set_text(ScriptRuntime::String(name ? name : ""));
    }
}

BuyButton::~BuyButton() = default;

void BuyButton::ShowPrice(ScriptRuntime::String text, ScriptRuntime::Ref<ImageRef> icon)
{
    if (label)
        label->set_text(std::move(text));
    if (costGroup)
        costGroup->SetActive(true);
    if (currencyLabel)
        currencyLabel->set_text(ScriptRuntime::String(""));
    if (costIcon && icon)
        costIcon->set_ImageRef(std::move(icon));
}

void BuyButton::SetManual(ScriptRuntime::String text, ScriptRuntime::String priceText, ScriptRuntime::Ref<ImageRef> icon)
{
    if (m_PriceTween)
        m_PriceTween->Kill(false);
    m_PriceTween = nullptr;
    m_Animated = false;
    m_Prices = {priceText, priceText};
    ShowPrice(std::move(text), std::move(icon));
    if (amountLabel)
        amountLabel->set_text(priceText);
}

void BuyButton::SetAnimated(ScriptRuntime::String text, ScriptRuntime::String fromPrice, ScriptRuntime::String toPrice,
                            ScriptRuntime::Ref<ImageRef> icon)
{
    SetManual(std::move(text), fromPrice, std::move(icon));
    m_Animated = true;
    m_Prices.second = toPrice;
    const ScriptRuntime::WeakRef<BuyButton> weak(this);
    m_PriceTween = Tween::Sequence::Create();
    m_PriceTween->AppendInterval(kPriceAnimationSeconds).AppendCallback([weak, toPrice] {
        const ScriptRuntime::Ref<BuyButton> shown = weak.Lock();
        if (shown && IsLiveObject(shown.Get()) && shown->amountLabel)
            shown->amountLabel->set_text(toPrice);
    });
}

void BuyButton::SetColor(const ReravUveruv::UI::ColorBlock& colors)
{
    if (button)
        button->set_colors(colors);
}

void CurrencyStorePanel::OpenCurrency() { StandInCalls::Record("CurrencyStorePanel.OpenCurrency"); }

void StimPackTimer::Show(bool show)
{
    shown = show;
    StandInCalls::Record(std::string("StimPackTimer.Show(") + (show ? "true" : "false") + ")");
}

void RegisterStorePanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DailyActivityPanel>("", "DailyActivityPanel");
    image.Class<HonorStorePanel>("", "HonorStorePanel");
    image.Class<ConsumableStorePanel>("", "ConsumableStorePanel");
    image.Class<SpecialOfferPanel>("", "SpecialOfferPanel");
    image.Class<StoreFront>("", "StoreFront").Field("layoutSymbol", &StoreFront::layoutSymbol);
    image.Class<StimPackTimer>("", "StimPackTimer");
    image.Class<VipPanel>("", "VipPanel");
    RegisterPackClasses(image);
    image.Class<PurchaseResultsPanel>("", "PurchaseResultsPanel")
        .Field("rewards", &PurchaseResultsPanel::rewards)
        .Field("purchaseButtonsEnabled", &PurchaseResultsPanel::purchaseButtonsEnabled);
}

void RegisterBuyButtonClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<BuyButton>("", "BuyButton")
        .Field("button", &BuyButton::button)
        .Field("label", &BuyButton::label)
        .Field("costGroup", &BuyButton::costGroup)
        .Field("amountLabel", &BuyButton::amountLabel)
        .Field("currencyLabel", &BuyButton::currencyLabel)
        .Field("costIcon", &BuyButton::costIcon);
}
}
