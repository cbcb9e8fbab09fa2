// GUI's shared state and its controls with explicit rectangles: labels, boxes, buttons, repeat
// buttons, toggles, selection grids and textures.
#include "Runtime/ScriptApi/GUIContainers.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/RectOffset.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(Color&)> s_GetColor(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_get_color));
InternalCall<void (*)(Color&)> s_SetColor(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_set_color));
InternalCall<void (*)(Color&)> s_SetContentColor(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_set_contentColor));
InternalCall<uint8_t (*)()> s_GetEnabled(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_get_enabled));
InternalCall<void (*)(ScriptingString*)> s_SetTooltip(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_Internal_SetTooltip));
InternalCall<uint8_t (*)()> s_UsePageScrollbars(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_get_usePageScrollbars));
InternalCall<ScriptingObject* (*)()> s_BlendMaterial(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_get_blendMaterial));
InternalCall<ScriptingObject* (*)()> s_BlitMaterial(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_get_blitMaterial));
InternalCall<void (*)(Rect&, ScriptingObject*, void*)> s_DoLabel(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_CALL_DoLabel));
InternalCall<uint8_t (*)(Rect&, ScriptingObject*, void*)> s_DoButton(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_CALL_DoButton));
InternalCall<uint8_t (*)(Rect&, int32_t, uint8_t, ScriptingObject*, void*)> s_DoToggle(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_CALL_DoToggle));

// The runtime's string hash of a fixed name.
constexpr int32_t HintOfName(const char* name)
{
    uint32_t hash = 5381;
    for (; *name != 0; ++name)
        hash = hash * 33u ^ uint32_t(uint8_t(*name));
    return int32_t(hash);
}

struct ControlStaticsData
{
    int32_t scrollRepeatOwner = 0;
    Ref<GUISkin> skin;
    std::vector<Ref<ScrollViewState>> scrollViewStates;
    ScriptRuntime::DateTime nextScrollStepTime{};
    bool nextScrollStepTimeSet = false;
    int32_t scrollTroughSide = 0;
};
ControlStaticsData& ControlStatics()
{
    static ControlStaticsData* s_Statics = [] {
        ScriptRuntime::RegisterResetHook("ReravUveruv.GUI", [] { ControlStatics() = ControlStaticsData(); });
        return new ControlStaticsData();
    }();
    return *s_Statics;
}

Ref<GUIStyle> CurrentSkinStyle(Ref<GUIStyle> (GUISkin::*get)())
{
    Ref<GUISkin> skin = GUI::get_skin();
    if (!skin)
        Scripting::RaiseNullException("");
    return ((*skin).*get)();
}

void* NativeStyleOf(const Ref<GUIStyle>& style)
{
    if (!style)
        Scripting::RaiseNullException("");
    return style->m_Ptr;
}

EventType CurrentEventType()
{
    Ref<Event> current = Event::get_current();
    return current ? current->get_type() : EventType::Ignore;
}

EventType EventTypeFor(int32_t id)
{
    Ref<Event> current = Event::get_current();
    return current ? current->GetTypeForControl(id) : EventType::Ignore;
}

Vector2 MousePos()
{
    Ref<Event> current = Event::get_current();
    return current ? current->get_mousePosition() : Vector2();
}

void UseCurrentEvent()
{
    if (Ref<Event> current = Event::get_current())
        current->Use();
}

float RoundToEven(float value) { return float(std::nearbyint(double(value))); }

int32_t MarginEdge(const Ref<GUIStyle>& style, int32_t (RectOffset::*edge)())
{
    Ref<RectOffset> margin = style->get_margin();
    return margin ? ((*margin).*edge)() : 0;
}

float CalcTotalHorizSpacing(int32_t xCount, const Ref<GUIStyle>& style, const Ref<GUIStyle>& firstStyle,
                            const Ref<GUIStyle>& midStyle, const Ref<GUIStyle>& lastStyle)
{
    (void)style;
    if (xCount < 2)
        return 0;
    if (xCount == 2)
        return float(std::max(MarginEdge(firstStyle, &RectOffset::get_right), MarginEdge(lastStyle, &RectOffset::get_left)));
    const int32_t inner = std::max(MarginEdge(midStyle, &RectOffset::get_left), MarginEdge(midStyle, &RectOffset::get_right));
    return float(std::max(MarginEdge(firstStyle, &RectOffset::get_right), MarginEdge(midStyle, &RectOffset::get_left)) +
                 inner * (xCount - 3) +
                 std::max(MarginEdge(midStyle, &RectOffset::get_right), MarginEdge(lastStyle, &RectOffset::get_left)));
}
}

// [SECTION] Shared state

Ref<GUISkin> GUI::get_skin()
{
    GUIUtility::CheckOnGUI();
    return ControlStatics().skin;
}

void GUI::set_skin(Ref<GUISkin> value)
{
    GUIUtility::CheckOnGUI();
    DoSetSkin(std::move(value));
}

void GUI::DoSetSkin(Ref<GUISkin> newSkin)
{
    if (!newSkin)
        newSkin = Ref<GUISkin>(static_cast<GUISkin*>(GUIUtility::GetDefaultSkin().Get()));
    ControlStatics().skin = newSkin;
    if (newSkin)
        newSkin->MakeCurrent();
}

Color GUI::get_color()
{
    Color color;
    s_GetColor(color);
    return color;
}
void GUI::set_color(Color value) { s_SetColor(value); }
void GUI::set_contentColor(Color value) { s_SetContentColor(value); }
bool GUI::get_enabled() { return s_GetEnabled() != 0; }
void GUI::set_tooltip(String value) { s_SetTooltip(value.Get()); }
bool GUI::get_usePageScrollbars() { return s_UsePageScrollbars() != 0; }
Ref<Material> GUI::get_blendMaterial() { return Ref<Material>(static_cast<Material*>(s_BlendMaterial())); }
Ref<Material> GUI::get_blitMaterial() { return Ref<Material>(static_cast<Material*>(s_BlitMaterial())); }

float GUI::scrollStepSize() { return 10.0f; }
int32_t& GUI::scrollRepeatOwner() { return ControlStatics().scrollRepeatOwner; }
ScriptRuntime::DateTime& GUI::nextScrollStepTime()
{
    ControlStaticsData& statics = ControlStatics();
    if (!statics.nextScrollStepTimeSet)
    {
        statics.nextScrollStepTime = SystemClock::get_now();
        statics.nextScrollStepTimeSet = true;
    }
    return statics.nextScrollStepTime;
}
int32_t& GUI::scrollTroughSide() { return ControlStatics().scrollTroughSide; }
std::vector<Ref<ScrollViewState>>& GUIScrollViewStates() { return ControlStatics().scrollViewStates; }

int32_t GUI::boxHint() { return HintOfName("Box"); }
int32_t GUI::repeatButtonHint() { return HintOfName("repeatButton"); }
int32_t GUI::toggleHint() { return HintOfName("Toggle"); }
int32_t GUI::buttonGridHint() { return HintOfName("ButtonGrid"); }
int32_t GUI::sliderHint() { return HintOfName("Slider"); }
int32_t GUI::beginGroupHint() { return HintOfName("BeginGroup"); }
int32_t GUI::scrollviewHint() { return HintOfName("scrollView"); }

// [SECTION] Labels, boxes, buttons and toggles

void GUI::Label(Rect position, String text) { Label(position, GUIContent::Temp(std::move(text)), CurrentSkinStyle(&GUISkin::get_label)); }
void GUI::Label(Rect position, String text, Ref<GUIStyle> style)
{
    Label(position, GUIContent::Temp(std::move(text)), std::move(style));
}
void GUI::Label(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    DoLabel(position, std::move(content), NativeStyleOf(style));
}
void GUI::DoLabel(Rect position, Ref<GUIContent> content, void* style) { s_DoLabel(position, content.Get(), style); }

void GUI::Box(Rect position, Ref<Texture> image)
{
    Box(position, GUIContent::Temp(std::move(image)), CurrentSkinStyle(&GUISkin::get_box));
}
void GUI::Box(Rect position, String text) { Box(position, std::move(text), CurrentSkinStyle(&GUISkin::get_box)); }
void GUI::Box(Rect position, String text, Ref<GUIStyle> style)
{
    Box(position, GUIContent::Temp(std::move(text)), std::move(style));
}
void GUI::Box(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(boxHint(), FocusType::Passive);
    if (CurrentEventType() != EventType::Repaint)
        return;
    if (!style)
        Scripting::RaiseNullException("");
    style->Draw(position, std::move(content), id);
}

bool GUI::Button(Rect position, String text)
{
    GUIUtility::CheckOnGUI();
    return DoButton(position, GUIContent::Temp(std::move(text)), NativeStyleOf(CurrentSkinStyle(&GUISkin::get_button)));
}
bool GUI::Button(Rect position, Ref<GUIContent> content)
{
    GUIUtility::CheckOnGUI();
    return DoButton(position, std::move(content), NativeStyleOf(CurrentSkinStyle(&GUISkin::get_button)));
}
bool GUI::Button(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    return DoButton(position, std::move(content), NativeStyleOf(style));
}
bool GUI::DoButton(Rect position, Ref<GUIContent> content, void* style)
{
    return s_DoButton(position, content.Get(), style) != 0;
}

bool GUI::RepeatButton(Rect position, String text)
{
    return DoRepeatButton(position, GUIContent::Temp(std::move(text)), CurrentSkinStyle(&GUISkin::get_button),
                          FocusType::Native);
}

bool GUI::DoRepeatButton(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style, FocusType focusType)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(repeatButtonHint(), focusType, position);
    switch (EventTypeFor(id))
    {
    case EventType::MouseDown:
        if (position.Contains(MousePos()))
        {
            GUIUtility::set_hotControl(id);
            UseCurrentEvent();
        }
        return false;
    case EventType::MouseUp:
        if (GUIUtility::get_hotControl() != id)
            return false;
        GUIUtility::set_hotControl(0);
        UseCurrentEvent();
        return position.Contains(MousePos());
    case EventType::Repaint:
        if (!style)
            Scripting::RaiseNullException("");
        style->Draw(position, std::move(content), id);
        return id == GUIUtility::get_hotControl() && position.Contains(MousePos());
    default: return false;
    }
}

bool GUI::Toggle(Rect position, bool value, String text)
{
    return Toggle(position, value, GUIContent::Temp(std::move(text)), CurrentSkinStyle(&GUISkin::get_toggle));
}
bool GUI::Toggle(Rect position, bool value, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(toggleHint(), FocusType::Native, position);
    return DoToggle(position, id, value, std::move(content), NativeStyleOf(style));
}
bool GUI::DoToggle(Rect position, int32_t id, bool value, Ref<GUIContent> content, void* style)
{
    return s_DoToggle(position, id, value ? 1 : 0, content.Get(), style) != 0;
}

// [SECTION] Selection grids

int32_t GUI::SelectionGrid(Rect position, int32_t selected, Ref<Array<Ref<GUIContent>>> contents, int32_t xCount)
{
    return SelectionGrid(position, selected, std::move(contents), xCount, Ref<GUIStyle>());
}

int32_t GUI::SelectionGrid(Rect position, int32_t selected, Ref<Array<Ref<GUIContent>>> contents, int32_t xCount,
                           Ref<GUIStyle> style)
{
    if (!style)
        style = CurrentSkinStyle(&GUISkin::get_button);
    return DoButtonGrid(position, selected, std::move(contents), xCount, style, style, style, style);
}

int32_t GUI::DoButtonGrid(Rect position, int32_t selected, Ref<Array<Ref<GUIContent>>> contents, int32_t xCount,
                          Ref<GUIStyle> style, Ref<GUIStyle> firstStyle, Ref<GUIStyle> midStyle,
                          Ref<GUIStyle> lastStyle)
{
    GUIUtility::CheckOnGUI();
    const int32_t count = contents ? int32_t(contents->GetLength()) : 0;
    if (count == 0)
        return selected;
    if (xCount <= 0)
    {
        Debug::LogWarning(Ref<ScriptingObject>(
            String("You are trying to create a SelectionGrid with zero or less elements to be displayed in the "
                   "horizontal direction. Set xCount to a positive value.")
                .Get()));
        return selected;
    }
    if (!style || !firstStyle || !midStyle || !lastStyle)
        Scripting::RaiseNullException("");
    const int32_t id = GUIUtility::GetControlID(buttonGridHint(), FocusType::Native, position);
    const int32_t rows = count / xCount + (count % xCount != 0 ? 1 : 0);
    const float horizontalSpacing = CalcTotalHorizSpacing(xCount, style, firstStyle, midStyle, lastStyle);
    const float verticalSpacing =
        float(std::max(MarginEdge(style, &RectOffset::get_top), MarginEdge(style, &RectOffset::get_bottom)) * (rows - 1));
    float elemWidth = (position.width() - horizontalSpacing) / float(xCount);
    float elemHeight = (position.height() - verticalSpacing) / float(rows);
    if (style->get_fixedWidth() != 0)
        elemWidth = style->get_fixedWidth();
    if (style->get_fixedHeight() != 0)
        elemHeight = style->get_fixedHeight();

    const auto rects = [&](Rect at) {
        return CalcMouseRects(at, count, xCount, elemWidth, elemHeight, style, firstStyle, midStyle, lastStyle, false);
    };
    switch (EventTypeFor(id))
    {
    case EventType::MouseDown:
        if (position.Contains(MousePos()) && GetButtonGridMouseSelection(rects(position), MousePos(), true) != -1)
        {
            GUIUtility::set_hotControl(id);
            UseCurrentEvent();
        }
        return selected;
    case EventType::MouseDrag:
        if (GUIUtility::get_hotControl() == id)
            UseCurrentEvent();
        return selected;
    case EventType::MouseUp:
    {
        if (GUIUtility::get_hotControl() != id)
            return selected;
        GUIUtility::set_hotControl(0);
        UseCurrentEvent();
        Ref<Array<Rect>> cells = rects(position);
        set_changed(true);
        return GetButtonGridMouseSelection(cells, MousePos(), true);
    }
    case EventType::Repaint:
    {
        GUIClip::Push(position, Vector2(), Vector2(), false);
        const Rect local(0, 0, position.width(), position.height());
        Ref<Array<Rect>> cells = rects(local);
        const bool hot = GUIUtility::get_hotControl() == id;
        const int32_t hover = hot ? GetButtonGridMouseSelection(cells, MousePos(), true) : -1;
        GUIUtility::set_mouseUsed(GUIUtility::get_mouseUsed() || local.Contains(MousePos()));
        const bool enabled = get_enabled();
        const bool hoverAllowed = (enabled || hot) && (hot || GUIUtility::get_hotControl() == 0);
        const auto styleOf = [&](int32_t i) {
            if (count == 1)
                return style;
            if (i == count - 1)
                return lastStyle;
            return i == 0 ? firstStyle : midStyle;
        };
        for (int32_t i = 0; i < count; ++i)
            if (i != selected)
                styleOf(i)->Draw((*cells)[size_t(i)], (*contents)[size_t(i)], i == hover && hoverAllowed,
                                 hot && enabled, false, false);
        if (selected >= 0 && selected < count)
            styleOf(selected)->Draw((*cells)[size_t(selected)], (*contents)[size_t(selected)],
                                    selected == hover && hoverAllowed, hot, true, false);
        if (hover >= 0)
        {
            Ref<GUIContent> hovered = (*contents)[size_t(hover)];
            set_tooltip(hovered ? hovered->get_tooltip() : String(""));
        }
        GUIClip::Pop();
        return selected;
    }
    default: return selected;
    }
}

Ref<Array<Rect>> GUI::CalcMouseRects(Rect position, int32_t count, int32_t xCount, float elemWidth, float elemHeight,
                                     Ref<GUIStyle> style, Ref<GUIStyle> firstStyle, Ref<GUIStyle> midStyle,
                                     Ref<GUIStyle> lastStyle, bool addBorders)
{
    Ref<Array<Rect>> result = ScriptRuntime::NewArray<Rect>(size_t(std::max(count, 0)));
    float x = position.xMin();
    float y = position.yMin();
    Ref<GUIStyle> current = count > 1 ? firstStyle : style;
    const float rowGap =
        float(std::max(MarginEdge(style, &RectOffset::get_top), MarginEdge(style, &RectOffset::get_bottom)));
    int32_t column = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Rect cell(x, y, elemWidth, elemHeight);
        if (addBorders)
            if (Ref<RectOffset> margin = current->get_margin())
                cell = margin->Add(cell);
        const float left = RoundToEven(cell.x());
        cell = Rect(left, cell.y(), RoundToEven(cell.xMax()) - left, cell.height());
        (*result)[size_t(i)] = cell;
        Ref<GUIStyle> next = i == count - 2 ? lastStyle : midStyle;
        x += elemWidth + float(std::max(MarginEdge(current, &RectOffset::get_right), MarginEdge(next, &RectOffset::get_left)));
        if (++column >= xCount)
        {
            column = 0;
            y += elemHeight + rowGap;
            x = position.xMin();
        }
    }
    return result;
}

int32_t GUI::GetButtonGridMouseSelection(Ref<Array<Rect>> buttonRects, Vector2 mousePos, bool findNearest)
{
    const size_t count = buttonRects ? buttonRects->GetLength() : 0;
    for (size_t i = 0; i < count; ++i)
        if ((*buttonRects)[i].Contains(mousePos))
            return int32_t(i);
    if (!findNearest)
        return -1;
    int32_t best = -1;
    float bestDistance = 10000000.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const Rect& r = (*buttonRects)[i];
        const float cx = std::clamp(mousePos.x, r.xMin(), r.xMax());
        const float cy = std::clamp(mousePos.y, r.yMin(), r.yMax());
        const float dx = mousePos.x - cx;
        const float dy = mousePos.y - cy;
        const float distance = dx * dx + dy * dy;
        if (distance < bestDistance)
        {
            best = int32_t(i);
            bestDistance = distance;
        }
    }
    return best;
}

// [SECTION] Textures

void GUI::DrawTexture(Rect position, Ref<Texture> image) { DrawTexture(position, std::move(image), ScaleMode::StretchToFill); }
void GUI::DrawTexture(Rect position, Ref<Texture> image, ScaleMode scaleMode)
{
    DrawTexture(position, std::move(image), scaleMode, true);
}
void GUI::DrawTexture(Rect position, Ref<Texture> image, ScaleMode scaleMode, bool alphaBlend)
{
    DrawTexture(position, std::move(image), scaleMode, alphaBlend, 0.0f);
}

void GUI::DrawTexture(Rect position, Ref<Texture> image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
{
    GUIUtility::CheckOnGUI();
    if (CurrentEventType() != EventType::Repaint)
        return;
    if (!image)
    {
        Debug::LogWarning(Ref<ScriptingObject>(String("null texture passed to GUI.DrawTexture").Get()));
        return;
    }
    if (imageAspect == 0.0f)
        imageAspect = float(image->get_width()) / float(image->get_height());
    Ref<Material> material = alphaBlend ? get_blendMaterial() : get_blitMaterial();
    const float rectAspect = position.width() / position.height();
    InternalDrawTextureArguments arguments;
    arguments.texture = image.Get();
    arguments.color = Color32(get_color());
    arguments.material = material.Get();
    switch (scaleMode)
    {
    case ScaleMode::StretchToFill:
        arguments.screenRect = position;
        arguments.sourceRect = Rect(0, 0, 1, 1);
        break;
    case ScaleMode::ScaleAndCrop:
        arguments.screenRect = position;
        if (imageAspect < rectAspect)
        {
            const float h = imageAspect / rectAspect;
            arguments.sourceRect = Rect(0, (1 - h) * 0.5f, 1, h);
        }
        else
        {
            const float w = rectAspect / imageAspect;
            arguments.sourceRect = Rect(0.5f - w * 0.5f, 0, w, 1);
        }
        break;
    case ScaleMode::ScaleToFit:
        arguments.sourceRect = Rect(0, 0, 1, 1);
        if (imageAspect < rectAspect)
        {
            const float w = imageAspect / rectAspect;
            arguments.screenRect = Rect(position.xMin() + position.width() * (1 - w) * 0.5f, position.yMin(),
                                        w * position.width(), position.height());
        }
        else
        {
            const float h = rectAspect / imageAspect;
            arguments.screenRect = Rect(position.xMin(), position.yMin() + position.height() * (1 - h) * 0.5f,
                                        position.width(), h * position.height());
        }
        break;
    default: return;
    }
    Graphics::DrawTexture(arguments);
}

void RegisterGUIControlClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<ScaleMode>(kEngineNameSpace, "ScaleMode");
    image.Class<GUI>(kEngineNameSpace, "GUI")
        .Method<&GUI::get_changed>("get_changed")
        .Method<&GUI::set_changed>("set_changed")
        .Property("changed", "get_changed", "set_changed")
        .Method<&GUI::get_skin>("get_skin")
        .Method<&GUI::set_skin>("set_skin")
        .Property("skin", "get_skin", "set_skin")
        .Method<&GUI::get_color>("get_color")
        .Method<&GUI::set_color>("set_color")
        .Property("color", "get_color", "set_color")
        .Method<&GUI::set_contentColor>("set_contentColor")
        .Property("contentColor", nullptr, "set_contentColor")
        .Method<&GUI::get_enabled>("get_enabled")
        .Property("enabled", "get_enabled")
        .Method<&GUI::set_tooltip>("set_tooltip")
        .Property("tooltip", nullptr, "set_tooltip")
        .Method<&GUI::get_usePageScrollbars>("get_usePageScrollbars")
        .Property("usePageScrollbars", "get_usePageScrollbars")
        .Method<static_cast<bool (*)(Rect, Ref<GUIContent>, Ref<GUIStyle>)>(&GUI::Button)>("Button")
        .Method<static_cast<void (*)(Rect, Ref<GUIContent>, Ref<GUIStyle>)>(&GUI::Label)>("Label")
        .Method<static_cast<void (*)(Rect, Ref<GUIContent>, Ref<GUIStyle>)>(&GUI::Box)>("Box")
        .Method<static_cast<bool (*)(Rect, bool, Ref<GUIContent>, Ref<GUIStyle>)>(&GUI::Toggle)>("Toggle")
        .Method<&GUI::DoRepeatButton>("DoRepeatButton")
        .Method<&GUI::DoButtonGrid>("DoButtonGrid")
        .Method<&GUI::GetButtonGridMouseSelection>("GetButtonGridMouseSelection")
        .Method<static_cast<void (*)(Rect, Ref<Texture>, ScaleMode, bool, float)>(&GUI::DrawTexture)>("DrawTexture")
        .Method<&GUI::CallWindowDelegate>("CallWindowDelegate")
        .Method<static_cast<void (*)(Rect)>(&GUI::DragWindow)>("DragWindow")
        .Method<&GUI::EndGroup>("EndGroup")
        .Method<static_cast<void (*)(bool)>(&GUI::EndScrollView)>("EndScrollView");
    RegisterGUIContainerClasses(image);
}
}
