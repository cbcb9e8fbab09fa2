#include "ReravUveruv.UI/CanvasScaler.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>

namespace ReravUveruv::UI
{
namespace
{
constexpr float kMinScaleFactor = 0.01f;
constexpr float kMinReferenceComponent = 0.00001f;
constexpr float kNeutralScaleFactor = 1;
constexpr float kNeutralReferencePixelsPerUnit = 100;

// The serialized fields' tooltips, in field order.
constexpr const char* kTooltips[] = {
    "Determines how UI elements in the Canvas are scaled.",
    "If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite will cover one unit in the UI.",
    "Scales all UI elements in the Canvas by this factor.",
    "The resolution the UI layout is designed for. If the screen resolution is larger, the UI will be scaled up, "
    "and if it's smaller, the UI will be scaled down. This is done in accordance with the Screen Match Mode.",
    "A mode used to scale the canvas area if the aspect ratio of the current resolution doesn't fit the reference "
    "resolution.",
    "Determines if the scaling is using the width or height as reference, or a mix in between.",
    "The physical unit to specify positions and sizes in.",
    "The DPI to assume if the screen DPI is not known.",
    "The pixels per inch to use for sprites that have a 'Pixels Per Unit' setting that matches the 'Reference "
    "Pixels Per Unit' setting.",
    "The amount of pixels per unit to use for dynamically created bitmaps in the UI, such as Text.",
};

template <int N>
ScriptingObject* MakeTooltip()
{
    return TooltipAttribute::Create(String(kTooltips[N])).Get();
}

bool Exists(const Ref<Canvas>& canvas) { return Object::op_Implicit(Ref<Object>(canvas.Get())); }

float AwayFromZero(float component)
{
    if (component > -kMinReferenceComponent && component < kMinReferenceComponent)
        return component < 0 ? -kMinReferenceComponent : kMinReferenceComponent;
    return component;
}
} // namespace

float CanvasScaler::UnitsPerInch(Unit unit)
{
    switch (unit)
    {
    case Unit::Centimeters:
        return 2.54f;
    case Unit::Millimeters:
        return 25.4f;
    case Unit::Inches:
        return 1;
    case Unit::Points:
        return 72;
    case Unit::Picas:
        return 6;
    }
    return 1;
}

void CanvasScaler::set_scaleFactor(float value) { m_ScaleFactor = std::max(kMinScaleFactor, value); }

void CanvasScaler::set_referenceResolution(Vector2 value)
{
    m_ReferenceResolution = Vector2(AwayFromZero(value.x), AwayFromZero(value.y));
}

void CanvasScaler::OnEnable()
{
    m_Canvas = GetComponent<Canvas>();
    Handle();
}

void CanvasScaler::OnDisable()
{
    SetScaleFactor(kNeutralScaleFactor);
    SetReferencePixelsPerUnit(kNeutralReferencePixelsPerUnit);
}

void CanvasScaler::Handle()
{
    if (!Exists(m_Canvas) || !m_Canvas->get_isRootCanvas())
        return;
    if (m_Canvas->get_renderMode() == RenderMode::WorldSpace)
    {
        HandleWorldCanvas();
        return;
    }
    switch (m_UiScaleMode)
    {
    case ScaleMode::ConstantPixelSize:
        HandleConstantPixelSize();
        break;
    case ScaleMode::ScaleWithScreenSize:
        HandleScaleWithScreenSize();
        break;
    case ScaleMode::ConstantPhysicalSize:
        HandleConstantPhysicalSize();
        break;
    }
}

void CanvasScaler::HandleWorldCanvas()
{
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPixelSize()
{
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleScaleWithScreenSize()
{
    const Vector2 screen(static_cast<float>(Screen::get_width()), static_cast<float>(Screen::get_height()));
    const float widthRatio = screen.x / m_ReferenceResolution.x;
    const float heightRatio = screen.y / m_ReferenceResolution.y;
    float factor = 0;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::MatchWidthOrHeight:
    {
        // Blended on logarithms: a weight of 0.5 gives the geometric mean of the two ratios.
        const float logWidth = std::log2(widthRatio);
        const float logHeight = std::log2(heightRatio);
        const float blended = logWidth + (logHeight - logWidth) * Mathf::Clamp01(m_MatchWidthOrHeight);
        factor = std::pow(2.0f, blended);
        break;
    }
    case ScreenMatchMode::Expand:
        factor = std::min(widthRatio, heightRatio);
        break;
    case ScreenMatchMode::Shrink:
        factor = std::max(widthRatio, heightRatio);
        break;
    }
    SetScaleFactor(factor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPhysicalSize()
{
    float dpi = Screen::get_dpi();
    if (dpi == 0)
        dpi = m_FallbackScreenDPI;
    const float target = UnitsPerInch(m_PhysicalUnit);
    SetScaleFactor(dpi / target);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit * target / m_DefaultSpriteDPI);
}

void CanvasScaler::SetScaleFactor(float scaleFactor)
{
    if (scaleFactor == m_PrevScaleFactor || !Exists(m_Canvas))
        return;
    m_Canvas->set_scaleFactor(scaleFactor);
    m_PrevScaleFactor = scaleFactor;
}

void CanvasScaler::SetReferencePixelsPerUnit(float referencePixelsPerUnit)
{
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit || !Exists(m_Canvas))
        return;
    m_Canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}

void RegisterCanvasScalerClasses(ScriptRuntime::ImageBuilder& image)
{
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    const char* scaler = "ReravUveruv.UI.CanvasScaler";
    image.Enum<CanvasScaler::ScaleMode>(scaler, "ScaleMode");
    image.Enum<CanvasScaler::ScreenMatchMode>(scaler, "ScreenMatchMode");
    image.Enum<CanvasScaler::Unit>(scaler, "Unit");
    image.Class<CanvasScaler>("ReravUveruv.UI", "CanvasScaler")
        .Attribute<RequireComponent>(
            []() -> ScriptingObject* { return RequireComponent::Create(ClassOf<Canvas>(), nullptr, nullptr).Get(); })
        .Field("m_UiScaleMode", &CanvasScaler::m_UiScaleMode, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<TooltipAttribute>(&MakeTooltip<0>)
        .Field("m_ReferencePixelsPerUnit", &CanvasScaler::m_ReferencePixelsPerUnit, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<TooltipAttribute>(&MakeTooltip<1>)
        .Field("m_ScaleFactor", &CanvasScaler::m_ScaleFactor, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<TooltipAttribute>(&MakeTooltip<2>)
        .Field("m_ReferenceResolution", &CanvasScaler::m_ReferenceResolution, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<TooltipAttribute>(&MakeTooltip<3>)
        .Field("m_ScreenMatchMode", &CanvasScaler::m_ScreenMatchMode, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<TooltipAttribute>(&MakeTooltip<4>)
        .Field("m_MatchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<TooltipAttribute>(&MakeTooltip<5>)
        .Field("m_PhysicalUnit", &CanvasScaler::m_PhysicalUnit, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<TooltipAttribute>(&MakeTooltip<6>)
        .Field("m_FallbackScreenDPI", &CanvasScaler::m_FallbackScreenDPI, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<TooltipAttribute>(&MakeTooltip<7>)
        .Field("m_DefaultSpriteDPI", &CanvasScaler::m_DefaultSpriteDPI, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<TooltipAttribute>(&MakeTooltip<8>)
        .Field("m_DynamicPixelsPerUnit", &CanvasScaler::m_DynamicPixelsPerUnit, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<TooltipAttribute>(&MakeTooltip<9>)
        .Method<&CanvasScaler::Update>("Update")
        .Method<&CanvasScaler::Handle>("Handle", kMethodVirtual)
        .Method<&CanvasScaler::HandleWorldCanvas>("HandleWorldCanvas", kMethodVirtual)
        .Method<&CanvasScaler::HandleConstantPixelSize>("HandleConstantPixelSize", kMethodVirtual)
        .Method<&CanvasScaler::HandleScaleWithScreenSize>("HandleScaleWithScreenSize", kMethodVirtual)
        .Method<&CanvasScaler::HandleConstantPhysicalSize>("HandleConstantPhysicalSize", kMethodVirtual);
}
} // namespace ReravUveruv::UI
