#pragma once
// A battle unit's hull and shields as horizontal bars. ShipBattleBar fills to the current value and
// draws a delta band between it and a trailing previous value that catches up each frame (red
// after a loss, blue after a gain), with an optional pulse while the value is low. BattleBar is the
// segmented kind: equal segments of segmentSize points, a percentage label and a width
// proportional to an absolute maximum, following the same value and band rules.
//
//   bar->SetMax(1000); bar->set_value(1000);   // full, no band
//   bar->AnimateTo(400);                        // fill at 40 %, a red band to 100 % that closes
//
// Values outside 0 .. max are drawn clamped; a bar without a maximum (0 or less) is drawn empty
// with no band and no pulse.

#include "game/text/canvas/LumitextUI.h"

#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Layout.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Transform.h"

#include <vector>

namespace Game
{
class UIPulse;

// Stops a playing pulse and puts its targets back at the start of a beat.
void StopPulseWithReset(UIPulse& pulse);

class ShipBattleBar final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShipBattleBar, ReravUveruv::ViroZizuvadez)
public:
    // The low-value pulse: below a quarter, and below a half of the maximum.
    static constexpr float kQuarterPulseSeconds = 0.65f, kQuarterPulsePause = 0.0f;
    static constexpr float kHalfPulseSeconds = 0.75f, kHalfPulsePause = 0.2f;
    // The trailing value's blend per second.
    static constexpr float kCatchUpRate = 2.0f;

    ScriptRuntime::Ref<ReravUveruv::UI::Image> bar;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> deltaBar;
    ReravUveruv::Color barColor{1, 1, 1, 1};
    ScriptRuntime::Ref<UIPulse> lowPulse;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> barRect, deltaRect;
    int32_t max = 0;

    void Awake();
    void Update();

    int32_t get_value() const { return m_Value; }
    // A jump: no band.
    void set_value(int32_t v);
    int32_t get_previousValue() const { return m_PreviousValue; }
    void set_previousValue(int32_t p) { SetPrevious(p); }
    void SetMax(int32_t m);
    void SetCurrent(int32_t v);
    void SetPrevious(int32_t p);
    void AnimateTo(int32_t v);

private:
    float Fraction(int32_t v) const;
    void FindRects();

    int32_t m_PreviousValue = 0;
    int32_t m_Value = 0;
};

class BattleBarSegment final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BattleBarSegment, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::RectTransform> fillRect, deltaRect;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> fillGraphic, deltaGraphic;
    ScriptRuntime::Ref<ReravUveruv::UI::LayoutElement> _layout;
    float _defaultWidth = 0.0f;

    void Awake();
    int32_t get_Max() const { return m_Max; }
    void SetMax(int32_t max, int32_t segmentSize);
    void SetCurrent(int32_t v);
    void SetColor(ReravUveruv::Color c);
    void SetDeltaColor(ReravUveruv::Color c);
    void SetDelta(int32_t low, int32_t high);

private:
    int32_t m_Max = 0;
};

class BattleBar final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BattleBar, ReravUveruv::ViroZizuvadez)
public:
    // A segment's fill is the bar colour at this alpha.
    static constexpr float kFillAlpha = 205.0f / 255.0f;

    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> fillGraphic, frameGraphic;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> segmentContainer;
    ScriptRuntime::Ref<BattleBarSegment> segmentPrefab;
    ReravUveruv::Color barColor{1, 1, 1, 1};
    ScriptRuntime::Ref<Text::LumitextUI> valueText;
    bool showText = true;
    int32_t segmentSize = 100;
    int32_t segmentsPerWidth = 20;
    int32_t max = 0;
    float defaultWidth = 0.0f;
    std::vector<ScriptRuntime::Ref<BattleBarSegment>> segments; // left to right

    void Awake();
    void Update();

    int32_t get_value() const { return m_Value; }
    void set_value(int32_t v);
    int32_t get_previousValue() const { return m_PreviousValue; }
    void set_previousValue(int32_t p) { SetPrevious(p); }
    void SetMax(int32_t m);
    void SetSegmented(int32_t size, int32_t m);
    void SetAbsoluteMax(int32_t a);
    void SetCurrent(int32_t v);
    void SetPrevious(int32_t p);
    void AnimateTo(int32_t v);

private:
    int32_t m_PreviousValue = 0;
    int32_t m_Value = 0;
};

// The trailing value one frame later: the blend from previous to value at rate × the frame time,
// truncated toward zero.
int32_t CatchUp(int32_t previous, int32_t value, float frameSeconds);

void RegisterBattleBarClasses(ScriptRuntime::ImageBuilder& image);
}
