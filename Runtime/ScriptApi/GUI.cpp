#include "Runtime/ScriptApi/GUI.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(ScriptingObject*)> s_EventInit(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_Init));
InternalCall<void (*)(ScriptingObject*)> s_EventCleanup(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_Cleanup));
InternalCall<uint8_t (*)(ScriptingObject*)> s_EventPop(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_PopEvent));
InternalCall<int32_t (*)(ScriptingObject*)> s_EventRawType(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_get_rawType));
InternalCall<int32_t (*)(ScriptingObject*)> s_EventType(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_get_type));
InternalCall<int32_t (*)(ScriptingObject*)> s_EventModifiers(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_get_modifiers));
InternalCall<int32_t (*)(ScriptingObject*)> s_EventKeyCode(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_get_keyCode));
InternalCall<uint16_t (*)(ScriptingObject*)> s_EventCharacter(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_get_character));
InternalCall<ScriptingString* (*)(ScriptingObject*)> s_EventCommandName(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Event_get_commandName));
InternalCall<ScriptingString* (*)()> s_GetCopyBuffer(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_get_systemCopyBuffer));
InternalCall<void (*)(ScriptingString*)> s_SetCopyBuffer(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_set_systemCopyBuffer));

struct ControlState
{
    bool changed = false;
    int32_t hotControl = 0;
};
ControlState& Controls()
{
    static ControlState* s_State = [] {
        ScriptRuntime::RegisterResetHook("ReravUveruv.GUI", [] { Controls() = ControlState(); });
        return new ControlState();
    }();
    return *s_State;
}
}

void Event::Init() { s_EventInit(this); }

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
EventModifiers Event::get_modifiers() { return EventModifiers(s_EventModifiers(this)); }
int32_t Event::get_keyCode() { return s_EventKeyCode(this); }
uint16_t Event::get_character() { return s_EventCharacter(this); }
String Event::get_commandName() { return String(s_EventCommandName(this)); }

String GUIUtility::get_systemCopyBuffer() { return String(s_GetCopyBuffer()); }
void GUIUtility::set_systemCopyBuffer(String value) { s_SetCopyBuffer(value.Get()); }
int32_t GUIUtility::get_hotControl() { return Controls().hotControl; }
void GUIUtility::set_hotControl(int32_t value) { Controls().hotControl = value; }
bool GUI::get_changed() { return Controls().changed; }
void GUI::set_changed(bool value) { Controls().changed = value; }

void RegisterGUIClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<EventType>(kEngineNameSpace, "EventType");
    image.Enum<EventModifiers>(kEngineNameSpace, "EventModifiers");
    image.Class<Event>(kEngineNameSpace, "Event")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Ptr", &Event::m_Ptr, kFieldAttributePrivate)
        .Constructor<&Event::Init>()
        .Method<&Event::PopEvent>("PopEvent")
        .Method<&Event::get_rawType>("get_rawType")
        .Method<&Event::get_type>("get_type")
        .Method<&Event::get_modifiers>("get_modifiers")
        .Method<&Event::get_keyCode>("get_keyCode")
        .Method<&Event::get_character>("get_character")
        .Method<&Event::get_commandName>("get_commandName")
        .Property("rawType", "get_rawType")
        .Property("type", "get_type")
        .Property("modifiers", "get_modifiers")
        .Property("keyCode", "get_keyCode")
        .Property("character", "get_character")
        .Property("commandName", "get_commandName");
    image.Class<GUIUtility>(kEngineNameSpace, "GUIUtility")
        .Method<&GUIUtility::get_systemCopyBuffer>("get_systemCopyBuffer")
        .Method<&GUIUtility::set_systemCopyBuffer>("set_systemCopyBuffer")
        .Property("systemCopyBuffer", "get_systemCopyBuffer", "set_systemCopyBuffer")
        .Method<&GUIUtility::get_hotControl>("get_hotControl")
        .Method<&GUIUtility::set_hotControl>("set_hotControl")
        .Property("hotControl", "get_hotControl", "set_hotControl");
    image.Class<GUI>(kEngineNameSpace, "GUI")
        .Method<&GUI::get_changed>("get_changed")
        .Method<&GUI::set_changed>("set_changed")
        .Property("changed", "get_changed", "set_changed");
}
}
