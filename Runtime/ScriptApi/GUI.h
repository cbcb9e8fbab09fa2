#pragma once
// The immediate-mode GUI's event and clipboard classes: an Event owns one engine input event
// (through its pointer field) that PopEvent fills from the GUI event queue and whose type reads
// through the GUI state of its display; Event.current is the master event the GUI makes current for
// each event it sends. GUIUtility's systemCopyBuffer is the engine's copy buffer, hotControl the
// GUI's hot control, GUI.changed the changed flag of the GUI state being processed; its BeginGUI,
// EndGUI and EndGUIFromException bracket each OnGUI call, and GUITargetAttribute names an OnGUI's
// displays.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/KeyCode.h"
#include "Runtime/ScriptApi/Texture.h"

#include <cstdint>

namespace ReravUveruv
{
enum class EventType : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    DragUpdated = 9,
    DragPerform = 10,
    Ignore = 11,
    Used = 12,
    ValidateCommand = 13,
    ExecuteCommand = 14,
    DragExited = 15,
    ContextClick = 16,
};

// Bits of Event.modifiers. CapsLock is ignored when events are compared; FunctionKey marks the
// keys that type no character.
enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64,
};

class Event final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Event, ScriptingObject)
public:
    void* m_Ptr; // the engine event, first after the object header

    // The script constructor: an empty event (type Ignore) of display 0.
    void Init();
    // An empty event of `displayIndex`.
    static Ref<Event> Create(int32_t displayIndex);
    // A copy of `other` (command name included); a null `other` raises ArgumentException.
    static Ref<Event> Create(Ref<Event> other);
    // The finaliser frees the engine event.
    ~Event() override;

    // Takes the oldest queued GUI event into outEvent; false, outEvent unchanged, when none is queued.
    static bool PopEvent(Ref<Event> outEvent);

    EventType get_rawType();
    // The type as the GUI state filters it (Ignore for presses outside the visible clip, ...).
    EventType get_type();
    void set_type(EventType value);
    EventType GetTypeForControl(int32_t controlID);
    Vector2 get_mousePosition();
    Vector2 get_delta();
    EventModifiers get_modifiers();
    void set_modifiers(EventModifiers value);
    int32_t get_clickCount();
    // The typed UTF-16 unit, 0 when none.
    uint16_t get_character();
    void set_character(uint16_t value);
    // Empty without a command.
    String get_commandName();
    KeyCode get_keyCode();
    void set_keyCode(KeyCode value);
    void set_displayIndex(int32_t value);
    // Marks the event used (type Used).
    void Use();
    bool get_shift();
    bool get_alt();
    bool get_isKey();
    bool get_isMouse();

    // The event the GUI is processing; null before the GUI first made one current.
    static Ref<Event> get_current();
    // Called by the engine's GUI for every event it sends: the master event (made on first need)
    // becomes current and the display's GUI state works on its engine event.
    static void Internal_MakeMasterEventCurrent(int32_t displayIndex);

    // A key-down event from a key string: optional prefixes # (shift), ^ (control), & (alt) and
    // % (command), then a key name ("a", "[0]", "up", "f5", "return", "LeftShift", ...). An empty
    // string or a name that is no key raises ArgumentException.
    static Ref<Event> KeyboardEvent(String key);

    int32_t GetHashCode();
    // Same type and modifiers (caps lock aside), then the same key code for key events or mouse
    // positions closer than 1e-5 for mouse events; other events are never equal.
    bool Equals(Ref<ScriptingObject> other);
    String ToString();
};

// Raised inside a GUI call, directly or as another exception's inner exception, to end the call
// without an error report.
class ExitGUIException : public ScriptingException
{
    KORVO_SCRIPT_CLASS(ExitGUIException, ScriptingException)
public:
    static Ref<ExitGUIException> New();
};

// The text, image and tooltip a control shows. The temporaries of Temp are shared objects, so the
// string and image forms of the controls make no content of their own; EndGUI clears them.
class GUIContent : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUIContent, ScriptingObject)
public:
    String m_Text;
    Ref<Texture> m_Image;
    String m_Tooltip;

    // The script constructor: empty text and tooltip, no image.
    void Init();
    static Ref<GUIContent> Create(String text);
    // A copy of text, image and tooltip; a null `other` raises NullReferenceException.
    static Ref<GUIContent> Create(Ref<GUIContent> other);

    String get_text() { return m_Text; }
    void set_text(String value) { m_Text = std::move(value); }
    Ref<Texture> get_image() { return m_Image; }
    void set_image(Ref<Texture> value) { m_Image = std::move(value); }
    String get_tooltip() { return m_Tooltip; }
    void set_tooltip(String value) { m_Tooltip = std::move(value); }

    // The shared text (or image) temporary holding `text` (or `image`) with an empty tooltip.
    static Ref<GUIContent> Temp(String text);
    static Ref<GUIContent> Temp(Ref<Texture> image);
    static void ClearStaticCache();
    // A content whose text is empty, made once.
    static Ref<GUIContent> get_none();
};

// The objects controls keep across frames, one per control id.
class GUIStateObjects final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUIStateObjects, ScriptingObject)
public:
    // The object kept for the id when its type is exactly `type`; otherwise a new instance of
    // `type` (its parameterless constructor) replaces whatever the id held. Kept for the process.
    static Ref<ScriptingObject> GetStateObject(Ref<ScriptRuntime::TypeObject> type, int32_t controlID);
};

// Marks an OnGUI method with the displays it draws on (bit n: display n).
class GUITargetAttribute final : public ScriptRuntime::Attribute
{
    KORVO_SCRIPT_CLASS(GUITargetAttribute, ScriptRuntime::Attribute)
public:
    int32_t displayMask;

    // The display mask of the first GUITargetAttribute (by exact type) on the instance method of
    // that name (its overridden forms in the base classes included); -1 when the method or the
    // attribute is missing.
    static int32_t GetGUITargetAttrValue(Ref<ScriptRuntime::TypeObject> type, String methodName);
};

// How a control takes keyboard focus: Keyboard ones through Tab; Native ones never, and carry no
// control name.
enum class FocusType : int32_t
{
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};

class GUIUtility final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUIUtility, ScriptingObject)
public:
    // Before each OnGUI (the engine calls it): the skin mode and the calling behaviour are kept, the
    // default skin becomes current, a layout-using behaviour's layout cache is selected and begun,
    // and the changed flag starts clear.
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    // After OnGUI returned: on the layout event the layout pass (type 1; type 2 the editor-window
    // form, type 0 none), then the calling behaviour's cache selected again and the temporaries
    // cleared. Internal_ExitGUI runs whatever the rest does.
    static void EndGUI(int32_t layoutType);
    // After OnGUI raised: true (the call counts as finished) for an ExitGUIException, or an
    // exception whose inner exception is one, by exact type; false otherwise and for null.
    static bool EndGUIFromException(Ref<ScriptingException> exception);
    static void Internal_ExitGUI();
    static int32_t GetSkinMode() { return s_SkinMode; }
    static int32_t GetCallingOwnerID() { return s_OwnerID; }

    static String get_systemCopyBuffer();
    static void set_systemCopyBuffer(String value);
    // The id of the control that holds the pointer (the GUI's hot control); 0 when none.
    static int32_t get_hotControl();
    static void set_hotControl(int32_t value);
    static int32_t GetControlID(FocusType focus) { return GetControlID(0, focus); }
    static int32_t GetControlID(int32_t hint, FocusType focus);
    static int32_t GetControlID(int32_t hint, FocusType focus, Rect position);
    // Whether the GUI used the mouse this event (the engine then sends no mouse events to objects).
    static bool get_mouseUsed();
    static void set_mouseUsed(bool value);
    static void set_textFieldInput(bool value);
    static float get_pixelsPerPoint();
    // Raises ArgumentException outside OnGUI.
    static void CheckOnGUI();
    // The built-in skin for the skin mode BeginGUI kept; null while the resources lack it.
    static Ref<ScriptingObject> GetDefaultSkin();
    // The id of the control that holds the keyboard; 0 when none.
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t value);

private:
    static inline int32_t s_SkinMode = 0;
    static inline int32_t s_OwnerID = 0;
};

// What a slider keeps between events, one per control id: where the drag began along the axis,
// the value then, and whether the thumb is being dragged.
class SliderState final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SliderState, ScriptingObject)
public:
    float dragStartPos;
    float dragStartValue;
    bool isDragging;
};

// The native clip stack of the current GUI state.
class GUIClip final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUIClip, ScriptingObject)
public:
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void Pop();
};

class GUISkin;
class GUIStyle;
class Material;
class ScrollViewState;
class TextEditor;

// How DrawTexture fits an image into its rectangle.
enum class ScaleMode : int32_t
{
    StretchToFill = 0,
    ScaleAndCrop = 1,
    ScaleToFit = 2,
};
class TextEditor;

class GUI final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUI, ScriptingObject)
public:
    // The contents of a window, called with the window's id.
    using WindowFunction = ScriptRuntime::Delegate<void(int32_t)>;

    // Whether a control changed a value, in the GUI state of the display being processed.
    static bool get_changed();
    static void set_changed(bool value);

    // [SECTION] Shared state (GUIControls.cpp)
    static Ref<GUISkin> get_skin();
    static void set_skin(Ref<GUISkin> value);
    // A null or destroyed skin becomes the default skin; the skin is made current.
    static void DoSetSkin(Ref<GUISkin> newSkin);
    static Color get_color();
    static void set_color(Color value);
    static void set_contentColor(Color value);
    static bool get_enabled();
    static void set_tooltip(String value);
    static bool get_usePageScrollbars();
    static Ref<Material> get_blendMaterial();
    static Ref<Material> get_blitMaterial();
    // What the sliders and scrollbars keep between calls.
    static float scrollStepSize();
    static int32_t& scrollRepeatOwner();
    static ScriptRuntime::DateTime& nextScrollStepTime();
    static int32_t& scrollTroughSide();
    // The hints of the control kinds, one fixed name's hash each.
    static int32_t boxHint();
    static int32_t repeatButtonHint();
    static int32_t toggleHint();
    static int32_t buttonGridHint();
    static int32_t sliderHint();
    static int32_t beginGroupHint();
    static int32_t scrollviewHint();

    // [SECTION] Controls
    static void Label(Rect position, String text);
    static void Label(Rect position, String text, Ref<GUIStyle> style);
    static void Label(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static void DoLabel(Rect position, Ref<GUIContent> content, void* style);
    static void Box(Rect position, Ref<Texture> image);
    static void Box(Rect position, String text);
    static void Box(Rect position, String text, Ref<GUIStyle> style);
    static void Box(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static bool Button(Rect position, String text);
    static bool Button(Rect position, Ref<GUIContent> content);
    static bool Button(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static bool DoButton(Rect position, Ref<GUIContent> content, void* style);
    // True on every repaint while held with the pointer over it, and on a release over it.
    static bool RepeatButton(Rect position, String text);
    static bool DoRepeatButton(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style, FocusType focusType);
    static bool Toggle(Rect position, bool value, String text);
    static bool Toggle(Rect position, bool value, Ref<GUIContent> content, Ref<GUIStyle> style);
    static bool DoToggle(Rect position, int32_t id, bool value, Ref<GUIContent> content, void* style);
    static int32_t SelectionGrid(Rect position, int32_t selected, Ref<Array<Ref<GUIContent>>> contents, int32_t xCount);
    static int32_t SelectionGrid(Rect position, int32_t selected, Ref<Array<Ref<GUIContent>>> contents, int32_t xCount,
                                 Ref<GUIStyle> style);
    static int32_t DoButtonGrid(Rect position, int32_t selected, Ref<Array<Ref<GUIContent>>> contents, int32_t xCount,
                                Ref<GUIStyle> style, Ref<GUIStyle> firstStyle, Ref<GUIStyle> midStyle,
                                Ref<GUIStyle> lastStyle);
    // The grid's cells row by row, each x and width rounded half to even.
    static Ref<Array<Rect>> CalcMouseRects(Rect position, int32_t count, int32_t xCount, float elemWidth,
                                          float elemHeight, Ref<GUIStyle> style, Ref<GUIStyle> firstStyle,
                                          Ref<GUIStyle> midStyle, Ref<GUIStyle> lastStyle, bool addBorders);
    // The cell under the mouse; with findNearest the nearest cell (the lower index on ties), else -1.
    static int32_t GetButtonGridMouseSelection(Ref<Array<Rect>> buttonRects, Vector2 mousePos, bool findNearest);
    static void DrawTexture(Rect position, Ref<Texture> image);
    static void DrawTexture(Rect position, Ref<Texture> image, ScaleMode scaleMode);
    static void DrawTexture(Rect position, Ref<Texture> image, ScaleMode scaleMode, bool alphaBlend);
    static void DrawTexture(Rect position, Ref<Texture> image, ScaleMode scaleMode, bool alphaBlend, float imageAspect);

    // [SECTION] Sliders and scrollbars (GUIContainers.cpp)
    static float Slider(Rect position, float value, float size, float start, float end, Ref<GUIStyle> slider,
                        Ref<GUIStyle> thumb, bool horiz, int32_t id);
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue);
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                     Ref<GUIStyle> style);
    static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue);
    static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                                   Ref<GUIStyle> style);
    static float Scroller(Rect position, float value, float size, float leftValue, float rightValue,
                          Ref<GUIStyle> slider, Ref<GUIStyle> thumb, Ref<GUIStyle> leftButton,
                          Ref<GUIStyle> rightButton, bool horiz);
    static bool ScrollerRepeatButton(int32_t scrollerID, Rect rect, Ref<GUIStyle> style);

    // [SECTION] Groups, scroll views and windows (GUIContainers.cpp)
    static void BeginGroup(Rect position);
    static void BeginGroup(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static void EndGroup();
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect);
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                   bool alwaysShowVertical, Ref<GUIStyle> horizontalScrollbar,
                                   Ref<GUIStyle> verticalScrollbar, Ref<GUIStyle> background);
    static void EndScrollView();
    static void EndScrollView(bool handleScrollWheel);
    static Rect Window(int32_t id, Rect clientRect, WindowFunction func, String text);
    static Rect Window(int32_t id, Rect clientRect, WindowFunction func, Ref<GUIContent> title, Ref<GUIStyle> style);
    static Rect DoWindow(int32_t id, Rect clientRect, WindowFunction func, Ref<GUIContent> title, Ref<GUIStyle> style,
                         Ref<GUISkin> skin, bool forceRectOnLayout);
    static Rect ModalWindow(int32_t id, Rect clientRect, WindowFunction func, String text);
    static Rect DoModalWindow(int32_t id, Rect clientRect, WindowFunction func, Ref<GUIContent> content,
                              Ref<GUIStyle> style, Ref<GUISkin> skin);
    // Run by the native windows for each window they process.
    static void CallWindowDelegate(Ref<ScriptRuntime::MulticastDelegate> func, int32_t id, Ref<GUISkin> skin,
                                   bool forceRect, float width, float height, Ref<GUIStyle> style);
    static void DragWindow();
    static void DragWindow(Rect position);

    // [SECTION] Text fields (GUITextField.cpp)
    // The one text-field control: the edited text is written back into content.text. A negative
    // maxLength is unlimited. With an on-screen keyboard a tap opens it and the field mirrors its
    // text; otherwise the field is edited in place through its TextEditor (kept per id).
    static void DoTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength,
                            Ref<GUIStyle> style);
    static void DoTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength,
                            Ref<GUIStyle> style, String secureText);
    static void DoTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength,
                            Ref<GUIStyle> style, String secureText, char16_t maskChar);
    // On repaint and mouse down the mask repeated to the password's length; otherwise the password.
    static String PasswordFieldGetStrToShow(String password, char16_t maskChar);
    static void HandleTextFieldEventForTouchscreen(Rect position, int32_t id, Ref<GUIContent> content, bool multiline,
                                                   int32_t maxLength, Ref<GUIStyle> style, String secureText,
                                                   char16_t maskChar, Ref<TextEditor> editor);
    static void HandleTextFieldEventForDesktop(Rect position, int32_t id, Ref<GUIContent> content, bool multiline,
                                               int32_t maxLength, Ref<GUIStyle> style, Ref<TextEditor> editor);
    // The field that opened the on-screen keyboard last; -1 when none.
    static int32_t GetHotTextField();
};

void RegisterGUIControlClasses(ScriptRuntime::ImageBuilder& image);
void RegisterGUIClasses(ScriptRuntime::ImageBuilder& image);
}
