#pragma once
// The script GUI styles: a GUIStyle owns one engine style (through its pointer field); its state
// and inset wrappers point into that record. The style holds its wrappers; they point back weakly
// (counted references cannot form that cycle), and a wrapper that outlives its style reads as
// released ("GetRef") instead of into freed memory. GUISettings holds the text
// cursor and selection settings of a skin; a GUISkin holds twenty named built-in styles, custom
// styles and settings, and finds styles by name (ignoring case) through its cache.

#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/RectOffset.h"
#include "Runtime/ScriptApi/TextRendering.h"
#include "Runtime/ScriptApi/Texture.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"

#include <cstddef>
#include <cstdint>

namespace ReravUveruv
{
enum class ImagePosition : int32_t
{
    ImageLeft = 0,
    ImageAbove = 1,
    ImageOnly = 2,
    TextOnly = 3,
};

enum class TextClipping : int32_t
{
    Overflow = 0,
    Clip = 1,
};

class GUIStyle;

// One of a style's eight visual states: a background texture and a text colour.
class GUIStyleState final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUIStyleState, ScriptingObject)
public:
    void* m_Ptr;                      // the engine state, first after the object header
    WeakRef<GUIStyle> m_SourceStyle;  // the style m_Ptr points into; empty when this object owns it
    bool m_Owned;                     // m_Ptr is this object's own record
    Ref<Texture2D> m_Background;      // cached

    // The script constructor: an owned state, no background, text colour (0, 0, 0, 1).
    void Init();
    // A wrapper of the state at `ptr` inside `style`, its background read at once.
    static Ref<GUIStyleState> Create(Ref<GUIStyle> style, void* ptr);
    // The same while the style is read on the loading thread: the background is read in the
    // loading-thread-safe form.
    static Ref<GUIStyleState> ProduceGUIStyleStateFromDeserialization(Ref<GUIStyle> style, void* ptr);
    // Frees the engine state only when this object owns it.
    ~GUIStyleState() override;

    Ref<Texture2D> get_background() { return m_Background; }
    void set_background(Ref<Texture2D> value);
    void set_textColor(Color value);
};

// What the flag form of the engine draw takes, in this order; the pointer widens the record on
// 64-bit hosts.
struct Internal_DrawArguments
{
    void* target;
    Rect position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};
static_assert(offsetof(Internal_DrawArguments, position) == sizeof(void*));
static_assert(offsetof(Internal_DrawArguments, isHover) == sizeof(void*) + sizeof(Rect));
static_assert(sizeof(Internal_DrawArguments) ==
              (sizeof(void*) + sizeof(Rect) + 4 * sizeof(int32_t) + alignof(void*) - 1) / alignof(void*) *
                  alignof(void*));

struct Internal_DrawWithTextSelectionArguments
{
    void* target;
    Rect position;
    int32_t firstPos;
    int32_t lastPos;
    Color cursorColor;
    Color selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
};

class GUIStyle final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUIStyle, ScriptingObject)
public:
    static constexpr int kStateCount = 8;
    static constexpr int kOffsetCount = 4;
    enum OffsetIndex
    {
        kBorder = 0,
        kMargin = 1,
        kPadding = 2,
        kOverflow = 3,
    };

    void* m_Ptr; // the engine style, owned; first after the object header
    Ref<GUIStyleState> m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    Ref<RectOffset> m_Border, m_Padding, m_Margin, m_Overflow;
    Ref<Font> m_FontInternal;

    // The script constructor: a new engine style with the defaults (empty name, rich text, stretch
    // width).
    void Init();
    // A copy of other's engine style; a null `other` raises NullReferenceException.
    static Ref<GUIStyle> Create(Ref<GUIStyle> other);
    ~GUIStyle() override;

    // The shared default style, made on first use.
    static Ref<GUIStyle> get_none();

    // States by index: 0 normal, 1 hover, 2 active, 3 focused, 4 on-normal ... 7 on-focused. The
    // wrapper is made once; setting copies the given state's record (null raises
    // NullReferenceException).
    Ref<GUIStyleState> GetState(int index);
    void SetState(int index, Ref<GUIStyleState> value);
    Ref<GUIStyleState> get_normal() { return GetState(0); }
    void set_normal(Ref<GUIStyleState> value) { SetState(0, std::move(value)); }
    Ref<GUIStyleState> get_hover() { return GetState(1); }
    void set_hover(Ref<GUIStyleState> value) { SetState(1, std::move(value)); }
    Ref<GUIStyleState> get_active() { return GetState(2); }
    void set_active(Ref<GUIStyleState> value) { SetState(2, std::move(value)); }
    Ref<GUIStyleState> get_focused() { return GetState(3); }
    void set_focused(Ref<GUIStyleState> value) { SetState(3, std::move(value)); }
    Ref<GUIStyleState> get_onNormal() { return GetState(4); }
    void set_onNormal(Ref<GUIStyleState> value) { SetState(4, std::move(value)); }
    Ref<GUIStyleState> get_onHover() { return GetState(5); }
    void set_onHover(Ref<GUIStyleState> value) { SetState(5, std::move(value)); }
    Ref<GUIStyleState> get_onActive() { return GetState(6); }
    void set_onActive(Ref<GUIStyleState> value) { SetState(6, std::move(value)); }
    Ref<GUIStyleState> get_onFocused() { return GetState(7); }
    void set_onFocused(Ref<GUIStyleState> value) { SetState(7, std::move(value)); }

    // Insets by index: 0 border, 1 margin, 2 padding, 3 overflow; as the states.
    Ref<RectOffset> GetOffset(int index);
    void SetOffset(int index, Ref<RectOffset> value);
    Ref<RectOffset> get_border() { return GetOffset(kBorder); }
    void set_border(Ref<RectOffset> value) { SetOffset(kBorder, std::move(value)); }
    Ref<RectOffset> get_margin() { return GetOffset(kMargin); }
    void set_margin(Ref<RectOffset> value) { SetOffset(kMargin, std::move(value)); }
    Ref<RectOffset> get_padding() { return GetOffset(kPadding); }
    void set_padding(Ref<RectOffset> value) { SetOffset(kPadding, std::move(value)); }
    Ref<RectOffset> get_overflow() { return GetOffset(kOverflow); }
    void set_overflow(Ref<RectOffset> value) { SetOffset(kOverflow, std::move(value)); }

    Ref<Font> get_font();
    void set_font(Ref<Font> value);

    String get_name();
    void set_name(String value);
    ImagePosition get_imagePosition();
    void set_imagePosition(ImagePosition value);
    TextAnchor get_alignment();
    void set_alignment(TextAnchor value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    TextClipping get_clipping();
    void set_clipping(TextClipping value);
    Vector2 get_contentOffset();
    void set_contentOffset(Vector2 value);
    Vector2 get_clipOffset() { return get_Internal_clipOffset(); }
    void set_clipOffset(Vector2 value) { set_Internal_clipOffset(value); }
    Vector2 get_Internal_clipOffset();
    void set_Internal_clipOffset(Vector2 value);
    float get_fixedWidth();
    void set_fixedWidth(float value);
    float get_fixedHeight();
    void set_fixedHeight(float value);
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    int32_t get_fontSize();
    void set_fontSize(int32_t value);
    FontStyle get_fontStyle();
    void set_fontStyle(FontStyle value);
    bool get_richText();
    void set_richText(bool value);

    // The engine line height rounded to the nearest integer, a half to the even neighbour.
    float get_lineHeight();
    // No fixed height, word wrap on and not image-only.
    bool get_isHeightDependantOnWidth();
    static void SetDefaultFont(Ref<Font> font);
    // When the cursor blink phase of the current display began anew.
    static float Internal_GetCursorFlashOffset();
    static inline bool drawsKeyboardFocus = true;

    void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, String text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, Ref<Texture> image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, Ref<GUIContent> content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    // The control form: hover, active and focus from the event and the GUI state.
    void Draw(Rect position, Ref<GUIContent> content, int32_t controlID, bool on = false);
    // Repaint only; the colour blinks with the current skin's settings.
    void DrawCursor(Rect position, Ref<GUIContent> content, int32_t controlID, int32_t characterIndex);
    void DrawWithTextSelection(Rect position, Ref<GUIContent> content, int32_t controlID, int32_t firstSelected,
                               int32_t lastSelected, bool drawSelectionAsComposition = false);
    Vector2 GetCursorPixelPosition(Rect position, Ref<GUIContent> content, int32_t cursorStringIndex);
    int32_t GetCursorStringIndex(Rect position, Ref<GUIContent> content, Vector2 cursorPixelPosition);
    int32_t GetNumCharactersThatFitWithinWidth(String text, float width);
    Vector2 CalcSize(Ref<GUIContent> content);
    Vector2 CalcSizeWithConstraints(Ref<GUIContent> content, Vector2 constraints);
    float CalcHeight(Ref<GUIContent> content, float width);
    void CalcMinMaxWidth(Ref<GUIContent> content, float& minWidth, float& maxWidth);
    // Fixed sizes as they are, else the ceiling of the content size plus padding.
    Vector2 CalcScreenSize(Vector2 contentSize);

    // A style by name through the current skin; without one, logged and the error style.
    static Ref<GUIStyle> op_Implicit(String name);
    String ToString();

    // After the engine read the style (also on the loading thread): the font and all eight states
    // are cached through their loading-thread-safe reads.
    void InternalOnAfterDeserialize();

private:
    Ref<GUIStyleState>* StateSlot(int index);
    Ref<RectOffset>* OffsetSlot(int index);
};

// The text cursor and selection settings of a skin.
class GUISettings final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUISettings, ScriptingObject)
public:
    bool m_DoubleClickSelectsWord;
    bool m_TripleClickSelectsLine;
    Color m_CursorColor;
    float m_CursorFlashSpeed;
    Color m_SelectionColor;

    // The script constructor: word and line selection on, a white cursor at the platform's flash
    // rate (-1), selection (0.5, 0.5, 1, 1).
    void Init();

    bool get_doubleClickSelectsWord() { return m_DoubleClickSelectsWord; }
    bool get_tripleClickSelectsLine() { return m_TripleClickSelectsLine; }
    Color get_cursorColor() { return m_CursorColor; }
    Color get_selectionColor() { return m_SelectionColor; }
    // The stored speed when 0 or above, else the platform's rate.
    float get_cursorFlashSpeed();
    static float Internal_GetCursorFlashSpeed();
};

class GUISkin final : public ScriptableObject
{
    KORVO_SCRIPT_CLASS(GUISkin, ScriptableObject)
public:
    static constexpr int kBuiltinStyleCount = 20;
    using SkinChangedDelegate = ScriptRuntime::Delegate<void()>;

    Ref<Font> m_Font;
    // Field order: box, button, toggle, label, textField, textArea, window, the sliders, the
    // scrollbars and scrollView.
    Ref<GUIStyle> m_box, m_button, m_toggle, m_label, m_textField, m_textArea, m_window, m_horizontalSlider,
        m_horizontalSliderThumb, m_verticalSlider, m_verticalSliderThumb, m_horizontalScrollbar,
        m_horizontalScrollbarThumb, m_horizontalScrollbarLeftButton, m_horizontalScrollbarRightButton,
        m_verticalScrollbar, m_verticalScrollbarThumb, m_verticalScrollbarUpButton, m_verticalScrollbarDownButton,
        m_ScrollView;
    Ref<Array<Ref<GUIStyle>>> m_CustomStyles;
    Ref<GUISettings> m_Settings;
    Ref<ScriptRuntime::Dictionary<String, Ref<GUIStyle>>> m_Styles; // the cache, not stored

    // The script constructor: default settings and one empty custom slot.
    void Init();

    Ref<Font> get_font() { return m_Font; }
    // Also the default font when this skin is the current one; rebuilds the cache.
    void set_font(Ref<Font> value);
    Ref<Array<Ref<GUIStyle>>> get_customStyles() { return m_CustomStyles; }
    void set_customStyles(Ref<Array<Ref<GUIStyle>>> value) { m_CustomStyles = std::move(value); }
    Ref<GUISettings> get_settings() { return m_Settings; }
    void set_settings(Ref<GUISettings> value) { m_Settings = std::move(value); }
    // The built-in style at `index` in field order (0 box ... 19 scrollView); null outside.
    Ref<GUIStyle>* BuiltinSlot(int index);
    Ref<GUIStyle> get_box() { return m_box; }
    void set_box(Ref<GUIStyle> value) { m_box = std::move(value); }
    Ref<GUIStyle> get_button() { return m_button; }
    void set_button(Ref<GUIStyle> value) { m_button = std::move(value); }
    Ref<GUIStyle> get_toggle() { return m_toggle; }
    void set_toggle(Ref<GUIStyle> value) { m_toggle = std::move(value); }
    Ref<GUIStyle> get_label() { return m_label; }
    void set_label(Ref<GUIStyle> value) { m_label = std::move(value); }
    Ref<GUIStyle> get_textField() { return m_textField; }
    void set_textField(Ref<GUIStyle> value) { m_textField = std::move(value); }
    Ref<GUIStyle> get_textArea() { return m_textArea; }
    void set_textArea(Ref<GUIStyle> value) { m_textArea = std::move(value); }
    Ref<GUIStyle> get_window() { return m_window; }
    void set_window(Ref<GUIStyle> value) { m_window = std::move(value); }
    Ref<GUIStyle> get_scrollView() { return m_ScrollView; }
    void set_scrollView(Ref<GUIStyle> value) { m_ScrollView = std::move(value); }

    void OnEnable() { Apply(); }
    // Rebuilds the style cache (a null customStyles is logged).
    void Apply();
    // The cached style of that name (any case); null when there is none. A destroyed skin logs an
    // error and gives null.
    Ref<GUIStyle> FindStyle(String styleName);
    // FindStyle, else a warning and the error style.
    Ref<GUIStyle> GetStyle(String styleName);
    Ref<ScriptRuntime::Dictionary<String, Ref<GUIStyle>>> GetStyleCache();
    // This skin becomes the current one, its font the default font; then the skin-changed callback.
    void MakeCurrent();
    static Ref<GUISkin> get_current() { return s_Current; }
    static void set_skinChanged(SkinChangedDelegate callback) { s_SkinChanged = std::move(callback); }

    // Stretches in height, normal text red; made on first use.
    static Ref<GUIStyle> get_error();
    static void ResetStatics()
    {
        s_Current = Ref<GUISkin>();
        s_Error = Ref<GUIStyle>();
    }

private:
    void BuildStyleCache();
    static inline Ref<GUISkin> s_Current;
    static inline SkinChangedDelegate s_SkinChanged;
    static inline Ref<GUIStyle> s_Error;
};

void RegisterGUIStyleClasses(ScriptRuntime::ImageBuilder& image);
}
