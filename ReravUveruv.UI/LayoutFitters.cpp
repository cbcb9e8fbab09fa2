#include "ReravUveruv.UI/LayoutFitters.h"

#include "ReravUveruv.UI/SetPropertyUtility.h"

#include "Runtime/ScriptApi/Attributes.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace ReravUveruv::UI
{
// [SECTION] ContentSizeFitter

Ref<RectTransform> ContentSizeFitter::get_rectTransform()
{
    if (!m_Rect)
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    if (SetPropertyUtility::SetStruct(m_HorizontalFit, value))
        SetDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (SetPropertyUtility::SetStruct(m_VerticalFit, value))
        SetDirty();
}

void ContentSizeFitter::SetDirty()
{
    if (IsActive())
        LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ContentSizeFitter::SetLayoutHorizontal()
{
    m_Tracker.Clear();
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int32_t axis)
{
    const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    Ref<RectTransform> rect = get_rectTransform();
    if (fit == FitMode::Unconstrained)
    {
        m_Tracker.Add(Ref<Object>(this), rect, DrivenTransformProperties::None);
        return;
    }
    m_Tracker.Add(Ref<Object>(this), rect, axis == 0 ? kDrivenSizeDeltaX : kDrivenSizeDeltaY);
    if (fit == FitMode::MinSize)
        rect->SetSizeWithCurrentAnchors(axis, LayoutUtility::GetMinSize(rect, axis));
    else
        rect->SetSizeWithCurrentAnchors(axis, LayoutUtility::GetPreferredSize(rect, axis));
}

// [SECTION] AspectRatioFitter

Ref<RectTransform> AspectRatioFitter::get_rectTransform()
{
    if (!m_Rect)
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (SetPropertyUtility::SetStruct(m_AspectMode, value))
        SetDirty();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (SetPropertyUtility::SetStruct(m_AspectRatio, value))
        SetDirty();
}

void AspectRatioFitter::SetDirty()
{
    if (IsActive())
        UpdateRect();
}

void AspectRatioFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void AspectRatioFitter::UpdateRect()
{
    if (!IsActive())
        return;
    m_Tracker.Clear();
    // Every mode divides by the ratio or scales by it; zero, negative and NaN size nothing.
    if (!(m_AspectRatio > 0))
        return;
    Ref<RectTransform> rect = get_rectTransform();
    switch (m_AspectMode)
    {
    case AspectMode::WidthControlsHeight:
        m_Tracker.Add(Ref<Object>(this), rect, kDrivenSizeDeltaY);
        rect->SetSizeWithCurrentAnchors(1, rect->get_rect().width() / m_AspectRatio);
        break;
    case AspectMode::HeightControlsWidth:
        m_Tracker.Add(Ref<Object>(this), rect, kDrivenSizeDeltaX);
        rect->SetSizeWithCurrentAnchors(0, rect->get_rect().height() * m_AspectRatio);
        break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent:
    {
        m_Tracker.Add(Ref<Object>(this), rect, kDrivenStretchedToParent);
        rect->set_anchorMin(Vector2(0, 0));
        rect->set_anchorMax(Vector2(1, 1));
        rect->set_anchoredPosition(Vector2(0, 0));
        Vector2 sizeDelta(0, 0);
        const Vector2 parent = GetParentSize();
        // Fit matches the parent's height when the parent is relatively wider, envelope its width.
        if ((parent.y * m_AspectRatio < parent.x) != (m_AspectMode == AspectMode::FitInParent))
            sizeDelta.y = GetSizeDeltaToProduceSize(parent.x / m_AspectRatio, 1);
        else
            sizeDelta.x = GetSizeDeltaToProduceSize(parent.y * m_AspectRatio, 0);
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    case AspectMode::None:
        break;
    }
}

float AspectRatioFitter::GetSizeDeltaToProduceSize(float size, int32_t axis)
{
    Ref<RectTransform> rect = get_rectTransform();
    return size - GetParentSize()[axis] * (rect->get_anchorMax()[axis] - rect->get_anchorMin()[axis]);
}

Vector2 AspectRatioFitter::GetParentSize() { return get_rectTransform()->GetParentSize(); }

void RegisterLayoutFitterClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    const auto requireRect = []() -> ScriptingObject* {
        return RequireComponent::Create(ClassOf<RectTransform>(), nullptr, nullptr).Get();
    };
    image.Enum<ContentSizeFitter::FitMode>("ReravUveruv.UI.ContentSizeFitter", "FitMode");
    image.Class<ContentSizeFitter>(ui, "ContentSizeFitter")
        .Implements<ILayoutSelfController>()
        .Implements<ILayoutController>()
        .Attribute<RequireComponent>(requireRect)
        .Field("m_HorizontalFit", &ContentSizeFitter::m_HorizontalFit, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_VerticalFit", &ContentSizeFitter::m_VerticalFit, kPrivate)
        .FieldAttribute<SerializeField>();
    image.Enum<AspectRatioFitter::AspectMode>("ReravUveruv.UI.AspectRatioFitter", "AspectMode");
    image.Class<AspectRatioFitter>(ui, "AspectRatioFitter")
        .Implements<ILayoutSelfController>()
        .Implements<ILayoutController>()
        .Attribute<RequireComponent>(requireRect)
        .Field("m_AspectMode", &AspectRatioFitter::m_AspectMode, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_AspectRatio", &AspectRatioFitter::m_AspectRatio, kPrivate)
        .FieldAttribute<SerializeField>();
}
} // namespace ReravUveruv::UI
