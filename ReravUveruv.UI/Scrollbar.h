#pragma once
// Scrollbar: a handle sliding in its parent rect. The value runs 0..1 (snapped to a grid of steps
// when there are more than one), the size is the part of the container the handle covers. The
// handle's anchors follow value and size. The handle is dragged; holding the pointer on the track
// pages toward it once per frame; keys along the axis step the value, keys across it navigate.

#include "ReravUveruv.UI/CanvasUpdateRegistry.h"
#include "ReravUveruv.UI/Selectable.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/KorvoEvent.h"

namespace ReravUveruv::UI
{
class ScrollEvent final : public Events::KorvoEvent<float>
{
    KORVO_SCRIPT_CLASS(ScrollEvent, Events::KorvoEvent<float>)
};

class Scrollbar : public Selectable,
                  public EventSystems::IBeginDragHandler,
                  public EventSystems::IDragHandler,
                  public EventSystems::IInitializePotentialDragHandler,
                  public ICanvasElement
{
    KORVO_SCRIPT_CLASS(Scrollbar, Selectable)
public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };

    // What the handle's anchors give up to the scrollbar.
    static constexpr int32_t kHandleDrivenProperties = 0xF00;

    Scrollbar();

    Ref<RectTransform> get_handleRect() { return m_HandleRect; }
    void set_handleRect(Ref<RectTransform> value);
    Direction get_direction() const { return m_Direction; }
    void set_direction(Direction value);
    // The stepped value.
    float get_value();
    void set_value(float value) { Set(value, true); }
    float get_size() const { return m_Size; }
    void set_size(float value);
    int32_t get_numberOfSteps() const { return m_NumberOfSteps; }
    void set_numberOfSteps(int32_t value);
    Ref<ScrollEvent> get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(Ref<ScrollEvent> value) { m_OnValueChanged = std::move(value); }
    float get_stepSize() const { return m_NumberOfSteps > 1 ? 1.0f / float(m_NumberOfSteps - 1) : 0.1f; }
    Axis get_axis() const
    {
        return (m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft) ? Axis::Horizontal : Axis::Vertical;
    }
    bool get_reverseValue() const { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }

    void Set(float input) { Set(input, true); }
    virtual void Set(float input, bool sendCallback);
    void SetDirection(Direction direction, bool includeRectLayouts);

    void OnBeginDrag(EventSystems::PointerEventData* eventData) override;
    void OnDrag(EventSystems::PointerEventData* eventData) override;
    void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData) override;
    void OnPointerDown(EventSystems::PointerEventData* eventData) override;
    void OnPointerUp(EventSystems::PointerEventData* eventData) override;
    void OnMove(EventSystems::AxisEventData* eventData) override;
    // Along the axis under automatic navigation none: the keys change the value instead.
    Ref<Selectable> FindSelectableOnLeft() override;
    Ref<Selectable> FindSelectableOnRight() override;
    Ref<Selectable> FindSelectableOnUp() override;
    Ref<Selectable> FindSelectableOnDown() override;

    void Rebuild(CanvasUpdate) override {}
    Ref<Transform> get_transform() override { return Component::get_transform(); }
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_Value = 0;
    float m_Size = 0.2f;
    int32_t m_NumberOfSteps = 0;
    Ref<ScrollEvent> m_OnValueChanged;

    Ref<RectTransform> m_ContainerRect;
    Vector2 m_DragOffset;
    DrivenRectTransformTracker m_Tracker;
    Ref<Coroutine> m_ClickRepeatRoutine;
    bool m_PointerDownAndNotDragging = false;

protected:
    void UpdateCachedReferences();
    void UpdateVisuals();
    bool MayDrag(EventSystems::PointerEventData* eventData);
    void UpdateDrag(EventSystems::PointerEventData* eventData);
    // Pages toward the pointer once per frame while it is held on the track.
    IEnumeratorRef ClickRepeat(Ref<EventSystems::PointerEventData> eventData);
};

void RegisterScrollbarClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
