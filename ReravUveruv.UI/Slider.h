#pragma once
// Slider: a value between a minimum and a maximum (optionally whole numbers), shown by a fill rect
// or a filled image and a handle. A press on the track jumps to the pointer, a press on the handle
// keeps the value and the grab; drags follow the pointer, keys along the axis step the value.

#include "ReravUveruv.UI/CanvasUpdateRegistry.h"
#include "ReravUveruv.UI/Selectable.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/KorvoEvent.h"

namespace ReravUveruv::UI
{
class Image;

class SliderEvent final : public Events::KorvoEvent<float>
{
    KORVO_SCRIPT_CLASS(SliderEvent, Events::KorvoEvent<float>)
};

class Slider : public Selectable,
               public EventSystems::IDragHandler,
               public EventSystems::IInitializePotentialDragHandler,
               public ICanvasElement
{
    KORVO_SCRIPT_CLASS(Slider, Selectable)
public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };

    // What the fill's and the handle's anchors give up to the slider.
    static constexpr int32_t kAnchorsDrivenProperties = 0xF00;

    Slider();

    Ref<RectTransform> get_fillRect() { return m_FillRect; }
    void set_fillRect(Ref<RectTransform> value);
    Ref<RectTransform> get_handleRect() { return m_HandleRect; }
    void set_handleRect(Ref<RectTransform> value);
    Direction get_direction() const { return m_Direction; }
    void set_direction(Direction value);
    float get_minValue() const { return m_MinValue; }
    void set_minValue(float value);
    float get_maxValue() const { return m_MaxValue; }
    void set_maxValue(float value);
    bool get_wholeNumbers() const { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    // Rounded (halves to even) with whole numbers.
    virtual float get_value();
    virtual void set_value(float value) { Set(value); }
    float get_normalizedValue();
    void set_normalizedValue(float value);
    Ref<SliderEvent> get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(Ref<SliderEvent> value) { m_OnValueChanged = std::move(value); }
    float get_stepSize() const { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }
    Axis get_axis() const
    {
        return (m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft) ? Axis::Horizontal : Axis::Vertical;
    }
    bool get_reverseValue() const { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }

    void Set(float input) { Set(input, true); }
    virtual void Set(float input, bool sendCallback);
    void SetDirection(Direction direction, bool includeRectLayouts);

    void OnPointerDown(EventSystems::PointerEventData* eventData) override;
    void OnDrag(EventSystems::PointerEventData* eventData) override;
    void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData) override;
    void OnMove(EventSystems::AxisEventData* eventData) override;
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
    void OnDidApplyAnimationProperties() override;

    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_MinValue = 0;
    float m_MaxValue = 1;
    bool m_WholeNumbers = false;
    float m_Value = 0;
    Ref<SliderEvent> m_OnValueChanged;

    Ref<Image> m_FillImage;
    Ref<Transform> m_FillTransform;
    Ref<RectTransform> m_FillContainerRect;
    Ref<Transform> m_HandleTransform;
    Ref<RectTransform> m_HandleContainerRect;
    Vector2 m_DragOffset;
    DrivenRectTransformTracker m_Tracker;

protected:
    float ClampValue(float input);
    void UpdateCachedReferences();
    void UpdateVisuals();
    bool MayDrag(EventSystems::PointerEventData* eventData);
    void UpdateDrag(EventSystems::PointerEventData* eventData, Ref<Camera> camera);
};

void RegisterSliderClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
