#pragma once
// The button that shows an action with its price: a caption, a cost text and the currency's icon.
// With manageColors set it saves its colours in Start and puts them back before every setting, so
// a highlight never sticks; every setter also stops a running price animation.
//
//   buy->Set(label, cost);                        // "120 Credits" and the credits icon
//   buy->SetAnimated(label, "20", "15", energy);  // after 1 s the price punches to "15"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Kits/Tween/Tween.h"

#include <memory>
#include <optional>
#include <utility>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class Cost;
class ImageRef;
class WebSprite;

class BuyButton final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BuyButton, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kPauseSeconds = 1.0f;
    static constexpr float kPunchSeconds = 1.0f;
    static constexpr float kPunchScale = 1.5f;

    ScriptRuntime::Ref<Text::LumitextUI> label;
    ScriptRuntime::Ref<Text::LumitextUI> costLabel;
    ScriptRuntime::Ref<WebSprite> currencyIcon;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    // Optional: the object holding the cost text and the icon, shown and hidden with them.
    ScriptRuntime::Ref<ReravUveruv::GameObject> costGroup;
    bool manageColors = false;
    // The button's colours while the price animation highlights.
    ReravUveruv::UI::ColorBlock animationColors = ReravUveruv::UI::ColorBlock::get_defaultColorBlock();

    ~BuyButton() override;
    void Start();

    // The caption, and the cost's amount, separator and short currency name with its icon; no
    // cost or an amount of 0 hides the cost text and the icon.
    void Set(ScriptRuntime::String text, const ScriptRuntime::Ref<Cost>& cost);
    void SetManual(ScriptRuntime::String text, int32_t amount, ScriptRuntime::Ref<ImageRef> icon, ScriptRuntime::String currencyText);
    void SetManual(ScriptRuntime::String text, ScriptRuntime::String costText, ScriptRuntime::Ref<ImageRef> icon);
    // SetManual with the first cost text; after a pause the cost punches in scale and switches to
    // the second text (highlighted when manageColors is set).
    void SetAnimated(ScriptRuntime::String text, ScriptRuntime::String costText, ScriptRuntime::String newCostText,
                     ScriptRuntime::Ref<ImageRef> icon);
    // The button's normal colour, and its highlighted one when given; the rest of the block kept.
    void SetColor(ReravUveruv::Color normal, std::optional<ReravUveruv::Color> highlighted = std::nullopt);
    // The whole block.
    void SetColor(const ReravUveruv::UI::ColorBlock& colors);
    // With manageColors: stops the animation and puts the colours saved in Start back.
    void RestoreColors();

    // The price texts the last setting showed: before and after the animation (the same unless
    // animated); the amount alone for Set, empty without a cost.
    const std::pair<ScriptRuntime::String, ScriptRuntime::String>& ShownPrices() const { return m_Prices; }
    bool get_Animated() const { return m_Animated; }
    const std::shared_ptr<Tween::Sequence>& get_Sequence() const { return m_Sequence; }

private:
    void StopAnimation();
    void ShowCost(bool shown);
    void Highlight();

    std::shared_ptr<Tween::Sequence> m_Sequence;
    std::pair<ScriptRuntime::String, ScriptRuntime::String> m_Prices;
    bool m_Animated = false;
    bool m_Saved = false;
    ReravUveruv::Color m_LabelColor, m_CostColor, m_IconColor;
    ReravUveruv::UI::ColorBlock m_ButtonColors;
};

// After the texts and web sprites the button holds.
void RegisterBuyButtonClasses(ScriptRuntime::ImageBuilder& image);
}
