#include "ReravUveruv.UI/ScrollRect.h"

#include "ReravUveruv.UI/Scrollbar.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cmath>
#include <limits>

namespace ReravUveruv::UI
{
namespace
{
using EventSystems::PointerEventData;

float& ScrollAxisOf(Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float& ScrollAxisOf(Vector3& v, int32_t axis) { return axis == 0 ? v.x : v.y; }

bool IsLeftScrollButton(const PointerEventData* data) { return data->button == PointerEventData::InputButton::Left; }

bool SameTransform(const Ref<Transform>& a, const Ref<Transform>& b)
{
    return a && b && !a->IsScriptNull() && !b->IsScriptNull() && a->GetInstanceID() == b->GetInstanceID();
}
} // namespace

ScrollRect::ScrollRect()
    : m_OnValueChanged(ScriptRuntime::New<ScrollRectEvent>()), m_Corners(ScriptRuntime::NewArray<Vector3>(4))
{
}

// [SECTION] Properties

void ScrollRect::set_viewport(Ref<RectTransform> value)
{
    m_Viewport = std::move(value);
    m_ViewRectCache = nullptr;
    SetDirtyCaching();
}

void ScrollRect::AddScrollbarListener(const Ref<Scrollbar>& scrollbar, int32_t axis)
{
    if (!scrollbar)
        return;
    Ref<ScrollRect> self(this);
    scrollbar->get_onValueChanged()->AddListener(
        axis == 0 ? KorvoAction<float>::Bind<&ScrollRect::SetHorizontalNormalizedPosition>(self)
                  : KorvoAction<float>::Bind<&ScrollRect::SetVerticalNormalizedPosition>(self));
}

void ScrollRect::RemoveScrollbarListener(const Ref<Scrollbar>& scrollbar, int32_t axis)
{
    if (!scrollbar)
        return;
    Ref<ScrollRect> self(this);
    scrollbar->get_onValueChanged()->RemoveListener(
        axis == 0 ? KorvoAction<float>::Bind<&ScrollRect::SetHorizontalNormalizedPosition>(self)
                  : KorvoAction<float>::Bind<&ScrollRect::SetVerticalNormalizedPosition>(self));
}

void ScrollRect::set_horizontalScrollbar(Ref<Scrollbar> value)
{
    RemoveScrollbarListener(m_HorizontalScrollbar, 0);
    m_HorizontalScrollbar = std::move(value);
    AddScrollbarListener(m_HorizontalScrollbar, 0);
    SetDirtyCaching();
}

void ScrollRect::set_verticalScrollbar(Ref<Scrollbar> value)
{
    RemoveScrollbarListener(m_VerticalScrollbar, 1);
    m_VerticalScrollbar = std::move(value);
    AddScrollbarListener(m_VerticalScrollbar, 1);
    SetDirtyCaching();
}

void ScrollRect::set_horizontalScrollbarVisibility(ScrollbarVisibility value)
{
    m_HorizontalScrollbarVisibility = value;
    SetDirtyCaching();
}

void ScrollRect::set_verticalScrollbarVisibility(ScrollbarVisibility value)
{
    m_VerticalScrollbarVisibility = value;
    SetDirtyCaching();
}

void ScrollRect::set_horizontalScrollbarSpacing(float value)
{
    m_HorizontalScrollbarSpacing = value;
    SetDirty();
}

void ScrollRect::set_verticalScrollbarSpacing(float value)
{
    m_VerticalScrollbarSpacing = value;
    SetDirty();
}

Ref<RectTransform> ScrollRect::get_viewRect()
{
    if (!m_ViewRectCache)
        m_ViewRectCache = m_Viewport;
    if (!m_ViewRectCache)
        m_ViewRectCache = As<RectTransform>(get_transform().Get());
    return m_ViewRectCache;
}

Ref<RectTransform> ScrollRect::get_rectTransform()
{
    if (!m_RectTransformCache)
        m_RectTransformCache = GetComponent<RectTransform>();
    return m_RectTransformCache;
}

bool ScrollRect::IsActive() { return UIBehaviour::IsActive() && m_Content; }

// [SECTION] Bounds and offsets

Bounds ScrollRect::GetBounds()
{
    if (!m_Content)
        return Bounds();
    constexpr float kMax = std::numeric_limits<float>::max();
    Vector3 vMin(kMax, kMax, kMax);
    Vector3 vMax(-kMax, -kMax, -kMax);
    m_Content->GetWorldCorners(m_Corners);
    const Matrix4x4 toLocal = get_viewRect()->get_worldToLocalMatrix();
    for (int32_t j = 0; j < 4; ++j)
    {
        const Vector3 v = toLocal.MultiplyPoint3x4((*m_Corners)[j]);
        vMin = Vector3::Min(v, vMin);
        vMax = Vector3::Max(v, vMax);
    }
    Bounds bounds(vMin, Vector3::zero());
    bounds.Encapsulate(vMax);
    return bounds;
}

void ScrollRect::RefreshBounds()
{
    const Rect view = get_viewRect()->get_rect();
    m_ViewBounds = Bounds(Vector3(view.center()), Vector3(view.size()));
    m_ContentBounds = GetBounds();
}

void ScrollRect::UpdateBounds()
{
    RefreshBounds();
    if (!m_Content)
        return;
    // Content smaller than the view counts as exactly as large, grown from its pivot.
    const Vector3 contentSize = m_ContentBounds.size();
    Vector3 contentPos = m_ContentBounds.center();
    const Vector3 excess = m_ViewBounds.size() - contentSize;
    Vector3 size = contentSize;
    const Vector2 pivot = m_Content->get_pivot();
    if (excess.x > 0)
    {
        contentPos.x -= excess.x * (pivot.x - 0.5f);
        size.x = m_ViewBounds.size().x;
    }
    if (excess.y > 0)
    {
        contentPos.y -= excess.y * (pivot.y - 0.5f);
        size.y = m_ViewBounds.size().y;
    }
    m_ContentBounds.set_size(size);
    m_ContentBounds.set_center(contentPos);
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta)
{
    Vector2 offset = Vector2::zero();
    if (m_MovementType == MovementType::Unrestricted)
        return offset;
    Vector2 vMin(m_ContentBounds.min().x, m_ContentBounds.min().y);
    Vector2 vMax(m_ContentBounds.max().x, m_ContentBounds.max().y);
    const Vector3 viewMin = m_ViewBounds.min();
    const Vector3 viewMax = m_ViewBounds.max();
    if (m_Horizontal)
    {
        vMin.x += delta.x;
        vMax.x += delta.x;
        if (vMin.x > viewMin.x)
            offset.x = viewMin.x - vMin.x;
        else if (vMax.x < viewMax.x)
            offset.x = viewMax.x - vMax.x;
    }
    if (m_Vertical)
    {
        vMin.y += delta.y;
        vMax.y += delta.y;
        if (vMax.y < viewMax.y)
            offset.y = viewMax.y - vMax.y;
        else if (vMin.y > viewMin.y)
            offset.y = viewMin.y - vMin.y;
    }
    return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    const float sign = overStretching >= 0 ? 1.0f : -1.0f;
    return (1 - 1 / (std::fabs(overStretching) * kElasticResistance / viewSize + 1)) * viewSize * sign;
}

// [SECTION] Drag and wheel

void ScrollRect::OnInitializePotentialDrag(PointerEventData* eventData)
{
    if (!IsLeftScrollButton(eventData))
        return;
    m_Velocity = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData* eventData)
{
    if (!IsLeftScrollButton(eventData) || !IsActive())
        return;
    UpdateBounds();
    m_DragStartCursor = Vector2::zero();
    Vector2 cursor;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->position,
                                                                 eventData->get_pressEventCamera(), cursor))
        m_DragStartCursor = cursor;
    m_DragStartContentPosition = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData* eventData)
{
    if (!IsLeftScrollButton(eventData) || !IsActive())
        return;
    Vector2 cursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->position,
                                                                  eventData->get_pressEventCamera(), cursor))
        return;
    UpdateBounds();
    Vector2 position = m_DragStartContentPosition + (cursor - m_DragStartCursor);
    const Vector2 offset = CalculateOffset(position - m_Content->get_anchoredPosition());
    position = position + offset;
    if (m_MovementType == MovementType::Elastic)
    {
        // A view of no size yet (before the first layout) has nothing to stretch against.
        const Vector3 viewSize = m_ViewBounds.size();
        if (offset.x != 0 && viewSize.x > 0)
            position.x -= RubberDelta(offset.x, viewSize.x);
        if (offset.y != 0 && viewSize.y > 0)
            position.y -= RubberDelta(offset.y, viewSize.y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData* eventData)
{
    if (!IsLeftScrollButton(eventData))
        return;
    m_Dragging = false;
}

void ScrollRect::OnScroll(PointerEventData* data)
{
    if (!IsActive())
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = data->scrollDelta;
    delta.y *= -1;
    if (m_Vertical && !m_Horizontal)
    {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = m_Content->get_anchoredPosition();
    position = position + delta * m_ScrollSensitivity;
    if (m_MovementType == MovementType::Clamped)
        position = position + CalculateOffset(position - m_Content->get_anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    const Vector2 current = m_Content->get_anchoredPosition();
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    if (position != current)
    {
        m_Content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

// [SECTION] The frame

void ScrollRect::LateUpdate()
{
    if (!m_Content)
        return;
    EnsureLayoutHasRebuilt();
    UpdateScrollbarVisibility();
    UpdateBounds();
    const float deltaTime = Time::get_unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero());
    // A frame without elapsed time has no speed to take or spend: dividing by it would leave the
    // velocity and the content position infinite.
    if (deltaTime > 0)
    {
        if (!m_Dragging && (offset != Vector2::zero() || m_Velocity != Vector2::zero()))
        {
            Vector2 position = m_Content->get_anchoredPosition();
            Vector2 anchored = position;
            for (int32_t axis = 0; axis < 2; ++axis)
            {
                float& velocity = ScrollAxisOf(m_Velocity, axis);
                if (m_MovementType == MovementType::Elastic && ScrollAxisOf(offset, axis) != 0)
                {
                    const float current = ScrollAxisOf(anchored, axis);
                    ScrollAxisOf(position, axis) = Mathf::SmoothDamp(current, current + ScrollAxisOf(offset, axis), velocity,
                                                               m_Elasticity, std::numeric_limits<float>::infinity(), deltaTime);
                }
                else if (m_Inertia)
                {
                    velocity *= std::pow(m_DecelerationRate, deltaTime);
                    if (std::fabs(velocity) < 1)
                        velocity = 0;
                    ScrollAxisOf(position, axis) += velocity * deltaTime;
                }
                else
                    velocity = 0;
            }
            if (m_Velocity != Vector2::zero())
            {
                if (m_MovementType == MovementType::Clamped)
                {
                    offset = CalculateOffset(position - m_Content->get_anchoredPosition());
                    position = position + offset;
                }
                SetContentAnchoredPosition(position);
            }
        }
        if (m_Dragging && m_Inertia)
        {
            const Vector2 newVelocity = (m_Content->get_anchoredPosition() - m_PreviousPosition) / deltaTime;
            const float t = Mathf::Clamp01(deltaTime * 10);
            m_Velocity = m_Velocity + (newVelocity - m_Velocity) * t;
        }
    }
    if (m_ViewBounds != m_PreviousViewBounds || m_ContentBounds != m_PreviousContentBounds ||
        m_Content->get_anchoredPosition() != m_PreviousPosition)
    {
        UpdateScrollbars(offset);
        m_OnValueChanged->Invoke(get_normalizedPosition());
        UpdatePrevData();
    }
}

void ScrollRect::UpdatePrevData()
{
    m_PreviousPosition = m_Content ? m_Content->get_anchoredPosition() : Vector2::zero();
    m_PreviousViewBounds = m_ViewBounds;
    m_PreviousContentBounds = m_ContentBounds;
}

void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    const Vector3 contentSize = m_ContentBounds.size();
    const Vector3 viewSize = m_ViewBounds.size();
    if (m_HorizontalScrollbar)
    {
        m_HorizontalScrollbar->set_size(contentSize.x > 0 ? Mathf::Clamp01((viewSize.x - std::fabs(offset.x)) / contentSize.x) : 1);
        m_HorizontalScrollbar->Set(get_horizontalNormalizedPosition(), true);
    }
    if (m_VerticalScrollbar)
    {
        m_VerticalScrollbar->set_size(contentSize.y > 0 ? Mathf::Clamp01((viewSize.y - std::fabs(offset.y)) / contentSize.y) : 1);
        m_VerticalScrollbar->Set(get_verticalNormalizedPosition(), true);
    }
}

// [SECTION] Normalized positions

Vector2 ScrollRect::get_normalizedPosition()
{
    return Vector2(get_horizontalNormalizedPosition(), get_verticalNormalizedPosition());
}

void ScrollRect::set_normalizedPosition(Vector2 value)
{
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

float ScrollRect::get_horizontalNormalizedPosition()
{
    UpdateBounds();
    const float contentSize = m_ContentBounds.size().x;
    const float viewSize = m_ViewBounds.size().x;
    if (contentSize <= viewSize)
        return m_ViewBounds.min().x > m_ContentBounds.min().x ? 1.0f : 0.0f;
    return (m_ViewBounds.min().x - m_ContentBounds.min().x) / (contentSize - viewSize);
}

float ScrollRect::get_verticalNormalizedPosition()
{
    UpdateBounds();
    const float contentSize = m_ContentBounds.size().y;
    const float viewSize = m_ViewBounds.size().y;
    if (contentSize <= viewSize)
        return m_ViewBounds.min().y > m_ContentBounds.min().y ? 1.0f : 0.0f;
    return (m_ViewBounds.min().y - m_ContentBounds.min().y) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(float value, int32_t axis)
{
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    if (!m_Content)
        return;
    Vector3 contentSize = m_ContentBounds.size();
    Vector3 viewSize = m_ViewBounds.size();
    Vector3 viewMin = m_ViewBounds.min();
    Vector3 contentMin = m_ContentBounds.min();
    const float hidden = ScrollAxisOf(contentSize, axis) - ScrollAxisOf(viewSize, axis);
    const float contentBoundsMinPosition = ScrollAxisOf(viewMin, axis) - value * hidden;
    Vector3 localPosition = m_Content->get_localPosition();
    const float newLocalPosition = ScrollAxisOf(localPosition, axis) + contentBoundsMinPosition - ScrollAxisOf(contentMin, axis);
    if (std::fabs(ScrollAxisOf(localPosition, axis) - newLocalPosition) > kMoveThreshold)
    {
        ScrollAxisOf(localPosition, axis) = newLocalPosition;
        m_Content->set_localPosition(localPosition);
        ScrollAxisOf(m_Velocity, axis) = 0;
        UpdateBounds();
    }
}

// [SECTION] Rebuild, enable and dirty marking

void ScrollRect::Rebuild(CanvasUpdate executing)
{
    if (executing == CanvasUpdate::BeforeLayout)
        UpdateCachedData();
    if (executing == CanvasUpdate::AfterLayout)
    {
        UpdateBounds();
        UpdateScrollbars(Vector2::zero());
        UpdatePrevData();
        m_LayoutRebuiltOnce = true;
    }
}

void ScrollRect::EnsureLayoutHasRebuilt()
{
    if (!m_LayoutRebuiltOnce && !CanvasUpdateRegistry::IsRebuildingLayout())
        Canvas::ForceUpdateCanvases();
}

void ScrollRect::OnEnable()
{
    UIBehaviour::OnEnable();
    AddScrollbarListener(m_HorizontalScrollbar, 0);
    AddScrollbarListener(m_VerticalScrollbar, 1);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

void ScrollRect::OnDisable()
{
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    RemoveScrollbarListener(m_HorizontalScrollbar, 0);
    RemoveScrollbarListener(m_VerticalScrollbar, 1);
    m_LayoutRebuiltOnce = false;
    m_Tracker.Clear();
    m_Velocity = Vector2::zero();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void ScrollRect::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ScrollRect::SetDirtyCaching()
{
    if (!IsActive())
        return;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

// [SECTION] Scrollbar visibility and the viewport's layout

bool ScrollRect::get_hScrollingNeeded()
{
    if (!Application::get_isPlaying())
        return true;
    return m_ContentBounds.size().x > m_ViewBounds.size().x + kMoveThreshold;
}

bool ScrollRect::get_vScrollingNeeded()
{
    if (!Application::get_isPlaying())
        return true;
    return m_ContentBounds.size().y > m_ViewBounds.size().y + kMoveThreshold;
}

void ScrollRect::UpdateCachedData()
{
    Ref<Transform> own = get_transform();
    m_HScrollbarRect = m_HorizontalScrollbar ? As<RectTransform>(m_HorizontalScrollbar->get_transform().Get()) : nullptr;
    m_VScrollbarRect = m_VerticalScrollbar ? As<RectTransform>(m_VerticalScrollbar->get_transform().Get()) : nullptr;
    const bool viewIsChild = SameTransform(get_viewRect()->get_parent(), own);
    const bool hScrollbarIsChild = !m_HScrollbarRect || SameTransform(m_HScrollbarRect->get_parent(), own);
    const bool vScrollbarIsChild = !m_VScrollbarRect || SameTransform(m_VScrollbarRect->get_parent(), own);
    const bool allAreChildren = viewIsChild && hScrollbarIsChild && vScrollbarIsChild;
    m_HScrollbarExpands = allAreChildren && m_HScrollbarRect &&
                          m_HorizontalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_VScrollbarExpands = allAreChildren && m_VScrollbarRect &&
                          m_VerticalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_HScrollbarHeight = m_HScrollbarRect ? m_HScrollbarRect->get_rect().height() : 0;
    m_VScrollbarWidth = m_VScrollbarRect ? m_VScrollbarRect->get_rect().width() : 0;
}

void ScrollRect::UpdateScrollbarVisibility()
{
    const auto update = [](const Ref<Scrollbar>& scrollbar, ScrollbarVisibility visibility, bool needed) {
        if (!scrollbar || visibility == ScrollbarVisibility::AlwaysVisible)
            return;
        Ref<GameObject> go = scrollbar->get_gameObject();
        if (go->get_activeSelf() != needed)
            go->SetActive(needed);
    };
    update(m_VerticalScrollbar, m_VerticalScrollbarVisibility, get_vScrollingNeeded());
    update(m_HorizontalScrollbar, m_HorizontalScrollbarVisibility, get_hScrollingNeeded());
}

void ScrollRect::SetLayoutHorizontal()
{
    m_Tracker.Clear();
    Ref<RectTransform> view = get_viewRect();
    if (m_HScrollbarExpands || m_VScrollbarExpands)
    {
        m_Tracker.Add(Ref<Object>(this), view, DrivenTransformProperties(kViewportDrivenProperties));
        view->set_anchorMin(Vector2::zero());
        view->set_anchorMax(Vector2::one());
        view->set_sizeDelta(Vector2::zero());
        view->set_anchoredPosition(Vector2::zero());
        LayoutRebuilder::ForceRebuildLayoutImmediate(m_Content);
        RefreshBounds();
    }
    if (m_VScrollbarExpands && get_vScrollingNeeded())
    {
        view->set_sizeDelta(Vector2(-(m_VScrollbarWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y));
        LayoutRebuilder::ForceRebuildLayoutImmediate(m_Content);
        RefreshBounds();
    }
    if (m_HScrollbarExpands && get_hScrollingNeeded())
    {
        view->set_sizeDelta(Vector2(view->get_sizeDelta().x, -(m_HScrollbarHeight + m_HorizontalScrollbarSpacing)));
        RefreshBounds();
    }
    // The width only now turned out to need the vertical scrollbar's room.
    if (m_VScrollbarExpands && get_vScrollingNeeded() && view->get_sizeDelta().x == 0 && view->get_sizeDelta().y < 0)
        view->set_sizeDelta(Vector2(-(m_VScrollbarWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y));
}

void ScrollRect::SetLayoutVertical()
{
    UpdateScrollbarLayout();
    RefreshBounds();
}

void ScrollRect::UpdateScrollbarLayout()
{
    if (m_VScrollbarExpands && m_HorizontalScrollbar && m_HScrollbarRect)
    {
        m_Tracker.Add(Ref<Object>(this), m_HScrollbarRect, DrivenTransformProperties(kHorizontalScrollbarDrivenProperties));
        m_HScrollbarRect->set_anchorMin(Vector2(0, m_HScrollbarRect->get_anchorMin().y));
        m_HScrollbarRect->set_anchorMax(Vector2(1, m_HScrollbarRect->get_anchorMax().y));
        m_HScrollbarRect->set_anchoredPosition(Vector2(0, m_HScrollbarRect->get_anchoredPosition().y));
        const float width = get_vScrollingNeeded() ? -(m_VScrollbarWidth + m_VerticalScrollbarSpacing) : 0;
        m_HScrollbarRect->set_sizeDelta(Vector2(width, m_HScrollbarRect->get_sizeDelta().y));
    }
    if (m_HScrollbarExpands && m_VerticalScrollbar && m_VScrollbarRect)
    {
        m_Tracker.Add(Ref<Object>(this), m_VScrollbarRect, DrivenTransformProperties(kVerticalScrollbarDrivenProperties));
        m_VScrollbarRect->set_anchorMin(Vector2(m_VScrollbarRect->get_anchorMin().x, 0));
        m_VScrollbarRect->set_anchorMax(Vector2(m_VScrollbarRect->get_anchorMax().x, 1));
        m_VScrollbarRect->set_anchoredPosition(Vector2(m_VScrollbarRect->get_anchoredPosition().x, 0));
        const float height = get_hScrollingNeeded() ? -(m_HScrollbarHeight + m_HorizontalScrollbarSpacing) : 0;
        m_VScrollbarRect->set_sizeDelta(Vector2(m_VScrollbarRect->get_sizeDelta().x, height));
    }
}

// [SECTION] Registration

void RegisterScrollRectClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    auto scrollRect = image.Class<ScrollRect>(ui, "ScrollRect");
    image.Enum<ScrollRect::MovementType>(ui, "MovementType").DeclaringType<ScrollRect>();
    image.Enum<ScrollRect::ScrollbarVisibility>(ui, "ScrollbarVisibility").DeclaringType<ScrollRect>();
    image.Class<ScrollRectEvent>(ui, "ScrollRectEvent").DeclaringType<ScrollRect>().Serializable();
    scrollRect
        .Implements<EventSystems::IInitializePotentialDragHandler>()
        .Implements<EventSystems::IBeginDragHandler>()
        .Implements<EventSystems::IDragHandler>()
        .Implements<EventSystems::IEndDragHandler>()
        .Implements<EventSystems::IScrollHandler>()
        .Implements<ICanvasElement>()
        .Implements<ILayoutElement>()
        .Implements<ILayoutGroup>()
        .Implements<ILayoutController>()
        .Attribute<RequireComponent>(
            []() -> ScriptingObject* { return RequireComponent::Create(ClassOf<RectTransform>(), nullptr, nullptr).Get(); })
        .Attribute<DisallowMultipleComponent>()
        .Method<&ScrollRect::LateUpdate>("LateUpdate", kMethodPublic | kMethodVirtual)
        .Method<&ScrollRect::SetHorizontalNormalizedPosition>("SetHorizontalNormalizedPosition")
        .Method<&ScrollRect::SetVerticalNormalizedPosition>("SetVerticalNormalizedPosition")
        .Field("m_Content", &ScrollRect::m_Content, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Horizontal", &ScrollRect::m_Horizontal, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Vertical", &ScrollRect::m_Vertical, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_MovementType", &ScrollRect::m_MovementType, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Elasticity", &ScrollRect::m_Elasticity, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Inertia", &ScrollRect::m_Inertia, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_DecelerationRate", &ScrollRect::m_DecelerationRate, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_ScrollSensitivity", &ScrollRect::m_ScrollSensitivity, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Viewport", &ScrollRect::m_Viewport, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_HorizontalScrollbar", &ScrollRect::m_HorizontalScrollbar, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_VerticalScrollbar", &ScrollRect::m_VerticalScrollbar, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_HorizontalScrollbarVisibility", &ScrollRect::m_HorizontalScrollbarVisibility, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_VerticalScrollbarVisibility", &ScrollRect::m_VerticalScrollbarVisibility, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_HorizontalScrollbarSpacing", &ScrollRect::m_HorizontalScrollbarSpacing, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_VerticalScrollbarSpacing", &ScrollRect::m_VerticalScrollbarSpacing, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_OnValueChanged", &ScrollRect::m_OnValueChanged, kPrivate)
        .FieldAttribute<SerializeField>();
}
} // namespace ReravUveruv::UI
