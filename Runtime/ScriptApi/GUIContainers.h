#pragma once
// What GUI's sliders, scroll views and windows keep: the per-call slider handler, the per-id scroll
// view state and the stack of open scroll views.

#include "Runtime/ScriptApi/GUI.h"

#include <vector>

namespace ReravUveruv
{
// One slider or scrollbar for one event; what lasts between events is its SliderState.
struct SliderHandler
{
    Rect position;
    float currentValue;
    float size;
    float start;
    float end;
    Ref<GUIStyle> slider;
    Ref<GUIStyle> thumb;
    bool horiz;
    int32_t id;

    float Handle();
    bool IsEmptySlider() const { return start == end; }
    bool SupportsPageMovements() const;
    float MinValue() const;
    float MaxValue() const;
    float Clamp(float value) const;
    float ClampedCurrentValue() const { return Clamp(currentValue); }
    float MousePosition() const;
    float ThumbSize() const;
    float ValuesPerPixel() const;
    Rect ThumbRect() const;
    Rect ThumbSelectionRect() const;
    float ValueForCurrentMousePosition() const;
    float PageMovementValue() const;
    int32_t CurrentScrollTroughSide() const;
    void StartDraggingWithValue(float dragStartValue);
    Ref<SliderState> State() const;

private:
    float OnMouseDown();
    float OnMouseDrag();
    float OnMouseUp();
    float OnRepaint();
};

// One scroll view's rectangles and scroll position, kept per control id.
class ScrollViewState final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ScrollViewState, ScriptingObject)
public:
    Rect position;
    Rect visibleRect;
    Rect viewRect;
    Vector2 scrollPosition;
    bool apply;
};

// The open scroll views, innermost last.
std::vector<Ref<ScrollViewState>>& GUIScrollViewStates();

void RegisterGUIContainerClasses(ScriptRuntime::ImageBuilder& image);
}
