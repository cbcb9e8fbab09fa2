#include "game/features/ships/BattleBars.h"

#include "game/core/protocol/BattleWidgetProtocol.h"
#include "game/features/ships/BattleModel.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/Extensions.h"
#include "game/util/UIColor.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Vector2;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Keys = Protocol::BattleWidgets;

namespace
{
// The palette's loss red (208, 68, 68) and gain blue (126, 177, 232).
constexpr int32_t kLossColorEntry = 20;
constexpr int32_t kGainColorEntry = 7;

Color LossColor() { return UIColor::Get(kLossColorEntry); }
Color GainColor() { return UIColor::Get(kGainColorEntry); }

Color WithFillAlpha(Color c) { return Color(c.r, c.g, c.b, BattleBar::kFillAlpha); }

void LogWithoutMax(int32_t m)
{
    const std::string line = String(Keys::kBarWithoutMax).ToUTF8();
    const size_t at = line.find("{0}");
    ReravUveruv::Debug::LogWarning(
        Ref<ScriptingObject>(String(line.substr(0, at) + std::to_string(m) + line.substr(at + 3)).Get()));
}

void SetAnchors(const Ref<ReravUveruv::RectTransform>& rect, Vector2 min, Vector2 max)
{
    if (!rect)
        return;
    rect->set_anchorMin(min);
    rect->set_anchorMax(max);
}

Ref<ReravUveruv::RectTransform> GraphicRect(const Ref<ReravUveruv::UI::Graphic>& graphic)
{
    return graphic ? ReravUveruv::As<ReravUveruv::RectTransform>(graphic->get_transform().Get()) : nullptr;
}
} // namespace

void StopPulseWithReset(UIPulse& pulse)
{
    if (!pulse.IsPlaying())
        return;
    const std::shared_ptr<Tween::Sequence> master = pulse.get_MasterSequence();
    master->Goto(0.0);
    master->Pause();
}

int32_t CatchUp(int32_t previous, int32_t value, float frameSeconds)
{
    return TruncToInt(double(ReravUveruv::Mathf::Lerp(float(previous), float(value), ShipBattleBar::kCatchUpRate * frameSeconds)));
}

// [SECTION] ShipBattleBar

void ShipBattleBar::Awake() { FindRects(); }

void ShipBattleBar::FindRects()
{
    if (!barRect)
        barRect = GraphicRect(Ref<ReravUveruv::UI::Graphic>(bar.Get()));
    if (!deltaRect)
        deltaRect = GraphicRect(Ref<ReravUveruv::UI::Graphic>(deltaBar.Get()));
}

float ShipBattleBar::Fraction(int32_t v) const
{
    return max > 0 ? ReravUveruv::Mathf::Clamp01(float(v) / float(max)) : 0.0f;
}

void ShipBattleBar::SetMax(int32_t m)
{
    if (m <= 0)
        LogWithoutMax(m);
    if (m == max)
        return;
    max = m;
    if (bar)
        bar->set_color(barColor);
    if (deltaBar)
        deltaBar->set_color(barColor);
}

void ShipBattleBar::SetCurrent(int32_t v)
{
    m_Value = v;
    FindRects();
    if (barRect)
        barRect->set_anchorMax(Vector2(Fraction(v), 1.0f));
}

void ShipBattleBar::SetPrevious(int32_t p)
{
    m_PreviousValue = p;
    FindRects();
    if (deltaBar)
        deltaBar->set_color(m_Value < p ? LossColor() : GainColor());
    const float low = Fraction(std::min(m_Value, p)), high = Fraction(std::max(m_Value, p));
    if (low < high)
        SetAnchors(deltaRect, Vector2(low, 0.0f), Vector2(high, 1.0f));
    else
        SetAnchors(deltaRect, Vector2(0.0f, 0.0f), Vector2(0.0f, 1.0f));
}

void ShipBattleBar::set_value(int32_t v)
{
    SetCurrent(v);
    SetPrevious(v);
}

void ShipBattleBar::AnimateTo(int32_t v)
{
    SetCurrent(v);
    SetPrevious(m_PreviousValue);
    if (!lowPulse)
        return;
    if (max <= 0)
    {
        StopPulseWithReset(*lowPulse);
        return;
    }
    const bool quarter = v < max / 4, half = v < max / 2;
    if (!quarter && !half)
    {
        StopPulseWithReset(*lowPulse);
        return;
    }
    lowPulse->duration = quarter ? kQuarterPulseSeconds : kHalfPulseSeconds;
    lowPulse->interval = quarter ? kQuarterPulsePause : kHalfPulsePause;
    // A running pulse keeps the timing it was built with; a new one takes the current timing.
    if (lowPulse->IsPlaying())
        return;
    lowPulse->BuildSequence();
    lowPulse->StartPulse();
}

void ShipBattleBar::Update()
{
    if (lowPulse && (m_Value < 1 || max <= 0 || m_Value >= max / 2))
        StopPulseWithReset(*lowPulse);
    if (m_PreviousValue != m_Value)
        SetPrevious(CatchUp(m_PreviousValue, m_Value, ReravUveruv::Time::get_deltaTime()));
}

// [SECTION] BattleBarSegment

void BattleBarSegment::Awake()
{
    _layout = get_gameObject()->GetComponent<ReravUveruv::UI::LayoutElement>();
    if (_layout)
        _defaultWidth = _layout->get_preferredWidth();
}

void BattleBarSegment::SetMax(int32_t capacity, int32_t segmentSize)
{
    m_Max = capacity;
    if (_layout && segmentSize > 0)
        _layout->set_preferredWidth(float(capacity) / float(segmentSize) * _defaultWidth);
}

void BattleBarSegment::SetCurrent(int32_t v)
{
    if (fillRect)
        fillRect->set_anchorMax(Vector2(m_Max > 0 ? ReravUveruv::Mathf::Clamp01(float(v) / float(m_Max)) : 0.0f, 1.0f));
}

void BattleBarSegment::SetColor(Color c)
{
    if (fillGraphic)
        fillGraphic->set_color(c);
}

void BattleBarSegment::SetDeltaColor(Color c)
{
    if (deltaGraphic)
        deltaGraphic->set_color(c);
}

void BattleBarSegment::SetDelta(int32_t low, int32_t high)
{
    if (low >= high || m_Max <= 0)
    {
        SetAnchors(deltaRect, Vector2(0.0f, 0.0f), Vector2(0.0f, 1.0f));
        return;
    }
    SetAnchors(deltaRect, Vector2(float(low) / float(m_Max), 0.0f), Vector2(float(high) / float(m_Max), 1.0f));
}

// [SECTION] BattleBar

void BattleBar::Awake()
{
    if (segmentContainer)
        defaultWidth = segmentContainer->get_rect().width();
}

void BattleBar::SetMax(int32_t m)
{
    if (m <= 0)
        LogWithoutMax(m);
    if (m == max)
        return;
    max = m;
    TransformExtensions::DestroyAllChildren(segmentContainer);
    segments.clear();
    // Segments only where there is a prefab, a container and a positive size.
    if (segmentPrefab && segmentContainer && segmentSize > 0)
        for (int32_t left = m; left > 0;)
        {
            const int32_t capacity = std::min(left, segmentSize);
            const Ref<BattleBarSegment> segment = ReravUveruv::Object::Instantiate<BattleBarSegment>(segmentPrefab);
            segment->SetMax(capacity, segmentSize);
            segment->get_transform()->SetParent(segmentContainer, false);
            segment->SetColor(WithFillAlpha(barColor));
            segments.push_back(segment);
            left -= capacity;
        }
    if (fillGraphic)
        fillGraphic->set_color(barColor);
    if (frameGraphic)
        frameGraphic->set_color(barColor);
    if (!showText && valueText)
        valueText->set_color(Color(0, 0, 0, 0));
}

void BattleBar::SetSegmented(int32_t size, int32_t m)
{
    segmentSize = size;
    SetMax(m);
}

void BattleBar::SetAbsoluteMax(int32_t a)
{
    if (!segmentContainer || segmentSize <= 0 || segmentsPerWidth <= 0)
        return;
    const float width = defaultWidth * float(a) / (float(segmentSize) * float(segmentsPerWidth));
    segmentContainer->SetSizeWithCurrentAnchors(0, width);
}

void BattleBar::SetCurrent(int32_t v)
{
    m_Value = v;
    int32_t left = v;
    for (const Ref<BattleBarSegment>& segment : segments)
    {
        const int32_t shown = std::clamp(left, 0, segment->get_Max());
        segment->SetCurrent(shown);
        segment->SetColor(WithFillAlpha(barColor));
        left -= shown;
    }
    if (!valueText)
        return;
    const double percent = max > 0 ? std::clamp(double(v) / double(max), 0.0, 1.0) * 100.0 : 0.0;
    const std::string format = Keys::kBarPercentFormat;
    const size_t at = format.find("{0}");
    valueText->set_text(String(format.substr(0, at) + std::to_string(int64_t(std::nearbyint(percent))) + format.substr(at + 3)));
}

void BattleBar::SetPrevious(int32_t p)
{
    m_PreviousValue = p;
    const Color color = m_Value >= p ? GainColor() : LossColor();
    int32_t low = std::min(m_Value, p), high = std::max(m_Value, p);
    for (const Ref<BattleBarSegment>& segment : segments)
    {
        const int32_t l = std::clamp(low, 0, segment->get_Max()), h = std::clamp(high, 0, segment->get_Max());
        segment->SetDeltaColor(color);
        segment->SetDelta(l, h);
        low -= l;
        high -= h;
    }
}

void BattleBar::set_value(int32_t v)
{
    SetCurrent(v);
    SetPrevious(v);
}

void BattleBar::AnimateTo(int32_t v)
{
    SetCurrent(v);
    SetPrevious(m_PreviousValue);
}

void BattleBar::Update()
{
    if (m_PreviousValue != m_Value)
        SetPrevious(CatchUp(m_PreviousValue, m_Value, ReravUveruv::Time::get_deltaTime()));
}

void RegisterBattleBarClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShipBattleBar>("", "ShipBattleBar")
        .Field("bar", &ShipBattleBar::bar)
        .Field("deltaBar", &ShipBattleBar::deltaBar)
        .Field("barColor", &ShipBattleBar::barColor)
        .Field("lowPulse", &ShipBattleBar::lowPulse)
        .Method<&ShipBattleBar::Awake>("Awake")
        .Method<&ShipBattleBar::Update>("Update");
    image.Class<BattleBarSegment>("", "BattleBarSegment")
        .Field("fillRect", &BattleBarSegment::fillRect)
        .Field("fillGraphic", &BattleBarSegment::fillGraphic)
        .Field("deltaRect", &BattleBarSegment::deltaRect)
        .Field("deltaGraphic", &BattleBarSegment::deltaGraphic)
        .Method<&BattleBarSegment::Awake>("Awake");
    image.Class<BattleBar>("", "BattleBar")
        .Field("fillGraphic", &BattleBar::fillGraphic)
        .Field("frameGraphic", &BattleBar::frameGraphic)
        .Field("segmentContainer", &BattleBar::segmentContainer)
        .Field("segmentPrefab", &BattleBar::segmentPrefab)
        .Field("barColor", &BattleBar::barColor)
        .Field("valueText", &BattleBar::valueText)
        .Field("showText", &BattleBar::showText)
        .Field("segmentSize", &BattleBar::segmentSize)
        .Field("segmentsPerWidth", &BattleBar::segmentsPerWidth)
        .Method<&BattleBar::Awake>("Awake")
        .Method<&BattleBar::Update>("Update");
}
}
