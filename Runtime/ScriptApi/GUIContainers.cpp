// GUI's sliders and scrollbars (paging and arrow repeats on the wall clock), groups, scroll views
// and windows.
#include "Runtime/ScriptApi/GUIContainers.h"

#include "Runtime/ScriptApi/GUILayout.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/RectOffset.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(int32_t, Rect&, ScriptingObject*, ScriptingObject*, ScriptingObject*, ScriptingObject*, uint8_t,
                      Rect&)>
    s_DoWindow(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_CALL_DoWindow));
InternalCall<void (*)(int32_t, Rect&, ScriptingObject*, ScriptingObject*, ScriptingObject*, ScriptingObject*, Rect&)>
    s_DoModalWindow(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_CALL_DoModalWindow));
InternalCall<void (*)(Rect&)> s_DragWindow(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_CALL_DragWindow));

constexpr int64_t kTicksPerMillisecond = 10000;

int64_t Ticks(ScriptRuntime::DateTime t) { return DateTimeTicks(t); }
ScriptRuntime::DateTime NowPlus(int milliseconds)
{
    const ScriptRuntime::DateTime now = SystemClock::get_now();
    return ScriptRuntime::DateTime{uint64_t(DateTimeTicks(now) + milliseconds * kTicksPerMillisecond) |
                                   (uint64_t(DateTimeKind(now)) << kDateTimeKindShift)};
}
bool NowBefore(ScriptRuntime::DateTime t) { return Ticks(SystemClock::get_now()) < Ticks(t); }

Ref<Event> Current() { return Event::get_current(); }
EventType TypeOfCurrent()
{
    Ref<Event> e = Current();
    return e ? e->get_type() : EventType::Ignore;
}
Vector2 PointerPos()
{
    Ref<Event> e = Current();
    return e ? e->get_mousePosition() : Vector2();
}
void UseEvent()
{
    if (Ref<Event> e = Current())
        e->Use();
}
int32_t Edge(const Ref<GUIStyle>& style, Ref<RectOffset> (GUIStyle::*offset)(), int32_t (RectOffset::*edge)())
{
    Ref<RectOffset> o = ((*style).*offset)();
    return o ? ((*o).*edge)() : 0;
}
bool IsNone(const Ref<GUIStyle>& style) { return style.Get() == GUIStyle::get_none().Get(); }
// A NaN value or bound compares false everywhere; the slider treats it as the lower bound.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

Ref<ScriptRuntime::TypeObject> TypeOf(ScriptingClass* klass)
{
    return Ref<ScriptRuntime::TypeObject>(static_cast<ScriptRuntime::TypeObject*>(scripting_class_get_object(klass)));
}

Ref<GUIStyle> SkinPart(const Ref<GUIStyle>& style, const char* suffix)
{
    Ref<GUISkin> skin = GUI::get_skin();
    if (!skin || !style)
        Scripting::RaiseNullException("");
    return skin->GetStyle(String(style->get_name().ToUTF8() + suffix));
}
}

// [SECTION] Slider handler

bool SliderHandler::SupportsPageMovements() const { return size != 0 && GUI::get_usePageScrollbars(); }
float SliderHandler::MinValue() const { return std::min(start, end); }
float SliderHandler::MaxValue() const { return std::max(start, end) - size; }
float SliderHandler::Clamp(float value) const
{
    if (value < MinValue())
        return MinValue();
    if (value > MaxValue())
        return MaxValue();
    // A NaN value passes both tests: it stays inside as the minimum.
    return Finite(value, MinValue());
}
float SliderHandler::MousePosition() const
{
    const Vector2 p = PointerPos();
    return horiz ? p.x - position.x() : p.y - position.y();
}
float SliderHandler::ThumbSize() const
{
    Ref<RectOffset> padding = thumb->get_padding();
    if (horiz)
        return thumb->get_fixedWidth() != 0 ? thumb->get_fixedWidth() : float(padding ? padding->get_horizontal() : 0);
    return thumb->get_fixedHeight() != 0 ? thumb->get_fixedHeight() : float(padding ? padding->get_vertical() : 0);
}
float SliderHandler::ValuesPerPixel() const
{
    // An empty range would divide by zero: it counts as one value unit.
    const float range = end - start != 0 && std::isfinite(end - start) ? end - start : 1.0f;
    Ref<RectOffset> padding = slider->get_padding();
    if (horiz)
        return (position.width() - float(padding ? padding->get_horizontal() : 0) - ThumbSize()) / range;
    return (position.height() - float(padding ? padding->get_vertical() : 0) - ThumbSize()) / range;
}
Rect SliderHandler::ThumbRect() const
{
    const float vpp = ValuesPerPixel();
    const float c = ClampedCurrentValue();
    const int32_t left = Edge(slider, &GUIStyle::get_padding, &RectOffset::get_left);
    const int32_t top = Edge(slider, &GUIStyle::get_padding, &RectOffset::get_top);
    Ref<RectOffset> p = slider->get_padding();
    const float ph = float(p ? p->get_horizontal() : 0);
    const float pv = float(p ? p->get_vertical() : 0);
    if (horiz)
    {
        if (start < end)
            return Rect((c - start) * vpp + position.x() + float(left), position.y() + float(top),
                        size * vpp + ThumbSize(), position.height() - pv);
        return Rect((c + size - start) * vpp + position.x() + float(left), position.y(), size * -vpp + ThumbSize(),
                    position.height());
    }
    if (start < end)
        return Rect(position.x() + float(left), (c - start) * vpp + position.y() + float(top), position.width() - ph,
                    size * vpp + ThumbSize());
    return Rect(position.x() + float(left), (c + size - start) * vpp + position.y() + float(top), position.width() - ph,
                size * -vpp + ThumbSize());
}
Rect SliderHandler::ThumbSelectionRect() const
{
    Rect r = ThumbRect();
    if (r.width() < 12)
        r = Rect(r.x() - (12 - r.width()) * 0.5f, r.y(), 12, r.height());
    if (r.height() < 12)
        r = Rect(r.x(), r.y() - (12 - r.height()) * 0.5f, r.width(), 12);
    return r;
}
float SliderHandler::ValueForCurrentMousePosition() const
{
    const Rect thumbRect = ThumbRect();
    const float extent = horiz ? thumbRect.width() : thumbRect.height();
    return (MousePosition() - extent * 0.5f) / ValuesPerPixel() + start - size * 0.5f;
}
float SliderHandler::PageMovementValue() const
{
    const float direction = start > end ? -1.0f : 1.0f;
    const float step = size * direction * 0.9f;
    const Rect thumbRect = ThumbRect();
    const float bound = horiz ? thumbRect.xMax() - position.x() : thumbRect.yMax() - position.y();
    return Clamp(MousePosition() > bound ? currentValue + step : currentValue - step);
}
int32_t SliderHandler::CurrentScrollTroughSide() const
{
    const Vector2 p = PointerPos();
    const Rect thumbRect = ThumbRect();
    return (horiz ? p.x > thumbRect.x() : p.y > thumbRect.y()) ? 1 : -1;
}
Ref<SliderState> SliderHandler::State() const
{
    return Ref<SliderState>(static_cast<SliderState*>(
        GUIStateObjects::GetStateObject(TypeOf(ScriptRuntime::ClassOf<SliderState>()), id).Get()));
}
void SliderHandler::StartDraggingWithValue(float dragStartValue)
{
    Ref<SliderState> state = State();
    state->dragStartPos = MousePosition();
    state->dragStartValue = dragStartValue;
    state->isDragging = true;
}

float SliderHandler::Handle()
{
    if (!slider || !thumb)
        return currentValue;
    Ref<Event> e = Current();
    switch (e ? e->GetTypeForControl(id) : EventType::Ignore)
    {
    case EventType::MouseDown: return OnMouseDown();
    case EventType::MouseDrag: return OnMouseDrag();
    case EventType::MouseUp: return OnMouseUp();
    case EventType::Repaint: return OnRepaint();
    default: return currentValue;
    }
}

float SliderHandler::OnMouseDown()
{
    if (!position.Contains(PointerPos()) || IsEmptySlider())
        return currentValue;
    GUI::scrollTroughSide() = 0;
    GUIUtility::set_hotControl(id);
    UseEvent();
    if (ThumbSelectionRect().Contains(PointerPos()))
    {
        StartDraggingWithValue(ClampedCurrentValue());
        return currentValue;
    }
    GUI::set_changed(true);
    if (SupportsPageMovements())
    {
        State()->isDragging = false;
        GUI::nextScrollStepTime() = NowPlus(250);
        GUI::scrollTroughSide() = CurrentScrollTroughSide();
        return PageMovementValue();
    }
    const float value = ValueForCurrentMousePosition();
    StartDraggingWithValue(value);
    return Clamp(value);
}

float SliderHandler::OnMouseDrag()
{
    if (GUIUtility::get_hotControl() != id)
        return currentValue;
    Ref<SliderState> state = State();
    if (!state->isDragging)
        return currentValue;
    GUI::set_changed(true);
    UseEvent();
    return Clamp(state->dragStartValue + (MousePosition() - state->dragStartPos) / ValuesPerPixel());
}

float SliderHandler::OnMouseUp()
{
    if (GUIUtility::get_hotControl() == id)
    {
        UseEvent();
        GUIUtility::set_hotControl(0);
    }
    return currentValue;
}

float SliderHandler::OnRepaint()
{
    slider->Draw(position, GUIContent::get_none(), id);
    if (!IsEmptySlider())
        thumb->Draw(ThumbRect(), GUIContent::get_none(), id);
    if (GUIUtility::get_hotControl() != id || !position.Contains(PointerPos()) || IsEmptySlider())
        return currentValue;
    if (ThumbRect().Contains(PointerPos()))
    {
        if (GUI::scrollTroughSide() != 0)
            GUIUtility::set_hotControl(0);
        return currentValue;
    }
    if (NowBefore(GUI::nextScrollStepTime()))
        return currentValue;
    if (CurrentScrollTroughSide() != GUI::scrollTroughSide())
        return currentValue;
    GUI::nextScrollStepTime() = NowPlus(30);
    if (SupportsPageMovements())
    {
        State()->isDragging = false;
        GUI::set_changed(true);
        return PageMovementValue();
    }
    return ClampedCurrentValue();
}

// [SECTION] Sliders and scrollbars

float GUI::Slider(Rect position, float value, float size, float start, float end, Ref<GUIStyle> slider,
                  Ref<GUIStyle> thumb, bool horiz, int32_t id)
{
    GUIUtility::CheckOnGUI();
    // A negative size would turn the range inside out; NaN bounds count as 0.
    SliderHandler handler{position, value, std::max(Finite(size, 0), 0.0f), Finite(start, 0), Finite(end, 0),
                          std::move(slider), std::move(thumb), horiz, id};
    return handler.Handle();
}

float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
{
    return HorizontalScrollbar(position, value, size, leftValue, rightValue, get_skin()->m_horizontalScrollbar);
}
float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                               Ref<GUIStyle> style)
{
    return Scroller(position, value, size, leftValue, rightValue, style, SkinPart(style, "thumb"),
                    SkinPart(style, "leftbutton"), SkinPart(style, "rightbutton"), true);
}
float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
{
    return VerticalScrollbar(position, value, size, topValue, bottomValue, get_skin()->m_verticalScrollbar);
}
float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                             Ref<GUIStyle> style)
{
    return Scroller(position, value, size, topValue, bottomValue, style, SkinPart(style, "thumb"),
                    SkinPart(style, "upbutton"), SkinPart(style, "downbutton"), false);
}

float GUI::Scroller(Rect position, float value, float size, float leftValue, float rightValue, Ref<GUIStyle> slider,
                    Ref<GUIStyle> thumb, Ref<GUIStyle> leftButton, Ref<GUIStyle> rightButton, bool horiz)
{
    GUIUtility::CheckOnGUI();
    if (!leftButton || !rightButton)
        Scripting::RaiseNullException("");
    const int32_t id = GUIUtility::GetControlID(sliderHint(), FocusType::Passive, position);
    Rect trough, minButton, maxButton;
    if (horiz)
    {
        const float lw = leftButton->get_fixedWidth();
        const float rw = rightButton->get_fixedWidth();
        trough = Rect(position.x() + lw, position.y(), position.width() - lw - rw, position.height());
        minButton = Rect(position.x(), position.y(), lw, position.height());
        maxButton = Rect(position.xMax() - rw, position.y(), rw, position.height());
    }
    else
    {
        const float th = leftButton->get_fixedHeight();
        const float bh = rightButton->get_fixedHeight();
        trough = Rect(position.x(), position.y() + th, position.width(), position.height() - th - bh);
        minButton = Rect(position.x(), position.y(), position.width(), th);
        maxButton = Rect(position.x(), position.yMax() - bh, position.width(), bh);
    }
    value = Slider(trough, value, size, leftValue, rightValue, std::move(slider), std::move(thumb), horiz, id);
    const bool wasMouseUp = TypeOfCurrent() == EventType::MouseUp;
    const float direction = leftValue < rightValue ? 1.0f : -1.0f;
    if (ScrollerRepeatButton(id, minButton, leftButton))
        value -= scrollStepSize() * direction;
    if (ScrollerRepeatButton(id, maxButton, rightButton))
        value += scrollStepSize() * direction;
    if (wasMouseUp && TypeOfCurrent() == EventType::Used)
        scrollRepeatOwner() = 0;
    // The lower bound is tested first: with a size beyond the range the upper one wins.
    const float lower = leftValue < rightValue ? leftValue : rightValue;
    const float upper = (leftValue < rightValue ? rightValue : leftValue) - size;
    return value < lower ? lower : (value > upper ? upper : value);
}

bool GUI::ScrollerRepeatButton(int32_t scrollerID, Rect rect, Ref<GUIStyle> style)
{
    if (!DoRepeatButton(rect, GUIContent::get_none(), std::move(style), FocusType::Passive))
        return false;
    const bool first = scrollRepeatOwner() != scrollerID;
    scrollRepeatOwner() = scrollerID;
    if (first)
    {
        nextScrollStepTime() = NowPlus(250);
        return true;
    }
    if (!NowBefore(nextScrollStepTime()))
    {
        nextScrollStepTime() = NowPlus(30);
        return true;
    }
    return false;
}

// [SECTION] Groups and scroll views

void GUI::BeginGroup(Rect position) { BeginGroup(position, GUIContent::get_none(), GUIStyle::get_none()); }

void GUI::BeginGroup(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(beginGroupHint(), FocusType::Passive);
    if (content.Get() != GUIContent::get_none().Get() || !IsNone(style))
    {
        if (TypeOfCurrent() == EventType::Repaint)
        {
            if (!style)
                Scripting::RaiseNullException("");
            style->Draw(position, std::move(content), id);
        }
        else if (position.Contains(PointerPos()))
            GUIUtility::set_mouseUsed(true);
    }
    GUIClip::Push(position, Vector2(), Vector2(), false);
}

void GUI::EndGroup()
{
    GUIUtility::CheckOnGUI();
    GUIClip::Pop();
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
{
    Ref<GUISkin> skin = get_skin();
    if (!skin)
        Scripting::RaiseNullException("");
    return BeginScrollView(position, scrollPosition, viewRect, false, false, skin->m_horizontalScrollbar,
                           skin->m_verticalScrollbar, skin->m_ScrollView);
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                             bool alwaysShowVertical, Ref<GUIStyle> horizontalScrollbar,
                             Ref<GUIStyle> verticalScrollbar, Ref<GUIStyle> background)
{
    GUIUtility::CheckOnGUI();
    if (!horizontalScrollbar || !verticalScrollbar || !background)
        Scripting::RaiseNullException("");
    const int32_t id = GUIUtility::GetControlID(scrollviewHint(), FocusType::Passive);
    Ref<ScrollViewState> state(static_cast<ScrollViewState*>(
        GUIStateObjects::GetStateObject(TypeOf(ScriptRuntime::ClassOf<ScrollViewState>()), id).Get()));
    if (state->apply)
    {
        scrollPosition = state->scrollPosition;
        state->apply = false;
    }
    state->position = position;
    state->scrollPosition = scrollPosition;
    state->viewRect = viewRect;
    state->visibleRect = Rect(viewRect.x(), viewRect.y(), position.width(), position.height());
    GUIScrollViewStates().push_back(state);

    Rect clip = position;
    const auto threeIDs = [] {
        GUIUtility::GetControlID(sliderHint(), FocusType::Passive);
        GUIUtility::GetControlID(repeatButtonHint(), FocusType::Passive);
        GUIUtility::GetControlID(repeatButtonHint(), FocusType::Passive);
    };
    switch (TypeOfCurrent())
    {
    case EventType::Layout:
        threeIDs();
        threeIDs();
        break;
    case EventType::Used: break;
    default:
    {
        bool needHorizontal = alwaysShowHorizontal;
        bool needVertical = alwaysShowVertical;
        const float hHeight = horizontalScrollbar->get_fixedHeight();
        const int32_t hTop = Edge(horizontalScrollbar, &GUIStyle::get_margin, &RectOffset::get_top);
        const float vWidth = verticalScrollbar->get_fixedWidth();
        const int32_t vLeft = Edge(verticalScrollbar, &GUIStyle::get_margin, &RectOffset::get_left);
        const auto narrowForHorizontal = [&] {
            state->visibleRect = Rect(state->visibleRect.x(), state->visibleRect.y(), state->visibleRect.width(),
                                      position.height() - hHeight + float(hTop));
            clip = Rect(clip.x(), clip.y(), clip.width(), clip.height() - (hHeight + float(hTop)));
            needHorizontal = true;
        };
        if (needHorizontal || viewRect.width() > clip.width())
            narrowForHorizontal();
        if (needVertical || viewRect.height() > clip.height())
        {
            state->visibleRect = Rect(state->visibleRect.x(), state->visibleRect.y(),
                                      position.width() - vWidth + float(vLeft), state->visibleRect.height());
            clip = Rect(clip.x(), clip.y(), clip.width() - (vWidth + float(vLeft)), clip.height());
            needVertical = true;
            if (!needHorizontal && viewRect.width() > clip.width())
                narrowForHorizontal();
        }
        if (TypeOfCurrent() == EventType::Repaint && !IsNone(background))
            background->Draw(position, GUIContent::get_none(), position.Contains(PointerPos()), false,
                             needHorizontal && needVertical, false);
        if (needHorizontal && !IsNone(horizontalScrollbar))
            scrollPosition.x = HorizontalScrollbar(Rect(position.x(), position.yMax() - hHeight, clip.width(), hHeight),
                                                   scrollPosition.x, std::min(clip.width(), viewRect.width()), 0,
                                                   viewRect.width(), horizontalScrollbar);
        else
        {
            threeIDs();
            scrollPosition.x = IsNone(horizontalScrollbar)
                                   ? std::clamp(scrollPosition.x, 0.0f, std::max(viewRect.width() - position.width(), 0.0f))
                                   : 0.0f;
        }
        if (needVertical && !IsNone(verticalScrollbar))
            scrollPosition.y = VerticalScrollbar(Rect(clip.xMax() + float(vLeft), clip.y(), vWidth, clip.height()),
                                                 scrollPosition.y, std::min(clip.height(), viewRect.height()), 0,
                                                 viewRect.height(), verticalScrollbar);
        else
        {
            threeIDs();
            scrollPosition.y = IsNone(verticalScrollbar)
                                   ? std::clamp(scrollPosition.y, 0.0f,
                                                std::max(viewRect.height() - position.height(), 0.0f))
                                   : 0.0f;
        }
        break;
    }
    }
    const auto round = [](float v) { return float(std::nearbyint(double(v))); };
    GUIClip::Push(clip, Vector2(round(-scrollPosition.x - viewRect.x()), round(-scrollPosition.y - viewRect.y())),
                  Vector2(), false);
    return scrollPosition;
}

void GUI::EndScrollView() { EndScrollView(true); }

void GUI::EndScrollView(bool handleScrollWheel)
{
    GUIUtility::CheckOnGUI();
    std::vector<Ref<ScrollViewState>>& states = GUIScrollViewStates();
    if (states.empty())
        ScriptRuntime::ThrowCorlibException("InvalidOperationException", "Stack empty.");
    Ref<ScrollViewState> state = states.back();
    GUIClip::Pop();
    states.pop_back();
    Ref<Event> e = Current();
    if (!handleScrollWheel || !e || e->get_type() != EventType::ScrollWheel || !state->position.Contains(PointerPos()))
        return;
    const Vector2 delta = e->get_delta();
    const auto clampScroll = [](float v, float overflow) { return v < 0 ? 0.0f : (v > overflow ? overflow : v); };
    state->scrollPosition.x = clampScroll(state->scrollPosition.x + delta.x * 20,
                                          state->viewRect.width() - state->visibleRect.width());
    state->scrollPosition.y = clampScroll(state->scrollPosition.y + delta.y * 20,
                                          state->viewRect.height() - state->visibleRect.height());
    state->apply = true;
    e->Use();
}

// [SECTION] Windows

Rect GUI::Window(int32_t id, Rect clientRect, WindowFunction func, String text)
{
    GUIUtility::CheckOnGUI();
    Ref<GUISkin> skin = get_skin();
    return DoWindow(id, clientRect, std::move(func), GUIContent::Temp(std::move(text)),
                    skin ? skin->m_window : Ref<GUIStyle>(), skin, true);
}

Rect GUI::Window(int32_t id, Rect clientRect, WindowFunction func, Ref<GUIContent> title, Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    return DoWindow(id, clientRect, std::move(func), std::move(title), std::move(style), get_skin(), true);
}

Rect GUI::DoWindow(int32_t id, Rect clientRect, WindowFunction func, Ref<GUIContent> title, Ref<GUIStyle> style,
                   Ref<GUISkin> skin, bool forceRectOnLayout)
{
    Rect result;
    s_DoWindow(id, clientRect, func.Get(), title.Get(), style.Get(), skin.Get(), forceRectOnLayout ? 1 : 0, result);
    return result;
}

Rect GUI::ModalWindow(int32_t id, Rect clientRect, WindowFunction func, String text)
{
    GUIUtility::CheckOnGUI();
    Ref<GUISkin> skin = get_skin();
    return DoModalWindow(id, clientRect, std::move(func), GUIContent::Temp(std::move(text)),
                         skin ? skin->m_window : Ref<GUIStyle>(), skin);
}

Rect GUI::DoModalWindow(int32_t id, Rect clientRect, WindowFunction func, Ref<GUIContent> content,
                        Ref<GUIStyle> style, Ref<GUISkin> skin)
{
    Rect result;
    s_DoModalWindow(id, clientRect, func.Get(), content.Get(), style.Get(), skin.Get(), result);
    return result;
}

void GUI::CallWindowDelegate(Ref<ScriptRuntime::MulticastDelegate> func, int32_t id, Ref<GUISkin> skin, bool forceRect,
                             float width, float height, Ref<GUIStyle> style)
{
    GUILayoutUtility::SelectIDList(id, true);
    Ref<GUISkin> saved = get_skin();
    const Ref<Event> event = Event::get_current();
    const bool layout = event && event->get_type() == EventType::Layout;
    if (layout)
        GUILayoutUtility::BeginWindow(id, std::move(style),
                                      forceRect ? MakeLayoutOptions({GUILayout::Width(width), GUILayout::Height(height)})
                                                : GUILayoutOptions());
    set_skin(std::move(skin));
    // The skin comes back also when the function raises.
    struct Restore
    {
        Ref<GUISkin> skin;
        ~Restore() { DoSetSkin(std::move(skin)); }
    } restore{saved};
    if (!func)
        Scripting::RaiseNullException("");
    void* slots[2] = {&id, nullptr};
    ScriptRuntime::MulticastDelegate::InvokeEntries(func.Get(), slots);
    if (layout)
        GUILayoutUtility::Layout();
}

void GUI::DragWindow() { DragWindow(Rect(0, 0, 10000, 10000)); }
void GUI::DragWindow(Rect position) { s_DragWindow(position); }

void RegisterGUIContainerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.ValueType<SliderHandler>(kEngineNameSpace, "SliderHandler")
        .Field("position", &SliderHandler::position)
        .Field("currentValue", &SliderHandler::currentValue)
        .Field("size", &SliderHandler::size)
        .Field("start", &SliderHandler::start)
        .Field("end", &SliderHandler::end)
        .Field("slider", &SliderHandler::slider)
        .Field("thumb", &SliderHandler::thumb)
        .Field("horiz", &SliderHandler::horiz)
        .Field("id", &SliderHandler::id);
    image.Class<ScrollViewState>(kEngineNameSpace, "ScrollViewState")
        .Field("position", &ScrollViewState::position)
        .Field("visibleRect", &ScrollViewState::visibleRect)
        .Field("viewRect", &ScrollViewState::viewRect)
        .Field("scrollPosition", &ScrollViewState::scrollPosition)
        .Field("apply", &ScrollViewState::apply);
}
}
