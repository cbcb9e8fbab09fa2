#pragma once
// The immediate-mode GUI's event and clipboard classes as the UI controls read them: an Event owns
// one engine input event (through its pointer field) that PopEvent fills from the GUI event queue;
// GUIUtility's systemCopyBuffer is the text of the copy buffer. Until immediate-mode controls run,
// GUI.changed and GUIUtility.hotControl are plain class-wide values (false and 0 unless set).

#include "Runtime/ScriptApi/EngineClasses.h"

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
    Ignore = 11,
    Used = 12,
    ValidateCommand = 13,
    ExecuteCommand = 14,
};

// Bits of Event.modifiers.
enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
};

class Event final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Event, ScriptingObject)
public:
    void* m_Ptr; // the engine event, first after the object header

    // The script constructor: an empty event (type Ignore).
    void Init();
    // The finaliser frees the engine event.
    ~Event() override;

    // Takes the oldest queued GUI event into outEvent; false, outEvent unchanged, when none is queued.
    static bool PopEvent(Ref<Event> outEvent);

    EventType get_rawType();
    EventType get_type();
    EventModifiers get_modifiers();
    // The key's code (8 backspace, 13 return, 27 escape, 273..276 the arrows, ...).
    int32_t get_keyCode();
    // The typed UTF-16 unit, 0 when none.
    uint16_t get_character();
    // Null without a command.
    String get_commandName();
};

class GUIUtility final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUIUtility, ScriptingObject)
public:
    static String get_systemCopyBuffer();
    static void set_systemCopyBuffer(String value);
    // The id of the control that holds the pointer; 0 when none.
    static int32_t get_hotControl();
    static void set_hotControl(int32_t value);
};

class GUI final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GUI, ScriptingObject)
public:
    // Whether a control changed a value in the current frame.
    static bool get_changed();
    static void set_changed(bool value);
};

void RegisterGUIClasses(ScriptRuntime::ImageBuilder& image);
}
