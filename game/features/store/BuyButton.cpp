#include "game/features/store/BuyButton.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/StoreTypes.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace BuyTexts = Protocol::BuyButtonText;

namespace
{
// The amount, then the separator and the currency text when there is one.
String CostText(int32_t amount, const String& currencyText)
{
    const std::string name = currencyText.IsNull() ? std::string() : currencyText.ToUTF8();
    return String(std::to_string(amount) + (name.empty() ? std::string() : BuyTexts::kCostSeparator + name));
}

Ref<ReravUveruv::UI::Image> IconImage(const Ref<WebSprite>& icon) { return IsLiveObject(icon.Get()) ? icon->get_ImageCom() : nullptr; }
}

BuyButton::~BuyButton() = default;

void BuyButton::Start()
{
    if (!manageColors)
        return;
    if (label)
        m_LabelColor = label->get_color();
    if (costLabel)
        m_CostColor = costLabel->get_color();
    if (button)
        m_ButtonColors = button->get_colors();
    if (const Ref<ReravUveruv::UI::Image> image = IconImage(currencyIcon))
        m_IconColor = image->get_color();
    m_Saved = true;
}

void BuyButton::StopAnimation()
{
    if (!m_Sequence)
        return;
    const bool running = m_Sequence->IsActive();
    m_Sequence->Kill(false);
    m_Sequence = nullptr;
    // The kit has no kill callback: a killed punch leaves the label at its current scale.
    if (running && IsLiveObject(costLabel.Get()))
        costLabel->get_transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
}

void BuyButton::RestoreColors()
{
    if (!manageColors)
        return;
    StopAnimation();
    // Before Start nothing is saved, and black must not be put back.
    if (!m_Saved)
        return;
    if (label)
        label->set_color(m_LabelColor);
    if (costLabel)
        costLabel->set_color(m_CostColor);
    if (button)
        button->set_colors(m_ButtonColors);
    if (const Ref<ReravUveruv::UI::Image> image = IconImage(currencyIcon))
        image->set_color(m_IconColor);
}

void BuyButton::ShowCost(bool shown)
{
    if (costGroup)
        costGroup->SetActive(shown);
    if (costLabel)
        costLabel->get_gameObject()->SetActive(shown);
    if (IsLiveObject(currencyIcon.Get()))
        currencyIcon->get_gameObject()->SetActive(shown);
}

void BuyButton::Set(String text, const Ref<Cost>& cost)
{
    StopAnimation();
    RestoreColors();
    m_Animated = false;
    m_Prices = {};
    if (label)
        label->set_text(text);
    if (!cost || cost->amount == 0)
    {
        ShowCost(false);
        return;
    }
    const String amount(std::to_string(cost->amount));
    m_Prices = {amount, amount};
    ShowCost(true);
    if (costLabel)
        costLabel->set_text(CostText(cost->amount, cost->get_CurrencyLocalizedShortName()));
    if (IsLiveObject(currencyIcon.Get()))
    {
        if (const Ref<ReravUveruv::UI::Image> image = currencyIcon->get_ImageCom())
            image->set_color(Color::white());
        currencyIcon->set_ImageRef(cost->get_CurrencyIconRef());
    }
}

void BuyButton::SetManual(String text, int32_t amount, Ref<ImageRef> icon, String currencyText)
{
    SetManual(std::move(text), CostText(amount, currencyText), std::move(icon));
}

void BuyButton::SetManual(String text, String costText, Ref<ImageRef> icon)
{
    StopAnimation();
    RestoreColors();
    m_Animated = false;
    m_Prices = {costText, costText};
    if (label)
        label->set_text(std::move(text));
    ShowCost(true);
    if (costLabel)
        costLabel->set_text(costText);
    if (IsLiveObject(currencyIcon.Get()))
        currencyIcon->set_ImageRef(std::move(icon));
}

void BuyButton::Highlight()
{
    const Color highlight = UIColor::Get(BuyTexts::kHighlightEntry);
    if (label)
        label->set_color(highlight);
    if (costLabel)
        costLabel->set_color(highlight);
    if (button)
        button->set_colors(animationColors);
    if (const Ref<ReravUveruv::UI::Image> image = IconImage(currencyIcon))
        image->set_color(highlight);
}

void BuyButton::SetAnimated(String text, String costText, String newCostText, Ref<ImageRef> icon)
{
    SetManual(std::move(text), std::move(costText), std::move(icon));
    m_Animated = true;
    m_Prices.second = newCostText;
    if (!IsLiveObject(costLabel.Get()))
        return;
    const ScriptRuntime::WeakRef<BuyButton> weak(this);
    const auto punch = Tween::Tweens::PunchScale(costLabel->get_transform(), Vector3(kPunchScale, kPunchScale, kPunchScale), kPunchSeconds, 0, 0.0f);
    m_Sequence = Tween::Sequence::Create();
    m_Sequence->AppendInterval(kPauseSeconds).Append(punch).InsertCallback(kPauseSeconds, [weak, newCostText] {
        const Ref<BuyButton> self = weak.Lock();
        if (!self || !IsLiveObject(self.Get()))
            return;
        if (IsLiveObject(self->costLabel.Get()))
            self->costLabel->set_text(newCostText);
        if (self->manageColors)
            self->Highlight();
    });
}

void BuyButton::SetColor(Color normal, std::optional<Color> highlighted)
{
    if (!button)
        return;
    ReravUveruv::UI::ColorBlock block = button->get_colors();
    block.set_normalColor(normal);
    if (highlighted)
        block.set_highlightedColor(*highlighted);
    button->set_colors(block);
}

void BuyButton::SetColor(const ReravUveruv::UI::ColorBlock& colors)
{
    if (button)
        button->set_colors(colors);
}

void RegisterBuyButtonClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<BuyButton>("", "BuyButton")
        .Field("label", &BuyButton::label)
        .Field("costLabel", &BuyButton::costLabel)
        .Field("currencyIcon", &BuyButton::currencyIcon)
        .Field("button", &BuyButton::button)
        .Field("costGroup", &BuyButton::costGroup)
        .Field("manageColors", &BuyButton::manageColors)
        .Method<&BuyButton::Start>("Start");
}
}
