#include "game/ui/framework/UITooltip.h"

#include "game/platform/PlatformServices.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Screen.h"

#include <cmath>
#include <limits>

namespace Game
{
using ReravUveruv::Camera;
using ReravUveruv::RectTransform;
using ReravUveruv::RectTransformUtility;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;

namespace
{
// The pivot's offset inside its own rectangle (zero for a rectangle laid out around its pivot).
Vector2 PivotOffset(const Ref<RectTransform>& rect)
{
    const ReravUveruv::Rect r = rect->get_rect();
    const Vector2 pivot = rect->get_pivot();
    return Vector2(r.xMin() + r.width() * pivot.x, r.yMin() + r.height() * pivot.y);
}

Ref<UIPanel> PanelAbove(const Ref<RectTransform>& rect) { return rect->GetComponentInParent<UIPanel>(); }

// A destroyed camera counts as none: the overlay mapping.
Ref<Camera> Live(const Ref<Camera>& camera) { return camera ? camera : Ref<Camera>(); }
}

void UITooltip::SetPosition(Ref<RectTransform> target_, Ref<RectTransform> tooltip_, Ref<Camera> camera,
                            bool keepOnScreenVertically_)
{
    target = target_;
    tooltip = tooltip_;
    targetCamera = camera;
    keepOnScreenVertically = keepOnScreenVertically_;
    if (!tooltip)
        return;
    if (useBasePosition)
        tooltip->set_localPosition(Vector3(basePosition.x, basePosition.y, 0));
    else
    {
        const Vector3 at = tooltip->get_localPosition();
        basePosition = Vector2(at.x, at.y);
    }
    ConvertToTooltipSpace();
}

void UITooltip::ConvertToTooltipSpace()
{
    if (!target || !tooltip)
        return;
    const Ref<UIPanel> targetPanel = PanelAbove(target), tooltipPanel = PanelAbove(tooltip);
    if (!targetPanel || !tooltipPanel)
        return;
    if (!targetCamera)
        targetCamera = targetPanel->ParticleCamera;
    const Ref<Camera> tooltipCamera = Live(tooltipPanel->ParticleCamera);

    const Vector2 onScreen = RectTransformUtility::WorldToScreenPoint(Live(targetCamera), target->get_position());
    const Vector2 targetOffset = PivotOffset(target);
    screenPoint = Vector2(onScreen.x + targetOffset.x, onScreen.y + targetOffset.y);

    Vector2 local(0, 0);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(tooltip, screenPoint, tooltipCamera, local);
    const Vector2 tooltipOffset = PivotOffset(tooltip);
    const Vector2 anchored = tooltip->get_anchoredPosition();
    tooltip->set_anchoredPosition(Vector2(anchored.x + local.x - tooltipOffset.x, anchored.y + local.y - tooltipOffset.y));
    SetHorizontal();
}

void UITooltip::SetHorizontal()
{
    if (!target || !tooltip)
        return;
    const ReravUveruv::Rect t = tooltip->get_rect(), g = target->get_rect();
    const Vector2 tp = tooltip->get_pivot(), gp = target->get_pivot();
    const Vector3 l = tooltip->get_localPosition();
    const float sx = screenPoint.x, sy = screenPoint.y;
    const float screenWidth = float(ReravUveruv::Screen::get_width());
    const float screenHeight = float(ReravUveruv::Screen::get_height());

    float x;
    if (sx < t.width() * 0.5f)
        x = l.x + g.width() * (1 - gp.x) + t.width() * tp.x + 1;
    else if (screenWidth < sx + t.width() * 0.5f)
        x = l.x - g.width() * gp.x - t.width() * (1 - tp.x) - 1;
    else
        x = l.x + (g.xMin() + g.xMax()) * 0.5f;

    float y;
    if (!keepOnScreenVertically)
        y = l.y + g.yMax();
    else if (sy < t.height() * 0.5f)
        y = l.y + g.height() * (1 - gp.y) + t.height() * tp.y + 1;
    else if (screenHeight < sy + t.height() * 0.5f)
        y = l.y - g.height() * gp.y - t.height() * (1 - tp.y) - 1;
    else
        y = l.y + g.yMax();
    tooltip->set_localPosition(Vector3(x, y, 0));
}

int32_t UITextMinimumSize::ScaledSize(int32_t base, float referenceInches, float diagonal, float strength)
{
    float factor = ReravUveruv::Mathf::Lerp(1.0f, referenceInches / diagonal, std::isnan(strength) ? 0.0f : strength);
    if (!std::isfinite(factor))
        factor = 1.0f;
    const double size = std::trunc(double(factor) * base);
    constexpr double kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    return int32_t(size > kMax ? kMax : size < kMin ? kMin : size);
}

void UITextMinimumSize::Start()
{
    text = GetComponent<Text::LumitextUI>();
    if (text)
    {
        const float size = text->get_fontSize();
        baseFontSize = std::isfinite(size) && std::fabs(size) < 1e9f ? int32_t(size) : 0;
    }
}

void UITextMinimumSize::Update()
{
    const Vector2 size{float(ReravUveruv::Screen::get_width()), float(ReravUveruv::Screen::get_height())};
    if (size.x == lastScreenSize.x && size.y == lastScreenSize.y && ScaleStrength == lastScaleStrength)
        return;
    lastScreenSize = size;
    lastScaleStrength = ScaleStrength;
    UpdateScale();
}

void UITextMinimumSize::UpdateScale()
{
    if (!text)
        return;
    text->set_fontSize(float(ScaledSize(baseFontSize, ScreenReferenceInches, ScreenUtl::CalcDiagonalScreenSize(), ScaleStrength)));
}

void RegisterTooltipClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<UITooltip>("", "UITooltip")
        .Field("targetCamera", &UITooltip::targetCamera)
        .Field("useBasePosition", &UITooltip::useBasePosition)
        .Field("basePosition", &UITooltip::basePosition);
    image.Class<UITextMinimumSize>("", "UITextMinimumSize")
        .Field("ScreenReferenceInches", &UITextMinimumSize::ScreenReferenceInches)
        .Field("ScaleStrength", &UITextMinimumSize::ScaleStrength)
        .Method<&UITextMinimumSize::Start>("Start")
        .Method<&UITextMinimumSize::Update>("Update");
}
}
