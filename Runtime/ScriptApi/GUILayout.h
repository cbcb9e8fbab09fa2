#pragma once
// Automatic GUI layout. During the layout event the GUILayout calls record a tree of entries
// (GUILayoutEntry leaves, GUILayoutGroup containers, GUIScrollGroup for scroll views and
// GUIWordWrapSizer for text whose height follows its width); at the end of that event the tree is
// measured and placed in four passes (CalcWidth, SetHorizontal, CalcHeight, SetVertical), and the
// event that follows hands the stored rectangles back in issue order. GUILayoutUtility keeps one
// tree per script behaviour and one per window.

#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/RectOffset.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace ReravUveruv
{
// A size, stretch or spacing request attached to an entry. The value is boxed: a float for the
// size kinds, a 32-bit integer for the stretch and spacing kinds.
class GUILayoutOption final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUILayoutOption, ScriptingObject)
public:
    enum Kind : int32_t
    {
        fixedWidth = 0,
        fixedHeight = 1,
        minWidth = 2,
        maxWidth = 3,
        minHeight = 4,
        maxHeight = 5,
        stretchWidth = 6,
        stretchHeight = 7,
        // 8-12 are reserved and ignored.
        spacing = 13,
    };

    int32_t kind = 0;
    Ref<ScriptingObject> value;

    static Ref<GUILayoutOption> Create(int32_t kind, Ref<ScriptingObject> value);
    // The value as a size: InvalidCastException unless it is a boxed float. NaN and negative
    // sizes read as 0, so no pass ever sees them.
    float SizeValue() const;
    // The value as an integer: InvalidCastException unless it is a boxed 32-bit integer.
    int32_t IntValue() const;
};
using GUILayoutOptions = Ref<Array<Ref<GUILayoutOption>>>;

class GUILayoutEntry : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUILayoutEntry, ScriptingObject)
public:
    float minWidth = 0;
    float maxWidth = 0;
    float minHeight = 0;
    float maxHeight = 0;
    Rect rect;
    int32_t stretchWidth = 0;
    int32_t stretchHeight = 0;
    Ref<GUIStyle> style; // never null once made: GUIStyle.none stands for no style

    static inline int32_t indentLevel = 0;
    static Rect placeholderRect() { return Rect(0, 0, 1, 1); }

    // A null style becomes GUIStyle.none; with options, a null style raises NullReferenceException.
    static Ref<GUILayoutEntry> Create(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                      Ref<GUIStyle> style);
    static Ref<GUILayoutEntry> Create(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                      Ref<GUIStyle> style, GUILayoutOptions options);
    void Construct(float minW, float maxW, float minH, float maxH, Ref<GUIStyle> style);

    Ref<GUIStyle> get_style() { return style; }
    void set_style(Ref<GUIStyle> value);

    // A plain entry's margin is its style's; a group has its own.
    virtual Ref<RectOffset> get_margin();
    virtual void CalcWidth() {}
    virtual void CalcHeight() {}
    virtual void SetHorizontal(float x, float width);
    virtual void SetVertical(float y, float height);
    virtual void ApplyStyleSettings(Ref<GUIStyle> style);
    virtual void ApplyOptions(GUILayoutOptions options);

    // Whether this entry is a space (its style is the layout space style).
    bool IsSpace() const;
    // One debugging line (a group adds one per child).
    virtual String ToString();
    // This entry's own debugging line, without a line break.
    std::string EntryLine();
};

class GUILayoutGroup : public GUILayoutEntry
{
    KORVO_SCRIPT_CLASS(GUILayoutGroup, GUILayoutEntry)
public:
    std::vector<Ref<GUILayoutEntry>> entries;
    bool isVertical = true;
    bool originAtZero = false;
    float spacing = 0;
    bool isWindow = false;
    int32_t windowID = -1;
    int32_t cursor = 0;
    int32_t stretchTotalX = 100;
    int32_t stretchTotalY = 100;
    bool widthOptionGiven = false; // a width option was given; read by the height pass
    bool heightOptionGiven = false; // a height option was given; read by the width pass
    float childrenMinWidth = 100;
    float childrenMaxWidth = 100;
    float childrenMinHeight = 100;
    float childrenMaxHeight = 100;
    Ref<RectOffset> m_Margin;

    // The script constructor: an empty vertical group with the none style.
    void Init();

    // Deeper groups than this are measured and placed as leaves (logged once per pass), so a
    // runaway nesting cannot exhaust the stack.
    static constexpr int kMaxNesting = 4000;

    Ref<RectOffset> get_margin() override { return m_Margin; }
    void ApplyOptions(GUILayoutOptions options) override;
    void ApplyStyleSettings(Ref<GUIStyle> style) override;
    void ResetCursor() { cursor = 0; }
    // The entry at the cursor, advancing it; past the end ArgumentException with the cursor, the
    // entry count and the current event's raw type.
    Ref<GUILayoutEntry> GetNext();
    void Add(Ref<GUILayoutEntry> entry) { entries.push_back(std::move(entry)); }
    void CalcWidth() override;
    void SetHorizontal(float x, float width) override;
    void CalcHeight() override;
    void SetVertical(float y, float height) override;
    String ToString() override;

private:
    void AppendText(std::string& text);
    void CalcAxis(bool horizontalAxis);
    void SetAxis(bool horizontalAxis, float position, float size);
};

class GUIScrollGroup final : public GUILayoutGroup
{
    KORVO_SCRIPT_CLASS(GUIScrollGroup, GUILayoutGroup)
public:
    float contentMinWidth = 0;
    float contentMaxWidth = 0;
    float contentMinHeight = 0;
    float contentMaxHeight = 0;
    float clientWidth = 0;
    float clientHeight = 0;
    bool allowHorizontalScroll = true;
    bool allowVerticalScroll = true;
    bool needsHorizontalScrollbar = false;
    bool needsVerticalScrollbar = false;
    Ref<GUIStyle> horizontalScrollbar;
    Ref<GUIStyle> verticalScrollbar;

    void CalcWidth() override;
    void SetHorizontal(float x, float width) override;
    void CalcHeight() override;
    void SetVertical(float y, float height) override;

    // A scroll view asks for at most this much unless an option set its minimum.
    static constexpr float kMinScrollSize = 32.0f;
};

class GUIWordWrapSizer final : public GUILayoutEntry
{
    KORVO_SCRIPT_CLASS(GUIWordWrapSizer, GUILayoutEntry)
public:
    Ref<GUIContent> content; // a private copy
    float forcedMinHeight = 0;
    float forcedMaxHeight = 0;

    static Ref<GUIWordWrapSizer> Create(Ref<GUIStyle> style, Ref<GUIContent> content, GUILayoutOptions options);
    void CalcWidth() override;
    void CalcHeight() override;
};

// Rounds to the nearest integer, an exact half to the even neighbour.
float RoundHalfToEven(float value);

// A stack of open layout groups; popping or peeking an empty stack raises
// InvalidOperationException, as the class library's stack does.
class GUILayoutGroupStack final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUILayoutGroupStack, ScriptingObject)
public:
    std::vector<Ref<GUILayoutEntry>> items;

    void Push(Ref<GUILayoutEntry> entry) { items.push_back(std::move(entry)); }
    Ref<GUILayoutEntry> Pop();
    Ref<GUILayoutEntry> Peek();
    void Clear() { items.clear(); }
    int32_t get_Count() const { return int32_t(items.size()); }
};

// The recorded layout of one owner (a behaviour or a window).
class LayoutCache final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(LayoutCache, ScriptingObject)
public:
    Ref<GUILayoutGroup> currentGroup;
    Ref<GUILayoutGroupStack> groupStack;
    Ref<GUILayoutGroup> freeGroupRoot; // the free groups: areas, each laid out by itself

    // The script constructor: a fresh root group pushed on the stack, and a fresh free-group root.
    void Init();
};

class GUILayoutUtility final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUILayoutUtility, ScriptingObject)
public:
    // Entries with this style are spaces; every read clears its stretchWidth.
    static Ref<GUIStyle> get_spaceStyle();

    // The cache of `id` among the behaviours' or the windows' caches, made on first need; its
    // three references become the current ones.
    static Ref<LayoutCache> SelectIDList(int32_t id, bool isWindow);
    static void Begin(int32_t id);
    static void BeginWindow(int32_t windowID, Ref<GUIStyle> style, GUILayoutOptions options);
    // The pass at the end of the layout event.
    static void Layout();
    static void LayoutFromEditorWindow();
    static void LayoutFreeGroup(Ref<GUILayoutGroup> root);
    static void LayoutSingleGroup(Ref<GUILayoutGroup> group);

    static Rect GetRect(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options = {});
    static Rect GetRect(float width, float height, Ref<GUIStyle> style, GUILayoutOptions options = {});
    static Rect DoGetRect(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options);
    static Rect DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, Ref<GUIStyle> style,
                          GUILayoutOptions options);

    static Ref<GUILayoutGroup> BeginLayoutGroup(Ref<GUIStyle> style, GUILayoutOptions options,
                                                Ref<ScriptRuntime::TypeObject> layoutType);
    static void EndLayoutGroup();
    static Ref<GUILayoutGroup> BeginLayoutArea(Ref<GUIStyle> style, Ref<ScriptRuntime::TypeObject> layoutType);
    static void EndGroup(String) {}
    // A new instance of GUILayoutGroup or a class derived from it; ArgumentException otherwise.
    static Ref<GUILayoutGroup> CreateGUILayoutGroupInstanceOfType(Ref<ScriptRuntime::TypeObject> type);

    static Rect Internal_GetWindowRect(int32_t windowID);
    static void Internal_MoveWindow(int32_t windowID, Rect r);

    // The types the group calls make.
    static Ref<ScriptRuntime::TypeObject> GroupType();
    static Ref<ScriptRuntime::TypeObject> ScrollGroupType();
    // The current owner's references (not itself stored).
    static Ref<LayoutCache> current();
    // Forgets every cache (module clean-up and tests).
    static void ResetStatics();
};

// The public face of automatic layout: the controls take their rectangles from the layout.
class GUILayout final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUILayout, ScriptingObject)
public:
    static Ref<GUILayoutOption> Width(float width);
    static Ref<GUILayoutOption> Height(float height);
    static Ref<GUILayoutOption> MinWidth(float minWidth);
    static Ref<GUILayoutOption> ExpandWidth(bool expand);
    static Ref<GUILayoutOption> ExpandHeight(bool expand);

    static void Label(String text, GUILayoutOptions options = {});
    static void Label(Ref<GUIContent> content, GUILayoutOptions options = {});
    static void Label(String text, Ref<GUIStyle> style, GUILayoutOptions options = {});
    static void DoLabel(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options);
    // True when clicked.
    static bool Button(String text, GUILayoutOptions options = {});
    static bool DoButton(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options);
    // The new value.
    static bool Toggle(bool value, String text, GUILayoutOptions options = {});
    static bool Toggle(bool value, Ref<GUIContent> content, GUILayoutOptions options = {});
    static bool DoToggle(bool value, Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options);
    // The edited text; a negative maxLength is unlimited.
    static String TextField(String text, GUILayoutOptions options = {});
    static String TextField(String text, Ref<GUIStyle> style, GUILayoutOptions options = {});
    static String TextArea(String text, GUILayoutOptions options = {});
    static String DoTextField(String text, int32_t maxLength, bool multiline, Ref<GUIStyle> style,
                              GUILayoutOptions options);

    static void Space(float pixels);
    static void FlexibleSpace();
    static void BeginHorizontal(GUILayoutOptions options = {});
    static void BeginHorizontal(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options = {});
    static void EndHorizontal() { GUILayoutUtility::EndLayoutGroup(); }
    static void BeginVertical(GUILayoutOptions options = {});
    static void BeginVertical(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options = {});
    static void EndVertical() { GUILayoutUtility::EndLayoutGroup(); }
    // A free group laid out by itself in screenRect, with its own clip.
    static void BeginArea(Rect screenRect);
    static void BeginArea(Rect screenRect, Ref<GUIContent> content, Ref<GUIStyle> style);
    static void EndArea();
    // The new scroll position.
    static Vector2 BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options = {});
    static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   Ref<GUIStyle> horizontalScrollbar, Ref<GUIStyle> verticalScrollbar,
                                   Ref<GUIStyle> background, GUILayoutOptions options = {});
    static void EndScrollView(bool handleScrollWheel = true);
    // A window whose contents are laid out automatically; returns the window's rectangle.
    static Rect Window(int32_t id, Rect screenRect, GUI::WindowFunction func, String text,
                       GUILayoutOptions options = {});
    static Rect DoWindow(int32_t id, Rect screenRect, GUI::WindowFunction func, Ref<GUIContent> content,
                         Ref<GUIStyle> style, GUILayoutOptions options);
};

// Puts a layout group around a window function: on the layout event the window's root group takes
// the window's rectangle, options and style.
class LayoutedWindow final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(LayoutedWindow, ScriptingObject)
public:
    GUI::WindowFunction func;
    Rect screenRect;
    GUILayoutOptions options;
    Ref<GUIStyle> style;

    void DoWindow(int32_t windowID);
};

// Options from a C++ list (tests and engine callers).
GUILayoutOptions MakeLayoutOptions(std::initializer_list<Ref<GUILayoutOption>> options);

void RegisterGUILayoutClasses(ScriptRuntime::ImageBuilder& image);
}
