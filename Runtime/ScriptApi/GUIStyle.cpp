#include "Runtime/ScriptApi/GUIStyle.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cmath>
#include <string>

namespace ReravUveruv
{
namespace
{
using Self = ScriptingObject*;
#define KORVO_GUI_CELL(name, id, type) InternalCall<type> name(KORVO_ICALL_SIGNATURE(id))
KORVO_GUI_CELL(s_StateInit, ReravUveruv_GUIStyleState_Init, void (*)(Self));
KORVO_GUI_CELL(s_StateCleanup, ReravUveruv_GUIStyleState_Cleanup, void (*)(Self));
KORVO_GUI_CELL(s_SetBackground, ReravUveruv_GUIStyleState_SetBackgroundInternal, void (*)(Self, Self));
KORVO_GUI_CELL(s_GetBackground, ReravUveruv_GUIStyleState_GetBackgroundInternal, Self (*)(Self));
KORVO_GUI_CELL(s_GetBackgroundLoading, ReravUveruv_GUIStyleState_GetBackgroundInternalFromDeserialization,
               Self (*)(Self));
KORVO_GUI_CELL(s_SetTextColor, ReravUveruv_GUIStyleState_INTERNAL_set_textColor, void (*)(Self, Color&));

KORVO_GUI_CELL(s_StyleInit, ReravUveruv_GUIStyle_Init, void (*)(Self));
KORVO_GUI_CELL(s_StyleInitCopy, ReravUveruv_GUIStyle_InitCopy, void (*)(Self, Self));
KORVO_GUI_CELL(s_StyleCleanup, ReravUveruv_GUIStyle_Cleanup, void (*)(Self));
KORVO_GUI_CELL(s_GetName, ReravUveruv_GUIStyle_get_name, ScriptingString* (*)(Self));
KORVO_GUI_CELL(s_SetName, ReravUveruv_GUIStyle_set_name, void (*)(Self, ScriptingString*));
KORVO_GUI_CELL(s_GetStatePtr, ReravUveruv_GUIStyle_GetStyleStatePtr, void* (*)(Self, int32_t));
KORVO_GUI_CELL(s_AssignState, ReravUveruv_GUIStyle_AssignStyleState, void (*)(Self, int32_t, void*));
KORVO_GUI_CELL(s_GetOffsetPtr, ReravUveruv_GUIStyle_GetRectOffsetPtr, void* (*)(Self, int32_t));
KORVO_GUI_CELL(s_AssignOffset, ReravUveruv_GUIStyle_AssignRectOffset, void (*)(Self, int32_t, void*));
KORVO_GUI_CELL(s_GetImagePosition, ReravUveruv_GUIStyle_get_imagePosition, int32_t (*)(Self));
KORVO_GUI_CELL(s_SetImagePosition, ReravUveruv_GUIStyle_set_imagePosition, void (*)(Self, int32_t));
KORVO_GUI_CELL(s_GetAlignment, ReravUveruv_GUIStyle_get_alignment, int32_t (*)(Self));
KORVO_GUI_CELL(s_SetAlignment, ReravUveruv_GUIStyle_set_alignment, void (*)(Self, int32_t));
KORVO_GUI_CELL(s_GetWordWrap, ReravUveruv_GUIStyle_get_wordWrap, uint8_t (*)(Self));
KORVO_GUI_CELL(s_SetWordWrap, ReravUveruv_GUIStyle_set_wordWrap, void (*)(Self, uint8_t));
KORVO_GUI_CELL(s_GetClipping, ReravUveruv_GUIStyle_get_clipping, int32_t (*)(Self));
KORVO_GUI_CELL(s_SetClipping, ReravUveruv_GUIStyle_set_clipping, void (*)(Self, int32_t));
KORVO_GUI_CELL(s_GetFixedWidth, ReravUveruv_GUIStyle_get_fixedWidth, float (*)(Self));
KORVO_GUI_CELL(s_SetFixedWidth, ReravUveruv_GUIStyle_set_fixedWidth, void (*)(Self, float));
KORVO_GUI_CELL(s_GetFixedHeight, ReravUveruv_GUIStyle_get_fixedHeight, float (*)(Self));
KORVO_GUI_CELL(s_SetFixedHeight, ReravUveruv_GUIStyle_set_fixedHeight, void (*)(Self, float));
KORVO_GUI_CELL(s_GetStretchWidth, ReravUveruv_GUIStyle_get_stretchWidth, uint8_t (*)(Self));
KORVO_GUI_CELL(s_SetStretchWidth, ReravUveruv_GUIStyle_set_stretchWidth, void (*)(Self, uint8_t));
KORVO_GUI_CELL(s_GetStretchHeight, ReravUveruv_GUIStyle_get_stretchHeight, uint8_t (*)(Self));
KORVO_GUI_CELL(s_SetStretchHeight, ReravUveruv_GUIStyle_set_stretchHeight, void (*)(Self, uint8_t));
KORVO_GUI_CELL(s_GetFontSize, ReravUveruv_GUIStyle_get_fontSize, int32_t (*)(Self));
KORVO_GUI_CELL(s_SetFontSize, ReravUveruv_GUIStyle_set_fontSize, void (*)(Self, int32_t));
KORVO_GUI_CELL(s_GetFontStyle, ReravUveruv_GUIStyle_get_fontStyle, int32_t (*)(Self));
KORVO_GUI_CELL(s_SetFontStyle, ReravUveruv_GUIStyle_set_fontStyle, void (*)(Self, int32_t));
KORVO_GUI_CELL(s_GetRichText, ReravUveruv_GUIStyle_get_richText, uint8_t (*)(Self));
KORVO_GUI_CELL(s_SetRichText, ReravUveruv_GUIStyle_set_richText, void (*)(Self, uint8_t));
KORVO_GUI_CELL(s_GetContentOffset, ReravUveruv_GUIStyle_INTERNAL_get_contentOffset, void (*)(Self, Vector2&));
KORVO_GUI_CELL(s_SetContentOffset, ReravUveruv_GUIStyle_INTERNAL_set_contentOffset, void (*)(Self, Vector2&));
KORVO_GUI_CELL(s_GetClipOffset, ReravUveruv_GUIStyle_INTERNAL_get_Internal_clipOffset, void (*)(Self, Vector2&));
KORVO_GUI_CELL(s_SetClipOffset, ReravUveruv_GUIStyle_INTERNAL_set_Internal_clipOffset, void (*)(Self, Vector2&));
KORVO_GUI_CELL(s_SetFont, ReravUveruv_GUIStyle_SetFontInternal, void (*)(Self, Self));
KORVO_GUI_CELL(s_GetFont, ReravUveruv_GUIStyle_GetFontInternal, Self (*)(Self));
KORVO_GUI_CELL(s_GetFontLoading, ReravUveruv_GUIStyle_GetFontInternalDuringLoadingThread, Self (*)(Self));
KORVO_GUI_CELL(s_SetDefaultFont, ReravUveruv_GUIStyle_SetDefaultFont, void (*)(Self));
KORVO_GUI_CELL(s_LineHeight, ReravUveruv_GUIStyle_Internal_GetLineHeight, float (*)(void*));
KORVO_GUI_CELL(s_FlashOffset, ReravUveruv_GUIStyle_Internal_GetCursorFlashOffset, float (*)());
KORVO_GUI_CELL(s_Draw, ReravUveruv_GUIStyle_Internal_Draw, void (*)(Self, Internal_DrawArguments&));
KORVO_GUI_CELL(s_Draw2, ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_Draw2,
               void (*)(void*, Rect&, Self, int32_t, uint8_t));
KORVO_GUI_CELL(s_DrawCursor, ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_DrawCursor,
               void (*)(void*, Rect&, Self, int32_t, Color&));
KORVO_GUI_CELL(s_DrawSelection, ReravUveruv_GUIStyle_Internal_DrawWithTextSelection,
               void (*)(Self, Internal_DrawWithTextSelectionArguments&));
KORVO_GUI_CELL(s_CursorPixel, ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition,
               void (*)(void*, Rect&, Self, int32_t, Vector2&));
KORVO_GUI_CELL(s_CursorIndex, ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex,
               int32_t (*)(void*, Rect&, Self, Vector2&));
KORVO_GUI_CELL(s_CharsThatFit, ReravUveruv_GUIStyle_Internal_GetNumCharactersThatFitWithinWidth,
               int32_t (*)(void*, ScriptingString*, float));
KORVO_GUI_CELL(s_CalcSize, ReravUveruv_GUIStyle_Internal_CalcSize, void (*)(void*, Self, Vector2&));
KORVO_GUI_CELL(s_CalcSizeWithConstraints, ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints,
               void (*)(void*, Self, Vector2&, Vector2&));
KORVO_GUI_CELL(s_CalcHeight, ReravUveruv_GUIStyle_Internal_CalcHeight, float (*)(void*, Self, float));
KORVO_GUI_CELL(s_CalcMinMaxWidth, ReravUveruv_GUIStyle_Internal_CalcMinMaxWidth,
               void (*)(void*, Self, float&, float&));
KORVO_GUI_CELL(s_PlatformFlashSpeed, ReravUveruv_GUISettings_Internal_GetCursorFlashSpeed, float (*)());
#undef KORVO_GUI_CELL

template <class T>
Ref<T> Adopt(ScriptingObject* object)
{
    return Ref<T>(static_cast<T*>(object));
}

void LogErrorText(const std::string& text) { Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }
void LogWarningText(const std::string& text) { Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }

// The colour the cursor shows now: the skin's, blinking with its flash speed from the offset on.
Color CursorColorNow(const Ref<GUISettings>& settings)
{
    const float speed = settings->get_cursorFlashSpeed();
    const float t = Time::get_realtimeSinceStartup() - GUIStyle::Internal_GetCursorFlashOffset();
    if (speed == 0.0f || std::fmod(t, speed) / speed < 0.5f)
        return settings->m_CursorColor;
    return Color(0, 0, 0, 0);
}

// The settings of the current skin; a fresh default record without one.
Ref<GUISettings> CurrentSettings()
{
    Ref<GUISkin> skin = GUISkin::get_current();
    if (skin && skin->m_Settings)
        return skin->m_Settings;
    return ScriptRuntime::New<GUISettings>();
}

bool IsEvent(EventType type)
{
    Ref<Event> current = Event::get_current();
    return current && current->get_type() == type;
}

constexpr const char* kBuiltinStyleNames[GUISkin::kBuiltinStyleCount] = {
    "box",
    "button",
    "toggle",
    "label",
    "textfield",
    "textarea",
    "window",
    "horizontalslider",
    "horizontalsliderthumb",
    "verticalslider",
    "verticalsliderthumb",
    "horizontalscrollbar",
    "horizontalscrollbarthumb",
    "horizontalscrollbarleftbutton",
    "horizontalscrollbarrightbutton",
    "verticalscrollbar",
    "verticalscrollbarthumb",
    "verticalscrollbarupbutton",
    "verticalscrollbardownbutton",
    "scrollview",
};

struct GUIStyleStaticRefs
{
    Ref<GUIStyle> none;
};
GUIStyleStaticRefs& GUIStyleStatics()
{
    static GUIStyleStaticRefs* s_Statics = [] {
        ScriptRuntime::RegisterResetHook("ReravUveruv.GUIStyle", [] { GUIStyleStatics() = GUIStyleStaticRefs(); });
        return new GUIStyleStaticRefs();
    }();
    return *s_Statics;
}
} // namespace

// [SECTION] GUIStyleState

void GUIStyleState::Init()
{
    s_StateInit(this);
    m_Owned = true;
}

Ref<GUIStyleState> GUIStyleState::Create(Ref<GUIStyle> style, void* ptr)
{
    Ref<GUIStyleState> state(static_cast<GUIStyleState*>(scripting_object_new(ScriptRuntime::ClassOf<GUIStyleState>())));
    state->m_Ptr = ptr;
    state->m_SourceStyle = std::move(style);
    state->m_Background = Adopt<Texture2D>(s_GetBackground(state.Get()));
    return state;
}

Ref<GUIStyleState> GUIStyleState::ProduceGUIStyleStateFromDeserialization(Ref<GUIStyle> style, void* ptr)
{
    Ref<GUIStyleState> state(static_cast<GUIStyleState*>(scripting_object_new(ScriptRuntime::ClassOf<GUIStyleState>())));
    state->m_Ptr = ptr;
    state->m_SourceStyle = std::move(style);
    state->m_Background = Adopt<Texture2D>(s_GetBackgroundLoading(state.Get()));
    return state;
}

GUIStyleState::~GUIStyleState()
{
    if (!m_Owned)
        return;
    try
    {
        s_StateCleanup(this);
    }
    catch (...)
    {
    }
}

void GUIStyleState::set_background(Ref<Texture2D> value)
{
    s_SetBackground(this, value.Get());
    m_Background = std::move(value);
}

void GUIStyleState::set_textColor(Color value) { s_SetTextColor(this, value); }

// [SECTION] GUIStyle

void GUIStyle::Init() { s_StyleInit(this); }

Ref<GUIStyle> GUIStyle::Create(Ref<GUIStyle> other)
{
    Ref<GUIStyle> style(static_cast<GUIStyle*>(scripting_object_new(ScriptRuntime::ClassOf<GUIStyle>())));
    s_StyleInitCopy(style.Get(), other.Get());
    return style;
}

GUIStyle::~GUIStyle()
{
    // Wrappers held elsewhere must not read the record once it is freed.
    for (int index = 0; index < kStateCount; ++index)
        if (Ref<GUIStyleState>& state = *StateSlot(index))
            state->m_Ptr = nullptr;
    for (int index = 0; index < kOffsetCount; ++index)
        if (Ref<RectOffset>& offset = *OffsetSlot(index))
            offset->m_Ptr = nullptr;
    try
    {
        s_StyleCleanup(this);
    }
    catch (...)
    {
    }
}

Ref<GUIStyle> GUIStyle::get_none()
{
    Ref<GUIStyle>& none = GUIStyleStatics().none;
    if (!none)
        none = ScriptRuntime::New<GUIStyle>();
    return none;
}

Ref<GUIStyleState>* GUIStyle::StateSlot(int index)
{
    Ref<GUIStyleState>* slots[kStateCount] = {&m_Normal,   &m_Hover,   &m_Active,   &m_Focused,
                                              &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused};
    return index >= 0 && index < kStateCount ? slots[index] : nullptr;
}

Ref<RectOffset>* GUIStyle::OffsetSlot(int index)
{
    Ref<RectOffset>* slots[kOffsetCount] = {&m_Border, &m_Margin, &m_Padding, &m_Overflow};
    return index >= 0 && index < kOffsetCount ? slots[index] : nullptr;
}

Ref<GUIStyleState> GUIStyle::GetState(int index)
{
    Ref<GUIStyleState>* slot = StateSlot(index);
    if (slot == nullptr)
        Scripting::RaiseArgumentException("No GUI style state %d", index);
    if (!*slot)
        *slot = GUIStyleState::Create(Ref<GUIStyle>(this), s_GetStatePtr(this, index));
    return *slot;
}

void GUIStyle::SetState(int index, Ref<GUIStyleState> value)
{
    if (!value)
        Scripting::RaiseNullException("");
    s_AssignState(this, index, value->m_Ptr);
    // The cached wrapper keeps pointing at this style's record; its cached background follows.
    if (Ref<GUIStyleState>* slot = StateSlot(index); slot != nullptr && *slot)
        (*slot)->m_Background = value->m_Background;
}

Ref<RectOffset> GUIStyle::GetOffset(int index)
{
    Ref<RectOffset>* slot = OffsetSlot(index);
    if (slot == nullptr)
        Scripting::RaiseArgumentException("No GUI style inset %d", index);
    if (!*slot)
        *slot = RectOffset::Create(s_GetOffsetPtr(this, index));
    return *slot;
}

void GUIStyle::SetOffset(int index, Ref<RectOffset> value)
{
    if (!value)
        Scripting::RaiseNullException("");
    s_AssignOffset(this, index, value->m_Ptr);
}

Ref<Font> GUIStyle::get_font() { return Adopt<Font>(s_GetFont(this)); }
void GUIStyle::set_font(Ref<Font> value)
{
    s_SetFont(this, value.Get());
    m_FontInternal = std::move(value);
}

String GUIStyle::get_name() { return String(s_GetName(this)); }
void GUIStyle::set_name(String value) { s_SetName(this, value.Get()); }
ImagePosition GUIStyle::get_imagePosition() { return ImagePosition(s_GetImagePosition(this)); }
void GUIStyle::set_imagePosition(ImagePosition value) { s_SetImagePosition(this, int32_t(value)); }
TextAnchor GUIStyle::get_alignment() { return TextAnchor(s_GetAlignment(this)); }
void GUIStyle::set_alignment(TextAnchor value) { s_SetAlignment(this, int32_t(value)); }
bool GUIStyle::get_wordWrap() { return s_GetWordWrap(this) != 0; }
void GUIStyle::set_wordWrap(bool value) { s_SetWordWrap(this, value ? 1 : 0); }
TextClipping GUIStyle::get_clipping() { return TextClipping(s_GetClipping(this)); }
void GUIStyle::set_clipping(TextClipping value) { s_SetClipping(this, int32_t(value)); }
Vector2 GUIStyle::get_contentOffset()
{
    Vector2 value;
    s_GetContentOffset(this, value);
    return value;
}
void GUIStyle::set_contentOffset(Vector2 value) { s_SetContentOffset(this, value); }
Vector2 GUIStyle::get_Internal_clipOffset()
{
    Vector2 value;
    s_GetClipOffset(this, value);
    return value;
}
void GUIStyle::set_Internal_clipOffset(Vector2 value) { s_SetClipOffset(this, value); }
float GUIStyle::get_fixedWidth() { return s_GetFixedWidth(this); }
void GUIStyle::set_fixedWidth(float value) { s_SetFixedWidth(this, value); }
float GUIStyle::get_fixedHeight() { return s_GetFixedHeight(this); }
void GUIStyle::set_fixedHeight(float value) { s_SetFixedHeight(this, value); }
bool GUIStyle::get_stretchWidth() { return s_GetStretchWidth(this) != 0; }
void GUIStyle::set_stretchWidth(bool value) { s_SetStretchWidth(this, value ? 1 : 0); }
bool GUIStyle::get_stretchHeight() { return s_GetStretchHeight(this) != 0; }
void GUIStyle::set_stretchHeight(bool value) { s_SetStretchHeight(this, value ? 1 : 0); }
int32_t GUIStyle::get_fontSize() { return s_GetFontSize(this); }
void GUIStyle::set_fontSize(int32_t value) { s_SetFontSize(this, value); }
FontStyle GUIStyle::get_fontStyle() { return FontStyle(s_GetFontStyle(this)); }
void GUIStyle::set_fontStyle(FontStyle value) { s_SetFontStyle(this, int32_t(value)); }
bool GUIStyle::get_richText() { return s_GetRichText(this) != 0; }
void GUIStyle::set_richText(bool value) { s_SetRichText(this, value ? 1 : 0); }

float GUIStyle::get_lineHeight() { return std::nearbyint(s_LineHeight(m_Ptr)); }

bool GUIStyle::get_isHeightDependantOnWidth()
{
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != ImagePosition::ImageOnly;
}

void GUIStyle::SetDefaultFont(Ref<Font> font) { s_SetDefaultFont(font.Get()); }
float GUIStyle::Internal_GetCursorFlashOffset() { return s_FlashOffset(); }

void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Draw(position, GUIContent::get_none(), isHover, isActive, on, hasKeyboardFocus);
}
void GUIStyle::Draw(Rect position, String text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Draw(position, GUIContent::Temp(std::move(text)), isHover, isActive, on, hasKeyboardFocus);
}
void GUIStyle::Draw(Rect position, Ref<Texture> image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Draw(position, GUIContent::Temp(std::move(image)), isHover, isActive, on, hasKeyboardFocus);
}
void GUIStyle::Draw(Rect position, Ref<GUIContent> content, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus)
{
    Internal_DrawArguments arguments{m_Ptr,  position,   isHover ? 1 : 0, isActive ? 1 : 0,
                                     on ? 1 : 0, hasKeyboardFocus ? 1 : 0};
    s_Draw(content.Get(), arguments);
}
void GUIStyle::Draw(Rect position, Ref<GUIContent> content, int32_t controlID, bool on)
{
    if (!content)
    {
        LogErrorText("Style.Draw may not be called with GUIContent that is null.");
        return;
    }
    s_Draw2(m_Ptr, position, content.Get(), controlID, on ? 1 : 0);
}

void GUIStyle::DrawCursor(Rect position, Ref<GUIContent> content, int32_t, int32_t characterIndex)
{
    if (!IsEvent(EventType::Repaint))
        return;
    Color color = CursorColorNow(CurrentSettings());
    s_DrawCursor(m_Ptr, position, content.Get(), characterIndex, color);
}

void GUIStyle::DrawWithTextSelection(Rect position, Ref<GUIContent> content, int32_t controlID,
                                     int32_t firstSelected, int32_t lastSelected, bool drawSelectionAsComposition)
{
    Ref<GUISettings> settings = CurrentSettings();
    Ref<Event> current = Event::get_current();
    const Vector2 mouse = current ? current->get_mousePosition() : Vector2();
    const bool isHover = mouse.x >= position.x() && mouse.x < position.x() + position.width() &&
                         mouse.y >= position.y() && mouse.y < position.y() + position.height();
    Internal_DrawWithTextSelectionArguments arguments{};
    arguments.target = m_Ptr;
    arguments.position = position;
    arguments.firstPos = firstSelected;
    arguments.lastPos = lastSelected;
    arguments.cursorColor = CursorColorNow(settings);
    arguments.selectionColor = settings->m_SelectionColor;
    arguments.isHover = isHover ? 1 : 0;
    arguments.isActive = controlID == GUIUtility::get_hotControl() ? 1 : 0;
    arguments.on = 0;
    arguments.hasKeyboardFocus = controlID == GUIUtility::get_keyboardControl() && drawsKeyboardFocus ? 1 : 0;
    arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
    s_DrawSelection(content.Get(), arguments);
}

Vector2 GUIStyle::GetCursorPixelPosition(Rect position, Ref<GUIContent> content, int32_t cursorStringIndex)
{
    Vector2 value;
    s_CursorPixel(m_Ptr, position, content.Get(), cursorStringIndex, value);
    return value;
}

int32_t GUIStyle::GetCursorStringIndex(Rect position, Ref<GUIContent> content, Vector2 cursorPixelPosition)
{
    return s_CursorIndex(m_Ptr, position, content.Get(), cursorPixelPosition);
}

int32_t GUIStyle::GetNumCharactersThatFitWithinWidth(String text, float width)
{
    return s_CharsThatFit(m_Ptr, text.Get(), width);
}

Vector2 GUIStyle::CalcSize(Ref<GUIContent> content)
{
    Vector2 value;
    s_CalcSize(m_Ptr, content.Get(), value);
    return value;
}

Vector2 GUIStyle::CalcSizeWithConstraints(Ref<GUIContent> content, Vector2 constraints)
{
    Vector2 value;
    s_CalcSizeWithConstraints(m_Ptr, content.Get(), constraints, value);
    return value;
}

float GUIStyle::CalcHeight(Ref<GUIContent> content, float width) { return s_CalcHeight(m_Ptr, content.Get(), width); }

void GUIStyle::CalcMinMaxWidth(Ref<GUIContent> content, float& minWidth, float& maxWidth)
{
    s_CalcMinMaxWidth(m_Ptr, content.Get(), minWidth, maxWidth);
}

Vector2 GUIStyle::CalcScreenSize(Vector2 contentSize)
{
    Ref<RectOffset> padding = get_padding();
    const float width = get_fixedWidth(), height = get_fixedHeight();
    return Vector2(width != 0.0f ? width : std::ceil(contentSize.x + float(padding->get_left()) +
                                                     float(padding->get_right())),
                   height != 0.0f ? height : std::ceil(contentSize.y + float(padding->get_top()) +
                                                       float(padding->get_bottom())));
}

Ref<GUIStyle> GUIStyle::op_Implicit(String name)
{
    Ref<GUISkin> skin = GUISkin::get_current();
    if (!skin)
    {
        LogErrorText("Unable to use a named GUIStyle without a current skin. Most likely you need to move your "
                     "GUIStyle initialization code to OnGUI");
        return GUISkin::get_error();
    }
    return skin->GetStyle(std::move(name));
}

String GUIStyle::ToString() { return String("GUIStyle '" + get_name().ToUTF8() + "'"); }

void GUIStyle::InternalOnAfterDeserialize()
{
    m_FontInternal = Adopt<Font>(s_GetFontLoading(this));
    for (int index = 0; index < kStateCount; ++index)
        *StateSlot(index) =
            GUIStyleState::ProduceGUIStyleStateFromDeserialization(Ref<GUIStyle>(this), s_GetStatePtr(this, index));
}

// [SECTION] GUISettings

void GUISettings::Init()
{
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color(1, 1, 1, 1);
    m_CursorFlashSpeed = -1.0f;
    m_SelectionColor = Color(0.5f, 0.5f, 1.0f, 1.0f);
}

float GUISettings::get_cursorFlashSpeed()
{
    return m_CursorFlashSpeed >= 0.0f ? m_CursorFlashSpeed : Internal_GetCursorFlashSpeed();
}

float GUISettings::Internal_GetCursorFlashSpeed() { return s_PlatformFlashSpeed(); }

// [SECTION] GUISkin

void GUISkin::Init()
{
    ScriptableObject::Init();
    m_Settings = ScriptRuntime::New<GUISettings>();
    m_CustomStyles = ScriptRuntime::NewArray<Ref<GUIStyle>>(1);
}

Ref<GUIStyle>* GUISkin::BuiltinSlot(int index)
{
    Ref<GUIStyle>* slots[kBuiltinStyleCount] = {&m_box,
                                                &m_button,
                                                &m_toggle,
                                                &m_label,
                                                &m_textField,
                                                &m_textArea,
                                                &m_window,
                                                &m_horizontalSlider,
                                                &m_horizontalSliderThumb,
                                                &m_verticalSlider,
                                                &m_verticalSliderThumb,
                                                &m_horizontalScrollbar,
                                                &m_horizontalScrollbarThumb,
                                                &m_horizontalScrollbarLeftButton,
                                                &m_horizontalScrollbarRightButton,
                                                &m_verticalScrollbar,
                                                &m_verticalScrollbarThumb,
                                                &m_verticalScrollbarUpButton,
                                                &m_verticalScrollbarDownButton,
                                                &m_ScrollView};
    return index >= 0 && index < kBuiltinStyleCount ? slots[index] : nullptr;
}

void GUISkin::set_font(Ref<Font> value)
{
    m_Font = std::move(value);
    if (s_Current.Get() == this)
        GUIStyle::SetDefaultFont(m_Font);
    Apply();
}

void GUISkin::Apply()
{
    if (!m_CustomStyles)
        LogWarningText("customStyles is null");
    BuildStyleCache();
}

void GUISkin::BuildStyleCache()
{
    // The built-in fields are filled in the order box, button, toggle, label, window, textField,
    // textArea, then the rest in field order; they are entered in field order.
    static constexpr int kFillOrder[kBuiltinStyleCount] = {0,  1,  2,  3,  6,  4,  5,  7,  8,  9,
                                                           10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    for (int index : kFillOrder)
        if (Ref<GUIStyle>& slot = *BuiltinSlot(index); !slot)
            slot = ScriptRuntime::New<GUIStyle>();
    m_Styles = ScriptRuntime::Dictionary<String, Ref<GUIStyle>>::New(ScriptRuntime::KeyComparison::kOrdinalIgnoreCase);
    for (int index = 0; index < kBuiltinStyleCount; ++index)
    {
        Ref<GUIStyle>& style = *BuiltinSlot(index);
        const String name(kBuiltinStyleNames[index]);
        style->set_name(name);
        m_Styles->set_Item(name, style);
    }
    if (m_CustomStyles)
        for (const Ref<GUIStyle>& style : *m_CustomStyles)
            if (style)
                m_Styles->set_Item(style->get_name(), style);
    Ref<GUIStyle> error = get_error();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color(1, 0, 0, 1));
}

Ref<GUIStyle> GUISkin::FindStyle(String styleName)
{
    if (IsScriptNull())
    {
        LogErrorText("GUISkin is NULL");
        return Ref<GUIStyle>();
    }
    if (!m_Styles)
        BuildStyleCache();
    Ref<GUIStyle> style;
    if (!styleName.IsNull() && m_Styles->TryGetValue(styleName, style))
        return style;
    return Ref<GUIStyle>();
}

Ref<GUIStyle> GUISkin::GetStyle(String styleName)
{
    if (Ref<GUIStyle> style = FindStyle(styleName))
        return style;
    Ref<Event> current = Event::get_current();
    const int type = current ? int(current->get_type()) : -1;
    LogWarningText("Unable to find style '" + styleName.ToUTF8() + "' in skin '" + get_name().ToUTF8() + "' " +
                   std::to_string(type));
    return get_error();
}

Ref<ScriptRuntime::Dictionary<String, Ref<GUIStyle>>> GUISkin::GetStyleCache()
{
    if (!m_Styles)
        BuildStyleCache();
    return m_Styles;
}

void GUISkin::MakeCurrent()
{
    s_Current = Ref<GUISkin>(this);
    GUIStyle::SetDefaultFont(m_Font);
    if (s_SkinChanged)
        s_SkinChanged();
}

Ref<GUIStyle> GUISkin::get_error()
{
    if (!s_Error)
        s_Error = ScriptRuntime::New<GUIStyle>();
    return s_Error;
}

void RegisterGUIStyleClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::RegisterResetHook("ReravUveruv.GUISkin", [] {
        GUISkin::set_skinChanged(GUISkin::SkinChangedDelegate());
        GUISkin::ResetStatics();
    });
    image.Enum<ImagePosition>(kEngineNameSpace, "ImagePosition");
    image.Enum<TextClipping>(kEngineNameSpace, "TextClipping");
    // m_SourceStyle is no registered field: its class comes later (the style's fields name this one).
    image.Class<GUIStyleState>(kEngineNameSpace, "GUIStyleState")
        .TypeAttributes(kTypeAttributeSealed)
        .Serializable()
        .Field("m_Ptr", &GUIStyleState::m_Ptr, kFieldAttributePrivate)
        .Field("m_Background", &GUIStyleState::m_Background, kFieldAttributePrivate)
        .Constructor<&GUIStyleState::Init>()
        .Method<&GUIStyleState::get_background>("get_background")
        .Method<&GUIStyleState::set_background>("set_background")
        .Method<&GUIStyleState::set_textColor>("set_textColor")
        .Property("background", "get_background", "set_background")
        .Property("textColor", nullptr, "set_textColor");
    image.Class<GUIStyle>(kEngineNameSpace, "GUIStyle")
        .TypeAttributes(kTypeAttributeSealed)
        .Serializable()
        .Field("m_Ptr", &GUIStyle::m_Ptr, kFieldAttributePrivate)
        .Field("m_Normal", &GUIStyle::m_Normal, kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field("m_Hover", &GUIStyle::m_Hover, kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field("m_Active", &GUIStyle::m_Active, kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field("m_Focused", &GUIStyle::m_Focused, kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field("m_OnNormal", &GUIStyle::m_OnNormal, kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field("m_OnHover", &GUIStyle::m_OnHover, kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field("m_OnActive", &GUIStyle::m_OnActive, kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field("m_OnFocused", &GUIStyle::m_OnFocused, kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field("m_Border", &GUIStyle::m_Border, kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field("m_Padding", &GUIStyle::m_Padding, kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field("m_Margin", &GUIStyle::m_Margin, kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field("m_Overflow", &GUIStyle::m_Overflow, kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Field("m_FontInternal", &GUIStyle::m_FontInternal, kFieldAttributePrivate)
        .Constructor<&GUIStyle::Init>()
        .Method<&GUIStyle::get_name>("get_name")
        .Method<&GUIStyle::set_name>("set_name")
        .Method<&GUIStyle::get_normal>("get_normal")
        .Method<&GUIStyle::set_normal>("set_normal")
        .Method<&GUIStyle::get_fixedWidth>("get_fixedWidth")
        .Method<&GUIStyle::set_fixedWidth>("set_fixedWidth")
        .Method<&GUIStyle::get_lineHeight>("get_lineHeight")
        .Method<&GUIStyle::InternalOnAfterDeserialize>("InternalOnAfterDeserialize")
        .Method<&GUIStyle::ToString>("ToString")
        .Property("name", "get_name", "set_name")
        .Property("normal", "get_normal", "set_normal")
        .Property("fixedWidth", "get_fixedWidth", "set_fixedWidth")
        .Property("lineHeight", "get_lineHeight");
    image.Class<GUISettings>(kEngineNameSpace, "GUISettings")
        .TypeAttributes(kTypeAttributeSealed)
        .Serializable()
        .Field("m_DoubleClickSelectsWord", &GUISettings::m_DoubleClickSelectsWord, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_TripleClickSelectsLine", &GUISettings::m_TripleClickSelectsLine, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_CursorColor", &GUISettings::m_CursorColor, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_CursorFlashSpeed", &GUISettings::m_CursorFlashSpeed, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_SelectionColor", &GUISettings::m_SelectionColor, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Constructor<&GUISettings::Init>()
        .Method<&GUISettings::get_cursorFlashSpeed>("get_cursorFlashSpeed")
        .Property("cursorFlashSpeed", "get_cursorFlashSpeed");
    image.Class<GUISkin>(kEngineNameSpace, "GUISkin")
        .TypeAttributes(kTypeAttributeSealed)
        .Serializable()
        .Field("m_Font", &GUISkin::m_Font, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_box", &GUISkin::m_box, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_button", &GUISkin::m_button, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_toggle", &GUISkin::m_toggle, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_label", &GUISkin::m_label, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_textField", &GUISkin::m_textField, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_textArea", &GUISkin::m_textArea, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_window", &GUISkin::m_window, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_horizontalSlider", &GUISkin::m_horizontalSlider, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_horizontalSliderThumb", &GUISkin::m_horizontalSliderThumb, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_verticalSlider", &GUISkin::m_verticalSlider, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_verticalSliderThumb", &GUISkin::m_verticalSliderThumb, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_horizontalScrollbar", &GUISkin::m_horizontalScrollbar, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_horizontalScrollbarThumb", &GUISkin::m_horizontalScrollbarThumb, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_horizontalScrollbarLeftButton", &GUISkin::m_horizontalScrollbarLeftButton, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_horizontalScrollbarRightButton", &GUISkin::m_horizontalScrollbarRightButton,
               kFieldAttributePrivate)
        .Field("m_verticalScrollbar", &GUISkin::m_verticalScrollbar, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_verticalScrollbarThumb", &GUISkin::m_verticalScrollbarThumb, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_verticalScrollbarUpButton", &GUISkin::m_verticalScrollbarUpButton, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_verticalScrollbarDownButton", &GUISkin::m_verticalScrollbarDownButton, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_ScrollView", &GUISkin::m_ScrollView, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_CustomStyles", &GUISkin::m_CustomStyles, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_Settings", &GUISkin::m_Settings, kFieldAttributePrivate)
        .FieldAttribute<SerializeField>()
        .Constructor<&GUISkin::Init>()
        .Method<&GUISkin::OnEnable>("OnEnable")
        .Method<&GUISkin::Apply>("Apply")
        .Method<&GUISkin::FindStyle>("FindStyle")
        .Method<&GUISkin::GetStyle>("GetStyle")
        .Method<&GUISkin::MakeCurrent>("MakeCurrent");
}
}
