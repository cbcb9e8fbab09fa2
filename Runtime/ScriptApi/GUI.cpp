#include "Runtime/ScriptApi/GUI.h"

#include "Runtime/ScriptApi/GUILayout.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdio>
#include <string>
#include <unordered_map>

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(ScriptingObject*, int32_t)> s_EventInit(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_Init));
InternalCall<void (*)(ScriptingObject*)> s_EventCleanup(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_Cleanup));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_EventInitCopy(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Event_InitCopy));
InternalCall<uint8_t (*)(ScriptingObject*)> s_EventPop(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_PopEvent));
InternalCall<int32_t (*)(ScriptingObject*)> s_EventRawType(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_get_rawType));
InternalCall<int32_t (*)(ScriptingObject*)> s_EventType(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_get_type));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_EventSetType(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_set_type));
InternalCall<int32_t (*)(ScriptingObject*, int32_t)> s_EventTypeForControl(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Event_GetTypeForControl));
InternalCall<void (*)(ScriptingObject*, Vector2&)> s_EventMousePosition(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Event_Internal_GetMousePosition));
InternalCall<void (*)(ScriptingObject*, Vector2&)> s_EventMouseDelta(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Event_Internal_GetMouseDelta));
InternalCall<int32_t (*)(ScriptingObject*)> s_EventModifiers(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_get_modifiers));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_EventSetModifiers(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Event_set_modifiers));
InternalCall<int32_t (*)(ScriptingObject*)> s_EventClickCount(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_get_clickCount));
InternalCall<uint16_t (*)(ScriptingObject*)> s_EventCharacter(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_get_character));
InternalCall<void (*)(ScriptingObject*, uint16_t)> s_EventSetCharacter(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Event_set_character));
InternalCall<ScriptingString* (*)(ScriptingObject*)> s_EventCommandName(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Event_get_commandName));
InternalCall<int32_t (*)(ScriptingObject*)> s_EventKeyCode(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_get_keyCode));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_EventSetKeyCode(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_set_keyCode));
InternalCall<void (*)(void*)> s_EventSetNativeEvent(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_Internal_SetNativeEvent));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_EventSetDisplayIndex(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Event_set_displayIndex));
InternalCall<void (*)(ScriptingObject*)> s_EventUse(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_Use));
InternalCall<ScriptingString* (*)()> s_GetCopyBuffer(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_get_systemCopyBuffer));
InternalCall<void (*)(ScriptingString*)> s_SetCopyBuffer(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_set_systemCopyBuffer));
InternalCall<int32_t (*)()> s_GetHotControl(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_Internal_GetHotControl));
InternalCall<int32_t (*)()> s_GetKeyboardControl(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_get_keyboardControl));
InternalCall<void (*)(int32_t)> s_SetKeyboardControl(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_set_keyboardControl));
InternalCall<int32_t (*)(int32_t, int32_t)> s_GetControlID(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_GetControlID));
InternalCall<int32_t (*)(int32_t, int32_t, Rect&)> s_GetControlIDRect(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2));
InternalCall<uint8_t (*)()> s_GetMouseUsed(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_get_mouseUsed));
InternalCall<void (*)(uint8_t)> s_SetMouseUsed(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_set_mouseUsed));
InternalCall<void (*)(uint8_t)> s_SetTextFieldInput(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_set_textFieldInput));
InternalCall<float (*)()> s_GetPixelsPerPoint(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_Internal_GetPixelsPerPoint));
InternalCall<ScriptingObject* (*)(int32_t)> s_GetDefaultSkin(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_Internal_GetDefaultSkin));
InternalCall<int32_t (*)()> s_GetGUIDepth(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_Internal_GetGUIDepth));
InternalCall<void (*)(Rect&, Vector2&, Vector2&, uint8_t)> s_ClipPush(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUIClip_INTERNAL_CALL_Push));
InternalCall<void (*)()> s_ClipPop(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIClip_Pop));
InternalCall<void (*)()> s_ExitGUI(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_Internal_ExitGUI));
InternalCall<void (*)(int32_t)> s_SetHotControl(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_Internal_SetHotControl));
InternalCall<uint8_t (*)()> s_GetChanged(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_get_changed));
InternalCall<void (*)(uint8_t)> s_SetChanged(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_set_changed));

struct EventStatics
{
    Ref<Event> current;
    Ref<Event> master;
};
EventStatics& Statics()
{
    static EventStatics* s_Statics = [] {
        ScriptRuntime::RegisterResetHook("ReravUveruv.Event", [] { Statics() = EventStatics(); });
        return new EventStatics();
    }();
    return *s_Statics;
}

struct GUIContentStatics
{
    Ref<GUIContent> text, image, textAndImage, none;
    std::unordered_map<int32_t, Ref<ScriptingObject>> stateObjects;
};
GUIContentStatics& ContentStatics()
{
    static GUIContentStatics* s_Statics = [] {
        ScriptRuntime::RegisterResetHook("ReravUveruv.GUIContent", [] { ContentStatics() = GUIContentStatics(); });
        return new GUIContentStatics();
    }();
    return *s_Statics;
}

Ref<GUIContent> NewContent()
{
    return ScriptRuntime::New<GUIContent>();
}

// [SECTION] Key strings

constexpr int32_t kFunctionKeyBit = int32_t(EventModifiers::FunctionKey);

enum class FunctionBit
{
    Unchanged,
    Added,
    Removed,
};
struct KeyEntry
{
    uint16_t character;
    int32_t keyCode;
    FunctionBit functionBit;
};

// The names, in entry order; `KeyEntryOf` gives each entry's effect.
constexpr const char* kKeyNames[] = {
    "[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]", "[.]", "[/]", "[-]", "[+]", "[=]",
    "[equals]", "[enter]", "up", "down", "left", "right", "insert", "home", "end", "pgdown", "page up", "pgup",
    "page down", "backspace", "delete", "tab", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11",
    "f12", "f13", "f14", "f15", "escape", "return", "space"};
constexpr int kKeyEntryCount = int(sizeof(kKeyNames) / sizeof(kKeyNames[0]));
static_assert(kKeyEntryCount == 49);

KeyEntry KeyEntryOf(int entry)
{
    if (entry <= 9)
        return {uint16_t('0' + entry), 256 + entry, FunctionBit::Unchanged};
    if (entry >= 31 && entry <= 45)
        return {0, 282 + (entry - 31), FunctionBit::Added};
    switch (entry)
    {
    case 10: return {'.', 266, FunctionBit::Unchanged};
    case 11: return {'/', 267, FunctionBit::Unchanged};
    case 12: return {'-', 269, FunctionBit::Unchanged};
    case 13: return {'+', 270, FunctionBit::Unchanged};
    case 14:
    case 15: return {'=', 272, FunctionBit::Unchanged};
    case 16: return {10, 271, FunctionBit::Unchanged};
    case 17: return {0, 273, FunctionBit::Added};
    case 18: return {0, 274, FunctionBit::Added};
    case 19: return {0, 276, FunctionBit::Added};
    case 20: return {0, 275, FunctionBit::Added};
    case 21: return {0, 277, FunctionBit::Added};
    case 22: return {0, 278, FunctionBit::Added};
    case 23: return {0, 279, FunctionBit::Added};
    case 24:
    case 27: return {0, 281, FunctionBit::Added};
    case 25:
    case 26: return {0, 280, FunctionBit::Added};
    case 28: return {0, 8, FunctionBit::Added};
    case 29: return {0, 127, FunctionBit::Added};
    case 30: return {0, 9, FunctionBit::Unchanged};
    case 46: return {0, 27, FunctionBit::Unchanged};
    case 47: return {10, 13, FunctionBit::Removed};
    default: return {32, 32, FunctionBit::Removed}; // 48
    }
}

const std::unordered_map<std::u16string, int>& KeyNameTable()
{
    static const std::unordered_map<std::u16string, int> s_Table = [] {
        std::unordered_map<std::u16string, int> table;
        for (int i = 0; i < kKeyEntryCount; ++i)
            table.emplace(std::u16string(kKeyNames[i], kKeyNames[i] + std::char_traits<char>::length(kKeyNames[i])), i);
        return table;
    }();
    return s_Table;
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

[[noreturn]] void RaiseUnknownKey(const std::u16string& name)
{
    const std::string text = "Unable to find key name that matches '" + String(std::u16string_view(name)).ToUTF8() + "'";
    Scripting::RaiseArgumentException("%s", text.c_str());
}

// [SECTION] Text forms

const char* TypeName(int32_t type)
{
    static const char* const kNames[] = {"MouseDown",   "MouseUp",     "MouseMove",    "MouseDrag",      "KeyDown",
                                         "KeyUp",       "ScrollWheel", "Repaint",      "Layout",         "DragUpdated",
                                         "DragPerform", "Ignore",      "Used",         "ValidateCommand", "ExecuteCommand",
                                         "DragExited",  "ContextClick"};
    return type >= 0 && type < int32_t(sizeof(kNames) / sizeof(kNames[0])) ? kNames[type] : "Unknown";
}

std::string KeyText(KeyCode code)
{
    const std::string_view name = KeyCodeName(code);
    return name.empty() ? std::to_string(int32_t(code)) : std::string(name);
}

bool IsKeyType(EventType type) { return type == EventType::KeyDown || type == EventType::KeyUp; }
bool IsMouseType(EventType type) { return int32_t(type) < 4; }
}

// [SECTION] Event

void Event::Init() { s_EventInit(this, 0); }

Ref<Event> Event::Create(int32_t displayIndex)
{
    Ref<Event> event(static_cast<Event*>(ScriptRuntime::AllocateObject(ClassOf<Event>())));
    s_EventInit(event.Get(), displayIndex);
    return event;
}

Ref<Event> Event::Create(Ref<Event> other)
{
    if (other.IsNull())
        Scripting::RaiseArgumentException("%s", "Event to copy from is null.");
    Ref<Event> event(static_cast<Event*>(ScriptRuntime::AllocateObject(ClassOf<Event>())));
    s_EventInitCopy(event.Get(), other.Get());
    return event;
}

Event::~Event()
{
    // A finaliser cannot raise: an exception of the release (none is expected) is dropped.
    try
    {
        s_EventCleanup(this);
    }
    catch (...)
    {
    }
}

bool Event::PopEvent(Ref<Event> outEvent) { return s_EventPop(outEvent.Get()) != 0; }

EventType Event::get_rawType() { return EventType(s_EventRawType(this)); }
EventType Event::get_type() { return EventType(s_EventType(this)); }
void Event::set_type(EventType value) { s_EventSetType(this, int32_t(value)); }
EventType Event::GetTypeForControl(int32_t controlID) { return EventType(s_EventTypeForControl(this, controlID)); }

Vector2 Event::get_mousePosition()
{
    Vector2 position;
    s_EventMousePosition(this, position);
    return position;
}

Vector2 Event::get_delta()
{
    Vector2 delta;
    s_EventMouseDelta(this, delta);
    return delta;
}

EventModifiers Event::get_modifiers() { return EventModifiers(s_EventModifiers(this)); }
void Event::set_modifiers(EventModifiers value) { s_EventSetModifiers(this, int32_t(value)); }
int32_t Event::get_clickCount() { return s_EventClickCount(this); }
uint16_t Event::get_character() { return s_EventCharacter(this); }
void Event::set_character(uint16_t value) { s_EventSetCharacter(this, value); }
String Event::get_commandName() { return String(s_EventCommandName(this)); }
KeyCode Event::get_keyCode() { return KeyCode(s_EventKeyCode(this)); }
void Event::set_keyCode(KeyCode value) { s_EventSetKeyCode(this, int32_t(value)); }
void Event::set_displayIndex(int32_t value) { s_EventSetDisplayIndex(this, value); }
void Event::Use() { s_EventUse(this); }
bool Event::get_shift() { return (int32_t(get_modifiers()) & int32_t(EventModifiers::Shift)) != 0; }
bool Event::get_alt() { return (int32_t(get_modifiers()) & int32_t(EventModifiers::Alt)) != 0; }
bool Event::get_isKey() { return IsKeyType(get_type()); }
bool Event::get_isMouse() { return IsMouseType(get_type()); }

Ref<Event> Event::get_current() { return Statics().current; }

void Event::Internal_MakeMasterEventCurrent(int32_t displayIndex)
{
    EventStatics& statics = Statics();
    if (statics.master.IsNull())
        statics.master = Create(displayIndex);
    statics.master->set_displayIndex(displayIndex);
    statics.current = statics.master;
    s_EventSetNativeEvent(statics.master->m_Ptr);
}

Ref<Event> Event::KeyboardEvent(String key)
{
    Ref<Event> event = Create(0);
    event->set_type(EventType::KeyDown);
    const std::u16string_view units = key.Units();
    if (units.empty())
        Scripting::RaiseArgumentException("%s", "The key string is empty.");

    int32_t modifiers = 0;
    size_t at = 0;
    for (; at < units.size(); ++at)
    {
        const char16_t c = units[at];
        if (c == u'#')
            modifiers |= int32_t(EventModifiers::Shift);
        else if (c == u'^')
            modifiers |= int32_t(EventModifiers::Control);
        else if (c == u'&')
            modifiers |= int32_t(EventModifiers::Alt);
        else if (c == u'%')
            modifiers |= int32_t(EventModifiers::Command);
        else
            break;
    }
    std::u16string name(units.substr(at));
    for (char16_t& c : name)
        c = Lower(c);

    uint16_t character = 0;
    int32_t keyCode = 0;
    const auto& table = KeyNameTable();
    if (const auto found = table.find(name); found != table.end())
    {
        const KeyEntry entry = KeyEntryOf(found->second);
        character = entry.character;
        keyCode = entry.keyCode;
        if (entry.functionBit == FunctionBit::Added)
            modifiers |= kFunctionKeyBit;
        else if (entry.functionBit == FunctionBit::Removed)
            modifiers &= ~kFunctionKeyBit;
    }
    else if (name.size() == 1)
    {
        keyCode = name[0];
        character = modifiers != 0 ? 0 : name[0];
    }
    else
    {
        std::string ascii;
        for (char16_t c : name)
        {
            if (c > 0x7F)
                RaiseUnknownKey(name);
            ascii.push_back(char(c));
        }
        KeyCode parsed = KeyCode::None;
        if (!TryParseKeyCode(ascii, parsed))
            RaiseUnknownKey(name);
        keyCode = int32_t(parsed);
    }
    event->set_modifiers(EventModifiers(modifiers));
    event->set_character(character);
    event->set_keyCode(KeyCode(keyCode));
    return event;
}

int32_t Event::GetHashCode()
{
    const EventType type = get_type();
    int32_t hash = 1;
    if (IsKeyType(type))
        hash = int32_t(get_keyCode());
    if (IsMouseType(type))
        hash = get_mousePosition().GetHashCode();
    return int32_t(uint32_t(hash) * 37u) | int32_t(get_modifiers());
}

bool Event::Equals(Ref<ScriptingObject> other)
{
    if (other.IsNull())
        return false;
    if (other.Get() == this)
        return true;
    if (scripting_object_get_class(other.Get()) != scripting_object_get_class(this))
        return false;
    Event& e = *static_cast<Event*>(other.Get());
    const EventType type = get_type();
    if (type != e.get_type())
        return false;
    const int32_t capsLock = int32_t(EventModifiers::CapsLock);
    if ((int32_t(get_modifiers()) & ~capsLock) != (int32_t(e.get_modifiers()) & ~capsLock))
        return false;
    if (IsKeyType(type))
        return get_keyCode() == e.get_keyCode();
    if (IsMouseType(type))
    {
        const Vector2 a = get_mousePosition();
        const Vector2 b = e.get_mousePosition();
        return Vector2::SqrMagnitude(Vector2(a.x - b.x, a.y - b.y)) < 9.9999994e-11f;
    }
    return false;
}

String Event::ToString()
{
    const EventType type = get_type();
    const char* name = TypeName(int32_t(type));
    const int32_t modifiers = int32_t(get_modifiers());
    char text[256];
    if (IsKeyType(type))
    {
        const uint16_t character = get_character();
        const std::string key = KeyText(get_keyCode());
        if (character != 0)
            snprintf(text, sizeof text, "Event:%s   Character:\\%d   Modifiers:%d   KeyCode:%s", name, int(character),
                     modifiers, key.c_str());
        else
            snprintf(text, sizeof text, "Event:%s   Modifiers:%d   KeyCode:%s", name, modifiers, key.c_str());
    }
    else if (IsMouseType(type))
    {
        const Vector2 position = get_mousePosition();
        snprintf(text, sizeof text, "Event:%s   Position:(%.1f, %.1f)   Modifiers:%d", name, position.x, position.y,
                 modifiers);
    }
    else if (type == EventType::ValidateCommand || type == EventType::ExecuteCommand)
    {
        const std::string command = get_commandName().ToUTF8();
        return String("Event:" + std::string(name) + "  \"" + command + "\"");
    }
    else
        snprintf(text, sizeof text, "Event:%s", name);
    return String(text);
}

// [SECTION] GUIUtility and GUI

String GUIUtility::get_systemCopyBuffer() { return String(s_GetCopyBuffer()); }
void GUIUtility::set_systemCopyBuffer(String value) { s_SetCopyBuffer(value.Get()); }
int32_t GUIUtility::get_hotControl() { return s_GetHotControl(); }
void GUIUtility::set_hotControl(int32_t value) { s_SetHotControl(value); }
int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus) { return s_GetControlID(hint, int32_t(focus)); }
int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus, Rect position)
{
    return s_GetControlIDRect(hint, int32_t(focus), position);
}
bool GUIUtility::get_mouseUsed() { return s_GetMouseUsed() != 0; }
void GUIUtility::set_mouseUsed(bool value) { s_SetMouseUsed(value ? 1 : 0); }
void GUIUtility::set_textFieldInput(bool value) { s_SetTextFieldInput(value ? 1 : 0); }
float GUIUtility::get_pixelsPerPoint() { return s_GetPixelsPerPoint(); }
void GUIUtility::CheckOnGUI()
{
    if (s_GetGUIDepth() <= 0)
        Scripting::RaiseArgumentException("You can only call GUI functions from inside OnGUI.");
}
Ref<ScriptingObject> GUIUtility::GetDefaultSkin() { return Ref<ScriptingObject>(s_GetDefaultSkin(s_SkinMode)); }
void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    s_ClipPush(screenRect, scrollOffset, renderOffset, resetOffset ? 1 : 0);
}
void GUIClip::Pop() { s_ClipPop(); }
int32_t GUIUtility::get_keyboardControl() { return s_GetKeyboardControl(); }
void GUIUtility::set_keyboardControl(int32_t value) { s_SetKeyboardControl(value); }
Ref<ExitGUIException> ExitGUIException::New()
{
    return Ref<ExitGUIException>(
        static_cast<ExitGUIException*>(ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<ExitGUIException>())));
}

int32_t GUITargetAttribute::GetGUITargetAttrValue(Ref<ScriptRuntime::TypeObject> type, String methodName)
{
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(type.Get());
    if (klass == nullptr || methodName.IsNull())
        return -1;
    const std::string name = methodName.ToUTF8();
    ScriptingClass* attributeClass = ScriptRuntime::ClassOf<GUITargetAttribute>();
    for (ScriptingClass* c = klass; c != nullptr; c = c->parent)
        for (const ScriptingMethodRecord* method : c->methods)
        {
            if (method->name != name || method->IsStatic())
                continue;
            for (const ScriptingAttribute& attribute : method->attributes)
            {
                if (attribute.klass != attributeClass)
                    continue;
                Ref<ScriptingObject> made(attribute.make != nullptr ? attribute.make()
                                                                    : scripting_object_new(attributeClass));
                return made ? static_cast<GUITargetAttribute*>(made.Get())->displayMask : -1;
            }
        }
    return -1;
}

void GUIContent::Init()
{
    m_Text = String("");
    m_Tooltip = String("");
}

Ref<GUIContent> GUIContent::Create(String text)
{
    Ref<GUIContent> content = NewContent();
    content->m_Text = std::move(text);
    return content;
}

Ref<GUIContent> GUIContent::Create(Ref<GUIContent> other)
{
    if (!other)
        Scripting::RaiseNullException("");
    Ref<GUIContent> content = NewContent();
    content->m_Text = other->m_Text;
    content->m_Image = other->m_Image;
    content->m_Tooltip = other->m_Tooltip;
    return content;
}

Ref<GUIContent> GUIContent::Temp(String text)
{
    Ref<GUIContent>& temp = ContentStatics().text;
    if (!temp)
        temp = NewContent();
    temp->m_Text = std::move(text);
    temp->m_Tooltip = String("");
    return temp;
}

Ref<GUIContent> GUIContent::Temp(Ref<Texture> image)
{
    Ref<GUIContent>& temp = ContentStatics().image;
    if (!temp)
        temp = NewContent();
    temp->m_Image = std::move(image);
    temp->m_Tooltip = String("");
    return temp;
}

void GUIContent::ClearStaticCache()
{
    GUIContentStatics& statics = ContentStatics();
    if (statics.text)
    {
        statics.text->m_Text = String();
        statics.text->m_Tooltip = String("");
    }
    if (statics.image)
    {
        statics.image->m_Image = Ref<Texture>();
        statics.image->m_Tooltip = String("");
    }
    if (statics.textAndImage)
    {
        statics.textAndImage->m_Text = String();
        statics.textAndImage->m_Image = Ref<Texture>();
    }
}

Ref<GUIContent> GUIContent::get_none()
{
    Ref<GUIContent>& none = ContentStatics().none;
    if (!none)
        none = Create(String(""));
    return none;
}

Ref<ScriptingObject> GUIStateObjects::GetStateObject(Ref<ScriptRuntime::TypeObject> type, int32_t controlID)
{
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(type.Get());
    if (klass == nullptr)
        Scripting::RaiseArgumentException("GetStateObject needs a type");
    Ref<ScriptingObject>& held = ContentStatics().stateObjects[controlID];
    if (held && held->GetScriptingClass() == klass)
        return held;
    ScriptingException* exception = nullptr;
    ScriptingObject* made = scripting_object_new(klass);
    scripting_object_invoke_default_constructor(made, &exception);
    if (exception != nullptr)
        ScriptRuntime::Throw(exception);
    held = Ref<ScriptingObject>(made);
    return held;
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    s_SkinMode = skinMode;
    s_OwnerID = instanceID;
    GUI::DoSetSkin(Ref<GUISkin>()); // the default skin
    if (useGUILayout != 0)
    {
        GUILayoutUtility::SelectIDList(instanceID, false);
        GUILayoutUtility::Begin(instanceID);
    }
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t layoutType)
{
    try
    {
        const Ref<Event> event = Event::get_current();
        if (layoutType != 0 && event && event->get_type() == EventType::Layout)
        {
            if (layoutType == 1)
                GUILayoutUtility::Layout();
            else if (layoutType == 2)
                GUILayoutUtility::LayoutFromEditorWindow();
        }
        GUILayoutUtility::SelectIDList(s_OwnerID, false);
        GUIContent::ClearStaticCache();
    }
    catch (...)
    {
        s_ExitGUI();
        throw;
    }
    s_ExitGUI();
}

bool GUIUtility::EndGUIFromException(Ref<ScriptingException> exception)
{
    if (!exception)
        return false;
    ScriptingClass* exitClass = ScriptRuntime::ClassOf<ExitGUIException>();
    const bool direct = exception->GetScriptingClass() == exitClass;
    const bool inner = exception->innerException && exception->innerException->GetScriptingClass() == exitClass;
    if (!direct && !inner)
        return false;
    s_ExitGUI();
    return true;
}

void GUIUtility::Internal_ExitGUI() { s_ExitGUI(); }

bool GUI::get_changed() { return s_GetChanged() != 0; }
void GUI::set_changed(bool value) { s_SetChanged(value ? 1 : 0); }

void RegisterGUIClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<EventType>(kEngineNameSpace, "EventType");
    image.Enum<EventModifiers>(kEngineNameSpace, "EventModifiers");
    image.Enum<KeyCode>(kEngineNameSpace, "KeyCode");
    image.Enum<FocusType>(kEngineNameSpace, "FocusType");
    image.Class<Event>(kEngineNameSpace, "Event")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Ptr", &Event::m_Ptr, kFieldAttributePrivate)
        .Constructor<&Event::Init>()
        .Method<&Event::PopEvent>("PopEvent")
        .Method<&Event::get_rawType>("get_rawType")
        .Method<&Event::get_type>("get_type")
        .Method<&Event::set_type>("set_type")
        .Method<&Event::GetTypeForControl>("GetTypeForControl")
        .Method<&Event::get_mousePosition>("get_mousePosition")
        .Method<&Event::get_delta>("get_delta")
        .Method<&Event::get_modifiers>("get_modifiers")
        .Method<&Event::set_modifiers>("set_modifiers")
        .Method<&Event::get_clickCount>("get_clickCount")
        .Method<&Event::get_character>("get_character")
        .Method<&Event::set_character>("set_character")
        .Method<&Event::get_commandName>("get_commandName")
        .Method<&Event::get_keyCode>("get_keyCode")
        .Method<&Event::set_keyCode>("set_keyCode")
        .Method<&Event::set_displayIndex>("set_displayIndex")
        .Method<&Event::Use>("Use")
        .Method<&Event::get_shift>("get_shift")
        .Method<&Event::get_alt>("get_alt")
        .Method<&Event::get_isKey>("get_isKey")
        .Method<&Event::get_isMouse>("get_isMouse")
        .Method<&Event::get_current>("get_current")
        .Method<&Event::Internal_MakeMasterEventCurrent>("Internal_MakeMasterEventCurrent")
        .Method<&Event::KeyboardEvent>("KeyboardEvent")
        .Method<&Event::GetHashCode>("GetHashCode")
        .Method<&Event::Equals>("Equals")
        .Method<&Event::ToString>("ToString")
        .Property("rawType", "get_rawType")
        .Property("type", "get_type", "set_type")
        .Property("mousePosition", "get_mousePosition")
        .Property("delta", "get_delta")
        .Property("modifiers", "get_modifiers", "set_modifiers")
        .Property("clickCount", "get_clickCount")
        .Property("character", "get_character", "set_character")
        .Property("commandName", "get_commandName")
        .Property("keyCode", "get_keyCode", "set_keyCode")
        .Property("displayIndex", nullptr, "set_displayIndex")
        .Property("shift", "get_shift")
        .Property("alt", "get_alt")
        .Property("isKey", "get_isKey")
        .Property("isMouse", "get_isMouse")
        .Property("current", "get_current");
    image.Class<GUIContent>(kEngineNameSpace, "GUIContent")
        .Serializable()
        .Field("m_Text", &GUIContent::m_Text, kFieldAttributePrivate)
        .Field("m_Image", &GUIContent::m_Image, kFieldAttributePrivate)
        .Field("m_Tooltip", &GUIContent::m_Tooltip, kFieldAttributePrivate)
        .Constructor<&GUIContent::Init>()
        .Method<&GUIContent::get_text>("get_text")
        .Method<&GUIContent::set_text>("set_text")
        .Method<&GUIContent::get_image>("get_image")
        .Method<&GUIContent::set_image>("set_image")
        .Method<&GUIContent::get_tooltip>("get_tooltip")
        .Method<&GUIContent::set_tooltip>("set_tooltip")
        .Method<&GUIContent::ClearStaticCache>("ClearStaticCache")
        .Method<&GUIContent::get_none>("get_none")
        .Property("text", "get_text", "set_text")
        .Property("image", "get_image", "set_image")
        .Property("tooltip", "get_tooltip", "set_tooltip")
        .Property("none", "get_none");
    image.Class<GUIStateObjects>(kEngineNameSpace, "GUIStateObjects")
        .Method<&GUIStateObjects::GetStateObject>("GetStateObject");
    image.Class<ExitGUIException>(kEngineNameSpace, "ExitGUIException");
    image.Class<GUITargetAttribute>(kEngineNameSpace, "GUITargetAttribute")
        .Field("displayMask", &GUITargetAttribute::displayMask)
        .Method<&GUITargetAttribute::GetGUITargetAttrValue>("GetGUITargetAttrValue");
    image.Class<GUIUtility>(kEngineNameSpace, "GUIUtility")
        .Method<&GUIUtility::BeginGUI>("BeginGUI")
        .Method<&GUIUtility::EndGUI>("EndGUI")
        .Method<&GUIUtility::EndGUIFromException>("EndGUIFromException")
        .Method<&GUIUtility::Internal_ExitGUI>("Internal_ExitGUI")
        .Method<&GUIUtility::get_systemCopyBuffer>("get_systemCopyBuffer")
        .Method<&GUIUtility::set_systemCopyBuffer>("set_systemCopyBuffer")
        .Property("systemCopyBuffer", "get_systemCopyBuffer", "set_systemCopyBuffer")
        .Method<&GUIUtility::get_hotControl>("get_hotControl")
        .Method<&GUIUtility::set_hotControl>("set_hotControl")
        .Property("hotControl", "get_hotControl", "set_hotControl")
        .Method<&GUIUtility::get_keyboardControl>("get_keyboardControl")
        .Method<&GUIUtility::set_keyboardControl>("set_keyboardControl")
        .Property("keyboardControl", "get_keyboardControl", "set_keyboardControl")
        .Method<static_cast<int32_t (*)(int32_t, FocusType)>(&GUIUtility::GetControlID)>("GetControlID")
        .Method<&GUIUtility::get_mouseUsed>("get_mouseUsed")
        .Method<&GUIUtility::set_mouseUsed>("set_mouseUsed")
        .Property("mouseUsed", "get_mouseUsed", "set_mouseUsed")
        .Method<&GUIUtility::set_textFieldInput>("set_textFieldInput")
        .Property("textFieldInput", nullptr, "set_textFieldInput")
        .Method<&GUIUtility::get_pixelsPerPoint>("get_pixelsPerPoint")
        .Property("pixelsPerPoint", "get_pixelsPerPoint")
        .Method<&GUIUtility::CheckOnGUI>("CheckOnGUI")
        .Method<&GUIUtility::GetDefaultSkin>("GetDefaultSkin");
    image.Class<SliderState>(kEngineNameSpace, "SliderState")
        .Field("dragStartPos", &SliderState::dragStartPos)
        .Field("dragStartValue", &SliderState::dragStartValue)
        .Field("isDragging", &SliderState::isDragging);
    image.Class<GUIClip>(kEngineNameSpace, "GUIClip")
        .Method<&GUIClip::Push>("Push")
        .Method<&GUIClip::Pop>("Pop");
    // GUI itself registers with the styles and skins it names (RegisterGUIControlClasses).
}
}
