#pragma once
// The engine side of the script Event's and GUIUtility's internal calls: an Event is a pointer-field
// object owning one InputEvent, filled from the GUI event queue; the copy buffer is a text kept in
// memory for the life of the process.

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <cstdint>

namespace ReravUveruv
{
// Allocates an empty event (type ignore) and stores it in the pointer field.
void Event_CUSTOM_Init(ScriptingObject* self);
// Frees the event and clears the field; a null object or field does nothing. Never raises.
void Event_CUSTOM_Cleanup(ScriptingObject* self);
// Moves the oldest queued GUI event into the object; 0 (the object unchanged) when the queue is empty.
uint8_t Event_CUSTOM_PopEvent(ScriptingObject* outEvent);
int32_t Event_Get_Custom_PropRawType(ScriptingObject* self);
int32_t Event_Get_Custom_PropType(ScriptingObject* self);
int32_t Event_Get_Custom_PropModifiers(ScriptingObject* self);
int32_t Event_Get_Custom_PropKeyCode(ScriptingObject* self);
uint16_t Event_Get_Custom_PropCharacter(ScriptingObject* self);
// Null when the event carries no command.
ScriptingString* Event_Get_Custom_PropCommandName(ScriptingObject* self);

ScriptingString* GUIUtility_Get_Custom_PropSystemCopyBuffer();
// A null text empties the buffer.
void GUIUtility_Set_Custom_PropSystemCopyBuffer(ScriptingString* value);
}
