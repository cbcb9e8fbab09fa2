#pragma once
// ScrollRect moves a content rect inside a viewport: by pointer drags, the scroll wheel and coasting
// after a drag, springing back (elastic) or stopping (clamped) at the content's edges. It keeps a
// linked scrollbar per axis in step with the content, hides scrollbars whose axis needs no
// scrolling, and as a layout group lets the viewport take a hidden scrollbar's room. Positions and
// bounds are in the viewport's local space; only x and y take part.

#include "ReravUveruv.UI/CanvasUpdateRegistry.h"
#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/Scrollbar.h"
#include "ReravUveruv.UI/UIBehaviour.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/Math/Bounds.h"

namespace ReravUveruv::UI
{
class ScrollRectEvent final : public Events::KorvoEvent<Vector2>
{
    KORVO_SCRIPT_CLASS(ScrollRectEvent, Events::KorvoEvent<Vector2>)
};

class ScrollRect : public EventSystems::UIBehaviour,
                   public EventSystems::IInitializePotentialDragHandler,
                   public EventSystems::IBeginDragHandler,
                   public EventSystems::IDragHandler,
                   public EventSystems::IEndDragHandler,
                   public EventSystems::IScrollHandler,
                   public ICanvasElement,
                   public ILayoutElement,
                   public ILayoutGroup
{
    KORVO_SCRIPT_CLASS(ScrollRect, EventSystems::UIBehaviour)
public:
    enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    enum class ScrollbarVisibility : int32_t { AlwaysVisible = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

    // The pull resistance of an elastic edge.
    static constexpr float kElasticResistance = 0.55f;
    // Positions and sizes closer than this count as equal.
    static constexpr float kMoveThreshold = 0.01f;
    // What the layout pass drives of the viewport and of each scrollbar.
    static constexpr int32_t kViewportDrivenProperties = 0x3F06;
    static constexpr int32_t kHorizontalScrollbarDrivenProperties = 0x1502;
    static constexpr int32_t kVerticalScrollbarDrivenProperties = 0x2A04;

    ScrollRect();

    Ref<RectTransform> get_content() { return m_Content; }
    void set_content(Ref<RectTransform> value) { m_Content = std::move(value); }
    bool get_horizontal() const { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() const { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    MovementType get_movementType() const { return m_MovementType; }
    void set_movementType(MovementType value) { m_MovementType = value; }
    float get_elasticity() const { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() const { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() const { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() const { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    Ref<RectTransform> get_viewport() { return m_Viewport; }
    // Also forgets the cached view rect, so a viewport assigned after first use takes effect.
    void set_viewport(Ref<RectTransform> value);
    Ref<Scrollbar> get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    void set_horizontalScrollbar(Ref<Scrollbar> value);
    Ref<Scrollbar> get_verticalScrollbar() { return m_VerticalScrollbar; }
    void set_verticalScrollbar(Ref<Scrollbar> value);
    ScrollbarVisibility get_horizontalScrollbarVisibility() const { return m_HorizontalScrollbarVisibility; }
    void set_horizontalScrollbarVisibility(ScrollbarVisibility value);
    ScrollbarVisibility get_verticalScrollbarVisibility() const { return m_VerticalScrollbarVisibility; }
    void set_verticalScrollbarVisibility(ScrollbarVisibility value);
    float get_horizontalScrollbarSpacing() const { return m_HorizontalScrollbarSpacing; }
    void set_horizontalScrollbarSpacing(float value);
    float get_verticalScrollbarSpacing() const { return m_VerticalScrollbarSpacing; }
    void set_verticalScrollbarSpacing(float value);
    Ref<ScrollRectEvent> get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(Ref<ScrollRectEvent> value) { m_OnValueChanged = std::move(value); }
    Vector2 get_velocity() const { return m_Velocity; }
    void set_velocity(Vector2 value) { m_Velocity = value; }

    // The viewport, else the scroll view's own rect.
    Ref<RectTransform> get_viewRect();
    Vector2 get_normalizedPosition();
    void set_normalizedPosition(Vector2 value);
    float get_horizontalNormalizedPosition();
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float get_verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    bool get_hScrollingNeeded();
    bool get_vScrollingNeeded();

    void StopMovement() { m_Velocity = Vector2::zero(); }
    // (1 - 1 / (|overStretching| * 0.55 / viewSize + 1)) * viewSize, with the sign of overStretching.
    static float RubberDelta(float overStretching, float viewSize);

    void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData) override;
    void OnBeginDrag(EventSystems::PointerEventData* eventData) override;
    void OnDrag(EventSystems::PointerEventData* eventData) override;
    void OnEndDrag(EventSystems::PointerEventData* eventData) override;
    void OnScroll(EventSystems::PointerEventData* data) override;
    virtual void LateUpdate();

    void Rebuild(CanvasUpdate executing) override;
    Ref<Transform> get_transform() override { return Component::get_transform(); }
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    bool IsActive() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return -1; }
    float get_preferredWidth() override { return -1; }
    float get_flexibleWidth() override { return -1; }
    float get_minHeight() override { return -1; }
    float get_preferredHeight() override { return -1; }
    float get_flexibleHeight() override { return -1; }
    int32_t get_layoutPriority() override { return -1; }
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    // The scrollbars' listeners.
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    Ref<RectTransform> m_Content;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 1.0f;
    Ref<RectTransform> m_Viewport;
    Ref<Scrollbar> m_HorizontalScrollbar;
    Ref<Scrollbar> m_VerticalScrollbar;
    ScrollbarVisibility m_HorizontalScrollbarVisibility = ScrollbarVisibility::AlwaysVisible;
    ScrollbarVisibility m_VerticalScrollbarVisibility = ScrollbarVisibility::AlwaysVisible;
    float m_HorizontalScrollbarSpacing = 0;
    float m_VerticalScrollbarSpacing = 0;
    Ref<ScrollRectEvent> m_OnValueChanged;

    Vector2 m_DragStartCursor;
    Vector2 m_DragStartContentPosition;
    Ref<RectTransform> m_ViewRectCache;
    Bounds m_ContentBounds;
    Bounds m_ViewBounds;
    Vector2 m_Velocity;
    bool m_Dragging = false;
    Vector2 m_PreviousPosition;
    Bounds m_PreviousContentBounds;
    Bounds m_PreviousViewBounds;
    bool m_LayoutRebuiltOnce = false;
    bool m_HScrollbarExpands = false;
    bool m_VScrollbarExpands = false;
    float m_HScrollbarHeight = 0;
    float m_VScrollbarWidth = 0;
    Ref<RectTransform> m_RectTransformCache;
    Ref<RectTransform> m_HScrollbarRect;
    Ref<RectTransform> m_VScrollbarRect;
    DrivenRectTransformTracker m_Tracker;
    Ref<Array<Vector3>> m_Corners;

protected:
    Ref<RectTransform> get_rectTransform();
    // Dragging, the wheel and coasting move the content only through this.
    virtual void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int32_t axis);
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta);
    void UpdatePrevData();
    void UpdateScrollbars(Vector2 offset);
    void EnsureLayoutHasRebuilt();
    void SetDirty();
    void SetDirtyCaching();
    void UpdateScrollbarVisibility();
    void UpdateScrollbarLayout();
    void UpdateCachedData();

private:
    Bounds GetBounds();
    void RefreshBounds();
    void AddScrollbarListener(const Ref<Scrollbar>& scrollbar, int32_t axis);
    void RemoveScrollbarListener(const Ref<Scrollbar>& scrollbar, int32_t axis);
};

void RegisterScrollRectClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
