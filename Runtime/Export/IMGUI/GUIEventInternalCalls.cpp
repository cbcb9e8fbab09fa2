#include "Runtime/Export/IMGUI/GUIEventInternalCalls.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/Scripting/ScriptingBindings.h"

#include <string>

namespace
{
using EventField = ScriptingObjectWithIntPtrField<InputEvent>;

std::string& CopyBuffer()
{
    static std::string s_Buffer;
    return s_Buffer;
}
}

namespace ReravUveruv
{
void Event_CUSTOM_Init(ScriptingObject* self)
{
    EventField(self).SetPtr(KORVO_NEW(InputEvent, kMemDefault)());
}

void Event_CUSTOM_Cleanup(ScriptingObject* self)
{
    if (InputEvent* event = EventField(self).Release())
        KORVO_DELETE(event, kMemDefault);
}

uint8_t Event_CUSTOM_PopEvent(ScriptingObject* outEvent)
{
    InputEvent& target = EventField(outEvent).GetReference();
    return GetGUIEventManager().PopEvent(target) ? 1 : 0;
}

int32_t Event_Get_Custom_PropRawType(ScriptingObject* self) { return EventField(self).GetReference().type; }
int32_t Event_Get_Custom_PropType(ScriptingObject* self) { return EventField(self).GetReference().type; }
int32_t Event_Get_Custom_PropModifiers(ScriptingObject* self) { return EventField(self).GetReference().modifiers; }
int32_t Event_Get_Custom_PropKeyCode(ScriptingObject* self) { return EventField(self).GetReference().keycode; }
uint16_t Event_Get_Custom_PropCharacter(ScriptingObject* self) { return EventField(self).GetReference().character; }

ScriptingString* Event_Get_Custom_PropCommandName(ScriptingObject* self)
{
    const char* name = EventField(self).GetReference().commandName;
    return name != nullptr ? scripting_string_new(name) : nullptr;
}

ScriptingString* GUIUtility_Get_Custom_PropSystemCopyBuffer()
{
    return scripting_string_new(CopyBuffer().data(), CopyBuffer().size());
}

void GUIUtility_Set_Custom_PropSystemCopyBuffer(ScriptingString* value)
{
    CopyBuffer() = scripting_cpp_string_for(value);
}
}
